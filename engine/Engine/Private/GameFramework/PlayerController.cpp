/*
 * Turns a player's input into handler calls, control rotation and pause requests. SetPlayer
 * attaches the player and, for a local one, creates PlayerInput and the controller's own input
 * component. On each tick of a local player the input stack is built, PlayerInput runs the bound
 * handlers, and UpdateRotation applies the look input gathered in RotationInput to the control
 * rotation and the pawn.
 */
#include "GameFramework/PlayerController.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerInput.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/WorldSettings.h"
#include "Components/InputComponent.h"
#include "Camera/CameraComponent.h"
#include "Engine/LocalPlayer.h"
#include "Engine/Player.h"
#include "Engine/World.h"

APlayerController::APlayerController()
	: Player(nullptr)
	, PlayerInput(nullptr)
	, RotationInput(FRotator::ZeroRotator)
{
	PrimaryActorTick.bCanEverTick = true;
	// Input is handled before physics simulates, so it can affect the same frame.
	PrimaryActorTick.TickGroup = TG_PrePhysics;
	// Input still runs while the game is paused (to unpause, for one).
	PrimaryActorTick.bTickEvenWhenPaused = true;
	bReplicates = true;
	bOnlyRelevantToOwner = true;
}

ULocalPlayer* APlayerController::GetLocalPlayer() const
{
	return Cast<ULocalPlayer>(Player);
}

void APlayerController::SetPlayer(UPlayer* InPlayer)
{
	Player = InPlayer;
	if (InPlayer && InPlayer->PlayerController != this)
	{
		InPlayer->PlayerController = this;
	}
	// Only a local player has input devices here, so other player types get no input objects.
	if (GetLocalPlayer())
	{
		InitInputSystem();
	}
}

// Once a player is attached its class decides; until then the base class answers.
bool APlayerController::IsLocalController() const
{
	if (Player)
	{
		return Player->IsA(ULocalPlayer::StaticClass());
	}
	return Super::IsLocalController();
}

void APlayerController::InitInputSystem()
{
	// Later calls keep the existing object and the key states it holds.
	if (!PlayerInput)
	{
		PlayerInput = NewObject<UPlayerInput>(this, UPlayerInput::StaticClass(), FName(TEXT("PlayerInput")));
	}
	SetupInputComponent();
}

void APlayerController::SetupInputComponent()
{
	if (!InputComponent)
	{
		InputComponent = NewObject<UInputComponent>(this, UInputComponent::StaticClass(), FName(TEXT("PC_InputComponent0")));
		InputComponent->RegisterComponent();
	}
}

// Null is ignored. A component already on the stack is taken out first, so pushing it again moves
// it instead of adding a second entry.
void APlayerController::PushInputComponent(UInputComponent* Input)
{
	if (!Input)
	{
		return;
	}
	// Kept sorted by priority; among equals the last pushed is on top.
	CurrentInputStack.Remove(Input);
	bool bPushed = false;
	// Walks down from the top, dropping entries whose component is gone, to the first one whose
	// priority is not above the new one. Pushing priority 1 onto 0, 1, 5 inserts at index 2 and
	// gives 0, 1, 1, 5.
	for (int32 Index = CurrentInputStack.Num() - 1; Index >= 0; --Index)
	{
		UInputComponent* Existing = CurrentInputStack[Index].Get();
		if (!Existing)
		{
			CurrentInputStack.RemoveAt(Index);
		}
		else if (Existing->Priority <= Input->Priority)
		{
			CurrentInputStack.Insert(Input, Index + 1);
			bPushed = true;
			break;
		}
	}
	// The stack is empty or everything left has a higher priority, so the new component goes to
	// the bottom.
	if (!bPushed)
	{
		CurrentInputStack.Insert(Input, 0);
	}
}

bool APlayerController::PopInputComponent(UInputComponent* Input)
{
	if (Input && CurrentInputStack.Remove(Input) > 0)
	{
		// Off the stack the bindings are no longer refreshed by ProcessInputStack, so old values
		// are cleared here.
		Input->ClearBindingValues();
		return true;
	}
	return false;
}

// Refills the array from bottom to top. The pawn's component goes in first, and since
// ProcessInputStack reads from the end, the pawn sees a key only after the others had the chance
// to consume it.
void APlayerController::BuildInputStack(TArray<UInputComponent*>& InputStack)
{
	InputStack.Reset();
	if (APawn* ControlledPawn = GetPawn())
	{
		if (ControlledPawn->InputComponent && IsValid(ControlledPawn->InputComponent))
		{
			InputStack.Add(ControlledPawn->InputComponent);
		}
	}
	for (int32 Index = 0; Index < CurrentInputStack.Num(); ++Index)
	{
		if (UInputComponent* Input = CurrentInputStack[Index].Get())
		{
			InputStack.Add(Input);
		}
		else
		{
			// Stepping the index back makes the loop visit the entry that slides into this slot.
			CurrentInputStack.RemoveAt(Index--);
		}
	}
	if (InputComponent && IsValid(InputComponent))
	{
		InputStack.Add(InputComponent);
	}
}

bool APlayerController::IsInputKeyDown(FKey Key) const
{
	return PlayerInput && PlayerInput->IsPressed(Key);
}

// Describes the last processed input pass; false until PlayerInput exists.
bool APlayerController::WasInputKeyJustPressed(FKey Key) const
{
	return PlayerInput && PlayerInput->WasJustPressed(Key);
}

