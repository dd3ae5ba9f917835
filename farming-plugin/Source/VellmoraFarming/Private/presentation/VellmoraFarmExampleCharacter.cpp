/*
 * A first-person character that turns input into calls on its farmer component, and shows the held
 * tool and a toolbar to the local player. SelectedTool, an index into Tools, ties it together: a
 * choice is applied locally, sent to the server and replicated, and each machine passes it through
 * ApplySelectedTool. Tick moves the pawn, animates tool and camera from a stored rest pose, and
 * refreshes the toolbar on a timer. BeginPlay has to complete the farmer's starting pouch before
 * the base class begins play.
 */
#include "presentation/VellmoraFarmExampleCharacter.h"

#include "Camera/CameraComponent.h"
#include "Components/CapsuleComponent.h"
#include "Components/InputComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Components/TextBlock.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/PlayerController.h"
#include "Net/UnrealNetwork.h"
#include "core/VellmoraCropDefinition.h"
#include "core/VellmoraFarmManager.h"
#include "core/VellmoraFarmingLibrary.h"
#include "farmer/VellmoraFarmerComponent.h"
#include "presentation/VellmoraFarmExampleToolbar.h"

#define LOCTEXT_NAMESPACE "VellmoraFarming"

namespace
{
	const FName NAME_FirstPersonCamera(TEXT("FirstPersonCamera"));
	const FName NAME_ToolPivot(TEXT("ToolPivot"));
	const FName NAME_ToolMesh(TEXT("ToolMesh"));
	const FName NAME_BodyMesh(TEXT("BodyMesh"));
	const FName NAME_Farmer(TEXT("Farmer"));
	// The farmer component gives its manual fertilizer and pesticide tools these same item ids.
	// The starting pouch and the toolbar counts below work only while the texts agree.
	const FName NAME_Fertilizer(TEXT("Fertilizer"));
	const FName NAME_Pesticide(TEXT("Pesticide"));

	constexpr int32 StartingSeeds = 12;
	constexpr float RainOnIntensity = 0.8f;
	constexpr float MaxTimeScale = 100000.0f;
	constexpr float ToolbarRefreshSeconds = 0.2f;
	constexpr int32 ToolbarZOrder = 4;

	// A swing lasts 0.5 s: progress runs at twice the seconds.
	constexpr float SwingProgressPerSecond = 2.0f;
	// One bob cycle (two steps, 4 pi) per 1.1765 s at the walking speed.
	constexpr float BobRadiansPerSecond = 10.681416f;
	// The phase wraps here. 4 pi is two whole sine periods, so the wave goes on without a jump.
	constexpr float BobCycle = 12.566371f;
	constexpr float BobEase = 6.0f;
	constexpr float DipEase = 9.0f;

	// The swing's pose at full strength, per group of actions.
	struct FSwingPose
	{
		FRotator Rotation;
		FVector Offset;
	};

	// The pose is an offset from the tool's rest pose; UpdateToolMotion scales it by
	// SwingEnvelope. An action without a case of its own gets the strong downward swing.
	FSwingPose SwingTarget(EVellmoraFarmAction Action)
	{
		switch (Action)
		{
		case EVellmoraFarmAction::Plant:
		case EVellmoraFarmAction::Fertilize:
		case EVellmoraFarmAction::CurePests:
			return {FRotator(-24.0f, -10.0f, 0.0f), FVector(18.0f, -8.0f, -14.0f)};
		case EVellmoraFarmAction::Water:
		case EVellmoraFarmAction::Refill:
			return {FRotator(-38.0f, 0.0f, 18.0f), FVector(10.0f, -6.0f, -4.0f)};
		default:
			return {FRotator(-58.0f, -10.0f, 8.0f), FVector(24.0f, -10.0f, -16.0f)};
		}
	}

