// Requests: the local side turns the focus into a request; the server checks it, rebuilds the
// target, resolves the tool again, executes one action and reports the outcome.

#include "farmer/VellmoraFarmerComponent.h"

#include "Components/SceneComponent.h"
#include "Engine/StaticMesh.h"
#include "Engine/World.h"
#include "GameFramework/Controller.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PhysicsVolume.h"
#include "core/VellmoraCropDefinition.h"
#include "core/VellmoraFarmFieldComponent.h"
#include "core/VellmoraFarmLand.h"
#include "core/VellmoraFarmManager.h"
#include "core/VellmoraFarmSubsystem.h"
#include "farmer/VellmoraFarmBridge.h"
#include "farmer/VellmoraFarmCompostComponent.h"
#include "farmer/VellmoraFarmInventory.h"
#include "farmer/VellmoraFarmSprinklerComponent.h"
#include "farmer/VellmoraFarmWaterSourceComponent.h"
#include "farmer/VellmoraFarmerComponentInternal.h"
#include "presentation/VellmoraFarmFeedbackComponent.h"
#include "presentation/VellmoraFarmHUDWidget.h"

// DoUse sends what is aimed at but not which action is meant; ProcessRequest finds the action by
// running EvaluateTarget on its own rebuilt target. It runs directly with authority and through
// ServerFarm otherwise. ExecuteAction then changes field, can and items, with tilling, harvesting
// and composting in methods of their own. Planting, fertilizing and composting take the item first
// and return it if the next step fails. Success goes out through MulticastToolUsed and
// ReportActionResult, a refusal only through ClientActionResult.
#define LOCTEXT_NAMESPACE "VellmoraFarming"

namespace
{
	const FName NAME_VellmoraFarmTill(TEXT("VellmoraFarmTill"));

	// Extra reach the server allows beyond the farmer's own, for movement between aim and arrival.
	constexpr float RangeSlack = 280.0f;
	// Requests of one kind closer together than this share of the use interval are dropped.
	constexpr double RateShare = 0.6;

	// Inside the space of a field placed in the level (free-land chunks aside): free land must not
	// grow into it.
	bool IsInsidePlacedField(UVellmoraFarmSubsystem* Subsystem, const FVector& Location)
	{
		if (!Subsystem)
		{
			return false;
		}
		for (const TWeakObjectPtr<UVellmoraFarmFieldComponent>& Weak : Subsystem->RegisteredFields)
		{
			const UVellmoraFarmFieldComponent* Field = Weak.Get();
			// Skips fields that no longer exist and the chunks of free land, which are meant to
			// take new ground.
			if (!Field || Cast<AVellmoraFarmLand>(Field->GetOwner()))
			{
				continue;
			}
			// Tested in the field's own space, so a moved or rotated field is still compared with
			// its unrotated bounds.
			const FVector Local = Field->GetComponentTransform().InverseTransformPosition(Location);
			if (Field->GetLocalFieldBounds().IsInside(Local))
			{
				return true;
			}
		}
		return false;
	}
}

