// Cell lookup along rays, the cell snapshot, counts, and the hand interaction an outside
// interaction system calls by name.

#include "core/VellmoraFarmFieldComponent.h"

#include "Components/InstancedStaticMeshComponent.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "core/VellmoraCropDefinition.h"
#include "core/VellmoraFarmSettings.h"
#include "core/VellmoraFarmSubsystem.h"
#include "farmer/VellmoraFarmBridge.h"
#include "farmer/VellmoraFarmerComponent.h"

// Answers what a cell looks like, which cell a ray meets and how many plants stand, and runs the
// bare-hand interaction. The prompt and the interaction both pick their cell through
// ResolveInteractCell and test dead crop, ripe crop, pests and weeds in that order, so a change to
// one order has to be made in both. The prompt only reads. The interaction needs field authority
// and either hands over to the interactor's farmer component or passes a cooldown, simulates the
// field to the present and does one action.
#define LOCTEXT_NAMESPACE "VellmoraFarming"

namespace
{
	// How far an interactor without a farmer reaches with its hands.
	constexpr float HandReach = 450.0f;
	// Counted in world seconds, separately for each pair of interactor and cell.
	constexpr double InteractCooldownSeconds = 0.35;
	// Ray samples on a cell's edge or corner stop this high above the ground.
	constexpr float FlatTop = 6.0f;
	// With the smallest step of 4 units this covers 2400 units of the field's own space; what lies
	// further along the ray is not sampled.
	constexpr int32 MaxRaySamples = 600;

	// Whether the interactor's inventory took any of the items.
	bool GiveYields(AActor* Interactor, const TArray<FVellmoraFarmItemAmount>& Yields)
	{
		// One item taken from one entry is enough for true. An empty list gives false, which is
		// why the harvest checks the count before it reads false as a refusal.
		bool bReceived = false;
		for (const FVellmoraFarmItemAmount& Yield : Yields)
		{
			// Starts at zero for each entry, so an earlier success cannot count for a later one.
			// The |= does not short-circuit: every entry is offered even after one was taken.
			int32 Added = 0;
			bReceived |= VellmoraFarmBridge::AddItemById(Interactor, Yield.ItemId, Yield.Count, Added) && Added > 0;
		}
		return bReceived;
	}

	// The object's id fills the upper 32 bits and the cell the lower: id 5 with cell 7 gives 5 *
	// 4294967296 + 7 = 21474836487.
	uint64 InteractKey(const AActor* Interactor, int32 CellIndex)
	{
		const uint32 ObjectIndex = Interactor ? (uint32)Interactor->GetUniqueID() : 0u;
		// The step through uint32 keeps a negative index from spreading its sign bits over the
		// object's half.
		return ((uint64)ObjectIndex << 32) | (uint64)(uint32)CellIndex;
	}
}

// Lookup ----------------------------------------------------------------------------------------

