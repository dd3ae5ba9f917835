/*
 * Treats a brush as a box centred on its component, for point tests and bounds.
 */
#include "Components/BrushComponent.h"

#include "GameFramework/Volume.h"

UBrushComponent::UBrushComponent()
	: BoxExtent(FVector(100.0f, 100.0f, 100.0f))
{
}

bool UBrushComponent::ContainsPoint(const FVector& Point) const
{
	// Testing in local space lets the unscaled extent be used directly. Points exactly on a face
	// count as inside.
	const FVector Local = GetComponentTransform().InverseTransformPosition(Point);
	return FMath::Abs(Local.X) <= BoxExtent.X && FMath::Abs(Local.Y) <= BoxExtent.Y && FMath::Abs(Local.Z) <= BoxExtent.Z;
}

FBoxSphereBounds UBrushComponent::CalcBounds(const FTransform& LocalToWorld) const
{
	const FVector Scale = LocalToWorld.GetScale3D();
	const FVector Extent(BoxExtent.X * FMath::Abs(Scale.X), BoxExtent.Y * FMath::Abs(Scale.Y), BoxExtent.Z * FMath::Abs(Scale.Z));
	// The sphere radius is the half diagonal, about 173.2 for the default extent at unit scale.
	return FBoxSphereBounds(LocalToWorld.GetLocation(), Extent, Extent.Size());
}
