/*
 * Apart from FinishSpawningActor, the functions here find a world through the context object and
 * then read from it or act on it. A missing world is no error: queries return null, zero, false,
 * an empty string or an empty array, and commands do nothing. The player lookups build on one
 * another, from controller to pawn to character. Level streaming changes flags on the world's
 * streaming entries and flushes only when the caller asks to block. Deferred spawning takes two
 * calls, BeginDeferredActorSpawnFromClass and then FinishSpawningActor.
 */
#include "Kismet/GameplayStatics.h"
#include "Engine/Engine.h"
#include "Engine/World.h"
#include "Engine/Level.h"
#include "Engine/LevelStreaming.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "GameFramework/Actor.h"
#include "GameFramework/Character.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/GameStateBase.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/WorldSettings.h"
#include "Map/MapLoader.h"
#include "Misc/PackageName.h"
#include "EngineUtils.h"

namespace
{
	// Folds a null context object and an object without a world into one null result, so callers
	// have a single pointer to test.
	UWorld* WorldOf(const UObject* WorldContextObject)
	{
		return WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
	}
}

UGameInstance* UGameplayStatics::GetGameInstance(const UObject* WorldContextObject)
{
	UWorld* World = WorldOf(WorldContextObject);
	return World ? World->GetGameInstance() : nullptr;
}

// PlayerIndex is a position in the world's controller iteration, not an id stored on the
// controller. A negative index or one past the last controller gives null.
APlayerController* UGameplayStatics::GetPlayerController(const UObject* WorldContextObject, int32 PlayerIndex)
{
	UWorld* World = WorldOf(WorldContextObject);
	if (!World || PlayerIndex < 0)
	{
		return nullptr;
	}
	int32 Index = 0;
	for (FConstPlayerControllerIterator It = World->GetPlayerControllerIterator(); It; ++It)
	{
		// The comparison uses the value before the increment: for PlayerIndex 1 the first pass
		// compares 0 and moves on, the second compares 1 and returns.
		if (Index++ == PlayerIndex)
		{
			return It->Get();
		}
	}
	return nullptr;
}

APawn* UGameplayStatics::GetPlayerPawn(const UObject* WorldContextObject, int32 PlayerIndex)
{
	APlayerController* PC = GetPlayerController(WorldContextObject, PlayerIndex);
	return PC ? PC->GetPawn() : nullptr;
}

// The cast yields null both when there is no pawn and when the pawn is not an ACharacter, so a
// null result does not prove that the player has no pawn.
ACharacter* UGameplayStatics::GetPlayerCharacter(const UObject* WorldContextObject, int32 PlayerIndex)
{
	return Cast<ACharacter>(GetPlayerPawn(WorldContextObject, PlayerIndex));
}

AGameModeBase* UGameplayStatics::GetGameMode(const UObject* WorldContextObject)
{
	UWorld* World = WorldOf(WorldContextObject);
	return World ? World->GetAuthGameMode() : nullptr;
}

AGameStateBase* UGameplayStatics::GetGameState(const UObject* WorldContextObject)
{
	UWorld* World = WorldOf(WorldContextObject);
	return World ? World->GetGameState() : nullptr;
}

FString UGameplayStatics::GetCurrentLevelName(const UObject* WorldContextObject, bool bRemovePrefixString)
{
	UWorld* World = WorldOf(WorldContextObject);
	if (!World)
	{
		return FString();
	}
	const FString MapName = World->GetMapName();
	// In a play-in-editor world the map name carries a prefix, so UEDPIE_0_Farm comes back as Farm
	// when the flag is set.
	return bRemovePrefixString ? UWorld::RemovePIEPrefix(MapName) : MapName;
}

