#pragma once

#include "CoreMinimal.h"
#include "Components/SceneComponent.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/Pawn.h"
#include "farmer/VellmoraFarmerComponent.h"
#include "TourTestTypes.generated.h"

// A player's pawn on the tour's test maps: a scene root and a farmer.
UCLASS()
class ATourTestPawn : public APawn
{
	GENERATED_BODY()

public:
	ATourTestPawn();

	UPROPERTY()
	USceneComponent* Root = nullptr;

	UPROPERTY()
	UVellmoraFarmerComponent* Farmer = nullptr;
};

// A pawn class that says whether it wants the tutorial.
UCLASS()
class ATourFlagPawn : public ATourTestPawn
{
	GENERATED_BODY()

public:
	UPROPERTY()
	bool bShowTutorial = true;
};

// Opts out through the property of its parent class.
UCLASS()
class ATourQuietPawn : public ATourFlagPawn
{
	GENERATED_BODY()

public:
	ATourQuietPawn() { bShowTutorial = false; }
};

// A pawn without a farmer.
UCLASS()
class ATourBarePawn : public APawn
{
	GENERATED_BODY()
};

UCLASS()
class ATourTestGameMode : public AGameModeBase
{
	GENERATED_BODY()

public:
	ATourTestGameMode() { DefaultPawnClass = ATourTestPawn::StaticClass(); }
};
