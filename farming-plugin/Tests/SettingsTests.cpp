/*
 * Checks the farming settings by rebuilding their class default object from a temporary project
 * folder and comparing what it then holds. A test that depends on config first creates an
 * FScopedFarmProject, optionally with ini text, and only then asks for the settings, because the
 * values are taken from the config while that object is built. The project directory, GConfig and
 * the default object are shared by the whole process, so the scope's destructor puts them back for
 * the next test. The remaining tests cover asset path building and where the settings are listed.
 */
#include "core/VellmoraFarmSettings.h"

#include "Misc/ConfigCacheIni.h"
#include "Misc/Paths.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

namespace
{
	std::string Utf8(const FString& S) { return S.ToUtf8(); }

	// Points the project (and so its config) at a fresh folder for one test, with an optional
	// DefaultGame.ini, and rebuilds the settings' default object from it.
	class FScopedFarmProject
	{
	public:
		// The order matters: the ini must be on disk and the project directory switched before
		// GConfig reloads, and GConfig must be reloaded before the default object is rebuilt from
		// it. An empty string writes no ini at all, which is the case of a project without config.
		explicit FScopedFarmProject(const std::string& DefaultGameIni = std::string())
		{
			static int Counter = 0;
			// The process id keeps test processes running side by side apart, and the counter
			// separates the scopes within one process, so the third scope of process 812 gets a
			// name ending in 812-3.
			Dir = std::filesystem::temp_directory_path() /
				("vellmora-farmsettings-" + std::to_string(::getpid()) + "-" + std::to_string(++Counter));
			// Process ids are reused, so a folder of the same name may remain from a run that
			// ended early; its ini would otherwise leak into this test.
			std::filesystem::remove_all(Dir);
			std::filesystem::create_directories(Dir / "Config");
			if (!DefaultGameIni.empty())
			{
				// The stream is a temporary, so it is flushed and closed at the end of this
				// statement, before the reload below reads the file.
				std::ofstream(Dir / "Config" / "DefaultGame.ini", std::ios::binary) << DefaultGameIni;
			}
			Previous = FPaths::ProjectDir();
			FPaths::SetProjectDir(FString(Dir.string().c_str()));
			GConfig->ReloadFromProject();
			// Cleared before the rebuild, not after it: the tests read the errors which importing
			// this project's values reports, and a later clear would wipe them.
			GConfig->ClearImportErrors();
			UVellmoraFarmSettings::StaticClass()->ResetDefaultObject();
		}

		// Runs the same steps as the constructor with the old directory, so later tests see
		// neither this project's values nor its import errors.
		~FScopedFarmProject()
		{
			FPaths::SetProjectDir(Previous);
			GConfig->ReloadFromProject();
			GConfig->ClearImportErrors();
			UVellmoraFarmSettings::StaticClass()->ResetDefaultObject();
			// The overload taking an error code reports failure through it instead of throwing; an
			// exception leaving a destructor would end the test process.
			std::error_code Ec;
			std::filesystem::remove_all(Dir, Ec);
		}

	private:
		std::filesystem::path Dir;
		FString Previous;
	};

	// Returns a property's value as config-style text, which lets one string map cover numbers,
	// enums, structs and arrays alike. No default value is passed to compare with, so a struct is
	// written with all its fields, even an empty Effect.
	std::string ExportProperty(const UVellmoraFarmSettings* Settings, const FProperty* Property)
	{
		FString Text;
		Property->ExportTextItem(Text, Property->ContainerPtrToValuePtr<void>(Settings), nullptr, nullptr, PPF_None);
		return Utf8(Text);
	}

	// Builds the exported text of a sound entry without an effect. "S_VellmoraFarm_Till" becomes
	// (Sound="/VellmoraFarming/Sounds/S_VellmoraFarm_Till.S_VellmoraFarm_Till",Effect="").
	std::string Sound(const char* Name)
	{
		return std::string("(Sound=\"/VellmoraFarming/Sounds/") + Name + "." + Name + "\",Effect=\"\")";
	}
}

