#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "UObject/SoftObjectPtr.h"
#include "VellmoraFarmTypes.generated.h"

class AActor;
class UFXSystemAsset;
class USoundBase;
class UVellmoraCropDefinition;
class UVellmoraFarmFieldComponent;
class UVellmoraFarmWaterSourceComponent;

// The value names are visible (config, saves and the demo tour's counter keys use them), so
// renaming a value breaks content.
UENUM(BlueprintType)
enum class EVellmoraFarmAction : uint8
{
	None,
	Till,
	Plant,
	Water,
	Fertilize,
	Harvest,
	ClearWeeds,
	CurePests,
	Clear,
	Refill,
	Compost,
	Toggle,
};

UENUM(BlueprintType)
enum class EVellmoraFarmTool : uint8
{
	Hands,
	Hoe,
	WateringCan,
	Seeds,
	Fertilizer,
	Sickle,
	Pesticide,
};

// Each value has its asset record in the settings.
UENUM(BlueprintType)
enum class EVellmoraFarmFeedback : uint8
{
	Till,
	Plant,
	Water,
	Fertilize,
	Harvest,
	Clear,
	Refill,
	Failed,
};

UENUM(BlueprintType)
enum class EVellmoraFarmSeason : uint8
{
	Spring,
	Summer,
	Autumn,
	Winter,
};

UENUM(BlueprintType)
enum class EVellmoraFarmTimeMode : uint8
{
	GameClock,
	RealTime,
	External,
};

UENUM(BlueprintType)
enum class EVellmoraCropState : uint8
{
	Empty,
	Growing,
	Ripe,
	Withered,
	Rotten,
};

UENUM(BlueprintType)
enum class EVellmoraCropQuality : uint8
{
	Normal,
	Silver,
	Gold,
};

// Descriptive only: no farm rule looks at it.
UENUM(BlueprintType)
enum class EVellmoraCropKind : uint8
{
	Crop,
	Bush,
	Tree,
};

// Also the index into the settings' burst meshes.
UENUM(BlueprintType)
enum class EVellmoraFarmBurst : uint8
{
	Soil,
	Water,
	Leaves,
	Sparkle,
};

UENUM(BlueprintType)
enum class EVellmoraFarmInstancing : uint8
{
	Automatic,
	Instanced,
	Hierarchical,
};

USTRUCT(BlueprintType)
struct VELLMORAFARMING_API FVellmoraFarmItemAmount
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category = "Farm")
	FName ItemId;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category = "Farm")
	int32 Count = 0;
};

USTRUCT(BlueprintType)
struct VELLMORAFARMING_API FVellmoraFarmToolInfo
{
	GENERATED_BODY()

	UPROPERTY(BlueprintReadOnly, Category = "Farm")
	EVellmoraFarmTool Tool = EVellmoraFarmTool::Hands;

	// The held item, or the manually chosen seed, fertilizer or pesticide.
	UPROPERTY(BlueprintReadOnly, Category = "Farm")
	FName ItemId;

	UPROPERTY(BlueprintReadOnly, Category = "Farm")
	UVellmoraCropDefinition* SeedCrop = nullptr;

	UPROPERTY(BlueprintReadOnly, Category = "Farm")
	float WaterCapacity = 0.0f;

	// Cells around the target cell; 0 works the target cell alone.
	UPROPERTY(BlueprintReadOnly, Category = "Farm")
	int32 Radius = 0;

	UPROPERTY(BlueprintReadOnly, Category = "Farm")
	float Fertility = 0.0f;

	UPROPERTY(BlueprintReadOnly, Category = "Farm")
	TArray<FName> Tags;

	UPROPERTY(BlueprintReadOnly, Category = "Farm")
	bool bCompostable = false;
};

// A default snapshot (bValid false, CellIndex -1) means "no cell" to every reader.
USTRUCT(BlueprintType)
struct VELLMORAFARMING_API FVellmoraFarmCellInfo
{
	GENERATED_BODY()

	UPROPERTY(BlueprintReadOnly, Category = "Farm")
	bool bValid = false;

	UPROPERTY(BlueprintReadOnly, Category = "Farm")
	int32 CellIndex = -1;

	UPROPERTY(BlueprintReadOnly, Category = "Farm")
	FVector Location = FVector::ZeroVector;

	UPROPERTY(BlueprintReadOnly, Category = "Farm")
	bool bTilled = false;

	UPROPERTY(BlueprintReadOnly, Category = "Farm")
	UVellmoraCropDefinition* Crop = nullptr;

	UPROPERTY(BlueprintReadOnly, Category = "Farm")
	EVellmoraCropState State = EVellmoraCropState::Empty;

	UPROPERTY(BlueprintReadOnly, Category = "Farm")
	int32 StageIndex = 0;

	UPROPERTY(BlueprintReadOnly, Category = "Farm")
	int32 StageCount = 0;

	UPROPERTY(BlueprintReadOnly, Category = "Farm")
	FText StageName;

	UPROPERTY(BlueprintReadOnly, Category = "Farm")
	float Growth = 0.0f;

	// -1 when the crop is not growing or has no growth rate.
	UPROPERTY(BlueprintReadOnly, Category = "Farm")
	float HoursToRipe = -1.0f;

