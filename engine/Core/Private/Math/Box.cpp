/*
 * Computes with axis-aligned boxes and with bounds that pair a box with a sphere. Boxes are
 * transformed by refitting around their moved corners, while bounds work from centre and extent
 * and then tighten the sphere radius.
 */
#include "Math/Box.h"

#include "Containers/UnrealString.h"
#include "Math/Matrix.h"
#include "Math/Transform.h"

FBox::FBox(const FVector* Points, int32 Count)
{
	for (int32 I = 0; I < Count; ++I)
		*this += Points[I];
}

FBox FBox::Overlap(const FBox& Other) const
{
	if (!Intersect(Other))
		return FBox(ForceInit);
	// Larger minimum and smaller maximum per axis: 0..2 and 1..5 give 1..2. Disjoint boxes would
	// come out inverted, hence the test above.
	return FBox(Min.ComponentMax(Other.Min), Max.ComponentMin(Other.Max));
}

namespace
{
template <typename F>
FBox TransformCorners(const FBox& B, F&& Transform)
{
	// An invalid box has no meaningful corners, so it must not grow the result.
	if (!B.IsValid)
		return FBox(ForceInit);
	FBox Result(ForceInit);
	for (int32 I = 0; I < 8; ++I)
	{
		const FVector Corner((I & 1) ? B.Max.X : B.Min.X, (I & 2) ? B.Max.Y : B.Min.Y, (I & 4) ? B.Max.Z : B.Min.Z);
		Result += Transform(Corner);
	}
	return Result;
}
}

FBox FBox::TransformBy(const FTransform& M) const { return TransformCorners(*this, [&M](const FVector& V) { return M.TransformPosition(V); }); }
FBox FBox::TransformBy(const FMatrix& M) const { return TransformCorners(*this, [&M](const FVector& V) { return M.TransformPosition(V); }); }
FBox FBox::InverseTransformBy(const FTransform& M) const
{
	return TransformCorners(*this, [&M](const FVector& V) { return M.InverseTransformPosition(V); });
}

FString FBox::ToString() const
{
	return FString::Printf(TEXT("IsValid=%s, Min=(%s), Max=(%s)"), IsValid ? TEXT("true") : TEXT("false"), *Min.ToString(), *Max.ToString());
}

FBoxSphereBounds FBoxSphereBounds::TransformBy(const FTransform& T) const
{
	const FMatrix M = T.ToMatrixWithScale();
	FBoxSphereBounds Result;
	Result.Origin = M.TransformPosition(Origin);
	// Absolute values stop opposite signs cancelling: extent (1, 1, 0) turned 45 degrees about Z
	// gives 0.707 + 0.707 = 1.414 on X, not 0.
	const FVector X = M.GetScaledAxis(EAxis::X).GetAbs() * BoxExtent.X;
	const FVector Y = M.GetScaledAxis(EAxis::Y).GetAbs() * BoxExtent.Y;
	const FVector Z = M.GetScaledAxis(EAxis::Z).GetAbs() * BoxExtent.Z;
	Result.BoxExtent = X + Y + Z;
	const float MaxScale = FMath::Sqrt(FMath::Max3(M.GetScaledAxis(EAxis::X).SizeSquared(), M.GetScaledAxis(EAxis::Y).SizeSquared(), M.GetScaledAxis(EAxis::Z).SizeSquared()));
	// Both the scaled sphere and the new box's half diagonal enclose the contents, so the smaller
	// is enough.
	Result.SphereRadius = FMath::Min(SphereRadius * MaxScale, Result.BoxExtent.Size());
	return Result;
}

FBoxSphereBounds FBoxSphereBounds::operator+(const FBoxSphereBounds& Other) const
{
	FBox Box = GetBox();
	Box += Other.GetBox();
	FBoxSphereBounds Result(Box);
	// Distance from the merged centre to the far side of this sphere; the larger of the two
	// distances covers both spheres.
	const float FromThis = (Origin - Result.Origin).Size() + SphereRadius;
	const float FromOther = (Other.Origin - Result.Origin).Size() + Other.SphereRadius;
	Result.SphereRadius = FMath::Min(Result.SphereRadius, FMath::Max(FromThis, FromOther));
	return Result;
}

FString FBoxSphereBounds::ToString() const
{
	return FString::Printf(TEXT("Origin=%s, BoxExtent=(%s), SphereRadius=(%f)"), *Origin.ToString(), *BoxExtent.ToString(), SphereRadius);
}
