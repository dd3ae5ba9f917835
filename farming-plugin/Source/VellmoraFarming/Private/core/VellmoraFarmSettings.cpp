/*
 * Supplies the default asset references of the plugin's settings and one shared way to read them.
 * The constructor builds each reference from a folder and an asset name; that only formats a path,
 * so nothing is loaded until a user of the setting asks for it. Readers go through the class
 * default object, so they all see the same values.
 */
#include "core/VellmoraFarmSettings.h"

#include "Engine/StaticMesh.h"
#include "Sound/SoundBase.h"
#include "core/VellmoraCropDatabase.h"

static const FName NAME_Plugins(TEXT("Plugins"));

namespace
{
	FVellmoraFarmFeedbackAssets SoundOnly(const TCHAR* SoundName)
	{
		// Whatever else the feedback set holds keeps its own defaults; only the sound is filled
		// in.
		FVellmoraFarmFeedbackAssets Assets;
		Assets.Sound = UVellmoraFarmSettings::MakeAssetPath(TEXT("Sounds"), SoundName);
		return Assets;
	}
}

UVellmoraFarmSettings::UVellmoraFarmSettings()
{
	CropDatabase = MakeAssetPath(TEXT("Data"), TEXT("DA_VellmoraFarm_CropDatabase"));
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
}

FName UVellmoraFarmSettings::GetCategoryName() const
{
	return NAME_Plugins;
}

const UVellmoraFarmSettings* UVellmoraFarmSettings::Get()
{
	return GetDefault<UVellmoraFarmSettings>();
}

FSoftObjectPath UVellmoraFarmSettings::MakeAssetPath(const FString& Folder, const FString& Name)
{
	// An object path names the package and then the object inside it, so the name is written
	// twice: Meshes and SM_Weeds_A give /VellmoraFarming/Meshes/SM_Weeds_A.SM_Weeds_A.
	return FSoftObjectPath(FString::Printf(TEXT("/VellmoraFarming/%s/%s.%s"), *Folder, *Name, *Name));
}
