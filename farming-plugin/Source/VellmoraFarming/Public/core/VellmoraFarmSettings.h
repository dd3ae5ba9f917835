#pragma once

#include "CoreMinimal.h"
#include "Engine/DeveloperSettings.h"
#include "InputCoreTypes.h"
#include "UObject/SoftObjectPath.h"
#include "UObject/SoftObjectPtr.h"
#include "core/VellmoraFarmTypes.h"
#include "VellmoraFarmSettings.generated.h"

class UStaticMesh;
class USoundBase;
class UVellmoraCropDatabase;

// Project-wide farm settings, kept in the project's default game config. Nobody creates an instance:
// every reader takes the class default object. Components with a property of the same meaning win.
UCLASS(config = Game, defaultconfig, meta = (DisplayName = "Vellmora Farming"))
class VELLMORAFARMING_API UVellmoraFarmSettings : public UDeveloperSettings
{
	GENERATED_BODY()

public:
	UVellmoraFarmSettings();

	// The default object, created on first use; never null once the module is loaded.
	static const UVellmoraFarmSettings* Get();

	// "/VellmoraFarming/<Folder>/<Name>.<Name>": the object path of the asset Name in a content folder.
	static FSoftObjectPath MakeAssetPath(const FString& Folder, const FString& Name);

	// Outdoor degrees per season by default, in season order; also what a reader takes for a season
	// that SeasonTemperatures leaves out.
	static constexpr float DefaultSeasonTemperatures[4] = {15.0f, 24.0f, 13.0f, -2.0f};

	virtual FName GetCategoryName() const override;

	UPROPERTY(Config, EditAnywhere, Category = "Crops")
	TSoftObjectPtr<UVellmoraCropDatabase> CropDatabase;

	UPROPERTY(Config, EditAnywhere, Category = "Clock")
	EVellmoraFarmTimeMode TimeMode = EVellmoraFarmTimeMode::GameClock;

	// Real seconds per farm hour in game-clock mode at time scale 1.
	UPROPERTY(Config, EditAnywhere, Category = "Clock")
	float RealSecondsPerGameHour = 60.0f;

	UPROPERTY(Config, EditAnywhere, Category = "Clock")
	float DefaultTimeScale = 1.0f;

	// Hour of day at farm hour 0.
	UPROPERTY(Config, EditAnywhere, Category = "Clock")
	float StartHourOfDay = 7.0f;

	UPROPERTY(Config, EditAnywhere, Category = "Features")
	FVellmoraFarmFeatures Features;

	UPROPERTY(Config, EditAnywhere, Category = "Seasons")
	int32 DaysPerSeason = 7;

	// Season of farm day 1.
	UPROPERTY(Config, EditAnywhere, Category = "Seasons")
	EVellmoraFarmSeason StartSeason = EVellmoraFarmSeason::Spring;

	// A load in game-clock mode also adds the time the game was closed.
	UPROPERTY(Config, EditAnywhere, Category = "Clock")
	bool bGrowWhileGameClosed = false;

	// Longest stretch of farm hours simulated in one catch-up.
	UPROPERTY(Config, EditAnywhere, Category = "Simulation")
	float MaxCatchUpHours = 2880.0f;

	// Readers clamp it to 0.02 .. 2.
	UPROPERTY(Config, EditAnywhere, AdvancedDisplay, Category = "Simulation")
	float SimulationStepHours = 0.1f;

	// Outdoor degrees per season, in season order.
	UPROPERTY(Config, EditAnywhere, EditFixedSize, Category = "Climate")
	TArray<float> SeasonTemperatures = TArray<float>(DefaultSeasonTemperatures, (int32)UE_ARRAY_COUNT(DefaultSeasonTemperatures));

	UPROPERTY(Config, EditAnywhere, Category = "Climate")
	float IndoorTemperature = 20.0f;

	UPROPERTY(Config, EditAnywhere, Category = "Climate")
	bool bUseTerrainClimate = true;

	// Offset where the climate source reports temperature 0.
	UPROPERTY(Config, EditAnywhere, Category = "Climate")
	float TerrainColdOffset = -14.0f;

	// Offset where the climate source reports temperature 1.
	UPROPERTY(Config, EditAnywhere, Category = "Climate")
	float TerrainHotOffset = 12.0f;

	UPROPERTY(Config, EditAnywhere, Category = "Soil")
	float DryingPerHour = 0.025f;

	UPROPERTY(Config, EditAnywhere, Category = "Soil")
	float HeatDryingPerDegree = 0.04f;

	UPROPERTY(Config, EditAnywhere, Category = "Soil")
	float RainWettingPerHour = 0.8f;

	// Fertility of newly tilled soil when the field sets none.
	UPROPERTY(Config, EditAnywhere, Category = "Soil")
	float BaseFertility = 0.3f;

	// A tilled cell without a crop falls back to untilled ground after this many farm hours.
	UPROPERTY(Config, EditAnywhere, Category = "Soil")
	float UntillAfterHours = 72.0f;

	UPROPERTY(Config, EditAnywhere, Category = "Free Land")
	bool bAllowFreeTilling = true;

	UPROPERTY(Config, EditAnywhere, Category = "Free Land")
	bool bTillLandscape = true;

	UPROPERTY(Config, EditAnywhere, Category = "Free Land")
	FName TillableTag = FName(TEXT("VellmoraTillable"));

	UPROPERTY(Config, EditAnywhere, Category = "Free Land")
	bool bTillAnyStaticSurface = false;

