/*
 * Loads the farming content through the settings' soft paths and checks that crops, meshes and
 * sounds obey the rules the tests spell out. The fixture mounts the content once, empties the
 * asset loader's error list before each test and turns whatever is left in it afterwards into
 * failures. That list is shared state, so a test that provokes bad loads has to clear it before it
 * ends. The last test writes its own small assets to a temporary folder and reads the logged
 * warnings back through an output device.
 */
#include "core/VellmoraCropDatabase.h"
#include "core/VellmoraCropDefinition.h"
#include "core/VellmoraFarmSettings.h"

#include "Content/TextAssetLoader.h"
#include "Engine/StaticMesh.h"
#include "FarmTestKit.h"
#include "Misc/OutputDevice.h"
#include "Misc/PackageName.h"
#include "Sound/SoundBase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

namespace
{
	std::string Utf8(const FString& S) { return S.ToUtf8(); }

	// The plug-in's own content, mounted where the game mounts it.
	class CropContent : public ::testing::Test
	{
	protected:
		// Runs once before the first test of the suite, because a soft path resolves only after
		// its root is mounted.
		static void SetUpTestSuite()
		{
			MountFarmContent();
		}

		void SetUp() override
		{
			// The error list outlives a single test, so leftovers from earlier loads would
			// otherwise be blamed on this one.
			FTextAssetLoader::ClearLoadErrors();
			Settings = GetDefault<UVellmoraFarmSettings>();
		}

		void TearDown() override
		{
			// A load error fails the test even when its own expectations pass. ADD_FAILURE does
			// not stop the loop, so each error is reported.
			for (const FTextAssetError& Error : FTextAssetLoader::GetLoadErrors())
			{
				ADD_FAILURE() << Utf8(Error.ToString());
			}
		}

		const UVellmoraFarmSettings* Settings = nullptr;
	};

	// Collects warnings for as long as the object lives. It registers its own address with GLog
	// and removes it on destruction, so it must be in scope before the load under test starts.
	struct FContentWarnings : public FOutputDevice
	{
		TArray<FString> Lines;
		FContentWarnings() { GLog->AddOutputDevice(this); }
		~FContentWarnings() { GLog->RemoveOutputDevice(this); }
		virtual void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName&) override
		{
			// The verbosity value can carry flag bits beside the level, so they are masked off
			// first. Errors and plain log lines are not kept.
			if ((Verbosity & ELogVerbosity::VerbosityMask) == ELogVerbosity::Warning) Lines.Add(FString(V));
		}
	};
}

