#pragma once

#include "CoreMinimal.h"
#include "Engine/PresentationEvents.h"

// What a player would have heard and seen: every sound played, faded or
// stopped and every effect spawned, in order, with where and when. One
// recorder per process; it installs itself as the presentation event sink on
// first use. Tests read it and clear it between cases.
class TESTING_API FEffectsRecorder : public IPresentationEventSink
{
public:
	// Records kept at most; older ones are dropped first (counted).
	static constexpr int32 MaxRecords = 65536;

	static FEffectsRecorder& Get();

	const TArray<FSoundEventRecord>& GetSounds() const { return Sounds; }
	const TArray<FEffectEventRecord>& GetEffects() const { return Effects; }
	TArray<FSoundEventRecord> GetSounds(ESoundEventKind Kind) const;
	TArray<FEffectEventRecord> GetEffects(EEffectEventKind Kind) const;
	int32 GetDroppedCount() const { return Dropped; }
	void Clear();

	virtual void OnSoundEvent(const FSoundEventRecord& Record) override;
	virtual void OnEffectEvent(const FEffectEventRecord& Record) override;

private:
	FEffectsRecorder() = default;

	TArray<FSoundEventRecord> Sounds;
	TArray<FEffectEventRecord> Effects;
	int32 Dropped = 0;
};