// With no config at all the project runs on exactly these values; every config property is listed,
// so a new setting cannot slip in without its default being checked.
TEST(FarmSettings, DefaultsWithoutConfig)
{
	FScopedFarmProject Project;
	const UVellmoraFarmSettings* Settings = UVellmoraFarmSettings::Get();
	ASSERT_NE(Settings, nullptr);
	// The settings are read from the class default object itself, which is why resetting that
	// object is enough to change what Get() returns.
	EXPECT_EQ(Settings, GetDefault<UVellmoraFarmSettings>());
	EXPECT_TRUE(GConfig->GetLastImportErrors().IsEmpty());

	// Values are in export format: floats with six decimals, booleans as True or False, enums by
	// name. The map sorts by key, so the order of declaration in the settings class doesn't
	// matter.
	const std::map<std::string, std::string> Expected = {
		{"CropDatabase", "/VellmoraFarming/Data/DA_VellmoraFarm_CropDatabase.DA_VellmoraFarm_CropDatabase"},
		{"TimeMode", "GameClock"},
		{"RealSecondsPerGameHour", "60.000000"},
		{"DefaultTimeScale", "1.000000"},
		{"StartHourOfDay", "7.000000"},
		{"Features", "(bSeasons=True,bWateringNeeded=True,bWitherAndRot=True,bWeedsAndPests=True,bQuality=True,bInspectCard=True,bHUD=True)"},
		{"DaysPerSeason", "7"},
		{"StartSeason", "Spring"},
		{"bGrowWhileGameClosed", "False"},
		{"MaxCatchUpHours", "2880.000000"},
		{"SimulationStepHours", "0.100000"},
		{"SeasonTemperatures", "(15.000000,24.000000,13.000000,-2.000000)"},
		{"IndoorTemperature", "20.000000"},
		{"bUseTerrainClimate", "True"},
		{"TerrainColdOffset", "-14.000000"},
		{"TerrainHotOffset", "12.000000"},
		{"DryingPerHour", "0.025000"},
		{"HeatDryingPerDegree", "0.040000"},
		{"RainWettingPerHour", "0.800000"},
		{"BaseFertility", "0.300000"},
		{"UntillAfterHours", "72.000000"},
		{"bAllowFreeTilling", "True"},
		{"bTillLandscape", "True"},
		{"TillableTag", "VellmoraTillable"},
		{"bTillAnyStaticSurface", "False"},
		{"FreeLandCellSize", "100.000000"},
		{"FreeLandChunkCells", "8"},
		{"MaxSlopeDegrees", "28.000000"},
		{"HoeTag", "Tool.Hoe"},
		{"WateringCanTag", "Tool.WateringCan"},
		{"SickleTag", "Tool.Sickle"},
		{"FertilizerTag", "Farm.Fertilizer"},
		{"PesticideTag", "Farm.Pesticide"},
		{"CompostableTag", "Farm.Compostable"},
		{"WaterCapacityStat", "WaterCapacity"},
		{"WaterRadiusStat", "WaterRadius"},
		{"TillRadiusStat", "TillRadius"},
		{"FertilityStat", "Fertility"},
		{"UseKey", "LeftMouseButton"},
		{"UseGamepadKey", "Gamepad_RightTrigger"},
		{"InteractKey", "E"},
		{"InteractGamepadKey", "Gamepad_FaceButton_Left"},
		{"InspectWidgetClass", "/VellmoraFarming/Widgets/WBP_VellmoraFarm_Inspect.WBP_VellmoraFarm_Inspect_C"},
		{"HUDWidgetClass", "/VellmoraFarming/Widgets/WBP_VellmoraFarm_HUD.WBP_VellmoraFarm_HUD_C"},
		{"SoilMesh", "/VellmoraFarming/Meshes/SM_Soil_Tilled_A.SM_Soil_Tilled_A"},
		{"WeedsMesh", "/VellmoraFarming/Meshes/SM_Weeds_A.SM_Weeds_A"},
		{"PestsMesh", "/VellmoraFarming/Meshes/SM_Pests_A.SM_Pests_A"},
		{"WitheredMesh", "/VellmoraFarming/Meshes/SM_Crop_Withered_A.SM_Crop_Withered_A"},
		{"BurstMeshes",
			"(\"/VellmoraFarming/Meshes/SM_Fx_SoilClod.SM_Fx_SoilClod\",\"/VellmoraFarming/Meshes/SM_Fx_WaterDrop.SM_Fx_WaterDrop\","
			"\"/VellmoraFarming/Meshes/SM_Fx_Leaf.SM_Fx_Leaf\",\"/VellmoraFarming/Meshes/SM_Fx_Sparkle.SM_Fx_Sparkle\")"},
		{"RainDropMesh", "/VellmoraFarming/Meshes/SM_Fx_RainDrop.SM_Fx_RainDrop"},
		{"Till", Sound("S_VellmoraFarm_Till")},
		{"Plant", Sound("S_VellmoraFarm_Plant")},
		{"Water", Sound("S_VellmoraFarm_Water")},
		{"Fertilize", Sound("S_VellmoraFarm_Fertilize")},
		{"Harvest", Sound("S_VellmoraFarm_Harvest")},
		{"Clear", Sound("S_VellmoraFarm_Clear")},
		{"Refill", Sound("S_VellmoraFarm_Refill")},
		{"Failed", Sound("S_VellmoraFarm_Failed")},
		{"RainLoop", "/VellmoraFarming/Sounds/S_VellmoraFarm_RainLoop.S_VellmoraFarm_RainLoop"},
		{"bMeshBursts", "True"},
	};

	std::map<std::string, std::string> Actual;
	// Inherited properties are left out, so the map has to list only what the settings class
	// declares itself.
	for (TFieldIterator<FProperty> It(UVellmoraFarmSettings::StaticClass(), EFieldIteratorFlags::ExcludeSuper); It; ++It)
	{
		EXPECT_TRUE(It->HasAnyPropertyFlags(CPF_Config)) << Utf8(It->GetName()) << " is not stored in config";
		Actual[Utf8(It->GetName())] = ExportProperty(Settings, *It);
	}
	// Comparing whole maps catches a changed default, a property missing from the list and a
	// listed name that no longer exists.
	EXPECT_EQ(Actual, Expected);
}