TEST_F(CropContent, DatabaseLoadsFromTheDefaultPathWithValidCrops)
{
	const UVellmoraCropDatabase* Database = Settings->CropDatabase.LoadSynchronous();
	ASSERT_NE(Database, nullptr);
	ASSERT_FALSE(Database->Crops.IsEmpty());

	std::set<std::string> Ids;
	std::set<std::string> Seeds;
	for (const UVellmoraCropDefinition* Crop : Database->Crops)
	{
		ASSERT_NE(Crop, nullptr);
		const std::string Id = Utf8(Crop->GetCropId().ToString());
		SCOPED_TRACE(Id);
		// insert returns false in second when the id is already in the set, which is how a
		// duplicate shows up.
		EXPECT_TRUE(Ids.insert(Id).second) << "duplicate crop id";
		EXPECT_TRUE(Seeds.insert(Utf8(Crop->SeedItemId.ToString())).second) << "duplicate seed";
		EXPECT_FALSE(Crop->SeedItemId.IsNone());
		EXPECT_FALSE(Crop->DisplayName.IsEmpty());
		EXPECT_FALSE(Crop->SeedDisplayName.IsEmpty());
		// Both lookups must lead back to this same object, so two crops sharing an id or a seed
		// would fail here for one of them.
		EXPECT_EQ(Database->FindCrop(Crop->GetCropId()), Crop);
		EXPECT_EQ(Database->FindCropBySeed(Crop->SeedItemId), Crop);

		EXPECT_GT(Crop->GrowthHours, 0.0f);
		EXPECT_LT(Crop->MinTemperature, Crop->MaxTemperature);
		EXPECT_GT(Crop->IdealMoisture, Crop->WaterNeed);
		// NumEnums also counts the trailing MAX entry, hence the minus one. This is an ASSERT
		// because the next lines index the array.
		ASSERT_EQ(Crop->QualityCountMultiplier.Num(), StaticEnum<EVellmoraCropQuality>()->NumEnums() - 1);
		// Multipliers start at 1 or more and never fall from one index to the next, so 1, 1, 1.5
		// passes and 1, 0.9, 1.5 fails.
		EXPECT_GE(Crop->QualityCountMultiplier[0], 1.0f);
		EXPECT_LE(Crop->QualityCountMultiplier[0], Crop->QualityCountMultiplier[1]);
		EXPECT_LE(Crop->QualityCountMultiplier[1], Crop->QualityCountMultiplier[2]);

		ASSERT_GE(Crop->Stages.Num(), 2);
		// The first stage starts at exactly 0 and later starts rise strictly: 0, 0.5, 1 passes,
		// while 0, 0.5, 0.5 fails at stage 2.
		EXPECT_EQ(Crop->Stages[0].StartsAt, 0.0f);
		for (int32 I = 0; I < Crop->Stages.Num(); ++I)
		{
			EXPECT_NE(Crop->Stages[I].Mesh, nullptr) << "stage " << I;
			EXPECT_FALSE(Crop->Stages[I].DisplayName.IsEmpty()) << "stage " << I;
			if (I > 0)
			{
				EXPECT_GT(Crop->Stages[I].StartsAt, Crop->Stages[I - 1].StartsAt) << "stage " << I;
			}
		}
		// Full growth must resolve to the last stage, which is index 3 for a crop with four
		// stages.
		EXPECT_EQ(Crop->GetStageIndex(1.0f), Crop->Stages.Num() - 1);

		ASSERT_FALSE(Crop->Yields.IsEmpty());
		EXPECT_NE(Crop->GetProduceItemId(), Crop->SeedItemId);
		for (const FVellmoraCropYield& Row : Crop->Yields)
		{
			EXPECT_FALSE(Row.ItemId.IsNone());
			// Equal counts are allowed and give a fixed yield.
			EXPECT_LE(Row.MinCount, Row.MaxCount);
			EXPECT_GT(Row.Chance, 0.0f);
		}
		if (Crop->bMultiHarvest)
		{
			EXPECT_GT(Crop->RegrowHours, 0.0f);
			EXPECT_NE(Crop->HarvestedMesh, nullptr);
		}
	}
}