// Returns true when a request went out, not when it succeeded. On a client the outcome arrives
// later through ClientActionResult.
bool UVellmoraFarmerComponent::DoUse(bool bInteract)
{
	UpdateFocus();
	if (VellmoraFarmerInternal::IsEmptyTarget(Focus))
	{
		return false;
	}
	if (bInteract && !Focus.Field && (Focus.WaterSource || Focus.CompostBin || Focus.Sprinkler))
	{
		// An outside interaction system that offers to handle objects does so itself.
		UFunction* Function = nullptr;
		// The lookup alone decides; the function found is not called here.
		if (VellmoraFarmBridge::FindFunctionOwner(GetOwner(), VellmoraFarmBridge::NAME_VellmoraHandlesInteraction, Function))
		{
			return false;
		}
	}

	const EVellmoraFarmAction Action = bInteract ? Focus.InteractAction : Focus.UseAction;
	const bool bCan = bInteract ? Focus.bCanInteract : Focus.bCanUse;
	const double Now = GetWorldSeconds();
	if (Action != EVellmoraFarmAction::None && bCan)
	{
		FVellmoraFarmRequest Request;
		Request.Field = Focus.Field;
		Request.CellIndex = Focus.CellIndex;
		// The trace fills at most one of the three, so the order does not matter. For a cell, free
		// ground or a water volume this is null.
		Request.Other = Focus.WaterSource ? (UObject*)Focus.WaterSource : Focus.CompostBin ? (UObject*)Focus.CompostBin : (UObject*)Focus.Sprinkler;
		Request.Location = Focus.Location;
		Request.bInteract = bInteract;
		Request.bFreeGround = Focus.bFreeGround;
		Request.bWaterVolume = Focus.bWaterVolume;
		LastUseTime = Now;
		// Raised before the outcome is known, so listeners react at once, even if the server then
		// refuses.
		OnToolUsed.Broadcast(Action);
		const AActor* Owner = GetOwner();
		if (Owner && Owner->HasAuthority())
		{
			ProcessRequest(Request);
		}
		else
		{
			ServerFarm(Request);
		}
		return true;
	}

	const FText Prompt = bInteract ? Focus.InteractPrompt : Focus.UsePrompt;
	if (!Prompt.IsEmpty())
	{
		// A held key does not repeat the same hint.
		const bool bRepeat = !bInteract && bUseHeld && Now - LastUseTime < 2.5 * UseInterval;
		// With a UseInterval of 0.4 the window is 1.0 second. Each try of a held key moves
		// LastUseTime, so a retry after 0.4 stays quiet for as long as the key is held. Interacts
		// show their hint each time.
		if (!bRepeat)
		{
			OnActionFailed.Broadcast(Prompt);
			if (HUDWidget)
			{
				HUDWidget->ShowHint(Prompt);
			}
		}
	}
	if (!bInteract)
	{
		// A refused use moves the clock too, or the repeat test above would measure from the last
		// accepted one.
		LastUseTime = Now;
	}
	return false;
}

void UVellmoraFarmerComponent::ServerFarm_Implementation(const FVellmoraFarmRequest& Request)
{
	ProcessRequest(Request);
}

