// Aiming: the focus trace from the player's view, and what each input would do to the target.

#include "farmer/VellmoraFarmerComponent.h"

#include "Components/SceneComponent.h"
#include "Engine/World.h"
#include "GameFramework/Controller.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PhysicsVolume.h"
#include "GameFramework/PlayerController.h"
#include "core/VellmoraCropDefinition.h"
#include "core/VellmoraFarmFieldComponent.h"
#include "core/VellmoraFarmSubsystem.h"
#include "farmer/VellmoraFarmCompostComponent.h"
#include "farmer/VellmoraFarmSprinklerComponent.h"
#include "farmer/VellmoraFarmWaterSourceComponent.h"
#include "farmer/VellmoraFarmerComponentInternal.h"
#include "presentation/VellmoraFarmInspectWidget.h"

// UpdateFocus drives the aiming: it traces a target, has EvaluateTarget judge it against the
// current tool, and only then compares it with the stored Focus to decide whether listeners and
// the server hear of a change. The trace must come first, because EvaluateTarget reads the cell
// data that TraceForTarget copies in at its end. EvaluateTarget writes to nothing but the target
// it is given. ProcessRequest runs it again on the server, so a prompt and the server's verdict
// follow the same rules.
#define LOCTEXT_NAMESPACE "VellmoraFarming"

namespace
{
	const FName NAME_VellmoraFarmTrace(TEXT("VellmoraFarmTrace"));
}

