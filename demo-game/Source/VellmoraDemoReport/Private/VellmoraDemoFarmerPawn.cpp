/*
 * A pawn that works its farmer component straight from the keyboard: a number key picks each tool,
 * Q eats, and the left gamepad stick moves the pawn relative to the view. The game mode at the end
 * makes it the default pawn.
 */
#include "VellmoraDemoFarmerPawn.h"

#include "Components/InputComponent.h"
#include "core/VellmoraCropDatabase.h"
#include "core/VellmoraFarmSubsystem.h"
#include "farmer/VellmoraFarmerComponent.h"

namespace
{
	const FName NAME_Carrot(TEXT("Carrot"));
	const FName NAME_CarrotSeed(TEXT("CarrotSeed"));
}

AVellmoraDemoFarmerPawn::AVellmoraDemoFarmerPawn()
{
	Farmer = CreateDefaultSubobject<UVellmoraFarmerComponent>(TEXT("Farmer"));
	Farmer->StartingPouch = {{NAME_CarrotSeed, 4}};
}

void AVellmoraDemoFarmerPawn::SetupPlayerInputComponent(UInputComponent* PlayerInputComponent)
{
	Super::SetupPlayerInputComponent(PlayerInputComponent);
	PlayerInputComponent->BindAxisKey(EKeys::Gamepad_LeftY, this, &AVellmoraDemoFarmerPawn::MoveForward);
	PlayerInputComponent->BindAxisKey(EKeys::Gamepad_LeftX, this, &AVellmoraDemoFarmerPawn::MoveRight);

	struct FToolKey
	{
		FKey Key;
		EVellmoraFarmTool Tool;
	};
	for (const FToolKey& Each : {FToolKey{EKeys::One, EVellmoraFarmTool::Hands}, FToolKey{EKeys::Two, EVellmoraFarmTool::Hoe}, FToolKey{EKeys::Three, EVellmoraFarmTool::WateringCan},
			 FToolKey{EKeys::Four, EVellmoraFarmTool::Seeds}, FToolKey{EKeys::Five, EVellmoraFarmTool::Fertilizer}, FToolKey{EKeys::Six, EVellmoraFarmTool::Sickle},
			 FToolKey{EKeys::Seven, EVellmoraFarmTool::Pesticide}})
	{
		// Copied by value into the lambda, because the key list is gone when the key is pressed.
		const EVellmoraFarmTool Tool = Each.Tool;
		PlayerInputComponent->BindKey(Each.Key, IE_Pressed, this, [this, Tool]() {
			// Looked up at each press, not when binding. Only the seed tool passes a crop; without
			// a subsystem or database it passes null like the other tools.
			UVellmoraFarmSubsystem* Subsystem = UVellmoraFarmSubsystem::Get(this);
			UVellmoraCropDatabase* Database = Subsystem ? Subsystem->GetCropDatabase() : nullptr;
			Farmer->SetManualTool(Tool, Tool == EVellmoraFarmTool::Seeds && Database ? Database->FindCrop(NAME_Carrot) : nullptr);
		});
	}
	PlayerInputComponent->BindKey(EKeys::Q, IE_Pressed, this, [this]() { Farmer->EatAnything(); });
}

void AVellmoraDemoFarmerPawn::MoveForward(float Value)
{
	// Only the yaw is used, so looking up or down neither slows the pawn nor tilts its path.
	AddMovementInput(FRotator(0.0f, GetControlRotation().Yaw, 0.0f).Vector(), Value);
}

void AVellmoraDemoFarmerPawn::MoveRight(float Value)
{
	// A quarter turn from forward: at yaw 0 forward is +X and this gives +Y, which is right in
	// Unreal.
	AddMovementInput(FRotator(0.0f, GetControlRotation().Yaw + 90.0f, 0.0f).Vector(), Value);
}

AVellmoraDemoFarmerGameMode::AVellmoraDemoFarmerGameMode()
{
	DefaultPawnClass = AVellmoraDemoFarmerPawn::StaticClass();
}
