#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "Math/Vector.h"
#include "UObject/Object.h"
#include "core/VellmoraFarmCell.h"
#include "core/VellmoraFarmFieldComponent.h"
#include "FieldTestTypes.generated.h"

// The field tests' one actor: replicated, quick to send, with one field as its root that does not
// trace the ground (tests give it a bake or none).
UCLASS()
class AFieldTestActor : public AActor
{
	GENERATED_BODY()

public:
	AFieldTestActor()
	{
		bReplicates = true;
		NetUpdateFrequency = 100.f;
		Field = CreateDefaultSubobject<UVellmoraFarmFieldComponent>(TEXT("Field"));
		Field->bFollowGround = false;
		SetRootComponent(Field);
	}

	UPROPERTY()
	UVellmoraFarmFieldComponent* Field = nullptr;
};

// Records a field's events in the order they were raised; can reshape the field from inside
// OnCellChanged.
UCLASS()
class UFieldTestEventLog : public UObject
{
	GENERATED_BODY()

public:
	void Bind(UVellmoraFarmFieldComponent* Field)
	{
		Field->OnCellChanged.AddDynamic(this, &UFieldTestEventLog::HandleChanged);
		Field->OnCropRipe.AddDynamic(this, &UFieldTestEventLog::HandleRipe);
		Field->OnCropWithered.AddDynamic(this, &UFieldTestEventLog::HandleWithered);
	}

	UFUNCTION()
	void HandleChanged(UVellmoraFarmFieldComponent* Field, int32 CellIndex)
	{
		Changed.Add(CellIndex);
		CropsSeen.Add(Field->GetCellCrop(CellIndex));
		if (RemoveOnChange >= 0)
		{
			const int32 Remove = RemoveOnChange;
			RemoveOnChange = -1;
			Field->RemoveCellEntry(Remove);
			if (AddOnChange >= 0)
			{
				Field->AddCellEntry(AddOnChange).SetFlag(VellmoraCellFlags::Tilled, true);
			}
		}
	}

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
	// The crop each change could be drawn with when it was raised.
	TArray<UVellmoraCropDefinition*> CropsSeen;
	TArray<int32> Ripe;
	TArray<int32> Withered;
	// When set, the first change removes this cell and adds AddOnChange.
	int32 RemoveOnChange = -1;
	int32 AddOnChange = -1;
};

// A climate source as another plug-in would offer it: both functions of the by-name contract.
UCLASS()
class UFieldGroundClimateSource : public UObject
{
	GENERATED_BODY()

public:
	UFUNCTION()
	bool GetClimateAt(const FVector& WorldLocation, float& Temperature, float& Moisture)
	{
		++Calls;
		LastLocation = WorldLocation;
		Temperature = AnsweredTemperature;
		Moisture = 0.9f;
		return true;
	}

	UFUNCTION()
	FName GetBiomeAt(FVector WorldLocation) { return AnsweredBiome; }

	float AnsweredTemperature = 0.5f;
	FName AnsweredBiome;
	FVector LastLocation = FVector(0.f, 0.f, 0.f);
	int32 Calls = 0;
};

// A source that knows biomes but no temperatures.
UCLASS()
class UFieldGroundBiomeOnlySource : public UObject
{
	GENERATED_BODY()

public:
	UFUNCTION()
	FName GetBiomeAt(FVector WorldLocation) { return FName(TEXT("Marsh")); }
};
