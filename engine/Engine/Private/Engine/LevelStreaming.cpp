/*
 * A streamed level counts as visible only once loaded and marked visible.
 */
#include "Engine/LevelStreaming.h"

#include "Engine/Level.h"

#include "Engine/World.h"

ULevelStreaming::ULevelStreaming()
	: LoadedLevel(nullptr)
{
}

bool ULevelStreaming::IsLevelVisible() const
{
	return LoadedLevel && LoadedLevel->bIsVisible;
}
