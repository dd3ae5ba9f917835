#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Info.h"
#include "Templates/SubclassOf.h"
#include "GameStateBase.generated.h"

class AGameModeBase;
class APlayerState;

// The game's shared state, on the server and (by replication) every client.
UCLASS()
class ENGINE_API AGameStateBase : public AInfo
{
	GENERATED_BODY()
public:
	AGameStateBase();

	UPROPERTY()
	TSubclassOf<AGameModeBase> GameModeClass;
	UPROPERTY()
	TArray<APlayerState*> PlayerArray;

	// The server's world time: on the server its own; clients add the offset kept by replication.
	virtual double GetServerWorldTimeSeconds() const;
	virtual void HandleBeginPlay();
	bool HasBegunPlay() const;
	virtual void AddPlayerState(APlayerState* PlayerState);
	virtual void RemovePlayerState(APlayerState* PlayerState);

	// Set on clients by the replication of the server's time.
	double ServerWorldTimeSecondsDelta = 0.0;
};
