/*
 * Gives a mesh component its bounds and collision box, both taken from the mesh's bounding box
 * under the component's transform. A new mesh refreshes bounds and render state at once; without a
 * mesh, the bounds shrink to a point and there is no collision box.
 */
#include "Components/StaticMeshComponent.h"
#include "Components/StaticMeshBounds.h"

#include "Collision/CollisionGeometry.h"
#include "Engine/CollisionProfile.h"
#include "Engine/StaticMesh.h"

UStaticMeshComponent::UStaticMeshComponent()
{
	StaticMesh = nullptr;
	SetCollisionProfileName(UCollisionProfile::BlockAllDynamic_ProfileName);
}

bool UStaticMeshComponent::SetStaticMesh(UStaticMesh* NewMesh)
{
	if (NewMesh == StaticMesh)
	{
		return false;
	}
	StaticMesh = NewMesh;
	// Must follow the assignment, as CalcBounds reads StaticMesh.
	UpdateBounds();
	MarkRenderStateDirty();
	return true;
}

FBoxSphereBounds UStaticMeshComponent::CalcBounds(const FTransform& LocalToWorld) const
{
	if (!StaticMesh)
	{
		return FBoxSphereBounds(LocalToWorld.GetLocation(), FVector::ZeroVector, 0.f);
	}
	return FBoxSphereBounds(VeStaticMesh::TransformedMeshBox(StaticMesh, LocalToWorld));
}

bool UStaticMeshComponent::GetCollisionItemBox(int32 Item, FCollisionOrientedBox& OutBox) const
{
	if (!StaticMesh)
	{
		return false;
	}
	const FBox Local = StaticMesh->GetBoundingBox();
	// This box turns with the component, while CalcBounds returns an axis-aligned one around it.
	OutBox = FCollisionOrientedBox::FromLocalBox(GetComponentTransform(), Local.GetCenter(), Local.GetExtent());
	return true;
}
