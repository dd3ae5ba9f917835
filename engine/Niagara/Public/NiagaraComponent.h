/*
 * Declares the component that refers to a Niagara system and hands it out through the general
 * effect interface.
 */
#pragma once

#include "CoreMinimal.h"
#include "Particles/ParticleSystemComponent.h"
#include "NiagaraSystem.h"
#include "NiagaraComponent.generated.h"

// Plays a Niagara system.
UCLASS(ClassGroup = "FX", meta = (BlueprintSpawnableComponent))
class NIAGARA_API UNiagaraComponent : public UFXSystemComponent
{
	GENERATED_BODY()
public:
	UNiagaraComponent();

	void SetAsset(UNiagaraSystem* InAsset);
	UNiagaraSystem* GetAsset() const { return Asset; }
	virtual UFXSystemAsset* GetFXSystemAsset() const override;

private:
	// The property makes the reference visible to the garbage collector, which keeps the asset
	// alive while the component lives.
	UPROPERTY(EditAnywhere, Category = "Niagara")
	UNiagaraSystem* Asset;
};