// Requests that fail the early checks are dropped without an answer. Once EvaluateTarget has run,
// a refusal is sent back with its prompt or reason.
void UVellmoraFarmerComponent::ProcessRequest(const FVellmoraFarmRequest& Request)
{
	const AActor* Owner = GetOwner();
	APawn* Pawn = GetFarmerPawn();
	if (!Pawn || !Owner || !Owner->HasAuthority())
	{
		return;
	}
	const double Now = GetWorldSeconds();

	// Every request the limit lets through starts the interval, whatever becomes of it, so refused
	// requests cannot be sent faster than accepted ones. Interacts keep a clock of their own.
	double& LastRequestTime = Request.bInteract ? LastServerInteractTime : LastServerUseTime;
	// With a UseInterval of 0.5 the limit is 0.3 seconds: a request 0.2 after the last is dropped,
	// one after 0.35 passes. A share below one leaves room for requests that arrive bunched
	// together. If the stored time lies ahead of the clock, the request passes instead of being
	// locked out.
	if (Now - LastRequestTime < RateShare * UseInterval && Now >= LastRequestTime)
	{
		return;
	}
	LastRequestTime = Now;

	FVellmoraFarmTarget Target;
	Target.Location = Request.Location;
	UVellmoraFarmFieldComponent* Field = Request.Field;
	if (Field)
	{
		if (!IsValid(Field) || Field->GetWorld() != GetWorld() || !Field->IsValidCellIndex(Request.CellIndex))
		{
			return;
		}
		Target.Field = Field;
		Target.CellIndex = Request.CellIndex;
		// The cell's real position replaces the one sent, so the reach check below measures to the
		// cell itself. The objects below do the same.
		Target.Location = Field->GetCellLocation(Request.CellIndex);
	}
	else if (UVellmoraFarmWaterSourceComponent* Source = Cast<UVellmoraFarmWaterSourceComponent>(Request.Other))
	{
		Target.WaterSource = Source;
		Target.Location = Source->GetComponentLocation();
	}
	else if (UVellmoraFarmCompostComponent* Bin = Cast<UVellmoraFarmCompostComponent>(Request.Other))
	{
		Target.CompostBin = Bin;
		Target.Location = Bin->GetComponentLocation();
	}
	else if (UVellmoraFarmSprinklerComponent* Sprinkler = Cast<UVellmoraFarmSprinklerComponent>(Request.Other))
	{
		Target.Sprinkler = Sprinkler;
		Target.Location = Sprinkler->GetComponentLocation();
	}
	else if (Request.bFreeGround)
	{
		// Free ground has no object to ask, so the location sent is kept; ExecuteTill traces the
		// ground there again.
		Target.bFreeGround = true;
	}
	else if (Request.bWaterVolume)
	{
		// Judged by the pawn's physics volume on this machine, not by the flag in the request.
		if (!VellmoraFarmerInternal::IsInWater(Pawn))
		{
			return;
		}
		Target.bWaterVolume = true;
		Target.Location = VellmoraFarmerInternal::RootLocationOf(Pawn);
	}
	else
	{
		return;
	}
	if (Target.WaterSource || Target.CompostBin || Target.Sprinkler)
	{
		const UActorComponent* Object = Target.WaterSource ? (UActorComponent*)Target.WaterSource : Target.CompostBin ? (UActorComponent*)Target.CompostBin : (UActorComponent*)Target.Sprinkler;
		// The casts above only tell the type; this also drops objects being destroyed or belonging
		// to another world. Fields had the same check earlier.
		if (!IsValid(Object) || Object->GetWorld() != GetWorld())
		{
			return;
		}
	}

	// With a FarmRange of 300, a cell up to 580 from the pawn's root is accepted. The aim measures
	// from the eyes, so the slack has to cover that difference as well.
	const float Reach = Target.WaterSource ? FMath::Max(Target.WaterSource->UseDistance, FarmRange) : FarmRange;
	// Written so that a distance that is not a number fails too.
	if (!(FVector::Dist(VellmoraFarmerInternal::RootLocationOf(Pawn), Target.Location) <= Reach + RangeSlack))
	{
		return;
	}
	// Asked only after the reach check, so a request from too far away does not touch the
	// cooldown. The use input skips it.
	if (Field && Request.bInteract && !Field->ConsumeInteractCooldown(Pawn, Request.CellIndex))
	{
		return;
	}
	if (Field)
	{
		// The cell is judged as it is now, not as the field's last run left it.
		Field->SimulateTo(UVellmoraFarmSubsystem::GetFarmHoursNow(Field), false);
		// Read after the simulation, because EvaluateTarget judges cells mostly by this copy.
		Target.Cell = Field->GetCellInfo(Request.CellIndex);
	}

	// The request carries no tool, so what is held is worked out here, at the moment of acting.
	const FVellmoraFarmToolInfo Tool = ResolveTool();
	CachedTool = Tool;
	CachedToolTime = Now;
	EvaluateTarget(Target, Tool);

	const EVellmoraFarmAction Action = Request.bInteract ? Target.InteractAction : Target.UseAction;
	// An action of None may still come with a prompt, such as a crop that is not ripe yet, and
	// that text is what the client gets.
	const bool bOffered = Action != EVellmoraFarmAction::None && (Request.bInteract ? Target.bCanInteract : Target.bCanUse);
	if (!bOffered)
	{
		ClientActionResult(Action, false, Request.bInteract ? Target.InteractPrompt : Target.UsePrompt, Target.Field, Target.CellIndex);
		return;
	}
	FVellmoraFarmRequest Checked = Request;
	// ExecuteAction works with the location settled here: tilling free ground traces at it, and a
	// refill without a source plays its feedback there.
	Checked.Location = Target.Location;
	FText Reason;
	if (ExecuteAction(Action, Tool, Checked, Reason))
	{
		MulticastToolUsed(Action);
		ReportActionResult(Action, true, FText::GetEmpty(), Target.Field, Target.CellIndex);
	}
	else
	{
		ClientActionResult(Action, false, Reason, Target.Field, Target.CellIndex);
	}
}

