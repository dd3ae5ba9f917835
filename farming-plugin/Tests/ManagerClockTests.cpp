/*
 * Tests the farm manager's clock: how farm hours become an hour, day and season, how each time
 * mode moves them, and when change events are raised. Tests write FarmHours directly, call the set
 * and advance functions, or tick a world with chosen frame times and, for real time, a faked UTC.
 * Starting settings are written before the manager that should use them is created. The event log
 * records only from the moment it is bound, so setup that should stay out of it comes first.
 */
#include "ManagerTestKit.h"

#include "Kismet/GameplayStatics.h"

#include <limits>
#include <optional>

using namespace ManagerTest;

namespace
{
	class ManagerClock : public ::testing::Test
	{
	protected:
		void SetUp() override { MountFarmContent(); }
		FScopedFarmSettings Settings;
	};
}

TEST_F(ManagerClock, CalendarFollowsFarmHours)
{
	struct FCase
	{
		float StartHour;
		int32 DaysPerSeason;
		EVellmoraFarmSeason StartSeason;
		double FarmHours;
		float HourOfDay;
		int32 Day;
		int32 DayOfSeason;
		EVellmoraFarmSeason Season;
	};
	// Expected values follow from start hour plus farm hours. Starting at 7, 160.5 farm hours make
	// 167.5, which is 6 full days and 23.5 hours: day 7, the last of a seven-day spring. Half an
	// hour more makes 168, so day 8 opens summer.
	const FCase Cases[] = {
		{7.f, 7, EVellmoraFarmSeason::Spring, 17.0, 0.f, 2, 2, EVellmoraFarmSeason::Spring},
		{7.f, 7, EVellmoraFarmSeason::Spring, 16.5, 23.5f, 1, 1, EVellmoraFarmSeason::Spring},
		{7.f, 7, EVellmoraFarmSeason::Spring, 160.5, 23.5f, 7, 7, EVellmoraFarmSeason::Spring},
		{7.f, 7, EVellmoraFarmSeason::Spring, 161.0, 0.f, 8, 1, EVellmoraFarmSeason::Summer},
		{7.f, 7, EVellmoraFarmSeason::Winter, 161.0, 0.f, 8, 1, EVellmoraFarmSeason::Spring},
		// No days per season behaves as one: every day is a new season.
		{0.f, 0, EVellmoraFarmSeason::Spring, 24.0 * 5 + 3, 3.f, 6, 1, EVellmoraFarmSeason::Summer},
		{0.f, -3, EVellmoraFarmSeason::Spring, 24.0 * 2, 0.f, 3, 1, EVellmoraFarmSeason::Autumn},
	};
	for (const FCase& Case : Cases)
	{
		Settings->StartHourOfDay = Case.StartHour;
		Settings->DaysPerSeason = Case.DaysPerSeason;
		Settings->StartSeason = Case.StartSeason;
		// A fresh world for each row picks up the settings just written and keeps one row's clock
		// out of the next.
		FManagerWorld World;
		World.Manager->FarmHours = Case.FarmHours;
		SCOPED_TRACE(testing::Message() << "farm hours " << Case.FarmHours << " days per season " << Case.DaysPerSeason);
		EXPECT_FLOAT_EQ(World.Manager->GetHourOfDay(), Case.HourOfDay);
		EXPECT_EQ(World.Manager->GetDay(), Case.Day);
		EXPECT_EQ(World.Manager->GetDayOfSeason(), Case.DayOfSeason);
		// Seasons wrap after four: with one-day seasons, day 6 is five seasons past spring, and 5
		// modulo 4 is 1, summer.
		EXPECT_EQ(World.Manager->GetSeason(), Case.Season);
	}
}

TEST_F(ManagerClock, HourOfDayStaysBelowMidnight)
{
	Settings->StartHourOfDay = 7.f;
	FManagerWorld World;
	World.Manager->FarmHours = 16.9;
	// The clock now reads 23.9. Firing before the log is bound keeps the jump from the starting
	// hour out of the recorded events.
	World.Manager->FireClockEvents();
	FScopedEventLog Log;
	Log.Bind(World.Manager);

	// Too close to midnight for a float: it must not read as hour 24 of the same day.
	World.Manager->FarmHours = 17.0 - 1e-9;
	// Floats just below 24 are about 0.000002 apart, so 24 minus a billionth would round up to 24
	// in a plain conversion while the day still read 1.
	EXPECT_LT(World.Manager->GetHourOfDay(), 24.f);
	EXPECT_EQ(World.Manager->GetDay(), 1);
	World.Manager->FireClockEvents();
	EXPECT_TRUE(Log->Hours.IsEmpty());

	World.Manager->FarmHours = 17.0;
	World.Manager->FireClockEvents();
	EXPECT_EQ(Log->Hours, TArray<int32>({0}));
	EXPECT_EQ(Log->Days, TArray<int32>({2}));
}

