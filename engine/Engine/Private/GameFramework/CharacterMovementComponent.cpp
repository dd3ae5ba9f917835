/*
 * Moves a character each tick by walking or falling, using a single downward line trace to find
 * the ground. TickComponent takes the pending input, limits it and passes it to PhysWalkAndFall,
 * which updates velocity, then position, then facing. MovementMode links one frame to the next: a
 * jump or a missing floor sets falling, and touching ground sets walking. Positions refer to the
 * capsule's centre, so the feet are half a height lower.
 */
#include "GameFramework/CharacterMovementComponent.h"

#include "GameFramework/Character.h"
#include "Components/CapsuleComponent.h"
#include "Engine/World.h"
#include "Engine/HitResult.h"
#include "CollisionQueryParams.h"

UCharacterMovementComponent::UCharacterMovementComponent()
	: MaxWalkSpeed(600.0f)
	, MaxAcceleration(2048.0f)
	, BrakingDecelerationWalking(2048.0f)
	, JumpZVelocity(420.0f)
	, AirControl(0.05f)
	, GravityScale(1.0f)
	, MaxStepHeight(45.0f)
	, bOrientRotationToMovement(false)
	, RotationRate(FRotator(0.0f, 360.0f, 0.0f))
	, MovementMode(MOVE_Walking)
{
	PrimaryComponentTick.bCanEverTick = true;
	PrimaryComponentTick.TickGroup = TG_PrePhysics;
}

ACharacter* UCharacterMovementComponent::GetCharacterOwner() const
{
	return Cast<ACharacter>(GetOwner());
}

void UCharacterMovementComponent::SetMovementMode(EMovementMode NewMovementMode)
{
	const EMovementMode OldMode = MovementMode;
	MovementMode = NewMovementMode;
	// Only the change from falling to a ground mode is a landing; setting walking while already
	// walking notifies nobody.
	if (OldMode == MOVE_Falling && IsMovingOnGround())
	{
		if (ACharacter* Character = GetCharacterOwner())
		{
			// Landing ends the jump; holding the key does not jump again.
			Character->bPressedJump = false;
			Character->Landed();
		}
	}
}

// Sets the upward speed and leaves the ground in one step. The mode must become falling, since
// walking resets the vertical speed to zero and would swallow the jump.
bool UCharacterMovementComponent::DoJump()
{
	ACharacter* Character = GetCharacterOwner();
	if (!Character || !Character->CanJump())
	{
		return false;
	}
	Velocity.Z = JumpZVelocity;
	Character->JumpCurrentCount++;
	SetMovementMode(MOVE_Falling);
	return true;
}

// OutGroundZ is written only when the result is true. False has two meanings, told apart by
// bOutBlocked: nothing within MaxDistance, or a trace that began inside solid geometry.
bool UCharacterMovementComponent::FindGround(const FVector& Location, float MaxDistance, float& OutGroundZ, bool* bOutBlocked) const
{
	if (bOutBlocked)
	{
		*bOutBlocked = false;
	}
	UWorld* World = GetWorld();
	if (!World)
	{
		return false;
	}
	FHitResult Hit;
	// The owner is ignored, otherwise the trace would hit the character's own capsule.
	FCollisionQueryParams Params(FName(TEXT("CharacterGround")), false, GetOwner());
	const FVector End = Location - FVector(0.0f, 0.0f, MaxDistance);
	if (!World->LineTraceSingleByChannel(Hit, Location, End, ECC_Pawn, Params))
	{
		return false;
	}
	if (Hit.bStartPenetrating)
	{
		if (bOutBlocked)
		{
			*bOutBlocked = true;
		}
		return false;
	}
	OutGroundZ = Hit.ImpactPoint.Z;
	return true;
}

void UCharacterMovementComponent::BeginPlay()
{
	Super::BeginPlay();
	if (!UpdatedComponent)
	{
		return;
	}
	// Start on the ground when it is close below, else fall.
	const UCapsuleComponent* Capsule = Cast<UCapsuleComponent>(UpdatedComponent);
	const float HalfHeight = Capsule ? Capsule->GetScaledCapsuleHalfHeight() : 0.0f;
	const FVector Location = UpdatedComponent->GetComponentLocation();
	float GroundZ = 0.0f;
	// With a half height of 88 and a step of 45 the trace reaches 133 below the centre, so a
	// character up to 45 above the floor is set down on it. The mode is written directly, which
	// avoids a landing notification at the start.
	if (FindGround(Location, HalfHeight + MaxStepHeight, GroundZ))
	{
		UpdatedComponent->SetWorldLocation(FVector(Location.X, Location.Y, GroundZ + HalfHeight));
		MovementMode = MOVE_Walking;
	}
	else
	{
		MovementMode = MOVE_Falling;
	}
}

void UCharacterMovementComponent::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
	// Taken before the early return, so input is consumed even on a frame without movement.
	FVector Input = ConsumeInputVector();
	if (!UpdatedComponent || DeltaTime <= 0.0f || MovementMode == MOVE_None)
	{
		return;
	}
	// Diagonal input (1, 1, 0) has squared length 2 and is shortened to about (0.71, 0.71, 0), so
	// it is no faster than straight input. Shorter input is kept, which allows partial
	// acceleration.
	if (Input.SizeSquared() > 1.0f)
	{
		Input = Input.GetSafeNormal();
	}
	PhysWalkAndFall(DeltaTime, Input);
	UpdateComponentVelocity();
}

