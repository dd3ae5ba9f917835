#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Info.h"
#include "Templates/SubclassOf.h"
#include "GameModeBase.generated.h"

class APawn;
class AController;
class APlayerController;
class AGameStateBase;
class APlayerState;
class UPlayer;

// The rules of the game, on the server only. Each player logs in: a player
// controller is spawned for it, then RestartPlayer spawns DefaultPawnClass at
// a player start (the first free one in level order, else the world origin)
// and the controller possesses it.
UCLASS()
class ENGINE_API AGameModeBase : public AInfo
{
	GENERATED_BODY()
public:
	AGameModeBase();

	UPROPERTY(EditAnywhere, Category = "Classes")
	TSubclassOf<APawn> DefaultPawnClass;
	UPROPERTY(EditAnywhere, Category = "Classes")
	TSubclassOf<APlayerController> PlayerControllerClass;
	UPROPERTY(EditAnywhere, Category = "Classes")
	TSubclassOf<AGameStateBase> GameStateClass;
	UPROPERTY(EditAnywhere, Category = "Classes")
	TSubclassOf<APlayerState> PlayerStateClass;

	UPROPERTY()
	AGameStateBase* GameState;

	virtual void InitGame(const FString& MapName, const FString& Options, FString& ErrorMessage);
	virtual void InitGameState();
	virtual void PreInitializeComponents() override;
	virtual void StartPlay();
	bool HasMatchStarted() const { return bMatchStarted; }

	// Players
	virtual APlayerController* Login(UPlayer* NewPlayer, ENetRole InRemoteRole, const FString& Options, FString& ErrorMessage);
	virtual void PostLogin(APlayerController* NewPlayer);
	virtual void Logout(AController* Exiting);
	virtual void HandleStartingNewPlayer(APlayerController* NewPlayer);
	virtual APlayerController* SpawnPlayerController(ENetRole InRemoteRole, const FString& Options);
	virtual void RestartPlayer(AController* NewPlayer);
	virtual void RestartPlayerAtPlayerStart(AController* NewPlayer, AActor* StartSpot);
	virtual AActor* FindPlayerStart(AController* Player, const FString& IncomingName = FString());
	virtual AActor* ChoosePlayerStart(AController* Player);
	virtual UClass* GetDefaultPawnClassForController(AController* InController);
	virtual APawn* SpawnDefaultPawnFor(AController* NewPlayer, AActor* StartSpot);
	virtual APawn* SpawnDefaultPawnAtTransform(AController* NewPlayer, const FTransform& SpawnTransform);
	virtual void FinishRestartPlayer(AController* NewPlayer, const FRotator& StartRotation);
	virtual bool SetPause(APlayerController* PC);
	virtual bool ClearPause();
	int32 GetNumPlayers() const;

private:
	bool bMatchStarted = false;
	int32 NextPlayerId = 256;
};
