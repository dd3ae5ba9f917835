#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "core/VellmoraFarmCell.h"
#include "core/VellmoraFarmFieldComponent.h"
#include "FieldReplicationTestTypes.generated.h"

// A replicated actor carrying one field, as a placed field actor would.
UCLASS()
class AFieldReplicationTestActor : public AActor
{
	GENERATED_BODY()

public:
	AFieldReplicationTestActor();

	UPROPERTY()
	UVellmoraFarmFieldComponent* Field = nullptr;
};

// Collects the cell indices a field reports changed, in order.
UCLASS()
class UFieldReplicationTestLog : public UObject
{
	GENERATED_BODY()

public:
	UFUNCTION()
	void OnCellChanged(UVellmoraFarmFieldComponent* Field, int32 CellIndex)
	{
		Changes.Add(CellIndex);
		CropsSeen.Add(Field->GetCellCrop(CellIndex));
	}

	TArray<int32> Changes;
	// The crop each change could be drawn with when it was raised.
	TArray<UVellmoraCropDefinition*> CropsSeen;
};

// The field's protected state that the tests set up and read.
class FVellmoraFieldReplicationTestAccess
{
public:
	static FVellmoraFarmCellArray& Cells(UVellmoraFarmFieldComponent* Field) { return Field->Cells; }
	static TArray<UVellmoraCropDefinition*>& CropTable(UVellmoraFarmFieldComponent* Field) { return Field->CropTable; }
};
