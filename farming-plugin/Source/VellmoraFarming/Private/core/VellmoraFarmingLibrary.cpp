// The library's clock, lookups, names and formats; saving and loading are in
// VellmoraFarmingLibrarySave.cpp.

#include "core/VellmoraFarmingLibrary.h"

#include "core/VellmoraCropDatabase.h"
#include "core/VellmoraFarmManager.h"
#include "core/VellmoraFarmSettings.h"
#include "core/VellmoraFarmSubsystem.h"
#include "farmer/VellmoraFarmerComponent.h"

#define LOCTEXT_NAMESPACE "VellmoraFarming"

namespace
{
	// Null means that there is no world, or that no manager exists and none was or could be
	// spawned; each caller picks its own fallback.
	AVellmoraFarmManager* ManagerOf(const UObject* WorldContextObject, bool bSpawnIfMissing)
	{
		UVellmoraFarmSubsystem* Subsystem = UVellmoraFarmSubsystem::Get(WorldContextObject);
		return Subsystem ? Subsystem->GetManager(bSpawnIfMissing) : nullptr;
	}

	// The writers: each changes the clock through the manager, which does nothing on a client.
	void WithManager(const UObject* WorldContextObject, TFunctionRef<void(AVellmoraFarmManager&)> Change)
	{
		// If no manager can be had, Change is not called and the write is dropped without a
		// message.
		if (AVellmoraFarmManager* Manager = ManagerOf(WorldContextObject, true))
		{
			Change(*Manager);
		}
	}

	constexpr int32 MinutesPerDay = 24 * 60;
}

// Clock -----------------------------------------------------------------------------------------

AVellmoraFarmManager* UVellmoraFarmingLibrary::GetFarmManager(const UObject* WorldContextObject)
{
	return ManagerOf(WorldContextObject, true);
}

float UVellmoraFarmingLibrary::GetFarmHours(const UObject* WorldContextObject)
{
	const AVellmoraFarmManager* Manager = ManagerOf(WorldContextObject, false);
	// Narrowed from double to float, which costs precision as the farm ages: near 100,000 hours
	// the float moves in steps of 1/128 hour, about 28 seconds.
	// UVellmoraFarmSubsystem::GetFarmHoursNow returns the full double.
	return Manager ? (float)Manager->GetFarmHours() : 0.0f;
}

int32 UVellmoraFarmingLibrary::GetFarmDay(const UObject* WorldContextObject)
{
	// Unlike GetFarmHours, this may spawn the manager where the world allows it, so a plain read
	// can add an actor.
	const AVellmoraFarmManager* Manager = ManagerOf(WorldContextObject, true);
	return Manager ? Manager->GetDay() : 1;
}

float UVellmoraFarmingLibrary::GetFarmHourOfDay(const UObject* WorldContextObject)
{
	const AVellmoraFarmManager* Manager = ManagerOf(WorldContextObject, true);
	// Without a manager the configured start hour stands in, not midnight.
	return Manager ? Manager->GetHourOfDay() : UVellmoraFarmSettings::Get()->StartHourOfDay;
}

EVellmoraFarmSeason UVellmoraFarmingLibrary::GetFarmSeason(const UObject* WorldContextObject)
{
	UVellmoraFarmSubsystem* Subsystem = UVellmoraFarmSubsystem::Get(WorldContextObject);
	if (!Subsystem)
	{
		return UVellmoraFarmSettings::Get()->StartSeason;
	}
	const AVellmoraFarmManager* Manager = Subsystem->GetManager(false);
	// Asking for the season spawns nothing. With no manager, hour 0 is passed on and the subsystem
	// answers from the settings' calendar.
	return Subsystem->GetSeasonAt(Manager ? Manager->GetFarmHours() : 0.0);
}

float UVellmoraFarmingLibrary::GetFarmRain(const UObject* WorldContextObject)
{
	const AVellmoraFarmManager* Manager = ManagerOf(WorldContextObject, true);
	return Manager ? Manager->GetRainIntensity() : 0.0f;
}

float UVellmoraFarmingLibrary::GetFarmTimeScale(const UObject* WorldContextObject)
{
	const AVellmoraFarmManager* Manager = ManagerOf(WorldContextObject, true);
	return Manager ? Manager->GetTimeScale() : UVellmoraFarmSettings::Get()->DefaultTimeScale;
}

void UVellmoraFarmingLibrary::AdvanceFarmHours(const UObject* WorldContextObject, float Hours)
{
	WithManager(WorldContextObject, [&](AVellmoraFarmManager& Manager) { Manager.AdvanceHours(Hours); });
}

void UVellmoraFarmingLibrary::SetFarmHours(const UObject* WorldContextObject, float FarmHours)
{
	WithManager(WorldContextObject, [&](AVellmoraFarmManager& Manager) { Manager.SetFarmHours(FarmHours); });
}

void UVellmoraFarmingLibrary::SetFarmTimeScale(const UObject* WorldContextObject, float TimeScale)
{
	WithManager(WorldContextObject, [&](AVellmoraFarmManager& Manager) { Manager.SetTimeScale(TimeScale); });
}

void UVellmoraFarmingLibrary::SetFarmRain(const UObject* WorldContextObject, float Intensity)
{
	WithManager(WorldContextObject, [&](AVellmoraFarmManager& Manager) { Manager.SetRainIntensity(Intensity); });
}

void UVellmoraFarmingLibrary::SetFarmSeason(const UObject* WorldContextObject, EVellmoraFarmSeason Season)
{
	WithManager(WorldContextObject, [&](AVellmoraFarmManager& Manager) { Manager.SetSeasonOverride(Season, false); });
}

