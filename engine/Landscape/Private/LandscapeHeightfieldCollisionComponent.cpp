/*
 * Gives a landscape its collision: a square grid of heights that segments and boxes are tested
 * against as pairs of world-space triangles. SetHeightfield stores the grid and then refreshes the
 * cached bounds, which also serve as the collision item's box. Both queries check the grid, carry
 * their input into grid space to find the cells concerned, and have GetQuadTriangles build those
 * cells' triangles for the exact test. The size and the height count must agree before a height is
 * read, so the bounds and the queries go through IsHeightfieldValid first.
 */
#include "LandscapeHeightfieldCollisionComponent.h"

#include "Collision/CollisionGeometry.h"
#include "Engine/CollisionProfile.h"

namespace
{
	// The cell of a grid coordinate, clamped as a float first: a coordinate far
	// off the grid does not fit an int.
	int32 CellAt(float Local, int32 SizeQuads)
	{
		// The outer clamp gives the far edge to the last cell. With 4 quads, 4.0 floors to 4 and
		// becomes 3, while -7.5 becomes 0.
		return FMath::Clamp(FMath::FloorToInt(FMath::Clamp(Local, 0.f, float(SizeQuads))), 0, SizeQuads - 1);
	}
}

ULandscapeHeightfieldCollisionComponent::ULandscapeHeightfieldCollisionComponent()
{
	// Zero is not a valid size, so a new component has no collision until a grid is set or loaded.
	CollisionSizeQuads = 0;
	SetCollisionProfileName(UCollisionProfile::BlockAll_ProfileName);
	SetMobility(EComponentMobility::Static);
}

bool ULandscapeHeightfieldCollisionComponent::SetHeightfield(int32 InSizeQuads, const TArray<float>& InHeights)
{
	// The range is tested before the product, which keeps the multiplication within int32: the
	// largest grid needs 4097 * 4097 = 16785409 heights.
	if (InSizeQuads < 1 || InSizeQuads > MaxSizeQuads || InHeights.Num() != (InSizeQuads + 1) * (InSizeQuads + 1))
	{
		return false;
	}
	for (const float Height : InHeights)
	{
		// Every height is checked before a member is written, so a refused call leaves the old
		// grid whole.
		if (!FMath::IsFinite(Height))
		{
			return false;
		}
	}
	CollisionSizeQuads = InSizeQuads;
	Heights = InHeights;
	// The bounds are computed from the size and heights, so this must follow both assignments.
	UpdateBounds();
	MarkRenderStateDirty();
	return true;
}

bool ULandscapeHeightfieldCollisionComponent::IsHeightfieldValid() const
{
	// Sizes may come from a map file: checked on every use rather than trusted.
	return CollisionSizeQuads >= 1 && CollisionSizeQuads <= MaxSizeQuads &&
	       Heights.Num() == (CollisionSizeQuads + 1) * (CollisionSizeQuads + 1);
}

EDataValidationResult ULandscapeHeightfieldCollisionComponent::IsDataValid(TArray<FText>& ValidationErrors)
{
	// Returning here keeps the product below from overflowing on a huge size. A size of 2 needs 3
	// * 3 = 9 heights.
	if (CollisionSizeQuads < 1 || CollisionSizeQuads > MaxSizeQuads)
	{
		ValidationErrors.Add(FText::FromString(FString::Printf(TEXT("%s: CollisionSizeQuads=%d is outside 1 to %d"), *GetName(), CollisionSizeQuads, MaxSizeQuads)));
		return EDataValidationResult::Invalid;
	}
	const int32 Needed = (CollisionSizeQuads + 1) * (CollisionSizeQuads + 1);
	if (Heights.Num() != Needed)
	{
		ValidationErrors.Add(FText::FromString(FString::Printf(TEXT("%s: CollisionSizeQuads=%d needs %d heights, not %d"), *GetName(), CollisionSizeQuads, Needed, Heights.Num())));
		return EDataValidationResult::Invalid;
	}
	return EDataValidationResult::Valid;
}

void ULandscapeHeightfieldCollisionComponent::GetQuadTriangles(int32 X, int32 Y, FVector OutTriangles[2][3]) const
{
	const FTransform& ToWorld = GetComponentTransform();
	const FVector V00 = ToWorld.TransformPosition(LocalVertex(X, Y));
	const FVector V10 = ToWorld.TransformPosition(LocalVertex(X + 1, Y));
	const FVector V01 = ToWorld.TransformPosition(LocalVertex(X, Y + 1));
	const FVector V11 = ToWorld.TransformPosition(LocalVertex(X + 1, Y + 1));
	// Both triangles share the V00-V11 diagonal and wind the same way. On a flat, unrotated grid
	// with positive scale their cross product points down, so users of the normal must orient it
	// themselves.
	OutTriangles[0][0] = V00;
	OutTriangles[0][1] = V11;
	OutTriangles[0][2] = V10;
	OutTriangles[1][0] = V00;
	OutTriangles[1][1] = V01;
	OutTriangles[1][2] = V11;
}

