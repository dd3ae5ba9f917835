/*
 * Counts what the player does on the farm and builds the tour steps that wait for those counts.
 * BindFarmTour connects the tour object to the farmer on the pawn, whose events then raise named
 * counters in the handlers. A step's test reads the counters handed to it in its context, or the
 * farm's time scale, and changes nothing. Handlers and steps meet only through the counter names,
 * so a name changed on one side leaves its step waiting for good. TryBuildTourStepsForMap decides
 * by map name whether this tour applies at all.
 */
#include "VellmoraDemoFarmTour.h"

#include "GameFramework/Pawn.h"
#include "UObject/Class.h"
#include "core/VellmoraFarmManager.h"
#include "core/VellmoraFarmSubsystem.h"
#include "farmer/VellmoraFarmerComponent.h"

#define LOCTEXT_NAMESPACE "VellmoraDemo"

namespace
{
	const TCHAR* const TourMapName = TEXT("VellmoraFarmingExample");
	const TCHAR* const EatPrefix = TEXT("Eat.");
	// These must match what HandleFarmAction builds, "Farm." followed by the enumerator's name;
	// renaming an enumerator means changing its key here too.
	const FName NAME_FarmTill(TEXT("Farm.Till"));
	const FName NAME_FarmPlant(TEXT("Farm.Plant"));
	const FName NAME_FarmWater(TEXT("Farm.Water"));
	const FName NAME_FarmHarvest(TEXT("Farm.Harvest"));

	// x60 and x600 pass; x10 does not.
	constexpr float SpedUpTimeScale = 59.0f;

	TFunction<bool(const FVellmoraDemoTourContext&)> CounterAtLeast(FName Key, int32 Count)
	{
		// Key and Count are captured by value because the test is stored in the step and runs long
		// after this call has returned.
		return [Key, Count](const FVellmoraDemoTourContext& Context) { return GetTourCounter(Context, Key) >= Count; };
	}

	float ReadTimeScale(const FVellmoraDemoTourContext& Context)
	{
		UVellmoraFarmSubsystem* Farm = Context.Pawn ? UVellmoraFarmSubsystem::Get(Context.Pawn) : nullptr;
		const AVellmoraFarmManager* Manager = Farm ? Farm->GetManager(false) : nullptr;
		// With no pawn, subsystem or manager the scale reads as 1, so the speed-up step stays
		// open.
		return Manager ? Manager->GetTimeScale() : 1.0f;
	}

	bool HasEaten(const FVellmoraDemoTourContext& Context)
	{
		if (!Context.Counters)
		{
			return false;
		}
		for (const TPair<FName, int32>& Counter : *Context.Counters)
		{
			// The item id follows the prefix, so eating any food passes, whichever crop it came
			// from.
			if (Counter.Value > 0 && Counter.Key.ToString().StartsWith(EatPrefix, ESearchCase::IgnoreCase))
			{
				return true;
			}
		}
		return false;
	}

	void AddStep(FVellmoraDemoTourDefinition& Out, const FText& Title, const FText& Body, TFunction<bool(const FVellmoraDemoTourContext&)> IsComplete)
	{
		FVellmoraDemoTourStep& Step = Out.Steps.AddDefaulted_GetRef();
		Step.Title = Title;
		Step.Body = Body;
		Step.IsComplete = MoveTemp(IsComplete);
	}
}

void UVellmoraDemoFarmTour::HandleFarmAction(EVellmoraFarmAction Action, UVellmoraFarmFieldComponent* Field, int32 CellIndex)
{
	if (!Counters)
	{
		return;
	}
	const UEnum* Actions = StaticEnum<EVellmoraFarmAction>();
	// The enumerator's short name makes the key, for example Farm.Till. Actions that no step asks
	// about are counted as well.
	const FName Key = Actions ? FName(*(TEXT("Farm.") + Actions->GetNameStringByValue((int64)Action))) : NAME_None;
	++Counters->FindOrAdd(Key);
}

void UVellmoraDemoFarmTour::HandleFoodEaten(FName ItemId, int32 Count)
{
	if (!Counters)
	{
		return;
	}
	// An event counts as at least one: a Count of 0 adds 1, and a Count of 3 adds 3.
	Counters->FindOrAdd(FName(*(EatPrefix + ItemId.ToString()))) += FMath::Max(Count, 1);
}

