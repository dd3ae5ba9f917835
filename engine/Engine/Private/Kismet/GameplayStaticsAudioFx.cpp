/*
 * Turns gameplay requests to play a sound or show a particle effect into records and components
 * tied to a world. Each entry point first asks GetPresentationWorld for a world and gives up
 * quietly if there is none or if the asset is null. A one-off sound is handed to
 * PresentationEvents as a record, while the spawn functions give the caller a component to
 * control.
 */
#include "Components/AudioComponent.h"
#include "Engine/PresentationEvents.h"
#include "Engine/World.h"
#include "Kismet/GameplayStatics.h"
#include "Particles/ParticleSystem.h"
#include "Particles/ParticleSystemComponent.h"
#include "Sound/SoundBase.h"

namespace
{
	// The world sounds and effects play in: none on a dedicated server, which
	// has no audio device and draws nothing.
	UWorld* GetPresentationWorld(const UObject* WorldContextObject)
	{
		// A null context object is allowed and counts as having no world, so callers need only one
		// null test on the result.
		UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
		if (!World || World->IsNetMode(NM_DedicatedServer))
		{
			return nullptr;
		}
		return World;
	}
}

void UGameplayStatics::PlaySoundAtLocation(const UObject* WorldContextObject, USoundBase* Sound, FVector Location, FRotator Rotation,
                                           float VolumeMultiplier, float PitchMultiplier, float StartTime, USoundAttenuation* AttenuationSettings,
                                           USoundConcurrency* ConcurrencySettings, const AActor* OwningActor)
{
	UWorld* World = GetPresentationWorld(WorldContextObject);
	if (!Sound || !World)
	{
		return;
	}
	// No component is made and the caller gets no handle, so place, volume, pitch and start offset
	// must all be in the record before it is reported.
	FSoundEventRecord Record;
	Record.Kind = ESoundEventKind::PlayAtLocation;
	Record.Sound = Sound;
	Record.SoundPath = Sound->GetPathName();
	Record.World = World;
	Record.Location = Location;
	Record.Rotation = Rotation;
	Record.VolumeMultiplier = VolumeMultiplier;
	Record.PitchMultiplier = PitchMultiplier;
	Record.StartTime = StartTime;
	Record.WorldTime = World->GetTimeSeconds();
	PresentationEvents::ReportSound(Record);
}

UAudioComponent* UGameplayStatics::SpawnSoundAtLocation(const UObject* WorldContextObject, USoundBase* Sound, FVector Location, FRotator Rotation,
                                                        float VolumeMultiplier, float PitchMultiplier, float StartTime,
                                                        USoundAttenuation* AttenuationSettings, USoundConcurrency* ConcurrencySettings,
                                                        bool bAutoDestroy)
{
	UWorld* World = GetPresentationWorld(WorldContextObject);
	if (!Sound || !World)
	{
		return nullptr;
	}
	UAudioComponent* Component = NewObject<UAudioComponent>(World);
	// Turned off before registration, so that registering cannot start the sound by itself; the
	// Play call below starts it at StartTime instead.
	Component->bAutoActivate = false;
	Component->bAutoDestroy = bAutoDestroy;
	Component->SetWorldLocationAndRotation(Location, Rotation);
	Component->SetVolumeMultiplier(VolumeMultiplier);
	Component->SetPitchMultiplier(PitchMultiplier);
	Component->SetSound(Sound);
	Component->RegisterComponentWithWorld(World);
	Component->Play(StartTime);
	return Component;
}

UParticleSystemComponent* UGameplayStatics::SpawnEmitterAtLocation(const UObject* WorldContextObject, UParticleSystem* EmitterTemplate,
                                                                   FVector Location, FRotator Rotation, FVector Scale, bool bAutoDestroy,
                                                                   EPSCPoolMethod PoolingMethod, bool bAutoActivateSystem)
{
	UWorld* World = GetPresentationWorld(WorldContextObject);
	if (!EmitterTemplate || !World)
	{
		return nullptr;
	}
	// Not registered: it simulates nothing, so the collector takes it once
	// nobody holds it, which is what auto-destroy would do after the effect.
	UParticleSystemComponent* Component = NewObject<UParticleSystemComponent>(World);
	Component->bAutoDestroy = bAutoDestroy;
	Component->bAutoActivate = bAutoActivateSystem;
	Component->SetTemplate(EmitterTemplate);
	Component->SetWorldTransform(FTransform(Rotation, Location, Scale));
	// Template and transform are set by now, so an effect that starts at once has the right asset
	// in the right place. Without the flag the caller must activate the component.
	if (bAutoActivateSystem)
	{
		Component->Activate(true);
	}

	// Reported whether or not the effect was activated; the last flag tells the two cases apart.
	PresentationEvents::ReportEffectSpawn(EEffectEventKind::Emitter, EmitterTemplate, Component, World, Location, Rotation, Scale, bAutoDestroy, bAutoActivateSystem);
	return Component;
}