void UVellmoraFarmingLibrary::ClearFarmSeason(const UObject* WorldContextObject)
{
	// The flag tells this call from SetFarmSeason, which passes false; Spring only fills the
	// season parameter.
	WithManager(WorldContextObject, [&](AVellmoraFarmManager& Manager) { Manager.SetSeasonOverride(EVellmoraFarmSeason::Spring, true); });
}

void UVellmoraFarmingLibrary::SetFarmClimateSource(const UObject* WorldContextObject, UObject* Source)
{
	if (UVellmoraFarmSubsystem* Subsystem = UVellmoraFarmSubsystem::Get(WorldContextObject))
	{
		Subsystem->SetClimateSource(Source);
	}
}

// Lookups ---------------------------------------------------------------------------------------

UVellmoraFarmerComponent* UVellmoraFarmingLibrary::GetFarmer(AActor* Actor)
{
	return UVellmoraFarmerComponent::FindFarmer(Actor);
}

UVellmoraCropDatabase* UVellmoraFarmingLibrary::GetCropDatabase(const UObject* WorldContextObject)
{
	if (UVellmoraFarmSubsystem* Subsystem = UVellmoraFarmSubsystem::Get(WorldContextObject))
	{
		return Subsystem->GetCropDatabase();
	}
	// With no subsystem to ask, the reference is loaded straight from the settings, past the
	// subsystem's cache.
	return UVellmoraFarmSettings::Get()->CropDatabase.LoadSynchronous();
}

UVellmoraCropDefinition* UVellmoraFarmingLibrary::FindCropBySeed(const UObject* WorldContextObject, FName SeedItemId)
{
	const UVellmoraCropDatabase* Database = GetCropDatabase(WorldContextObject);
	return Database ? Database->FindCropBySeed(SeedItemId) : nullptr;
}

// Names and formats -----------------------------------------------------------------------------

FText UVellmoraFarmingLibrary::GetQualityName(EVellmoraCropQuality Quality)
{
	switch (Quality)
	{
	case EVellmoraCropQuality::Silver:
		return LOCTEXT("Silver", "Silver");
	case EVellmoraCropQuality::Gold:
		return LOCTEXT("Gold", "Gold");
	// Values other than Silver and Gold all read as Normal, so a new quality needs its own case
	// here.
	default:
		return LOCTEXT("Normal", "Normal");
	}
}

FText UVellmoraFarmingLibrary::GetSeasonName(EVellmoraFarmSeason Season)
{
	switch (Season)
	{
	case EVellmoraFarmSeason::Spring:
		return LOCTEXT("Spring", "Spring");
	case EVellmoraFarmSeason::Summer:
		return LOCTEXT("Summer", "Summer");
	case EVellmoraFarmSeason::Autumn:
		return LOCTEXT("Autumn", "Autumn");
	// Winter has no case of its own and shares this branch with any value outside the four
	// seasons.
	default:
		return LOCTEXT("Winter", "Winter");
	}
}

// Negative hours read as 00:00 and hours past a day wrap round: 25.5 becomes 1.5, then 90 minutes,
// shown as 01:30. Part minutes are cut off, so a minute shows only once it has begun.
FText UVellmoraFarmingLibrary::FormatTimeOfDay(float HourOfDay)
{
	// The remainder of an infinite hour is not a number, and its minutes have no integer.
	const float Hour = FMath::IsFinite(HourOfDay) ? FMath::Fmod(FMath::Max(HourOfDay, 0.0f), 24.0f) : 0.0f;
	const int32 Minutes = FMath::FloorToInt(Hour * 60.0f) % MinutesPerDay;
	return FText::FromString(FString::Printf(TEXT("%02d:%02d"), Minutes / 60, Minutes % 60));
}

FText UVellmoraFarmingLibrary::FormatGameDuration(float Hours)
{
	// Written as a negated test because every comparison with NaN is false: NaN takes this branch
	// together with negative hours, while a plain Hours < 0 would let it through.
	if (!(Hours >= 0.0f))
	{
		return LOCTEXT("Never", "--");
	}
	// Above about 35.8 million hours (or at infinity) the minutes have no int32: the longest
	// duration that has one is shown instead.
	const float Product = FMath::CeilToFloat(Hours * 60.0f);
	// The limit is tested before the cast, since a float beyond the int32 range has no defined
	// conversion. Both sides are compared as doubles because MAX_int32 has no exact float. Part
	// minutes were already rounded up, so 0.01 hours, or 0.6 minutes, counts as 1.
	const int32 Minutes = (double)Product >= (double)MAX_int32 ? MAX_int32 : FMath::Max((int32)Product, 0);
	const int32 Days = Minutes / MinutesPerDay;
	// For 26.5 hours there are 1590 minutes: 1 day, 26 total hours, hour 2 of the day and 1590 -
	// 1560 = 30 minutes.
	const int32 TotalHours = Minutes / 60;
	const int32 HourOfDay = TotalHours % 24;
	const int32 MinuteOfHour = Minutes - TotalHours * 60;
	if (Days > 0)
	{
		// From one day on the minutes are left out, so those 26.5 hours show as 1 d 2 h.
		return FText::Format(LOCTEXT("DurationDays", "{0} d {1} h"), FText::AsNumber(Days), FText::AsNumber(HourOfDay));
	}
	if (HourOfDay > 0)
	{
		return FText::Format(LOCTEXT("DurationHours", "{0} h {1} min"), FText::AsNumber(HourOfDay), FText::AsNumber(MinuteOfHour));
	}
	// Reached below one hour. A duration of zero gives 0 min, which keeps it distinct from the
	// dashes for negative or NaN input.
	return FText::Format(LOCTEXT("DurationMinutes", "{0} min"), FText::AsNumber(MinuteOfHour));
}

#undef LOCTEXT_NAMESPACE
