/*
 * Builds the pawn and game mode the farmer tests play with, and turns a farmer's events into text
 * a test can compare. A log is bound to one farmer; from then on each broadcast reaches a handler
 * that appends a line to one shared list, in order of arrival, and the counting and joining
 * methods only read that list. Events sent before the binding leave no line, so a log has to be
 * bound before the action under test. The test inventory's held item is swapped here too.
 */
#include "FarmerTestTypes.h"

#include "UObject/Class.h"

AFarmerTestPawn::AFarmerTestPawn()
{
	bReplicates = true;
	// Above the 30 steps a second of the net tests, so this rate does not hold a change back from
	// one step to the next.
	NetUpdateFrequency = 100.0f;
	Root = CreateDefaultSubobject<USceneComponent>(TEXT("Root"));
	SetRootComponent(Root);
	Farmer = CreateDefaultSubobject<UFarmerTestFarmer>(TEXT("Farmer"));
	Farmer->HUDWidgetClass = UFarmerTestHUD::StaticClass();
	Farmer->InspectWidgetClass = UFarmerTestInspect::StaticClass();
}

AFarmerTestGameMode::AFarmerTestGameMode()
{
	DefaultPawnClass = AFarmerTestPawn::StaticClass();
}

void UFarmerTestLog::Bind(UVellmoraFarmerComponent* Farmer)
{
	// Dynamic delegates keep only a weak reference to the log, so the caller must keep it alive,
	// as FarmerNet::LogOf does by rooting it.
	Farmer->OnFarmAction.AddDynamic(this, &UFarmerTestLog::HandleFarmAction);
	Farmer->OnToolUsed.AddDynamic(this, &UFarmerTestLog::HandleToolUsed);
	Farmer->OnItemsHarvested.AddDynamic(this, &UFarmerTestLog::HandleItems);
	Farmer->OnLocalItemsHarvested.AddDynamic(this, &UFarmerTestLog::HandleLocalItems);
	Farmer->OnActionFailed.AddDynamic(this, &UFarmerTestLog::HandleFailed);
	Farmer->OnFocusChanged.AddDynamic(this, &UFarmerTestLog::HandleFocus);
	Farmer->OnWaterChanged.AddDynamic(this, &UFarmerTestLog::HandleWater);
	Farmer->OnFoodEaten.AddDynamic(this, &UFarmerTestLog::HandleFood);
}

int32 UFarmerTestLog::Count(const FString& Prefix) const
{
	int32 N = 0;
	for (const FString& Line : Lines)
	{
		// A prefix can match more than it names: "Focus 1" also counts "Focus 12".
		N += Line.StartsWith(Prefix) ? 1 : 0;
	}
	return N;
}

FString UFarmerTestLog::Events() const
{
	TArray<FString> Kept;
	for (const FString& Line : Lines)
	{
		if (!Line.StartsWith(TEXT("Focus ")))
		{
			Kept.Add(Line);
		}
	}
	return FString::Join(Kept, TEXT(" | "));
}

namespace
{
	FString ActionName(EVellmoraFarmAction Action)
	{
		return StaticEnum<EVellmoraFarmAction>()->GetNameStringByValue((int64)Action);
	}
}

void UFarmerTestLog::HandleFarmAction(EVellmoraFarmAction Action, UVellmoraFarmFieldComponent* Field, int32 CellIndex)
{
	// Tilling cell 12 of a field reads "FarmAction Till field 12".
	Lines.Add(FString::Printf(TEXT("FarmAction %s %s %d"), *ActionName(Action), Field ? TEXT("field") : TEXT("none"), CellIndex));
}

void UFarmerTestLog::HandleToolUsed(EVellmoraFarmAction Action)
{
	Lines.Add(TEXT("ToolUsed ") + ActionName(Action));
}

void UFarmerTestLog::HandleItems(FName ItemId, int32 Count, int32 Received)
{
	Lines.Add(FString::Printf(TEXT("Items %s %d %d"), *ItemId.ToString(), Count, Received));
}

void UFarmerTestLog::HandleLocalItems(FName ItemId, int32 Count)
{
	Lines.Add(FString::Printf(TEXT("LocalItems %s %d"), *ItemId.ToString(), Count));
}

void UFarmerTestLog::HandleFailed(const FText& Reason)
{
	Lines.Add(TEXT("Failed ") + Reason.ToString());
}

void UFarmerTestLog::HandleFocus(const FVellmoraFarmTarget& Target)
{
	Lines.Add(FString::Printf(TEXT("Focus %d"), Target.CellIndex));
}

void UFarmerTestLog::HandleWater(float Water, float Capacity)
{
	Lines.Add(FString::Printf(TEXT("Water %g %g"), Water, Capacity));
}

void UFarmerTestLog::HandleFood(FName ItemId, int32 Count)
{
	Lines.Add(FString::Printf(TEXT("Ate %s %d"), *ItemId.ToString(), Count));
}

void UFarmerTestInventory::Hold(FName ItemId, const TArray<FName>& Tags, const TMap<FName, float>& Stats)
{
	// Cleared first, so None leaves the hand empty. Tags and stats are still taken over, which
	// lets a test pair an empty hand with tags.
	ActiveItem = nullptr;
	if (!ItemId.IsNone())
	{
		ActiveItem = NewObject<UVellmoraFarmTestItem>(this);
		ActiveItem->ItemId = ItemId;
	}
	ActiveTags = Tags;
	ActiveStats = Stats;
}
