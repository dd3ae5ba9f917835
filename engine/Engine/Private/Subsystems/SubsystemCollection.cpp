/*
 * Creates one subsystem per concrete class below a base class, and later shuts them down in
 * reverse. Initialize gathers the classes and passes each to AddAndInitialize; a subsystem being
 * set up can call InitializeDependency to have another one made first. Created points at the
 * caller's array only during Initialize, so requests outside it return null.
 */
#include "Subsystems/SubsystemCollection.h"

#include "Subsystems/Subsystem.h"
#include "UObject/UObjectIterator.h"

FSubsystemCollectionBase::FSubsystemCollectionBase(UObject* InOuter, UClass* InBaseClass)
	: Outer(InOuter)
	, BaseClass(InBaseClass)
{
}

void FSubsystemCollectionBase::Initialize(TArray<USubsystem*>& OutSubsystems)
{
	Created = &OutSubsystems;
	// Types of loaded libraries are built on first use: build them all before looking.
	ProcessNewlyLoadedUObjects();
	TArray<UClass*> Classes;
	for (TObjectIterator<UClass> It; It; ++It)
	{
		UClass* Class = *It;
		if (Class != BaseClass && Class->IsChildOf(BaseClass) && !Class->HasAnyClassFlags(CLASS_Abstract))
		{
			Classes.Add(Class);
		}
	}
	// Iteration order of objects is no stable key; sorting by path makes the creation order
	// repeatable.
	Classes.Sort([](const UClass& A, const UClass& B) { return A.GetPathName() < B.GetPathName(); });
	for (UClass* Class : Classes)
	{
		AddAndInitialize(Class);
	}
	Created = nullptr;
}

USubsystem* FSubsystemCollectionBase::AddAndInitialize(UClass* SubsystemClass)
{
	if (!Created || !SubsystemClass || !SubsystemClass->IsChildOf(BaseClass) || SubsystemClass->HasAnyClassFlags(CLASS_Abstract))
	{
		return nullptr;
	}
	// A class already made as a dependency is returned here when the sorted loop reaches it.
	for (USubsystem* Existing : *Created)
	{
		if (Existing->GetClass() == SubsystemClass)
		{
			return Existing;
		}
	}
	if (InProgress.Contains(SubsystemClass))
	{
		// A dependency cycle: the subsystem asking is already being set up.
		return nullptr;
	}
	const USubsystem* Default = static_cast<const USubsystem*>(SubsystemClass->GetDefaultObject());
	if (!Default || !Default->ShouldCreateSubsystem(Outer))
	{
		return nullptr;
	}
	USubsystem* Subsystem = NewObject<USubsystem>(Outer, SubsystemClass);
	InProgress.Add(SubsystemClass);
	Subsystem->Initialize(*this);
	InProgress.Remove(SubsystemClass);
	// Added only after its Initialize returns, so dependencies stand earlier: if A asks for B, the
	// array holds B, A and Deinitialize handles A first.
	Created->Add(Subsystem);
	return Subsystem;
}

USubsystem* FSubsystemCollectionBase::InitializeDependency(TSubclassOf<USubsystem> SubsystemClass)
{
	return AddAndInitialize(SubsystemClass.Get());
}

void FSubsystemCollectionBase::Deinitialize(TArray<USubsystem*>& Subsystems)
{
	for (int32 Index = Subsystems.Num() - 1; Index >= 0; --Index)
	{
		if (USubsystem* Subsystem = Subsystems[Index])
		{
			Subsystem->Deinitialize();
			Subsystem->MarkPendingKill();
		}
	}
	Subsystems.Empty();
}
