/*
 * Geometric tests between segments, triangles and oriented boxes. Tests against a box first move
 * the other shape into that box's frame, where the box is axis aligned at the origin, or compare
 * the axes of two boxes directly. Overlap tests look for a separating axis and report a hit only
 * when none is found. Input containing NaN is reported as a miss.
 */
#include "Collision/CollisionGeometry.h"

namespace
{
	// Parallel-axis guard for the separating-axis tests and slab clipping.
	constexpr float GeometryEpsilon = 1.e-6f;

	float Component(const FVector& V, int32 Axis)
	{
		return Axis == 0 ? V.X : (Axis == 1 ? V.Y : V.Z);
	}

	FVector AxisVector(int32 Axis, float Sign)
	{
		return FVector(Axis == 0 ? Sign : 0.f, Axis == 1 ? Sign : 0.f, Axis == 2 ? Sign : 0.f);
	}

	FVector AbsVector(const FVector& V)
	{
		return FVector(FMath::Abs(V.X), FMath::Abs(V.Y), FMath::Abs(V.Z));
	}

	// Projections of a box (centred at the origin, axis aligned, half extents H)
	// and of three points onto Axis overlap.
	bool AxisSeparatesTriangle(const FVector& Axis, const FVector& H, const FVector& V0, const FVector& V1, const FVector& V2)
	{
		// Parallel edges give a cross product near zero, which says nothing about separation. The
		// limit applies to the squared length, so axes shorter than about 0.001 are skipped.
		if (Axis.SizeSquared() < GeometryEpsilon)
		{
			return false;
		}
		const float P0 = FVector::DotProduct(V0, Axis);
		const float P1 = FVector::DotProduct(V1, Axis);
		const float P2 = FVector::DotProduct(V2, Axis);
		// Half the width of the box's shadow on Axis. The point projections scale with the axis
		// length in the same way, so Axis need not be normalized.
		const float R = H.X * FMath::Abs(Axis.X) + H.Y * FMath::Abs(Axis.Y) + H.Z * FMath::Abs(Axis.Z);
		const float MinP = FMath::Min(P0, FMath::Min(P1, P2));
		const float MaxP = FMath::Max(P0, FMath::Max(P1, P2));
		// True means a gap. With R = 2, projections 3, 4 and 5 are separated because 3 > 2, while
		// a smallest projection of exactly 2 touches and is not.
		return MinP > R || MaxP < -R;
	}
}

// Scale is folded into the half extents, since the box itself stores only centre, rotation and
// extents. The absolute value keeps extents positive under mirroring: 10 with a scale of -2
// becomes 20.
FCollisionOrientedBox FCollisionOrientedBox::FromLocalBox(const FTransform& LocalToWorld, const FVector& LocalCenter, const FVector& LocalHalfExtent)
{
	const FVector Scale = LocalToWorld.GetScale3D();
	return FCollisionOrientedBox(LocalToWorld.TransformPosition(LocalCenter), LocalToWorld.GetRotation(), AbsVector(LocalHalfExtent * Scale));
}

// Bits 0, 1 and 2 of Index choose the positive side on X, Y and Z. Index 5 (binary 101) gives +X,
// -Y, +Z, and 0 to 7 cover the eight corners.
FVector FCollisionOrientedBox::GetCorner(int32 Index) const
{
	const FVector Local((Index & 1) ? HalfExtent.X : -HalfExtent.X, (Index & 2) ? HalfExtent.Y : -HalfExtent.Y, (Index & 4) ? HalfExtent.Z : -HalfExtent.Z);
	return Center + Rotation.RotateVector(Local);
}

