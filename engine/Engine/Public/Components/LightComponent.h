#pragma once

#include "CoreMinimal.h"
#include "Components/LightComponentBase.h"
#include "LightComponent.generated.h"

// A light that lights the scene directly (directional, point, spot).
UCLASS(Abstract)
class ENGINE_API ULightComponent : public ULightComponentBase
{
	GENERATED_BODY()
public:
	ULightComponent();

	// Changes mark the render state dirty; setting the same value does not.
	void SetIntensity(float NewIntensity);
	// The linear colour is quantised into LightColor, sRGB-encoded when bSRGB
	// (so GetLightColor gives it back), else channel by channel as given.
	void SetLightColor(FLinearColor NewLightColor, bool bSRGB = true);
};
