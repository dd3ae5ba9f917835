/*
 * Keeps a global list of tickable objects, which join on construction and leave on destruction,
 * and ticks those belonging to a given world. The list is shared by all worlds, and PassDepth
 * tells the destructor whether a pass is walking it.
 */
#include "Tickable.h"

#include "Subsystems/WorldSubsystem.h"
#include "Engine/World.h"
#include "Engine/GameInstance.h"

namespace
{
	struct FTickableRegistry
	{
		TArray<FTickableGameObject*> Objects;
		// Objects removed while a pass runs are nulled, not removed, so the pass keeps its place.
		int32 PassDepth = 0;
	};

	FTickableRegistry& GetTickableRegistry()
	{
		// Built on first use, so objects constructed during static initialisation can already
		// register.
		static FTickableRegistry Registry;
		return Registry;
	}
}

FTickableGameObject::FTickableGameObject()
{
	GetTickableRegistry().Objects.Add(this);
}

FTickableGameObject::~FTickableGameObject()
{
	FTickableRegistry& Registry = GetTickableRegistry();
	const int32 Index = Registry.Objects.Find(this);
	if (Index != INDEX_NONE)
	{
		if (Registry.PassDepth > 0)
		{
			Registry.Objects[Index] = nullptr;
		}
		else
		{
			Registry.Objects.RemoveAt(Index);
		}
	}
}

void FTickableGameObject::TickObjects(UWorld* World, bool bIsPaused, bool bIsEditorWorld, float DeltaSeconds)
{
	FTickableRegistry& Registry = GetTickableRegistry();
	++Registry.PassDepth;
	// Objects made during the pass wait for the next one.
	const int32 Count = Registry.Objects.Num();
	for (int32 Index = 0; Index < Count && Index < Registry.Objects.Num(); ++Index)
	{
		FTickableGameObject* Object = Registry.Objects[Index];
		if (!Object || Object->GetTickableGameObjectWorld() != World)
		{
			continue;
		}
		const ETickableTickType TickType = Object->GetTickableTickType();
		if (TickType == ETickableTickType::Never)
		{
			continue;
		}
		if ((bIsPaused && !Object->IsTickableWhenPaused()) || (bIsEditorWorld && !Object->IsTickableInEditor()))
		{
			continue;
		}
		// IsTickable is asked only of Conditional objects; the remaining types tick without it.
		if (TickType == ETickableTickType::Conditional && !Object->IsTickable())
		{
			continue;
		}
		Object->Tick(DeltaSeconds);
	}
	// A Tick may start a nested pass. Only the outermost one removes the nulled entries, because
	// compacting earlier would shift the indexes the outer loop still uses.
	if (--Registry.PassDepth == 0)
	{
		Registry.Objects.RemoveAll([](FTickableGameObject* Object) { return Object == nullptr; });
	}
}
