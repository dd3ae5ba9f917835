/*
 * Reports a fixed indefinite duration for looping waves, otherwise the stored one.
 */
#include "Sound/SoundWave.h"

#include "Sound/SoundBase.h"

USoundWave::USoundWave()
{
	bLooping = false;
}

float USoundWave::GetDuration() const
{
	return bLooping ? INDEFINITELY_LOOPING_DURATION : Duration;
}
