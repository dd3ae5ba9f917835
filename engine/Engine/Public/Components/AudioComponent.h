#pragma once

#include "CoreMinimal.h"
#include "Components/SceneComponent.h"
#include "Sound/AudioFaderCurve.h"
#include "Sound/SoundBase.h"
#include "AudioComponent.generated.h"

enum class ESoundEventKind : uint8;

// A sound source that can be started, faded and stopped. Nothing is heard in
// the stand-in: playback is a timeline on the world's clock (the real-time
// clock for UI sounds), so the volume at any moment and the end of a fade-out
// or of a non-looping sound follow from the world time. Plays, fades and
// stops are reported to the presentation event sink.
//
// Volume heard = VolumeMultiplier x fader level; FadeIn moves the fader from 0
// to its level, FadeOut from the current level to its level and, when that
// level is 0, stops the sound once the fade is complete. Every curve is
// played as linear.
UCLASS(ClassGroup = "Audio", meta = (BlueprintSpawnableComponent))
class ENGINE_API UAudioComponent : public USceneComponent
{
	GENERATED_BODY()
public:
	UAudioComponent();

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Sound")
	USoundBase* Sound;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Sound")
	float VolumeMultiplier;
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Sound")
	float PitchMultiplier;

	UPROPERTY(EditAnywhere, Category = "Sound")
	uint8 bAllowSpatialization : 1;
	UPROPERTY(EditAnywhere, Category = "Sound")
	uint8 bIsUISound : 1;
	// Destroy the component when its sound finishes (spawned sounds).
	UPROPERTY()
	uint8 bAutoDestroy : 1;

	// Changing the sound of a playing component restarts it with the new one.
	void SetSound(USoundBase* NewSound);
	void SetVolumeMultiplier(float NewVolumeMultiplier);
	void SetPitchMultiplier(float NewPitchMultiplier);

	// Starts (or restarts) at StartTime seconds into the sound, fader at 1.
	virtual void Play(float StartTime = 0.f);
	virtual void Stop();
	virtual void FadeIn(float FadeInDuration, float FadeVolumeLevel = 1.f, float StartTime = 0.f,
	                    const EAudioFaderCurve FadeCurve = EAudioFaderCurve::Linear);
	// Nothing when not playing.
	virtual void FadeOut(float FadeOutDuration, float FadeVolumeLevel, const EAudioFaderCurve FadeCurve = EAudioFaderCurve::Linear);
	// False once stopped, after a fade-out to silence completes, or after a
	// non-looping sound has played to its end.
	bool IsPlaying() const;

	// Fader level now (0 when not playing).
	float GetFaderVolume() const;
	// VolumeMultiplier x fader level now (0 when not playing).
	float GetCurrentVolume() const;

	virtual void Activate(bool bReset = false) override;
	virtual void Deactivate() override;
	virtual void EndPlay(const EEndPlayReason::Type EndPlayReason) override;

private:
	double GetAudioTime() const;
	void ReportEvent(ESoundEventKind Kind, float FadeDuration, float FadeLevel, float StartTime) const;

	bool bPlayRequested = false;
	// Playback timeline, in GetAudioTime() seconds.
	double PlayStartedAt = 0.0;
	float PlayStartOffset = 0.f;
	double FadeStartedAt = 0.0;
	float FadeDuration = 0.f;
	float FadeFromLevel = 1.f;
	float FadeToLevel = 1.f;
	bool bStopWhenFadeEnds = false;
};
