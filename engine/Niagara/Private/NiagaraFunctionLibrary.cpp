/*
 * Creates a Niagara component for an effect at a place in the world and reports the spawn to the
 * presentation events.
 */
#include "NiagaraFunctionLibrary.h"

#include "Engine/PresentationEvents.h"
#include "Engine/World.h"
#include "NiagaraComponent.h"
#include "NiagaraSystem.h"

UNiagaraComponent* UNiagaraFunctionLibrary::SpawnSystemAtLocation(const UObject* WorldContextObject, UNiagaraSystem* SystemTemplate, FVector Location,
                                                                  FRotator Rotation, FVector Scale, bool bAutoDestroy, bool bAutoActivate,
                                                                  ENCPoolMethod PoolingMethod, bool bPreCullCheck)
{
	// A null context object leaves the world null, which the next check turns into a null result.
	UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
	if (!SystemTemplate || !World || World->IsNetMode(NM_DedicatedServer))
	{
		return nullptr;
	}
	// Not registered: it simulates nothing, so the collector takes it once
	// nobody holds it, which is what auto-destroy would do after the effect.
	UNiagaraComponent* Component = NewObject<UNiagaraComponent>(World);
	// The flags, asset and transform are set before Activate, so activation finds the component
	// complete.
	Component->bAutoDestroy = bAutoDestroy;
	Component->bAutoActivate = bAutoActivate;
	Component->SetAsset(SystemTemplate);
	Component->SetWorldTransform(FTransform(Rotation, Location, Scale));
	if (bAutoActivate)
	{
		Component->Activate(true);
	}

	// Reported last, after any activation, and also for a component that was not activated.
	PresentationEvents::ReportEffectSpawn(EEffectEventKind::NiagaraSystem, SystemTemplate, Component, World, Location, Rotation, Scale, bAutoDestroy, bAutoActivate);
	return Component;
}
