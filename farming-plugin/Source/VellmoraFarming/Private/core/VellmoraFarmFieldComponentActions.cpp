// Cell checks and actions, the feedback multicast, and what a harvest or a clearing gives.

#include "core/VellmoraFarmFieldComponent.h"

#include "Engine/World.h"
#include "Math/RandomStream.h"
#include "core/VellmoraCropDefinition.h"
#include "core/VellmoraFarmManager.h"
#include "core/VellmoraFarmSettings.h"
#include "core/VellmoraFarmSubsystem.h"
#include "presentation/VellmoraFarmFeedbackComponent.h"

#define LOCTEXT_NAMESPACE "VellmoraFarming"

namespace
{
	// Crops further apart than this never conflict, whatever their spacing.
	constexpr int32 MaxSpacingLook = 3;
	// A slot is a byte with 0 taken for no crop, so the table must stay within 255 rows.
	constexpr int32 MaxCropSlots = 254;
	constexpr float FertileEnough = 0.97f;
	// A watering that would raise the soil by less than this changes nothing.
	constexpr float WateringTolerance = 0.02f;

	// Separate salts keep seed, quality and item draws from following one another. Changing one
	// changes what a given cell and harvest count will yield.
	constexpr uint32 PlantedSeedSalt = 596519;
	constexpr uint32 QualityJitterSalt = 39441;
	constexpr uint32 YieldStreamFactor = 7919;
	constexpr uint32 YieldStreamSalt = 13;
	constexpr uint32 ClearStreamSalt = 0xC1EA2;

	bool IsDead(const FVellmoraFarmCell& Cell)
	{
		return Cell.HasFlag(VellmoraCellFlags::Withered | VellmoraCellFlags::Rotten);
	}

	// The season words are not localized.
	FText FormatSeasonList(const FVellmoraSeasonMask& Seasons)
	{
		struct FEntry
		{
			bool bSet;
			const TCHAR* Name;
		};
		const FEntry Entries[] = {{Seasons.bSpring, TEXT("Spring")}, {Seasons.bSummer, TEXT("Summer")}, {Seasons.bAutumn, TEXT("Autumn")}, {Seasons.bWinter, TEXT("Winter")}};
		TArray<FString> Names;
		for (const FEntry& Entry : Entries)
		{
			if (Entry.bSet)
			{
				Names.Add(Entry.Name);
			}
		}
		return Names.Num() == 0 ? FText::GetEmpty() : FText::AsCultureInvariant(FString::Join(Names, TEXT(", ")));
	}

	// "Sickle" for "Tool.Sickle"; the whole name when it has no dot.
	FText GetTagLeafText(FName Tag)
	{
		FString Text = Tag.ToString();
		int32 Dot = INDEX_NONE;
		if (Text.FindLastChar(TEXT('.'), Dot))
		{
			Text = Text.RightChop(Dot + 1);
		}
		return FText::FromString(Text);
	}

	// A tool tag satisfies the needed tag when it is the tag or one of its children (any case).
	bool TagSatisfies(FName ToolTag, FName Needed)
	{
		if (ToolTag == Needed)
		{
			return true;
		}
		// The added dot keeps similar names apart: Tool.Sickle.Iron satisfies Tool.Sickle, while
		// Tool.SickleBlade does not.
		return ToolTag.ToString().StartsWith(Needed.ToString() + TEXT("."), ESearchCase::IgnoreCase);
	}

	// An integer in [A, B] either way round, as the engine's stream draws it, with the range worked out
	// in 64 bits so that no pair of counts overflows it. Always draws once.
	int32 DrawCount(const FRandomStream& Stream, int32 A, int32 B)
	{
		const int64 Min = FMath::Min(A, B);
		const int64 Max = FMath::Max(A, B);
		// Both ends count: 2 and 5 give a range of 4, and a fraction of 0.6 gives 2.4, cut to 2,
		// so the result is 4.
		const int64 Range = Max - Min + 1;
		const int64 Offset = (int64)FMath::TruncToFloat(Stream.GetFraction() * (float)Range);
		// A very wide range is rounded when it becomes a float, so without the clamp the offset
		// could pass the end.
		return (int32)FMath::Clamp(Min + Offset, Min, Max);
	}