// Returning false with an empty OutReason makes a silent refusal, since ClientActionResult drops
// empty text. Conditions that EvaluateTarget already tested are tested again, because this is the
// step that spends items.
bool UVellmoraFarmerComponent::ExecuteAction(EVellmoraFarmAction Action, const FVellmoraFarmToolInfo& Tool, const FVellmoraFarmRequest& Request, FText& OutReason)
{
	UVellmoraFarmFieldComponent* Field = Request.Field;
	const int32 Cell = Request.CellIndex;
	APawn* Pawn = GetFarmerPawn();
	const bool bHasInventory = HasInventory();

	switch (Action)
	{
	case EVellmoraFarmAction::Till:
		return ExecuteTill(Tool, Request, Pawn, bHasInventory, OutReason);

	case EVellmoraFarmAction::Plant:
	{
		UVellmoraCropDefinition* Crop = Tool.SeedCrop;
		if (!Field || !Crop || !Field->CanPlant(Cell, Crop, OutReason))
		{
			return false;
		}
		// A seed is spared only when the endless setting is on and there is no inventory. With an
		// inventory, one is taken even if the setting is on.
		const bool bTakesSeed = !(bEndlessSeedsWithoutInventory && !bHasInventory);
		// Taken before planting, so no crop is planted without its seed; a failed planting puts it
		// back.
		if (bTakesSeed && RemoveItem(Crop->SeedItemId, 1) < 1)
		{
			OutReason = LOCTEXT("NoSeedsLeft", "No seeds left");
			return false;
		}
		if (!Field->PlantCrop(Cell, Crop, Pawn))
		{
			if (bTakesSeed)
			{
				AddItem(Crop->SeedItemId, 1);
			}
			OutReason = LOCTEXT("CantPlant", "Can't plant here");
			return false;
		}
		PlayCellFeedback(Field, Cell, EVellmoraFarmFeedback::Plant, Pawn, nullptr);
		return true;
	}

	case EVellmoraFarmAction::Water:
	{
		if (!Field || Water < 1.0f)
		{
			OutReason = LOCTEXT("CanEmptyServer", "The watering can is empty");
			return false;
		}
		const float Moisture = WaterAmount;
		// The can pays once per use, not per cell: a radius of 1 waters up to nine cells for one
		// unit. If no cell took water, nothing is spent.
		if (!ForEachCellInRadius(Field, Cell, Tool.Radius, [Field, Moisture](int32 Each) { return Field->WaterCell(Each, Moisture); }))
		{
			OutReason = LOCTEXT("AlreadyWatered", "Already watered");
			return false;
		}
		Water = FMath::Max(Water - 1.0f, 0.0f);
		// The engine does not call a C++ rep notify on the server, so it is called by hand to run
		// the same reaction here.
		OnRep_Water();
		PlayCellFeedback(Field, Cell, EVellmoraFarmFeedback::Water, Pawn, nullptr);
		return true;
	}

	case EVellmoraFarmAction::Fertilize:
	{
		if (!Field || !Field->CanFertilize(Cell, OutReason))
		{
			return false;
		}
		const bool bTakesItem = !Tool.ItemId.IsNone();
		if (bTakesItem && RemoveItem(Tool.ItemId, 1) < 1)
		{
			OutReason = LOCTEXT("NoFertilizerServer", "No fertilizer left");
			return false;
		}
		if (!Field->FertilizeCell(Cell, Tool.Fertility))
		{
			// The fertilizer did nothing, so it is given back, as a refused plant's seed is.
			if (bTakesItem)
			{
				AddItem(Tool.ItemId, 1);
			}
			// Called again only to fill OutReason; its result is not needed.
			Field->CanFertilize(Cell, OutReason);
			return false;
		}
		PlayCellFeedback(Field, Cell, EVellmoraFarmFeedback::Fertilize, Pawn, nullptr);
		return true;
	}

	case EVellmoraFarmAction::Harvest:
		return Field && ExecuteHarvest(Tool, Field, Cell, Pawn, bHasInventory, OutReason);

	case EVellmoraFarmAction::ClearWeeds:
		if (!Field || !Field->PullWeeds(Cell))
		{
			OutReason = LOCTEXT("NoWeeds", "No weeds here");
			return false;
		}
		PlayCellFeedback(Field, Cell, EVellmoraFarmFeedback::Clear, Pawn, nullptr);
		return true;

	case EVellmoraFarmAction::CurePests:
	{
		const FVellmoraFarmCell* Entry = Field ? Field->FindCellEntry(Cell) : nullptr;
		// Checked before any pesticide is removed, so spraying a cell without pests costs nothing.
		if (!Entry || !Entry->HasFlag(VellmoraCellFlags::Pests))
		{
			OutReason = LOCTEXT("NoPestsServer", "No pests here");
			return false;
		}
		// Picking pests off by hand spends nothing; only spraying uses pesticide.
		const bool bSpends = !Request.bInteract && Tool.Tool == EVellmoraFarmTool::Pesticide && !Tool.ItemId.IsNone();
		if (bSpends && RemoveItem(Tool.ItemId, 1) < 1)
		{
			OutReason = LOCTEXT("NoPesticide", "No pesticide left");
			return false;
		}
		Field->RemovePests(Cell);
		PlayCellFeedback(Field, Cell, EVellmoraFarmFeedback::Clear, Pawn, nullptr);
		return true;
	}

	case EVellmoraFarmAction::Clear:
	{
		TArray<FVellmoraFarmItemAmount> Yields;
		if (!Field || !Field->ClearCell(Cell, Yields))
		{
			OutReason = LOCTEXT("NothingToClear", "Nothing to clear");
			return false;
		}
		// The cell is already cleared at this point, so a full inventory does not block the
		// clearing.
		GiveItems(Yields, true);
		PlayCellFeedback(Field, Cell, EVellmoraFarmFeedback::Clear, Pawn, nullptr);
		return true;
	}

	case EVellmoraFarmAction::Refill:
	{
		const float Capacity = Tool.WaterCapacity;
		const float Need = Capacity - Water;
		// Written this way round so that an amount that is not a number is refused too.
		if (!(Need > 0.01f))
		{
			OutReason = LOCTEXT("CanFullServer", "The watering can is full");
			return false;
		}
		FVector Where = Request.Location;
		if (UVellmoraFarmWaterSourceComponent* Source = Cast<UVellmoraFarmWaterSourceComponent>(Request.Other))
		{
			const float Taken = Source->TakeWater(Need);
			if (!(Taken > 0.0f))
			{
				OutReason = LOCTEXT("SourceDry", "There is no water left here");
				return false;
			}
			// The source may give less than asked: at 4 of 10 the need is 6, and a source that
			// gives 2.5 leaves the can at 6.5.
			Water = FMath::Min(Water + Taken, Capacity);
			Where = Source->GetComponentLocation();
		}
		else
		{
			// Standing in water has no stock to draw from, so the can is filled to the top.
			Water = FMath::Min(Water + Need, Capacity);
		}
		OnRep_Water();
		MulticastFeedbackAt(EVellmoraFarmFeedback::Refill, Where);
		return true;
	}

	case EVellmoraFarmAction::Compost:
		return ExecuteCompost(Tool, Request, Pawn, OutReason);

	case EVellmoraFarmAction::Toggle:
	{
		UVellmoraFarmSprinklerComponent* Sprinkler = Cast<UVellmoraFarmSprinklerComponent>(Request.Other);
		if (!Sprinkler)
		{
			return false;
		}
		Sprinkler->SetRunning(!Sprinkler->bRunning);
		MulticastFeedbackAt(EVellmoraFarmFeedback::Refill, Sprinkler->GetComponentLocation());
		return true;
	}

	case EVellmoraFarmAction::None:
	default:
		return false;
	}
}

