/*
 * Sets up a walking pawn from a capsule and a movement component that moves it, and turns jump
 * input into a request. Jump only raises bPressedJump; the movement component reads it on its next
 * tick, asks CanJump and performs the jump.
 */
#include "GameFramework/Character.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Components/CapsuleComponent.h"
#include "Engine/CollisionProfile.h"

FName ACharacter::CapsuleComponentName(TEXT("CollisionCylinder"));
FName ACharacter::CharacterMovementComponentName(TEXT("CharMoveComp"));

ACharacter::ACharacter()
	: bPressedJump(false)
{
	CapsuleComponent = CreateDefaultSubobject<UCapsuleComponent>(CapsuleComponentName);
	CapsuleComponent->InitCapsuleSize(34.0f, 88.0f);
	CapsuleComponent->SetCollisionProfileName(UCollisionProfile::Pawn_ProfileName);
	// The capsule is both the root and the component being moved, so moving it moves the whole
	// actor.
	RootComponent = CapsuleComponent;

	CharacterMovement = CreateDefaultSubobject<UCharacterMovementComponent>(CharacterMovementComponentName);
	CharacterMovement->UpdatedComponent = CapsuleComponent;
}

UPawnMovementComponent* ACharacter::GetMovementComponent() const
{
	return CharacterMovement;
}

void ACharacter::Jump()
{
	bPressedJump = true;
}

void ACharacter::StopJumping()
{
	bPressedJump = false;
}

bool ACharacter::CanJump() const
{
	// With JumpMaxCount 1, a count of 0 passes and 1 fails. The ground test means there is no jump
	// in mid-air, whatever the maximum.
	return CharacterMovement && CharacterMovement->IsMovingOnGround() && JumpCurrentCount < JumpMaxCount;
}