	// A whole number of items from a fractional amount: the fraction rounds up when it beats the draw.
	// Saturates; an amount that is not finite gives nothing.
	int32 WholeItems(float Amount, float Draw)
	{
		if (!FMath::IsFinite(Amount))
		{
			return 0;
		}
		const float Whole = FMath::FloorToFloat(Amount);
		if (Whole >= (float)MAX_int32)
		{
			return MAX_int32;
		}
		if (Whole < 0.0f)
		{
			return 0;
		}
		// With an amount of 2.3, a draw of 0.25 gives 3 and a draw of 0.5 gives 2. The size was
		// checked above, so the cast cannot overflow.
		const int64 Count = (int64)Whole + (Amount - Whole > Draw ? 1 : 0);
		return (int32)FMath::Min<int64>(Count, MAX_int32);
	}

	void AddSaturating(int32& Total, int32 Count)
	{
		Total = (int32)FMath::Clamp<int64>((int64)Total + Count, 0, MAX_int32);
	}
}

// Checks ----------------------------------------------------------------------------------------

bool UVellmoraFarmFieldComponent::IsCellUsable(int32 CellIndex, FText& Reason) const
{
	if (!IsValidCellIndex(CellIndex))
	{
		Reason = LOCTEXT("OutsideField", "Outside the field");
		return false;
	}
	// A cell with no baked code counts as usable. Reason is written only on refusal, so it means
	// nothing after true.
	const uint8 Code = CellBlockers.IsValidIndex(CellIndex) ? CellBlockers[CellIndex] : VellmoraGroundCodes::Usable;
	switch (Code)
	{
	case VellmoraGroundCodes::Missing:
		Reason = LOCTEXT("NoGround", "No ground here");
		return false;
	case VellmoraGroundCodes::TooSteep:
		Reason = LOCTEXT("TooSteep", "Too steep to farm");
		return false;
	case VellmoraGroundCodes::Blocked:
		Reason = LOCTEXT("Blocked", "Something is in the way");
		return false;
	default:
		return true;
	}
}

bool UVellmoraFarmFieldComponent::CanTill(int32 CellIndex, FText& Reason) const
{
	if (!IsCellUsable(CellIndex, Reason))
	{
		return false;
	}
	const FVellmoraFarmCell* Cell = FindCellEntry(CellIndex);
	if (!Cell)
	{
		return true;
	}
	if (Cell->HasFlag(VellmoraCellFlags::Tilled))
	{
		Reason = LOCTEXT("AlreadyTilled", "Already tilled");
		return false;
	}
	// A cell with only weeds can be tilled; the weeds stay.
	if (Cell->CropSlot != 0)
	{
		Reason = LOCTEXT("SomethingGrows", "Something grows here");
		return false;
	}
	return true;
}

bool UVellmoraFarmFieldComponent::CanPlant(int32 CellIndex, UVellmoraCropDefinition* Crop, FText& Reason) const
{
	if (!Crop)
	{
		Reason = LOCTEXT("NoCrop", "Nothing to plant");
		return false;
	}
	// The first failed check gives the reason, so the order decides what the player reads.
	// PlantCrop asks again on the authority, so a client's answer is a preview.
	if (!IsCellUsable(CellIndex, Reason))
	{
		return false;
	}
	if (AllowedCrops.Num() > 0 && !AllowedCrops.Contains(Crop))
	{
		Reason = FText::Format(LOCTEXT("NotAllowed", "{0} can't grow here"), Crop->GetDisplayNameOrId());
		return false;
	}
	const FVellmoraFarmCell* Cell = FindCellEntry(CellIndex);
	if (Cell && Cell->CropSlot != 0)
	{
		Reason = LOCTEXT("Occupied", "Something already grows here");
		return false;
	}
	if (Crop->bNeedsTilledSoil && !(Cell && Cell->HasFlag(VellmoraCellFlags::Tilled)))
	{
		Reason = LOCTEXT("TillFirst", "Till the soil first");
		return false;
	}
	if (Cell && Cell->HasFlag(VellmoraCellFlags::Weeds))
	{
		Reason = LOCTEXT("WeedsFirst", "Pull the weeds first");
		return false;
	}
	if (!HasPlantSpacing(CellIndex, Crop->SpacingCells, -1))
	{
		Reason = LOCTEXT("TooClose", "Too close to another plant");
		return false;
	}
	// Indoors neither season nor biome limits planting; the checks above still hold.
	if (bIndoor)
	{
		return true;
	}
	UVellmoraFarmSubsystem* Subsystem = UVellmoraFarmSubsystem::Get(this);
	if (Subsystem && UVellmoraFarmSettings::Get()->Features.bSeasons)
	{
		const EVellmoraFarmSeason Season = Subsystem->GetSeasonAt(UVellmoraFarmSubsystem::GetFarmHoursNow(this));
		if (!Crop->GrowsInSeason(Season))
		{
			Reason = FText::Format(LOCTEXT("WrongSeason", "{0} grows in {1}"), Crop->GetDisplayNameOrId(), FormatSeasonList(Crop->Seasons));
			return false;
		}
	}
	// Biomes limit a crop only when the crop lists some and the field names one.
	if (Crop->AllowedBiomes.Num() > 0 && !Biome.IsNone() && !Crop->AllowedBiomes.Contains(Biome))
	{
		Reason = FText::Format(LOCTEXT("WrongBiome", "{0} doesn't grow in {1}"), Crop->GetDisplayNameOrId(), FText::FromName(Biome));
		return false;
	}
	return true;
}

