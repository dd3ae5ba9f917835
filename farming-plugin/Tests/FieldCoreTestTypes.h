#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "core/VellmoraFarmFieldComponent.h"
#include "FieldCoreTestTypes.generated.h"

// A bare actor whose root is one field.
UCLASS()
class AFieldCoreTestActor : public AActor
{
	GENERATED_BODY()

public:
	AFieldCoreTestActor()
	{
		bReplicates = true;
		Field = CreateDefaultSubobject<UVellmoraFarmFieldComponent>(TEXT("Field"));
		SetRootComponent(Field);
	}

	UPROPERTY()
	UVellmoraFarmFieldComponent* Field = nullptr;
};

// Records the field's events; can reshape the field from inside OnCellChanged.
UCLASS()
class UFieldCoreEventLog : public UObject
{
	GENERATED_BODY()

public:
	UFUNCTION()
	void HandleChanged(UVellmoraFarmFieldComponent* Field, int32 CellIndex);

	UFUNCTION()
	void HandleRipe(UVellmoraFarmFieldComponent* Field, int32 CellIndex, UVellmoraCropDefinition* Crop)
	{
		Ripe.Add(CellIndex);
	}

	UFUNCTION()
	void HandleWithered(UVellmoraFarmFieldComponent* Field, int32 CellIndex, UVellmoraCropDefinition* Crop)
	{
		Withered.Add(CellIndex);
	}

	TArray<int32> Changed;
	TArray<int32> Ripe;
	TArray<int32> Withered;
	// When set, the first change removes this cell and adds AddOnChange.
	int32 RemoveOnChange = -1;
	int32 AddOnChange = -1;
};
