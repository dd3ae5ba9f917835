#pragma once

#include "CoreMinimal.h"

namespace ECollisionShape
{
	enum Type
	{
		Line,
		Box,
		Sphere,
		Capsule,
	};
}

// The shape of an overlap or sweep query. Boxes are exact; spheres and
// capsules are queried as the box that bounds them.
struct ENGINE_API FCollisionShape
{
	ECollisionShape::Type ShapeType = ECollisionShape::Line;
	// Box half extents; for a sphere (R, R, R); for a capsule (R, R, HalfHeight).
	FVector HalfExtent = FVector::ZeroVector;

	static FCollisionShape MakeBox(const FVector& BoxHalfExtent);
	static FCollisionShape MakeSphere(float SphereRadius);
	static FCollisionShape MakeCapsule(float CapsuleRadius, float CapsuleHalfHeight);

	bool IsLine() const { return ShapeType == ECollisionShape::Line; }
	bool IsBox() const { return ShapeType == ECollisionShape::Box; }
	bool IsSphere() const { return ShapeType == ECollisionShape::Sphere; }
	bool IsCapsule() const { return ShapeType == ECollisionShape::Capsule; }
	bool IsNearlyZero() const;

	FVector GetBox() const { return HalfExtent; }
	float GetSphereRadius() const { return HalfExtent.X; }
	float GetCapsuleRadius() const { return HalfExtent.X; }
	float GetCapsuleHalfHeight() const { return HalfExtent.Z; }
	// Half extents of the box the shape is queried as.
	FVector GetExtent() const { return HalfExtent; }

	static FCollisionShape LineShape;
};