FVellmoraFarmCellInfo UVellmoraFarmFieldComponent::GetCellInfo(int32 CellIndex) const
{
	FVellmoraFarmCellInfo Info;
	if (!IsValidCellIndex(CellIndex))
	{
		return Info;
	}
	const double Now = UVellmoraFarmSubsystem::GetFarmHoursNow(this);
	Info.bValid = true;
	Info.CellIndex = CellIndex;
	Info.Location = GetCellLocation(CellIndex);
	Info.Temperature = GetTemperatureAt(Now);
	const FVellmoraFarmCell* Cell = FindCellEntry(CellIndex);
	// A valid index without an entry still yields a valid snapshot, with just its location and
	// temperature filled in.
	if (!Cell)
	{
		return Info;
	}

	// The server reads its exact values; clients what they extrapolate from the last sync.
	const bool bAuthority = HasFieldAuthority();
	Info.bTilled = Cell->HasFlag(VellmoraCellFlags::Tilled);
	Info.Moisture = bAuthority ? Cell->Moisture : GetMoistureAt(*Cell, Now);
	Info.Fertility = bAuthority ? Cell->Fertility : Cell->FertilityQ / 255.0f;
	Info.bWeeds = Cell->HasFlag(VellmoraCellFlags::Weeds);
	Info.bPests = Cell->HasFlag(VellmoraCellFlags::Pests);
	Info.bIrrigated = Cell->HasFlag(VellmoraCellFlags::Irrigated);
	Info.HarvestCount = bAuthority ? Cell->HarvestCount : Cell->HarvestCountQ;
	UVellmoraCropDefinition* Crop = GetSlotCrop(Cell->CropSlot);
	Info.Crop = Crop;
	if (!Crop)
	{
		return Info;
	}

	Info.Growth = bAuthority ? Cell->Growth : GetGrowthAt(*Cell, Now);
	// Rotten is asked first, so a cell carrying both dead flags reports Rotten.
	if (Cell->HasFlag(VellmoraCellFlags::Rotten))
	{
		Info.State = EVellmoraCropState::Rotten;
	}
	else if (Cell->HasFlag(VellmoraCellFlags::Withered))
	{
		Info.State = EVellmoraCropState::Withered;
	}
	else
	{
		Info.State = Cell->HasFlag(VellmoraCellFlags::Ripe) ? EVellmoraCropState::Ripe : EVellmoraCropState::Growing;
	}
	const bool bGrowing = Info.State == EVellmoraCropState::Growing;
	Info.StageCount = Crop->Stages.Num();
	Info.StageIndex = Crop->GetStageIndex(Info.Growth);
	if (Crop->Stages.IsValidIndex(Info.StageIndex))
	{
		Info.StageName = Crop->Stages[Info.StageIndex].DisplayName;
	}
	if (Cell->HasFlag(VellmoraCellFlags::Ripe))
	{
		Info.HoursToRipe = 0.0f;
	}
	else if (bGrowing)
	{
		const float Rate = bAuthority ? ComputeGrowthRate(*Cell, Now) : Cell->GrowthPerHour;
		// Assumes the present rate holds: growth 0.6 at 0.02 per hour leaves 0.4 / 0.02 = 20
		// hours. A stalled crop keeps the field's default instead of dividing by almost zero.
		if (Rate > 0.0001f)
		{
			Info.HoursToRipe = (1.0f - Info.Growth) / Rate;
		}
	}
	const FVellmoraFarmFeatures& Features = UVellmoraFarmSettings::Get()->Features;
	// Without the watering rule nothing ever needs water.
	Info.bNeedsWater = bGrowing && Features.bWateringNeeded && Info.Moisture < Crop->WaterNeed;
	if (bAuthority)
	{
		// The average care by weight: a sum of 1.8 over a weight of 2 is 0.9. Before any weight
		// has gathered it reads 0.75.
		Info.Care = Cell->CareWeight > 0.0001f ? Cell->CareSum / Cell->CareWeight : 0.75f;
	}
	else
	{
		Info.Care = Cell->CareQ / 255.0f;
	}
	Info.Quality = ComputeQuality(*Cell, -1.0f);
	// Indoors, with seasons switched off or once the crop has stopped growing, none of the three
	// warnings is set.
	if (bGrowing && !bIndoor && Features.bSeasons)
	{
		UVellmoraFarmSubsystem* Subsystem = UVellmoraFarmSubsystem::Get(this);
		Info.bOutOfSeason = Subsystem && !Crop->GrowsInSeason(Subsystem->GetSeasonAt(Now));
		Info.bTooCold = Info.Temperature < Crop->MinTemperature;
		Info.bTooHot = Info.Temperature > Crop->MaxTemperature;
	}
	return Info;
}

