#pragma once

#include "CoreMinimal.h"
#include "Components/SceneComponent.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/Pawn.h"
#include "farmer/VellmoraFarmerComponent.h"
#include "FarmWidgetTestTypes.generated.h"

// The widget tests' pawn: a scene root and a farmer that makes the settings' HUD and card.
UCLASS()
class AFarmWidgetTestPawn : public APawn
{
	GENERATED_BODY()

public:
	AFarmWidgetTestPawn()
	{
		bReplicates = true;
		NetUpdateFrequency = 100.0f;
		Root = CreateDefaultSubobject<USceneComponent>(TEXT("Root"));
		SetRootComponent(Root);
		Farmer = CreateDefaultSubobject<UVellmoraFarmerComponent>(TEXT("Farmer"));
	}

	UPROPERTY()
	USceneComponent* Root = nullptr;

	UPROPERTY()
	UVellmoraFarmerComponent* Farmer = nullptr;
};

UCLASS()
class AFarmWidgetTestGameMode : public AGameModeBase
{
	GENERATED_BODY()

public:
	AFarmWidgetTestGameMode() { DefaultPawnClass = AFarmWidgetTestPawn::StaticClass(); }
};
