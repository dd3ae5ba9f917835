/*
 * Sets up player data that replicates to everyone at a low rate, and finds the player's pawn
 * through the owning controller.
 */
#include "GameFramework/PlayerState.h"
#include "GameFramework/Controller.h"
#include "GameFramework/Pawn.h"

APlayerState::APlayerState()
	: PlayerId(0)
{
	bReplicates = true;
	bAlwaysRelevant = true;
	NetUpdateFrequency = 1.0f;
}

APawn* APlayerState::GetPawn() const
{
	const AController* Controller = Cast<AController>(GetOwner());
	return Controller ? Controller->GetPawn() : nullptr;
}
