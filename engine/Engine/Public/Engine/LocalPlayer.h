#pragma once

#include "CoreMinimal.h"
#include "Engine/Player.h"
#include "Templates/SharedPointer.h"
#include "LocalPlayer.generated.h"

class UGameInstance;
class IPlayerInputSource;
class UGameViewportClient;

// A player at this machine. Lives with its game instance across map travel;
// each new world gives it a new player controller.
UCLASS()
class ENGINE_API ULocalPlayer : public UPlayer
{
	GENERATED_BODY()
public:
	ULocalPlayer();

	// The window this player's screen is part of (set when the game instance adds the player).
	UPROPERTY()
	UGameViewportClient* ViewportClient = nullptr;

	int32 GetControllerId() const { return ControllerId; }
	void SetControllerId(int32 NewControllerId) { ControllerId = NewControllerId; }
	UGameInstance* GetGameInstance() const;
	virtual UWorld* GetWorld() const override;
	// Spawns this player's controller (and pawn) through the world's game mode.
	bool SpawnPlayActor(const FString& URL, FString& OutError, UWorld* InWorld);

	// Stand-in: where this player's key and axis events come from. The world
	// asks it for input once per frame, before the tick groups.
	void SetInputSource(TSharedPtr<IPlayerInputSource> InSource) { InputSource = InSource; }
	IPlayerInputSource* GetInputSource() const { return InputSource.Get(); }

private:
	int32 ControllerId = 0;
	TSharedPtr<IPlayerInputSource> InputSource;
};
