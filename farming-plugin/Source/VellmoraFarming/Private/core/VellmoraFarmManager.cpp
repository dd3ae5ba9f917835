#include "core/VellmoraFarmManager.h"

#include "Components/AudioComponent.h"
#include "Engine/World.h"
#include "GameFramework/GameStateBase.h"
#include "GameFramework/WorldSettings.h"
#include "Misc/DateTime.h"
#include "Net/UnrealNetwork.h"
#include "Sound/SoundBase.h"
#include "core/VellmoraFarmFieldComponent.h"
#include "core/VellmoraFarmPersistence.h"
#include "core/VellmoraFarmSettings.h"
#include "core/VellmoraFarmSubsystem.h"
#include "presentation/VellmoraFarmFeedbackComponent.h"

#include "core/VellmoraFarmCalendar.h"

#include <cmath>

namespace
{
	constexpr float SyncIntervalSeconds = 5.f;
	constexpr float MaxTimeScale = 100000.f;
	constexpr float RainFadeSeconds = 1.5f;
	constexpr float RainAudibleAbove = 0.01f;
	constexpr double SecondsPerHour = 3600.0;
	// A client clock never shows time going back by less than this, in farm hours: the larger of a
	// farm minute and one second of server time at the clock's rate. A sync further back is a load.
	constexpr double MinBackstepHours = 1.0 / 60.0;
	constexpr double BackstepSeconds = 1.0;

	// A negative scale would run the clock backwards; not-a-number would poison it for good.
	float SanitizeTimeScale(float Scale)
	{
		return FMath::IsNaN(Scale) ? 0.f : FMath::Clamp(Scale, 0.f, MaxTimeScale);
	}

	float SanitizeRain(float Intensity)
	{
		return FMath::IsNaN(Intensity) ? 0.f : FMath::Clamp(Intensity, 0.f, 1.f);
	}

	double UtcSecondsNow()
	{
		return double(FDateTime::UtcNow().GetTicks()) * 1e-7;
	}
}

AVellmoraFarmManager::AVellmoraFarmManager()
{
	bReplicates = true;
	bAlwaysRelevant = true;
	NetUpdateFrequency = 2.f;
	PrimaryActorTick.bCanEverTick = true;
	PrimaryActorTick.TickGroup = TG_PrePhysics;

	Feedback = CreateDefaultSubobject<UVellmoraFarmFeedbackComponent>(TEXT("Feedback"));
	RootComponent = Feedback;
}

void AVellmoraFarmManager::BeginPlay()
{
	Super::BeginPlay();

	if (UVellmoraFarmSubsystem* Subsystem = UVellmoraFarmSubsystem::Get(this))
	{
		Subsystem->CachedManager = this;
	}
	StartClockIfNeeded();
	FireClockEvents();
	UpdateRainAudio();
	// After the clock: chunks that come back catch up to the parked clock, not to the start hours.
	if (HasClockAuthority())
	{
		if (UVellmoraFarmSubsystem* Subsystem = UVellmoraFarmSubsystem::Get(this))
		{
			Subsystem->SpawnParkedLand();
		}
	}
}

void AVellmoraFarmManager::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	UVellmoraFarmPersistence* Store = HasClockAuthority() ? UVellmoraFarmPersistence::Get(this) : nullptr;
	if (Store && bClockStarted)
	{
		Store->bHasLatestClock = true;
		Store->LatestFarmHours = FarmHours;
	}
	if (Store && EndPlayReason == EEndPlayReason::LevelTransition)
	{
		Store->bHasPendingClock = true;
		Store->PendingFarmHours = FarmHours;
		Store->PendingTimeScale = TimeScale;
		Store->PendingRainIntensity = RainIntensity;
		Store->PendingSeasonOverride = int32(SeasonOverride);
	}
	if (RainAudio)
	{
		RainAudio->Stop();
	}
	Super::EndPlay(EndPlayReason);
}

void AVellmoraFarmManager::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);

	if (HasClockAuthority())
	{
		StartClockIfNeeded();
		const double Now = UtcSecondsNow();
		if (!bClockPaused)
		{
			switch (GetEffectiveTimeMode())
			{
			case EVellmoraFarmTimeMode::GameClock:
				FarmHours += double(HoursPerSecond) * double(DeltaSeconds);
				break;
			case EVellmoraFarmTimeMode::RealTime:
				// A system clock set back adds nothing rather than turning the farm back.
				FarmHours += FMath::Max(Now - LastUtcSeconds, 0.0) * double(SanitizeTimeScale(TimeScale)) / SecondsPerHour;
				break;
			default:
				break;
			}
		}
		// Also while paused, so that paused real time is never counted later.
		LastUtcSeconds = Now;

		// Clients extrapolate along server world time, whose pace the dilation sets.
		if (GetTimeDilation() != PublishedDilation)
		{
			UpdateHoursPerSecond();
			SyncClock();
		}

		SyncTimer += DeltaSeconds;
		if (SyncTimer >= SyncIntervalSeconds)
		{
			SyncClock();
		}
	}

	FireClockEvents();
}