// Free ground is first turned into a field and a cell; from there it takes the same path as a cell
// that already exists.
bool UVellmoraFarmerComponent::ExecuteTill(const FVellmoraFarmToolInfo& Tool, const FVellmoraFarmRequest& Request, APawn* Pawn, bool bHasInventory, FText& OutReason)
{
	UVellmoraFarmFieldComponent* Field = Request.Field;
	int32 Cell = Request.CellIndex;
	if (!Field && Request.bFreeGround)
	{
		UWorld* World = GetWorld();
		UVellmoraFarmSubsystem* Subsystem = UVellmoraFarmSubsystem::Get(this);
		const FVector Location = Request.Location;
		FHitResult Hit;
		// Only a location was sent, so the surface is found again on this side. At a height of 100
		// the trace runs from 180 down to -20.
		const bool bHit = World && World->LineTraceSingleByChannel(Hit, Location + FVector(0.0, 0.0, 80.0), Location - FVector(0.0, 0.0, 120.0), ECC_Visibility,
									   FCollisionQueryParams(NAME_VellmoraFarmTill, false, Pawn));
		// Free land never grows into a field placed in the level.
		if (!Subsystem || !bHit || IsInsidePlacedField(Subsystem, Hit.ImpactPoint) || !Subsystem->CanTillFreeGround(Hit, OutReason))
		{
			// A reason given by the subsystem is kept; the general text covers the other ways to
			// fail.
			if (OutReason.IsEmpty())
			{
				OutReason = LOCTEXT("CantTillHere", "This ground can't be tilled");
			}
			return false;
		}
		// Reached only after the ground was accepted, so a refused spot creates no land.
		AVellmoraFarmLand* Land = Subsystem->GetOrCreateLand(Hit.ImpactPoint, true);
		Field = Land ? Land->Field : nullptr;
		Cell = Field ? Field->GetCellAt(Hit.ImpactPoint) : -1;
		if (Cell < 0)
		{
			OutReason = LOCTEXT("CantTillHere2", "This ground can't be tilled");
			return false;
		}
	}
	if (!Field || !Field->CanTill(Cell, OutReason))
	{
		return false;
	}
	// Only the aimed cell has to be tillable. Neighbours may refuse one by one, so the combined
	// result is not looked at.
	ForEachCellInRadius(Field, Cell, Tool.Radius, [Field, Pawn](int32 Each) { return Field->TillCell(Each, Pawn); });
	PlayCellFeedback(Field, Cell, EVellmoraFarmFeedback::Till, Pawn, nullptr);
	if (bHasInventory)
	{
		DamageHeldTool(Tool);
	}
	return true;
}