void FCollisionOrientedBox::GetAxisAlignedBounds(FVector& OutMin, FVector& OutMax) const
{
	const FVector AxisX = Rotation.RotateVector(FVector(1.f, 0.f, 0.f));
	const FVector AxisY = Rotation.RotateVector(FVector(0.f, 1.f, 0.f));
	const FVector AxisZ = Rotation.RotateVector(FVector(0.f, 0.f, 1.f));
	// Adding absolute axis components gives the farthest reach in each world direction without
	// visiting corners. A box with X and Y half extents of 1, turned 45 degrees about Z, reaches
	// about 0.707 + 0.707 = 1.414 along X.
	const FVector Reach = AbsVector(AxisX) * HalfExtent.X + AbsVector(AxisY) * HalfExtent.Y + AbsVector(AxisZ) * HalfExtent.Z;
	OutMin = Center - Reach;
	OutMax = Center + Reach;
}

// Clips the segment against the three pairs of box faces and keeps the interval of time inside all
// of them. Time is a fraction of the segment, from 0 at Start to 1 at End. OutHit is left
// untouched on a miss.
bool CollisionGeometry::SegmentBox(const FVector& Start, const FVector& End, const FCollisionOrientedBox& Box, FCollisionSegmentHit& OutHit)
{
	if (Start.ContainsNaN() || End.ContainsNaN() || Box.ContainsNaN())
	{
		return false;
	}
	const FVector LocalStart = Box.Rotation.UnrotateVector(Start - Box.Center);
	const FVector LocalDelta = Box.Rotation.UnrotateVector(End - Start);
	// Finite ends far apart can still overflow.
	if (LocalStart.ContainsNaN() || LocalDelta.ContainsNaN())
	{
		return false;
	}

	const bool bInside = FMath::Abs(LocalStart.X) <= Box.HalfExtent.X && FMath::Abs(LocalStart.Y) <= Box.HalfExtent.Y &&
	                     FMath::Abs(LocalStart.Z) <= Box.HalfExtent.Z;
	if (bInside)
	{
		OutHit.Time = 0.f;
		OutHit.bStartInside = true;
		// No surface was crossed: report the direction the segment came from.
		OutHit.Normal = (Start - End).GetSafeNormal();
		return true;
	}

	// Starting from the segment's own range limits hits to those between Start and End.
	float Near = 0.f;
	float Far = 1.f;
	int32 EntryAxis = -1;
	float EntrySign = 0.f;
	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		const float S = Component(LocalStart, Axis);
		const float D = Component(LocalDelta, Axis);
		const float H = Component(Box.HalfExtent, Axis);
		// A segment parallel to this pair of faces never crosses them, so it either misses
		// outright or leaves the interval unchanged. This also avoids dividing by a value near
		// zero.
		if (FMath::Abs(D) < GeometryEpsilon)
		{
			if (S < -H || S > H)
			{
				return false;
			}
			continue;
		}
		const float Inv = 1.f / D;
		// With S = -10, D = 20 and H = 2, T0 = 8 / 20 = 0.4 and T1 = 12 / 20 = 0.6: the segment
		// enters through the negative face at 0.4.
		float T0 = (-H - S) * Inv;
		float T1 = (H - S) * Inv;
		// Entering through the face that looks back at the start.
		float FaceSign = -1.f;
		// Travel in the negative direction meets the positive face first, so the times and the
		// face sign are exchanged.
		if (T0 > T1)
		{
			const float Swap = T0;
			T0 = T1;
			T1 = Swap;
			FaceSign = 1.f;
		}
		// The latest entry over the three axes is the real one, and its axis supplies the normal.
		// On a tie the earlier axis is kept.
		if (T0 > Near)
		{
			Near = T0;
			EntryAxis = Axis;
			EntrySign = FaceSign;
		}
		Far = FMath::Min(Far, T1);
		if (Near > Far)
		{
			return false;
		}
	}
	if (EntryAxis < 0)
	{
		// Only reachable for a start on the surface within float error.
		OutHit.Time = 0.f;
		OutHit.bStartInside = true;
		OutHit.Normal = (Start - End).GetSafeNormal();
		return true;
	}
	OutHit.Time = Near;
	OutHit.bStartInside = false;
	OutHit.Normal = Box.Rotation.RotateVector(AxisVector(EntryAxis, EntrySign));
	return true;
}

