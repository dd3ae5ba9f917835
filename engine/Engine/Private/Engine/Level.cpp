#include "Engine/Level.h"
#include "Engine/LevelStreaming.h"
#include "Engine/World.h"
#include "GameFramework/Info.h"
#include "GameFramework/WorldSettings.h"
#include "EngineUtils.h"

ULevel::ULevel()
	: OwningWorld(nullptr)
	, WorldSettings(nullptr)
{
}

bool ULevel::IsPersistentLevel() const
{
	return OwningWorld && OwningWorld->PersistentLevel == this;
}

ULevelStreaming::ULevelStreaming()
	: LoadedLevel(nullptr)
{
}

bool ULevelStreaming::IsLevelVisible() const
{
	return LoadedLevel && LoadedLevel->bIsVisible;
}

AInfo::AInfo()
{
}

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
	TimeDilation = FMath::Clamp(NewTimeDilation, MinGlobalTimeDilation, MaxGlobalTimeDilation);
	return TimeDilation;
}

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
		if (IsValid(Actor) && !Actor->IsActorBeingDestroyed() && (!Class || Actor->IsA(Class)))
		{
			CurrentActor = Actor;
			return;
		}
	}
}
