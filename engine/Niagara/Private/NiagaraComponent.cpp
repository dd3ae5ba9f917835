/*
 * Holds the Niagara system a component shows and marks the render state dirty only when a
 * different one is set.
 */
#include "NiagaraComponent.h"

#include "Engine/PresentationEvents.h"
#include "NiagaraFunctionLibrary.h"
#include "NiagaraSystem.h"

UNiagaraComponent::UNiagaraComponent()
{
	Asset = nullptr;
}

void UNiagaraComponent::SetAsset(UNiagaraSystem* InAsset)
{
	if (Asset != InAsset)
	{
		Asset = InAsset;
		MarkRenderStateDirty();
	}
}

UFXSystemAsset* UNiagaraComponent::GetFXSystemAsset() const
{
	return Asset;
}