// Looks at cells up to MaxSpacingLook rows and columns away, cut off at the grid's edges: on a
// field 10 wide, column 1 looks at columns 0 to 4. Pass -1 to ignore no further cell.
bool UVellmoraFarmFieldComponent::HasPlantSpacing(int32 CellIndex, int32 SpacingCells, int32 IgnoreCellIndex) const
{
	// Only the window of cells that could conflict is looked at, so a crowded field costs no more.
	const int32 Width = FMath::Max(Columns, 1);
	const int32 Column = CellIndex % Width;
	const int32 Row = CellIndex / Width;
	for (int32 OtherRow = FMath::Max(Row - MaxSpacingLook, 0); OtherRow <= FMath::Min(Row + MaxSpacingLook, Rows - 1); ++OtherRow)
	{
		for (int32 OtherColumn = FMath::Max(Column - MaxSpacingLook, 0); OtherColumn <= FMath::Min(Column + MaxSpacingLook, Width - 1); ++OtherColumn)
		{
			const int32 OtherIndex = OtherColumn + OtherRow * Width;
			if (OtherIndex == CellIndex || OtherIndex == IgnoreCellIndex)
			{
				continue;
			}
			const FVellmoraFarmCell* Other = FindCellEntry(OtherIndex);
			if (!Other || Other->CropSlot == 0)
			{
				continue;
			}
			// The larger of the row and column steps, so diagonal neighbours are 1 apart. Spacing
			// 1 refuses them and accepts a plant 2 cells away; spacing 0 refuses none.
			const int32 Distance = FMath::Max(FMath::Abs(OtherColumn - Column), FMath::Abs(OtherRow - Row));
			const UVellmoraCropDefinition* OtherCrop = GetSlotCrop(Other->CropSlot);
			// The wider spacing of the two plants holds, so a small new crop cannot crowd a large
			// one.
			const int32 Needed = FMath::Max(SpacingCells, OtherCrop ? OtherCrop->SpacingCells : 0);
			if (Distance <= Needed)
			{
				return false;
			}
		}
	}
	return true;
}

bool UVellmoraFarmFieldComponent::CanHarvest(int32 CellIndex, const TArray<FName>& ToolTags, FText& Reason) const
{
	const FVellmoraFarmCell* Cell = FindCellEntry(CellIndex);
	const UVellmoraCropDefinition* Crop = Cell ? GetSlotCrop(Cell->CropSlot) : nullptr;
	if (!Crop)
	{
		Reason = LOCTEXT("NothingToHarvest", "Nothing to harvest");
		return false;
	}
	if (IsDead(*Cell))
	{
		Reason = LOCTEXT("Dead", "It's dead: clear it");
		return false;
	}
	if (!Cell->HasFlag(VellmoraCellFlags::Ripe))
	{
		Reason = FText::Format(LOCTEXT("NotRipe", "{0} is not ripe yet"), Crop->GetDisplayNameOrId());
		return false;
	}
	// A crop without a tool tag needs no tool; otherwise one matching tag in the list is enough.
	if (Crop->HarvestToolTag.IsNone())
	{
		return true;
	}
	for (const FName& Tag : ToolTags)
	{
		if (TagSatisfies(Tag, Crop->HarvestToolTag))
		{
			return true;
		}
	}
	Reason = FText::Format(LOCTEXT("NeedsTool", "Needs a {0}"), GetTagLeafText(Crop->HarvestToolTag));
	return false;
}

