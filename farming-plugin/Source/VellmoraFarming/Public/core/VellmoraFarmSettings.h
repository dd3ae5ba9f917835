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
	EVellmoraFarmTimeMode TimeMode;

	// Real seconds per farm hour in game-clock mode at time scale 1.
	UPROPERTY(Config, EditAnywhere, Category = "Clock")
	float RealSecondsPerGameHour;

	UPROPERTY(Config, EditAnywhere, Category = "Clock")
	float DefaultTimeScale;

	// Hour of day at farm hour 0.
	UPROPERTY(Config, EditAnywhere, Category = "Clock")
	float StartHourOfDay;

	UPROPERTY(Config, EditAnywhere, Category = "Features")
	FVellmoraFarmFeatures Features;

	UPROPERTY(Config, EditAnywhere, Category = "Seasons")
	int32 DaysPerSeason;

	// Season of farm day 1.
	UPROPERTY(Config, EditAnywhere, Category = "Seasons")
	EVellmoraFarmSeason StartSeason;

	// A load in game-clock mode also adds the time the game was closed.
	UPROPERTY(Config, EditAnywhere, Category = "Clock")
	bool bGrowWhileGameClosed;

	// Longest stretch of farm hours simulated in one catch-up.
	UPROPERTY(Config, EditAnywhere, Category = "Simulation")
	float MaxCatchUpHours;

	// Readers clamp it to 0.02 .. 2.
	UPROPERTY(Config, EditAnywhere, AdvancedDisplay, Category = "Simulation")
	float SimulationStepHours;

	// Outdoor degrees per season, in season order.
	UPROPERTY(Config, EditAnywhere, EditFixedSize, Category = "Climate")
	TArray<float> SeasonTemperatures;

	UPROPERTY(Config, EditAnywhere, Category = "Climate")
	float IndoorTemperature;

	UPROPERTY(Config, EditAnywhere, Category = "Climate")
	bool bUseTerrainClimate;

	// Offset where the climate source reports temperature 0.
	UPROPERTY(Config, EditAnywhere, Category = "Climate")
	float TerrainColdOffset;

	// Offset where the climate source reports temperature 1.
	UPROPERTY(Config, EditAnywhere, Category = "Climate")
	float TerrainHotOffset;

	UPROPERTY(Config, EditAnywhere, Category = "Soil")
	float DryingPerHour;

	UPROPERTY(Config, EditAnywhere, Category = "Soil")
	float HeatDryingPerDegree;

	UPROPERTY(Config, EditAnywhere, Category = "Soil")
	float RainWettingPerHour;

	// Fertility of newly tilled soil when the field sets none.
	UPROPERTY(Config, EditAnywhere, Category = "Soil")
	float BaseFertility;

	// A tilled cell without a crop falls back to untilled ground after this many farm hours.
	UPROPERTY(Config, EditAnywhere, Category = "Soil")
	float UntillAfterHours;

	UPROPERTY(Config, EditAnywhere, Category = "Free Land")
	bool bAllowFreeTilling;

	UPROPERTY(Config, EditAnywhere, Category = "Free Land")
	bool bTillLandscape;

	UPROPERTY(Config, EditAnywhere, Category = "Free Land")
	FName TillableTag;

	UPROPERTY(Config, EditAnywhere, Category = "Free Land")
	bool bTillAnyStaticSurface;

	// World units; readers use at least 20.
	UPROPERTY(Config, EditAnywhere, Category = "Free Land")
	float FreeLandCellSize;

	UPROPERTY(Config, EditAnywhere, Category = "Free Land")
	int32 FreeLandChunkCells;

	UPROPERTY(Config, EditAnywhere, Category = "Free Land")
	float MaxSlopeDegrees;

	UPROPERTY(Config, EditAnywhere, Category = "Tools")
	FName HoeTag;

	UPROPERTY(Config, EditAnywhere, Category = "Tools")
	FName WateringCanTag;

	UPROPERTY(Config, EditAnywhere, Category = "Tools")
	FName SickleTag;

	UPROPERTY(Config, EditAnywhere, Category = "Tools")
	FName FertilizerTag;

	UPROPERTY(Config, EditAnywhere, Category = "Tools")
	FName PesticideTag;

	UPROPERTY(Config, EditAnywhere, Category = "Tools")
	FName CompostableTag;

	UPROPERTY(Config, EditAnywhere, Category = "Tools")
	FName WaterCapacityStat;

	UPROPERTY(Config, EditAnywhere, Category = "Tools")
	FName WaterRadiusStat;

	UPROPERTY(Config, EditAnywhere, Category = "Tools")
	FName TillRadiusStat;

	UPROPERTY(Config, EditAnywhere, Category = "Tools")
	FName FertilityStat;

	UPROPERTY(Config, EditAnywhere, Category = "Input")
	FKey UseKey;

	UPROPERTY(Config, EditAnywhere, Category = "Input")
	FKey UseGamepadKey;

	UPROPERTY(Config, EditAnywhere, Category = "Input")
	FKey InteractKey;

	UPROPERTY(Config, EditAnywhere, Category = "Input")
	FKey InteractGamepadKey;

	UPROPERTY(Config, EditAnywhere, Category = "Widgets")
	FSoftClassPath InspectWidgetClass;

	UPROPERTY(Config, EditAnywhere, Category = "Widgets")
	FSoftClassPath HUDWidgetClass;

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
	bool bMeshBursts;
};