// Objects and field cells compete by distance along the ray; free ground is tried only if neither
// was found, and standing in water only after that. Returns false with an empty target when
// nothing fits.
bool UVellmoraFarmerComponent::TraceForTarget(FVellmoraFarmTarget& OutTarget)
{
	OutTarget = FVellmoraFarmTarget();
	APawn* Pawn = GetFarmerPawn();
	UWorld* World = GetWorld();
	if (!Pawn || !World)
	{
		return false;
	}

	FVector ViewLocation;
	FRotator ViewRotation;
	if (const APlayerController* Controller = Cast<APlayerController>(Pawn->GetController()))
	{
		Controller->GetPlayerViewPoint(ViewLocation, ViewRotation);
	}
	else
	{
		Pawn->GetActorEyesViewPoint(ViewLocation, ViewRotation);
	}
	const FVector Dir = ViewRotation.Vector();
	// A camera behind the pawn must not aim past it: the ray starts near the pawn.
	const double Along = FMath::Max(FVector::DotProduct(VellmoraFarmerInternal::RootLocationOf(Pawn) - ViewLocation, Dir) - 30.0, 0.0);
	// With a camera 300 units straight behind the root, the projection is 300 and the ray starts
	// 270 ahead, 30 short of the pawn. In first person the value drops below zero and is clamped,
	// so the ray starts at the view itself.
	const FVector Start = ViewLocation + Dir * Along;
	FVector Eyes;
	FRotator EyesRotation;
	// Reach is measured from the pawn's eyes, so a camera pulled far back neither gains nor loses
	// range.
	Pawn->GetActorEyesViewPoint(Eyes, EyesRotation);

	// The ray is longer than the reach because it does not start at the eyes. The distance checks
	// below cut it back to FarmRange.
	const float Length = FarmRange + 150.0f;
	FHitResult Hit;
	// The pawn is ignored, or the ray could stop at the farmer's own body.
	const bool bHit = World->LineTraceSingleByChannel(Hit, Start, Start + Dir * Length, ECC_Visibility, FCollisionQueryParams(NAME_VellmoraFarmTrace, false, Pawn));
	// Without a hit this stays at the largest float, so the cell test below is not limited by a
	// blocking surface.
	float HitDistance = TNumericLimits<float>::Max();
	float Best = TNumericLimits<float>::Max();
	if (bHit)
	{
		HitDistance = Hit.Distance;
		// The first of the three object kinds on the hit actor decides; out of reach, none is taken.
		if (AActor* HitActor = Hit.GetActor())
		{
			const float Reach = FVector::Dist(Eyes, Hit.ImpactPoint);
			if (UVellmoraFarmWaterSourceComponent* Source = HitActor->FindComponentByClass<UVellmoraFarmWaterSourceComponent>())
			{
				// A source can widen the reach with its own UseDistance but cannot shrink it below
				// FarmRange.
				if (Reach <= FMath::Max(Source->UseDistance, FarmRange))
				{
					OutTarget.WaterSource = Source;
				}
			}
			else if (UVellmoraFarmCompostComponent* Bin = HitActor->FindComponentByClass<UVellmoraFarmCompostComponent>())
			{
				if (Reach <= FarmRange)
				{
					OutTarget.CompostBin = Bin;
				}
			}
			else if (UVellmoraFarmSprinklerComponent* Sprinkler = HitActor->FindComponentByClass<UVellmoraFarmSprinklerComponent>())
			{
				if (Reach <= FarmRange)
				{
					OutTarget.Sprinkler = Sprinkler;
				}
			}
			if (!VellmoraFarmerInternal::IsEmptyTarget(OutTarget))
			{
				// Only an object that was taken sets Best. One out of reach leaves it at the
				// maximum, so a cell near it can still be chosen.
				OutTarget.Location = Hit.ImpactPoint;
				Best = HitDistance;
			}
		}
	}

	UVellmoraFarmSubsystem* Subsystem = UVellmoraFarmSubsystem::Get(this);
	if (Subsystem)
	{
		// The nearest usable cell in front of the blocking hit, or just behind it (a crop mesh in
		// front of its soil), wins over an object hit farther away.
		for (const TWeakObjectPtr<UVellmoraFarmFieldComponent>& Weak : Subsystem->RegisteredFields)
		{
			UVellmoraFarmFieldComponent* Field = Weak.Get();
			int32 CellIndex = -1;
			FVector Point;
			if (!Field || !Field->FindCellAlongRay(Start, Dir, Length, CellIndex, Point))
			{
				continue;
			}
			const float S = FVector::Dist(Start, Point);
			// With a hit at 200, a cell at 240 passes the first test (240 <= 260). If an object
			// was taken at 200, Best is 200 and that cell loses, while a cell at 180 would win.
			if (S <= HitDistance + 60.0f && S < Best && FVector::Dist(Eyes, Point) <= FarmRange)
			{
				// The reset drops an object or cell found earlier, so the target holds one kind
				// only.
				OutTarget = FVellmoraFarmTarget();
				OutTarget.Field = Field;
				OutTarget.CellIndex = CellIndex;
				OutTarget.Location = Point;
				Best = S;
			}
		}

		if (VellmoraFarmerInternal::IsEmptyTarget(OutTarget) && bHit && FVector::Dist(Eyes, Hit.ImpactPoint) <= FarmRange)
		{
			// The reason is not used: ground that can't be tilled is simply no target.
			FText Scratch;
			if (Subsystem->CanTillFreeGround(Hit, Scratch))
			{
				OutTarget.bFreeGround = true;
				OutTarget.Location = Hit.ImpactPoint;
			}
		}
	}

	if (VellmoraFarmerInternal::IsEmptyTarget(OutTarget) && VellmoraFarmerInternal::IsInWater(Pawn))
	{
		OutTarget.bWaterVolume = true;
		OutTarget.Location = VellmoraFarmerInternal::RootLocationOf(Pawn);
	}
	if (OutTarget.Field)
	{
		// Looked up once the winner is known, because later cells may still replace earlier ones
		// in the loop.
		OutTarget.Cell = OutTarget.Field->GetCellInfo(OutTarget.CellIndex);
	}
	return !VellmoraFarmerInternal::IsEmptyTarget(OutTarget);
}

// DoUse calls this as well, just before it acts, so a request is built from the current aim.
void UVellmoraFarmerComponent::UpdateFocus()
{
	FVellmoraFarmTarget Target;
	TraceForTarget(Target);
	const FVellmoraFarmToolInfo Tool = GetCurrentTool();
	EvaluateTarget(Target, Tool);

	// Compared before Focus is overwritten. Prompts and cell state are not part of the identity: a
	// crop that ripens under a steady aim refreshes Focus and the widget but raises no change
	// event.
	const bool bSame = VellmoraFarmerInternal::HaveSameIdentity(Target, Focus);
	Focus = MoveTemp(Target);
	if (!bSame)
	{
		// Listeners get a copy, so a handler that updates the focus again does not alter the value
		// being handed out.
		const FVellmoraFarmTarget Changed = Focus;
		OnFocusChanged.Broadcast(Changed);
		const AActor* Owner = GetOwner();
		if (Owner && Owner->HasAuthority())
		{
			ReportedFocusField = Focus.Field;
			ReportedFocusCell = Focus.CellIndex;
		}
		else
		{
			// Only field and cell are sent; when the aim moves to an object or free ground, the
			// field is null.
			ServerReportFocus(Focus.Field, Focus.CellIndex);
		}
	}
	if (InspectWidget)
	{
		// Shown on each update, not only on a change, so prompts and cell state stay current.
		InspectWidget->ShowTarget(Focus, Tool);
	}
}

