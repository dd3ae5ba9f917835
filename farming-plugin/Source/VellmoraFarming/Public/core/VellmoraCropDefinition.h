#pragma once

#include "CoreMinimal.h"
#include "Engine/DataAsset.h"
#include "core/VellmoraFarmTypes.h"
#include "VellmoraCropDefinition.generated.h"

class UStaticMesh;
class UTexture2D;

USTRUCT(BlueprintType)
struct VELLMORAFARMING_API FVellmoraCropStage
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Crop")
	FText DisplayName;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Crop")
	UStaticMesh* Mesh = nullptr;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Crop")
	FVector Scale = FVector(1.0f, 1.0f, 1.0f);

	// Growth (0..1) at which the stage begins.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Crop", meta = (ClampMin = "0", ClampMax = "1"))
	float StartsAt = 0.0f;

	// Fraction of Scale the mesh starts the stage at, growing to the full Scale.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Crop", meta = (ClampMin = "0", ClampMax = "1"))
	float GrowFromScale = 0.8f;
};

USTRUCT(BlueprintType)
struct VELLMORAFARMING_API FVellmoraCropYield
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Crop")
	FName ItemId;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Crop", meta = (ClampMin = "0"))
	int32 MinCount = 1;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Crop", meta = (ClampMin = "0"))
	int32 MaxCount = 1;

	// Chance 0..1 that the row gives anything.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Crop", meta = (ClampMin = "0", ClampMax = "1"))
	float Chance = 1.0f;

	// The row applies only at this quality or better.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Crop")
	EVellmoraCropQuality MinQuality = EVellmoraCropQuality::Normal;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Crop")
	bool bScaleWithQuality = true;
};

// One crop, authored as a data asset. Read-only at run time.
UCLASS(BlueprintType)
class VELLMORAFARMING_API UVellmoraCropDefinition : public UPrimaryDataAsset
{
	GENERATED_BODY()

public:
	virtual FPrimaryAssetId GetPrimaryAssetId() const override;

	// CropId, or the asset name without a leading "DA_Crop_" (any case) when CropId is None.
	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Crop")
	FName GetCropId() const;

	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Crop")
	FText GetDisplayNameOrId() const;

	// The first yield that is neither None nor the seed; else the first yield, whatever it is.
	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Crop")
	FName GetProduceItemId() const;

	// The last stage is reached only at full growth, whatever its StartsAt.
	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Crop")
	int32 GetStageIndex(float Growth) const;

	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Crop")
	bool GrowsInSeason(EVellmoraFarmSeason Season) const;

	// Empty AllowedBiomes or a None biome allow everything.
	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Crop")
	bool AllowsBiome(FName Biome) const;

	// When None the asset name stands in.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Crop|Identity")
	FName CropId;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Crop|Identity")
	FText DisplayName;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Crop|Identity")
	FText Description;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Crop|Identity")
	UTexture2D* Icon = nullptr;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Crop|Identity")
	EVellmoraCropKind Kind = EVellmoraCropKind::Crop;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Crop|Planting")
	FName SeedItemId;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Crop|Planting")
	FText SeedDisplayName;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Crop|Planting")
	UTexture2D* SeedIcon = nullptr;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Crop|Planting")
	bool bNeedsTilledSoil = true;

	// Minimum distance in cells to other planted crops.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Crop|Planting", meta = (ClampMin = "0"))
	int32 SpacingCells = 0;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Crop|Planting")
	TArray<FName> AllowedBiomes;

	// Farm hours from planting to ripe under ideal conditions.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Crop|Growth", meta = (ClampMin = "0"))
	float GrowthHours = 48.0f;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Crop|Growth")
	TArray<FVellmoraCropStage> Stages;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Crop|Growth")
	FVellmoraSeasonMask Seasons;

	// A growing crop withers after a day out of season.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Crop|Growth")
	bool bWithersOutOfSeason = false;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Crop|Growth")
	float MinTemperature = 4.0f;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Crop|Growth")
	float MaxTemperature = 36.0f;

	// Growth-rate bonus per unit of soil fertility.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Crop|Growth")
	float FertilityGrowthBonus = 0.4f;

	// Below this moisture the crop stops growing and needs water.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Crop|Water")
	float WaterNeed = 0.25f;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Crop|Water")
	float IdealMoisture = 0.55f;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Crop|Water")
	float WaterUse = 1.0f;

	// 0 = never.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Crop|Water", meta = (ClampMin = "0"))
	float WitherAfterDryHours = 30.0f;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Crop|Harvest")
	TArray<FVellmoraCropYield> Yields;

	// Yield count factor per quality (Normal, Silver, Gold).
	UPROPERTY(EditAnywhere, BlueprintReadOnly, EditFixedSize, Category = "Vellmora Farming|Crop|Harvest")
	TArray<float> QualityCountMultiplier = {1.0f, 1.25f, 1.6f};

	// None = by hand or with any tool.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Crop|Harvest")
	FName HarvestToolTag;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Crop|Harvest")
	bool bMultiHarvest = false;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Crop|Harvest", meta = (ClampMin = "0"))
	float RegrowHours = 24.0f;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Crop|Harvest", meta = (ClampMin = "0", ClampMax = "1"))
	float RegrowFromGrowth = 0.7f;

	// 0 = unlimited.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Crop|Harvest", meta = (ClampMin = "0"))
	int32 MaxHarvests = 0;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Crop|Harvest")
	UStaticMesh* HarvestedMesh = nullptr;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Crop|Harvest")
	float FertilityUse = 0.1f;

	// 0 = never.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Crop|Harvest", meta = (ClampMin = "0"))
	float RotAfterRipeHours = 72.0f;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Crop|Harvest")
	TArray<FVellmoraCropYield> ClearYields;

	// The settings' withered mesh is used when null.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Crop|Visuals")
	UStaticMesh* WitheredMesh = nullptr;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Crop|Visuals")
	bool bRandomYaw = true;

	// Each plant's size varies by up to plus or minus this fraction.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Crop|Visuals", meta = (ClampMin = "0", ClampMax = "1"))
	float RandomScale = 0.08f;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Crop|Visuals")
	bool bBlocksMovement = false;

	// Passed to whoever eats the produce.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Crop|Food")
	TMap<FName, float> FoodEffects;

	// Filled once by the field's plant-height query; never saved.
	mutable float CachedPlantHeight = -1.0f;
};
