#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "Components/SkyLightComponent.h"
#include "SkyLight.generated.h"

// Ambient sky light: a sky light component named "SkyLightComponent0" as root.
UCLASS()
class ENGINE_API ASkyLight : public AActor
{
	GENERATED_BODY()
public:
	ASkyLight();

	USkyLightComponent* GetLightComponent() const { return LightComponent; }

protected:
	UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Category = "Light")
	USkyLightComponent* LightComponent;
};