bool UVellmoraFarmFieldComponent::CanFertilize(int32 CellIndex, FText& Reason) const
{
	const FVellmoraFarmCell* Cell = FindCellEntry(CellIndex);
	if (!Cell || (!Cell->HasFlag(VellmoraCellFlags::Tilled) && Cell->CropSlot == 0))
	{
		Reason = LOCTEXT("FertilizeTill", "Till the soil first");
		return false;
	}
	// Off the authority the byte copy is used. The 0.97 limit then falls between 247 (0.969) and
	// 248 (0.973).
	const float Fertility = HasFieldAuthority() ? Cell->Fertility : Cell->FertilityQ / 255.0f;
	if (Fertility >= FertileEnough)
	{
		Reason = LOCTEXT("Fertile", "The soil is already rich");
		return false;
	}
	return true;
}

// Actions ---------------------------------------------------------------------------------------

bool UVellmoraFarmFieldComponent::BeginCellAction()
{
	// The gate of the cell actions: without authority nothing changes. Simulating may reshape the
	// cells, so actions look up their entry after this call, not before.
	if (!HasFieldAuthority())
	{
		return false;
	}
	// Steps still pending may have changed the cell (reverted the soil, grown weeds, ripened or killed
	// the crop): a check made before them would judge a cell that no longer is.
	SimulateTo(UVellmoraFarmSubsystem::GetFarmHoursNow(this), false);
	return true;
}

bool UVellmoraFarmFieldComponent::TillCell(int32 CellIndex, AActor* Tiller)
{
	if (!BeginCellAction())
	{
		return false;
	}
	FText Reason;
	if (!CanTill(CellIndex, Reason))
	{
		return false;
	}
	// A new entry already starts at the field's base fertility and start moisture.
	FVellmoraFarmCell& Cell = AddCellEntry(CellIndex);
	Cell.SetFlag(VellmoraCellFlags::Tilled, true);
	Cell.EmptyHours = 0.0f;
	UpdateCellIrrigation(Cell);
	MarkCellChanged(Cell, true);
	return true;
}

bool UVellmoraFarmFieldComponent::PlantCrop(int32 CellIndex, UVellmoraCropDefinition* Crop, AActor* Planter)
{
	if (!BeginCellAction())
	{
		return false;
	}
	FText Reason;
	if (!CanPlant(CellIndex, Crop, Reason))
	{
		return false;
	}
	// Taken before the entry is added, so that a full crop table leaves no new entry behind.
	const uint8 Slot = AcquireCropSlot(Crop);
	if (Slot == 0)
	{
		return false;
	}
	FVellmoraFarmCell& Cell = AddCellEntry(CellIndex);
	Cell.CropSlot = Slot;
	// Keeps what belongs to the soil and drops the marks of an earlier plant, such as ripe, dead
	// or pest flags.
	Cell.Flags &= VellmoraCellFlags::Tilled | VellmoraCellFlags::Irrigated;
	Cell.Growth = 0.0f;
	Cell.DryHours = 0.0f;
	Cell.RipeHours = 0.0f;
	Cell.OutOfSeasonHours = 0.0f;
	Cell.CareSum = 0.0f;
	Cell.CareWeight = 0.0f;
	Cell.PestHours = 0.0f;
	Cell.EmptyHours = 0.0f;
	Cell.HarvestCount = 0;
	// The step counter makes a replant of the same cell look and yield differently.
	Cell.Seed = (int32)HashMix(CellHash(CellIndex, PlantedSeedSalt), (uint32)(uint64)LastStep);
	Cell.Variation = (uint16)((uint32)Cell.Seed & 0xFFFFu);
	MarkCellChanged(Cell, true);
	// Cell is not touched from here on, since listeners may reshape the array it points into.
	OnCropPlanted.Broadcast(this, CellIndex, Crop, Planter);
	return true;
}

