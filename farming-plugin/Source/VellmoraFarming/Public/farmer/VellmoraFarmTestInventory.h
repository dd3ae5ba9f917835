#pragma once

#include "CoreMinimal.h"
#include "Components/ActorComponent.h"
#include "UObject/Object.h"
#include "VellmoraFarmTestInventory.generated.h"

class UVellmoraFarmTestItem;

// One stack of the test inventory: the shape the by-name held-item function
// returns (an object property named Item).
USTRUCT(BlueprintType)
struct VELLMORAFARMING_API FVellmoraFarmTestStack
{
	GENERATED_BODY()

	UPROPERTY()
	UObject* Item = nullptr;

	UPROPERTY()
	int32 Count = 0;
};

// The item object the test inventory hands out as its held item.
UCLASS(Transient, HideDropdown)
class VELLMORAFARMING_API UVellmoraFarmTestItem : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY()
	FName ItemId;

	UFUNCTION()
	FName GetItemId() const { return ItemId; }
};

// An in-memory inventory that answers the by-name inventory functions, for
// games without an inventory plug-in. Nothing creates it: a host adds it to a
// pawn at run time and fills the plain members directly.
UCLASS(Transient, HideDropdown)
class VELLMORAFARMING_API UVellmoraFarmTestInventory : public UActorComponent
{
	GENERATED_BODY()

public:
	UVellmoraFarmTestInventory();

	UPROPERTY(Transient)
	UVellmoraFarmTestItem* ActiveItem = nullptr;

	TMap<FName, int32> ItemCounts;
	TArray<FName> ActiveTags;
	TMap<FName, float> ActiveStats;
	int32 FreeSpace = 1000;
	float DamageTaken = 0.f;

	UFUNCTION()
	int32 AddItemById(FName ItemId, int32 Count);

	UFUNCTION()
	int32 RemoveItemById(FName ItemId, int32 Count);

	UFUNCTION()
	int32 GetItemCountById(FName ItemId) const;

	UFUNCTION()
	FVellmoraFarmTestStack GetActiveItem() const;

	UFUNCTION()
	float GetActiveItemStat(FName Stat) const;

	UFUNCTION()
	TArray<FName> GetActiveItemTags() const;

	UFUNCTION()
	void DamageActiveItem(float Amount);
};
