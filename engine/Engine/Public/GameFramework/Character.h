#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Pawn.h"
#include "Character.generated.h"

class UCapsuleComponent;
class UCharacterMovementComponent;

// A walking pawn: a capsule root ("CollisionCylinder", radius 34, half height 88)
// moved by a character movement component ("CharMoveComp").
UCLASS()
class ENGINE_API ACharacter : public APawn
{
	GENERATED_BODY()
public:
	ACharacter();

	static FName CapsuleComponentName;
	static FName CharacterMovementComponentName;

	UCapsuleComponent* GetCapsuleComponent() const { return CapsuleComponent; }
	UCharacterMovementComponent* GetCharacterMovement() const { return CharacterMovement; }
	virtual UPawnMovementComponent* GetMovementComponent() const override;

	// Jump is pressed until StopJumping; the movement launches once from the ground.
	virtual void Jump();
	virtual void StopJumping();
	virtual bool CanJump() const;
	bool IsJumpProvidingForce() const { return bPressedJump; }

	uint8 bPressedJump : 1;
	int32 JumpMaxCount = 1;
	int32 JumpCurrentCount = 0;

	virtual void Landed() { JumpCurrentCount = 0; }

private:
	UPROPERTY(VisibleAnywhere, Category = "Character")
	UCapsuleComponent* CapsuleComponent;
	UPROPERTY(VisibleAnywhere, Category = "Character")
	UCharacterMovementComponent* CharacterMovement;
};
