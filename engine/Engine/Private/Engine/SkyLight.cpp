/*
 * Builds the sky light actor with its light component as root.
 */
#include "Engine/SkyLight.h"

#include "Components/SkyLightComponent.h"

ASkyLight::ASkyLight()
{
	LightComponent = CreateDefaultSubobject<USkyLightComponent>(TEXT("SkyLightComponent0"));
	SetRootComponent(LightComponent);
}