void BindFarmTour(UObject* Tour, APawn* Pawn)
{
	UVellmoraDemoFarmTour* FarmTour = Cast<UVellmoraDemoFarmTour>(Tour);
	UVellmoraFarmerComponent* Farmer = FarmTour ? UVellmoraFarmerComponent::FindFarmer(Pawn) : nullptr;
	if (!Farmer)
	{
		return;
	}
	// Adding uniquely makes repeated calls harmless: with the same tour and farmer, one action
	// still raises its counter once.
	Farmer->OnFarmAction.AddUniqueDynamic(FarmTour, &UVellmoraDemoFarmTour::HandleFarmAction);
	Farmer->OnFoodEaten.AddUniqueDynamic(FarmTour, &UVellmoraDemoFarmTour::HandleFoodEaten);
}

int32 GetTourCounter(const FVellmoraDemoTourContext& Context, FName Key)
{
	// Looks the key up without adding it, so a counter that was never raised reads as 0.
	const int32* Count = Context.Counters ? Context.Counters->Find(Key) : nullptr;
	return Count ? *Count : 0;
}

void BuildFarmTourSteps(FVellmoraDemoTourDefinition& Out)
{
	// Clears earlier steps, so building into the same definition again does not double them.
	Out.Steps.Reset();
	AddStep(Out, LOCTEXT("E1", "Till the soil"),
		LOCTEXT("E1b", "The hoe is in your hand (1). Hold Left Mouse on the field ahead, or on plain grass to make a new plot anywhere."),
		CounterAtLeast(NAME_FarmTill, 3));
	AddStep(Out, LOCTEXT("E2", "Plant seeds"), LOCTEXT("E2b", "Press 3, 4 or 5 for seeds and plant them in tilled soil. The numbers on the toolbar are the seeds left."),
		CounterAtLeast(NAME_FarmPlant, 3));
	AddStep(Out, LOCTEXT("E3", "Water them"), LOCTEXT("E3b", "Press 2 for the watering can and water the seeds. Fill the can at the well when it is empty."),
		CounterAtLeast(NAME_FarmWater, 3));
	AddStep(Out, LOCTEXT("E4", "Speed up time"), LOCTEXT("E4b", "Press T for time x60. Watch the growth bar and the stages in the card next to the crosshair."),
		[](const FVellmoraDemoTourContext& Context) { return ReadTimeScale(Context) >= SpedUpTimeScale; });
	AddStep(Out, LOCTEXT("E5", "Harvest"), LOCTEXT("E5b", "Press E on a ripe crop. Wheat needs the sickle (6). Pumpkins, apples and berries are ready in the orchard."),
		CounterAtLeast(NAME_FarmHarvest, 1));
	AddStep(Out, LOCTEXT("E6", "Eat"), LOCTEXT("E6b", "Press F to eat a crop from your pouch. With Sovrenna it fills hunger."), &HasEaten);
	// The closing card: no test, so the tour ends on it.
	AddStep(Out, LOCTEXT("E7", "That's Vellmora Farming"), LOCTEXT("E7b", "Try fertilizer, the sprinklers, rain (R), the rain barrel and the weeds in the old field."), nullptr);

	Out.ControlTexts.Reset();
	Out.ControlTexts.Add(LOCTEXT("CtrlMove", "WASD  move      Shift  sprint      Space  jump"));
	Out.ControlTexts.Add(LOCTEXT("CtrlEx2", "Left mouse  use      E  harvest / interact      F  eat"));
	Out.ControlTexts.Add(LOCTEXT("CtrlEx3", "1-8 / wheel  hoe, can, seeds, sickle, fertilizer, pesticide"));
	Out.ControlTexts.Add(LOCTEXT("CtrlEx4", "T  time x1 / x10 / x60 / x600      R  rain"));
}

bool TryBuildTourStepsForMap(const FString& MapName, FVellmoraDemoTourDefinition& Out)
{
	// The whole name has to match, apart from case, so a full package path would not. On a
	// mismatch Out is left untouched.
	if (!MapName.Equals(TourMapName, ESearchCase::IgnoreCase))
	{
		return false;
	}
	BuildFarmTourSteps(Out);
	return true;
}

#undef LOCTEXT_NAMESPACE