	// Rises quickly to full strength by 0.35, holds until 0.6, falls back to 0 at 1.
	float SwingEnvelope(float Progress)
	{
		if (Progress < 0.35f)
		{
			// The factor is 1 / 0.35, so the bracket reaches 0 at the end of the rise. Halfway, at
			// 0.175, the strength is already 1 - 0.25 = 0.75.
			return 1.0f - FMath::Square(1.0f - Progress * 2.857143f);
		}
		if (Progress < 0.6f)
		{
			return 1.0f;
		}
		const float Fall = Progress - 0.6f;
		// A smooth fall over the remaining 0.4, level at both ends. At 0.8 Fall is 0.2 and the
		// result is 1 - 12.5 * 0.04 = 0.5; at 1 it is 0. The factors are 3 / 0.4 squared and 2 /
		// 0.4 cubed, so they must change along with the 0.6 above.
		return 1.0f - (18.75f - 31.25f * Fall) * Fall * Fall;
	}

	bool HoldsItem(const TArray<FVellmoraFarmItemAmount>& Entries, FName ItemId)
	{
		// An entry with a count of 0 is treated as absent, so BeginPlay still adds seeds for it.
		return Entries.ContainsByPredicate([ItemId](const FVellmoraFarmItemAmount& Entry) { return Entry.ItemId == ItemId && Entry.Count != 0; });
	}

	FName SeedItemOf(const FVellmoraFarmExampleTool& Tool)
	{
		return Tool.SeedCrop ? Tool.SeedCrop->SeedItemId : NAME_None;
	}
}

AVellmoraFarmExampleCharacter::AVellmoraFarmExampleCharacter()
{
	GetCapsuleComponent()->InitCapsuleSize(40.0f, 92.0f);
	bUseControllerRotationYaw = true;
	bUseControllerRotationPitch = false;
	bUseControllerRotationRoll = false;
	BaseEyeHeight = 64.0f;
	PrimaryActorTick.bCanEverTick = true;

	UCharacterMovementComponent* Movement = GetCharacterMovement();
	Movement->bOrientRotationToMovement = false;
	Movement->MaxWalkSpeed = WalkSpeed;
	Movement->JumpZVelocity = 460.0f;
	Movement->AirControl = 0.35f;

	FirstPersonCamera = CreateDefaultSubobject<UCameraComponent>(NAME_FirstPersonCamera);
	FirstPersonCamera->SetupAttachment(GetCapsuleComponent());
	FirstPersonCamera->SetRelativeLocation(FVector(0.0f, 0.0f, BaseEyeHeight));
	// The camera takes the pitch from the controller, since the pawn itself turns only in yaw.
	FirstPersonCamera->bUsePawnControlRotation = true;

	// The pivot carries the animation and the mesh below it carries each tool's own offset, so
	// UpdateToolMotion and ApplySelectedTool do not overwrite each other.
	ToolPivot = CreateDefaultSubobject<USceneComponent>(NAME_ToolPivot);
	ToolPivot->SetupAttachment(FirstPersonCamera);
	ToolPivot->SetRelativeLocationAndRotation(FVector(52.0f, 30.0f, -40.0f), FRotator(-6.0f, -12.0f, -14.0f));

	ToolMesh = CreateDefaultSubobject<UStaticMeshComponent>(NAME_ToolMesh);
	ToolMesh->SetupAttachment(ToolPivot);
	// The hand tool is for the owner's view only, while the body mesh below is hidden from the
	// owner and seen by the others.
	ToolMesh->SetOnlyOwnerSee(true);
	ToolMesh->SetCastShadow(false);
	ToolMesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	ToolMesh->SetGenerateOverlapEvents(false);

	BodyMesh = CreateDefaultSubobject<UStaticMeshComponent>(NAME_BodyMesh);
	BodyMesh->SetupAttachment(GetCapsuleComponent());
	// Minus the capsule's half height, which puts the mesh origin at the bottom of the capsule.
	// Change the two together.
	BodyMesh->SetRelativeLocation(FVector(0.0f, 0.0f, -92.0f));
	BodyMesh->SetOwnerNoSee(true);
	BodyMesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	BodyMesh->SetGenerateOverlapEvents(false);

	Farmer = CreateDefaultSubobject<UVellmoraFarmerComponent>(NAME_Farmer);
	// This class binds its own keys in SetupPlayerInputComponent; with the farmer's defaults on as
	// well, a key could act twice. With bUseInventoryTool off, the farmer takes its tool from
	// SetManualTool.
	Farmer->bBindDefaultKeys = false;
	Farmer->bUseInventoryTool = false;
	Farmer->StartingPouch = {{NAME_Fertilizer, 10}, {NAME_Pesticide, 5}};
}