// The two fixed-size arrays are indexed by enumerations, so their lengths must match them.
TEST(FarmSettings, PerSeasonAndPerBurstArraysMatchTheirEnums)
{
	FScopedFarmProject Project;
	const UVellmoraFarmSettings* Settings = UVellmoraFarmSettings::Get();
	// NumEnums also counts the _MAX entry that the engine appends, hence the subtraction: four
	// seasons give 5 - 1 = 4 temperatures.
	EXPECT_EQ(Settings->SeasonTemperatures.Num(), StaticEnum<EVellmoraFarmSeason>()->NumEnums() - 1);
	EXPECT_EQ(Settings->BurstMeshes.Num(), StaticEnum<EVellmoraFarmBurst>()->NumEnums() - 1);
	// Equal lengths would not reveal a reordered list, so one entry of each array is also looked
	// up through its enum value.
	EXPECT_EQ(Settings->BurstMeshes[(int32)EVellmoraFarmBurst::Sparkle].GetAssetName(), TEXT("SM_Fx_Sparkle"));
	EXPECT_FLOAT_EQ(Settings->SeasonTemperatures[(int32)EVellmoraFarmSeason::Winter], -2.0f);
}

// A key name the input system does not know binds nothing, silently.
TEST(FarmSettings, DefaultKeysAreKnownKeys)
{
	FScopedFarmProject Project;
	const UVellmoraFarmSettings* Settings = UVellmoraFarmSettings::Get();
	for (const FKey* Key : {&Settings->UseKey, &Settings->UseGamepadKey, &Settings->InteractKey, &Settings->InteractGamepadKey})
	{
		EXPECT_TRUE(Key->IsValid()) << Utf8(Key->ToString());
	}
	EXPECT_TRUE(Settings->UseGamepadKey.IsGamepadKey());
	EXPECT_TRUE(Settings->InteractGamepadKey.IsGamepadKey());
	EXPECT_TRUE(Settings->UseKey.IsMouseButton());
}

