/*
 * Gives manager tests a hand-driven UTC clock, an event log and a playing world with a manager in
 * it. The clock and the log undo their global effects when destroyed: one clears the UTC override,
 * the other leaves the root set. A log records nothing until Bind attaches it to a manager, and
 * events raised before that are lost.
 */
#pragma once

#include "CoreMinimal.h"
#include "Engine/World.h"
#include "FarmTestKit.h"
#include "ManagerTestTypes.h"
#include "Misc/DateTimeTesting.h"
#include "Testing/TestWorld.h"
#include "core/VellmoraFarmManager.h"
#include "core/VellmoraFarmSettings.h"

#include <gtest/gtest.h>

namespace ManagerTest
{
	// A UTC clock that only moves when the test says so.
	class FScopedFakeUtc
	{
	public:
		FScopedFakeUtc()
		{
			// Starts again from the same time for each instance, so a test does not depend on how
			// far an earlier one advanced the clock.
			Seconds() = 63'800'000'000.0;
			FDateTimeTesting::SetUtcNowOverride([]() { return FDateTime(int64(Seconds() * 1e7)); });
		}
		~FScopedFakeUtc() { FDateTimeTesting::ClearUtcNowOverride(); }
		void Advance(double DeltaSeconds) { Seconds() += DeltaSeconds; }

	private:
		static double& Seconds()
		{
			static double Value = 0.0;
			return Value;
		}
	};

	// Rooted so that collections during world changes keep it.
	class FScopedEventLog
	{
	public:
		FScopedEventLog() : Log(NewObject<UManagerTestEventLog>())
		{
			Log->AddToRoot();
		}
		~FScopedEventLog() { Log->RemoveFromRoot(); }
		void Bind(AVellmoraFarmManager* Manager) const
		{
			// One log takes four delegates of one manager. Binding a second manager to it would
			// mix their events, so tests with several machines use a log for each.
			Manager->OnHourChanged.AddDynamic(Log, &UManagerTestEventLog::OnHour);
			Manager->OnDayChanged.AddDynamic(Log, &UManagerTestEventLog::OnDay);
			Manager->OnSeasonChanged.AddDynamic(Log, &UManagerTestEventLog::OnSeason);
			Manager->OnRainChanged.AddDynamic(Log, &UManagerTestEventLog::OnRain);
		}
		UManagerTestEventLog* operator->() const { return Log; }

	private:
		UManagerTestEventLog* Log;
	};

	// One playing game world with a manager spawned into it.
	class FManagerWorld
	{
	public:
		FManagerWorld()
		{
			Test.CreateEmptyWorld();
			Test.StartPlay();
			// Spawned into a world that is already playing, so the manager is ready for use at
			// once and StartFarmHours can no longer be set ahead of its BeginPlay.
			Manager = Test.GetWorld()->SpawnActor<AVellmoraFarmManager>();
		}
		void Tick(float DeltaSeconds, int32 Frames = 1) { Test.Tick(DeltaSeconds, Frames); }

		FTestWorld Test;
		AVellmoraFarmManager* Manager = nullptr;
	};
}