TEST_F(ManagerClock, GameClockRunsWithFrameTimeAndScale)
{
	FManagerWorld World;
	EXPECT_EQ(World.Manager->GetEffectiveTimeMode(), EVellmoraFarmTimeMode::GameClock);
	World.Tick(0.1f, 600);
	// 600 frames of 0.1 s are 60 seconds, which make one farm hour at the starting scale. The
	// tolerance leaves room for rounding gathered over the steps. At scale 60, ten frames are
	// enough for the same hour.
	EXPECT_NEAR(World.Manager->GetFarmHours(), 1.0, 1e-4);

	World.Manager->SetTimeScale(60.f);
	const double Before = World.Manager->GetFarmHours();
	World.Tick(0.1f, 10);
	EXPECT_NEAR(World.Manager->GetFarmHours() - Before, 1.0, 1e-4);

	World.Manager->SetClockPaused(true);
	const double Paused = World.Manager->GetFarmHours();
	World.Tick(0.1f, 50);
	EXPECT_EQ(World.Manager->GetFarmHours(), Paused);
	World.Manager->SetClockPaused(false);

	// A paused game does not tick the manager, so the game clock stands still with it.
	UGameplayStatics::SetGamePaused(World.Test.GetWorld(), true);
	World.Tick(0.1f, 50);
	EXPECT_EQ(World.Manager->GetFarmHours(), Paused);
}

TEST_F(ManagerClock, TimeScaleIsClampedAndNeverRunsTheClockBack)
{
	struct FCase
	{
		float Requested;
		float Stored;
	};
	// NaN fails every ordered comparison, so a plain clamp cannot be relied on to catch it. It has
	// to end as 0, which stops the clock instead of spreading NaN into the farm hours.
	const FCase Cases[] = {{-5.f, 0.f}, {1e9f, 100000.f}, {std::numeric_limits<float>::quiet_NaN(), 0.f}, {2.5f, 2.5f}};
	FManagerWorld World;
	for (const FCase& Case : Cases)
	{
		World.Manager->SetTimeScale(Case.Requested);
		EXPECT_EQ(World.Manager->GetTimeScale(), Case.Stored) << Case.Requested;
	}

	Settings->DefaultTimeScale = -3.f;
	FManagerWorld Backwards;
	Backwards.Manager->AdvanceHours(5.f);
	// These ticks last 10 seconds. At a scale of -3 they would take half an hour off the 5 hours;
	// with the scale stored as 0 the clock stays put.
	Backwards.Tick(0.5f, 20);
	EXPECT_EQ(Backwards.Manager->GetTimeScale(), 0.f);
	EXPECT_EQ(Backwards.Manager->GetFarmHours(), 5.0);
}

TEST_F(ManagerClock, RealTimeFollowsUtcButNotPausedTime)
{
	Settings->TimeMode = EVellmoraFarmTimeMode::RealTime;
	FScopedFakeUtc Utc;
	FManagerWorld World;
	World.Manager->SetTimeScale(2.f);

	// In this mode an hour of UTC is one farm hour times the scale, so 1800 seconds at scale 2
	// give exactly one.
	Utc.Advance(1800.0);
	World.Tick(0.1f);
	EXPECT_NEAR(World.Manager->GetFarmHours(), 1.0, 1e-9);

	// A system clock set back adds nothing.
	Utc.Advance(-7200.0);
	World.Tick(0.1f);
	EXPECT_NEAR(World.Manager->GetFarmHours(), 1.0, 1e-9);

	World.Manager->SetClockPaused(true);
	Utc.Advance(3600.0);
	// The tick taken while paused passes over the faked hour. UTC does not move again before the
	// clock resumes, so the following tick has nothing to add.
	World.Tick(0.1f);
	World.Manager->SetClockPaused(false);
	World.Tick(0.1f);
	EXPECT_NEAR(World.Manager->GetFarmHours(), 1.0, 1e-9);

	// Time in which the manager did not tick at all arrives in one step.
	Utc.Advance(3600.0);
	// One UTC hour at scale 2 adds two farm hours, 1 + 2 = 3. UTC has only climbed back to its
	// earlier peak of 1800 seconds here, so the step must be counted from the last tick's reading,
	// not from the highest one.
	World.Tick(0.1f);
	EXPECT_NEAR(World.Manager->GetFarmHours(), 3.0, 1e-9);
}

