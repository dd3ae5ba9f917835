#pragma once

#include "CoreMinimal.h"
#include "Collision/CollisionGeometry.h"
#include "Engine/StaticMesh.h"

// The world box of a mesh's bounds under a transform, shared by the plain and
// the instanced mesh components so both report the same bounds for one mesh.
namespace VeStaticMesh
{
	inline FBox TransformedMeshBox(const UStaticMesh* Mesh, const FTransform& LocalToWorld)
	{
		const FBox Local = Mesh->GetBoundingBox();
		const FCollisionOrientedBox Box = FCollisionOrientedBox::FromLocalBox(LocalToWorld, Local.GetCenter(), Local.GetExtent());
		FVector Min, Max;
		Box.GetAxisAlignedBounds(Min, Max);
		return FBox(Min, Max);
	}
}
