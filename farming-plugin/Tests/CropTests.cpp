/*
 * Checks crop definitions and the crop database by building small objects in the transient package
 * and comparing what their lookup methods return. Most tests are tables: one crop is emptied and
 * refilled for each row, so a row must set the fields it depends on. The definition tests pin the
 * fallback from crop id to asset name, the choice of stage and produce, the season and biome
 * filters, and the class defaults. The database test then relies on those ids and seeds to show
 * which entry a search returns when the list holds nulls, duplicates and crops without an id or
 * seed.
 */
#include "core/VellmoraCropDatabase.h"
#include "core/VellmoraCropDefinition.h"

#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace
{
	// Gives a std::string so that gtest compares text rather than pointers against the char
	// literals and prints it readably on failure.
	std::string Utf8(const FString& S) { return S.ToUtf8(); }

	// An omitted id or seed stays None. With no id, GetCropId has to derive one from the asset
	// name, which is what several tests want.
	UVellmoraCropDefinition* MakeCrop(const TCHAR* AssetName, FName CropId = NAME_None, FName Seed = NAME_None)
	{
		UVellmoraCropDefinition* Crop = NewObject<UVellmoraCropDefinition>(GetTransientPackage(), FName(AssetName));
		Crop->CropId = CropId;
		Crop->SeedItemId = Seed;
		return Crop;
	}

	FVellmoraCropYield Yield(FName Item)
	{
		FVellmoraCropYield Row;
		Row.ItemId = Item;
		return Row;
	}

	// Asset names must be unique within the transient package, so each case gets its own.
	FString UniqueName(const TCHAR* Base)
	{
		// Static, so the number keeps rising across calls. It is incremented before use, so the
		// first name ends in _1.
		static int32 Counter = 0;
		return FString::Printf(TEXT("%s_%d"), Base, ++Counter);
	}
}

TEST(CropDefinition, IdAndDisplayNameFallBackToTheAssetName)
{
	struct FCase
	{
		const TCHAR* AssetName;
		const TCHAR* CropId;
		const char* ExpectedId;
	};
	// The prefix is dropped whatever its case, but only at the very start and only with its final
	// underscore: "DA_CropOnion" and "XDA_Crop_Leek" stay whole. An explicit crop id beats the
	// asset name.
	const FCase Cases[] = {
		{TEXT("DA_Crop_Carrot"), nullptr, "Carrot"},
		{TEXT("da_crop_Beet"), nullptr, "Beet"},
		{TEXT("Carrot"), nullptr, "Carrot"},
		{TEXT("DA_CropOnion"), nullptr, "DA_CropOnion"},
		{TEXT("XDA_Crop_Leek"), nullptr, "XDA_Crop_Leek"},
		{TEXT("DA_Crop_Wheat"), TEXT("WinterWheat"), "WinterWheat"},
	};
	for (const FCase& Case : Cases)
	{
		UVellmoraCropDefinition* Crop = MakeCrop(Case.AssetName, Case.CropId ? FName(Case.CropId) : FName());
		EXPECT_EQ(Utf8(Crop->GetCropId().ToString()), Case.ExpectedId) << Utf8(FString(Case.AssetName));
		EXPECT_EQ(Utf8(Crop->GetDisplayNameOrId().ToString()), Case.ExpectedId);
		// The asset manager lists crops by object name, whatever their crop id.
		const FPrimaryAssetId Id = Crop->GetPrimaryAssetId();
		EXPECT_EQ(Id.PrimaryAssetType.GetName(), FName(TEXT("VellmoraCrop")));
		EXPECT_EQ(Id.PrimaryAssetName, FName(Case.AssetName));
	}

	UVellmoraCropDefinition* Named = MakeCrop(TEXT("DA_Crop_Radish"));
	Named->DisplayName = FText::FromString(TEXT("Red Radish"));
	// Setting a display name changes only the shown text; the id still comes from the asset name.
	EXPECT_EQ(Named->GetDisplayNameOrId().ToString(), TEXT("Red Radish"));
	EXPECT_EQ(Named->GetCropId(), FName(TEXT("Radish")));
}