// A load may publish its clock before the manager begins play; the real-time clock then counts from
// that moment, not from the UTC epoch.
TEST_F(ManagerClock, RealTimeClockPublishedBeforeBeginPlayCountsFromThen)
{
	Settings->TimeMode = EVellmoraFarmTimeMode::RealTime;
	FScopedFakeUtc Utc;
	FTestWorld Test;
	Test.CreateEmptyWorld();
	// The world is put together by hand because the clock must be written after the manager is
	// spawned but before StartPlay.
	AVellmoraFarmManager* Manager = Test.GetWorld()->SpawnActor<AVellmoraFarmManager>();
	Manager->FarmHours = 50.0;
	Manager->SyncClock();
	Test.StartPlay();
	EXPECT_EQ(Manager->GetFarmHours(), 50.0) << "begin play keeps the published clock";

	Utc.Advance(3600.0);
	Test.Tick(0.1f);
	EXPECT_NEAR(Manager->GetFarmHours(), 51.0, 1e-9);
}

TEST_F(ManagerClock, ExternalClockMovesOnlyWhenTold)
{
	FManagerWorld World;
	World.Manager->bOverrideTimeMode = true;
	World.Manager->TimeMode = EVellmoraFarmTimeMode::External;
	// The mode fields were written directly, so the rate that depends on them is refreshed here
	// before the ticks.
	World.Manager->UpdateHoursPerSecond();
	World.Tick(0.5f, 20);
	EXPECT_EQ(World.Manager->GetFarmHours(), 0.0);

	struct FStep
	{
		// An empty optional skips its call, which keeps "advance by 0" distinct from "do not
		// advance" and lets each row exercise one function.
		std::optional<float> SetTo;
		std::optional<float> Advance;
		double Expected;
	};
	const float NaN = std::numeric_limits<float>::quiet_NaN();
	const float Inf = std::numeric_limits<float>::infinity();
	// The rows share one clock, so a refused step must leave the value of the row before it: 10
	// survives until 2.5 makes it 12.5. Infinity is refused too, since a clock that took it could
	// never move on.
	const FStep Steps[] = {
		{10.f, {}, 10.0},
		{4.f, {}, 10.0},   // never backwards
		{{}, 0.f, 10.0},
		{{}, -2.f, 10.0},
		{{}, 2.5f, 12.5},
		{NaN, {}, 12.5},
		{Inf, {}, 12.5},
		{{}, Inf, 12.5},
		{12.5f, {}, 12.5},
	};
	for (const FStep& Step : Steps)
	{
		if (Step.SetTo)
		{
			World.Manager->SetFarmHours(*Step.SetTo);
		}
		if (Step.Advance)
		{
			World.Manager->AdvanceHours(*Step.Advance);
		}
		EXPECT_EQ(World.Manager->GetFarmHours(), Step.Expected);
	}
	// Advancing keeps double precision beyond what a float could hold.
	World.Manager->FarmHours = 1.0e8;
	// Near 1e8 neighbouring floats are 8 apart, so the quarter hour survives only if the sum is
	// made in double.
	World.Manager->AdvanceHours(0.25f);
	EXPECT_EQ(World.Manager->GetFarmHours(), 1.0e8 + 0.25);
}