void UGameplayStatics::OpenLevel(const UObject* WorldContextObject, FName LevelName, bool bAbsolute, FString Options)
{
	UWorld* World = WorldOf(WorldContextObject);
	if (!World || !GEngine || LevelName.IsNone())
	{
		return;
	}
	// Options follow a question mark, so Farm with options a=1 travels to Farm?a=1. Empty options
	// add no question mark.
	FString URL = LevelName.ToString();
	if (!Options.IsEmpty())
	{
		URL += TEXT("?");
		URL += Options;
	}
	GEngine->SetClientTravel(World, *URL);
}

// Finds or creates the streaming entry for a map, then sets what state it should reach. Calling it
// again for the same package reuses the entry and only updates its flags.
void UGameplayStatics::LoadStreamLevel(const UObject* WorldContextObject, FName LevelName, bool bMakeVisibleAfterLoad, bool bShouldBlockOnLoad)
{
	UWorld* World = WorldOf(WorldContextObject);
	if (!World || LevelName.IsNone())
	{
		return;
	}
	FString PackageName;
	FString Filename;
	FString Error;
	// Resolving first turns a short name and a full path into the same package name, which the
	// search below compares against. It also stops a map without a file from getting a streaming
	// entry.
	if (!FMapLoader::ResolveMapPackage(LevelName.ToString(), PackageName, Filename, Error))
	{
		UE_LOG(LogTemp, Warning, TEXT("LoadStreamLevel: %s"), *Error);
		return;
	}
	ULevelStreaming* Streaming = nullptr;
	for (ULevelStreaming* Existing : World->GetStreamingLevels())
	{
		if (Existing && Existing->GetWorldAssetPackageFName() == FName(*PackageName))
		{
			Streaming = Existing;
			break;
		}
	}
	if (!Streaming)
	{
		Streaming = NewObject<ULevelStreaming>(World, ULevelStreaming::StaticClass());
		Streaming->SetWorldAssetByPackageName(FName(*PackageName));
		World->AddStreamingLevel(Streaming);
	}
	// These setters only record the wanted state. The flush below is what makes the streaming work
	// finish before this function returns.
	Streaming->SetShouldBeLoaded(true);
	Streaming->SetShouldBeVisible(bMakeVisibleAfterLoad);
	if (bShouldBlockOnLoad)
	{
		World->FlushLevelStreaming();
	}
}

// Matches LevelName against the entries already in the world instead of resolving it to a file.
void UGameplayStatics::UnloadStreamLevel(const UObject* WorldContextObject, FName LevelName, bool bShouldBlockOnUnload)
{
	UWorld* World = WorldOf(WorldContextObject);
	if (!World || LevelName.IsNone())
	{
		return;
	}
	const FString Wanted = LevelName.ToString();
	for (ULevelStreaming* Existing : World->GetStreamingLevels())
	{
		if (!Existing)
		{
			continue;
		}
		const FString Package = Existing->GetWorldAssetPackageFName().ToString();
		// Either the full package name or its last part may match, and the loop does not stop at a
		// hit. Farm therefore marks both /Game/Maps/Farm and /Game/Other/Farm, while a full path
		// marks only entries of that package.
		if (Package == Wanted || FPackageName::GetShortName(Package) == Wanted)
		{
			Existing->SetShouldBeLoaded(false);
		}
	}
	if (bShouldBlockOnUnload)
	{
		World->FlushLevelStreaming();
	}
}

// The result tells whether the request was carried out, not whether the game is now paused. It is
// false without world settings, even before a game mode is considered.
bool UGameplayStatics::SetGamePaused(const UObject* WorldContextObject, bool bPaused)
{
	UWorld* World = WorldOf(WorldContextObject);
	AWorldSettings* Settings = World ? World->GetWorldSettings() : nullptr;
	if (!Settings)
	{
		return false;
	}
	// A game mode decides for itself and its answer is passed on. Only a world without one has the
	// flag in its settings written directly.
	if (AGameModeBase* GameMode = World->GetAuthGameMode())
	{
		return bPaused ? GameMode->SetPause(World->GetFirstPlayerController()) : GameMode->ClearPause();
	}
	Settings->bGamePaused = bPaused;
	return true;
}