void AVellmoraFarmExampleCharacter::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	DOREPLIFETIME(AVellmoraFarmExampleCharacter, SelectedTool);
	// The owner sets its sprint flag itself on the key press; skipping it keeps a late value from
	// the server from undoing that.
	DOREPLIFETIME_CONDITION(AVellmoraFarmExampleCharacter, bIsSprinting, COND_SkipOwner);
}

void AVellmoraFarmExampleCharacter::BeginPlay()
{
	if (ToolPivot)
	{
		// UpdateToolMotion overwrites the pivot's transform each frame, so the rest pose has to be
		// saved before the first one.
		ToolPivotBase = ToolPivot->GetRelativeTransform();
	}
	if (HasAuthority() && Farmer)
	{
		// Before the farmer's own begin play, which fills the pouch from this list. What the list
		// and the pouch held before is what counts, so a designer's seeds are not topped up and two
		// tools of one crop still bring two handfuls.
		const TArray<FVellmoraFarmItemAmount> Designed = Farmer->StartingPouch;
		for (const FVellmoraFarmExampleTool& Tool : Tools)
		{
			const FName SeedItem = SeedItemOf(Tool);
			// Tools without a seed crop give None and are skipped.
			if (SeedItem.IsNone() || HoldsItem(Designed, SeedItem) || HoldsItem(Farmer->GetPouch(), SeedItem))
			{
				continue;
			}
			Farmer->StartingPouch.Add({SeedItem, StartingSeeds});
		}
	}

	Super::BeginPlay();

	if (Farmer)
	{
		// The unique form keeps one swing per use even if play begins more than once for this
		// actor.
		Farmer->OnToolUsed.AddUniqueDynamic(this, &AVellmoraFarmExampleCharacter::HandleToolUsed);
	}
	// Only an untouched selection falls back to the first tool; an index that was set or
	// replicated earlier is kept.
	if (!Tools.IsEmpty() && SelectedTool == -1)
	{
		SelectedTool = 0;
		ApplySelectedTool();
	}
}

void AVellmoraFarmExampleCharacter::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	// A respawned or replaced pawn brings its own bar; this one would stay with stale counts.
	RemoveToolbar();
	Super::EndPlay(EndPlayReason);
}

