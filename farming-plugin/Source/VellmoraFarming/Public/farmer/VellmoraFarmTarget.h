#pragma once

#include "CoreMinimal.h"
#include "Net/NetQuantizeTypes.h"
#include "core/VellmoraFarmTypes.h"
#include "VellmoraFarmTarget.generated.h"

class UVellmoraFarmCompostComponent;
class UVellmoraFarmFieldComponent;
class UVellmoraFarmSprinklerComponent;
class UVellmoraFarmWaterSourceComponent;

// What the farmer aims at, with the actions and prompts offered for it. Two targets with the same
// field, cell, objects and flags are the same focus, whatever their location, prompts or snapshot.
USTRUCT(BlueprintType)
struct VELLMORAFARMING_API FVellmoraFarmTarget
{
	GENERATED_BODY()

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Farmer")
	UVellmoraFarmFieldComponent* Field = nullptr;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Farmer")
	int32 CellIndex = -1;

	// Open ground that may be tilled as free land.
	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Farmer")
	bool bFreeGround = false;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Farmer")
	UVellmoraFarmWaterSourceComponent* WaterSource = nullptr;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Farmer")
	UVellmoraFarmCompostComponent* CompostBin = nullptr;

	// The pawn stands in a water volume.
	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Farmer")
	bool bWaterVolume = false;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Farmer")
	UVellmoraFarmSprinklerComponent* Sprinkler = nullptr;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Farmer")
	FVector Location = FVector::ZeroVector;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Farmer")
	EVellmoraFarmAction UseAction = EVellmoraFarmAction::None;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Farmer")
	bool bCanUse = false;

	// The action, or why it is not possible now.
	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Farmer")
	FText UsePrompt;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Farmer")
	EVellmoraFarmAction InteractAction = EVellmoraFarmAction::None;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Farmer")
	bool bCanInteract = false;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Farmer")
	FText InteractPrompt;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Farmer")
	FVellmoraFarmCellInfo Cell;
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
