/*
 * Models the playback of one sound by arithmetic on a clock, without ticking. Starting or fading
 * stores start times and levels, and whether the sound is playing and how loud it is are worked
 * out from them on demand. Starts, stops and fades are also sent as event records to
 * PresentationEvents. A sound that runs out changes no state and sends no event; IsPlaying simply
 * begins to return false.
 */
#include "Components/AudioComponent.h"

#include "Engine/PresentationEvents.h"
#include "Engine/World.h"
#include "Sound/SoundBase.h"

UAudioComponent::UAudioComponent()
{
	Sound = nullptr;
	VolumeMultiplier = 1.f;
	PitchMultiplier = 1.f;
	bAllowSpatialization = true;
	bIsUISound = false;
	bAutoDestroy = false;
	bAutoActivate = true;
}

double UAudioComponent::GetAudioTime() const
{
	const UWorld* World = GetWorld();
	if (!World)
	{
		return 0.0;
	}
	// UI sounds keep running while the game is paused.
	return bIsUISound ? World->GetRealTimeSeconds() : World->GetAudioTimeSeconds();
}

void UAudioComponent::ReportEvent(ESoundEventKind Kind, float InFadeDuration, float FadeLevel, float StartTime) const
{
	// The record is a snapshot of the component at this moment, so callers must update its fields
	// before reporting.
	FSoundEventRecord Record;
	Record.Kind = Kind;
	Record.Sound = Sound;
	Record.SoundPath = Sound ? Sound->GetPathName() : FString();
	Record.Component = const_cast<UAudioComponent*>(this);
	Record.World = GetWorld();
	Record.Location = GetComponentLocation();
	Record.Rotation = GetComponentRotation();
	Record.VolumeMultiplier = VolumeMultiplier;
	Record.PitchMultiplier = PitchMultiplier;
	Record.StartTime = StartTime;
	Record.FadeDuration = InFadeDuration;
	Record.FadeVolumeLevel = FadeLevel;
	Record.WorldTime = GetAudioTime();
	PresentationEvents::ReportSound(Record);
}

void UAudioComponent::SetSound(USoundBase* NewSound)
{
	if (NewSound == Sound)
	{
		return;
	}
	// Asked before the swap, because IsPlaying judges by the current sound's length. Stopping
	// first also makes the stop event name the old sound and the play event the new one.
	const bool bWasPlaying = IsPlaying();
	if (bWasPlaying)
	{
		Stop();
	}
	Sound = NewSound;
	if (bWasPlaying)
	{
		Play();
	}
}

void UAudioComponent::SetVolumeMultiplier(float NewVolumeMultiplier)
{
	VolumeMultiplier = NewVolumeMultiplier;
}

void UAudioComponent::SetPitchMultiplier(float NewPitchMultiplier)
{
	PitchMultiplier = NewPitchMultiplier;
}

void UAudioComponent::Play(float StartTime)
{
	if (!Sound)
	{
		return;
	}
	bPlayRequested = true;
	bIsActive = true;
	PlayStartedAt = GetAudioTime();
	PlayStartOffset = FMath::Max(StartTime, 0.f);
	// A zero-length fade at level 1 cancels any fade in progress and makes the fader return full
	// volume.
	FadeStartedAt = PlayStartedAt;
	FadeDuration = 0.f;
	FadeFromLevel = FadeToLevel = 1.f;
	bStopWhenFadeEnds = false;
	ReportEvent(ESoundEventKind::ComponentPlay, 0.f, 1.f, PlayStartOffset);
}

void UAudioComponent::Stop()
{
	if (!bPlayRequested)
	{
		return;
	}
	// Read before the request is cleared, or it would always be false. A 3 second one-shot stopped
	// after 5 seconds has already ended, so no stop event is sent.
	const bool bWasAudible = IsPlaying();
	bPlayRequested = false;
	bIsActive = false;
	if (bWasAudible)
	{
		ReportEvent(ESoundEventKind::ComponentStop, 0.f, 0.f, 0.f);
	}
}

void UAudioComponent::FadeIn(float FadeInDuration, float FadeVolumeLevel, float StartTime, const EAudioFaderCurve FadeCurve)
{
	if (!Sound)
	{
		return;
	}
	bPlayRequested = true;
	bIsActive = true;
	PlayStartedAt = GetAudioTime();
	PlayStartOffset = FMath::Max(StartTime, 0.f);
	FadeStartedAt = PlayStartedAt;
	FadeDuration = FMath::Max(FadeInDuration, 0.f);
	FadeFromLevel = 0.f;
	FadeToLevel = FadeVolumeLevel;
	bStopWhenFadeEnds = false;
	ReportEvent(ESoundEventKind::ComponentFadeIn, FadeDuration, FadeVolumeLevel, PlayStartOffset);
}

void UAudioComponent::FadeOut(float FadeOutDuration, float FadeVolumeLevel, const EAudioFaderCurve FadeCurve)
{
	if (!IsPlaying())
	{
		return;
	}
	// Taken before the fade fields are overwritten, so the volume does not jump. One second into a
	// 4 second fade from 0 to 1, the fade out starts at 0.25.
	const float From = GetFaderVolume();
	FadeStartedAt = GetAudioTime();
	FadeDuration = FMath::Max(FadeOutDuration, 0.f);
	FadeFromLevel = From;
	FadeToLevel = FadeVolumeLevel;
	// Fading to zero ends playback; fading to 0.3 leaves the sound playing at that level.
	bStopWhenFadeEnds = FadeVolumeLevel <= 0.f;
	ReportEvent(ESoundEventKind::ComponentFadeOut, FadeDuration, FadeVolumeLevel, 0.f);
}

bool UAudioComponent::IsPlaying() const
{
	if (!bPlayRequested || !Sound)
	{
		return false;
	}
	const double Now = GetAudioTime();
	if (bStopWhenFadeEnds && Now >= FadeStartedAt + FadeDuration)
	{
		return false;
	}
	if (!Sound->IsLooping())
	{
		// The start offset shortens what is left: a 5 second sound started at 2 ends after 3
		// seconds.
		const double Remaining = double(Sound->GetDuration()) - PlayStartOffset;
		if (Now - PlayStartedAt >= Remaining)
		{
			return false;
		}
	}
	return true;
}

float UAudioComponent::GetFaderVolume() const
{
	if (!IsPlaying())
	{
		return 0.f;
	}
	// An instant fade is already at its target, and returning here avoids dividing by zero.
	if (FadeDuration <= 0.f)
	{
		return FadeToLevel;
	}
	// Clamping holds the target level once the fade is over. Halfway from 1 to 0.2 the result is
	// 0.6.
	const double Alpha = FMath::Clamp((GetAudioTime() - FadeStartedAt) / double(FadeDuration), 0.0, 1.0);
	return float(FadeFromLevel + (FadeToLevel - FadeFromLevel) * Alpha);
}

float UAudioComponent::GetCurrentVolume() const
{
	return VolumeMultiplier * GetFaderVolume();
}

void UAudioComponent::Activate(bool bReset)
{
	// Without bReset, a sound that is already playing is left alone.
	if (bReset || !IsPlaying())
	{
		Play();
	}
}

void UAudioComponent::Deactivate()
{
	Stop();
	// Stop returns early when no play was requested, so the flag is cleared here in either case.
	bIsActive = false;
}

void UAudioComponent::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	Stop();
	Super::EndPlay(EndPlayReason);
}
