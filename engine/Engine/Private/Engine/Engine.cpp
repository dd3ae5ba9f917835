/*
 * Owns the world contexts and drives them from start-up to exit. A context ties a world to its
 * game instance; LoadMap replaces that world, and SetClientTravel only records a URL that the next
 * Tick loads. Each Tick runs travel first, then the worlds, the tickable objects, the viewports
 * and at times garbage collection. Contexts are allocated and deleted here by hand, so a game
 * instance's back pointer must be cleared before its context goes.
 */
#include "Engine/Engine.h"
#include "UObject/GCObject.h"
#include "Engine/World.h"
#include "Engine/Level.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/WorldSettings.h"
#include "Tickable.h"
#include "Engine/GameViewportClient.h"
#include "CoreGlobals.h"
#include "UObject/Package.h"
#include "Map/MapLoader.h"
#include "Misc/PackageName.h"

UEngine* GEngine = nullptr;

UEngine::UEngine()
{
}

void UEngine::Init()
{
}

// Shuts down in three passes: all worlds end first, then the game instances shut down with their
// contexts still in place, and only then are the contexts deleted.
void UEngine::PreExit()
{
	const TArray<FWorldContext*> Contexts = WorldContexts;
	for (FWorldContext* Context : Contexts)
	{
		if (UWorld* World = Context->World())
		{
			World->DestroyWorld(false, World->IsPlayInEditor() ? EEndPlayReason::EndPlayInEditor : EEndPlayReason::Quit);
			Context->SetCurrentWorld(nullptr);
		}
	}
	for (FWorldContext* Context : Contexts)
	{
		if (Context->OwningGameInstance)
		{
			Context->OwningGameInstance->Shutdown();
		}
	}
	for (FWorldContext* Context : WorldContexts)
	{
		if (Context->OwningGameInstance)
		{
			// Cleared before the delete below, or the game instance would point at freed memory.
			Context->OwningGameInstance->WorldContext = nullptr;
		}
		delete Context;
	}
	WorldContexts.Empty();
}

// A null object and an object without a world both give null, except in Assert mode, where the
// check fires.
UWorld* UEngine::GetWorldFromContextObject(const UObject* Object, EGetWorldErrorMode ErrorMode) const
{
	UWorld* World = Object ? Object->GetWorld() : nullptr;
	if (!World && ErrorMode == EGetWorldErrorMode::Assert)
	{
		checkf(false, TEXT("no world for the context object"));
	}
	return World;
}

// Contexts are plain heap structs, so the game instances they hold are reported to the garbage
// collector here.
void UEngine::AddReferencedObjectsVirtual(FReferenceCollector& Collector)
{
	Super::AddReferencedObjectsVirtual(Collector);
	for (FWorldContext* Context : WorldContexts)
	{
		Collector.AddReferencedObject(Context->OwningGameInstance, this);
	}
}

// The engine keeps ownership. The array holds pointers, so the returned reference stays valid when
// more contexts are added, until the context is deleted.
FWorldContext& UEngine::CreateNewWorldContext(EWorldType::Type WorldType)
{
	FWorldContext* Context = new FWorldContext();
	Context->WorldType = WorldType;
	Context->ContextHandle = FName(*FString::Printf(TEXT("Context_%d"), NextContextId++));
	WorldContexts.Add(Context);
	return *Context;
}

// Deletes the first context holding this world and stops there, so the index isn't used after
// RemoveAt.
void UEngine::DestroyWorldContext(UWorld* InWorld)
{
	for (int32 Index = 0; Index < WorldContexts.Num(); ++Index)
	{
		// A world being destroyed is pending kill, which the plain World() hides.
		if (WorldContexts[Index]->ThisCurrentWorld.Get(true) == InWorld)
		{
			if (UGameInstance* GameInstance = WorldContexts[Index]->OwningGameInstance)
			{
				GameInstance->WorldContext = nullptr;
			}
			delete WorldContexts[Index];
			WorldContexts.RemoveAt(Index);
			return;
		}
	}
}

FWorldContext* UEngine::GetWorldContextFromWorld(const UWorld* InWorld)
{
	for (FWorldContext* Context : WorldContexts)
	{
		if (Context->World() == InWorld)
		{
			return Context;
		}
	}
	return nullptr;
}

FWorldContext* UEngine::GetWorldContextFromGameInstance(const UGameInstance* GameInstance)
{
	for (FWorldContext* Context : WorldContexts)
	{
		if (Context->OwningGameInstance == GameInstance)
		{
			return Context;
		}
	}
	return nullptr;
}

