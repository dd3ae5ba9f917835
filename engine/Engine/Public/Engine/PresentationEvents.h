#pragma once

#include "CoreMinimal.h"
#include "UObject/WeakObjectPtrTemplates.h"

class UAudioComponent;
class UFXSystemAsset;
class USceneComponent;
class USoundBase;
class UWorld;

// The stand-in neither plays sounds nor draws effects. Instead it reports
// every start, fade, stop and spawn to one sink, which tests and the host
// program install (Testing/EffectsRecorder.h) to see what a player would
// have heard and seen, where and when.

enum class ESoundEventKind : uint8
{
	// UGameplayStatics::PlaySoundAtLocation (fire and forget).
	PlayAtLocation,
	// An audio component started (Play, or a spawned sound).
	ComponentPlay,
	ComponentFadeIn,
	ComponentFadeOut,
	ComponentStop,
};

struct FSoundEventRecord
{
	ESoundEventKind Kind = ESoundEventKind::PlayAtLocation;
	TWeakObjectPtr<USoundBase> Sound;
	// Path name of the sound, kept for reading after the asset is gone.
	FString SoundPath;
	TWeakObjectPtr<UAudioComponent> Component;
	TWeakObjectPtr<UWorld> World;
	FVector Location = FVector::ZeroVector;
	FRotator Rotation = FRotator::ZeroRotator;
	float VolumeMultiplier = 1.f;
	float PitchMultiplier = 1.f;
	float StartTime = 0.f;
	float FadeDuration = 0.f;
	float FadeVolumeLevel = 0.f;
	// The world's time when it happened (0 without a world).
	double WorldTime = 0.0;
};

enum class EEffectEventKind : uint8
{
	// UGameplayStatics::SpawnEmitterAtLocation.
	Emitter,
	// UNiagaraFunctionLibrary::SpawnSystemAtLocation.
	NiagaraSystem,
};

struct FEffectEventRecord
{
	EEffectEventKind Kind = EEffectEventKind::Emitter;
	TWeakObjectPtr<UFXSystemAsset> Asset;
	FString AssetPath;
	// The component made for the effect.
	TWeakObjectPtr<USceneComponent> Component;
	TWeakObjectPtr<UWorld> World;
	FVector Location = FVector::ZeroVector;
	FRotator Rotation = FRotator::ZeroRotator;
	FVector Scale = FVector(1.f, 1.f, 1.f);
	bool bAutoDestroy = true;
	bool bAutoActivate = true;
	double WorldTime = 0.0;
};

class IPresentationEventSink
{
public:
	virtual ~IPresentationEventSink() = default;
	virtual void OnSoundEvent(const FSoundEventRecord& Record) = 0;
	virtual void OnEffectEvent(const FEffectEventRecord& Record) = 0;
};

namespace PresentationEvents
{
	// One sink per process; null drops the reports.
	ENGINE_API void SetSink(IPresentationEventSink* Sink);
	ENGINE_API IPresentationEventSink* GetSink();
	ENGINE_API void ReportSound(const FSoundEventRecord& Record);
	ENGINE_API void ReportEffect(const FEffectEventRecord& Record);
	// Reports the component just made by a spawn call, placed where it was asked.
	ENGINE_API void ReportEffectSpawn(EEffectEventKind Kind, UFXSystemAsset* Asset, USceneComponent* Component, UWorld* World,
	                                  const FVector& Location, const FRotator& Rotation, const FVector& Scale,
	                                  bool bAutoDestroy, bool bAutoActivate);
}
