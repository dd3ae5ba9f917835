#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "core/VellmoraFarmTypes.h"
#include "VellmoraFarmExampleCharacter.generated.h"

class UStaticMesh;
class UTexture2D;
class UVellmoraCropDefinition;

// One selectable tool of the example character: what the farmer uses, what the hand holds and what
// the tool bar shows.
USTRUCT(BlueprintType)
struct VELLMORAFARMING_API FVellmoraFarmExampleTool
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Example")
	FText DisplayName;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Example")
	EVellmoraFarmTool Tool = EVellmoraFarmTool::Hands;

	// Planted with a Seeds tool.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Example")
	UVellmoraCropDefinition* SeedCrop = nullptr;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Example")
	UStaticMesh* Mesh = nullptr;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Example")
	FRotator MeshRotation = FRotator::ZeroRotator;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Example")
	FVector MeshOffset = FVector::ZeroVector;

	// Applied as at least 0.01.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Example")
	float MeshScale = 1.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Example")
	UTexture2D* Icon = nullptr;
};