// The yields are rolled and handed out before the crop is removed, so a full inventory can leave
// the crop standing. The order has to stay: simulate, check, roll, give, then harvest.
bool UVellmoraFarmerComponent::ExecuteHarvest(const FVellmoraFarmToolInfo& Tool, UVellmoraFarmFieldComponent* Field, int32 Cell, APawn* Pawn, bool bHasInventory, FText& OutReason)
{
	// The roll must see the crop as it is now: a field may be steps behind, and its crop may have
	// rotted in them.
	Field->SimulateTo(UVellmoraFarmSubsystem::GetFarmHoursNow(Field), false);
	TArray<FVellmoraFarmItemAmount> Yields;
	EVellmoraCropQuality Quality = EVellmoraCropQuality::Normal;
	if (!Field->CanHarvest(Cell, Tool.Tags, OutReason))
	{
		return false;
	}
	if (!Field->RollYields(Cell, Yields, Quality))
	{
		OutReason = LOCTEXT("AlreadyHarvested", "Already harvested");
		return false;
	}
	UStaticMesh* PopMesh = nullptr;
	// Read before HarvestCell, after which the cell may no longer hold this crop.
	if (const UVellmoraCropDefinition* Crop = Field->GetCellCrop(Cell))
	{
		PopMesh = Crop->Stages.Num() > 0 ? Crop->Stages.Last().Mesh : nullptr;
	}

	// Summed in 64 bits, so several large yields cannot overflow.
	int64 Total = 0;
	int64 Sum = 0;
	TArray<FVellmoraFarmItemAmount, TInlineAllocator<4>> Given;
	for (const FVellmoraFarmItemAmount& Yield : Yields)
	{
		Total += FMath::Max(Yield.Count, 0);
		if (Yield.ItemId.IsNone() || Yield.Count <= 0)
		{
			continue;
		}
		const int32 Received = AddItem(Yield.ItemId, Yield.Count);
		OnItemsHarvested.Broadcast(Yield.ItemId, Yield.Count, Received);
		if (Received > 0)
		{
			ClientItemsHarvested(Yield.ItemId, Received);
			// Records what was received, not what was rolled, so that the undo below takes back
			// exactly that amount.
			Given.Add({Yield.ItemId, Received});
		}
		Sum += Received;
	}
	// If none of 5 items fit, the crop stays. If 2 fit, the harvest goes on. A crop that yields
	// nothing also passes, as Total is then 0. Without an inventory, a farmer that uses the pouch
	// is not stopped here.
	if (Total > 0 && Sum == 0 && (bHasInventory || !bUsePouch))
	{
		OutReason = LOCTEXT("InventoryFull", "Your inventory is full");
		return false;
	}

	TArray<FVellmoraFarmItemAmount> Harvested;
	EVellmoraCropQuality HarvestedQuality = EVellmoraCropQuality::Normal;
	// Harvested only receives this call's output. The items the farmer keeps are the ones rolled
	// and added above.
	if (!Field->HarvestCell(Cell, Pawn, Harvested, HarvestedQuality))
	{
		// Something changed the cell while the items went out: the crop stays, so do the items.
		for (const FVellmoraFarmItemAmount& Each : Given)
		{
			RemoveItem(Each.ItemId, Each.Count);
		}
		OutReason = LOCTEXT("AlreadyHarvested", "Already harvested");
		return false;
	}
	PlayCellFeedback(Field, Cell, EVellmoraFarmFeedback::Harvest, Pawn, PopMesh);
	if (Tool.Tool == EVellmoraFarmTool::Sickle && bHasInventory)
	{
		DamageHeldTool(Tool);
	}
	return true;
}

