#pragma once

#include "CoreMinimal.h"
#include "Components/ActorComponent.h"
#include "Components/SceneComponent.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/Pawn.h"
#include "UObject/Object.h"
#include "core/VellmoraFarmFieldComponent.h"
#include "farmer/VellmoraFarmInventory.h"
#include "farmer/VellmoraFarmTestInventory.h"
#include "farmer/VellmoraFarmerComponent.h"
#include "presentation/VellmoraFarmHUDWidget.h"
#include "presentation/VellmoraFarmInspectWidget.h"
#include "FarmerTestTypes.generated.h"

// A farmer that counts every answer it gets, including those without a reason to show.
UCLASS()
class UFarmerTestFarmer : public UVellmoraFarmerComponent
{
	GENERATED_BODY()

public:
	virtual void ClientActionResult_Implementation(EVellmoraFarmAction Action, bool bSuccess, const FText& Reason, UVellmoraFarmFieldComponent* Field, int32 CellIndex) override
	{
		++Answers;
		LastReason = Reason.ToString();
		Super::ClientActionResult_Implementation(Action, bSuccess, Reason, Field, CellIndex);
	}

	int32 Answers = 0;
	FString LastReason;
};

// The farmer tests' pawn: a scene root and a farmer that makes the recording widgets below.
UCLASS()
class AFarmerTestPawn : public APawn
{
	GENERATED_BODY()

public:
	AFarmerTestPawn();

	UPROPERTY()
	USceneComponent* Root = nullptr;

	UPROPERTY()
	UFarmerTestFarmer* Farmer = nullptr;
};

UCLASS()
class AFarmerTestGameMode : public AGameModeBase
{
	GENERATED_BODY()

public:
	AFarmerTestGameMode();
};

// Records what the farmer shows on the HUD.
UCLASS()
class UFarmerTestHUD : public UVellmoraFarmHUDWidget
{
	GENERATED_BODY()

public:
	virtual void ShowHint_Implementation(const FText& Hint) override { Hints.Add(Hint.ToString()); }
	virtual void ShowPickup_Implementation(const FText& Name, int32 Count, UTexture2D* Icon) override { Pickups.Add(FString::Printf(TEXT("%s %d"), *Name.ToString(), Count)); }

	TArray<FString> Hints;
	TArray<FString> Pickups;
};

// Counts the focus updates that reach the inspect card.
UCLASS()
class UFarmerTestInspect : public UVellmoraFarmInspectWidget
{
	GENERATED_BODY()

public:
	virtual void ShowTarget_Implementation(const FVellmoraFarmTarget& Target, const FVellmoraFarmToolInfo& Tool) override
	{
		++Shown;
		Last = Target;
	}

	int32 Shown = 0;
	FVellmoraFarmTarget Last;
};

// Every event of one farmer as a line: "FarmAction Till 12", "ToolUsed Water", "Failed <text>" ...
UCLASS()
class UFarmerTestLog : public UObject
{
	GENERATED_BODY()

public:
	void Bind(UVellmoraFarmerComponent* Farmer);
	int32 Count(const FString& Prefix) const;
	// The lines other than focus changes, joined by " | ".
	FString Events() const;

	UFUNCTION()
	void HandleFarmAction(EVellmoraFarmAction Action, UVellmoraFarmFieldComponent* Field, int32 CellIndex);
	UFUNCTION()
	void HandleToolUsed(EVellmoraFarmAction Action);
	UFUNCTION()
	void HandleItems(FName ItemId, int32 Count, int32 Received);
	UFUNCTION()
	void HandleLocalItems(FName ItemId, int32 Count);
	UFUNCTION()
	void HandleFailed(const FText& Reason);
	UFUNCTION()
	void HandleFocus(const FVellmoraFarmTarget& Target);
	UFUNCTION()
	void HandleWater(float Water, float Capacity);
	UFUNCTION()
	void HandleFood(FName ItemId, int32 Count);

	TArray<FString> Lines;
};

// The plug-in's test inventory, counting its held-item reads (one per tool resolution).
UCLASS()
class UFarmerTestInventory : public UVellmoraFarmTestInventory
{
	GENERATED_BODY()

public:
	UFUNCTION()
	TArray<FName> GetActiveItemTags() const
	{
		++TagReads;
		return ActiveTags;
	}

	// Holds an item with these tags (None holds nothing).
	void Hold(FName ItemId, const TArray<FName>& Tags, const TMap<FName, float>& Stats = {});

	mutable int32 TagReads = 0;
};

// An inventory through the interface, answering whatever the test sets.
UCLASS()
class UFarmerTestInterfaceInventory : public UActorComponent, public IVellmoraFarmInventory
{
	GENERATED_BODY()

public:
	virtual int32 FarmAddItem_Implementation(FName ItemId, int32 Count) override { return AddAnswer; }
	virtual int32 FarmRemoveItem_Implementation(FName ItemId, int32 Count) override { return RemoveAnswer; }
	virtual int32 FarmGetItemCount_Implementation(FName ItemId) override { return CountAnswer; }
	virtual FName FarmGetActiveItem_Implementation(TArray<FName>& Tags) override
	{
		Tags = ActiveTags;
		return ActiveId;
	}
	virtual float FarmGetActiveItemStat_Implementation(FName Stat) override
	{
		const float* Value = Stats.Find(Stat);
		return Value ? *Value : 0.0f;
	}

	int32 AddAnswer = 0;
	int32 RemoveAnswer = 0;
	int32 CountAnswer = 0;
	FName ActiveId;
	TArray<FName> ActiveTags;
	TMap<FName, float> Stats;
};

// A hunger system reached by name.
UCLASS()
class UFarmerTestEater : public UActorComponent
{
	GENERATED_BODY()

public:
	UFUNCTION()
	bool CanConsumeItem(FName ItemId, const TMap<FName, float>& Effects) { return bHungry; }
	UFUNCTION()
	bool ApplyItemEffects(FName ItemId, const TMap<FName, float>& Effects)
	{
		Applied.Add(ItemId);
		return true;
	}

	bool bHungry = true;
	TArray<FName> Applied;
};

// Resets a cell while the items of its harvest go out, as another system reacting to them might.
UCLASS()
class UFarmerTestMeddler : public UObject
{
	GENERATED_BODY()

public:
	UFUNCTION()
	void HandleItems(FName ItemId, int32 Count, int32 Received)
	{
		if (Field)
		{
			Field->ResetCell(CellIndex);
		}
	}

	UPROPERTY()
	UVellmoraFarmFieldComponent* Field = nullptr;
	int32 CellIndex = -1;
};
