/*
 * Makes collision shapes whose dimensions all live in one half-extent vector, read according to
 * the shape type. Negative sizes are folded to positive on the way in.
 */
#include "CollisionShape.h"

FCollisionShape FCollisionShape::LineShape;

FCollisionShape FCollisionShape::MakeBox(const FVector& BoxHalfExtent)
{
	FCollisionShape Shape;
	Shape.ShapeType = ECollisionShape::Box;
	Shape.HalfExtent = BoxHalfExtent.GetAbs();
	return Shape;
}

FCollisionShape FCollisionShape::MakeSphere(float SphereRadius)
{
	FCollisionShape Shape;
	Shape.ShapeType = ECollisionShape::Sphere;
	const float R = FMath::Abs(SphereRadius);
	Shape.HalfExtent = FVector(R, R, R);
	return Shape;
}

FCollisionShape FCollisionShape::MakeCapsule(float CapsuleRadius, float CapsuleHalfHeight)
{
	FCollisionShape Shape;
	Shape.ShapeType = ECollisionShape::Capsule;
	const float R = FMath::Abs(CapsuleRadius);
	// The half height includes the round caps, so it cannot be below the radius: radius 40 with
	// half height 20 is stored as (40, 40, 40).
	Shape.HalfExtent = FVector(R, R, FMath::Max(FMath::Abs(CapsuleHalfHeight), R));
	return Shape;
}

bool FCollisionShape::IsNearlyZero() const
{
	return ShapeType == ECollisionShape::Line || HalfExtent.IsNearlyZero();
}
