#include "Subsystems/Subsystem.h"
#include "Subsystems/SubsystemCollection.h"
#include "Subsystems/WorldSubsystem.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "Engine/World.h"
#include "Engine/GameInstance.h"
#include "UObject/UObjectIterator.h"
#include "Tickable.h"

USubsystem::USubsystem()
{
}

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

UGameInstanceSubsystem::UGameInstanceSubsystem()
{
}

UGameInstance* UGameInstanceSubsystem::GetGameInstance() const
{
	return Cast<UGameInstance>(GetOuter());
}

UWorld* UGameInstanceSubsystem::GetWorld() const
{
	UGameInstance* GameInstance = GetGameInstance();
	return GameInstance ? GameInstance->GetWorld() : nullptr;
}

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

// Tickable objects -------------------------------------------------------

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
		if (TickType == ETickableTickType::Conditional && !Object->IsTickable())
		{
			continue;
		}
		Object->Tick(DeltaSeconds);
	}
	if (--Registry.PassDepth == 0)
	{
		Registry.Objects.RemoveAll([](FTickableGameObject* Object) { return Object == nullptr; });
	}
}