// An object path names the asset twice, once as the package and once after the dot as the object
// inside it. The last case shows that a folder may itself contain a slash.
TEST(FarmSettings, MakeAssetPathNamesTheAssetInsideItsFolder)
{
	struct FCase
	{
		const TCHAR* Folder;
		const TCHAR* Name;
		const char* Path;
	};
	const FCase Cases[] = {
		{TEXT("Data"), TEXT("DA_VellmoraFarm_CropDatabase"), "/VellmoraFarming/Data/DA_VellmoraFarm_CropDatabase.DA_VellmoraFarm_CropDatabase"},
		{TEXT("Sounds"), TEXT("S_VellmoraFarm_Till"), "/VellmoraFarming/Sounds/S_VellmoraFarm_Till.S_VellmoraFarm_Till"},
		{TEXT("Meshes/Fx"), TEXT("SM_Fx_Leaf"), "/VellmoraFarming/Meshes/Fx/SM_Fx_Leaf.SM_Fx_Leaf"},
	};
	for (const FCase& Case : Cases)
	{
		const FSoftObjectPath Path = UVellmoraFarmSettings::MakeAssetPath(Case.Folder, Case.Name);
		EXPECT_EQ(Utf8(Path.ToString()), Case.Path);
		EXPECT_EQ(Path.GetAssetName(), FString(Case.Name));
	}
}

// Needs no project scope, since these names don't depend on config values.
TEST(FarmSettings, ShownUnderPlugins)
{
	const UVellmoraFarmSettings* Settings = UVellmoraFarmSettings::Get();
	EXPECT_EQ(Settings->GetCategoryName(), FName(TEXT("Plugins")));
	EXPECT_EQ(Settings->GetSectionName(), FName(TEXT("VellmoraFarmSettings")));
	// "Game" selects DefaultGame.ini, the file FScopedFarmProject writes; under another config
	// name the ini text of the tests would not be read.
	EXPECT_EQ(UVellmoraFarmSettings::StaticClass()->GetConfigName(), FName(TEXT("Game")));
}