void AVellmoraFarmManager::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	DOREPLIFETIME(AVellmoraFarmManager, SyncFarmHours);
	DOREPLIFETIME(AVellmoraFarmManager, SyncServerTime);
	DOREPLIFETIME(AVellmoraFarmManager, HoursPerSecond);
	DOREPLIFETIME(AVellmoraFarmManager, TimeScale);
	DOREPLIFETIME(AVellmoraFarmManager, RainIntensity);
	DOREPLIFETIME(AVellmoraFarmManager, SeasonOverride);
	DOREPLIFETIME(AVellmoraFarmManager, bClockPaused);
}

void AVellmoraFarmManager::OnRep_Clock()
{
	// A new sync point that lies well behind what was shown is a load: show it as it is. One only a
	// little behind (latency, a pause) is held until the clock passes it.
	const double Extrapolated = GetExtrapolatedHours();
	const double Tolerance = FMath::Max(MinBackstepHours, BackstepSeconds * FMath::Max(double(HoursPerSecond), ShownRate));
	if (bHasShownHours && Extrapolated < ShownHours - Tolerance)
	{
		ShownHours = Extrapolated;
	}
	ShownRate = double(HoursPerSecond);
	FireClockEvents();
}

void AVellmoraFarmManager::OnRep_Rain()
{
	UpdateRainAudio();
	BroadcastRainIfChanged();
}

bool AVellmoraFarmManager::HasClockAuthority() const
{
	return HasAuthority();
}

void AVellmoraFarmManager::StartClockIfNeeded()
{
	if (bClockStarted || !HasClockAuthority())
	{
		return;
	}
	bClockStarted = true;

	const UVellmoraFarmSettings* Settings = UVellmoraFarmSettings::Get();
	TimeScale = SanitizeTimeScale(Settings->DefaultTimeScale);
	FarmHours = StartFarmHours;
	if (const UVellmoraFarmPersistence* Store = UVellmoraFarmPersistence::Get(this))
	{
		if (Store->bHasPendingClock)
		{
			FarmHours = Store->PendingFarmHours;
			TimeScale = SanitizeTimeScale(Store->PendingTimeScale);
			RainIntensity = SanitizeRain(Store->PendingRainIntensity);
			const int32 Parked = Store->PendingSeasonOverride;
			SeasonOverride = (Parked >= 0 && Parked < 4) ? int8(Parked) : int8(-1);
		}
		// Replacing a manager that ended play: its clock is the latest this game has run.
		if (Store->bHasLatestClock)
		{
			FarmHours = Store->LatestFarmHours;
		}
	}
	LastUtcSeconds = UtcSecondsNow();
	UpdateHoursPerSecond();
	SyncClock();
}

double AVellmoraFarmManager::GetServerTime() const
{
	const UWorld* World = GetWorld();
	if (!World)
	{
		return 0.0;
	}
	if (const AGameStateBase* GameState = World->GetGameState())
	{
		return GameState->GetServerWorldTimeSeconds();
	}
	return World->GetTimeSeconds();
}

EVellmoraFarmTimeMode AVellmoraFarmManager::GetEffectiveTimeMode() const
{
	return bOverrideTimeMode ? TimeMode : UVellmoraFarmSettings::Get()->TimeMode;
}

double AVellmoraFarmManager::GetFarmHours() const
{
	if (HasClockAuthority())
	{
		// The manager is never a const object; only the lazy start writes through this.
		const_cast<AVellmoraFarmManager*>(this)->StartClockIfNeeded();
		return FarmHours;
	}
	// Between sync points the shown clock never goes back.
	const double Extrapolated = GetExtrapolatedHours();
	if (!bHasShownHours || !(Extrapolated <= ShownHours))
	{
		ShownHours = Extrapolated;
		bHasShownHours = true;
	}
	return ShownHours;
}

double AVellmoraFarmManager::GetExtrapolatedHours() const
{
	return SyncFarmHours + FMath::Max(GetServerTime() - SyncServerTime, 0.0) * double(HoursPerSecond);
}