void AVellmoraFarmExampleCharacter::SetupPlayerInputComponent(UInputComponent* PlayerInputComponent)
{
	Super::SetupPlayerInputComponent(PlayerInputComponent);
	if (!PlayerInputComponent)
	{
		return;
	}
	UInputComponent& Input = *PlayerInputComponent;
	using ThisClass = AVellmoraFarmExampleCharacter;

	// W, A, S and D are not bound here: Tick polls them and feeds MoveInput, the function the left
	// stick reaches through its axis bindings.
	Input.BindAxisKey(EKeys::MouseX, this, &ThisClass::TurnMouse);
	Input.BindAxisKey(EKeys::MouseY, this, &ThisClass::LookUpMouse);
	Input.BindKey(EKeys::SpaceBar, IE_Pressed, this, &ThisClass::Jump);
	Input.BindKey(EKeys::SpaceBar, IE_Released, this, &ThisClass::StopJumping);
	Input.BindKey(EKeys::LeftShift, IE_Pressed, this, &ThisClass::StartSprint);
	Input.BindKey(EKeys::LeftShift, IE_Released, this, &ThisClass::StopSprint);
	Input.BindKey(EKeys::LeftMouseButton, IE_Pressed, this, &ThisClass::UsePressed);
	Input.BindKey(EKeys::LeftMouseButton, IE_Released, this, &ThisClass::UseReleased);
	Input.BindKey(EKeys::E, IE_Pressed, this, &ThisClass::InteractPressed);
	Input.BindKey(EKeys::F, IE_Pressed, this, &ThisClass::EatPressed);
	Input.BindKey(EKeys::T, IE_Pressed, this, &ThisClass::CycleTimeScale);
	Input.BindKey(EKeys::R, IE_Pressed, this, &ThisClass::ToggleRain);

	Input.BindAxisKey(EKeys::Gamepad_LeftY, this, &ThisClass::MoveForward);
	Input.BindAxisKey(EKeys::Gamepad_LeftX, this, &ThisClass::MoveRight);
	Input.BindAxisKey(EKeys::Gamepad_RightX, this, &ThisClass::TurnGamepad);
	Input.BindAxisKey(EKeys::Gamepad_RightY, this, &ThisClass::LookUpGamepad);
	Input.BindKey(EKeys::Gamepad_FaceButton_Bottom, IE_Pressed, this, &ThisClass::Jump);
	Input.BindKey(EKeys::Gamepad_FaceButton_Bottom, IE_Released, this, &ThisClass::StopJumping);
	Input.BindKey(EKeys::Gamepad_LeftThumbstick, IE_Pressed, this, &ThisClass::StartSprint);
	Input.BindKey(EKeys::Gamepad_LeftThumbstick, IE_Released, this, &ThisClass::StopSprint);
	Input.BindKey(EKeys::Gamepad_RightTrigger, IE_Pressed, this, &ThisClass::UsePressed);
	Input.BindKey(EKeys::Gamepad_RightTrigger, IE_Released, this, &ThisClass::UseReleased);
	Input.BindKey(EKeys::Gamepad_FaceButton_Left, IE_Pressed, this, &ThisClass::InteractPressed);
	Input.BindKey(EKeys::Gamepad_FaceButton_Top, IE_Pressed, this, &ThisClass::EatPressed);

	static const FKey ToolSelectKeys[] = {EKeys::One, EKeys::Two, EKeys::Three, EKeys::Four, EKeys::Five, EKeys::Six, EKeys::Seven, EKeys::Eight, EKeys::Nine};
	for (int32 Index = 0; Index < (int32)UE_ARRAY_COUNT(ToolSelectKeys); ++Index)
	{
		// Index is captured by value, so each key keeps its own number. Keys beyond the last tool
		// do nothing, because SelectTool checks the index.
		Input.BindKey(ToolSelectKeys[Index], IE_Pressed, this, [this, Index]() { SelectTool(Index); });
	}
	Input.BindKey(EKeys::Gamepad_RightShoulder, IE_Pressed, this, &ThisClass::NextTool);
	Input.BindKey(EKeys::Gamepad_LeftShoulder, IE_Pressed, this, &ThisClass::PreviousTool);
	Input.BindKey(EKeys::MouseScrollDown, IE_Pressed, this, &ThisClass::NextTool);
	Input.BindKey(EKeys::MouseScrollUp, IE_Pressed, this, &ThisClass::PreviousTool);
}

// Input handlers.

void AVellmoraFarmExampleCharacter::TurnMouse(float Value)
{
	AddControllerYawInput(Value * MouseSensitivity);
}

void AVellmoraFarmExampleCharacter::LookUpMouse(float Value)
{
	// Both pitch handlers flip the sign, so mouse and stick look the same way.
	AddControllerPitchInput(-(Value * MouseSensitivity));
}

void AVellmoraFarmExampleCharacter::TurnGamepad(float Value)
{
	const UWorld* World = GetWorld();
	if (Value != 0.0f && World)
	{
		// A stick reports a held position, so the turn is scaled by the frame time to be equal at
		// any frame rate. The mouse value is already the travel of one frame and is not scaled.
		AddControllerYawInput(Value * GamepadLookRate * World->GetDeltaSeconds() * 0.4f);
	}
}

void AVellmoraFarmExampleCharacter::LookUpGamepad(float Value)
{
	const UWorld* World = GetWorld();
	if (Value != 0.0f && World)
	{
		AddControllerPitchInput(Value * GamepadLookRate * World->GetDeltaSeconds() * -0.4f);
	}
}

void AVellmoraFarmExampleCharacter::MoveForward(float Value)
{
	MoveInput(Value, 0.0f);
}

void AVellmoraFarmExampleCharacter::MoveRight(float Value)
{
	MoveInput(0.0f, Value);
}