bool UVellmoraFarmFieldComponent::WaterCell(int32 CellIndex, float Moisture)
{
	if (!BeginCellAction())
	{
		return false;
	}
	FVellmoraFarmCell* Cell = FindCellEntry(CellIndex);
	if (!Cell || (!Cell->HasFlag(VellmoraCellFlags::Tilled) && Cell->CropSlot == 0))
	{
		return false;
	}
	const float Target = FMath::Clamp(Moisture, 0.0f, 1.0f);
	// Refuses when there is little to gain: with a target of 1, moisture 0.99 stays and 0.9 is
	// raised to 1. A target below the present moisture fails too, so watering cannot dry the soil.
	if (!(Cell->Moisture < Target - WateringTolerance))
	{
		return false;
	}
	Cell->SetFlag(VellmoraCellFlags::NeedsWater, false);
	Cell->Moisture = Target;
	MarkCellChanged(*Cell, true);
	return true;
}

bool UVellmoraFarmFieldComponent::FertilizeCell(int32 CellIndex, float Amount)
{
	if (!BeginCellAction())
	{
		return false;
	}
	FText Reason;
	FVellmoraFarmCell* Cell = FindCellEntry(CellIndex);
	if (!Cell || !CanFertilize(CellIndex, Reason))
	{
		return false;
	}
	// A negative amount counts as 0, and the sum stops at 1: 0.9 plus 0.3 gives 1.
	Cell->Fertility = FMath::Clamp(Cell->Fertility + FMath::Max(Amount, 0.0f), 0.0f, 1.0f);
	MarkCellChanged(*Cell, true);
	return true;
}

bool UVellmoraFarmFieldComponent::HarvestCell(int32 CellIndex, AActor* Harvester, TArray<FVellmoraFarmItemAmount>& OutYields, EVellmoraCropQuality& OutQuality)
{
	OutYields.Reset();
	OutQuality = EVellmoraCropQuality::Normal;
	if (!BeginCellAction())
	{
		return false;
	}
	// Rolled before anything is reset, because quality and yields read the care, the seed and the
	// harvest count. This also checks that the crop is alive and ripe, but not the tool: tool tags
	// are compared in CanHarvest.
	if (!RollYields(CellIndex, OutYields, OutQuality))
	{
		return false;
	}
	FVellmoraFarmCell& Cell = *FindCellEntry(CellIndex);
	// Fetched while the slot is still set; the fertility use below and the broadcast at the end
	// need the crop.
	UVellmoraCropDefinition* Crop = GetSlotCrop(Cell.CropSlot);
	Cell.DryHours = 0.0f;
	Cell.RipeHours = 0.0f;
	Cell.CareSum = 0.0f;
	Cell.CareWeight = 0.0f;
	Cell.SetFlag(VellmoraCellFlags::Ripe, false);
	Cell.Fertility = FMath::Max(Cell.Fertility - Crop->FertilityUse, 0.0f);
	// HarvestCount is the number before this harvest: with MaxHarvests 3, the third finds 2, and 2
	// + 1 >= 3 ends the plant. A MaxHarvests of 0 or less sets no limit. The sum is taken in 64
	// bits so that a count at its maximum does not overflow.
	const bool bGoes = !Crop->bMultiHarvest || (Crop->MaxHarvests > 0 && (int64)Cell.HarvestCount + 1 >= Crop->MaxHarvests);
	if (bGoes)
	{
		Cell.CropSlot = 0;
		Cell.SetFlag(VellmoraCellFlags::Pests, false);
		Cell.Growth = 0.0f;
		Cell.HarvestCount = 0;
	}
	else
	{
		// Unlimited regrowth counts on without wrapping.
		AddSaturating(Cell.HarvestCount, 1);
		Cell.Growth = Crop->RegrowFromGrowth;
	}
	// A wild plant leaves plain ground.
	const bool bRemove = bGoes && !Cell.HasFlag(VellmoraCellFlags::Tilled);
	// bRemove is settled before this call, so Cell need not be read again once the change is
	// announced.
	MarkCellChanged(Cell, true);
	if (bRemove)
	{
		RemoveCellEntry(CellIndex);
	}
	OnCropHarvested.Broadcast(this, CellIndex, Crop, Harvester, OutQuality);
	return true;
}