// Accepts hits from either side of the triangle, as only the magnitude of the determinant is
// tested. OutTime is a fraction of the segment and is written only on a hit.
bool CollisionGeometry::SegmentTriangle(const FVector& Start, const FVector& End, const FVector& A, const FVector& B, const FVector& C, float& OutTime)
{
	// Moeller-Trumbore with a small tolerance on the barycentrics so that a
	// segment through a shared edge hits one of the two triangles.
	constexpr float EdgeTolerance = 1.e-5f;
	const FVector Dir = End - Start;
	const FVector E1 = B - A;
	const FVector E2 = C - A;
	const FVector S = Start - A;
	// Also catches finite ends whose difference overflows.
	if (Dir.ContainsNaN() || E1.ContainsNaN() || E2.ContainsNaN() || S.ContainsNaN())
	{
		return false;
	}
	const FVector P = FVector::CrossProduct(Dir, E2);
	const float Det = FVector::DotProduct(E1, P);
	const float Scale = E1.Size() * E2.Size() * Dir.Size();
	// Scaling the limit by the lengths makes this a test of how parallel the segment is to the
	// plane, not of how small the triangle is. Zero-length segments and collapsed triangles also
	// stop here, before the division.
	if (FMath::Abs(Det) <= 1.e-7f * Scale || Scale <= 0.f)
	{
		return false;
	}
	const float InvDet = 1.f / Det;
	const float U = FVector::DotProduct(S, P) * InvDet;
	if (U < -EdgeTolerance || U > 1.f + EdgeTolerance)
	{
		return false;
	}
	const FVector Q = FVector::CrossProduct(S, E1);
	const float V = FVector::DotProduct(Dir, Q) * InvDet;
	// U and V are the weights of B and C, and 1 - U - V is that of A, so bounding the sum checks
	// the third edge.
	if (V < -EdgeTolerance || U + V > 1.f + EdgeTolerance)
	{
		return false;
	}
	const float T = FVector::DotProduct(E2, Q) * InvDet;
	if (T < 0.f || T > 1.f)
	{
		return false;
	}
	OutTime = T;
	return true;
}

