#pragma once

#include "CoreMinimal.h"
#include "Components/ActorComponent.h"
#include "Net/NetQuantizeTypes.h"
#include "UObject/WeakObjectPtrTemplates.h"
#include "core/VellmoraFarmTypes.h"
#include "farmer/VellmoraFarmTarget.h"
#include "VellmoraFarmerComponent.generated.h"

class AActor;
class UVellmoraFarmFieldComponent;

// The player's farming component. Only what the field and the farm objects call exists so far;
// finding it, aiming, tools, items and executing requests follow.
UCLASS(ClassGroup = (Farming), meta = (BlueprintSpawnableComponent))
class VELLMORAFARMING_API UVellmoraFarmerComponent : public UActorComponent
{
	GENERATED_BODY()

	// A well's and a bin's use is played through the acting farmer's multicast; the bin hands its
	// compost over like a harvest.
	friend class UVellmoraFarmWaterSourceComponent;
	friend class UVellmoraFarmCompostComponent;

public:
	UVellmoraFarmerComponent();

	// On the server for every item handed out, with how many were received.
	UPROPERTY(BlueprintAssignable, Category = "Vellmora Farming|Farmer")
	FVellmoraFarmerItemsSignature OnItemsHarvested;

	// The farmer of an actor, its pawn or its controller; null when there is none.
	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Farmer")
	static UVellmoraFarmerComponent* FindFarmer(AActor* Actor);

	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Farmer")
	FVellmoraFarmToolInfo GetCurrentTool() const;

	// Items: returns how many were added or removed.
	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Vellmora Farming|Farmer")
	int32 AddItem(FName ItemId, int32 Count);

	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Vellmora Farming|Farmer")
	int32 RemoveItem(FName ItemId, int32 Count);

	// Watering can.
	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Farmer")
	float GetWater() const { return Water; }

	// The held can's capacity; 0 when the current tool is no watering can.
	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Farmer")
	float GetWaterCapacity() const;

	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Vellmora Farming|Farmer")
	void SetWater(float NewWater);

	// The server's handler of a use or interact request.
	void ProcessRequest(const FVellmoraFarmRequest& Request);

	UPROPERTY(Transient, BlueprintReadOnly, Category = "Vellmora Farming|Farmer")
	FVellmoraFarmTarget Focus;

	// The field and cell of the focus as the server last learned them.
	TWeakObjectPtr<UVellmoraFarmFieldComponent> ReportedFocusField;
	int32 ReportedFocusCell = -1;

protected:
	UFUNCTION(NetMulticast, Unreliable)
	void MulticastFeedbackAt(EVellmoraFarmFeedback Feedback, FVector_NetQuantize Location);

	UFUNCTION(Client, Reliable)
	void ClientItemsHarvested(FName ItemId, int32 Count);

	virtual void MulticastFeedbackAt_Implementation(EVellmoraFarmFeedback Feedback, FVector_NetQuantize Location);
	virtual void ClientItemsHarvested_Implementation(FName ItemId, int32 Count);

	UPROPERTY()
	float Water = 0.0f;
};