void AVellmoraFarmExampleCharacter::MoveInput(float Forward, float Right)
{
	if (!Controller || (Forward == 0.0f && Right == 0.0f))
	{
		return;
	}
	// Only the yaw is used, so looking at the ground does not slow the walk. Forward and sideways
	// input add up, and character movement limits the total, so a diagonal is not faster.
	const FRotationMatrix Heading(FRotator(0.0f, Controller->GetControlRotation().Yaw, 0.0f));
	if (Forward != 0.0f)
	{
		AddMovementInput(Heading.GetUnitAxis(EAxis::X), Forward);
	}
	if (Right != 0.0f)
	{
		AddMovementInput(Heading.GetUnitAxis(EAxis::Y), Right);
	}
}

// The speed changes on the client at once and on the server through the call below. Both must walk
// at the same speed, or the server would keep correcting the client's position; StopSprint mirrors
// this for the same reason.
void AVellmoraFarmExampleCharacter::StartSprint()
{
	bIsSprinting = true;
	if (UCharacterMovementComponent* Movement = GetCharacterMovement())
	{
		Movement->MaxWalkSpeed = SprintSpeed;
	}
	if (!HasAuthority())
	{
		ServerSetSprinting(true);
	}
}

void AVellmoraFarmExampleCharacter::StopSprint()
{
	bIsSprinting = false;
	if (UCharacterMovementComponent* Movement = GetCharacterMovement())
	{
		Movement->MaxWalkSpeed = WalkSpeed;
	}
	if (!HasAuthority())
	{
		ServerSetSprinting(false);
	}
}

void AVellmoraFarmExampleCharacter::ServerSetSprinting_Implementation(bool bSprint)
{
	bIsSprinting = bSprint;
	// A character may have lost its movement; a client's call must not take the server down.
	if (UCharacterMovementComponent* Movement = GetCharacterMovement())
	{
		Movement->MaxWalkSpeed = bSprint ? SprintSpeed : WalkSpeed;
	}
}

void AVellmoraFarmExampleCharacter::UsePressed()
{
	if (Farmer)
	{
		Farmer->StartUsing();
	}
}

void AVellmoraFarmExampleCharacter::UseReleased()
{
	if (Farmer)
	{
		Farmer->StopUsing();
	}
}

void AVellmoraFarmExampleCharacter::InteractPressed()
{
	if (Farmer)
	{
		Farmer->Interact();
	}
}

void AVellmoraFarmExampleCharacter::EatPressed()
{
	// The farmer eats the first food in the pouch, through the server on a client, and hints when
	// there is none.
	if (Farmer)
	{
		Farmer->EatAnything();
	}
}

// Tools.

void AVellmoraFarmExampleCharacter::SelectTool(int32 Index)
{
	if (Tools.IsValidIndex(Index))
	{
		ChangeSelection(Index);
	}
}

void AVellmoraFarmExampleCharacter::NextTool()
{
	if (const int32 Count = Tools.Num())
	{
		// With nothing selected (-1) the first tool counts as current, so the step goes to the
		// second, or to 0 when there is only one. From the last of 5 tools, (4 + 1) % 5 returns to
		// 0.
		ChangeSelection(SelectedTool < 0 ? 1 % Count : (SelectedTool + 1) % Count);
	}
}

void AVellmoraFarmExampleCharacter::PreviousTool()
{
	if (const int32 Count = Tools.Num())
	{
		// Count is added before the subtraction because % keeps the sign of a negative number.
		// With 5 tools, going back from 0 gives (5 + 0 - 1) % 5 = 4.
		ChangeSelection((Count + FMath::Max(SelectedTool, 0) - 1) % Count);
	}
}

// Expects a valid index; its callers see to that. The local change comes first, so the player sees
// the new tool without waiting for the server.
void AVellmoraFarmExampleCharacter::ChangeSelection(int32 NewIndex)
{
	// Choosing the tool in hand again changes nothing and sends nothing.
	if (NewIndex == SelectedTool)
	{
		return;
	}
	SelectedTool = NewIndex;
	ApplySelectedTool();
	if (!HasAuthority())
	{
		ServerSelectTool(NewIndex);
	}
}

void AVellmoraFarmExampleCharacter::ServerSelectTool_Implementation(int32 Index)
{
	// The index comes from a client and is checked against the server's own list. Once stored, it
	// replicates to the other machines, which apply it in OnRep_SelectedTool.
	if (!Tools.IsValidIndex(Index))
	{
		return;
	}
	SelectedTool = Index;
	ApplySelectedTool();
}

