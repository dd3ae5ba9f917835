#pragma once

#include "CoreMinimal.h"
#include "UObject/Interface.h"
#include "VellmoraFarmInventory.generated.h"

// The inventory the farmer prefers to the by-name functions: any object among
// the farmer's candidates (pawn, its components, controller and its components)
// may implement it, natively or at run time.
UINTERFACE(MinimalAPI, Blueprintable)
class UVellmoraFarmInventory : public UInterface
{
	GENERATED_BODY()
};

class VELLMORAFARMING_API IVellmoraFarmInventory
{
	GENERATED_BODY()

protected:
	// Implementers are objects, destroyed as objects, never through this side.
	virtual ~IVellmoraFarmInventory() = default;

public:

	// Native defaults match what the dispatchers return when nothing answers.
	virtual FName FarmGetActiveItem_Implementation(TArray<FName>& Tags) { return NAME_None; }
	virtual float FarmGetActiveItemStat_Implementation(FName Stat) { return 0.f; }
	virtual int32 FarmGetItemCount_Implementation(FName ItemId) { return 0; }
	virtual int32 FarmRemoveItem_Implementation(FName ItemId, int32 Count) { return 0; }
	virtual int32 FarmAddItem_Implementation(FName ItemId, int32 Count) { return 0; }

	// Puts up to Count of the item in; returns how many were taken.
	UFUNCTION(BlueprintNativeEvent, BlueprintCallable, Category = "Vellmora Farming|Inventory")
	int32 FarmAddItem(FName ItemId, int32 Count);

	// Takes up to Count out; returns how many were removed.
	UFUNCTION(BlueprintNativeEvent, BlueprintCallable, Category = "Vellmora Farming|Inventory")
	int32 FarmRemoveItem(FName ItemId, int32 Count);

	UFUNCTION(BlueprintNativeEvent, BlueprintCallable, Category = "Vellmora Farming|Inventory")
	int32 FarmGetItemCount(FName ItemId);

	// The held item's id (None when nothing is held), with its tags in Tags.
	UFUNCTION(BlueprintNativeEvent, BlueprintCallable, Category = "Vellmora Farming|Inventory")
	FName FarmGetActiveItem(TArray<FName>& Tags);

	// A numeric stat of the held item; 0 when it has none.
	UFUNCTION(BlueprintNativeEvent, BlueprintCallable, Category = "Vellmora Farming|Inventory")
	float FarmGetActiveItemStat(FName Stat);
};
