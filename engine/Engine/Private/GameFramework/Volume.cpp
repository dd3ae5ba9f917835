/*
 * Gives a volume a brush without collision as its root and tests points against that brush.
 */
#include "GameFramework/Volume.h"

#include "Components/BrushComponent.h"
#include "Engine/CollisionProfile.h"

AVolume::AVolume()
{
	BrushComponent = CreateDefaultSubobject<UBrushComponent>(FName(TEXT("BrushComponent0")));
	BrushComponent->SetCollisionProfileName(UCollisionProfile::NoCollision_ProfileName);
	RootComponent = BrushComponent;
}

// A missing brush counts as outside. The distance is optional and skipped when the pointer is
// null.
bool AVolume::EncompassesPoint(FVector Point, float SphereRadius, float* OutDistanceToPoint) const
{
	const bool bInside = BrushComponent && BrushComponent->ContainsPoint(Point);
	if (OutDistanceToPoint)
	{
		*OutDistanceToPoint = bInside ? 0.0f : FVector::Dist(Point, GetActorLocation());
	}
	return bInside;
}