// Clips the ray to the field's local box, then walks the remaining stretch in small steps until a
// sample lies at or below the plant or soil of its cell. On failure the index is -1 and the
// location stays untouched.
bool UVellmoraFarmFieldComponent::FindCellAlongRay(FVector Start, FVector Direction, float Length, int32& OutCellIndex, FVector& OutLocation) const
{
	OutCellIndex = -1;
	// Traced in the field's own space, where cells are square whatever the field's rotation and scale.
	const FTransform& ToWorld = GetComponentTransform();
	const FVector LocalStart = ToWorld.InverseTransformPosition(Start);
	FVector LocalDirection = ToWorld.InverseTransformVector(Direction.GetSafeNormal());
	// Local units per world unit along the ray. In a field scaled by 2 this is 0.5, so a reach of
	// 450 becomes 225 local units.
	const float Stretch = LocalDirection.Size();
	// Written as a negated comparison so that NaN fails too; a zero direction ends here as well.
	if (!(Stretch >= 0.0001f))
	{
		return false;
	}
	LocalDirection = LocalDirection / Stretch;
	float Near = 0.0f;
	float Far = Stretch * Length;
	if (!(Far >= Near))
	{
		return false;
	}

	const FBox Bounds = GetLocalFieldBounds();
	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		const float From = LocalStart[Axis];
		const float Along = LocalDirection[Axis];
		// A ray almost parallel to this axis would divide by nearly zero, so it is only asked
		// whether it starts between the two planes.
		if (FMath::Abs(Along) >= 0.000001f)
		{
			float Enter = (Bounds.Min[Axis] - From) / Along;
			float Leave = (Bounds.Max[Axis] - From) / Along;
			// A ray running against the axis meets the Max plane first.
			if (Enter > Leave)
			{
				Swap(Enter, Leave);
			}
			Near = FMath::Max(Near, Enter);
			Far = FMath::Min(Far, Leave);
			if (Near > Far)
			{
				return false;
			}
		}
		else if (From < Bounds.Min[Axis] || From > Bounds.Max[Axis])
		{
			return false;
		}
	}

	// At most 601 samples, however long the ray: the first at the box entry, then fixed steps.
	const float Step = FMath::Max(CellSize * 0.15f, 4.0f);
	// A stretch of 300 with cells of 100 has a step of 15 and gives 2 + 20 = 22. The cap is
	// applied while still a float, so a huge ray cannot overflow the integer.
	const int32 Samples = (int32)FMath::Min(2.0f + FMath::CeilToFloat((Far - Near) / Step), (float)MaxRaySamples);
	const float HalfX = Columns * CellSize * 0.5f;
	const float HalfY = Rows * CellSize * 0.5f;
	for (int32 Sample = 0; Sample <= Samples; ++Sample)
	{
		const float Distance = FMath::Min(Near + Sample * Step, Far);
		const FVector Point = LocalStart + LocalDirection * Distance;
		// The grid is centred on the origin: with 10 columns of 100, X = -120 gives (-120 + 500) /
		// 100 = 3.8, column 3. Rounding down turns a point just outside into -1, where a plain
		// cast would place it in column 0.
		const float Column = FMath::FloorToFloat((Point.X + HalfX) / CellSize);
		const float Row = FMath::FloorToFloat((Point.Y + HalfY) / CellSize);
		if (Column >= 0.0f && Column < Columns && Row >= 0.0f && Row < Rows)
		{
			// Cells are numbered row by row: column 3 of row 2 in a field of 10 columns is cell
			// 23.
			const int32 CellIndex = (int32)Column + (int32)Row * Columns;
			const float Ground = GetCellGroundZ(CellIndex) + VisualOffset;
			// Plants stand at the cell's centre; near its edges only the soil is in the way.
			const bool bNearCenter = FVector::Dist2D(Point, GetCellLocalCenter(CellIndex)) <= CellSize * 0.5f;
			const float Top = bNearCenter ? GetCellPlantHeight(CellIndex) : FlatTop;
			if (Point.Z <= Ground + Top)
			{
				OutCellIndex = CellIndex;
				// A step can land below the soil, so the reported point is lifted back to the
				// ground.
				OutLocation = ToWorld.TransformPosition(FVector(Point.X, Point.Y, FMath::Max(Point.Z, Ground)));
				return true;
			}
		}
		if (Distance >= Far)
		{
			break;
		}
	}
	return false;
}

int32 UVellmoraFarmFieldComponent::GetPlantCount() const
{
	int32 Count = 0;
	for (const FVellmoraFarmCell& Cell : Cells.Items)
	{
		Count += HasLivingCrop(Cell) ? 1 : 0;
	}
	return Count;
}

