/*
 * Starts directional lights at an intensity of 10.
 */
#include "Components/DirectionalLightComponent.h"

UDirectionalLightComponent::UDirectionalLightComponent()
{
	Intensity = 10.f;
}
