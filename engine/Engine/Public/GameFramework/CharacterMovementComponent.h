#pragma once

#include "CoreMinimal.h"
#include "GameFramework/PawnMovementComponent.h"
#include "CharacterMovementComponent.generated.h"

class ACharacter;

// A simple, deterministic walker. Each pre-physics tick: input becomes
// acceleration (scaled by AirControl in the air), speed is clamped to
// MaxWalkSpeed horizontally, gravity (GravityZ × GravityScale) pulls while
// falling, a pending jump launches with JumpZVelocity from the ground; the
// capsule moves, then a downward probe finds the ground: walking snaps onto
// ground within MaxStepHeight, falling lands on ground it reaches, and a step
// higher than MaxStepHeight blocks horizontal movement.
UCLASS()
class ENGINE_API UCharacterMovementComponent : public UPawnMovementComponent
{
	GENERATED_BODY()
public:
	UCharacterMovementComponent();

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Character Movement")
	float MaxWalkSpeed;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Character Movement")
	float MaxAcceleration;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Character Movement")
	float BrakingDecelerationWalking;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Character Movement")
	float JumpZVelocity;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Character Movement")
	float AirControl;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Character Movement")
	float GravityScale;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Character Movement")
	float MaxStepHeight;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Character Movement")
	uint8 bOrientRotationToMovement : 1;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Character Movement")
	FRotator RotationRate;

	TEnumAsByte<EMovementMode> MovementMode;

	ACharacter* GetCharacterOwner() const;
	virtual bool IsMovingOnGround() const override { return MovementMode == MOVE_Walking || MovementMode == MOVE_NavWalking; }
	virtual bool IsFalling() const override { return MovementMode == MOVE_Falling; }
	virtual float GetMaxSpeed() const override { return MaxWalkSpeed; }
	virtual void SetMovementMode(EMovementMode NewMovementMode);
	bool DoJump();
	// The ground height under a point, or false when there is none within
	// MaxDistance below; bOutBlocked says the point itself is inside something.
	bool FindGround(const FVector& Location, float MaxDistance, float& OutGroundZ, bool* bOutBlocked = nullptr) const;

	virtual void BeginPlay() override;
	virtual void TickComponent(float DeltaTime, enum ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;

private:
	void PhysWalkAndFall(float DeltaTime, const FVector& InputVector);
};