void UCharacterMovementComponent::PhysWalkAndFall(float DeltaTime, const FVector& InputVector)
{
	ACharacter* Character = GetCharacterOwner();
	if (Character && Character->bPressedJump && IsMovingOnGround())
	{
		DoJump();
	}

	const FVector Input2D(InputVector.X, InputVector.Y, 0.0f);
	FVector Horizontal(Velocity.X, Velocity.Y, 0.0f);
	// Read after DoJump, so a jump made this frame already uses air control and gravity.
	const bool bOnGround = IsMovingOnGround();
	if (!Input2D.IsNearlyZero())
	{
		// In the air only 5 percent of the acceleration applies by default: 2048 * 0.05 = 102.4
		// units per second squared.
		Horizontal += Input2D * (MaxAcceleration * (bOnGround ? 1.0f : AirControl) * DeltaTime);
	}
	else if (bOnGround)
	{
		const float Speed = Horizontal.Size();
		// At speed 600 and a 0.1 second frame, braking takes off 204.8 and leaves 395.2. The floor
		// of zero stops braking from reversing the motion, and the next line avoids dividing by a
		// zero speed.
		const float NewSpeed = FMath::Max(Speed - BrakingDecelerationWalking * DeltaTime, 0.0f);
		Horizontal = Speed > 0.0f ? Horizontal * (NewSpeed / Speed) : FVector::ZeroVector;
	}
	if (Horizontal.Size() > MaxWalkSpeed)
	{
		Horizontal = Horizontal.GetSafeNormal() * MaxWalkSpeed;
	}
	float VerticalSpeed = bOnGround ? 0.0f : Velocity.Z;
	if (!bOnGround)
	{
		VerticalSpeed += GetGravityZ() * GravityScale * DeltaTime;
	}
	Velocity = FVector(Horizontal.X, Horizontal.Y, VerticalSpeed);

	const UCapsuleComponent* Capsule = Cast<UCapsuleComponent>(UpdatedComponent);
	const float HalfHeight = Capsule ? Capsule->GetScaledCapsuleHalfHeight() : 0.0f;
	const FVector OldLocation = UpdatedComponent->GetComponentLocation();
	FVector NewLocation = OldLocation + Velocity * DeltaTime;
	const float OldBottom = OldLocation.Z - HalfHeight;

	if (bOnGround)
	{
		float GroundZ = 0.0f;
		// The trace starts one step height above the feet and runs two down, so by default it
		// finds ground from 45 above to 45 below and the character follows stairs and slopes both
		// ways.
		const FVector Probe(NewLocation.X, NewLocation.Y, OldBottom + MaxStepHeight);
		bool bBlocked = false;
		if (FindGround(Probe, 2.0f * MaxStepHeight, GroundZ, &bBlocked))
		{
			NewLocation.Z = GroundZ + HalfHeight;
		}
		else if (bBlocked)
		{
			// Something taller than a step is in the way.
			NewLocation = OldLocation;
			Velocity = FVector::ZeroVector;
		}
		else
		{
			// Nothing underfoot: walk off the edge.
			SetMovementMode(MOVE_Falling);
		}
	}
	else if (Velocity.Z <= 0.0f)
	{
		float GroundZ = 0.0f;
		const float NewBottom = NewLocation.Z - HalfHeight;
		const FVector Probe(NewLocation.X, NewLocation.Y, OldBottom + 0.1f);
		// The trace covers the distance fallen this frame plus 0.1 at each end, so a fast fall
		// cannot skip a floor. With feet going from 10 to 4 it runs from 10.1 down to 3.9.
		if (FindGround(Probe, (OldBottom - NewBottom) + 0.2f, GroundZ) && GroundZ >= NewBottom - 0.1f)
		{
			NewLocation.Z = GroundZ + HalfHeight;
			Velocity.Z = 0.0f;
			SetMovementMode(MOVE_Walking);
		}
	}

	UpdatedComponent->SetWorldLocation(NewLocation);

	if (bOrientRotationToMovement && Horizontal.SizeSquared() > 1.0f)
	{
		const FRotator Current = UpdatedComponent->GetComponentRotation();
		const float TargetYaw = Horizontal.Rotation().Yaw;
		// Normalizing picks the short way round: from 170 to -170 the raw difference is -340,
		// which becomes 20. At 360 degrees per second, a 0.016 second frame turns at most 5.76
		// degrees.
		const float DeltaYaw = FRotator::NormalizeAxis(TargetYaw - Current.Yaw);
		const float MaxStep = RotationRate.Yaw * DeltaTime;
		const float Step = FMath::Clamp(DeltaYaw, -MaxStep, MaxStep);
		UpdatedComponent->SetWorldRotation(FRotator(Current.Pitch, Current.Yaw + Step, Current.Roll));
	}
}