float AVellmoraFarmManager::GetTimeDilation() const
{
	const UWorld* World = GetWorld();
	const AWorldSettings* WorldSettings = World ? World->GetWorldSettings() : nullptr;
	return WorldSettings ? WorldSettings->GetEffectiveTimeDilation() : 1.f;
}

float AVellmoraFarmManager::GetFarmHoursBP() const
{
	return float(GetFarmHours());
}

double AVellmoraFarmManager::GetExactHourOfDay() const
{
	const double Hours = GetFarmHours() + double(UVellmoraFarmSettings::Get()->StartHourOfDay);
	if (!std::isfinite(Hours))
	{
		return 0.0;
	}
	double Hour = std::fmod(Hours, 24.0);
	if (Hour < 0.0)
	{
		Hour += 24.0;
	}
	return Hour;
}

float AVellmoraFarmManager::GetHourOfDay() const
{
	// Just before midnight the float can round up to 24, which would be hour 24 of a day that has
	// not ended yet: keep it in the last hour.
	constexpr float LastBelowMidnight = 23.999998f;
	return FMath::Clamp(float(GetExactHourOfDay()), 0.f, LastBelowMidnight);
}

int32 AVellmoraFarmManager::GetDay() const
{
	const int64 Days = VellmoraFarmCalendar::WholeDaysAt(GetFarmHours(), UVellmoraFarmSettings::Get()->StartHourOfDay);
	// Day 1 is the first; clamped first, so the count cannot overflow on the way.
	return int32(FMath::Clamp<int64>(Days, int64(MIN_int32) - 1, int64(MAX_int32) - 1) + 1);
}

int32 AVellmoraFarmManager::GetDayOfSeason() const
{
	const int32 DaysPerSeason = FMath::Max(UVellmoraFarmSettings::Get()->DaysPerSeason, 1);
	return int32((int64(GetDay()) - 1) % DaysPerSeason) + 1;
}

EVellmoraFarmSeason AVellmoraFarmManager::GetSeason() const
{
	return GetSeasonAt(GetFarmHours());
}

EVellmoraFarmSeason AVellmoraFarmManager::GetSeasonAt(double Hours) const
{
	if (uint8(SeasonOverride) < 4)
	{
		return EVellmoraFarmSeason(uint8(SeasonOverride));
	}
	return VellmoraFarmCalendar::SeasonAt(Hours, *UVellmoraFarmSettings::Get());
}

void AVellmoraFarmManager::UpdateHoursPerSecond()
{
	const float Scale = SanitizeTimeScale(TimeScale);
	PublishedDilation = GetTimeDilation();
	switch (GetEffectiveTimeMode())
	{
	case EVellmoraFarmTimeMode::GameClock:
		HoursPerSecond = bClockPaused ? 0.f : Scale / FMath::Max(UVellmoraFarmSettings::Get()->RealSecondsPerGameHour, 0.01f);
		break;
	case EVellmoraFarmTimeMode::RealTime:
		// Per second of server world time, which runs at the dilation's pace while UTC does not.
		HoursPerSecond = bClockPaused ? 0.f : Scale * 0.00027777778f / PublishedDilation;
		break;
	default:
		HoursPerSecond = 0.f;
		break;
	}
}

void AVellmoraFarmManager::SyncClock()
{
	if (HasClockAuthority() && !bClockStarted)
	{
		// A load publishes its clock through here; begin play must not replace it afterwards, and
		// real time counts from now, not from the epoch.
		bClockStarted = true;
		LastUtcSeconds = UtcSecondsNow();
	}
	SyncFarmHours = FarmHours;
	SyncTimer = 0.f;
	SyncServerTime = GetServerTime();
	ForceNetUpdate();
}

void AVellmoraFarmManager::FireClockEvents()
{
	const int32 Hour = FMath::FloorToInt(GetHourOfDay());
	const int32 Day = GetDay();
	const int32 Season = int32(GetSeasonAt(GetFarmHours()));
	const bool bFirst = LastHour < 0;

	if (Hour != LastHour)
	{
		LastHour = Hour;
		if (!bFirst)
		{
			OnHourChanged.Broadcast(Hour);
		}
	}
	if (Day != LastDay)
	{
		LastDay = Day;
		if (!bFirst)
		{
			OnDayChanged.Broadcast(Day);
		}
	}
	if (Season != LastSeason)
	{
		LastSeason = Season;
		if (!bFirst)
		{
			OnSeasonChanged.Broadcast(EVellmoraFarmSeason(uint8(Season)));
		}
	}
}