bool UVellmoraFarmFieldComponent::ClearCell(int32 CellIndex, TArray<FVellmoraFarmItemAmount>& OutYields)
{
	OutYields.Reset();
	if (!BeginCellAction())
	{
		return false;
	}
	FVellmoraFarmCell* Cell = FindCellEntry(CellIndex);
	if (!Cell || (Cell->CropSlot == 0 && !Cell->HasFlag(VellmoraCellFlags::Weeds)))
	{
		return false;
	}
	// Only a dead crop gives something back; a living one is cleared without yields.
	const UVellmoraCropDefinition* Crop = GetSlotCrop(Cell->CropSlot);
	if (Crop && IsDead(*Cell))
	{
		// The draws depend on the seed alone, so a given dead plant gives the same items whenever
		// it is cleared.
		const FRandomStream Stream((int32)((uint32)Cell->Seed ^ ClearStreamSalt));
		for (const FVellmoraCropYield& Yield : Crop->ClearYields)
		{
			// A row without an item takes no draw, one that fails its chance takes one, and one
			// that passes takes two. A chance of 1 always passes, as the fraction stays below 1.
			if (Yield.ItemId.IsNone() || Stream.GetFraction() > Yield.Chance)
			{
				continue;
			}
			const int32 Count = DrawCount(Stream, Yield.MinCount, Yield.MaxCount);
			if (Count >= 1)
			{
				OutYields.Add({Yield.ItemId, Count});
			}
		}
	}
	// Weeds and pests go together with the plant, while tilled soil and irrigation stay. Moisture
	// and fertility are kept too, unless the ground is untilled and the whole entry goes.
	Cell->Flags &= VellmoraCellFlags::Tilled | VellmoraCellFlags::Irrigated;
	Cell->CropSlot = 0;
	Cell->Growth = 0.0f;
	Cell->HarvestCount = 0;
	const bool bRemove = !Cell->HasFlag(VellmoraCellFlags::Tilled);
	MarkCellChanged(*Cell, true);
	if (bRemove)
	{
		RemoveCellEntry(CellIndex);
	}
	return true;
}

bool UVellmoraFarmFieldComponent::PullWeeds(int32 CellIndex)
{
	if (!BeginCellAction())
	{
		return false;
	}
	FVellmoraFarmCell* Cell = FindCellEntry(CellIndex);
	if (!Cell || !Cell->HasFlag(VellmoraCellFlags::Weeds))
	{
		return false;
	}
	Cell->SetFlag(VellmoraCellFlags::Weeds, false);
	MarkCellChanged(*Cell, true);
	return true;
}

bool UVellmoraFarmFieldComponent::RemovePests(int32 CellIndex)
{
	if (!BeginCellAction())
	{
		return false;
	}
	FVellmoraFarmCell* Cell = FindCellEntry(CellIndex);
	if (!Cell || !Cell->HasFlag(VellmoraCellFlags::Pests))
	{
		return false;
	}
	// Zeroed with the flag, so that hours from this attack do not count towards a later one.
	Cell->PestHours = 0.0f;
	Cell->SetFlag(VellmoraCellFlags::Pests, false);
	MarkCellChanged(*Cell, true);
	return true;
}

bool UVellmoraFarmFieldComponent::ResetCell(int32 CellIndex)
{
	if (!BeginCellAction())
	{
		return false;
	}
	if (!FindCellEntry(CellIndex))
	{
		return false;
	}
	// Throws away the soil's fertility and moisture along with the crop; a cell tilled again
	// starts from the field's base values. Unless the field is pre-tilled, plain ground is left.
	RemoveCellEntry(CellIndex);
	if (bPreTilled)
	{
		TillCell(CellIndex, nullptr);
	}
	return true;
}

