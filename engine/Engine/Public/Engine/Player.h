#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Player.generated.h"

class APlayerController;
class UWorld;

// Someone who plays: a local player at this machine, or (later) a remote connection.
UCLASS()
class ENGINE_API UPlayer : public UObject
{
	GENERATED_BODY()
public:
	UPlayer();

	UPROPERTY(Transient)
	APlayerController* PlayerController;

	APlayerController* GetPlayerController(const UWorld* InWorld) const;
	virtual void SwitchController(APlayerController* PC);
};
