/*
 * Keeps the list of player states and answers questions about world time and whether play has
 * begun. Time and begin-play state come from the world, with 0 or false when there is none.
 */
#include "GameFramework/GameStateBase.h"

#include "GameFramework/GameModeBase.h"
#include "GameFramework/PlayerState.h"
#include "Engine/World.h"

AGameStateBase::AGameStateBase()
{
	bReplicates = true;
	bAlwaysRelevant = true;
}

double AGameStateBase::GetServerWorldTimeSeconds() const
{
	UWorld* World = GetWorld();
	return World ? (double)World->GetTimeSeconds() + ServerWorldTimeSecondsDelta : 0.0;
}

void AGameStateBase::HandleBeginPlay()
{
	if (UWorld* World = GetWorld())
	{
		World->NotifyBeginPlay();
	}
}

bool AGameStateBase::HasBegunPlay() const
{
	UWorld* World = GetWorld();
	return World && World->HasBegunPlay();
}

void AGameStateBase::AddPlayerState(APlayerState* PlayerState)
{
	if (PlayerState)
	{
		// Adding the same player state twice leaves one entry.
		PlayerArray.AddUnique(PlayerState);
	}
}

void AGameStateBase::RemovePlayerState(APlayerState* PlayerState)
{
	PlayerArray.Remove(PlayerState);
}
