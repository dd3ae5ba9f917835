#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "core/VellmoraFarmTypes.h"
#include "VellmoraDemoTourTypes.h"
#include "VellmoraDemoFarmTour.generated.h"

class APawn;
class UVellmoraFarmFieldComponent;

// Counts a farmer's successful actions and meals into the tour's progress counters: "Farm.<Action>"
// and "Eat.<ItemId>". It keeps no progress of its own, so a new pawn's farmer carries on where the
// old one stopped.
UCLASS()
class VELLMORADEMO_API UVellmoraDemoFarmTour : public UObject
{
	GENERATED_BODY()

	friend VELLMORADEMO_API void BindFarmTour(UObject* Tour, APawn* Pawn);

public:
	// The tour subsystem's counters, not owned; null until it sets them.
	TMap<FName, int32>* Counters = nullptr;

private:
	// Reflected so that the farmer's dynamic events can call them by name.
	UFUNCTION()
	void HandleFarmAction(EVellmoraFarmAction Action, UVellmoraFarmFieldComponent* Field, int32 CellIndex);

	UFUNCTION()
	void HandleFoodEaten(FName ItemId, int32 Count);
};

// Binds the tour to the pawn's farmer once; binding again changes nothing. A pawn without a farmer
// is left alone.
VELLMORADEMO_API void BindFarmTour(UObject* Tour, APawn* Pawn);

// A progress counter; 0 when it is missing or there are no counters.
VELLMORADEMO_API int32 GetTourCounter(const FVellmoraDemoTourContext& Context, FName Key);

// The farm tour's seven steps (six objectives and the closing card) and the controls panel's lines.
VELLMORADEMO_API void BuildFarmTourSteps(FVellmoraDemoTourDefinition& Out);

// Builds the tour into Out when MapName is the tour map (letters in any case); otherwise leaves Out
// as it is.
VELLMORADEMO_API bool TryBuildTourStepsForMap(const FString& MapName, FVellmoraDemoTourDefinition& Out);