// Separating-axis test over 15 directions: three face axes of each box and the nine cross products
// of their edges. Comparisons are strict, so boxes that just touch count as intersecting.
bool CollisionGeometry::BoxesIntersect(const FCollisionOrientedBox& BoxA, const FCollisionOrientedBox& BoxB)
{
	if (BoxA.ContainsNaN() || BoxB.ContainsNaN())
	{
		return false;
	}
	const FVector AxesA[3] = {BoxA.Rotation.RotateVector(FVector(1.f, 0.f, 0.f)), BoxA.Rotation.RotateVector(FVector(0.f, 1.f, 0.f)),
	                          BoxA.Rotation.RotateVector(FVector(0.f, 0.f, 1.f))};
	const FVector AxesB[3] = {BoxB.Rotation.RotateVector(FVector(1.f, 0.f, 0.f)), BoxB.Rotation.RotateVector(FVector(0.f, 1.f, 0.f)),
	                          BoxB.Rotation.RotateVector(FVector(0.f, 0.f, 1.f))};
	const float HA[3] = {BoxA.HalfExtent.X, BoxA.HalfExtent.Y, BoxA.HalfExtent.Z};
	const float HB[3] = {BoxB.HalfExtent.X, BoxB.HalfExtent.Y, BoxB.HalfExtent.Z};

	// R[i][j] = A_i . B_j, in A's frame; the epsilon keeps near-parallel edge
	// pairs from producing a false separating axis.
	float R[3][3];
	float AbsR[3][3];
	for (int32 i = 0; i < 3; ++i)
	{
		for (int32 j = 0; j < 3; ++j)
		{
			R[i][j] = FVector::DotProduct(AxesA[i], AxesB[j]);
			AbsR[i][j] = FMath::Abs(R[i][j]) + GeometryEpsilon;
		}
	}
	const FVector D = BoxB.Center - BoxA.Center;
	// The centre offset is expressed in A's frame, so the tests below need only T, R and the
	// extents.
	const float T[3] = {FVector::DotProduct(D, AxesA[0]), FVector::DotProduct(D, AxesA[1]), FVector::DotProduct(D, AxesA[2])};

	for (int32 i = 0; i < 3; ++i)
	{
		const float RB = HB[0] * AbsR[i][0] + HB[1] * AbsR[i][1] + HB[2] * AbsR[i][2];
		// For aligned boxes with half extents 1 and 2 on this axis, centres 3.5 apart are
		// separated because 3.5 exceeds about 3.
		if (FMath::Abs(T[i]) > HA[i] + RB)
		{
			return false;
		}
	}
	for (int32 j = 0; j < 3; ++j)
	{
		const float RA = HA[0] * AbsR[0][j] + HA[1] * AbsR[1][j] + HA[2] * AbsR[2][j];
		const float TB = T[0] * R[0][j] + T[1] * R[1][j] + T[2] * R[2][j];
		if (FMath::Abs(TB) > RA + HB[j])
		{
			return false;
		}
	}
	for (int32 i = 0; i < 3; ++i)
	{
		// The cross product of A's axis i with B's axis j has no component along either, so only
		// the other two extents of each box contribute.
		const int32 i1 = (i + 1) % 3;
		const int32 i2 = (i + 2) % 3;
		for (int32 j = 0; j < 3; ++j)
		{
			const int32 j1 = (j + 1) % 3;
			const int32 j2 = (j + 2) % 3;
			const float RA = HA[i1] * AbsR[i2][j] + HA[i2] * AbsR[i1][j];
			const float RB = HB[j1] * AbsR[i][j2] + HB[j2] * AbsR[i][j1];
			const float TL = T[i2] * R[i1][j] - T[i1] * R[i2][j];
			if (FMath::Abs(TL) > RA + RB)
			{
				return false;
			}
		}
	}
	return true;
}

// Checks 13 directions: the box's three face axes, the triangle's normal, and nine cross products
// of box axes with triangle edges. Touching counts as intersecting.
bool CollisionGeometry::TriangleIntersectsBox(const FVector& A, const FVector& B, const FVector& C, const FCollisionOrientedBox& Box)
{
	// In the box's frame the box is axis aligned at the origin.
	const FVector V0 = Box.Rotation.UnrotateVector(A - Box.Center);
	const FVector V1 = Box.Rotation.UnrotateVector(B - Box.Center);
	const FVector V2 = Box.Rotation.UnrotateVector(C - Box.Center);
	const FVector& H = Box.HalfExtent;
	// Also catches finite corners whose distance from the box overflows.
	if (V0.ContainsNaN() || V1.ContainsNaN() || V2.ContainsNaN() || H.ContainsNaN())
	{
		return false;
	}

	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		if (AxisSeparatesTriangle(AxisVector(Axis, 1.f), H, V0, V1, V2))
		{
			return false;
		}
	}
	// The edges lie in one plane, so any two of them give the normal. A collapsed triangle yields
	// a zero normal, which the helper skips.
	const FVector Edges[3] = {V1 - V0, V2 - V1, V0 - V2};
	if (AxisSeparatesTriangle(FVector::CrossProduct(Edges[0], Edges[1]), H, V0, V1, V2))
	{
		return false;
	}
	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		for (const FVector& Edge : Edges)
		{
			if (AxisSeparatesTriangle(FVector::CrossProduct(AxisVector(Axis, 1.f), Edge), H, V0, V1, V2))
			{
				return false;
			}
		}
	}
	return true;
}
