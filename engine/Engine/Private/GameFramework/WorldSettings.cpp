/*
 * Holds world-wide time dilation and the kill height, and keeps the dilation within its limits.
 */
#include "GameFramework/WorldSettings.h"

#include "Engine/Level.h"
#include "Engine/World.h"

AWorldSettings::AWorldSettings()
	: TimeDilation(1.0f)
	, MinGlobalTimeDilation(0.0001f)
	, MaxGlobalTimeDilation(20.0f)
	, KillZ(-1048575.0f)
{
}

float AWorldSettings::GetEffectiveTimeDilation() const
{
	return FMath::Clamp(TimeDilation, MinGlobalTimeDilation, MaxGlobalTimeDilation);
}

float AWorldSettings::SetTimeDilation(float NewTimeDilation)
{
	// With the default limits, asking for 50 stores and returns 20.
	TimeDilation = FMath::Clamp(NewTimeDilation, MinGlobalTimeDilation, MaxGlobalTimeDilation);
	return TimeDilation;
}
