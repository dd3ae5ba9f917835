/*
 * Offers scoped helpers for manager tests: settings that are put back, a UTC clock moved by hand,
 * an event log bound to a manager's delegates, and a world that is already playing. They rely on
 * construction and destruction order, so a test declares them as locals or fixture members and
 * gets the old state back when they go. ManagerTestKit.h defines three of the same classes in the
 * same namespace, so a source file can include just one of the two headers.
 */
#pragma once

#include "CoreMinimal.h"
#include "Engine/World.h"
#include "ManagerTestTypes.h"
#include "Misc/DateTimeTesting.h"
#include "Misc/PackageName.h"
#include "Testing/TestWorld.h"
#include "core/VellmoraFarmManager.h"
#include "core/VellmoraFarmSettings.h"

#include <gtest/gtest.h>

namespace ManagerTest
{
	// The clock settings a test may change, put back when it ends.
	class FScopedClockSettings
	{
	public:
		// Settings is declared first and so initialized first; the copies after it are read
		// through that pointer. The object is the class default, shared by the whole process,
		// which is why changes must be undone.
		FScopedClockSettings()
			: Settings(GetMutableDefault<UVellmoraFarmSettings>())
			, TimeMode(Settings->TimeMode)
			, RealSecondsPerGameHour(Settings->RealSecondsPerGameHour)
			, DefaultTimeScale(Settings->DefaultTimeScale)
			, StartHourOfDay(Settings->StartHourOfDay)
			, DaysPerSeason(Settings->DaysPerSeason)
			, StartSeason(Settings->StartSeason)
		{
		}
		~FScopedClockSettings()
		{
			Settings->TimeMode = TimeMode;
			Settings->RealSecondsPerGameHour = RealSecondsPerGameHour;
			Settings->DefaultTimeScale = DefaultTimeScale;
			Settings->StartHourOfDay = StartHourOfDay;
			Settings->DaysPerSeason = DaysPerSeason;
			Settings->StartSeason = StartSeason;
		}
		UVellmoraFarmSettings* operator->() const { return Settings; }

	private:
		UVellmoraFarmSettings* Settings;
		EVellmoraFarmTimeMode TimeMode;
		float RealSecondsPerGameHour;
		float DefaultTimeScale;
		float StartHourOfDay;
		int32 DaysPerSeason;
		EVellmoraFarmSeason StartSeason;
	};

	// A UTC clock that only moves when the test says so.
	class FScopedFakeUtc
	{
	public:
		FScopedFakeUtc()
		{
			Seconds() = 63'800'000'000.0;
			// FDateTime counts ticks of 100 nanoseconds, hence the factor 1e7. The product,
			// 6.38e17, fits well within an int64.
			FDateTimeTesting::SetUtcNowOverride([]() { return FDateTime(int64(Seconds() * 1e7)); });
		}
		~FScopedFakeUtc() { FDateTimeTesting::ClearUtcNowOverride(); }
		void Advance(double DeltaSeconds) { Seconds() += DeltaSeconds; }

	private:
		// Static because the override lambda captures nothing and still has to reach the value.
		// Instances therefore share one clock, and constructing another sets it back to the start.
		static double& Seconds()
		{
			static double Value = 0.0;
			return Value;
		}
	};

	inline void MountFarmContent()
	{
		FPackageName::RegisterMountPoint(TEXT("/VellmoraFarming/"), FString(VE_SOURCE_DIR) + TEXT("/farming-plugin/Content/"));
	}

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
			// Play starts before the spawn, so the manager's BeginPlay has already run when the
			// constructor returns.
			Test.StartPlay();
			Manager = Test.GetWorld()->SpawnActor<AVellmoraFarmManager>();
		}
		void Tick(float DeltaSeconds, int32 Frames = 1) { Test.Tick(DeltaSeconds, Frames); }

		FTestWorld Test;
		AVellmoraFarmManager* Manager = nullptr;
	};
}
