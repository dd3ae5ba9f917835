/*
 * Resolves a component reference in a fixed order: a live override, then an object property of the
 * given name on the actor, then a component with that object name. OtherActor, when set, is
 * searched instead of the owning actor.
 */
#include "Engine/EngineTypes.h"
#include "GameFramework/Actor.h"
#include "Components/ActorComponent.h"
#include "UObject/UnrealType.h"

UActorComponent* FComponentReference::GetComponent(AActor* OwningActor) const
{
	if (UActorComponent* Override = OverrideComponent.Get())
	{
		return Override;
	}
	AActor* Actor = OtherActor ? OtherActor : OwningActor;
	if (!Actor)
	{
		return nullptr;
	}
	if (!ComponentProperty.IsNone())
	{
		if (FObjectPropertyBase* Property = FindFProperty<FObjectPropertyBase>(Actor->GetClass(), ComponentProperty))
		{
			if (UActorComponent* Component = Cast<UActorComponent>(Property->GetObjectPropertyValue_InContainer(Actor)))
			{
				return Component;
			}
		}
	}
	// The path is compared as one whole name, and only when no property name was given.
	const FName ByName = !ComponentProperty.IsNone() ? ComponentProperty : FName(*PathToComponent);
	if (ByName.IsNone())
	{
		return nullptr;
	}
	TArray<UActorComponent*> Components;
	Actor->GetComponents(Components);
	for (UActorComponent* Component : Components)
	{
		if (Component->GetFName() == ByName)
		{
			return Component;
		}
	}
	return nullptr;
}