TEST(FarmSettings, ReadsEveryKindOfValueFromTheProjectConfig)
{
	// The section header has to be the class path, module and class name without the U prefix, for
	// the lines below it to reach these settings. Each line stands for a kind of value or syntax,
	// including a partial struct, a fixed list and a "+" array line.
	FScopedFarmProject Project(
		"[/Script/VellmoraFarming.VellmoraFarmSettings]\n"
		"TimeMode=RealTime\n"
		"RealSecondsPerGameHour=2.5\n"
		"DaysPerSeason=28\n"
		"bTillAnyStaticSurface=True\n"
		"TillableTag=Farm.Soil\n"
		"StartSeason=Winter\n"
		"UseKey=F\n"
		"Features=(bSeasons=False,bHUD=False)\n"
		"SeasonTemperatures=(10,30,12,-5)\n"
		"CropDatabase=/MyGame/Data/DA_Crops.DA_Crops\n"
		"HUDWidgetClass=/MyGame/UI/WBP_Hud.WBP_Hud_C\n"
		"Till=(Sound=/MyGame/Sounds/S_Dig.S_Dig)\n"
		"+BurstMeshes=/MyGame/Meshes/SM_Extra.SM_Extra\n");
	const UVellmoraFarmSettings* Settings = UVellmoraFarmSettings::Get();
	EXPECT_TRUE(GConfig->GetLastImportErrors().IsEmpty())
		<< (GConfig->GetLastImportErrors().IsEmpty() ? std::string() : Utf8(GConfig->GetLastImportErrors()[0].ToString()));

	EXPECT_EQ(Settings->TimeMode, EVellmoraFarmTimeMode::RealTime);
	EXPECT_FLOAT_EQ(Settings->RealSecondsPerGameHour, 2.5f);
	EXPECT_EQ(Settings->DaysPerSeason, 28);
	EXPECT_TRUE(Settings->bTillAnyStaticSurface);
	EXPECT_EQ(Settings->TillableTag, FName(TEXT("Farm.Soil")));
	EXPECT_EQ(Settings->StartSeason, EVellmoraFarmSeason::Winter);
	EXPECT_EQ(Settings->UseKey, FKey(TEXT("F")));
	// A struct value sets the named fields and keeps the others.
	EXPECT_FALSE(Settings->Features.bSeasons);
	EXPECT_FALSE(Settings->Features.bHUD);
	EXPECT_TRUE(Settings->Features.bQuality);
	// Asserted rather than expected, because the next line indexes the array and must not run on a
	// shorter one.
	ASSERT_EQ(Settings->SeasonTemperatures.Num(), 4);
	EXPECT_FLOAT_EQ(Settings->SeasonTemperatures[1], 30.0f);
	EXPECT_EQ(Utf8(Settings->CropDatabase.ToString()), "/MyGame/Data/DA_Crops.DA_Crops");
	EXPECT_EQ(Utf8(Settings->HUDWidgetClass.ToString()), "/MyGame/UI/WBP_Hud.WBP_Hud_C");
	EXPECT_EQ(Utf8(Settings->Till.Sound.ToString()), "/MyGame/Sounds/S_Dig.S_Dig");
	// The project's list replaces the default list rather than adding to it, so readers that index
	// it by burst kind must check the index.
	ASSERT_EQ(Settings->BurstMeshes.Num(), 1);
	EXPECT_EQ(Settings->BurstMeshes[0].GetAssetName(), TEXT("SM_Extra"));
	// Untouched keys keep their defaults.
	EXPECT_FLOAT_EQ(Settings->StartHourOfDay, 7.0f);
	EXPECT_EQ(Settings->InteractKey, FKey(TEXT("E")));
}

// Covers an integer, an enum, a boolean and a float that can't be parsed, each given a word that
// is no value of its type.
TEST(FarmSettings, BadConfigValuesAreReportedAndLeaveTheDefaults)
{
	FScopedFarmProject Project(
		"[/Script/VellmoraFarming.VellmoraFarmSettings]\n"
		"DaysPerSeason=lots\n"
		"TimeMode=Sundial\n"
		"bMeshBursts=perhaps\n"
		"MaxSlopeDegrees=steep\n"
		"FreeLandChunkCells=12\n");
	const UVellmoraFarmSettings* Settings = UVellmoraFarmSettings::Get();

	// One error for each of the four bad lines; the valid fifth line adds none. The count is exact
	// because the scope cleared earlier errors before the import.
	EXPECT_EQ(GConfig->GetLastImportErrors().Num(), 4);
	EXPECT_EQ(Settings->DaysPerSeason, 7);
	EXPECT_EQ(Settings->TimeMode, EVellmoraFarmTimeMode::GameClock);
	EXPECT_TRUE(Settings->bMeshBursts);
	EXPECT_FLOAT_EQ(Settings->MaxSlopeDegrees, 28.0f);
	// A good line next to bad ones still applies.
	EXPECT_EQ(Settings->FreeLandChunkCells, 12);
}