int32 UVellmoraFarmFieldComponent::GetDrawnInstanceCount() const
{
	int32 Count = 0;
	for (const FVellmoraFarmInstancePool& Pool : InstancePools)
	{
		if (IsValid(Pool.Component) && !Pool.Component->IsBeingDestroyed())
		{
			// Free instances still count in the component: 40 instances with 6 free are 34 drawn.
			Count += Pool.Component->GetInstanceCount() - Pool.FreeInstances.Num();
		}
	}
	return Count;
}

// Hand interaction ------------------------------------------------------------------------------

bool UVellmoraFarmFieldComponent::GetHandPrompt(int32 CellIndex, FText& Prompt) const
{
	// The index can be -1 here, because VellmoraGetInteraction passes on an unresolved cell.
	const FVellmoraFarmCell* Cell = FindCellEntry(CellIndex);
	if (!Cell)
	{
		return false;
	}
	if (const UVellmoraCropDefinition* Crop = GetSlotCrop(Cell->CropSlot))
	{
		if (Cell->HasFlag(VellmoraCellFlags::Withered | VellmoraCellFlags::Rotten))
		{
			Prompt = FText::Format(LOCTEXT("PromptClear", "Clear dead {0}"), Crop->GetDisplayNameOrId());
			return true;
		}
		if (Cell->HasFlag(VellmoraCellFlags::Ripe))
		{
			Prompt = FText::Format(LOCTEXT("PromptHarvest", "Harvest {0}"), Crop->GetDisplayNameOrId());
			return true;
		}
	}
	if (Cell->HasFlag(VellmoraCellFlags::Pests))
	{
		Prompt = LOCTEXT("PromptPests", "Pick off pests");
		return true;
	}
	if (Cell->HasFlag(VellmoraCellFlags::Weeds))
	{
		Prompt = LOCTEXT("PromptWeeds", "Pull weeds");
		return true;
	}
	return false;
}

// Prefers the focus the farmer reported, then the farmer's own focus, and falls back to a ray from
// the eyes when neither is on this field.
int32 UVellmoraFarmFieldComponent::ResolveInteractCell(APawn* Interactor) const
{
	if (!Interactor)
	{
		return -1;
	}
	if (const UVellmoraFarmerComponent* Farmer = UVellmoraFarmerComponent::FindFarmer(Interactor))
	{
		if (Farmer->ReportedFocusField.Get() == this && IsValidCellIndex(Farmer->ReportedFocusCell))
		{
			return Farmer->ReportedFocusCell;
		}
		// This index is handed on unchecked; VellmoraInteract validates the result before using
		// it.
		if (Farmer->Focus.Field == this)
		{
			return Farmer->Focus.CellIndex;
		}
	}
	FVector Eyes;
	FRotator View;
	Interactor->GetActorEyesViewPoint(Eyes, View);
	int32 CellIndex = -1;
	FVector Location;
	return FindCellAlongRay(Eyes, View.Vector(), HandReach, CellIndex, Location) ? CellIndex : -1;
}

bool UVellmoraFarmFieldComponent::ConsumeInteractCooldown(AActor* Interactor, int32 CellIndex)
{
	const UWorld* World = GetWorld();
	const double Now = World ? (double)World->GetTimeSeconds() : 0.0;
	bool bRemoved = false;
	// Dropping every expired entry first means that a key still found below is within its
	// cooldown, and the map does not keep growing with old pairs.
	for (auto It = InteractCooldowns.CreateIterator(); It; ++It)
	{
		if (Now - It->Value > InteractCooldownSeconds)
		{
			It.RemoveCurrent();
			bRemoved = true;
		}
	}
	if (bRemoved)
	{
		InteractCooldowns.Compact();
	}
	const uint64 Key = InteractKey(Interactor, CellIndex);
	if (InteractCooldowns.Contains(Key))
	{
		// The old time stays, so repeated tries do not prolong the wait: a use at 10.0 blocks one
		// at 10.3 and allows one at 10.4.
		return false;
	}
	// Recorded before the action runs, so an attempt that then achieves nothing also starts the
	// cooldown.
	InteractCooldowns.Add(Key, Now);
	return true;
}

