/*
 * Gives a box-shaped component its size, bounds and collision box. The extent is kept unscaled and
 * in local space; the component transform is applied when a result is asked for.
 */
#include "Components/BoxComponent.h"

#include "Collision/CollisionGeometry.h"

UBoxComponent::UBoxComponent()
{
	BoxExtent = FVector(32.f, 32.f, 32.f);
}

void UBoxComponent::SetBoxExtent(FVector InBoxExtent, bool bUpdateOverlaps)
{
	BoxExtent = InBoxExtent;
	UpdateBounds();
	MarkRenderStateDirty();
}

FVector UBoxComponent::GetScaledBoxExtent() const
{
	// The absolute scale keeps a mirrored box positive: extent 32 with scale (2, -1, 1) gives (64,
	// 32, 32).
	return BoxExtent * GetComponentTransform().GetScale3D().GetAbs();
}

FBoxSphereBounds UBoxComponent::CalcBounds(const FTransform& LocalToWorld) const
{
	const FCollisionOrientedBox Box = FCollisionOrientedBox::FromLocalBox(LocalToWorld, FVector::ZeroVector, BoxExtent);
	FVector Min, Max;
	// The bounds enclose the rotated box, so a 32 unit cube turned 45 degrees about Z reaches
	// about 45.3 along X and Y.
	Box.GetAxisAlignedBounds(Min, Max);
	return FBoxSphereBounds(FBox(Min, Max));
}

bool UBoxComponent::GetCollisionItemBox(int32 Item, FCollisionOrientedBox& OutBox) const
{
	OutBox = FCollisionOrientedBox::FromLocalBox(GetComponentTransform(), FVector::ZeroVector, BoxExtent);
	return true;
}
