/*
 * Changes a sky light's intensity and colour, marking the render state dirty only when the stored
 * value differs.
 */
#include "Components/SkyLightComponent.h"

USkyLightComponent::USkyLightComponent()
{
	Intensity = 1.f;
}

void USkyLightComponent::SetIntensity(float NewIntensity)
{
	if (Intensity != NewIntensity)
	{
		Intensity = NewIntensity;
		MarkRenderStateDirty();
	}
}

void USkyLightComponent::SetLightColor(FLinearColor NewLightColor)
{
	// The sRGB conversion is fixed here, while ULightComponent leaves it to the caller.
	const FColor NewColor = NewLightColor.ToFColor(true);
	if (NewColor != LightColor)
	{
		LightColor = NewColor;
		MarkRenderStateDirty();
	}
}
