/*
 * Starts a sound with a duration of zero seconds.
 */
#include "Sound/SoundBase.h"

#include "Engine/PresentationEvents.h"

USoundBase::USoundBase()
{
	Duration = 0.f;
}
