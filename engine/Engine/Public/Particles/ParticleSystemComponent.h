#pragma once

#include "CoreMinimal.h"
#include "Components/PrimitiveComponent.h"
#include "Particles/ParticleSystem.h"
#include "ParticleSystemComponent.generated.h"

// How a spawned effect component is reused.
enum class EPSCPoolMethod : uint8
{
	None,
	AutoRelease,
	ManualRelease,
	ManualRelease_OnComplete,
	FreeInPool,
};

// A component that plays an effect asset. Effects have no collision.
UCLASS(Abstract)
class ENGINE_API UFXSystemComponent : public UPrimitiveComponent
{
	GENERATED_BODY()
public:
	UFXSystemComponent();

	virtual UFXSystemAsset* GetFXSystemAsset() const { return nullptr; }

	// Destroy the component when the effect completes.
	UPROPERTY()
	uint8 bAutoDestroy : 1;
};

UCLASS(ClassGroup = "Rendering", meta = (BlueprintSpawnableComponent))
class ENGINE_API UParticleSystemComponent : public UFXSystemComponent
{
	GENERATED_BODY()
public:
	UParticleSystemComponent();

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Particles")
	UParticleSystem* Template;

	void SetTemplate(UParticleSystem* NewTemplate);
	virtual UFXSystemAsset* GetFXSystemAsset() const override;
};
