/*
 * Sets up effect components without collision or overlap events, and swaps the particle template
 * they show. Setting the template already in place does nothing, so it requests no redraw.
 */
#include "Engine/CollisionProfile.h"
#include "Particles/ParticleSystem.h"
#include "Particles/ParticleSystemComponent.h"

UFXSystemComponent::UFXSystemComponent()
{
	bAutoDestroy = false;
	SetCollisionProfileName(UCollisionProfile::NoCollision_ProfileName);
	SetGenerateOverlapEvents(false);
}

UParticleSystemComponent::UParticleSystemComponent()
{
	Template = nullptr;
}

void UParticleSystemComponent::SetTemplate(UParticleSystem* NewTemplate)
{
	if (Template != NewTemplate)
	{
		Template = NewTemplate;
		MarkRenderStateDirty();
	}
}

UFXSystemAsset* UParticleSystemComponent::GetFXSystemAsset() const
{
	return Template;
}
