#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Character.h"
#include "GameFramework/GameModeBase.h"
#include "VellmoraDemoFarmerPawn.generated.h"

class UVellmoraFarmerComponent;

// A small walking farmer for demo runs until the example character exists: a farmer component with
// manual tools on the number keys (1 hands, 2 hoe, 3 watering can, 4 carrot seeds, 5 fertilizer,
// 6 sickle, 7 pesticide), eating on Q, and walking on the left stick.
UCLASS()
class VELLMORADEMOREPORT_API AVellmoraDemoFarmerPawn : public ACharacter
{
	GENERATED_BODY()

public:
	AVellmoraDemoFarmerPawn();

	UPROPERTY(VisibleAnywhere, Category = "Vellmora Demo|Report")
	UVellmoraFarmerComponent* Farmer = nullptr;

	virtual void SetupPlayerInputComponent(UInputComponent* PlayerInputComponent) override;

private:
	void MoveForward(float Value);
	void MoveRight(float Value);
};

// Plays the demo map with the walking farmer above; the main job's command line selects it.
UCLASS()
class VELLMORADEMOREPORT_API AVellmoraDemoFarmerGameMode : public AGameModeBase
{
	GENERATED_BODY()

public:
	AVellmoraDemoFarmerGameMode();
};
