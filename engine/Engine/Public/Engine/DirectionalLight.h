#pragma once

#include "CoreMinimal.h"
#include "Engine/Light.h"
#include "Components/DirectionalLightComponent.h"
#include "DirectionalLight.generated.h"

// The sun: a directional light component named "LightComponent0" as root.
UCLASS()
class ENGINE_API ADirectionalLight : public ALight
{
	GENERATED_BODY()
public:
	ADirectionalLight();

	UDirectionalLightComponent* GetComponent() const;
};
