/*
 * Starts a mesh with a zero-size box and derives bounds from it.
 */
#include "Engine/StaticMesh.h"

UStaticMesh::UStaticMesh()
{
	BoundingBox = FBox(FVector::ZeroVector, FVector::ZeroVector);
}

FBoxSphereBounds UStaticMesh::GetBounds() const
{
	return FBoxSphereBounds(BoundingBox);
}