void AVellmoraFarmExampleCharacter::OnRep_SelectedTool()
{
	ApplySelectedTool();
}

// Brings farmer, mesh and toolbar in line with SelectedTool. It can be repeated without harm, and
// an index outside Tools leaves everything as it was. On other players' machines only the mesh
// part takes effect, as the farmer is reserved for the authority and the controlling player.
void AVellmoraFarmExampleCharacter::ApplySelectedTool()
{
	if (!Tools.IsValidIndex(SelectedTool))
	{
		return;
	}
	const FVellmoraFarmExampleTool& Tool = Tools[SelectedTool];
	// On the owning client the farmer resolves its tool again and tells the server at once, so the
	// next use is judged with the new tool.
	if (Farmer && (HasAuthority() || IsLocallyControlled()))
	{
		Farmer->SetManualTool(Tool.Tool, Tool.SeedCrop);
	}
	if (ToolMesh)
	{
		ToolMesh->SetStaticMesh(Tool.Mesh);
		ToolMesh->SetRelativeRotation(Tool.MeshRotation);
		ToolMesh->SetRelativeLocation(Tool.MeshOffset);
		// The lower limit keeps a scale of 0 or less from collapsing or mirroring the mesh.
		ToolMesh->SetRelativeScale3D(FVector(FMath::Max(Tool.MeshScale, 0.01f)));
	}
	if (Toolbar)
	{
		Toolbar->SetSelected(SelectedTool);
	}
}

// Debug keys.

void AVellmoraFarmExampleCharacter::ToggleRain()
{
	// A client's request comes back through this same function on the server, so bDebugKeys is
	// tested on both sides and the server's setting decides.
	if (!bDebugKeys)
	{
		return;
	}
	if (!HasAuthority())
	{
		ServerToggleRain();
		return;
	}
	AVellmoraFarmManager* Manager = UVellmoraFarmingLibrary::GetFarmManager(this);
	if (Manager)
	{
		// Any rain at all is switched off; only a dry farm gets RainOnIntensity.
		Manager->SetRainIntensity(Manager->GetRainIntensity() <= 0.0f ? RainOnIntensity : 0.0f);
	}
}

void AVellmoraFarmExampleCharacter::ServerToggleRain_Implementation()
{
	ToggleRain();
}

void AVellmoraFarmExampleCharacter::CycleTimeScale()
{
	if (!bDebugKeys)
	{
		return;
	}
	if (!HasAuthority())
	{
		ServerCycleTimeScale();
		return;
	}
	AVellmoraFarmManager* Manager = UVellmoraFarmingLibrary::GetFarmManager(this);
	if (!Manager || TimeScales.IsEmpty())
	{
		return;
	}
	const float Current = Manager->GetTimeScale();
	const int32 Match = TimeScales.IndexOfByPredicate([Current](float Scale) { return FMath::Abs(Scale - Current) <= 1e-8f; });
	// With scales of 1, 10 and 100, a current 10 leads to 100 and 100 leads back to 1. A rate that
	// is not in the list starts the cycle at its first entry.
	const int32 Next = Match == INDEX_NONE ? 0 : (Match + 1) % TimeScales.Num();
	// The manager publishes the new rate to clients itself; it ignores the call without authority.
	Manager->SetTimeScale(FMath::Clamp(TimeScales[Next], 0.0f, MaxTimeScale));
}

void AVellmoraFarmExampleCharacter::ServerCycleTimeScale_Implementation()
{
	CycleTimeScale();
}

// Local presentation.

