#pragma once

#include "CoreMinimal.h"

// What a camera sees from: location, rotation and horizontal field of view.
struct ENGINE_API FMinimalViewInfo
{
	FVector Location = FVector::ZeroVector;
	FRotator Rotation = FRotator::ZeroRotator;
	float FOV = 90.0f;
};