// Replaces the context's world with the one the URL names. On failure it returns false and keeps
// the reason in LastTravelError.
bool UEngine::LoadMap(FWorldContext& WorldContext, const FString& URL, FString& Error)
{
	FString PackageName;
	FString Filename;
	FTextAssetDocument Document;
	// Resolving and parsing come before the old world is touched, so a bad URL or an unreadable
	// map leaves it running.
	if (!FMapLoader::ResolveMapPackage(URL, PackageName, Filename, Error) || !FMapLoader::ParseMap(Filename, Document, Error))
	{
		WorldContext.LastTravelError = Error;
		return false;
	}

	UGameInstance* GameInstance = WorldContext.OwningGameInstance;
	UWorld* OldWorld = WorldContext.World();
	if (OldWorld)
	{
		OldWorld->DestroyWorld(false, EEndPlayReason::LevelTransition);
		WorldContext.SetCurrentWorld(nullptr);
		if (GameInstance)
		{
			for (ULocalPlayer* Player : GameInstance->GetLocalPlayers())
			{
				if (Player)
				{
					// The controller belonged to the old world; SpawnPlayActor is run for the
					// player again once the new world is ready.
					Player->PlayerController = nullptr;
				}
			}
		}
		// The old world's objects go now, so nothing of it is found by name later.
		CollectGarbage(RF_NoFlags);
	}

	const FString WorldPackageName = FMapLoader::MakeWorldPackageName(PackageName, WorldContext.PIEInstance);
	UPackage* Package = CreatePackage(*WorldPackageName);
	const FName WorldName(*FPackageName::GetShortName(PackageName));
	UWorld* World = UWorld::CreateWorld(WorldContext.WorldType, false, WorldName, Package, true, GameInstance);
	World->PIEInstanceID = WorldContext.PIEInstance;
	// Made current before actors spawn, so the context already leads to the new world while they
	// are created.
	WorldContext.SetCurrentWorld(World);

	TArray<FString> Warnings;
	if (!FMapLoader::SpawnActors(World, World->PersistentLevel, Document, Warnings, Error))
	{
		// The map named a class that does not exist: the world is unusable.
		World->DestroyWorld(false, EEndPlayReason::Quit);
		// The old world is already gone at this point, so the context is left with no world.
		WorldContext.SetCurrentWorld(nullptr);
		WorldContext.LastTravelError = Error;
		return false;
	}
	for (const FString& Warning : Warnings)
	{
		UE_LOG(LogTemp, Warning, TEXT("%s"), *Warning);
	}

	// The game mode is set and the map's actors are initialised before players spawn, and play
	// begins only after that. A player who fails to spawn is logged and doesn't stop the load.
	World->SetGameMode();
	World->InitializeActorsForPlay();
	if (GameInstance)
	{
		for (ULocalPlayer* Player : GameInstance->GetLocalPlayers())
		{
			FString PlayerError;
			if (Player && !Player->SpawnPlayActor(URL, PlayerError, World))
			{
				UE_LOG(LogTemp, Warning, TEXT("%s"), *PlayerError);
			}
		}
		GameInstance->LoadComplete(0.0f, World->GetMapName());
		GameInstance->OnWorldChanged(OldWorld, World);
	}
	World->BeginPlay();
	WorldContext.LastTravelError.Empty();
	return true;
}

// Only records the URL, since loading at once would destroy the world that may be asking. A second
// request before the next tick replaces the first.
void UEngine::SetClientTravel(UWorld* InWorld, const TCHAR* NextURL)
{
	if (FWorldContext* Context = GetWorldContextFromWorld(InWorld))
	{
		Context->TravelURL = NextURL;
	}
}

void UEngine::TickWorldTravel()
{
	const TArray<FWorldContext*> Contexts = WorldContexts;
	for (FWorldContext* Context : Contexts)
	{
		if (!Context->TravelURL.IsEmpty())
		{
			const FString URL = Context->TravelURL;
			// Cleared before loading, so a failed load isn't retried every frame and a URL
			// requested during the load survives for the next tick.
			Context->TravelURL.Empty();
			FString Error;
			if (!LoadMap(*Context, URL, Error))
			{
				UE_LOG(LogTemp, Warning, TEXT("Travel to %s failed: %s"), *URL, *Error);
			}
		}
	}
}

void UEngine::Tick(float DeltaSeconds)
{
	++FrameCounter;
	++GFrameCounter;
	// Travel goes first, so a newly loaded world gets its first tick in this same frame.
	TickWorldTravel();
	bool bAnyGameWorld = false;
	bool bAllGameWorldsPaused = true;
	// A copy, so a context added during a world's tick doesn't disturb the loop; its world is
	// ticked from the next frame.
	const TArray<FWorldContext*> Contexts = WorldContexts;
	for (FWorldContext* Context : Contexts)
	{
		if (UWorld* World = Context->World())
		{
			World->Tick(LEVELTICK_All, DeltaSeconds);
			if (World->IsGameWorld())
			{
				bAnyGameWorld = true;
				bAllGameWorldsPaused = bAllGameWorldsPaused && World->IsPaused();
			}
		}
	}
	// The paused flag needs at least one game world, because bAllGameWorldsPaused stays true when
	// there are none. One paused and one running game world give false.
	FTickableGameObject::TickObjects(nullptr, bAnyGameWorld && bAllGameWorldsPaused, false, DeltaSeconds);
	// The screens last, as the engine ticks its interface after the game: each game instance's window once.
	TArray<UGameViewportClient*> Viewports;
	for (FWorldContext* Context : WorldContexts)
	{
		UGameViewportClient* Viewport = Context->OwningGameInstance ? Context->OwningGameInstance->GetGameViewportClient() : nullptr;
		if (Viewport && !Viewports.Contains(Viewport))
		{
			Viewports.Add(Viewport);
		}
	}
	for (UGameViewportClient* Viewport : Viewports)
	{
		Viewport->Tick(DeltaSeconds);
	}
	// With GarbageCollectionFrames at 60, collection runs on frames 60, 120 and so on; zero or
	// less turns it off and also avoids a division by zero.
	if (GarbageCollectionFrames > 0 && FrameCounter % (uint64)GarbageCollectionFrames == 0)
	{
		CollectGarbage(RF_NoFlags);
	}
}