	// World units; readers use at least 20.
	UPROPERTY(Config, EditAnywhere, Category = "Free Land")
	float FreeLandCellSize = 100.0f;

	UPROPERTY(Config, EditAnywhere, Category = "Free Land")
	int32 FreeLandChunkCells = 8;

	UPROPERTY(Config, EditAnywhere, Category = "Free Land")
	float MaxSlopeDegrees = 28.0f;

	UPROPERTY(Config, EditAnywhere, Category = "Tools")
	FName HoeTag = FName(TEXT("Tool.Hoe"));

	UPROPERTY(Config, EditAnywhere, Category = "Tools")
	FName WateringCanTag = FName(TEXT("Tool.WateringCan"));

	UPROPERTY(Config, EditAnywhere, Category = "Tools")
	FName SickleTag = FName(TEXT("Tool.Sickle"));

	UPROPERTY(Config, EditAnywhere, Category = "Tools")
	FName FertilizerTag = FName(TEXT("Farm.Fertilizer"));

	UPROPERTY(Config, EditAnywhere, Category = "Tools")
	FName PesticideTag = FName(TEXT("Farm.Pesticide"));

	UPROPERTY(Config, EditAnywhere, Category = "Tools")
	FName CompostableTag = FName(TEXT("Farm.Compostable"));

	UPROPERTY(Config, EditAnywhere, Category = "Tools")
	FName WaterCapacityStat = FName(TEXT("WaterCapacity"));

	UPROPERTY(Config, EditAnywhere, Category = "Tools")
	FName WaterRadiusStat = FName(TEXT("WaterRadius"));

	UPROPERTY(Config, EditAnywhere, Category = "Tools")
	FName TillRadiusStat = FName(TEXT("TillRadius"));

	UPROPERTY(Config, EditAnywhere, Category = "Tools")
	FName FertilityStat = FName(TEXT("Fertility"));

	UPROPERTY(Config, EditAnywhere, Category = "Input")
	FKey UseKey = FKey(TEXT("LeftMouseButton"));

	UPROPERTY(Config, EditAnywhere, Category = "Input")
	FKey UseGamepadKey = FKey(TEXT("Gamepad_RightTrigger"));

	UPROPERTY(Config, EditAnywhere, Category = "Input")
	FKey InteractKey = FKey(TEXT("E"));

	UPROPERTY(Config, EditAnywhere, Category = "Input")
	FKey InteractGamepadKey = FKey(TEXT("Gamepad_FaceButton_Left"));

	UPROPERTY(Config, EditAnywhere, Category = "Widgets")
	FSoftClassPath InspectWidgetClass = FSoftClassPath(TEXT("/VellmoraFarming/Widgets/WBP_VellmoraFarm_Inspect.WBP_VellmoraFarm_Inspect_C"));

	UPROPERTY(Config, EditAnywhere, Category = "Widgets")
	FSoftClassPath HUDWidgetClass = FSoftClassPath(TEXT("/VellmoraFarming/Widgets/WBP_VellmoraFarm_HUD.WBP_VellmoraFarm_HUD_C"));

	UPROPERTY(Config, EditAnywhere, Category = "Meshes")
	TSoftObjectPtr<UStaticMesh> SoilMesh;

	UPROPERTY(Config, EditAnywhere, Category = "Meshes")
	TSoftObjectPtr<UStaticMesh> WeedsMesh;

	UPROPERTY(Config, EditAnywhere, Category = "Meshes")
	TSoftObjectPtr<UStaticMesh> PestsMesh;

	// Dead crop of a crop that has no withered mesh of its own.
	UPROPERTY(Config, EditAnywhere, Category = "Meshes")
	TSoftObjectPtr<UStaticMesh> WitheredMesh;

	// Indexed by EVellmoraFarmBurst.
	UPROPERTY(Config, EditAnywhere, EditFixedSize, Category = "Meshes")
	TArray<TSoftObjectPtr<UStaticMesh>> BurstMeshes;

	UPROPERTY(Config, EditAnywhere, Category = "Meshes")
	TSoftObjectPtr<UStaticMesh> RainDropMesh;

	UPROPERTY(Config, EditAnywhere, Category = "Feedback")
	FVellmoraFarmFeedbackAssets Till;

	UPROPERTY(Config, EditAnywhere, Category = "Feedback")
	FVellmoraFarmFeedbackAssets Plant;

	UPROPERTY(Config, EditAnywhere, Category = "Feedback")
	FVellmoraFarmFeedbackAssets Water;

	UPROPERTY(Config, EditAnywhere, Category = "Feedback")
	FVellmoraFarmFeedbackAssets Fertilize;

	UPROPERTY(Config, EditAnywhere, Category = "Feedback")
	FVellmoraFarmFeedbackAssets Harvest;

	UPROPERTY(Config, EditAnywhere, Category = "Feedback")
	FVellmoraFarmFeedbackAssets Clear;

	UPROPERTY(Config, EditAnywhere, Category = "Feedback")
	FVellmoraFarmFeedbackAssets Refill;

	UPROPERTY(Config, EditAnywhere, Category = "Feedback")
	FVellmoraFarmFeedbackAssets Failed;

	UPROPERTY(Config, EditAnywhere, Category = "Feedback")
	TSoftObjectPtr<USoundBase> RainLoop;

	UPROPERTY(Config, EditAnywhere, Category = "Feedback")
	bool bMeshBursts = true;
};
