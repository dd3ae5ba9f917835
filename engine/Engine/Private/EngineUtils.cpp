/*
 * Copies a world's actor pointers once, then steps through that copy, so actors spawned during a
 * loop are not visited.
 */
#include "EngineUtils.h"

#include "Engine/Level.h"
#include "Engine/LevelStreaming.h"
#include "Engine/World.h"

FActorIteratorState::FActorIteratorState(const UWorld* InWorld, UClass* InClass)
	: Class(InClass)
{
	if (!InWorld)
	{
		return;
	}
	for (ULevel* Level : InWorld->GetLevels())
	{
		if (!Level)
		{
			continue;
		}
		for (AActor* Actor : Level->Actors)
		{
			if (Actor)
			{
				Snapshot.Add(Actor);
			}
		}
	}
}

void FActorIteratorState::Advance()
{
	CurrentActor = nullptr;
	while (++Index < Snapshot.Num())
	{
		AActor* Actor = Snapshot[Index];
		// Checked at each step rather than when copying, because the loop body may destroy actors
		// not yet reached.
		if (IsValid(Actor) && !Actor->IsActorBeingDestroyed() && (!Class || Actor->IsA(Class)))
		{
			CurrentActor = Actor;
			return;
		}
	}
}