bool UGameplayStatics::IsGamePaused(const UObject* WorldContextObject)
{
	UWorld* World = WorldOf(WorldContextObject);
	return World && World->IsPaused();
}

void UGameplayStatics::SetGlobalTimeDilation(const UObject* WorldContextObject, float TimeDilation)
{
	UWorld* World = WorldOf(WorldContextObject);
	if (AWorldSettings* Settings = World ? World->GetWorldSettings() : nullptr)
	{
		Settings->SetTimeDilation(TimeDilation);
	}
}

float UGameplayStatics::GetGlobalTimeDilation(const UObject* WorldContextObject)
{
	UWorld* World = WorldOf(WorldContextObject);
	AWorldSettings* Settings = World ? World->GetWorldSettings() : nullptr;
	// Falls back to 1, the neutral factor, so a caller that multiplies by the result keeps normal
	// speed when there is no world.
	return Settings ? Settings->GetEffectiveTimeDilation() : 1.0f;
}

float UGameplayStatics::GetTimeSeconds(const UObject* WorldContextObject)
{
	UWorld* World = WorldOf(WorldContextObject);
	return World ? World->GetTimeSeconds() : 0.0f;
}

float UGameplayStatics::GetRealTimeSeconds(const UObject* WorldContextObject)
{
	UWorld* World = WorldOf(WorldContextObject);
	return World ? World->GetRealTimeSeconds() : 0.0f;
}

float UGameplayStatics::GetWorldDeltaSeconds(const UObject* WorldContextObject)
{
	UWorld* World = WorldOf(WorldContextObject);
	return World ? World->GetDeltaSeconds() : 0.0f;
}

void UGameplayStatics::GetAllActorsOfClass(const UObject* WorldContextObject, TSubclassOf<AActor> ActorClass, TArray<AActor*>& OutActors)
{
	// Emptied before the checks, so an early return never leaves the caller with actors from a
	// previous query.
	OutActors.Reset();
	UWorld* World = WorldOf(WorldContextObject);
	if (!World || !ActorClass.Get())
	{
		return;
	}
	// The iterator also yields actors of classes derived from ActorClass.
	for (TActorIterator<AActor> It(World, ActorClass); It; ++It)
	{
		OutActors.Add(*It);
	}
}

void UGameplayStatics::GetAllActorsWithTag(const UObject* WorldContextObject, FName Tag, TArray<AActor*>& OutActors)
{
	OutActors.Reset();
	UWorld* World = WorldOf(WorldContextObject);
	// A None tag is refused and gives an empty result, rather than being compared with the actors'
	// tags.
	if (!World || Tag.IsNone())
	{
		return;
	}
	for (FActorIterator It(World); It; ++It)
	{
		if (It->ActorHasTag(Tag))
		{
			OutActors.Add(*It);
		}
	}
}

AActor* UGameplayStatics::BeginDeferredActorSpawnFromClass(const UObject* WorldContextObject, TSubclassOf<AActor> ActorClass, const FTransform& SpawnTransform,
	ESpawnActorCollisionHandlingMethod CollisionHandlingOverride, AActor* Owner)
{
	UWorld* World = WorldOf(WorldContextObject);
	if (!World || !ActorClass.Get())
	{
		return nullptr;
	}
	FActorSpawnParameters Params;
	Params.Owner = Owner;
	Params.SpawnCollisionHandlingOverride = CollisionHandlingOverride;
	// Construction is held back so that the caller can set properties on the returned actor before
	// passing it to FinishSpawningActor.
	Params.bDeferConstruction = true;
	return World->SpawnActor(ActorClass.Get(), &SpawnTransform, Params);
}

// Null passes straight through, so the result of a failed deferred spawn can be handed in without
// a test.
AActor* UGameplayStatics::FinishSpawningActor(AActor* Actor, const FTransform& SpawnTransform)
{
	if (Actor)
	{
		Actor->FinishSpawning(SpawnTransform);
	}
	return Actor;
}
