/*
 * Provides bounding volumes for spatial tests: a min/max box, a sphere, and a centre/extent box
 * paired with a radius. Boxes grow by merging points or other boxes, with a validity flag telling
 * whether the corners mean anything yet. A finished box can be turned into the combined form,
 * which derives its radius from the box and can hand back either a box or a sphere. The inline
 * queries compare corners without looking at the flag, so a caller has to check it first when a
 * box may be empty.
 */
#pragma once

#include "HAL/Platform.h"
#include "Math/Vector.h"

struct FTransform;
struct FMatrix;

// Axis-aligned box. An invalid box holds nothing; adding a point makes it valid.
struct CORE_API FBox
{
	FVector Min = FVector(0.f);
	FVector Max = FVector(0.f);
	// While this is 0 the zero corners are placeholders, and merging ignores them; otherwise the
	// origin would be pulled into each new box.
	uint8 IsValid = 0;

	FBox() = default;
	explicit FBox(EForceInit) {}
	FBox(const FVector& InMin, const FVector& InMax) : Min(InMin), Max(InMax), IsValid(1) {}
	FBox(const FVector* Points, int32 Count);

	static FBox BuildAABB(const FVector& Origin, const FVector& Extent) { return FBox(Origin - Extent, Origin + Extent); }

	FBox& operator+=(const FVector& Other)
	{
		if (IsValid) { Min = Min.ComponentMin(Other); Max = Max.ComponentMax(Other); }
		else { Min = Max = Other; IsValid = 1; }
		return *this;
	}
	FBox operator+(const FVector& Other) const { return FBox(*this) += Other; }
	FBox& operator+=(const FBox& Other)
	{
		// An invalid Other changes nothing, and an invalid left side takes Other whole, so empty
		// boxes can be merged in any order.
		if (IsValid && Other.IsValid) { Min = Min.ComponentMin(Other.Min); Max = Max.ComponentMax(Other.Max); }
		else if (Other.IsValid) { *this = Other; }
		return *this;
	}
	FBox operator+(const FBox& Other) const { return FBox(*this) += Other; }
	friend bool operator==(const FBox& A, const FBox& B) { return A.Min == B.Min && A.Max == B.Max; }
	void Init() { Min = Max = FVector(0.f); IsValid = 0; }

