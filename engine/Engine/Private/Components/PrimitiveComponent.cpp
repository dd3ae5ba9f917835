/*
 * Holds the rendering flags of primitives, answers whether a pawn may step onto them, and keeps
 * the world's list of registered primitives current. A flag setter marks the render state dirty
 * only on a real change.
 */
#include "Components/PrimitiveComponent.h"
#include "GameFramework/Actor.h"
#include "GameFramework/Pawn.h"
#include "Engine/World.h"

UPrimitiveComponent::UPrimitiveComponent()
	: CastShadow(false)
	, bOnlyOwnerSee(false)
	, bOwnerNoSee(false)
	, CanCharacterStepUpOn(ECB_Yes)
{
}

void UPrimitiveComponent::SetCastShadow(bool NewCastShadow)
{
	if (CastShadow != NewCastShadow)
	{
		CastShadow = NewCastShadow;
		MarkRenderStateDirty();
	}
}

void UPrimitiveComponent::SetOnlyOwnerSee(bool bNewOnlyOwnerSee)
{
	if (bOnlyOwnerSee != bNewOnlyOwnerSee)
	{
		bOnlyOwnerSee = bNewOnlyOwnerSee;
		MarkRenderStateDirty();
	}
}

void UPrimitiveComponent::SetOwnerNoSee(bool bNewOwnerNoSee)
{
	if (bOwnerNoSee != bNewOwnerNoSee)
	{
		bOwnerNoSee = bNewOwnerNoSee;
		MarkRenderStateDirty();
	}
}

bool UPrimitiveComponent::CanCharacterStepUp(APawn* Pawn) const
{
	switch (CanCharacterStepUpOn)
	{
	case ECB_No:
		return false;
	case ECB_Owner:
		// The owner tested is the owning actor's own owner: a pawn may step on what it owns, and a
		// null pawn gets false.
		return Pawn && GetOwner() && GetOwner()->GetOwner() == Pawn;
	default:
		return true;
	}
}

void UPrimitiveComponent::OnRegister()
{
	Super::OnRegister();
	if (UWorld* World = GetWorld())
	{
		World->AddRegisteredPrimitive(this);
	}
}

void UPrimitiveComponent::OnUnregister()
{
	// Leaves the world's list before the parent class unregisters, the reverse of OnRegister.
	if (UWorld* World = GetWorld())
	{
		World->RemoveRegisteredPrimitive(this);
	}
	Super::OnUnregister();
}