FBoxSphereBounds ULandscapeHeightfieldCollisionComponent::CalcBounds(const FTransform& LocalToWorld) const
{
	if (!IsHeightfieldValid())
	{
		// An invalid grid shrinks to a point at the component's location, and its heights are not
		// read.
		return FBoxSphereBounds(LocalToWorld.GetLocation(), FVector::ZeroVector, 0.f);
	}
	float MinHeight = Heights[0];
	float MaxHeight = Heights[0];
	for (const float Height : Heights)
	{
		MinHeight = FMath::Min(MinHeight, Height);
		MaxHeight = FMath::Max(MaxHeight, Height);
	}
	const float Size = float(CollisionSizeQuads);
	// The grid starts at its local origin instead of being centred on it. With 4 quads and heights
	// from 0 to 10, the centre and the half size are both (2, 2, 5).
	const FVector LocalCenter(Size * 0.5f, Size * 0.5f, (MinHeight + MaxHeight) * 0.5f);
	const FVector LocalHalf(Size * 0.5f, Size * 0.5f, (MaxHeight - MinHeight) * 0.5f);
	FVector Min, Max;
	FCollisionOrientedBox::FromLocalBox(LocalToWorld, LocalCenter, LocalHalf).GetAxisAlignedBounds(Min, Max);
	return FBoxSphereBounds(FBox(Min, Max));
}

bool ULandscapeHeightfieldCollisionComponent::GetCollisionItemBox(int32 Item, FCollisionOrientedBox& OutBox) const
{
	if (!IsHeightfieldValid())
	{
		return false;
	}
	// This box is already axis-aligned in world space, hence the identity rotation. It comes from
	// the cached bounds, which must be current.
	OutBox = FCollisionOrientedBox(Bounds.Origin, FQuat::Identity, Bounds.BoxExtent);
	return true;
}

bool ULandscapeHeightfieldCollisionComponent::IntersectCollisionItemSegment(int32 Item, const FVector& Start, const FVector& End,
                                                                            FCollisionSegmentHit& OutHit) const
{
	if (!IsHeightfieldValid() || Start.ContainsNaN() || End.ContainsNaN())
	{
		return false;
	}
	const FTransform& ToWorld = GetComponentTransform();
	// The segment's fraction is the same in grid space, so cells are walked
	// there and triangles tested in world space.
	const FVector LocalStart = ToWorld.InverseTransformPosition(Start);
	const FVector LocalDelta = ToWorld.InverseTransformPosition(End) - LocalStart;
	// A segment the grid's scale takes past the float range has no cells to walk.
	if (LocalStart.ContainsNaN() || LocalDelta.ContainsNaN())
	{
		return false;
	}
	const float Size = float(CollisionSizeQuads);

	// Clip to the grid's footprint.
	float T0 = 0.f;
	// T0 and T1 bracket the part of the segment that lies over the footprint. Height is not
	// clipped, only X and Y.
	float T1 = 1.f;
	const float S[2] = {LocalStart.X, LocalStart.Y};
	const float D[2] = {LocalDelta.X, LocalDelta.Y};
	for (int32 Axis = 0; Axis < 2; ++Axis)
	{
		// A segment that hardly moves along this axis would divide by almost zero. It is either
		// outside the grid for its whole length or not limited by this axis.
		if (FMath::Abs(D[Axis]) < 1.e-9f)
		{
			if (S[Axis] < 0.f || S[Axis] > Size)
			{
				return false;
			}
			continue;
		}
		// With 4 quads, a start at -2 and a delta of 8 give A = 0.25 and B = 0.75. A start at 6
		// and a delta of -8 give them the other way round, so they are swapped.
		float A = (0.f - S[Axis]) / D[Axis];
		float B = (Size - S[Axis]) / D[Axis];
		if (A > B)
		{
			const float Swap = A;
			A = B;
			B = Swap;
		}
		T0 = FMath::Max(T0, A);
		T1 = FMath::Min(T1, B);
		if (T0 > T1)
		{
			return false;
		}
	}

	// Walk the cells the segment's footprint crosses, nearest first.
	const float EnterX = S[0] + D[0] * T0;
	const float EnterY = S[1] + D[1] * T0;
	// Rounding can put the entry point slightly off the grid, and CellAt brings it back to a
	// border cell.
	int32 CellX = CellAt(EnterX, CollisionSizeQuads);
	int32 CellY = CellAt(EnterY, CollisionSizeQuads);
	const int32 StepX = D[0] > 0.f ? 1 : -1;
	const int32 StepY = D[1] > 0.f ? 1 : -1;
	const bool bMovesX = FMath::Abs(D[0]) >= 1.e-9f;
	const bool bMovesY = FMath::Abs(D[1]) >= 1.e-9f;
	// Fraction of the segment at which it leaves the cell on one axis. From 1.5 in cell 1, a delta
	// of 2 reaches boundary 2 at 0.25, and a delta of -2 reaches boundary 1 at 0.25.
	auto NextBoundary = [](int32 Cell, int32 Step, float Start, float Delta) {
		const float Boundary = float(Step > 0 ? Cell + 1 : Cell);
		return (Boundary - Start) / Delta;
	};
	float NextX = bMovesX ? NextBoundary(CellX, StepX, S[0], D[0]) : TNumericLimits<float>::Max();
	float NextY = bMovesY ? NextBoundary(CellY, StepY, S[1], D[1]) : TNumericLimits<float>::Max();
	// Cells are one unit wide, so each further boundary costs 1 / |delta|. An axis without
	// movement keeps the float maximum and is never stepped.
	const float StepTX = bMovesX ? FMath::Abs(1.f / D[0]) : TNumericLimits<float>::Max();
	const float StepTY = bMovesY ? FMath::Abs(1.f / D[1]) : TNumericLimits<float>::Max();

	// A cap that ends the loop whatever rounding does. A straight walk over 4 quads visits at most
	// 7 cells, and the cap allows 11.
	const int32 MaxSteps = 2 * CollisionSizeQuads + 2;
	for (int32 StepCount = 0; StepCount <= MaxSteps; ++StepCount)
	{
		FVector Triangles[2][3];
		GetQuadTriangles(CellX, CellY, Triangles);
		float BestTime = TNumericLimits<float>::Max();
		int32 BestTriangle = -1;
		for (int32 Tri = 0; Tri < 2; ++Tri)
		{
			float Time;
			if (CollisionGeometry::SegmentTriangle(Start, End, Triangles[Tri][0], Triangles[Tri][1], Triangles[Tri][2], Time) && Time < BestTime)
			{
				BestTime = Time;
				BestTriangle = Tri;
			}
		}
		// Cells come in order along the segment, so the first cell with a hit ends the search.
		// Within the cell the smaller time wins.
		if (BestTriangle >= 0)
		{
			const FVector* Tri = Triangles[BestTriangle];
			FVector Normal = FVector::CrossProduct(Tri[1] - Tri[0], Tri[2] - Tri[0]).GetSafeNormal();
			// The normal is made to face against the segment. A downward trace onto flat ground
			// gets (0, 0, -1) from the winding and reports (0, 0, 1).
			if (FVector::DotProduct(Normal, End - Start) > 0.f)
			{
				Normal = -Normal;
			}
			OutHit.Time = BestTime;
			OutHit.Normal = Normal;
			// The heightfield is a surface without volume, so a start point cannot be inside it.
			OutHit.bStartInside = false;
			return true;
		}

		// Leave the cell through the nearer boundary, unless the segment ends first.
		if (FMath::Min(NextX, NextY) > T1)
		{
			return false;
		}
		// On a tie Y steps first and X follows on the next pass, so a path through a corner also
		// tests the cell beside it.
		if (NextX < NextY)
		{
			CellX += StepX;
			NextX += StepTX;
		}
		else
		{
			CellY += StepY;
			NextY += StepTY;
		}
		// The cell indexes Heights, so the walk must stop before it uses a cell off the grid.
		if (CellX < 0 || CellX >= CollisionSizeQuads || CellY < 0 || CellY >= CollisionSizeQuads)
		{
			return false;
		}
	}
	return false;
}

