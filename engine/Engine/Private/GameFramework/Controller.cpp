/*
 * Links a controller to the pawn it drives and holds the view rotation that belongs to the player
 * rather than the pawn. Possess checks authority and OnPossess does the work, releasing old links
 * on both sides before making the new one. The world's controller list is joined after
 * initialization and left at EndPlay.
 */
#include "GameFramework/Controller.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "Engine/World.h"

AController::AController()
	: PlayerState(nullptr)
	, Pawn(nullptr)
	, ControlRotation(FRotator::ZeroRotator)
{
	PrimaryActorTick.bCanEverTick = true;
}

void AController::Possess(APawn* InPawn)
{
	if (!HasAuthority())
	{
		return;
	}
	OnPossess(InPawn);
}

void AController::OnPossess(APawn* InPawn)
{
	// Possessing the current pawn again changes nothing, and null does not release it; UnPossess
	// is for that.
	if (!InPawn || InPawn == Pawn)
	{
		return;
	}
	if (Pawn)
	{
		UnPossess();
	}
	// The pawn's previous controller must let go first, or two controllers would point at the same
	// pawn.
	if (InPawn->GetController())
	{
		InPawn->GetController()->UnPossess();
	}
	InPawn->PossessedBy(this);
	SetPawn(InPawn);
	// The pawn starts facing where it stands.
	SetControlRotation(InPawn->GetActorRotation());
	// Comes last, when the controller's Pawn and control rotation are already set.
	InPawn->Restart();
}

void AController::UnPossess()
{
	OnUnPossess();
}

void AController::OnUnPossess()
{
	if (Pawn)
	{
		// The pawn is told while Pawn still points to it; clearing first would lose the pointer.
		Pawn->UnPossessed();
		SetPawn(nullptr);
	}
}

void AController::SetPawn(APawn* InPawn)
{
	Pawn = InPawn;
}

void AController::SetControlRotation(const FRotator& NewRotation)
{
	ControlRotation = NewRotation;
}

void AController::GetPlayerViewPoint(FVector& OutLocation, FRotator& OutRotation) const
{
	if (Pawn)
	{
		Pawn->GetActorEyesViewPoint(OutLocation, OutRotation);
		return;
	}
	OutLocation = GetActorLocation();
	OutRotation = GetControlRotation();
}

bool AController::IsLocalController() const
{
	const ENetMode NetMode = GetNetMode();
	if (NetMode == NM_Standalone)
	{
		return true;
	}
	if (NetMode == NM_Client && GetLocalRole() == ROLE_AutonomousProxy)
	{
		return true;
	}
	// On a server, a remote player's controller has an autonomous remote role and so is not local;
	// the host's own controller is.
	return GetRemoteRole() != ROLE_AutonomousProxy && GetLocalRole() == ROLE_Authority;
}

bool AController::IsLocalPlayerController() const
{
	return IsPlayerController() && IsLocalController();
}

bool AController::IsPlayerController() const
{
	return IsA(APlayerController::StaticClass());
}

void AController::SetIgnoreMoveInput(bool bNewMoveInput)
{
	// A counter, not a switch: two calls with true need two with false. An extra false at 0 gives
	// Max(-1, 0) = 0 instead of wrapping to 255. Look input works the same way.
	IgnoreMoveInput = bNewMoveInput ? (uint8)(IgnoreMoveInput + 1) : (uint8)FMath::Max(IgnoreMoveInput - 1, 0);
}

void AController::SetIgnoreLookInput(bool bNewLookInput)
{
	IgnoreLookInput = bNewLookInput ? (uint8)(IgnoreLookInput + 1) : (uint8)FMath::Max(IgnoreLookInput - 1, 0);
}

void AController::PostInitializeComponents()
{
	Super::PostInitializeComponents();
	if (UWorld* World = GetWorld())
	{
		World->AddController(this);
	}
}

void AController::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	if (UWorld* World = GetWorld())
	{
		World->RemoveController(this);
	}
	Super::EndPlay(EndPlayReason);
}

void AController::Destroyed()
{
	if (Pawn && HasAuthority())
	{
		// Done before the base class ends play, so the pawn does not keep a controller that is
		// going away.
		UnPossess();
	}
	Super::Destroyed();
}
