#pragma once

#include "CoreMinimal.h"
#include "Components/LightComponentBase.h"
#include "SkyLightComponent.generated.h"

// Ambient light from the sky.
UCLASS(ClassGroup = "Lights", meta = (BlueprintSpawnableComponent))
class ENGINE_API USkyLightComponent : public ULightComponentBase
{
	GENERATED_BODY()
public:
	USkyLightComponent();

	// Changes mark the render state dirty; setting the same value does not.
	void SetIntensity(float NewIntensity);
	// NewLightColor is linear; stored as sRGB.
	void SetLightColor(FLinearColor NewLightColor);
};
