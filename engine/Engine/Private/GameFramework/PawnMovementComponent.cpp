/*
 * Passes movement input through to the owning pawn and keeps none of it here; without a pawn,
 * vectors read as zero.
 */
#include "GameFramework/PawnMovementComponent.h"
#include "GameFramework/Pawn.h"

UPawnMovementComponent::UPawnMovementComponent()
{
}

APawn* UPawnMovementComponent::GetPawnOwner() const
{
	// Cast gives null for a missing owner or one that is no pawn, so callers check the result.
	return Cast<APawn>(GetOwner());
}

void UPawnMovementComponent::AddInputVector(FVector WorldVector, bool bForce)
{
	if (APawn* Pawn = GetPawnOwner())
	{
		Pawn->Internal_AddMovementInput(WorldVector, bForce);
	}
}

FVector UPawnMovementComponent::GetPendingInputVector() const
{
	APawn* Pawn = GetPawnOwner();
	return Pawn ? Pawn->GetPendingMovementInputVector() : FVector::ZeroVector;
}

FVector UPawnMovementComponent::ConsumeInputVector()
{
	APawn* Pawn = GetPawnOwner();
	return Pawn ? Pawn->ConsumeMovementInputVector() : FVector::ZeroVector;
}

bool UPawnMovementComponent::IsMoveInputIgnored() const
{
	APawn* Pawn = GetPawnOwner();
	// False without a pawn too, though AddInputVector then drops its input.
	return Pawn && Pawn->IsMoveInputIgnored();
}
