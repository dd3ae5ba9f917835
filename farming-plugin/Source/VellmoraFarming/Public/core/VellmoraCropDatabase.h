#pragma once

#include "CoreMinimal.h"
#include "Engine/DataAsset.h"
#include "VellmoraCropDatabase.generated.h"

class UVellmoraCropDefinition;

// Every crop of the project. Searches return the first match in list order and skip null entries.
UCLASS(BlueprintType)
class VELLMORAFARMING_API UVellmoraCropDatabase : public UDataAsset
{
	GENERATED_BODY()

public:
	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Crop")
	UVellmoraCropDefinition* FindCrop(FName CropId) const;

	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Crop")
	UVellmoraCropDefinition* FindCropBySeed(FName SeedItemId) const;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Crop")
	TArray<UVellmoraCropDefinition*> Crops;
};
