#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "Components/LightComponent.h"
#include "Light.generated.h"

// A placed light; its light component is the root.
UCLASS(Abstract)
class ENGINE_API ALight : public AActor
{
	GENERATED_BODY()
public:
	ALight();

	ULightComponent* GetLightComponent() const { return LightComponent; }

protected:
	UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Category = "Light")
	ULightComponent* LightComponent;
};
