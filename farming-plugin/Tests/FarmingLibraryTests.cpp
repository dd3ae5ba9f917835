// The function library's clock, lookups, names and formats.

#include "EngineUtils.h"
#include "FarmTestKit.h"
#include "Internationalization/Text.h"
#include "Testing/TestWorld.h"
#include "core/VellmoraCropDatabase.h"
#include "core/VellmoraCropDefinition.h"
#include "core/VellmoraFarmManager.h"
#include "core/VellmoraFarmSubsystem.h"
#include "core/VellmoraFarmingLibrary.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
	using Library = UVellmoraFarmingLibrary;

	// Converts to a UTF-8 std::string, so gtest can compare the text with a plain literal and
	// print it on failure.
	std::string Str(const FText& Text) { return Text.ToString().ToUtf8(); }
	// The key comes back as an optional; a text without one yields the empty string, so the
	// comparison fails instead of reading an unset value.
	std::string Key(const FText& Text) { return FTextInspector::GetKey(Text).Get(FString()).ToUtf8(); }

	// Counts by walking the actors rather than asking the library, because some library calls
	// spawn the manager and would change the number being checked.
	int32 Managers(UWorld* World)
	{
		int32 Count = 0;
		for (TActorIterator<AVellmoraFarmManager> It(World); It; ++It)
		{
			++Count;
		}
		return Count;
	}
}

TEST(FarmingLibrary, FormatsDurationsAndTimesOfDay)
{
	// Digit grouping follows the culture: the commas in "1,487,500 d" hold for English, so the
	// test stops here if it can't be set.
	ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("en")));
	constexpr float Inf = std::numeric_limits<float>::infinity();
	constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
	// Part minutes round up: 23.99 h is 1439.4 min, which becomes 1440 and reads "1 d 0 h". From
	// one day on the minutes are dropped, so 49.9 h (2 d 1 h 54 min) shows "2 d 1 h".
	const struct
	{
		float Hours;
		const char* Text;
	} Durations[] = {
		{0.0f, "0 min"},
		{0.01f, "1 min"},
		{1.5f, "1 h 30 min"},
		{23.99f, "1 d 0 h"},
		{24.0f, "1 d 0 h"},
		{49.9f, "2 d 1 h"},
		{-1.0f, "--"},
		{NaN, "--"},
		{35.7e6f, "1,487,500 d 0 h"},
		// Beyond the minutes an int32 holds: the longest duration that has them.
		{40e6f, "1,491,308 d 2 h"},
		{Inf, "1,491,308 d 2 h"},
	};
	for (const auto& Case : Durations)
	{
		EXPECT_EQ(Str(Library::FormatGameDuration(Case.Hours)), Case.Text) << Case.Hours;
	}
	// The "--" placeholder is a keyed text too, so it can be localised.
	EXPECT_EQ(Key(Library::FormatGameDuration(-1.0f)), "Never");

	// Times cut part minutes off, unlike durations: 23.999 stays "23:59" and doesn't tip over to
	// midnight. Hours past 24 wrap (25.5 gives 01:30), but negative ones go to midnight, so -3
	// isn't 21:00.
	const struct
	{
		float Hour;
		const char* Text;
	} Times[] = {
		{6.5f, "06:30"}, {23.999f, "23:59"}, {24.0f, "00:00"}, {25.5f, "01:30"}, {-3.0f, "00:00"}, {Inf, "00:00"}, {-Inf, "00:00"}, {NaN, "00:00"},
	};
	for (const auto& Case : Times)
	{
		EXPECT_EQ(Str(Library::FormatTimeOfDay(Case.Hour)), Case.Text) << Case.Hour;
	}
}

TEST(FarmingLibrary, NamesSeasonsAndQualitiesWithTheirKeys)
{
	// Values outside the enum still get a name: an unknown season reads as Winter, the last one,
	// while an unknown quality below reads as Normal, the first.
	const struct
	{
		EVellmoraFarmSeason Season;
		const char* Name;
	} Seasons[] = {
		{EVellmoraFarmSeason::Spring, "Spring"},
		{EVellmoraFarmSeason::Summer, "Summer"},
		{EVellmoraFarmSeason::Autumn, "Autumn"},
		{EVellmoraFarmSeason::Winter, "Winter"},
		{(EVellmoraFarmSeason)9, "Winter"},
	};
	for (const auto& Case : Seasons)
	{
		const FText Name = Library::GetSeasonName(Case.Season);
		EXPECT_EQ(Str(Name), Case.Name);
		EXPECT_EQ(Key(Name), Case.Name);
		// Translations are looked up by namespace and key together, so changing either one
		// detaches the existing translations.
		EXPECT_EQ(FTextInspector::GetNamespace(Name).Get(FString()).ToUtf8(), "VellmoraFarming");
	}
	const struct
	{
		EVellmoraCropQuality Quality;
		const char* Name;
	} Qualities[] = {
		{EVellmoraCropQuality::Normal, "Normal"},
		{EVellmoraCropQuality::Silver, "Silver"},
		{EVellmoraCropQuality::Gold, "Gold"},
		{(EVellmoraCropQuality)7, "Normal"},
	};
	for (const auto& Case : Qualities)
	{
		EXPECT_EQ(Str(Library::GetQualityName(Case.Quality)), Case.Name);
		EXPECT_EQ(Key(Library::GetQualityName(Case.Quality)), Case.Name);
	}
}