void UVellmoraFarmerComponent::ServerReportFocus_Implementation(UVellmoraFarmFieldComponent* Field, int32 CellIndex)
{
	// ProcessRequest does not read these two; it takes field and cell from the request itself.
	ReportedFocusField = Field;
	ReportedFocusCell = CellIndex;
}

FText UVellmoraFarmerComponent::FormatWaterAmount(float InWater, float Capacity)
{
	// Watering spends one whole unit, so the amount is rounded down: 2.6 of 10 reads 2/10. The
	// small addition makes 2.995 read 3 instead of 2.
	return FText::Format(LOCTEXT("WaterAmount", "{0}/{1}"), FText::AsNumber(FMath::FloorToInt(InWater + 0.01f)), FText::AsNumber(FMath::RoundToInt(Capacity)));
}

// The first matching kind decides and returns: water, compost, sprinkler, free ground, then a
// field cell. A prompt without an action is only a hint, and a prompt with bCan false is the
// reason for the refusal.
void UVellmoraFarmerComponent::EvaluateTarget(FVellmoraFarmTarget& Target, const FVellmoraFarmToolInfo& Tool) const
{
	// Many branches below set only one input or nothing, so all six values must start out cleared.
	Target.UseAction = EVellmoraFarmAction::None;
	Target.InteractAction = EVellmoraFarmAction::None;
	Target.bCanUse = false;
	Target.bCanInteract = false;
	Target.UsePrompt = FText::GetEmpty();
	Target.InteractPrompt = FText::GetEmpty();

	auto SetUse = [&Target](EVellmoraFarmAction Action, bool bCan, const FText& Prompt) {
		Target.UseAction = Action;
		Target.bCanUse = bCan;
		Target.UsePrompt = Prompt;
	};
	auto SetInteract = [&Target](EVellmoraFarmAction Action, bool bCan, const FText& Prompt) {
		Target.InteractAction = Action;
		Target.bCanInteract = bCan;
		Target.InteractPrompt = Prompt;
	};

	if (const UVellmoraFarmWaterSourceComponent* Source = Target.WaterSource; Source || Target.bWaterVolume)
	{
		const FText Name = Source ? Source->DisplayName : LOCTEXT("TheWater", "the water");
		if (Tool.Tool == EVellmoraFarmTool::WateringCan)
		{
			bool bCan = false;
			FText Prompt;
			// A limited source with less than half a unit counts as dry. Standing in water has no
			// source object and therefore cannot run dry.
			if (Source && !Source->bInfinite && Source->GetStoredWater() < 0.5f)
			{
				Prompt = FText::Format(LOCTEXT("Dry", "{0} is empty"), Name);
			}
			else if (Water >= Tool.WaterCapacity - 0.01f)
			{
				// The margin matches the Refill step in ExecuteAction: 9.995 of 10 is full in both
				// places.
				Prompt = LOCTEXT("CanFull", "The watering can is full");
			}
			else
			{
				Prompt = FText::Format(LOCTEXT("Fill", "Fill the watering can ({0})"), FormatWaterAmount(Water, Tool.WaterCapacity));
				bCan = true;
			}
			SetUse(EVellmoraFarmAction::Refill, bCan, Prompt);
			SetInteract(EVellmoraFarmAction::Refill, bCan, Prompt);
		}
		else if (Source)
		{
			// Only a source object gives this hint. Standing in water with another tool shows
			// nothing.
			Target.UsePrompt = FText::Format(LOCTEXT("HoldCan", "Hold the watering can to fill it at the {0}"), Name);
		}
		return;
	}

	if (const UVellmoraFarmCompostComponent* Bin = Target.CompostBin)
	{
		if (Tool.bCompostable)
		{
			// Offered without asking whether the bin has room; ExecuteCompost finds that out and
			// gives the item back.
			SetUse(EVellmoraFarmAction::Compost, true, LOCTEXT("PutCompost", "Put it in the compost"));
		}
		if (Bin->GetCompostReady() < 1)
		{
			// Text only: the action stays None, so DoUse shows it as a hint and sends no request.
			// Progress is a fraction, so 0.45 reads 45%.
			Target.InteractPrompt = FText::Format(LOCTEXT("CompostState", "Compost: {0} inside, {1}% done"),
				FText::AsNumber(Bin->GetItemsInside()), FText::AsNumber(FMath::RoundToInt(Bin->GetProgress() * 100.0f)));
		}
		else
		{
			SetInteract(EVellmoraFarmAction::Compost, true, FText::Format(LOCTEXT("TakeCompostPrompt", "Take compost ({0})"), FText::AsNumber(Bin->GetCompostReady())));
		}
		return;
	}

	if (const UVellmoraFarmSprinklerComponent* Sprinkler = Target.Sprinkler)
	{
		// The sprinkler answers to the interact input alone, whatever tool is held.
		SetInteract(EVellmoraFarmAction::Toggle, true,
			Sprinkler->bRunning ? LOCTEXT("SprinklerOffPrompt", "Turn the sprinkler off") : LOCTEXT("SprinklerOnPrompt", "Turn the sprinkler on"));
		return;
	}

	if (Target.bFreeGround)
	{
		if (Tool.Tool == EVellmoraFarmTool::Hoe)
		{
			SetUse(EVellmoraFarmAction::Till, true, LOCTEXT("TillGround", "Till the ground"));
		}
		else if (Tool.Tool == EVellmoraFarmTool::Seeds)
		{
			Target.UsePrompt = LOCTEXT("TillFirstGround", "Till the ground with a hoe first");
		}
		return;
	}

	const UVellmoraFarmFieldComponent* Field = Target.Field;
	// UpdateFocus also passes in empty targets, which end here without prompts.
	if (!Field || !Field->IsValidCellIndex(Target.CellIndex))
	{
		return;
	}
	const FVellmoraFarmCellInfo& Cell = Target.Cell;
	const UVellmoraCropDefinition* Crop = Cell.Crop;
	const FText Name = Crop ? Crop->GetDisplayNameOrId() : FText::GetEmpty();
	const bool bDead = Crop && (Cell.State == EVellmoraCropState::Withered || Cell.State == EVellmoraCropState::Rotten);
	const int32 CellIndex = Target.CellIndex;

	// One interaction is offered at a time: dead, ripe, pests, then weeds. A ripe crop with pests
	// shows the harvest, or the reason it is refused, and not the pests.
	if (bDead)
	{
		SetInteract(EVellmoraFarmAction::Clear, true, FText::Format(LOCTEXT("ClearDead", "Clear dead {0}"), Name));
	}
	else if (Crop && Cell.State == EVellmoraCropState::Ripe)
	{
		FText Reason;
		const bool bCan = Field->CanHarvest(CellIndex, Tool.Tags, Reason);
		SetInteract(EVellmoraFarmAction::Harvest, bCan, bCan ? FText::Format(LOCTEXT("HarvestPrompt", "Harvest {0}"), Name) : Reason);
	}
	else if (Cell.bPests)
	{
		SetInteract(EVellmoraFarmAction::CurePests, true, LOCTEXT("PickPests", "Pick off pests"));
	}
	else if (Cell.bWeeds)
	{
		SetInteract(EVellmoraFarmAction::ClearWeeds, true, LOCTEXT("PullWeedsPrompt", "Pull weeds"));
	}

	// Must follow the interact choice above, which hands and sickle copy.
	switch (Tool.Tool)
	{
	case EVellmoraFarmTool::Hoe:
		if (bDead)
		{
			SetUse(EVellmoraFarmAction::Clear, true, FText::Format(LOCTEXT("HoeClear", "Clear dead {0}"), Name));
		}
		else if (Cell.bWeeds)
		{
			SetUse(EVellmoraFarmAction::ClearWeeds, true, LOCTEXT("HoeWeeds", "Hoe the weeds"));
		}
		else
		{
			FText Reason;
			const bool bCan = Field->CanTill(CellIndex, Reason);
			SetUse(EVellmoraFarmAction::Till, bCan, bCan ? LOCTEXT("Till", "Till the soil") : Reason);
		}
		break;
	case EVellmoraFarmTool::WateringCan:
		// A cell with a crop may be watered even when it is not marked as tilled.
		if (!Cell.bTilled && !Crop)
		{
			SetUse(EVellmoraFarmAction::Water, false, LOCTEXT("TillBeforeWater", "Till the soil first"));
		}
		else if (Water < 1.0f)
		{
			// The limit of one unit is what a single watering costs in ExecuteAction.
			SetUse(EVellmoraFarmAction::Water, false, LOCTEXT("CanEmpty", "The watering can is empty: fill it at a well"));
		}
		else if (Cell.Moisture >= 0.97f && Tool.Radius == 0)
		{
			// Only a single-cell can is refused here. With a larger radius the neighbours may
			// still be dry, so the server tries them and refuses if no cell took water.
			SetUse(EVellmoraFarmAction::Water, false, LOCTEXT("AlreadyWet", "Already watered"));
		}
		else
		{
			SetUse(EVellmoraFarmAction::Water, true, FText::Format(LOCTEXT("WaterPrompt", "Water ({0})"), FormatWaterAmount(Water, Tool.WaterCapacity)));
		}
		break;
	case EVellmoraFarmTool::Seeds:
		if (UVellmoraCropDefinition* Seed = Tool.SeedCrop)
		{
			const bool bEndless = bEndlessSeedsWithoutInventory && !HasInventory();
			// Endless seeds count as one, which passes the test below without asking for an item
			// count.
			const int32 Seeds = bEndless ? 1 : GetItemCount(Seed->SeedItemId);
			FText Reason;
			const bool bCanPlant = Field->CanPlant(CellIndex, Seed, Reason);
			const FText SeedName = Seed->GetDisplayNameOrId();
			// The field's refusal comes before the lack of seeds: without seeds on an unsuitable
			// cell, the player reads what is wrong with the cell.
			if (bCanPlant && Seeds < 1)
			{
				SetUse(EVellmoraFarmAction::Plant, false, LOCTEXT("NoSeeds", "No seeds left"));
			}
			else if (!bCanPlant)
			{
				SetUse(EVellmoraFarmAction::Plant, false, Reason);
			}
			else if (bEndless)
			{
				SetUse(EVellmoraFarmAction::Plant, true, FText::Format(LOCTEXT("PlantEndless", "Plant {0}"), SeedName));
			}
			else
			{
				SetUse(EVellmoraFarmAction::Plant, true, FText::Format(LOCTEXT("PlantPrompt", "Plant {0} ({1})"), SeedName, FText::AsNumber(Seeds)));
			}
		}
		break;
	case EVellmoraFarmTool::Fertilizer:
	{
		FText Reason;
		// As with seeds, the cell's own reason goes first. A tool without an item id needs no
		// stock, and ExecuteAction takes nothing for it.
		if (!Field->CanFertilize(CellIndex, Reason))
		{
			SetUse(EVellmoraFarmAction::Fertilize, false, Reason);
		}
		else if (Tool.ItemId.IsNone() || GetItemCount(Tool.ItemId) > 0)
		{
			SetUse(EVellmoraFarmAction::Fertilize, true, FText::Format(LOCTEXT("FertilizePrompt", "Fertilize (soil {0}%)"), FText::AsNumber(FMath::RoundToInt(Cell.Fertility * 100.0f))));
		}
		else
		{
			SetUse(EVellmoraFarmAction::Fertilize, false, LOCTEXT("NoFertilizer", "No fertilizer left"));
		}
		break;
	}
	case EVellmoraFarmTool::Pesticide:
		// The stock of pesticide is not checked here; ExecuteAction reports when none is left.
		SetUse(EVellmoraFarmAction::CurePests, Cell.bPests, Cell.bPests ? LOCTEXT("Spray", "Spray the pests") : LOCTEXT("NoPests", "No pests here"));
		break;
	case EVellmoraFarmTool::Hands:
	case EVellmoraFarmTool::Sickle:
	default:
		// For hands, sickle and tools without a case, the use input mirrors the interact input,
		// refusals included.
		if (Target.InteractAction != EVellmoraFarmAction::None)
		{
			SetUse(Target.InteractAction, Target.bCanInteract, Target.InteractPrompt);
		}
		else if (Crop && Cell.State == EVellmoraCropState::Growing)
		{
			Target.UsePrompt = FText::Format(LOCTEXT("NotRipeYet", "{0} is not ripe yet"), Name);
		}
		break;
	}
}

#undef LOCTEXT_NAMESPACE