// The shipped crops between them show every rule a crop can have.
TEST_F(CropContent, ShippedCropsCoverEveryCropRule)
{
	const UVellmoraCropDatabase* Database = Settings->CropDatabase.LoadSynchronous();
	ASSERT_NE(Database, nullptr);

	std::set<std::string> Rules;
	for (const UVellmoraCropDefinition* Crop : Database->Crops)
	{
		ASSERT_NE(Crop, nullptr);
		// The kind's own enum name goes into the set, so a crop of a kind not listed in Expected
		// makes the comparison fail.
		Rules.insert(Utf8(StaticEnum<EVellmoraCropKind>()->GetNameStringByValue((int64)Crop->Kind)));
		if (!Crop->bMultiHarvest) Rules.insert("single harvest");
		// A MaxHarvests of 0 stands for no limit; a positive value counts as limited regrowth.
		if (Crop->bMultiHarvest && Crop->MaxHarvests == 0) Rules.insert("endless regrowth");
		if (Crop->bMultiHarvest && Crop->MaxHarvests > 0) Rules.insert("limited regrowth");
		if (Crop->bWithersOutOfSeason && !Crop->GrowsInSeason(EVellmoraFarmSeason::Winter)) Rules.insert("withers out of season");
		if (Crop->GrowsInSeason(EVellmoraFarmSeason::Winter)) Rules.insert("grows in winter");
		if (Crop->MinTemperature > Settings->SeasonTemperatures[(int32)EVellmoraFarmSeason::Spring]) Rules.insert("needs warmth");
		if (!Crop->AllowedBiomes.IsEmpty()) Rules.insert("biome-limited");
		if (!Crop->FoodEffects.IsEmpty()) Rules.insert("food effects");
		if (!Crop->HarvestToolTag.IsNone()) Rules.insert("harvest tool");
		if (!Crop->bNeedsTilledSoil) Rules.insert("untilled soil");
		if (!Crop->ClearYields.IsEmpty()) Rules.insert("clear yields");
		if (!Crop->CropId.IsNone()) Rules.insert("explicit id");
	}
	const std::set<std::string> Expected = {"Crop", "Bush", "Tree", "single harvest", "endless regrowth", "limited regrowth",
		"withers out of season", "grows in winter", "needs warmth", "biome-limited", "food effects", "harvest tool",
		"untilled soil", "clear yields", "explicit id"};
	// Set equality works both ways: a rule no crop shows and a name nobody expected both fail.
	EXPECT_EQ(Rules, Expected);
}

TEST_F(CropContent, MeshesAndSoundsNamedByTheSettingsLoad)
{
	TArray<const TSoftObjectPtr<UStaticMesh>*> Meshes = {
		&Settings->SoilMesh, &Settings->WeedsMesh, &Settings->PestsMesh, &Settings->WitheredMesh, &Settings->RainDropMesh};
	for (const TSoftObjectPtr<UStaticMesh>& Burst : Settings->BurstMeshes)
	{
		Meshes.Add(&Burst);
	}
	for (const TSoftObjectPtr<UStaticMesh>* Mesh : Meshes)
	{
		const UStaticMesh* Loaded = Mesh->LoadSynchronous();
		ASSERT_NE(Loaded, nullptr) << Utf8(Mesh->ToString());
		const FBox Box = Loaded->GetBoundingBox();
		EXPECT_TRUE(Box.IsValid) << Utf8(Mesh->ToString());
		// The smallest extent must be positive, so a flat mesh of 100 by 100 by 0 is rejected.
		EXPECT_GT(Box.GetSize().GetMin(), 0.0f) << Utf8(Mesh->ToString());
	}

	const FVellmoraFarmFeedbackAssets* Feedback[] = {&Settings->Till, &Settings->Plant, &Settings->Water, &Settings->Fertilize,
		&Settings->Harvest, &Settings->Clear, &Settings->Refill, &Settings->Failed};
	// Ties the list to the enum at compile time: a value added before Failed stops the build until
	// its assets are listed here.
	static_assert(UE_ARRAY_COUNT(Feedback) == (size_t)EVellmoraFarmFeedback::Failed + 1);
	for (const FVellmoraFarmFeedbackAssets* Assets : Feedback)
	{
		const USoundBase* Sound = Assets->Sound.LoadSynchronous();
		ASSERT_NE(Sound, nullptr) << Utf8(Assets->Sound.ToString());
		EXPECT_GT(Sound->GetDuration(), 0.0f);
		EXPECT_FALSE(Sound->IsLooping()) << Utf8(Assets->Sound.ToString());
		EXPECT_TRUE(Assets->Effect.IsNull());
	}
	const USoundBase* Rain = Settings->RainLoop.LoadSynchronous();
	ASSERT_NE(Rain, nullptr);
	EXPECT_TRUE(Rain->IsLooping());
}

