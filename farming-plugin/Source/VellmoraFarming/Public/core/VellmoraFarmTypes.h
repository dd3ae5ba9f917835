/*
 * Defines the vocabulary the farm's other classes share: enums, plain value structs and dynamic
 * delegate types, with no functions and no state of its own. The enums name choices that the
 * settings, the clock and the events pass around. Snapshot structs such as the tool and cell
 * records are read-only to Blueprints, while hazards, starting crops and season masks are edited
 * by designers. The feature and feedback structs are embedded in the project settings, so their
 * field names are part of the config text as well. The delegate types at the end carry the results
 * of farm actions and clock changes to listeners.
 */
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "UObject/SoftObjectPtr.h"
#include "VellmoraFarmTypes.generated.h"

// Declared by name alone because they appear here just as pointers or soft pointers. Headers of
// these classes can therefore include this one without a cycle, but code that reads through such a
// pointer must include the full class.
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
	// Zero, so a zero-initialised action means no action.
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

// The settings hold an item tag for the hoe, watering can, sickle, fertilizer and pesticide but
// none for seeds; the tool record has SeedCrop for those.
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
	// Convert from an action by name, never by casting the number: Till is 1 as an action and 0
	// here, Clear is 8 there and 5 here. ClearWeeds, CurePests, Compost and Toggle have no value
	// of their own here, and Failed matches no action.
	Till,
	Plant,
	Water,
	Fertilize,
	Harvest,
	Clear,
	Refill,
	Failed,
};

// The order matters: season temperatures are listed in it (Spring is 0 and 15 degrees by default,
// Winter is 3 and -2), and a saved season override stores the number. There is no value for
// "none", which is why overrides use -1.
UENUM(BlueprintType)
enum class EVellmoraFarmSeason : uint8
{
	Spring,
	Summer,
	Autumn,
	Winter,
};

// Chosen in the settings, with an override on the manager, so ask GetEffectiveTimeMode rather than
// either property. In GameClock mode at the default 60 real seconds per farm hour and time scale
// 1, a farm day lasts 24 real minutes.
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

	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category = "Vellmora Farming|Inventory")
	FName ItemId;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category = "Vellmora Farming|Inventory")
	int32 Count = 0;
};

// The defaults describe bare hands: no item, no seed and a radius of one cell. The settings name
// separate stats for watering and tilling radius, while this record has a single Radius.
USTRUCT(BlueprintType)
struct VELLMORAFARMING_API FVellmoraFarmToolInfo
{
	GENERATED_BODY()

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Tool")
	EVellmoraFarmTool Tool = EVellmoraFarmTool::Hands;

	// The held item, or the manually chosen seed, fertilizer or pesticide.
	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Tool")
	FName ItemId;

	// The garbage collector sees this pointer only while the record sits in reflected storage; a
	// copy in a plain C++ container does not keep the crop alive.
	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Tool")
	UVellmoraCropDefinition* SeedCrop = nullptr;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Tool")
	float WaterCapacity = 0.0f;

	// Cells around the target cell; 0 works the target cell alone.
	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Tool")
	int32 Radius = 0;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Tool")
	float Fertility = 0.0f;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Tool")
	TArray<FName> Tags;

	// A flag beside Tool rather than a tool value, so an item can be compostable whichever tool it
	// counts as.
	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Tool")
	bool bCompostable = false;
};

// A default snapshot (bValid false, CellIndex -1) means "no cell" to every reader.
USTRUCT(BlueprintType)
struct VELLMORAFARMING_API FVellmoraFarmCellInfo
{
	GENERATED_BODY()

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Field")
	bool bValid = false;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Field")
	int32 CellIndex = -1;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Field")
	FVector Location = FVector::ZeroVector;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Field")
	bool bTilled = false;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Field")
	UVellmoraCropDefinition* Crop = nullptr;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Field")
	EVellmoraCropState State = EVellmoraCropState::Empty;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Field")
	int32 StageIndex = 0;

	// 0 by default, so check it before dividing StageIndex by it to show progress.
	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Field")
	int32 StageCount = 0;

	// Display text that may be localised; compare StageIndex instead.
	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Field")
	FText StageName;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Field")
	float Growth = 0.0f;

	// -1 when the crop is not growing or has no growth rate.
	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Field")
	float HoursToRipe = -1.0f;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Field")
	float Moisture = 0.0f;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Field")
	bool bNeedsWater = false;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Field")
	float Fertility = 0.0f;

	// Normal is also the default, so it does not prove that a crop is there.
	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Field")
	EVellmoraCropQuality Quality = EVellmoraCropQuality::Normal;

	// A single figure; the saved cell keeps CareSum and CareWeight instead.
	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Field")
	float Care = 0.0f;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Field")
	bool bWeeds = false;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Field")
	bool bPests = false;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Field")
	bool bIrrigated = false;

	// Independent of the two temperature flags below, so a crop can be out of season and too cold
	// at once.
	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Field")
	bool bOutOfSeason = false;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Field")
	bool bTooCold = false;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Field")
	bool bTooHot = false;

