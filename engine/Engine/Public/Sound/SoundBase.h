#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "SoundBase.generated.h"

// Duration reported by sounds that loop forever.
#define INDEFINITELY_LOOPING_DURATION 10000.0f

// Anything that can be played as a sound. The stand-in plays nothing; it
// keeps what sounds know about themselves (their length) for timing.
UCLASS(Abstract, BlueprintType)
class ENGINE_API USoundBase : public UObject
{
	GENERATED_BODY()
public:
	USoundBase();

	// Length in seconds of one play-through.
	UPROPERTY(EditAnywhere, Category = "Sound")
	float Duration;

	// Seconds; INDEFINITELY_LOOPING_DURATION for a looping sound.
	virtual float GetDuration() const { return Duration; }
	virtual bool IsLooping() const { return GetDuration() >= INDEFINITELY_LOOPING_DURATION; }
};