// Without a world the readers answer the settings; with one they go to the manager, spawning it
// only where the lookup may spawn, and the writers change the clock as the manager does.
TEST(FarmingLibrary, ClockFunctionsGoThroughTheManager)
{
	FScopedFarmSettings Settings;
	Settings->StartSeason = EVellmoraFarmSeason::Autumn;
	Settings->StartHourOfDay = 9.0f;
	Settings->DefaultTimeScale = 4.0f;
	Settings->TimeMode = EVellmoraFarmTimeMode::External;
	EXPECT_EQ(Library::GetFarmManager(nullptr), nullptr);
	EXPECT_EQ(Library::GetFarmHours(nullptr), 0.0f);
	EXPECT_EQ(Library::GetFarmDay(nullptr), 1);
	EXPECT_EQ(Library::GetFarmHourOfDay(nullptr), 9.0f);
	EXPECT_EQ(Library::GetFarmSeason(nullptr), EVellmoraFarmSeason::Autumn);
	EXPECT_EQ(Library::GetFarmRain(nullptr), 0.0f);
	EXPECT_EQ(Library::GetFarmTimeScale(nullptr), 4.0f);
	// Has no result to check; the call just has to return when there is no world.
	Library::AdvanceFarmHours(nullptr, 5.0f);

	FTestWorld Test;
	UWorld* World = Test.CreateEmptyWorld();
	Test.StartPlay();
	// Hours and season are read before the day on purpose: GetFarmDay spawns the manager, after
	// which the count of 0 could no longer be shown.
	EXPECT_EQ(Library::GetFarmHours(World), 0.0f);
	// One-day seasons let the season change with each day, so 42.5 hours are enough to move it
	// twice.
	Settings->DaysPerSeason = 1;
	EXPECT_EQ(Library::GetFarmSeason(World), EVellmoraFarmSeason::Autumn) << "the season at farm hour 0";
	EXPECT_EQ(Managers(World), 0) << "neither reading spawns a manager";
	EXPECT_EQ(Library::GetFarmDay(World), 1);
	ASSERT_EQ(Managers(World), 1) << "the day spawns one";
	AVellmoraFarmManager* Manager = Library::GetFarmManager(World);
	ASSERT_NE(Manager, nullptr);

	// The clock reaches 40 and must stay there: the earlier time, the zero step and the negative
	// step are all ignored.
	Library::SetFarmHours(World, 40.0f);
	Library::SetFarmHours(World, 20.0f);
	Library::AdvanceFarmHours(World, 0.0f);
	Library::AdvanceFarmHours(World, -3.0f);
	EXPECT_EQ(Library::GetFarmHours(World), 40.0f) << "never backwards";
	Library::AdvanceFarmHours(World, 2.5f);
	EXPECT_EQ(Library::GetFarmHours(World), 42.5f);
	EXPECT_EQ(Library::GetFarmDay(World), Manager->GetDay());
	// The start hour counts in: 9 + 42.5 = 51.5, which is two full days and 3.5 hours, hence day 3
	// at 03:30.
	EXPECT_EQ(Library::GetFarmHourOfDay(World), 3.5f);
	EXPECT_EQ(Library::GetFarmSeason(World), EVellmoraFarmSeason::Spring) << "day 3, two seasons after autumn";

	// Out-of-range input is clamped, not refused: a negative scale becomes 0 and rain above 1
	// becomes 1.
	Library::SetFarmTimeScale(World, -5.0f);
	EXPECT_EQ(Library::GetFarmTimeScale(World), 0.0f);
	Library::SetFarmRain(World, 1.5f);
	EXPECT_EQ(Library::GetFarmRain(World), 1.0f);
	Library::SetFarmSeason(World, EVellmoraFarmSeason::Summer);
	EXPECT_EQ(Library::GetFarmSeason(World), EVellmoraFarmSeason::Summer);
	// Clearing drops the set season and returns to the one the clock gives, Spring on day 3, not
	// to the start season Autumn.
	Library::ClearFarmSeason(World);
	EXPECT_EQ(Library::GetFarmSeason(World), EVellmoraFarmSeason::Spring);
}

TEST(FarmingLibrary, FindsCropsBySeedInTheWorldsDatabase)
{
	FTestWorld Test;
	UWorld* World = Test.CreateEmptyWorld();
	Test.StartPlay();
	UVellmoraCropDatabase* Database = NewObject<UVellmoraCropDatabase>();
	UVellmoraCropDefinition* Unseeded = NewObject<UVellmoraCropDefinition>(Database);
	UVellmoraCropDefinition* Bean = NewObject<UVellmoraCropDefinition>(Database);
	Bean->SeedItemId = TEXT("BeanSeed");
	UVellmoraCropDefinition* SecondBean = NewObject<UVellmoraCropDefinition>(Database);
	SecondBean->SeedItemId = TEXT("BeanSeed");
	// Each entry tests the search: the null must be stepped over, Unseeded stands where an empty
	// name could match it, and the two beans share a seed to show which one wins.
	Database->Crops = {nullptr, Unseeded, Bean, SecondBean};
	UVellmoraFarmSubsystem* Farm = UVellmoraFarmSubsystem::Get(World);
	// Filling the cache and marking it loaded makes the lookups use this database instead of
	// loading one.
	Farm->CachedDatabase = Database;
	Farm->bDatabaseLoaded = true;

	EXPECT_EQ(Library::GetCropDatabase(World), Database);
	EXPECT_EQ(Library::FindCropBySeed(World, TEXT("BeanSeed")), Bean) << "the first in list order";
	// A plain name comparison would return Unseeded here, so the empty name has to be turned away.
	EXPECT_EQ(Library::FindCropBySeed(World, NAME_None), nullptr) << "also where a crop has no seed item";
	EXPECT_EQ(Library::FindCropBySeed(World, TEXT("Nothing")), nullptr);
	EXPECT_EQ(Library::GetFarmer(nullptr), nullptr);
}
