#include "Components/DirectionalLightComponent.h"
#include "Components/LightComponent.h"
#include "Components/LightComponentBase.h"
#include "Components/SkyLightComponent.h"
#include "Engine/DirectionalLight.h"
#include "Engine/Light.h"
#include "Engine/SkyLight.h"
#include "Templates/Casts.h"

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
	if (NewColor != LightColor)
	{
		LightColor = NewColor;
		MarkRenderStateDirty();
	}
}

UDirectionalLightComponent::UDirectionalLightComponent()
{
	Intensity = 10.f;
}

USkyLightComponent::USkyLightComponent()
{
	Intensity = 1.f;
}

void USkyLightComponent::SetIntensity(float NewIntensity)
{
	if (Intensity != NewIntensity)
	{
		Intensity = NewIntensity;
		MarkRenderStateDirty();
	}
}

void USkyLightComponent::SetLightColor(FLinearColor NewLightColor)
{
	const FColor NewColor = NewLightColor.ToFColor(true);
	if (NewColor != LightColor)
	{
		LightColor = NewColor;
		MarkRenderStateDirty();
	}
}

ALight::ALight()
{
	LightComponent = nullptr;
}

ADirectionalLight::ADirectionalLight()
{
	UDirectionalLightComponent* Component = CreateDefaultSubobject<UDirectionalLightComponent>(TEXT("LightComponent0"));
	LightComponent = Component;
	SetRootComponent(Component);
}

UDirectionalLightComponent* ADirectionalLight::GetComponent() const
{
	return Cast<UDirectionalLightComponent>(LightComponent);
}

ASkyLight::ASkyLight()
{
	LightComponent = CreateDefaultSubobject<USkyLightComponent>(TEXT("SkyLightComponent0"));
	SetRootComponent(LightComponent);
}
