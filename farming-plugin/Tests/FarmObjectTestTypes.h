/*
 * Minimal replicated actors that each carry one farm component as their root, plus a log object
 * that records water announcements. With the component as root, the actor's spawn location is also
 * the component's. The constructors leave most settings at the component's defaults, so a test
 * changes them between construction and the end of spawning.
 */
#pragma once

#include "CoreMinimal.h"
#include "Components/SceneComponent.h"
#include "Components/StaticMeshComponent.h"
#include "GameFramework/Actor.h"
#include "farmer/VellmoraFarmCompostComponent.h"
#include "farmer/VellmoraFarmSprinklerComponent.h"
#include "farmer/VellmoraFarmWaterSourceComponent.h"
#include "FarmObjectTestTypes.generated.h"

// A barrel or well: the source as its root, with a water surface it can move.
UCLASS()
class AWaterSourceTestActor : public AActor
{
	GENERATED_BODY()

public:
	AWaterSourceTestActor()
	{
		bReplicates = true;
		// Allows up to 100 net updates a second, so a client sees changes after few steps.
		NetUpdateFrequency = 100.f;
		Source = CreateDefaultSubobject<UVellmoraFarmWaterSourceComponent>(TEXT("Source"));
		SetRootComponent(Source);
		WaterMesh = CreateDefaultSubobject<UStaticMeshComponent>(TEXT("WaterMesh"));
		WaterMesh->SetupAttachment(Source);
	}

	UPROPERTY()
	UVellmoraFarmWaterSourceComponent* Source = nullptr;

	UPROPERTY()
	UStaticMeshComponent* WaterMesh = nullptr;
};

// A sprinkler with a head that spins.
UCLASS()
class ASprinklerTestActor : public AActor
{
	GENERATED_BODY()

public:
	ASprinklerTestActor()
	{
		bReplicates = true;
		NetUpdateFrequency = 100.f;
		Sprinkler = CreateDefaultSubobject<UVellmoraFarmSprinklerComponent>(TEXT("Sprinkler"));
		SetRootComponent(Sprinkler);
		Head = CreateDefaultSubobject<USceneComponent>(TEXT("Head"));
		Head->SetupAttachment(Sprinkler);
		// The reference finds the component through the actor's property of this name, so the text
		// must match the Head member below, which must stay a UPROPERTY.
		Sprinkler->SpinningHead.ComponentProperty = FName(TEXT("Head"));
	}

	UPROPERTY()
	UVellmoraFarmSprinklerComponent* Sprinkler = nullptr;

	UPROPERTY()
	USceneComponent* Head = nullptr;
};

// A compost bin alone on its actor, with no mesh or other parts.
UCLASS()
class ACompostTestActor : public AActor
{
	GENERATED_BODY()

public:
	ACompostTestActor()
	{
		bReplicates = true;
		NetUpdateFrequency = 100.f;
		Bin = CreateDefaultSubobject<UVellmoraFarmCompostComponent>(TEXT("Bin"));
		SetRootComponent(Bin);
	}

	UPROPERTY()
	UVellmoraFarmCompostComponent* Bin = nullptr;
};

// Counts a water source's announcements.
UCLASS()
class UWaterSourceTestLog : public UObject
{
	GENERATED_BODY()

public:
	// Must stay a UFUNCTION, since dynamic delegates bind by function name.
	UFUNCTION()
	void HandleWaterChanged(UVellmoraFarmWaterSourceComponent* Source, float StoredWater)
	{
		// Keeps each amount in order of arrival, repeats included. Source is not recorded, so
		// amounts from several sources would mix.
		Shown.Add(StoredWater);
	}

	TArray<float> Shown;
};
