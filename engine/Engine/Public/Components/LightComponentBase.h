#pragma once

#include "CoreMinimal.h"
#include "Components/SceneComponent.h"
#include "LightComponentBase.generated.h"

// What every light has: a brightness and a colour.
UCLASS(Abstract)
class ENGINE_API ULightComponentBase : public USceneComponent
{
	GENERATED_BODY()
public:
	ULightComponentBase();

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Light")
	float Intensity;

	// Stored in 8 bits per channel, as the editor's colour picker.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Light")
	FColor LightColor;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Light")
	uint8 bAffectsWorld : 1;
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Light")
	uint8 CastShadows : 1;

	// LightColor decoded from sRGB.
	FLinearColor GetLightColor() const;
};
