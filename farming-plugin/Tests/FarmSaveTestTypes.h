#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "GameFramework/SaveGame.h"
#include "farmer/VellmoraFarmCompostComponent.h"
#include "farmer/VellmoraFarmSprinklerComponent.h"
#include "farmer/VellmoraFarmWaterSourceComponent.h"
#include "FarmSaveTestTypes.generated.h"

// The farm objects a save carries, on one replicated actor: a barrel, a sprinkler that draws from
// it and a compost bin, each with its own save id.
UCLASS()
class AFarmObjectsTestActor : public AActor
{
	GENERATED_BODY()

public:
	AFarmObjectsTestActor()
	{
		bReplicates = true;
		NetUpdateFrequency = 100.f;
		Barrel = CreateDefaultSubobject<UVellmoraFarmWaterSourceComponent>(TEXT("Barrel"));
		Barrel->bInfinite = false;
		Barrel->SourceId = TEXT("Barrel");
		SetRootComponent(Barrel);
		Sprinkler = CreateDefaultSubobject<UVellmoraFarmSprinklerComponent>(TEXT("Sprinkler"));
		Sprinkler->bNeedsWaterSupply = true;
		Sprinkler->SetupAttachment(Barrel);
		Bin = CreateDefaultSubobject<UVellmoraFarmCompostComponent>(TEXT("Bin"));
		Bin->SourceId = TEXT("Bin");
		Bin->SetupAttachment(Barrel);
	}

	UPROPERTY()
	UVellmoraFarmWaterSourceComponent* Barrel = nullptr;

	UPROPERTY()
	UVellmoraFarmSprinklerComponent* Sprinkler = nullptr;

	UPROPERTY()
	UVellmoraFarmCompostComponent* Bin = nullptr;
};

// Another game's save, in a slot the farm is asked to load.
UCLASS()
class UOtherGameSaveGame : public USaveGame
{
	GENERATED_BODY()

public:
	UPROPERTY(SaveGame)
	int32 Score = 7;
};