bool UVellmoraFarmerComponent::ExecuteCompost(const FVellmoraFarmToolInfo& Tool, const FVellmoraFarmRequest& Request, APawn* Pawn, FText& OutReason)
{
	UVellmoraFarmCompostComponent* Bin = Cast<UVellmoraFarmCompostComponent>(Request.Other);
	if (!Bin)
	{
		return false;
	}
	if (!Request.bInteract)
	{
		// The use input puts the held item in and never takes compost out.
		if (!Tool.bCompostable || Tool.ItemId.IsNone() || RemoveItem(Tool.ItemId, 1) < 1)
		{
			return false;
		}
		// The item has already left the farmer, so it must be returned when the bin accepts none.
		if (Bin->AddMaterial(1) < 1)
		{
			AddItem(Tool.ItemId, 1);
			OutReason = LOCTEXT("CompostFull", "The compost bin is full");
			return false;
		}
		// As the bin's own add plays it: through this farmer, so on every machine.
		Bin->PlayUseFeedback(this, EVellmoraFarmFeedback::Clear, Pawn);
		return true;
	}

	// The interact input takes what is ready, through the bin's own interaction.
	const int32 ReadyBefore = Bin->GetCompostReady();
	const int32 InsideBefore = Bin->GetItemsInside();
	// This call's own outcome is not read; the counts before and after show whether it did
	// anything, and a change in either one is a success.
	Bin->VellmoraInteract(Pawn);
	if (Bin->GetCompostReady() != ReadyBefore || Bin->GetItemsInside() != InsideBefore)
	{
		return true;
	}
	// Nothing moved although compost was ready, so the farmer had no room for it. With none ready,
	// the bin is reported as full.
	OutReason = ReadyBefore > 0 ? LOCTEXT("InventoryFull", "Your inventory is full") : LOCTEXT("CompostFull", "The compost bin is full");
	return false;
}

void UVellmoraFarmerComponent::PlayCellFeedback(UVellmoraFarmFieldComponent* Field, int32 Cell, EVellmoraFarmFeedback Feedback, APawn* Pawn, UStaticMesh* PopMesh)
{
	const AActor* FieldOwner = Field ? Field->GetOwner() : nullptr;
	// A multicast called without authority would run on the calling machine alone, so the field's
	// owner must have it.
	if (FieldOwner && FieldOwner->HasAuthority())
	{
		Field->MulticastFeedback(Cell, Feedback, Pawn, PopMesh);
	}
}

void UVellmoraFarmerComponent::DamageHeldTool(const FVellmoraFarmToolInfo& Tool)
{
	AActor* Owner = GetOwner();
	if (!bDamageInventoryTool || !bUseInventoryTool || !Owner)
	{
		return;
	}
	// Only a tool that came from the inventory, and only while it is still the held item: the
	// manual tool, or an item swapped meanwhile, is no reason to damage what the hand holds.
	FName Held;
	TArray<FName> Tags;
	// The inventory object is asked first, and the owner's own functions only without one. If
	// neither answers, nothing is damaged.
	if (UObject* Inventory = VellmoraFarmBridge::FindInventoryObject(Owner))
	{
		Held = IVellmoraFarmInventory::Execute_FarmGetActiveItem(Inventory, Tags);
	}
	else if (VellmoraFarmBridge::GetActiveItemTags(Owner, Tags))
	{
		VellmoraFarmBridge::GetActiveItemId(Owner, Held);
	}
	else
	{
		return;
	}
	if (Held == Tool.ItemId)
	{
		VellmoraFarmBridge::DamageActiveItem(Owner, 1.0f);
	}
}

// Visits a square of cells, not a circle, and returns true if Fn did so for at least one. A radius
// of 0 visits the given cell only.
bool UVellmoraFarmerComponent::ForEachCellInRadius(const UVellmoraFarmFieldComponent* Field, int32 CellIndex, int32 Radius, TFunctionRef<bool(int32)> Fn)
{
	if (!Field || Radius < 0 || Field->Columns <= 0 || Field->Rows <= 0 || CellIndex < 0)
	{
		return false;
	}
	const int64 Columns = Field->Columns;
	// In a grid 8 wide, index 19 is row 2, column 3. A radius of 1 then covers rows 1 to 3 and
	// columns 2 to 4, beginning at index 10. The 64-bit type keeps the sums with a huge radius
	// from overflowing.
	const int64 Row = CellIndex / Columns;
	const int64 Col = CellIndex % Columns;
	// Clipped to the grid before the loop, so a huge radius costs no more than the grid.
	const int64 RowFirst = FMath::Max<int64>(Row - Radius, 0);
	const int64 RowLast = FMath::Min<int64>(Row + Radius, (int64)Field->Rows - 1);
	const int64 ColFirst = FMath::Max<int64>(Col - Radius, 0);
	const int64 ColLast = FMath::Min<int64>(Col + Radius, Columns - 1);
	bool bAny = false;
	for (int64 R = RowFirst; R <= RowLast; ++R)
	{
		for (int64 C = ColFirst; C <= ColLast; ++C)
		{
			// Unlike a short-circuiting "or", this runs Fn for each cell even after one has
			// succeeded.
			bAny |= Fn((int32)(R * Columns + C));
		}
	}
	return bAny;
}

