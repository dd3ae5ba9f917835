/*
 * Connects a pawn to the controller that possesses it. The controller supplies the rotations for
 * view and aim, while the pawn supplies the eye point, the velocity and, for a local player, an
 * input component. Movement input goes to a pawn movement component if there is one; otherwise it
 * gathers in ControlInputVector until ConsumeMovementInputVector takes it.
 */
#include "GameFramework/Pawn.h"
#include "GameFramework/Controller.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PawnMovementComponent.h"
#include "GameFramework/PhysicsVolume.h"
#include "Components/InputComponent.h"
#include "Engine/World.h"

APawn::APawn()
	: BaseEyeHeight(64.0f)
	, bUseControllerRotationPitch(false)
	, bUseControllerRotationYaw(true)
	, bUseControllerRotationRoll(false)
	, Controller(nullptr)
	, ControlInputVector(FVector::ZeroVector)
	, LastControlInputVector(FVector::ZeroVector)
{
	PrimaryActorTick.bCanEverTick = true;
	bReplicates = true;
}

void APawn::PossessedBy(AController* NewController)
{
	Controller = NewController;
	SetOwner(NewController);
}

void APawn::UnPossessed()
{
	// Clearing the component here lets the next PawnClientRestart build and bind a new one, since
	// that creates one only when the pointer is null.
	DestroyPlayerInputComponent();
	Controller = nullptr;
	SetOwner(nullptr);
}

void APawn::PawnClientRestart()
{
	Restart();
	APlayerController* PC = Cast<APlayerController>(Controller);
	if (PC && PC->IsLocalController())
	{
		// A repeated restart keeps the existing component, so the bindings are not added twice.
		if (!InputComponent)
		{
			InputComponent = CreatePlayerInputComponent();
			if (InputComponent)
			{
				SetupPlayerInputComponent(InputComponent);
				InputComponent->RegisterComponent();
			}
		}
	}
}

UInputComponent* APawn::CreatePlayerInputComponent()
{
	// A destroyed component can keep its name until garbage collection, so each new one gets a
	// unique name instead of colliding with it.
	return NewObject<UInputComponent>(this, UInputComponent::StaticClass(), MakeUniqueObjectName(this, UInputComponent::StaticClass(), FName(TEXT("PawnInputComponent"))));
}

void APawn::DestroyPlayerInputComponent()
{
	if (InputComponent)
	{
		InputComponent->DestroyComponent();
		InputComponent = nullptr;
	}
}

bool APawn::IsLocallyControlled() const
{
	return Controller && Controller->IsLocalController();
}

bool APawn::IsPlayerControlled() const
{
	return Controller && Controller->IsPlayerController();
}

FRotator APawn::GetControlRotation() const
{
	return Controller ? Controller->GetControlRotation() : FRotator::ZeroRotator;
}

// Unlike GetControlRotation, this falls back to the actor's own rotation, so a pawn without a
// controller looks where it faces.
FRotator APawn::GetViewRotation() const
{
	return Controller ? Controller->GetControlRotation() : GetActorRotation();
}

FRotator APawn::GetBaseAimRotation() const
{
	return GetViewRotation();
}

FVector APawn::GetPawnViewLocation() const
{
	return GetActorLocation() + FVector(0.0f, 0.0f, BaseEyeHeight);
}

void APawn::GetActorEyesViewPoint(FVector& OutLocation, FRotator& OutRotation) const
{
	OutLocation = GetPawnViewLocation();
	OutRotation = GetViewRotation();
}

// An axis whose flag is off keeps the actor's current angle. With the constructor's flags only yaw
// follows: control pitch -30, yaw 90 on an actor at pitch 0, yaw 10 gives pitch 0, yaw 90. With
// all three off the actor is not rotated.
void APawn::FaceRotation(FRotator NewControlRotation, float DeltaTime)
{
	if (bUseControllerRotationPitch || bUseControllerRotationYaw || bUseControllerRotationRoll)
	{
		const FRotator CurrentRotation = GetActorRotation();
		if (!bUseControllerRotationPitch)
		{
			NewControlRotation.Pitch = CurrentRotation.Pitch;
		}
		if (!bUseControllerRotationYaw)
		{
			NewControlRotation.Yaw = CurrentRotation.Yaw;
		}
		if (!bUseControllerRotationRoll)
		{
			NewControlRotation.Roll = CurrentRotation.Roll;
		}
		SetActorRotation(NewControlRotation);
	}
}

// Only a local player controller receives look input; with no controller or another kind the value
// is dropped. Yaw and roll work the same way.
void APawn::AddControllerPitchInput(float Val)
{
	APlayerController* PC = Cast<APlayerController>(Controller);
	if (Val != 0.0f && PC && PC->IsLocalController())
	{
		PC->AddPitchInput(Val);
	}
}

void APawn::AddControllerYawInput(float Val)
{
	APlayerController* PC = Cast<APlayerController>(Controller);
	if (Val != 0.0f && PC && PC->IsLocalController())
	{
		PC->AddYawInput(Val);
	}
}

void APawn::AddControllerRollInput(float Val)
{
	APlayerController* PC = Cast<APlayerController>(Controller);
	if (Val != 0.0f && PC && PC->IsLocalController())
	{
		PC->AddRollInput(Val);
	}
}

// A negative scale reverses the direction. The component lookup decides where the input is stored,
// so only pawns without a movement component fill ControlInputVector through this call.
void APawn::AddMovementInput(FVector WorldDirection, float ScaleValue, bool bForce)
{
	if (UPawnMovementComponent* Movement = GetMovementComponent())
	{
		Movement->AddInputVector(WorldDirection * ScaleValue, bForce);
	}
	else
	{
		Internal_AddMovementInput(WorldDirection * ScaleValue, bForce);
	}
}

// Hands over the gathered input and clears it, so a second call before new input arrives returns
// zero and also zeroes LastControlInputVector.
FVector APawn::ConsumeMovementInputVector()
{
	LastControlInputVector = ControlInputVector;
	ControlInputVector = FVector::ZeroVector;
	return LastControlInputVector;
}

void APawn::Internal_AddMovementInput(FVector WorldAccel, bool bForce)
{
	// bForce lets input through even while the controller ignores movement.
	if (bForce || !IsMoveInputIgnored())
	{
		ControlInputVector += WorldAccel;
	}
}

bool APawn::IsMoveInputIgnored() const
{
	return Controller && Controller->IsMoveInputIgnored();
}

UPawnMovementComponent* APawn::GetMovementComponent() const
{
	return FindComponentByClass<UPawnMovementComponent>();
}

APhysicsVolume* APawn::GetPawnPhysicsVolume() const
{
	if (const UPawnMovementComponent* Movement = GetMovementComponent())
	{
		return Movement->GetPhysicsVolume();
	}
	UWorld* World = GetWorld();
	return World ? APhysicsVolume::FindVolumeAt(World, GetActorLocation()) : nullptr;
}

FVector APawn::GetVelocity() const
{
	if (const UPawnMovementComponent* Movement = GetMovementComponent())
	{
		return Movement->Velocity;
	}
	return Super::GetVelocity();
}

void APawn::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	Super::EndPlay(EndPlayReason);
}

void APawn::Destroyed()
{
	// The controller is told to let go before the base class handles the destruction, and only
	// where this pawn has authority.
	if (Controller && HasAuthority())
	{
		Controller->UnPossess();
	}
	Super::Destroyed();
}
