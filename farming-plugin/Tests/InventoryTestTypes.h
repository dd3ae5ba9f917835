/*
 * Gives the inventory tests a component that implements the farm's inventory interface in C++.
 * Adding and removing change one shared count without looking at the item name, while the count
 * query matches it against the stored id.
 */
#pragma once

#include "CoreMinimal.h"
#include "Components/ActorComponent.h"
#include "farmer/VellmoraFarmInventory.h"
#include "InventoryTestTypes.generated.h"

// A native implementer of the farm's inventory interface, holding one item kind.
UCLASS()
class UInventoryTestNativeInventory : public UActorComponent, public IVellmoraFarmInventory
{
	GENERATED_BODY()

public:
	virtual int32 FarmAddItem_Implementation(FName ItemId, int32 Count) override
	{
		Held += Count;
		return Count;
	}
	virtual int32 FarmRemoveItem_Implementation(FName ItemId, int32 Count) override
	{
		// Asking for 5 when 2 are held gives Min(2, 5) = 2, so the count ends at 0.
		const int32 Removed = FMath::Min(Held, Count);
		Held -= Removed;
		return Removed;
	}
	virtual int32 FarmGetItemCount_Implementation(FName ItemId) override { return ItemId == HeldId ? Held : 0; }
	virtual FName FarmGetActiveItem_Implementation(TArray<FName>& Tags) override
	{
		Tags = { FName(TEXT("Tool.Hoe")) };
		return HeldId;
	}
	virtual float FarmGetActiveItemStat_Implementation(FName Stat) override { return Stat == FName(TEXT("TillRadius")) ? 2.f : 0.f; }

	FName HeldId = FName(TEXT("Hoe"));
	int32 Held = 0;
};
