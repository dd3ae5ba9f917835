/*
 * Sets the defaults lights start from, and converts the stored 8-bit colour to linear.
 */
#include "Components/LightComponentBase.h"

ULightComponentBase::ULightComponentBase()
{
	Intensity = 1.f;
	LightColor = FColor(255, 255, 255, 255);
	bAffectsWorld = true;
	CastShadows = true;
}

FLinearColor ULightComponentBase::GetLightColor() const
{
	return FLinearColor(LightColor);
}