void UVellmoraFarmFieldComponent::ResetField()
{
	if (!HasFieldAuthority())
	{
		return;
	}
	// Indices are gathered first, because each removal moves entries and would upset a loop over
	// the array itself.
	TArray<int32> Indices;
	Indices.Reserve(Cells.Items.Num());
	for (const FVellmoraFarmCell& Cell : Cells.Items)
	{
		Indices.Add(Cell.Index);
	}
	for (const int32 CellIndex : Indices)
	{
		RemoveCellEntry(CellIndex);
	}
	if (bPreTilled)
	{
		for (int32 CellIndex = 0; CellIndex < GetCellCount(); ++CellIndex)
		{
			if (CellBlockers.IsValidIndex(CellIndex) && CellBlockers[CellIndex] == VellmoraGroundCodes::Usable)
			{
				TillCell(CellIndex, nullptr);
			}
		}
	}
}

// Runs on each machine the multicast reaches. A dedicated server has nobody to show effects to,
// and a machine without a manager or its feedback component plays nothing.
void UVellmoraFarmFieldComponent::MulticastFeedback_Implementation(int32 CellIndex, EVellmoraFarmFeedback Feedback, AActor* Instigator, UStaticMesh* PopMesh)
{
	const UWorld* World = GetWorld();
	if (!World || World->GetNetMode() == NM_DedicatedServer)
	{
		return;
	}
	UVellmoraFarmSubsystem* Subsystem = UVellmoraFarmSubsystem::Get(this);
	const AVellmoraFarmManager* Manager = Subsystem ? Subsystem->GetManager(false) : nullptr;
	UVellmoraFarmFeedbackComponent* Player = Manager ? Manager->GetFeedback() : nullptr;
	if (!Player)
	{
		return;
	}
	const FVector Location = GetCellLocation(CellIndex);
	Player->PlayFeedback(Feedback, Location + FVector(0.0, 0.0, 6.0), Instigator);
	if (Feedback == EVellmoraFarmFeedback::Harvest && PopMesh)
	{
		// The entry may be gone by now, as harvesting a wild plant can remove it; the mesh then
		// keeps the field's own rotation. Otherwise a Variation of 725 adds 725 % 360 = 5 degrees.
		const FVellmoraFarmCell* Cell = FindCellEntry(CellIndex);
		FRotator Rotation = GetComponentRotation();
		Rotation.Yaw += Cell ? (float)(Cell->Variation % 360) : 0.0f;
		Player->PlayPop(PopMesh, FTransform(Rotation, Location, FVector(1.0, 1.0, 1.0)), Instigator);
	}
}

// Gives a crop its number in CropTable: the one it already has, else a new row, else a row no
// longer in use. The first crop gets 1, and 0 means that none could be had.
uint8 UVellmoraFarmFieldComponent::AcquireCropSlot(UVellmoraCropDefinition* Crop)
{
	if (!Crop)
	{
		return 0;
	}
	const int32 Existing = CropTable.Find(Crop);
	if (Existing != INDEX_NONE)
	{
		return (uint8)(Existing + 1);
	}
	if (CropTable.Num() < MaxCropSlots)
	{
		CropTable.Add(Crop);
		return (uint8)CropTable.Num();
	}
	// Full: overwrite the lowest slot no cell uses.
	bool bUsed[256] = {};
	for (const FVellmoraFarmCell& Cell : Cells.Items)
	{
		bUsed[Cell.CropSlot] = true;
	}
	for (int32 Slot = 1; Slot <= CropTable.Num(); ++Slot)
	{
		if (!bUsed[Slot])
		{
			// Taking over a row works only because no cell holds its number; a cell that did would
			// turn into the new crop.
			CropTable[Slot - 1] = Crop;
			return (uint8)Slot;
		}
	}
	return 0;
}

// Yields and quality ----------------------------------------------------------------------------

