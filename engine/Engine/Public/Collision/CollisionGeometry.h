#pragma once

#include "CoreMinimal.h"

// Shape tests behind the world's traces and overlaps. Everything is in world
// space; boxes are oriented (a rotation and half extents about a centre).
// Public so that modules with their own shapes (landscape heightfields) use the
// same tests.
struct ENGINE_API FCollisionOrientedBox
{
	FVector Center = FVector::ZeroVector;
	FQuat Rotation = FQuat::Identity;
	FVector HalfExtent = FVector::ZeroVector;

	FCollisionOrientedBox() = default;
	FCollisionOrientedBox(const FVector& InCenter, const FQuat& InRotation, const FVector& InHalfExtent)
		: Center(InCenter), Rotation(InRotation), HalfExtent(InHalfExtent) {}

	// A local box (centre and half extents before scaling) placed by a
	// transform; scale stretches the extents (its sign is dropped).
	static FCollisionOrientedBox FromLocalBox(const FTransform& LocalToWorld, const FVector& LocalCenter, const FVector& LocalHalfExtent);

	// Corner I (0..7) in world space.
	FVector GetCorner(int32 Index) const;
	// True when any part is NaN or infinite: such a box touches nothing.
	bool ContainsNaN() const { return Center.ContainsNaN() || Rotation.ContainsNaN() || HalfExtent.ContainsNaN(); }
	// Axis-aligned bounds of the box.
	void GetAxisAlignedBounds(FVector& OutMin, FVector& OutMax) const;
};

// Where a segment first meets a shape.
struct FCollisionSegmentHit
{
	// Fraction of the segment, 0 when it starts inside.
	float Time = 1.f;
	// Surface normal, facing the segment's start.
	FVector Normal = FVector::ZeroVector;
	bool bStartInside = false;
};

// A segment, box or triangle with a NaN or infinite part meets nothing: every
// comparison with NaN is false, which would otherwise read as a hit.
namespace CollisionGeometry
{
	// Segment Start..End against a solid box.
	ENGINE_API bool SegmentBox(const FVector& Start, const FVector& End, const FCollisionOrientedBox& Box, FCollisionSegmentHit& OutHit);
	// Segment against a two-sided triangle; OutTime is the fraction of the segment.
	ENGINE_API bool SegmentTriangle(const FVector& Start, const FVector& End, const FVector& A, const FVector& B, const FVector& C, float& OutTime);
	// Separating-axis tests.
	ENGINE_API bool BoxesIntersect(const FCollisionOrientedBox& BoxA, const FCollisionOrientedBox& BoxB);
	ENGINE_API bool TriangleIntersectsBox(const FVector& A, const FVector& B, const FVector& C, const FCollisionOrientedBox& Box);
}