void AVellmoraFarmManager::SetFarmHours(float NewFarmHours)
{
	if (!HasClockAuthority())
	{
		return;
	}
	StartClockIfNeeded();
	const double Target = double(NewFarmHours);
	// Not-a-number never compares; infinity would freeze the clock forever.
	if (!std::isfinite(Target) || Target < FarmHours)
	{
		return;
	}
	FarmHours = FMath::Max(Target, 0.0);
	SyncClock();
	SimulateAllFields();
	FireClockEvents();
}

void AVellmoraFarmManager::AdvanceHours(float Hours)
{
	if (!(Hours > 0.f) || !HasClockAuthority())
	{
		return;
	}
	StartClockIfNeeded();
	const double Target = FarmHours + double(Hours);
	if (!std::isfinite(Target))
	{
		return;
	}
	FarmHours = Target;
	SyncClock();
	SimulateAllFields();
	FireClockEvents();
}

void AVellmoraFarmManager::SetTimeScale(float NewTimeScale)
{
	if (!HasClockAuthority())
	{
		return;
	}
	StartClockIfNeeded();
	TimeScale = SanitizeTimeScale(NewTimeScale);
	UpdateHoursPerSecond();
	SyncClock();
}

void AVellmoraFarmManager::SetClockPaused(bool bPaused)
{
	if (!HasClockAuthority())
	{
		return;
	}
	StartClockIfNeeded();
	bClockPaused = bPaused;
	UpdateHoursPerSecond();
	SyncClock();
}

void AVellmoraFarmManager::SimulateFieldsTo(double Hours)
{
	if (const UVellmoraFarmSubsystem* Subsystem = UVellmoraFarmSubsystem::Get(this))
	{
		// A field's events may register or drop fields.
		Subsystem->ForEachField([Hours](UVellmoraFarmFieldComponent& Field) { Field.SimulateTo(Hours, false); });
	}
}

void AVellmoraFarmManager::SimulateAllFields()
{
	if (!HasClockAuthority())
	{
		return;
	}
	StartClockIfNeeded();
	SimulateFieldsTo(FarmHours);
}

void AVellmoraFarmManager::SetRainIntensity(float Intensity)
{
	if (!HasClockAuthority())
	{
		return;
	}
	StartClockIfNeeded();
	const float Value = SanitizeRain(Intensity);
	if (FMath::Abs(Value - RainIntensity) <= 1e-8f)
	{
		return;
	}
	// The time up to now ran under the old rain.
	SimulateAllFields();
	RainIntensity = Value;
	ForceNetUpdate();
	UpdateRainAudio();
	BroadcastRainIfChanged();
}

void AVellmoraFarmManager::BroadcastRainIfChanged()
{
	if (FMath::Abs(LastRainBroadcast - RainIntensity) > 1e-8f)
	{
		LastRainBroadcast = RainIntensity;
		OnRainChanged.Broadcast(RainIntensity);
	}
}

void AVellmoraFarmManager::SetSeasonOverride(EVellmoraFarmSeason Season, bool bClear)
{
	if (!HasClockAuthority())
	{
		return;
	}
	StartClockIfNeeded();
	// The time up to now ran under the old season.
	SimulateFieldsTo(FarmHours);
	SeasonOverride = bClear ? int8(-1) : int8(Season);
	ForceNetUpdate();
	FireClockEvents();
}

void AVellmoraFarmManager::UpdateRainAudio()
{
	if (!GetWorld() || GetNetMode() == NM_DedicatedServer)
	{
		return;
	}
	if (RainIntensity <= RainAudibleAbove)
	{
		if (RainAudio && RainAudio->IsPlaying() && !bRainFadingOut)
		{
			RainAudio->FadeOut(RainFadeSeconds, 0.f, EAudioFaderCurve::Linear);
			bRainFadingOut = true;
		}
		return;
	}

	USoundBase* Loop = UVellmoraFarmSettings::Get()->RainLoop.LoadSynchronous();
	if (!Loop)
	{
		return;
	}
	if (!RainAudio)
	{
		RainAudio = NewObject<UAudioComponent>(this, TEXT("RainAudio"));
		RainAudio->bAutoActivate = false;
		RainAudio->bAllowSpatialization = false;
		RainAudio->bIsUISound = false;
		RainAudio->SetSound(Loop);
		// Not attached: the loop is two-dimensional.
		RainAudio->RegisterComponent();
	}

	const float Volume = RainIntensity * 0.55f + 0.25f;
	RainAudio->SetVolumeMultiplier(Volume);
	// A loop that is fading out still reports playing, but would fall silent under the new rain.
	if (!RainAudio->IsPlaying() || bRainFadingOut)
	{
		RainAudio->FadeIn(RainFadeSeconds, Volume, 0.f, EAudioFaderCurve::Linear);
		bRainFadingOut = false;
	}
}
