/*
 * Keeps a capsule's radius and half height valid and scales them on request. The size setters all
 * go through SetCapsuleSize, which is where limits are applied and bounds refreshed.
 */
#include "Components/CapsuleComponent.h"

#include "GameFramework/PlayerStart.h"

UCapsuleComponent::UCapsuleComponent()
	: CapsuleHalfHeight(44.0f)
	, CapsuleRadius(22.0f)
{
}

void UCapsuleComponent::SetCapsuleSize(float InRadius, float InHalfHeight, bool bUpdateOverlaps)
{
	CapsuleRadius = FMath::Max(0.0f, InRadius);
	// The half height always covers the hemispheres.
	CapsuleHalfHeight = FMath::Max(CapsuleRadius, InHalfHeight);
	UpdateBounds();
	MarkRenderStateDirty();
}

void UCapsuleComponent::SetCapsuleRadius(float Radius, bool bUpdateOverlaps)
{
	// A large radius raises the half height for good: from 22 and 44, setting 60 gives 60 and 60,
	// and going back to 22 leaves the half height at 60.
	SetCapsuleSize(Radius, CapsuleHalfHeight, bUpdateOverlaps);
}

void UCapsuleComponent::SetCapsuleHalfHeight(float HalfHeight, bool bUpdateOverlaps)
{
	SetCapsuleSize(CapsuleRadius, HalfHeight, bUpdateOverlaps);
}

float UCapsuleComponent::GetShapeScale() const
{
	const FVector Scale = GetComponentTransform().GetScale3D();
	// The smaller of X and Y keeps the cross-section round: scale (2, 3, 1) gives 2.
	return FMath::Min(FMath::Abs(Scale.X), FMath::Abs(Scale.Y));
}

float UCapsuleComponent::GetScaledCapsuleRadius() const
{
	return CapsuleRadius * GetShapeScale();
}

float UCapsuleComponent::GetScaledCapsuleHalfHeight() const
{
	return CapsuleHalfHeight * FMath::Abs(GetComponentTransform().GetScale3D().Z);
}

FBoxSphereBounds UCapsuleComponent::CalcBounds(const FTransform& LocalToWorld) const
{
	// Scale is read from the transform passed in, which need not be the component's current one,
	// so GetShapeScale cannot be used.
	const FVector Scale = LocalToWorld.GetScale3D();
	const float Radius = CapsuleRadius * FMath::Min(FMath::Abs(Scale.X), FMath::Abs(Scale.Y));
	const float HalfHeight = CapsuleHalfHeight * FMath::Abs(Scale.Z);
	const FVector Extent(Radius, Radius, HalfHeight);
	return FBoxSphereBounds(LocalToWorld.GetLocation(), Extent, Extent.Size());
}
