#pragma once

#include "CoreMinimal.h"
#include "Components/ActorComponent.h"
#include "UObject/WeakObjectPtrTemplates.h"
#include "farmer/VellmoraFarmTarget.h"
#include "VellmoraFarmerComponent.generated.h"

class AActor;
class UVellmoraFarmFieldComponent;

// The player's farming component. Only what the field's hand interaction calls exists so far;
// finding it, aiming and executing requests follow.
UCLASS(ClassGroup = (Farming), meta = (BlueprintSpawnableComponent))
class VELLMORAFARMING_API UVellmoraFarmerComponent : public UActorComponent
{
	GENERATED_BODY()

public:
	UVellmoraFarmerComponent();

	// The farmer of an actor, its pawn or its controller; null when there is none.
	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Farmer")
	static UVellmoraFarmerComponent* FindFarmer(AActor* Actor);

	// The server's handler of a use or interact request.
	void ProcessRequest(const FVellmoraFarmRequest& Request);

	UPROPERTY(Transient, BlueprintReadOnly, Category = "Vellmora Farming|Farmer")
	FVellmoraFarmTarget Focus;

	// The field and cell of the focus as the server last learned them.
	TWeakObjectPtr<UVellmoraFarmFieldComponent> ReportedFocusField;
	int32 ReportedFocusCell = -1;
};