void AVellmoraFarmExampleCharacter::Tick(float DeltaTime)
{
	Super::Tick(DeltaTime);
	if (!IsLocallyControlled())
	{
		// A pawn another player or nobody controls now shows nothing on this machine.
		RemoveToolbar();
		return;
	}
	APlayerController* PC = Cast<APlayerController>(Controller);
	if (PC && !PC->IsMoveInputIgnored())
	{
		// Opposite keys held together cancel to 0, which MoveInput ignores.
		const float Forward = (PC->IsInputKeyDown(EKeys::W) ? 1.0f : 0.0f) - (PC->IsInputKeyDown(EKeys::S) ? 1.0f : 0.0f);
		const float Right = (PC->IsInputKeyDown(EKeys::D) ? 1.0f : 0.0f) - (PC->IsInputKeyDown(EKeys::A) ? 1.0f : 0.0f);
		MoveInput(Forward, Right);
	}
	// What follows is only for the screen, which a dedicated server does not have.
	if (GetNetMode() == NM_DedicatedServer)
	{
		return;
	}
	UpdateToolMotion(DeltaTime);
	// The toolbar rebuilds its texts about five times a second instead of each frame, so its
	// counts can trail the pouch by 0.2 s.
	ToolbarTimer += DeltaTime;
	if (ToolbarTimer >= ToolbarRefreshSeconds)
	{
		ToolbarTimer = 0.0f;
		RefreshToolbar();
	}
}

void AVellmoraFarmExampleCharacter::HandleToolUsed(EVellmoraFarmAction Action)
{
	PlayToolMotion(Action);
}

// Setting the time to 0 starts the swing; a use in the middle of one restarts it with the new
// action. A negative time means that no swing is running.
void AVellmoraFarmExampleCharacter::PlayToolMotion(EVellmoraFarmAction Action)
{
	ToolMotionAction = Action;
	ToolMotionTime = 0.0f;
}

// Each frame builds the whole pose anew from the rest pose, the swing and the walking bob, so no
// error adds up over time.
void AVellmoraFarmExampleCharacter::UpdateToolMotion(float DeltaTime)
{
	FSwingPose Pose{FRotator::ZeroRotator, FVector::ZeroVector};
	if (ToolMotionTime >= 0.0f)
	{
		ToolMotionTime += DeltaTime;
		const float Progress = ToolMotionTime * SwingProgressPerSecond;
		if (Progress >= 1.0f)
		{
			// Pose is still zero on this path, so the tool returns to rest in the same frame in
			// which the swing ends.
			ToolMotionTime = -1.0f;
		}
		else
		{
			const FSwingPose Target = SwingTarget(ToolMotionAction);
			const float Strength = SwingEnvelope(Progress);
			Pose.Rotation = Target.Rotation * Strength;
			Pose.Offset = Target.Offset * Strength;
			// The window is 0.03 s long. The dip is set, not added, so several frames inside it do
			// not deepen it.
			if (Progress > 0.3f && Progress < 0.36f)
			{
				// The blow lands: the view dips with it.
				CameraDip = 0.8f;
			}
		}
	}

	const UCharacterMovementComponent* Movement = GetCharacterMovement();
	const float Speed = GetVelocity().Size2D();
	if (Movement && Movement->IsMovingOnGround() && Speed > 10.0f)
	{
		BobAlpha = FMath::FInterpTo(BobAlpha, 1.0f, DeltaTime, BobEase);
		// The phase advances with the real speed: at twice WalkSpeed the bob runs twice as fast.
		// The lower limit of 1 prevents a division by zero.
		BobPhase = FMath::Fmod(BobPhase + DeltaTime * BobRadiansPerSecond * Speed / FMath::Max(WalkSpeed, 1.0f), BobCycle);
	}
	else
	{
		// Only the strength fades; the phase stays where it was, so stopping eases the view back
		// instead of snapping it.
		BobAlpha = FMath::FInterpTo(BobAlpha, 0.0f, DeltaTime, BobEase);
	}
	const float Wave = FMath::Sin(BobPhase);
	const float Lateral = Wave * 0.85f * BobAlpha;
	// The absolute value makes the view sink twice for each full sideways swing, by 1.4 units at
	// most, while the sideways motion reaches 0.85.
	const float Vertical = FMath::Abs(Wave) * -1.4f * BobAlpha;
	CameraDip = FMath::FInterpTo(CameraDip, 0.0f, DeltaTime, DipEase);

	if (FirstPersonCamera)
	{
		// Additive offsets pile up on the camera, so the last frame's is cleared before the new
		// one goes in.
		FirstPersonCamera->ClearAdditiveOffset();
		FirstPersonCamera->AddAdditiveOffset(FTransform(FRotator(-CameraDip, 0.0f, 0.0f), FVector(0.0f, Lateral, Vertical), FVector::OneVector), 0.0f);
	}
	if (ToolPivot)
	{
		// The tool gets 60 percent of the bob: a sideways 0.85 moves it by 0.51.
		const FVector Location = ToolPivotBase.GetTranslation() + FVector(Pose.Offset.X, Pose.Offset.Y + 0.6f * Lateral, Pose.Offset.Z + 0.6f * Vertical);
		// The pose turns the tool in the pivot's own frame.
		const FQuat Rotation = ToolPivotBase.GetRotation() * Pose.Rotation.Quaternion();
		ToolPivot->SetRelativeLocationAndRotation(Location, Rotation, false, nullptr, ETeleportType::None);
	}
}

