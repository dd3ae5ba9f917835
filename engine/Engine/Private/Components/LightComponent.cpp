/*
 * Changes a light's brightness and colour, marking the render state dirty only when the stored
 * value differs.
 */
#include "Components/LightComponent.h"

ULightComponent::ULightComponent()
{
	Intensity = 5000.f;
}

void ULightComponent::SetIntensity(float NewIntensity)
{
	if (Intensity != NewIntensity)
	{
		Intensity = NewIntensity;
		MarkRenderStateDirty();
	}
}

void ULightComponent::SetLightColor(FLinearColor NewLightColor, bool bSRGB)
{
	const FColor NewColor = NewLightColor.ToFColor(bSRGB);
	// Compared as 8-bit colours, so smaller changes are ignored.
	if (NewColor != LightColor)
	{
		LightColor = NewColor;
		MarkRenderStateDirty();
	}
}
