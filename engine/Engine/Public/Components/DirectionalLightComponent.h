#pragma once

#include "CoreMinimal.h"
#include "Components/LightComponent.h"
#include "DirectionalLightComponent.generated.h"

// Light from infinitely far along the component's forward axis (the sun).
UCLASS(ClassGroup = "Lights", meta = (BlueprintSpawnableComponent))
class ENGINE_API UDirectionalLightComponent : public ULightComponent
{
	GENERATED_BODY()
public:
	UDirectionalLightComponent();
};