	UPROPERTY(BlueprintReadOnly, Category = "Farm")
	float Moisture = 0.0f;

	UPROPERTY(BlueprintReadOnly, Category = "Farm")
	bool bNeedsWater = false;

	UPROPERTY(BlueprintReadOnly, Category = "Farm")
	float Fertility = 0.0f;

	UPROPERTY(BlueprintReadOnly, Category = "Farm")
	EVellmoraCropQuality Quality = EVellmoraCropQuality::Normal;

	UPROPERTY(BlueprintReadOnly, Category = "Farm")
	float Care = 0.0f;

	UPROPERTY(BlueprintReadOnly, Category = "Farm")
	bool bWeeds = false;

	UPROPERTY(BlueprintReadOnly, Category = "Farm")
	bool bPests = false;

	UPROPERTY(BlueprintReadOnly, Category = "Farm")
	bool bIrrigated = false;

	UPROPERTY(BlueprintReadOnly, Category = "Farm")
	bool bOutOfSeason = false;

	UPROPERTY(BlueprintReadOnly, Category = "Farm")
	bool bTooCold = false;

	UPROPERTY(BlueprintReadOnly, Category = "Farm")
	bool bTooHot = false;

	UPROPERTY(BlueprintReadOnly, Category = "Farm")
	float Temperature = 0.0f;

	UPROPERTY(BlueprintReadOnly, Category = "Farm")
	int32 HarvestCount = 0;
};

USTRUCT(BlueprintType)
struct VELLMORAFARMING_API FVellmoraFarmHazards
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Farm")
	bool bWeeds = false;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Farm")
	float WeedChancePerDay = 0.12f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Farm")
	float WeedGrowthMultiplier = 0.5f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Farm")
	bool bPests = false;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Farm")
	float PestChancePerDay = 0.06f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Farm")
	float PestKillHours = 36.0f;
};

// Whole mechanics the project can switch off.
USTRUCT(BlueprintType)
struct VELLMORAFARMING_API FVellmoraFarmFeatures
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Farm")
	bool bSeasons = true;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Farm")
	bool bWateringNeeded = true;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Farm")
	bool bWitherAndRot = true;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Farm")
	bool bWeedsAndPests = true;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Farm")
	bool bQuality = true;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Farm")
	bool bInspectCard = true;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Farm")
	bool bHUD = true;
};

USTRUCT(BlueprintType)
struct VELLMORAFARMING_API FVellmoraFarmFeedbackAssets
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Config, Category = "Farm")
	TSoftObjectPtr<USoundBase> Sound;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Config, Category = "Farm")
	TSoftObjectPtr<UFXSystemAsset> Effect;
};

// An entry without a crop is skipped; a negative CellIndex plants every cell.
USTRUCT(BlueprintType)
struct VELLMORAFARMING_API FVellmoraFarmStartingCrop
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Farm")
	int32 CellIndex = -1;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Farm")
	UVellmoraCropDefinition* Crop = nullptr;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Farm")
	float Growth = 0.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Farm")
	bool bWatered = true;
};

USTRUCT(BlueprintType)
struct VELLMORAFARMING_API FVellmoraSeasonMask
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Farm")
	bool bSpring = true;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Farm")
	bool bSummer = true;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Farm")
	bool bAutumn = true;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Farm")
	bool bWinter = false;
};

// The farmer's focus event takes the target record by reference, so it is declared beside that record.
DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(FVellmoraFarmerActionSignature, EVellmoraFarmAction, Action, UVellmoraFarmFieldComponent*, Field, int32, CellIndex);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVellmoraFarmerToolUsedSignature, EVellmoraFarmAction, Action);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(FVellmoraFarmerItemsSignature, FName, ItemId, int32, Count, int32, Received);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FVellmoraFarmerLocalItemsSignature, FName, ItemId, int32, Count);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVellmoraFarmerFailedSignature, const FText&, Reason);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FVellmoraFarmerWaterSignature, float, Water, float, Capacity);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FVellmoraFarmCellSignature, UVellmoraFarmFieldComponent*, Field, int32, CellIndex);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_FourParams(FVellmoraFarmPlantedSignature, UVellmoraFarmFieldComponent*, Field, int32, CellIndex, UVellmoraCropDefinition*, Crop, AActor*, Planter);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_FiveParams(FVellmoraFarmHarvestedSignature, UVellmoraFarmFieldComponent*, Field, int32, CellIndex, UVellmoraCropDefinition*, Crop, AActor*, Harvester, EVellmoraCropQuality, Quality);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(FVellmoraFarmCropSignature, UVellmoraFarmFieldComponent*, Field, int32, CellIndex, UVellmoraCropDefinition*, Crop);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVellmoraFarmHourSignature, int32, HourOfDay);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVellmoraFarmDaySignature, int32, Day);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVellmoraFarmSeasonSignature, EVellmoraFarmSeason, Season);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVellmoraFarmRainSignature, float, Intensity);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FVellmoraFarmWaterSourceSignature, UVellmoraFarmWaterSourceComponent*, Source, float, StoredWater);