TEST(CropDefinition, StageIndexReachesTheLastStageOnlyWhenFullyGrown)
{
	struct FCase
	{
		std::initializer_list<float> StartsAt;
		float Growth;
		int32 Expected;
	};
	// A stage qualifies once growth reaches its StartsAt, but the last one also needs growth of 1.
	// So 0.99 passes the 0.7 start and still gives index 1, while 1.0 gives 2. Growth below 0 or
	// before the first start gives 0. An empty list gives 0 too, so callers can't take the result
	// as a valid index without checking the list.
	const FCase Cases[] = {
		{{0.0f, 0.3f, 0.7f}, 0.0f, 0},
		{{0.0f, 0.3f, 0.7f}, 0.29f, 0},
		{{0.0f, 0.3f, 0.7f}, 0.3f, 1},
		{{0.0f, 0.3f, 0.7f}, 0.69f, 1},
		{{0.0f, 0.3f, 0.7f}, 0.99f, 1},
		{{0.0f, 0.3f, 0.7f}, 1.0f, 2},
		{{0.0f, 0.3f, 0.7f}, 7.0f, 2},
		{{0.0f, 0.3f, 0.7f}, -0.5f, 0},
		{{0.2f, 0.5f}, 0.1f, 0},
		{{}, 0.5f, 0},
		{{}, 1.0f, 0},
		{{0.5f}, 0.9f, 0},
		{{0.5f}, 1.0f, 0},
		// Unsorted stages: the last qualifying index wins.
		{{0.0f, 0.6f, 0.2f, 0.9f}, 0.7f, 2},
		{{0.0f, 0.6f, 0.2f, 0.9f}, 0.4f, 2},
		{{0.0f, 0.6f, 0.2f, 0.9f}, 0.1f, 0},
	};
	UVellmoraCropDefinition* Crop = MakeCrop(TEXT("DA_Crop_Staged"));
	for (const FCase& Case : Cases)
	{
		// The crop is shared by the rows, so the stages of the previous row must go first.
		Crop->Stages.Reset();
		for (float StartsAt : Case.StartsAt)
		{
			Crop->Stages.AddDefaulted_GetRef().StartsAt = StartsAt;
		}
		EXPECT_EQ(Crop->GetStageIndex(Case.Growth), Case.Expected) << Case.StartsAt.size() << " stages, growth " << Case.Growth;
	}
}

TEST(CropDefinition, ProduceIsTheFirstYieldThatIsNotTheSeed)
{
	const FName Seed(TEXT("CarrotSeed"));
	const FName Carrot(TEXT("Carrot"));
	struct FCase
	{
		const char* Label;
		std::initializer_list<FName> Items;
		FName Expected;
	};
	// The expected item is the first one that is neither None nor the seed. If there is none, the
	// first row's item is returned as it stands: {Seed} gives the seed, {None, Seed} gives None.
	const FCase Cases[] = {
		{"seed then produce", {Seed, Carrot}, Carrot},
		{"only the seed", {Seed}, Seed},
		{"none then produce", {NAME_None, Carrot}, Carrot},
		{"none then seed", {NAME_None, Seed}, NAME_None},
		{"no yields", {}, NAME_None},
	};
	UVellmoraCropDefinition* Crop = MakeCrop(TEXT("DA_Crop_Yields"), NAME_None, Seed);
	for (const FCase& Case : Cases)
	{
		Crop->Yields.Reset();
		for (FName Item : Case.Items)
		{
			Crop->Yields.Add(Yield(Item));
		}
		EXPECT_EQ(Crop->GetProduceItemId(), Case.Expected) << Case.Label;
	}
}

TEST(CropDefinition, SeasonsAndBiomes)
{
	UVellmoraCropDefinition* Crop = MakeCrop(TEXT("DA_Crop_Default"));
	EXPECT_TRUE(Crop->GrowsInSeason(EVellmoraFarmSeason::Spring));
	EXPECT_TRUE(Crop->GrowsInSeason(EVellmoraFarmSeason::Summer));
	EXPECT_TRUE(Crop->GrowsInSeason(EVellmoraFarmSeason::Autumn));
	EXPECT_FALSE(Crop->GrowsInSeason(EVellmoraFarmSeason::Winter));
	// Flips one season each way, to show that the answer follows the flags and not a fixed list.
	Crop->Seasons.bWinter = true;
	Crop->Seasons.bSummer = false;
	EXPECT_TRUE(Crop->GrowsInSeason(EVellmoraFarmSeason::Winter));
	EXPECT_FALSE(Crop->GrowsInSeason(EVellmoraFarmSeason::Summer));

	const FName Desert(TEXT("Desert"));
	const FName Forest(TEXT("Forest"));
	EXPECT_TRUE(Crop->AllowsBiome(Forest)) << "no list allows every biome";
	// Once the list has an entry it becomes a filter, and Forest, allowed a moment ago, is
	// refused.
	Crop->AllowedBiomes = {Desert};
	EXPECT_TRUE(Crop->AllowsBiome(Desert));
	EXPECT_FALSE(Crop->AllowsBiome(Forest));
	EXPECT_TRUE(Crop->AllowsBiome(NAME_None)) << "an unknown biome never blocks planting";
}