EVellmoraCropQuality UVellmoraFarmFieldComponent::ComputeQuality(const FVellmoraFarmCell& Cell, float CareOverride) const
{
	if (!UVellmoraFarmSettings::Get()->Features.bQuality)
	{
		return EVellmoraCropQuality::Normal;
	}
	const bool bAuthority = HasFieldAuthority();
	// Clients reckon from the byte copies of fertility and care, so near a threshold they can
	// arrive at another grade than the authority.
	const float Fertility = bAuthority ? Cell.Fertility : Cell.FertilityQ / 255.0f;
	float Care = CareOverride;
	// Written so that a negative and a not-a-number override both mean the cell's own care.
	if (!(CareOverride >= 0.0f))
	{
		if (!bAuthority)
		{
			Care = Cell.CareQ / 255.0f;
		}
		else
		{
			// The weighted average care; 0.75 stands in while hardly any weight has been gathered,
			// which also avoids dividing by 0.
			Care = Cell.CareWeight > 0.0001f ? Cell.CareSum / Cell.CareWeight : 0.75f;
		}
	}
	// Each harvest of a multi-harvest crop gets its own jitter; between harvests it stays put.
	const uint32 Hash = HashMix((uint32)Cell.Seed, (uint32)Cell.HarvestCount + QualityJitterSalt);
	// Spreads 24 bits of the hash over the range from -0.06 to about 0.06.
	const float Jitter = (float)(Hash & 0xFFFFFFu) * (0.12f / 16777216.0f) - 0.06f;
	// Fertility 0.5 and care 0.9 give 0.14 + 0.648 = 0.788 before jitter: mostly Silver, and Gold
	// once the jitter reaches about 0.052.
	const float Score = 0.28f * Fertility + 0.72f * Care + Jitter;
	if (Score >= 0.84f)
	{
		return EVellmoraCropQuality::Gold;
	}
	return Score >= 0.62f ? EVellmoraCropQuality::Silver : EVellmoraCropQuality::Normal;
}

// Works out a harvest without changing the cell, so it can be asked beforehand: the same seed,
// harvest count and quality give the same items.
bool UVellmoraFarmFieldComponent::RollYields(int32 CellIndex, TArray<FVellmoraFarmItemAmount>& OutYields, EVellmoraCropQuality& OutQuality) const
{
	OutYields.Reset();
	OutQuality = EVellmoraCropQuality::Normal;
	const FVellmoraFarmCell* Cell = FindCellEntry(CellIndex);
	const UVellmoraCropDefinition* Crop = Cell ? GetSlotCrop(Cell->CropSlot) : nullptr;
	if (!Crop || IsDead(*Cell) || !Cell->HasFlag(VellmoraCellFlags::Ripe))
	{
		return false;
	}
	const EVellmoraCropQuality Quality = ComputeQuality(*Cell, -1.0f);
	OutQuality = Quality;
	const FRandomStream Stream((int32)HashMix((uint32)Cell->Seed, (uint32)Cell->HarvestCount * YieldStreamFactor + YieldStreamSalt));
	const int32 QualityIndex = (int32)Quality;
	for (const FVellmoraCropYield& Yield : Crop->Yields)
	{
		// A row refused here takes no draw, one that fails its chance takes one, and a full row
		// takes three. A different quality can therefore shift the draws of later rows.
		if (Yield.ItemId.IsNone() || Quality < Yield.MinQuality)
		{
			continue;
		}
		if (Stream.GetFraction() > Yield.Chance)
		{
			continue;
		}
		float Amount = (float)DrawCount(Stream, Yield.MinCount, Yield.MaxCount);
		if (Yield.bScaleWithQuality)
		{
			const TArray<float>& Multipliers = Crop->QualityCountMultiplier;
			// A count of 3 with a multiplier of 1.5 is 4.5, which ends as 4 or 5 by the next draw.
			// A quality without a multiplier leaves the count alone, and a negative multiplier
			// gives nothing.
			Amount *= Multipliers.IsValidIndex(QualityIndex) ? FMath::Max(Multipliers[QualityIndex], 0.0f) : 1.0f;
		}
		// Drawn whether or not the amount has a fraction, so later rows see the same stream.
		const int32 Count = WholeItems(Amount, Stream.GetFraction());
		if (Count < 1)
		{
			continue;
		}
		FVellmoraFarmItemAmount* Merged = OutYields.FindByPredicate([&Yield](const FVellmoraFarmItemAmount& Each) { return Each.ItemId == Yield.ItemId; });
		if (Merged)
		{
			AddSaturating(Merged->Count, Count);
		}
		else
		{
			OutYields.Add({Yield.ItemId, Count});
		}
	}
	// True even when no row gave an item: the crop still counts as harvested.
	return true;
}

#undef LOCTEXT_NAMESPACE