	// 0 is a real reading as well as the default, so test bValid to learn whether there is one.
	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Field")
	float Temperature = 0.0f;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Field")
	int32 HarvestCount = 0;
};

// Both hazards start switched off here, while the project-wide bWeedsAndPests starts on.
USTRUCT(BlueprintType)
struct VELLMORAFARMING_API FVellmoraFarmHazards
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Field")
	bool bWeeds = false;

	// A chance per farm day, not per simulation step: at the default step of 0.1 hours a day has
	// 240 steps, so the number cannot serve as a per-step chance.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Field")
	float WeedChancePerDay = 0.12f;

	// A factor: 0.5 is half the growth, 1 would leave it unchanged.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Field")
	float WeedGrowthMultiplier = 0.5f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Field")
	bool bPests = false;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Field")
	float PestChancePerDay = 0.06f;

	// In farm hours, so 36 is a day and a half.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Field")
	float PestKillHours = 36.0f;
};

// Whole mechanics the project can switch off.
USTRUCT(BlueprintType)
struct VELLMORAFARMING_API FVellmoraFarmFeatures
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Features")
	bool bSeasons = true;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Features")
	bool bWateringNeeded = true;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Features")
	bool bWitherAndRot = true;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Features")
	bool bWeedsAndPests = true;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Features")
	bool bQuality = true;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Features")
	bool bInspectCard = true;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Features")
	bool bHUD = true;
};

// Soft pointers, so naming an asset in the config does not load it; a user has to resolve or load
// it and cope with an empty entry.
USTRUCT(BlueprintType)
struct VELLMORAFARMING_API FVellmoraFarmFeedbackAssets
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Config, Category = "Vellmora Farming|Feedback")
	TSoftObjectPtr<USoundBase> Sound;

	// The engine's common base class for Cascade and Niagara systems, so either kind fits.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Config, Category = "Vellmora Farming|Feedback")
	TSoftObjectPtr<UFXSystemAsset> Effect;
};

// An entry without a crop is skipped; a negative CellIndex plants every cell.
USTRUCT(BlueprintType)
struct VELLMORAFARMING_API FVellmoraFarmStartingCrop
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Field")
	int32 CellIndex = -1;

	// A hard reference, so the crop asset is loaded together with the object that holds this
	// entry.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Field")
	UVellmoraCropDefinition* Crop = nullptr;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Field")
	float Growth = 0.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Field")
	bool bWatered = true;
};

// Four separate switches rather than a bit mask, so a season has to be matched to its field by
// name. The default admits Spring, Summer and Autumn and leaves out Winter.
USTRUCT(BlueprintType)
struct VELLMORAFARMING_API FVellmoraSeasonMask
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Crop")
	bool bSpring = true;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Crop")
	bool bSummer = true;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Crop")
	bool bAutumn = true;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Crop")
	bool bWinter = false;
};

// The farmer's focus event takes the target record by reference, so it is declared beside that record.
DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(FVellmoraFarmerActionSignature, EVellmoraFarmAction, Action, UVellmoraFarmFieldComponent*, Field, int32, CellIndex);
// Handlers bound to these dynamic delegates must be UFUNCTIONs with the same parameters. The
// parameter names become Blueprint pin names, so renaming one can break existing graphs.
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVellmoraFarmerToolUsedSignature, EVellmoraFarmAction, Action);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(FVellmoraFarmerItemsSignature, FName, ItemId, int32, Count, int32, Received);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FVellmoraFarmerLocalItemsSignature, FName, ItemId, int32, Count);
// Passed by reference for the duration of the broadcast; a listener that keeps the reason must
// copy it.
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVellmoraFarmerFailedSignature, const FText&, Reason);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FVellmoraFarmerWaterSignature, float, Water, float, Capacity);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FVellmoraFarmCellSignature, UVellmoraFarmFieldComponent*, Field, int32, CellIndex);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_FourParams(FVellmoraFarmPlantedSignature, UVellmoraFarmFieldComponent*, Field, int32, CellIndex, UVellmoraCropDefinition*, Crop, AActor*, Planter);
// Crop and quality travel with the event, so a listener need not read them from a cell that the
// harvest may already have changed.
DECLARE_DYNAMIC_MULTICAST_DELEGATE_FiveParams(FVellmoraFarmHarvestedSignature, UVellmoraFarmFieldComponent*, Field, int32, CellIndex, UVellmoraCropDefinition*, Crop, AActor*, Harvester, EVellmoraCropQuality, Quality);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(FVellmoraFarmCropSignature, UVellmoraFarmFieldComponent*, Field, int32, CellIndex, UVellmoraCropDefinition*, Crop);
// A whole hour, unlike the manager's GetHourOfDay, which returns a fraction from 0 up to but not
// including 24.
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVellmoraFarmHourSignature, int32, HourOfDay);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVellmoraFarmDaySignature, int32, Day);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVellmoraFarmSeasonSignature, EVellmoraFarmSeason, Season);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVellmoraFarmRainSignature, float, Intensity);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FVellmoraFarmWaterSourceSignature, UVellmoraFarmWaterSourceComponent*, Source, float, StoredWater);
