#pragma once

#include "CoreMinimal.h"
#include "Net/NetQuantizeTypes.h"
#include "core/VellmoraFarmTypes.h"
#include "VellmoraFarmTarget.generated.h"

class UVellmoraFarmFieldComponent;

// What the farmer aims at. Only the field and cell exist so far (the field's hand interaction reads
// them); the rest comes with the focus trace.
USTRUCT(BlueprintType)
struct VELLMORAFARMING_API FVellmoraFarmTarget
{
	GENERATED_BODY()

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Farmer")
	UVellmoraFarmFieldComponent* Field = nullptr;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Farmer")
	int32 CellIndex = -1;
};

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVellmoraFarmerFocusSignature, const FVellmoraFarmTarget&, Target);

// A use or interact request sent to the server; the server works out tool, action and prompts again.
USTRUCT()
struct VELLMORAFARMING_API FVellmoraFarmRequest
{
	GENERATED_BODY()

	// Null for every target that is not a field cell.
	UPROPERTY()
	UVellmoraFarmFieldComponent* Field = nullptr;

	UPROPERTY()
	int32 CellIndex = -1;

	// The water source, compost bin or sprinkler aimed at.
	UPROPERTY()
	UObject* Other = nullptr;

	UPROPERTY()
	FVector_NetQuantize Location = FVector_NetQuantize(0.0f, 0.0f, 0.0f);

	// Always sent as zero; nothing reads it.
	UPROPERTY()
	FVector_NetQuantizeNormal Normal = FVector_NetQuantizeNormal(0.0f, 0.0f, 0.0f);

	UPROPERTY()
	bool bInteract = false;

	UPROPERTY()
	bool bFreeGround = false;

	UPROPERTY()
	bool bWaterVolume = false;
};
