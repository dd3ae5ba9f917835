#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "VellmoraFarmField.generated.h"

class UBoxComponent;
class UStaticMeshComponent;
class UVellmoraFarmFieldComponent;

// The actor a level designer places to make a farm field: the field component as its root, an
// optional frame mesh and an invisible box marking the field's space for interaction queries.
UCLASS()
class VELLMORAFARMING_API AVellmoraFarmField : public AActor
{
	GENERATED_BODY()

public:
	AVellmoraFarmField();

	UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Field")
	UVellmoraFarmFieldComponent* Field = nullptr;

	UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Field")
	UStaticMeshComponent* Frame = nullptr;

	UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Field")
	UBoxComponent* InteractionVolume = nullptr;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Field")
	float InteractionHeight = 220.0f;

	// Call after changing the field's grid or ground at run time; the box does not follow by itself.
	UFUNCTION(BlueprintCallable, Category = "Vellmora Farming|Field")
	void UpdateInteractionVolume();

	virtual void BeginPlay() override;
	virtual void OnConstruction(const FTransform& Transform) override;
};
