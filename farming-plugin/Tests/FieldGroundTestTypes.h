#pragma once

#include "CoreMinimal.h"
#include "Math/Vector.h"
#include "UObject/Object.h"
#include "FieldGroundTestTypes.generated.h"

// A climate source as another plug-in would offer it: both functions of the by-name contract.
UCLASS()
class UFieldGroundClimateSource : public UObject
{
	GENERATED_BODY()

public:
	UFUNCTION()
	bool GetClimateAt(const FVector& WorldLocation, float& Temperature, float& Moisture)
	{
		++Calls;
		LastLocation = WorldLocation;
		Temperature = AnsweredTemperature;
		Moisture = 0.9f;
		return true;
	}

	UFUNCTION()
	FName GetBiomeAt(FVector WorldLocation) { return AnsweredBiome; }

	float AnsweredTemperature = 0.5f;
	FName AnsweredBiome;
	FVector LastLocation = FVector(0.f, 0.f, 0.f);
	int32 Calls = 0;
};

// A source that knows biomes but no temperatures.
UCLASS()
class UFieldGroundBiomeOnlySource : public UObject
{
	GENERATED_BODY()

public:
	UFUNCTION()
	FName GetBiomeAt(FVector WorldLocation) { return FName(TEXT("Marsh")); }
};
