#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "core/VellmoraFarmFieldComponent.h"
#include "FieldVisualTestTypes.generated.h"

// A bare actor carrying one field as its root, so the drawing can be tested without the field actor.
UCLASS()
class AFieldVisualTestActor : public AActor
{
	GENERATED_BODY()

public:
	AFieldVisualTestActor()
	{
		bReplicates = true;
		Field = CreateDefaultSubobject<UVellmoraFarmFieldComponent>(TEXT("Field"));
		SetRootComponent(Field);
	}

	UPROPERTY()
	UVellmoraFarmFieldComponent* Field = nullptr;
};