bool UVellmoraFarmFieldComponent::VellmoraGetInteraction(APawn* Interactor, FText& Prompt)
{
	return GetHandPrompt(ResolveInteractCell(Interactor), Prompt);
}

void UVellmoraFarmFieldComponent::VellmoraInteract(APawn* Interactor)
{
	if (!HasFieldAuthority() || !Interactor)
	{
		return;
	}
	const int32 CellIndex = ResolveInteractCell(Interactor);
	if (!IsValidCellIndex(CellIndex))
	{
		return;
	}

	// A farmer works the cell as its own interact request: range, rate and cooldown included.
	if (UVellmoraFarmerComponent* Farmer = UVellmoraFarmerComponent::FindFarmer(Interactor))
	{
		const AActor* FarmerOwner = Farmer->GetOwner();
		if (FarmerOwner && FarmerOwner->HasAuthority())
		{
			FVellmoraFarmRequest Request;
			Request.Field = this;
			Request.CellIndex = CellIndex;
			Request.Location = GetCellLocation(CellIndex);
			Request.bInteract = true;
			Farmer->ProcessRequest(Request);
		}
		// An interactor with a farmer never goes on to the bare-hand path, even when the request
		// was not processed.
		return;
	}

	if (!ConsumeInteractCooldown(Interactor, CellIndex))
	{
		return;
	}
	// What the hand finds is the cell as it is now, not as the last run left it.
	SimulateTo(UVellmoraFarmSubsystem::GetFarmHoursNow(this), false);
	const FVellmoraFarmCell* Cell = FindCellEntry(CellIndex);
	if (!Cell)
	{
		return;
	}

	// Clearing, pest picking and weeding share this feedback; only the harvest replaces it.
	EVellmoraFarmFeedback Feedback = EVellmoraFarmFeedback::Clear;
	UStaticMesh* PopMesh = nullptr;
	TArray<FVellmoraFarmItemAmount> Yields;
	bool bOk = false;
	bool bYieldsGiven = false;
	if (Cell->CropSlot != 0 && Cell->HasFlag(VellmoraCellFlags::Withered | VellmoraCellFlags::Rotten))
	{
		bOk = ClearCell(CellIndex, Yields);
	}
	else if (Cell->HasFlag(VellmoraCellFlags::Ripe))
	{
		FText Reason;
		EVellmoraCropQuality Quality = EVellmoraCropQuality::Normal;
		// A refusal or a failed roll leaves before anything is handed out or changed.
		if (!CanHarvest(CellIndex, TArray<FName>(), Reason) || !RollYields(CellIndex, Yields, Quality))
		{
			return;
		}
		// Offered before the crop is taken: when the hands hold none of what was due, the crop stays.
		if (Yields.Num() > 0 && !GiveYields(Interactor, Yields))
		{
			return;
		}
		// Keeps the common hand-out at the end from giving the harvest a second time.
		bYieldsGiven = true;
		// The crop is looked up through the cell, so its last stage's mesh is fetched while the
		// crop is still standing.
		if (const UVellmoraCropDefinition* Crop = GetCellCrop(CellIndex); Crop && Crop->Stages.Num() > 0)
		{
			PopMesh = Crop->Stages.Last().Mesh;
		}
		// The same state rolls the same yields again; they were handed out above.
		TArray<FVellmoraFarmItemAmount> Taken;
		bOk = HarvestCell(CellIndex, Interactor, Taken, Quality);
		Feedback = EVellmoraFarmFeedback::Harvest;
	}
	else if (Cell->HasFlag(VellmoraCellFlags::Pests))
	{
		// Yields stays empty for pests and weeds, so the hand-out below has nothing to offer.
		bOk = RemovePests(CellIndex);
	}
	else if (Cell->HasFlag(VellmoraCellFlags::Weeds))
	{
		bOk = PullWeeds(CellIndex);
	}
	if (!bOk)
	{
		return;
	}
	if (!bYieldsGiven)
	{
		// What does not fit is lost.
		GiveYields(Interactor, Yields);
	}
	MulticastFeedback(CellIndex, Feedback, Interactor, PopMesh);
}

#undef LOCTEXT_NAMESPACE