TEST(CropDefinition, NewCropDefaults)
{
	// Reads the class default object, so these are the values a new crop asset starts from.
	// Changing one in the class must be matched here.
	const UVellmoraCropDefinition* Crop = GetDefault<UVellmoraCropDefinition>();
	EXPECT_TRUE(Crop->bNeedsTilledSoil);
	EXPECT_FLOAT_EQ(Crop->GrowthHours, 48.0f);
	EXPECT_FLOAT_EQ(Crop->MinTemperature, 4.0f);
	EXPECT_FLOAT_EQ(Crop->MaxTemperature, 36.0f);
	EXPECT_FLOAT_EQ(Crop->WaterNeed, 0.25f);
	EXPECT_FLOAT_EQ(Crop->WitherAfterDryHours, 30.0f);
	// The extra parentheses keep the macro from splitting the braced list at its commas.
	EXPECT_EQ(Crop->QualityCountMultiplier, (TArray<float>{1.0f, 1.25f, 1.6f}));
	EXPECT_FALSE(Crop->bMultiHarvest);
	EXPECT_FLOAT_EQ(Crop->RegrowHours, 24.0f);
	EXPECT_FLOAT_EQ(Crop->RegrowFromGrowth, 0.7f);
	EXPECT_FLOAT_EQ(Crop->RotAfterRipeHours, 72.0f);
	EXPECT_TRUE(Crop->bRandomYaw);
	EXPECT_FLOAT_EQ(Crop->RandomScale, 0.08f);
	EXPECT_EQ(Crop->CachedPlantHeight, -1.0f);
	EXPECT_TRUE(Crop->HarvestToolTag.IsNone());

	const FVellmoraCropStage Stage;
	EXPECT_EQ(Stage.Scale, FVector(1.0f, 1.0f, 1.0f));
	EXPECT_FLOAT_EQ(Stage.GrowFromScale, 0.8f);
	const FVellmoraCropYield Row;
	EXPECT_EQ(Row.MinCount, 1);
	EXPECT_EQ(Row.MaxCount, 1);
	EXPECT_FLOAT_EQ(Row.Chance, 1.0f);
	EXPECT_TRUE(Row.bScaleWithQuality);
}

TEST(CropDatabase, LookupsTakeTheFirstMatchAndSkipNulls)
{
	// The temporary string from UniqueName lives until the end of the full expression, so the
	// pointer taken from it stays valid during the call.
	UVellmoraCropDatabase* Database = NewObject<UVellmoraCropDatabase>(GetTransientPackage(), FName(*UniqueName(TEXT("DA_Db"))));
	EXPECT_EQ(Database->FindCrop(TEXT("Carrot")), nullptr) << "empty database";
	EXPECT_EQ(Database->FindCropBySeed(NAME_None), nullptr);

	UVellmoraCropDefinition* Seedless = MakeCrop(*UniqueName(TEXT("Seedless")), TEXT("Seedless"));
	// The two carrots share id and seed but are different objects, so comparing pointers shows
	// which of them a lookup picked. Their explicit ids keep the counter suffix out of the match.
	UVellmoraCropDefinition* Carrot = MakeCrop(*UniqueName(TEXT("DA_Crop_Carrot")), TEXT("Carrot"), TEXT("CarrotSeed"));
	UVellmoraCropDefinition* CarrotAgain = MakeCrop(*UniqueName(TEXT("DA_Crop_Carrot")), TEXT("Carrot"), TEXT("CarrotSeed"));
	// Has no explicit id, so its asset name must be exactly this one for the lookup of "Leek" to
	// work.
	UVellmoraCropDefinition* Leek = MakeCrop(TEXT("DA_Crop_Leek"), NAME_None, TEXT("LeekSeed"));
	// An asset named only by the prefix has no id at all.
	UVellmoraCropDefinition* Nameless = MakeCrop(TEXT("DA_Crop_"));
	// The order matters: a null comes first, the crops without a seed or id stand before the
	// carrots, and the duplicate comes after the carrot that should win.
	Database->Crops = {nullptr, Seedless, Nameless, Carrot, nullptr, CarrotAgain, Leek};

	struct FCase
	{
		const char* Label;
		UVellmoraCropDefinition* Found;
		UVellmoraCropDefinition* Expected;
	};
	// The lookups run while the table is built. FName comparison ignores case, so "carrot" finds
	// Carrot. None must find nothing, although Nameless has no id and both Seedless and Nameless
	// have no seed and would match a plain comparison.
	const FCase Cases[] = {
		{"by id", Database->FindCrop(TEXT("Carrot")), Carrot},
		{"by id ignoring case", Database->FindCrop(TEXT("carrot")), Carrot},
		{"by id from the asset name", Database->FindCrop(TEXT("Leek")), Leek},
		{"by unknown id", Database->FindCrop(TEXT("Turnip")), nullptr},
		{"by None id", Database->FindCrop(NAME_None), nullptr},
		{"by seed", Database->FindCropBySeed(TEXT("CarrotSeed")), Carrot},
		{"by other seed", Database->FindCropBySeed(TEXT("LeekSeed")), Leek},
		{"by produce instead of seed", Database->FindCropBySeed(TEXT("Carrot")), nullptr},
		{"by None seed, with seedless crops listed", Database->FindCropBySeed(NAME_None), nullptr},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(Case.Found, Case.Expected) << Case.Label;
	}
}
