/*
 * Gives a test its own engine and game instance, and takes them down again. While the object
 * lives, its engine is the global GEngine; the destructor puts the earlier one back, so nested
 * test worlds must be destroyed in reverse order. A world comes from CreateEmptyWorld, with
 * StartPlay called once its actors are placed, or from LoadMap; Tick then runs the engine.
 */
#include "Testing/TestWorld.h"
#include "Testing/EngineContent.h"
#include "Engine/Engine.h"
#include "Engine/World.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "GameFramework/PlayerController.h"
#include "UObject/Package.h"

FTestWorld::FTestWorld(EWorldType::Type InWorldType, int32 PIEInstance)
	: WorldType(InWorldType)
{
	// The engine's fonts are there for every machine, as on the host.
	FEngineContent::Mount();
	PreviousEngine = GEngine;
	Engine = NewObject<UEngine>(GetTransientPackage(), UEngine::StaticClass());
	// The root set keeps the engine from being garbage collected. The destructor has to take it
	// out again before it collects, or the engine would survive.
	Engine->AddToRoot();
	Engine->Init();
	GEngine = Engine;
	GameInstance = NewObject<UGameInstance>(Engine, UGameInstance::StaticClass());
	GameInstance->InitializeForWorldType(InWorldType, PIEInstance);
}

FTestWorld::~FTestWorld()
{
	Engine->PreExit();
	Engine->RemoveFromRoot();
	GEngine = PreviousEngine;
	CollectGarbage(RF_NoFlags);
}

UWorld* FTestWorld::GetWorld() const
{
	return GameInstance ? GameInstance->GetWorld() : nullptr;
}

UWorld* FTestWorld::CreateEmptyWorld(FName Name)
{
	FWorldContext* Context = GameInstance->GetWorldContext();
	// The context takes one world, so this must not be called while it already has one.
	check(Context && !Context->World());
	UWorld* World = UWorld::CreateWorld(WorldType, false, Name, nullptr, true, GameInstance);
	World->PIEInstanceID = Context->PIEInstance;
	Context->SetCurrentWorld(World);
	return World;
}

void FTestWorld::StartPlay()
{
	UWorld* World = GetWorld();
	check(World);
	// The order matters: logging a player in needs the game mode, and the controllers should exist
	// before BeginPlay reaches the actors.
	World->SetGameMode();
	World->InitializeActorsForPlay();
	for (ULocalPlayer* Player : GameInstance->GetLocalPlayers())
	{
		FString Error;
		if (Player && !Player->GetPlayerController(World))
		{
			Player->SpawnPlayActor(FString(), Error, World);
		}
	}
	World->BeginPlay();
}

bool FTestWorld::LoadMap(const FString& MapName, FString& OutError)
{
	return Engine->LoadMap(*GameInstance->GetWorldContext(), MapName, OutError);
}

void FTestWorld::Tick(float DeltaSeconds, int32 Frames)
{
	for (int32 i = 0; i < Frames; ++i)
	{
		Engine->Tick(DeltaSeconds);
	}
}

ULocalPlayer* FTestWorld::AddLocalPlayer()
{
	FString Error;
	UWorld* World = GetWorld();
	// Before play has begun the player is only registered, and StartPlay spawns its controller
	// later.
	const bool bSpawn = World && World->HasBegunPlay() && World->GetAuthGameMode();
	return GameInstance->CreateLocalPlayer(GameInstance->GetNumLocalPlayers(), Error, bSpawn);
}

APlayerController* FTestWorld::GetFirstPlayerController() const
{
	UWorld* World = GetWorld();
	return World ? World->GetFirstPlayerController() : nullptr;
}
