/*
 * Tells whether a level is the persistent one of its world; without a world it is not.
 */
#include "Engine/Level.h"

#include "Engine/LevelStreaming.h"
#include "Engine/World.h"

ULevel::ULevel()
	: OwningWorld(nullptr)
	, WorldSettings(nullptr)
{
}

bool ULevel::IsPersistentLevel() const
{
	return OwningWorld && OwningWorld->PersistentLevel == this;
}
