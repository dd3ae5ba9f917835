/*
 * Brings a local player into a world by logging in with its game mode and taking over the
 * controller that returns. Its own world is the controller's, or the game instance's while it has
 * no valid controller.
 */
#include "Engine/LocalPlayer.h"

#include "Engine/GameInstance.h"
#include "Engine/Engine.h"
#include "Engine/World.h"
#include "Engine/Player.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/PlayerController.h"
#include "Subsystems/GameInstanceSubsystem.h"

ULocalPlayer::ULocalPlayer()
{
}

UGameInstance* ULocalPlayer::GetGameInstance() const
{
	return Cast<UGameInstance>(GetOuter());
}

UWorld* ULocalPlayer::GetWorld() const
{
	if (PlayerController && IsValid(PlayerController))
	{
		return PlayerController->GetWorld();
	}
	UGameInstance* GameInstance = GetGameInstance();
	return GameInstance ? GameInstance->GetWorld() : nullptr;
}

bool ULocalPlayer::SpawnPlayActor(const FString& URL, FString& OutError, UWorld* InWorld)
{
	if (!InWorld)
	{
		OutError = TEXT("No world to spawn the player in");
		return false;
	}
	AGameModeBase* GameMode = InWorld->GetAuthGameMode();
	if (!GameMode)
	{
		OutError = TEXT("The world has no game mode");
		return false;
	}
	APlayerController* PC = GameMode->Login(this, ROLE_SimulatedProxy, FString(), OutError);
	if (!PC)
	{
		// A reason given by the game mode is kept; the general text only fills an empty one.
		if (OutError.IsEmpty())
		{
			OutError = TEXT("The game mode refused the player");
		}
		return false;
	}
	// Comes before PostLogin, which then gets a controller already joined to its player.
	SwitchController(PC);
	GameMode->PostLogin(PC);
	return true;
}