bool ULandscapeHeightfieldCollisionComponent::OverlapCollisionItemBox(int32 Item, const FCollisionOrientedBox& Box) const
{
	if (!IsHeightfieldValid() || Box.ContainsNaN())
	{
		return false;
	}
	// The cells under the box's footprint, found from its corners in grid space.
	const FTransform& ToWorld = GetComponentTransform();
	// The extremes start reversed so that the first corner replaces them. All eight corners count
	// because the box may be rotated against the grid.
	FVector LocalMin(TNumericLimits<float>::Max());
	FVector LocalMax(-TNumericLimits<float>::Max());
	for (int32 Corner = 0; Corner < 8; ++Corner)
	{
		const FVector Local = ToWorld.InverseTransformPosition(Box.GetCorner(Corner));
		if (Local.ContainsNaN())
		{
			return false;
		}
		LocalMin = LocalMin.ComponentMin(Local);
		LocalMax = LocalMax.ComponentMax(Local);
	}
	const float Size = float(CollisionSizeQuads);
	// This must come before CellAt, which would clamp a box beside the grid onto border cells:
	// with 4 quads, X from 6 to 7 would become cell 3.
	if (LocalMax.X < 0.f || LocalMax.Y < 0.f || LocalMin.X > Size || LocalMin.Y > Size)
	{
		return false;
	}
	const int32 MinX = CellAt(LocalMin.X, CollisionSizeQuads);
	const int32 MaxX = CellAt(LocalMax.X, CollisionSizeQuads);
	const int32 MinY = CellAt(LocalMin.Y, CollisionSizeQuads);
	const int32 MaxY = CellAt(LocalMax.Y, CollisionSizeQuads);
	for (int32 Y = MinY; Y <= MaxY; ++Y)
	{
		for (int32 X = MinX; X <= MaxX; ++X)
		{
			FVector Triangles[2][3];
			GetQuadTriangles(X, Y, Triangles);
			// Only the surface counts, so a box wholly beneath it overlaps nothing.
			for (const auto& Tri : Triangles)
			{
				if (CollisionGeometry::TriangleIntersectsBox(Tri[0], Tri[1], Tri[2], Box))
				{
					return true;
				}
			}
		}
	}
	return false;
}