	FVector GetCenter() const { return (Min + Max) * 0.5f; }
	FVector GetExtent() const { return (Max - Min) * 0.5f; }
	FVector GetSize() const { return Max - Min; }
	// Reuses the half size for the centre: Min 2 and Max 10 give extent 4 and centre 2 + 4 = 6.
	void GetCenterAndExtents(FVector& Center, FVector& Extents) const { Extents = GetExtent(); Center = Min + Extents; }
	float GetVolume() const { return (Max.X - Min.X) * (Max.Y - Min.Y) * (Max.Z - Min.Z); }
	// Strictly inside (points on a face are outside).
	bool IsInside(const FVector& In) const { return In.X > Min.X && In.X < Max.X && In.Y > Min.Y && In.Y < Max.Y && In.Z > Min.Z && In.Z < Max.Z; }
	bool IsInsideOrOn(const FVector& In) const { return In.X >= Min.X && In.X <= Max.X && In.Y >= Min.Y && In.Y <= Max.Y && In.Z >= Min.Z && In.Z <= Max.Z; }
	// Both corners must be strictly inside, so a box is not inside itself.
	bool IsInside(const FBox& Other) const { return IsInside(Other.Min) && IsInside(Other.Max); }
	bool IsInsideXY(const FVector& In) const { return In.X > Min.X && In.X < Max.X && In.Y > Min.Y && In.Y < Max.Y; }
	bool Intersect(const FBox& Other) const
	{
		// A gap on one axis is enough to rule out contact. Comparisons are strict, so boxes that
		// merely share a face count as intersecting.
		return !(Min.X > Other.Max.X || Other.Min.X > Max.X || Min.Y > Other.Max.Y || Other.Min.Y > Max.Y || Min.Z > Other.Max.Z || Other.Min.Z > Max.Z);
	}
	bool IntersectXY(const FBox& Other) const { return !(Min.X > Other.Max.X || Other.Min.X > Max.X || Min.Y > Other.Max.Y || Other.Min.Y > Max.Y); }
	FBox Overlap(const FBox& Other) const;
	FBox ExpandBy(float W) const { return FBox(Min - FVector(W), Max + FVector(W)); }
	FBox ExpandBy(const FVector& V) const { return FBox(Min - V, Max + V); }
	FBox ExpandBy(const FVector& Neg, const FVector& Pos) const { return FBox(Min - Neg, Max + Pos); }
	FBox ShiftBy(const FVector& Offset) const { return FBox(Min + Offset, Max + Offset); }
	FBox MoveTo(const FVector& Destination) const { const FVector Offset = Destination - GetCenter(); return FBox(Min + Offset, Max + Offset); }
	// Bounding box of the eight transformed corners.
	FBox TransformBy(const FTransform& M) const;
	FBox TransformBy(const FMatrix& M) const;
	FBox InverseTransformBy(const FTransform& M) const;
	// Clamps each axis into the box: with corners at 0 and 10, point (15, 5, -3) gives (10, 5, 0).
	// A point already inside comes back unchanged, which makes the distance below zero.
	FVector GetClosestPointTo(const FVector& Point) const { return Point.ComponentMax(Min).ComponentMin(Max); }
	float ComputeSquaredDistanceToPoint(const FVector& Point) const { return FVector::DistSquared(Point, GetClosestPointTo(Point)); }
	FString ToString() const;
};

struct CORE_API FSphere
{
	FVector Center = FVector(0.f);
	float W = 0.f;
	FSphere() = default;
	FSphere(const FVector& InV, float InW) : Center(InV), W(InW) {}
	bool IsInside(const FVector& In, float Tolerance = KINDA_SMALL_NUMBER) const { return (Center - In).SizeSquared() <= FMath::Square(W + Tolerance); }
};

struct CORE_API FBoxSphereBounds
{
	FVector Origin = FVector(0.f);
	FVector BoxExtent = FVector(0.f);
	float SphereRadius = 0.f;

	FBoxSphereBounds() = default;
	explicit FBoxSphereBounds(EForceInit) {}
	FBoxSphereBounds(const FVector& InOrigin, const FVector& InBoxExtent, float InSphereRadius)
		: Origin(InOrigin), BoxExtent(InBoxExtent), SphereRadius(InSphereRadius) {}
	explicit FBoxSphereBounds(const FBox& Box)
	{
		Box.GetCenterAndExtents(Origin, BoxExtent);
		// Half the box diagonal, so the sphere reaches the corners: extent (3, 4, 0) gives radius
		// 5.
		SphereRadius = BoxExtent.Size();
	}
	FBox GetBox() const { return FBox(Origin - BoxExtent, Origin + BoxExtent); }
	// Extrema acts as a flag: 0 selects the minimum corner and other values the maximum.
	FVector GetBoxExtrema(uint32 Extrema) const { return Extrema ? Origin + BoxExtent : Origin - BoxExtent; }
	FSphere GetSphere() const { return FSphere(Origin, SphereRadius); }
	FBoxSphereBounds ExpandBy(float ExpandAmount) const { return FBoxSphereBounds(Origin, BoxExtent + ExpandAmount, SphereRadius + ExpandAmount); }
	FBoxSphereBounds TransformBy(const FTransform& M) const;
	FBoxSphereBounds operator+(const FBoxSphereBounds& Other) const;
	friend bool operator==(const FBoxSphereBounds& A, const FBoxSphereBounds& B)
	{
		return A.Origin == B.Origin && A.BoxExtent == B.BoxExtent && A.SphereRadius == B.SphereRadius;
	}
	FString ToString() const;
};