TEST_F(ManagerClock, EventsAreRaisedOncePerChangeAndNotAtStart)
{
	Settings->StartHourOfDay = 7.f;
	// With one-day seasons, crossing midnight changes the season as well, so a single jump covers
	// all three events.
	Settings->DaysPerSeason = 1;
	FManagerWorld World;
	FScopedEventLog Log;
	Log.Bind(World.Manager);
	World.Tick(0.1f, 3);
	EXPECT_TRUE(Log->Hours.IsEmpty());

	World.Manager->AdvanceHours(1.f);
	World.Tick(0.1f, 3);
	// A jump over many hours raises one event with the new hour.
	World.Manager->AdvanceHours(20.f);
	World.Tick(0.1f, 3);
	// 7 + 1 gives hour 8, and 20 more make 28, which is hour 4 of day 2. The ticks between add
	// only about a hundredth of an hour, too little to reach another hour.
	EXPECT_EQ(Log->Hours, TArray<int32>({8, 4}));
	EXPECT_EQ(Log->Days, TArray<int32>({2}));
	EXPECT_EQ(Log->Seasons, TArray<EVellmoraFarmSeason>({EVellmoraFarmSeason::Summer}));

	// With false, the given season replaces the calendar for any hour asked about, even one before
	// the start. With true, the season argument has no effect and the calendar's summer returns.
	World.Manager->SetSeasonOverride(EVellmoraFarmSeason::Winter, false);
	EXPECT_EQ(World.Manager->GetSeason(), EVellmoraFarmSeason::Winter);
	EXPECT_EQ(World.Manager->GetSeasonAt(-500.0), EVellmoraFarmSeason::Winter);
	World.Manager->SetSeasonOverride(EVellmoraFarmSeason::Spring, true);
	EXPECT_EQ(World.Manager->GetSeason(), EVellmoraFarmSeason::Summer);
	World.Tick(0.1f, 3);
	EXPECT_EQ(Log->Seasons, TArray<EVellmoraFarmSeason>({EVellmoraFarmSeason::Summer, EVellmoraFarmSeason::Winter, EVellmoraFarmSeason::Summer}));

	struct FRainCase
	{
		float Requested;
		float Stored;
		int32 EventsAfter;
	};
	// Events follow the stored value, not the request: 1.5 is stored as 1, so a following 1 raises
	// nothing. NaN becomes 0, which -2 has already stored, so the count stays at 2.
	const FRainCase Rain[] = {{1.5f, 1.f, 1}, {1.f, 1.f, 1}, {-2.f, 0.f, 2}, {std::numeric_limits<float>::quiet_NaN(), 0.f, 2}, {0.4f, 0.4f, 3}};
	for (const FRainCase& Case : Rain)
	{
		World.Manager->SetRainIntensity(Case.Requested);
		EXPECT_EQ(World.Manager->GetRainIntensity(), Case.Stored) << Case.Requested;
		EXPECT_EQ(Log->Rains.Num(), Case.EventsAfter) << Case.Requested;
	}
}

TEST_F(ManagerClock, SeasonsAreComputedForNegativeDays)
{
	Settings->StartHourOfDay = 0.f;
	Settings->DaysPerSeason = 2;
	Settings->StartSeason = EVellmoraFarmSeason::Spring;
	FManagerWorld World;
	// Day -1 (hours -24..-1) truncates towards zero into the first season block.
	EXPECT_EQ(World.Manager->GetSeasonAt(-1.0), EVellmoraFarmSeason::Spring);
	// 72 hours back is day index -3. Divided by 2 it truncates to -1, and one season before spring
	// wraps round to winter.
	EXPECT_EQ(World.Manager->GetSeasonAt(-24.0 * 3), EVellmoraFarmSeason::Winter);
	EXPECT_EQ(World.Manager->GetSeasonAt(std::numeric_limits<double>::quiet_NaN()), EVellmoraFarmSeason::Spring);
	// Absurd clocks give a season rather than an overflowing conversion: the day count saturates
	// (INT64_MAX / 2 is 3 modulo 4; INT64_MIN / 2 is 0).
	EXPECT_EQ(World.Manager->GetSeasonAt(1e300), EVellmoraFarmSeason::Winter);
	EXPECT_EQ(World.Manager->GetSeasonAt(-1e300), EVellmoraFarmSeason::Spring);

	// The day saturates at the ends of its range too.
	struct FCase
	{
		double FarmHours;
		int32 Day;
	};
	// The day is the day index, rounded down, plus one: half an hour before the start lies in
	// index -1, so it reads 0. NaN counts as index 0 and gives day 1. Three billion days back lies
	// below the int32 range, so it stops at the minimum.
	const FCase Cases[] = {
		{std::numeric_limits<double>::quiet_NaN(), 1},
		{std::numeric_limits<double>::infinity(), std::numeric_limits<int32>::max()},
		{-std::numeric_limits<double>::infinity(), std::numeric_limits<int32>::min()},
		{-24.0 * 3e9, std::numeric_limits<int32>::min()},
		{-0.5, 0},
	};
	for (const FCase& Case : Cases)
	{
		World.Manager->FarmHours = Case.FarmHours;
		EXPECT_EQ(World.Manager->GetDay(), Case.Day) << Case.FarmHours;
	}
}
