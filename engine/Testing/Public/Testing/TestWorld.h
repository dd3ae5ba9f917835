#pragma once

#include "CoreMinimal.h"
#include "Engine/EngineTypes.h"

class UEngine;
class UWorld;
class UGameInstance;
class ULocalPlayer;
class APlayerController;

// An engine (as GEngine), a game instance and its world, for tests and the
// host. The world is either empty (CreateEmptyWorld, then StartPlay) or loaded
// from a map (LoadMap). Frames run through the engine, as in the game.
// Destruction ends play with Quit and collects everything.
class TESTING_API FTestWorld
{
public:
	explicit FTestWorld(EWorldType::Type InWorldType = EWorldType::Game, int32 PIEInstance = -1);
	~FTestWorld();
	FTestWorld(const FTestWorld&) = delete;
	FTestWorld& operator=(const FTestWorld&) = delete;

	// A world with no map (package "/Temp/<Name>_<n>"), not yet playing.
	UWorld* CreateEmptyWorld(FName Name = NAME_None);
	// Game mode (in game worlds), actor initialisation, players' pawns and begin play.
	void StartPlay();
	// Loads a map into the game instance's world context (as travel does).
	bool LoadMap(const FString& MapName, FString& OutError);

	// One or more engine frames of DeltaSeconds each.
	void Tick(float DeltaSeconds = 1.0f / 60.0f, int32 Frames = 1);

	// A local player; in a playing game world it gets its controller and pawn at once.
	ULocalPlayer* AddLocalPlayer();
	APlayerController* GetFirstPlayerController() const;

	UEngine* GetEngine() const { return Engine; }
	UGameInstance* GetGameInstance() const { return GameInstance; }
	UWorld* GetWorld() const;

private:
	UEngine* Engine = nullptr;
	UEngine* PreviousEngine = nullptr;
	UGameInstance* GameInstance = nullptr;
	EWorldType::Type WorldType;
};
