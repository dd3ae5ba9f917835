#pragma once

#include "CoreMinimal.h"
#include "Engine/World.h"
#include "Engine/Level.h"
#include "GameFramework/Actor.h"

// Walks the actors of a world's levels (persistent first, then streamed levels
// in load order), each level in spawn order, skipping actors being destroyed.
// Actors spawned during the walk are not visited.
class ENGINE_API FActorIteratorState
{
public:
	FActorIteratorState(const UWorld* InWorld, UClass* InClass);
	AActor* Current() const { return CurrentActor; }
	void Advance();

private:
	TArray<AActor*> Snapshot;
	int32 Index = -1;
	AActor* CurrentActor = nullptr;
	UClass* Class;
};

template <class T>
class TActorIterator
{
public:
	explicit TActorIterator(const UWorld* InWorld, TSubclassOf<T> InClass = T::StaticClass())
		: State(InWorld, InClass)
	{
		State.Advance();
	}
	explicit operator bool() const { return State.Current() != nullptr; }
	bool operator!() const { return State.Current() == nullptr; }
	T* operator*() const { return static_cast<T*>(State.Current()); }
	T* operator->() const { return static_cast<T*>(State.Current()); }
	TActorIterator& operator++()
	{
		State.Advance();
		return *this;
	}

private:
	FActorIteratorState State;
};

class FActorIterator : public TActorIterator<AActor>
{
public:
	explicit FActorIterator(const UWorld* InWorld) : TActorIterator<AActor>(InWorld) {}
};
