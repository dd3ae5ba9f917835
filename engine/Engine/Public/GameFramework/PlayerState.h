/*
 * Holds one player's name and id, stored by the setters exactly as given.
 */
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Info.h"
#include "PlayerState.generated.h"

// What every machine knows about one player.
UCLASS()
class ENGINE_API APlayerState : public AInfo
{
	GENERATED_BODY()
public:
	APlayerState();

	// Refers to the stored string, so a later SetPlayerName changes what the caller sees.
	const FString& GetPlayerName() const { return PlayerNamePrivate; }
	void SetPlayerName(const FString& S) { PlayerNamePrivate = S; }
	int32 GetPlayerId() const { return PlayerId; }
	void SetPlayerId(int32 NewId) { PlayerId = NewId; }
	class APawn* GetPawn() const;

private:
	UPROPERTY()
	FString PlayerNamePrivate;
	UPROPERTY()
	int32 PlayerId;
};
