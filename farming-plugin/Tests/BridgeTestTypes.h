/*
 * Offers native climate answers: fixed temperature and moisture, a biome chosen by the sign of X,
 * and the last location received, kept so a test can check that the argument arrived.
 */
#pragma once

#include "CoreMinimal.h"
#include "Math/Vector.h"
#include "UObject/Object.h"
#include "BridgeTestTypes.generated.h"

// A climate source as another plug-in would offer it natively.
UCLASS()
class UBridgeTestClimateSource : public UObject
{
	GENERATED_BODY()

public:
	UFUNCTION()
	bool GetClimateAt(const FVector& WorldLocation, float& Temperature, float& Moisture)
	{
		LastLocation = WorldLocation;
		Temperature = 0.8f;
		Moisture = 0.25f;
		return true;
	}

	UFUNCTION()
	FName GetBiomeAt(FVector WorldLocation) { return WorldLocation.X > 0.f ? FName(TEXT("Desert")) : FName(TEXT("Forest")); }

	FVector LastLocation = FVector(0.f, 0.f, 0.f);
};
