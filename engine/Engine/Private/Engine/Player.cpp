/*
 * Ties a player to its controller and keeps the back pointer in step.
 */
#include "Engine/Player.h"

#include "Engine/GameInstance.h"
#include "Engine/Engine.h"
#include "Engine/World.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/PlayerController.h"

UPlayer::UPlayer()
	: PlayerController(nullptr)
{
}

APlayerController* UPlayer::GetPlayerController(const UWorld* InWorld) const
{
	// A null InWorld accepts a controller of any world.
	if (!PlayerController || (InWorld && PlayerController->GetWorld() != InWorld) || !IsValid(PlayerController))
	{
		return nullptr;
	}
	return PlayerController;
}

void UPlayer::SwitchController(APlayerController* PC)
{
	// Leaves the old controller alone if it already names another player.
	if (PlayerController && PlayerController->Player == this)
	{
		PlayerController->Player = nullptr;
	}
	PlayerController = PC;
	if (PC)
	{
		PC->SetPlayer(this);
	}
}