void AVellmoraFarmExampleCharacter::RefreshToolbar()
{
	APlayerController* PC = Cast<APlayerController>(Controller);
	if (!bShowToolbar || !PC || !PC->IsLocalController() || !PC->GetLocalPlayer())
	{
		return;
	}
	// The widget is made on the first refresh with a local player, and again after RemoveToolbar.
	// The tool list is handed over only here, so a later change to Tools does not reach an
	// existing bar.
	if (!Toolbar)
	{
		Toolbar = CreateWidget<UVellmoraFarmExampleToolbar>(PC, UVellmoraFarmExampleToolbar::StaticClass());
		if (!Toolbar)
		{
			return;
		}
		Toolbar->AddToPlayerScreen(ToolbarZOrder);
		Toolbar->SetTools(Tools);
		Toolbar->SetSelected(SelectedTool);
	}
	if (!Farmer)
	{
		return;
	}

	for (int32 Index = 0; Index < Tools.Num(); ++Index)
	{
		const FVellmoraFarmExampleTool& Tool = Tools[Index];
		// A count of -1 marks a tool without a supply, such as the hoe, and differs from 0, which
		// is a supply that has run out.
		int32 Count = -1;
		switch (Tool.Tool)
		{
		case EVellmoraFarmTool::Seeds:
			Count = Tool.SeedCrop ? Farmer->GetPouchCount(SeedItemOf(Tool)) : -1;
			break;
		case EVellmoraFarmTool::Fertilizer:
			Count = Farmer->GetPouchCount(NAME_Fertilizer);
			break;
		case EVellmoraFarmTool::Pesticide:
			Count = Farmer->GetPouchCount(NAME_Pesticide);
			break;
		default:
			break;
		}
		Toolbar->SetCount(Index, Count);
	}

	// What was harvested: the pouch less the supplies the tools use.
	TArray<FString> Entries;
	for (const FVellmoraFarmItemAmount& Entry : Farmer->GetPouch())
	{
		// Seeds count as a supply only if one of the tools plants them. A pouch of 10 Fertilizer
		// and 3 of some produce lists just the produce.
		const bool bSupply = Entry.ItemId == NAME_Fertilizer || Entry.ItemId == NAME_Pesticide
			|| Tools.ContainsByPredicate([&Entry](const FVellmoraFarmExampleTool& Tool) { return Tool.SeedCrop && SeedItemOf(Tool) == Entry.ItemId; });
		if (!bSupply && Entry.Count > 0)
		{
			Entries.Add(FString::Printf(TEXT("%s %d"), *Entry.ItemId.ToString(), Entry.Count));
		}
	}
	const FText Line = Entries.IsEmpty() ? FText::GetEmpty()
										 : FText::Format(LOCTEXT("PouchLine", "Harvest:  {0}   (F to eat)"), FText::FromString(FString::Join(Entries, TEXT("   "))));
	if (Toolbar->PouchText)
	{
		// Set even when nothing is left, because the empty text is what clears the previous line.
		Toolbar->PouchText->SetText(Line);
	}
}

void AVellmoraFarmExampleCharacter::RemoveToolbar()
{
	if (Toolbar)
	{
		Toolbar->RemoveFromParent();
		// With the pointer cleared, RefreshToolbar builds a new bar if a local player takes
		// control of this pawn again.
		Toolbar = nullptr;
	}
}

#undef LOCTEXT_NAMESPACE
