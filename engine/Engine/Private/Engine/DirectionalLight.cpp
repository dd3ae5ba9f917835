/*
 * Builds a directional light actor whose one light component is also its root.
 */
#include "Engine/DirectionalLight.h"

#include "Components/DirectionalLightComponent.h"
#include "Templates/Casts.h"

ADirectionalLight::ADirectionalLight()
{
	UDirectionalLightComponent* Component = CreateDefaultSubobject<UDirectionalLightComponent>(TEXT("LightComponent0"));
	LightComponent = Component;
	SetRootComponent(Component);
}

UDirectionalLightComponent* ADirectionalLight::GetComponent() const
{
	// The cast gives null if LightComponent isn't a directional light component.
	return Cast<UDirectionalLightComponent>(LightComponent);
}
