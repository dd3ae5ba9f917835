/*
 * Routes a pawn's movement input through its movement component, where it is added, read while
 * pending, or consumed.
 */
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/MovementComponent.h"
#include "PawnMovementComponent.generated.h"

class APawn;

// A movement component driven by its pawn's movement input.
UCLASS(Abstract)
class ENGINE_API UPawnMovementComponent : public UMovementComponent
{
	GENERATED_BODY()
public:
	UPawnMovementComponent();

	APawn* GetPawnOwner() const;
	virtual void AddInputVector(FVector WorldVector, bool bForce = false);
	FVector GetPendingInputVector() const;
	FVector ConsumeInputVector();
	// Both queries default to false, so a subclass must override them to report either state.
	virtual bool IsMovingOnGround() const { return false; }
	virtual bool IsFalling() const { return false; }
	bool IsMoveInputIgnored() const;
};
