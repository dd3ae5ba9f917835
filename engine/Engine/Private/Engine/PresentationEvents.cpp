/*
 * Passes records of sounds and effects to one sink shared by the whole program. With no sink set,
 * a report is dropped.
 */
#include "Engine/PresentationEvents.h"
#include "Engine/World.h"
#include "Particles/ParticleSystem.h"

namespace
{
	// Not owned here: whoever sets a sink must keep it alive until it is replaced or cleared with
	// null.
	IPresentationEventSink* GSink = nullptr;
}

void PresentationEvents::SetSink(IPresentationEventSink* Sink)
{
	GSink = Sink;
}

IPresentationEventSink* PresentationEvents::GetSink()
{
	return GSink;
}

void PresentationEvents::ReportSound(const FSoundEventRecord& Record)
{
	if (GSink)
	{
		GSink->OnSoundEvent(Record);
	}
}

void PresentationEvents::ReportEffect(const FEffectEventRecord& Record)
{
	if (GSink)
	{
		GSink->OnEffectEvent(Record);
	}
}

void PresentationEvents::ReportEffectSpawn(EEffectEventKind Kind, UFXSystemAsset* Asset, USceneComponent* Component, UWorld* World,
                                           const FVector& Location, const FRotator& Rotation, const FVector& Scale,
                                           bool bAutoDestroy, bool bAutoActivate)
{
	FEffectEventRecord Record;
	Record.Kind = Kind;
	Record.Asset = Asset;
	// Asset and world may both be null; the record then carries an empty path and a time of 0.
	Record.AssetPath = Asset ? Asset->GetPathName() : FString();
	Record.Component = Component;
	Record.World = World;
	Record.Location = Location;
	Record.Rotation = Rotation;
	Record.Scale = Scale;
	Record.bAutoDestroy = bAutoDestroy;
	Record.bAutoActivate = bAutoActivate;
	Record.WorldTime = World ? World->GetTimeSeconds() : 0.0;
	ReportEffect(Record);
}