// Returns how many items were received, which may be fewer than offered. With bNotify, listeners
// here get both numbers, and the owning client hears only of items that arrived.
int32 UVellmoraFarmerComponent::GiveItems(const TArray<FVellmoraFarmItemAmount>& Items, bool bNotify)
{
	int64 Sum = 0;
	for (const FVellmoraFarmItemAmount& Item : Items)
	{
		if (Item.ItemId.IsNone() || Item.Count <= 0)
		{
			continue;
		}
		const int32 Received = AddItem(Item.ItemId, Item.Count);
		Sum += Received;
		if (bNotify)
		{
			OnItemsHarvested.Broadcast(Item.ItemId, Item.Count, Received);
			if (Received > 0)
			{
				ClientItemsHarvested(Item.ItemId, Received);
			}
		}
	}
	// The sum is capped before the cast, which would otherwise wrap for very large amounts.
	return (int32)FMath::Min<int64>(Sum, MAX_int32);
}

void UVellmoraFarmerComponent::ReportActionResult(EVellmoraFarmAction Action, bool bSuccess, const FText& Reason, UVellmoraFarmFieldComponent* Field, int32 CellIndex)
{
	if (bSuccess)
	{
		// Raised on the authority side; ClientActionResult raises the same event on a remote
		// client, so each side hears it once.
		OnFarmAction.Broadcast(Action, Field, CellIndex);
	}
	ClientActionResult(Action, bSuccess, Reason, Field, CellIndex);
}

void UVellmoraFarmerComponent::ClientActionResult_Implementation(EVellmoraFarmAction Action, bool bSuccess, const FText& Reason, UVellmoraFarmFieldComponent* Field, int32 CellIndex)
{
	const AActor* Owner = GetOwner();
	if (bSuccess)
	{
		// The server's own player heard it from the report already.
		if (!(Owner && Owner->HasAuthority()))
		{
			OnFarmAction.Broadcast(Action, Field, CellIndex);
		}
		return;
	}
	if (Reason.IsEmpty())
	{
		return;
	}
	// A refusal by the server reaches the player the same way as one DoUse finds locally: event
	// first, then the hint.
	OnActionFailed.Broadcast(Reason);
	if (HUDWidget)
	{
		HUDWidget->ShowHint(Reason);
	}
}

void UVellmoraFarmerComponent::MulticastToolUsed_Implementation(EVellmoraFarmAction Action)
{
	// The acting machine broadcast it when the request went out.
	const AActor* Owner = GetOwner();
	const APawn* Pawn = Cast<APawn>(Owner);
	const AController* Controller = Cast<AController>(Owner);
	// The component may sit on a pawn or on a controller, so both are asked whether this is the
	// acting player's machine.
	if ((Pawn && Pawn->IsLocallyControlled()) || (Controller && Controller->IsLocalController()))
	{
		return;
	}
	OnToolUsed.Broadcast(Action);
}

void UVellmoraFarmerComponent::MulticastFeedbackAt_Implementation(EVellmoraFarmFeedback Feedback, FVector_NetQuantize Location)
{
	const UWorld* World = GetWorld();
	UVellmoraFarmSubsystem* Subsystem = UVellmoraFarmSubsystem::Get(this);
	// A dedicated server has no one to see or hear the feedback, so it stops here.
	if (!World || World->GetNetMode() == NM_DedicatedServer || !Subsystem)
	{
		return;
	}
	const AVellmoraFarmManager* Manager = Subsystem->GetManager(false);
	if (UVellmoraFarmFeedbackComponent* Player = Manager ? Manager->GetFeedback() : nullptr)
	{
		Player->PlayFeedback(Feedback, Location, GetFarmerPawn());
	}
}

#undef LOCTEXT_NAMESPACE
