/*
 * Gives shape components a collision box in every case: the parent class's when it has one,
 * otherwise the world bounds. They start with the OverlapAllDynamic profile.
 */
#include "Components/ShapeComponent.h"

#include "Collision/CollisionGeometry.h"
#include "Engine/CollisionProfile.h"

UShapeComponent::UShapeComponent()
{
	ShapeColor = FColor(223, 149, 157, 255);
	bDrawOnlyIfSelected = false;
	SetCollisionProfileName(UCollisionProfile::OverlapAllDynamic_ProfileName);
}

bool UShapeComponent::GetCollisionItemBox(int32 Item, FCollisionOrientedBox& OutBox) const
{
	if (Super::GetCollisionItemBox(Item, OutBox))
	{
		return true;
	}
	// Shapes without a box of their own: their world bounds.
	OutBox = FCollisionOrientedBox(Bounds.Origin, FQuat::Identity, Bounds.BoxExtent);
	// Bounds are already in world space, hence the identity rotation above.
	return true;
}