TEST_F(CropContent, MissingCropDatabaseLoadsAsNull)
{
	const TSoftObjectPtr<UVellmoraCropDatabase> Missing(UVellmoraFarmSettings::MakeAssetPath(TEXT("Data"), TEXT("DA_NoSuchDatabase")));
	EXPECT_EQ(Missing.LoadSynchronous(), nullptr);
	// Drops any error the failed load recorded, since TearDown would report it as a failure.
	FTextAssetLoader::ClearLoadErrors();
}

// Values a crop cannot have are told like bad numbers, naming the asset and line, also when the
// crop comes through the database the settings name; the crop loads with its defaults there.
TEST_F(CropContent, ValuesOutOfTheirRangeAreToldOnceNamingTheCropAsset)
{
	// The process id keeps test processes running at the same time out of each other's folder.
	const std::filesystem::path Dir = std::filesystem::temp_directory_path() / ("vellmora-crop-range-" + std::to_string(::getpid()));
	std::filesystem::create_directories(Dir);
	std::ofstream(Dir / "DA_RangeCrops.vasset") << "Begin Object Class=/Script/VellmoraFarming.VellmoraCropDatabase Name=\"DA_RangeCrops\"\n"
		"   +Crops=/VellmoraRange/DA_Crop_Negative.DA_Crop_Negative\n"
		"End Object\n";
	std::ofstream(Dir / "DA_Crop_Negative.vasset") << "Begin Object Class=/Script/VellmoraFarming.VellmoraCropDefinition Name=\"DA_Crop_Negative\"\n"
		"   SeedItemId=NegativeSeed\n"
		"   GrowthHours=-12\n"
		"   +Yields=(ItemId=Negative,Chance=1.5)\n"
		"   RegrowFromGrowth=0.5\n"
		"End Object\n";
	FPackageName::RegisterMountPoint(TEXT("/VellmoraRange/"), FString::FromUtf8(Dir.string().c_str()) + TEXT("/"));

	FScopedFarmSettings Scoped;
	Scoped->CropDatabase = TSoftObjectPtr<UVellmoraCropDatabase>(FSoftObjectPath(TEXT("/VellmoraRange/DA_RangeCrops.DA_RangeCrops")));
	FContentWarnings Warnings;
	const UVellmoraCropDatabase* Database = Scoped->CropDatabase.LoadSynchronous();
	ASSERT_NE(Database, nullptr);
	ASSERT_EQ(Database->Crops.Num(), 1);
	const UVellmoraCropDefinition* Crop = Database->Crops[0];
	ASSERT_NE(Crop, nullptr);
	EXPECT_EQ(Crop->GrowthHours, GetDefault<UVellmoraCropDefinition>()->GrowthHours);
	// The Chance of 1.5 costs the whole entry, not just that field, so no yield is left.
	EXPECT_TRUE(Crop->Yields.IsEmpty());
	EXPECT_EQ(Crop->RegrowFromGrowth, 0.5f) << "the lines after a bad one still load";

	const FString Joined = FString::Join(Warnings.Lines, TEXT("\n"));
	// Exactly two warnings means each bad value is told once, and it guards the two indexed reads
	// below.
	ASSERT_EQ(Warnings.Lines.Num(), 2) << Utf8(Joined);
	EXPECT_TRUE(Warnings.Lines[0].Contains(TEXT("DA_Crop_Negative.vasset:3")) && Warnings.Lines[0].Contains(TEXT("GrowthHours"))
		&& Warnings.Lines[0].Contains(TEXT("less than 0"))) << Utf8(Joined);
	EXPECT_TRUE(Warnings.Lines[1].Contains(TEXT("DA_Crop_Negative.vasset:4")) && Warnings.Lines[1].Contains(TEXT("outside 0 to 1"))) << Utf8(Joined);

	FPackageName::UnRegisterMountPoint(TEXT("/VellmoraRange/"), FString::FromUtf8(Dir.string().c_str()) + TEXT("/"));
	std::filesystem::remove_all(Dir);
	FTextAssetLoader::ClearLoadErrors();
}
