/*
 * Allows world subsystems only in an outer that is a Game, Editor or PIE world by the check here,
 * and finds their world through that outer, giving null for other outers.
 */
#include "Subsystems/WorldSubsystem.h"

#include "Subsystems/SubsystemCollection.h"
#include "Engine/World.h"
#include "Engine/GameInstance.h"
#include "Tickable.h"

UWorldSubsystem::UWorldSubsystem()
{
}

bool UWorldSubsystem::ShouldCreateSubsystem(UObject* Outer) const
{
	const UWorld* World = Cast<UWorld>(Outer);
	return World && DoesSupportWorldType(World->WorldType);
}

bool UWorldSubsystem::DoesSupportWorldType(EWorldType::Type WorldType) const
{
	return WorldType == EWorldType::Game || WorldType == EWorldType::Editor || WorldType == EWorldType::PIE;
}

UWorld* UWorldSubsystem::GetWorld() const
{
	return Cast<UWorld>(GetOuter());
}
