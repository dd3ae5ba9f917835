/*
 * Keeps the sound and effect events of the presentation sink for tests to query.
 */
#include "Testing/EffectsRecorder.h"

FEffectsRecorder& FEffectsRecorder::Get()
{
	static FEffectsRecorder Recorder;
	// Checked on every call, so the recorder takes its place again if another sink was set
	// meanwhile. Nothing is recorded before the first call.
	if (PresentationEvents::GetSink() != &Recorder)
	{
		PresentationEvents::SetSink(&Recorder);
	}
	return Recorder;
}

TArray<FSoundEventRecord> FEffectsRecorder::GetSounds(ESoundEventKind Kind) const
{
	TArray<FSoundEventRecord> Result;
	for (const FSoundEventRecord& Record : Sounds)
	{
		if (Record.Kind == Kind)
		{
			Result.Add(Record);
		}
	}
	return Result;
}

TArray<FEffectEventRecord> FEffectsRecorder::GetEffects(EEffectEventKind Kind) const
{
	TArray<FEffectEventRecord> Result;
	for (const FEffectEventRecord& Record : Effects)
	{
		if (Record.Kind == Kind)
		{
			Result.Add(Record);
		}
	}
	return Result;
}

void FEffectsRecorder::Clear()
{
	Sounds.Reset();
	Effects.Reset();
	Dropped = 0;
}

void FEffectsRecorder::OnSoundEvent(const FSoundEventRecord& Record)
{
	// When the list is full the oldest record makes room, and Dropped counts the losses of both
	// lists together.
	if (Sounds.Num() >= MaxRecords)
	{
		Sounds.RemoveAt(0);
		++Dropped;
	}
	Sounds.Add(Record);
}

void FEffectsRecorder::OnEffectEvent(const FEffectEventRecord& Record)
{
	if (Effects.Num() >= MaxRecords)
	{
		Effects.RemoveAt(0);
		++Dropped;
	}
	Effects.Add(Record);
}
