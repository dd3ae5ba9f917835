#include "core/VellmoraFarmSettings.h"

#include "Engine/StaticMesh.h"
#include "Sound/SoundBase.h"
#include "core/VellmoraCropDatabase.h"

namespace
{
	FVellmoraFarmFeedbackAssets SoundOnly(const TCHAR* SoundName)
	{
		FVellmoraFarmFeedbackAssets Assets;
		Assets.Sound = UVellmoraFarmSettings::MakeAssetPath(TEXT("Sounds"), SoundName);
		return Assets;
	}
}

UVellmoraFarmSettings::UVellmoraFarmSettings()
{
	CropDatabase = MakeAssetPath(TEXT("Data"), TEXT("DA_VellmoraFarm_CropDatabase"));
	TimeMode = EVellmoraFarmTimeMode::GameClock;
	RealSecondsPerGameHour = 60.0f;
	DefaultTimeScale = 1.0f;
	StartHourOfDay = 7.0f;
	DaysPerSeason = 7;
	StartSeason = EVellmoraFarmSeason::Spring;
	bGrowWhileGameClosed = false;
	MaxCatchUpHours = 2880.0f;
	SimulationStepHours = 0.1f;
	SeasonTemperatures = TArray<float>(DefaultSeasonTemperatures, (int32)UE_ARRAY_COUNT(DefaultSeasonTemperatures));
	IndoorTemperature = 20.0f;
	bUseTerrainClimate = true;
	TerrainColdOffset = -14.0f;
	TerrainHotOffset = 12.0f;
	DryingPerHour = 0.025f;
	HeatDryingPerDegree = 0.04f;
	RainWettingPerHour = 0.8f;
	BaseFertility = 0.3f;
	UntillAfterHours = 72.0f;
	bAllowFreeTilling = true;
	bTillLandscape = true;
	TillableTag = FName(TEXT("VellmoraTillable"));
	bTillAnyStaticSurface = false;
	FreeLandCellSize = 100.0f;
	FreeLandChunkCells = 8;
	MaxSlopeDegrees = 28.0f;
	HoeTag = FName(TEXT("Tool.Hoe"));
	WateringCanTag = FName(TEXT("Tool.WateringCan"));
	SickleTag = FName(TEXT("Tool.Sickle"));
	FertilizerTag = FName(TEXT("Farm.Fertilizer"));
	PesticideTag = FName(TEXT("Farm.Pesticide"));
	CompostableTag = FName(TEXT("Farm.Compostable"));
	WaterCapacityStat = FName(TEXT("WaterCapacity"));
	WaterRadiusStat = FName(TEXT("WaterRadius"));
	TillRadiusStat = FName(TEXT("TillRadius"));
	FertilityStat = FName(TEXT("Fertility"));
	UseKey = FKey(TEXT("LeftMouseButton"));
	UseGamepadKey = FKey(TEXT("Gamepad_RightTrigger"));
	InteractKey = FKey(TEXT("E"));
	InteractGamepadKey = FKey(TEXT("Gamepad_FaceButton_Left"));
	InspectWidgetClass = FSoftClassPath(TEXT("/VellmoraFarming/Widgets/WBP_VellmoraFarm_Inspect.WBP_VellmoraFarm_Inspect_C"));
	HUDWidgetClass = FSoftClassPath(TEXT("/VellmoraFarming/Widgets/WBP_VellmoraFarm_HUD.WBP_VellmoraFarm_HUD_C"));
	SoilMesh = MakeAssetPath(TEXT("Meshes"), TEXT("SM_Soil_Tilled_A"));
	WeedsMesh = MakeAssetPath(TEXT("Meshes"), TEXT("SM_Weeds_A"));
	PestsMesh = MakeAssetPath(TEXT("Meshes"), TEXT("SM_Pests_A"));
	WitheredMesh = MakeAssetPath(TEXT("Meshes"), TEXT("SM_Crop_Withered_A"));
	BurstMeshes = {
		TSoftObjectPtr<UStaticMesh>(MakeAssetPath(TEXT("Meshes"), TEXT("SM_Fx_SoilClod"))),
		TSoftObjectPtr<UStaticMesh>(MakeAssetPath(TEXT("Meshes"), TEXT("SM_Fx_WaterDrop"))),
		TSoftObjectPtr<UStaticMesh>(MakeAssetPath(TEXT("Meshes"), TEXT("SM_Fx_Leaf"))),
		TSoftObjectPtr<UStaticMesh>(MakeAssetPath(TEXT("Meshes"), TEXT("SM_Fx_Sparkle"))),
	};
	RainDropMesh = MakeAssetPath(TEXT("Meshes"), TEXT("SM_Fx_RainDrop"));
	Till = SoundOnly(TEXT("S_VellmoraFarm_Till"));
	Plant = SoundOnly(TEXT("S_VellmoraFarm_Plant"));
	Water = SoundOnly(TEXT("S_VellmoraFarm_Water"));
	Fertilize = SoundOnly(TEXT("S_VellmoraFarm_Fertilize"));
	Harvest = SoundOnly(TEXT("S_VellmoraFarm_Harvest"));
	Clear = SoundOnly(TEXT("S_VellmoraFarm_Clear"));
	Refill = SoundOnly(TEXT("S_VellmoraFarm_Refill"));
	Failed = SoundOnly(TEXT("S_VellmoraFarm_Failed"));
	RainLoop = MakeAssetPath(TEXT("Sounds"), TEXT("S_VellmoraFarm_RainLoop"));
	bMeshBursts = true;
}

FName UVellmoraFarmSettings::GetCategoryName() const
{
	return FName(TEXT("Plugins"));
}

const UVellmoraFarmSettings* UVellmoraFarmSettings::Get()
{
	return GetDefault<UVellmoraFarmSettings>();
}

FSoftObjectPath UVellmoraFarmSettings::MakeAssetPath(const FString& Folder, const FString& Name)
{
	return FSoftObjectPath(FString::Printf(TEXT("/VellmoraFarming/%s/%s.%s"), *Folder, *Name, *Name));
}