bool APlayerController::WasInputKeyJustReleased(FKey Key) const
{
	return PlayerInput && PlayerInput->WasJustReleased(Key);
}

float APlayerController::GetInputAnalogKeyState(FKey Key) const
{
	return PlayerInput ? PlayerInput->GetKeyValue(Key) : 0.0f;
}

bool APlayerController::InputKey(FKey Key, EInputEvent EventType, float AmountDepressed, bool bGamepad)
{
	return PlayerInput && PlayerInput->InputKey(Key, EventType, AmountDepressed, bGamepad);
}

bool APlayerController::InputAxis(FKey Key, float Delta, float DeltaTime, int32 NumSamples, bool bGamepad)
{
	return PlayerInput && PlayerInput->InputAxis(Key, Delta, DeltaTime, NumSamples, bGamepad);
}

// Calls within a frame add up until UpdateRotation uses the sum. While look input is ignored they
// add 0. Pitch and roll follow the same rule with their own scales.
void APlayerController::AddYawInput(float Val)
{
	RotationInput.Yaw += !IsLookInputIgnored() ? Val * InputYawScale : 0.0f;
}

void APlayerController::AddPitchInput(float Val)
{
	RotationInput.Pitch += !IsLookInputIgnored() ? Val * InputPitchScale : 0.0f;
}

void APlayerController::AddRollInput(float Val)
{
	RotationInput.Roll += !IsLookInputIgnored() ? Val * InputRollScale : 0.0f;
}

void APlayerController::UpdateRotation(float DeltaTime)
{
	FRotator ViewRotation = GetControlRotation() + RotationInput;
	// Normalizing must come before the clamp: a pitch of 350 becomes -10 and stays there, while
	// clamping 350 directly would give 89.9. The limit just short of 90 keeps the view from
	// reaching straight up or down.
	ViewRotation.Pitch = FMath::Clamp(FRotator::NormalizeAxis(ViewRotation.Pitch), -89.9f, 89.9f);
	ViewRotation.Yaw = FRotator::NormalizeAxis(ViewRotation.Yaw);
	ViewRotation.Roll = FRotator::NormalizeAxis(ViewRotation.Roll);
	// Cleared so that this frame's input is not applied again on the next one.
	RotationInput = FRotator::ZeroRotator;
	SetControlRotation(ViewRotation);
	if (APawn* ControlledPawn = GetPawn())
	{
		ControlledPawn->FaceRotation(ViewRotation, DeltaTime);
	}
}

void APlayerController::TickPlayerInput(const float DeltaSeconds, const bool bGamePaused)
{
	if (!PlayerInput)
	{
		return;
	}
	TArray<UInputComponent*> InputStack;
	BuildInputStack(InputStack);
	PlayerInput->ProcessInputStack(InputStack, DeltaSeconds, bGamePaused);
}

void APlayerController::PlayerTick(float DeltaTime)
{
	UWorld* World = GetWorld();
	// Input runs first, so rotation added by a handler takes effect in the same frame.
	TickPlayerInput(DeltaTime, World && World->IsPaused());
	// A handler may have destroyed this controller, in which case there is nothing left to rotate.
	if (!IsPendingKillPending())
	{
		UpdateRotation(DeltaTime);
	}
}

void APlayerController::TickActor(float DeltaTime, ELevelTick TickType, FActorTickFunction& ThisTickFunction)
{
	if (IsLocalController() && GetLocalPlayer())
	{
		PlayerTick(DeltaTime);
	}
	Super::TickActor(DeltaTime, TickType, ThisTickFunction);
}

// Prefers the pawn's camera, then the pawn's eyes, then the controller's own location with the
// control rotation.
void APlayerController::GetPlayerViewPoint(FVector& OutLocation, FRotator& OutRotation) const
{
	if (APawn* ControlledPawn = GetPawn())
	{
		if (UCameraComponent* Camera = ControlledPawn->FindComponentByClass<UCameraComponent>())
		{
			FMinimalViewInfo View;
			Camera->GetCameraView(0.0f, View);
			OutLocation = View.Location;
			OutRotation = View.Rotation;
			return;
		}
		ControlledPawn->GetActorEyesViewPoint(OutLocation, OutRotation);
		return;
	}
	OutLocation = GetActorLocation();
	OutRotation = GetControlRotation();
}

bool APlayerController::SetPause(bool bPause)
{
	UWorld* World = GetWorld();
	AGameModeBase* GameMode = World ? World->GetAuthGameMode() : nullptr;
	// The game mode exists only on the server, so a client's request returns false.
	if (!GameMode)
	{
		return false;
	}
	return bPause ? GameMode->SetPause(this) : GameMode->ClearPause();
}

bool APlayerController::IsPaused() const
{
	UWorld* World = GetWorld();
	return World && World->IsPaused();
}

void APlayerController::PostInitializeComponents()
{
	Super::PostInitializeComponents();
}

void APlayerController::OnPossess(APawn* InPawn)
{
	Super::OnPossess(InPawn);
	// The base class decides whether the pawn is really taken, so the restart runs only if it now
	// is this controller's pawn. The restart then builds the pawn's input component for a local
	// player.
	if (GetPawn() == InPawn && InPawn && IsLocalController())
	{
		InPawn->PawnClientRestart();
	}
}

void APlayerController::OnUnPossess()
{
	Super::OnUnPossess();
}

void APlayerController::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	if (PlayerInput)
	{
		// Forgets held keys and pending events before the base class ends play.
		PlayerInput->FlushPressedKeys();
	}
	Super::EndPlay(EndPlayReason);
}
