#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "Math/Vector.h"
#include "Templates/Function.h"
#include "UObject/Object.h"
#include "SubsystemTestTypes.generated.h"

// An actor that answers the climate contract natively, as another plug-in's climate system would.
UCLASS()
class ASubsystemTestClimateActor : public AActor
{
	GENERATED_BODY()

public:
	UFUNCTION()
	bool GetClimateAt(const FVector& WorldLocation, float& Temperature, float& Moisture)
	{
		Temperature = 0.75f;
		Moisture = 0.5f;
		return true;
	}
};

// A climate source whose answer runs outside code first, as another plug-in's may: the test's hook
// spawns and destroys fields while the subsystem is still walking its registry. Records the x of
// every location it was asked about.
UCLASS()
class USubsystemTestReshapingClimateSource : public UObject
{
	GENERATED_BODY()

public:
	UFUNCTION()
	bool GetClimateAt(const FVector& WorldLocation, float& Temperature, float& Moisture)
	{
		AskedAtX.Add(WorldLocation.X);
		if (OnFirstCall)
		{
			const TFunction<void()> Hook = MoveTemp(OnFirstCall);
			OnFirstCall = nullptr;
			Hook();
		}
		Temperature = 1.f;
		Moisture = 0.5f;
		return true;
	}

	TArray<double> AskedAtX;
	TFunction<void()> OnFirstCall;
};
