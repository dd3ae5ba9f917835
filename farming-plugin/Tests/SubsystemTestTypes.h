#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "Math/Vector.h"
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
