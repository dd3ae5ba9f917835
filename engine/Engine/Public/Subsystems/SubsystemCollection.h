#pragma once

#include "CoreMinimal.h"
#include "Templates/SubclassOf.h"

class USubsystem;
class UObject;

// Creates and initialises the subsystems of one owner. Classes are taken in
// path-name order so every run creates them in the same order; a subsystem
// may ask for another to be initialised first with InitializeDependency.
class ENGINE_API FSubsystemCollectionBase
{
public:
	FSubsystemCollectionBase(UObject* InOuter, UClass* InBaseClass);
	virtual ~FSubsystemCollectionBase() = default;

	USubsystem* InitializeDependency(TSubclassOf<USubsystem> SubsystemClass);
	template <class TSubsystemClass>
	TSubsystemClass* InitializeDependency()
	{
		return static_cast<TSubsystemClass*>(InitializeDependency(TSubsystemClass::StaticClass()));
	}

	// Creates every subsystem of the base class for the outer; returns them in initialisation order.
	void Initialize(TArray<USubsystem*>& OutSubsystems);
	// Deinitialises in reverse order of initialisation.
	static void Deinitialize(TArray<USubsystem*>& Subsystems);

private:
	USubsystem* AddAndInitialize(UClass* SubsystemClass);

	UObject* Outer;
	UClass* BaseClass;
	TArray<USubsystem*>* Created = nullptr;
	TArray<UClass*> InProgress;
};
