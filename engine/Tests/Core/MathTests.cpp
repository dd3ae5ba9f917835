/*
 * Pins down the numeric behaviour of the math types: the random sequence, rounding, interpolation,
 * vectors, rotations, transforms, boxes and colours. Many cases fix a convention that other code
 * may depend on, such as the direction in which halves round, the order in which products apply,
 * or the result for a zero divisor or scale. Results of rotations are compared within a tolerance,
 * while clamped or snapped results are expected exactly.
 */
#include "CoreMinimal.h"

#include "Math/RotationMatrix.h"

#include <gtest/gtest.h>

namespace
{
// Prints both vectors on failure, since EXPECT_TRUE alone would report just false.
void ExpectVector(const FVector& Actual, const FVector& Expected, float Tolerance = 1e-4f)
{
	EXPECT_TRUE(Actual.Equals(Expected, Tolerance)) << Actual.ToString().ToUtf8() << " vs " << Expected.ToString().ToUtf8();
}
}

TEST(FRandomStreamTest, MatchesTheReferenceSequence)
{
	FRandomStream Stream(19229);
	EXPECT_FLOAT_EQ(Stream.FRand(), 0.1295607f);
	EXPECT_FLOAT_EQ(Stream.GetFraction(), 0.5518548f);
	EXPECT_FLOAT_EQ(FRandomStream(77).FRand(), 0.7308372f);

	// RandRange(0, 10) = trunc(frac * 11) over the same draws.
	Stream.Reset();
	EXPECT_EQ(Stream.GetCurrentSeed(), 19229);
	const int32 Expected[] = {1, 6, 9, 5};
	for (int32 E : Expected)
		EXPECT_EQ(Stream.RandRange(0, 10), E);
	EXPECT_EQ(Stream.GetInitialSeed(), 19229);
	EXPECT_NE(Stream.GetCurrentSeed(), 19229);

	FRandomStream Range(77);
	EXPECT_FLOAT_EQ(Range.FRandRange(10.f, 20.f), 10.f + 10.f * 0.7308372f);
	// An empty range returns Min without drawing; a single value still draws once.
	FRandomStream Degenerate(5);
	EXPECT_EQ(Degenerate.RandRange(7, 3), 7);
	EXPECT_EQ(Degenerate.GetCurrentSeed(), 5);
	EXPECT_EQ(Degenerate.RandRange(4, 4), 4);
	EXPECT_NE(Degenerate.GetCurrentSeed(), 5);
}

TEST(FMathTest, RoundToIntIsFloorOfXPlusHalf)
{
	// Halves go up, not away from zero: -2.5 + 0.5 = -2 stays -2, where std::round would give -3.
	// For -0.51 the sum is -0.01, whose floor is -1.
	const struct
	{
		float In;
		int32 Out;
	} Cases[] = {{0.5f, 1}, {1.5f, 2}, {2.5f, 3}, {-0.5f, 0}, {-1.5f, -1}, {-2.5f, -2}, {-0.51f, -1}, {1.49f, 1}, {0.f, 0}};
	for (const auto& C : Cases)
		EXPECT_EQ(FMath::RoundToInt(C.In), C.Out) << C.In;
	EXPECT_EQ(FMath::RoundToInt(-1.5), -1);
	EXPECT_EQ(FMath::TruncToInt(-1.7f), -1);
	EXPECT_EQ(FMath::FloorToInt(-1.2f), -2);
	EXPECT_EQ(FMath::CeilToInt(1.2f), 2);
	// The remainder keeps the sign of the first operand: -7 = -2 * 3 - 1. A zero divisor gives 0
	// instead of NaN.
	EXPECT_FLOAT_EQ(FMath::Fmod(-7.f, 3.f), -1.f);
	EXPECT_EQ(FMath::Fmod(5.f, 0.f), 0.f);
	EXPECT_EQ(FMath::Clamp(5, 0, 3), 3);
	// The input 15 is clamped to 10 before mapping; without that the result would be 250.
	EXPECT_FLOAT_EQ(FMath::GetMappedRangeValueClamped(FVector2D(0.f, 10.f), FVector2D(100.f, 200.f), 15.f), 200.f);
}

TEST(FMathTest, InterpToMovesAFractionAndSnapsWhenClose)
{
	// The fraction moved is delta time times speed, 0.1 * 5 = 0.5.
	EXPECT_FLOAT_EQ(FMath::FInterpTo(0.f, 1.f, 0.1f, 5.f), 0.5f);
	EXPECT_EQ(FMath::FInterpTo(0.f, 1.f, 1.f, 5.f), 1.f);   // step over 1 clamps to the target
	EXPECT_EQ(FMath::FInterpTo(0.f, 1.f, 0.1f, 0.f), 1.f);  // no speed: jump
	EXPECT_EQ(FMath::FInterpTo(0.99995f, 1.f, 0.01f, 1.f), 1.f); // distance^2 < 1e-8: snap
	// The distance squared is 1e-6, too large to snap, so the value moves by 1% of the gap to
	// about 0.99901.
	const float Near = FMath::FInterpTo(0.999f, 1.f, 0.01f, 1.f);
	EXPECT_GT(Near, 0.999f);
	EXPECT_LT(Near, 1.f);
	// Moves by at most speed times delta time, here 2, in either direction. From 9.5 just 0.5 is
	// left, so it lands on 10 without overshooting.
	EXPECT_FLOAT_EQ(FMath::FInterpConstantTo(0.f, 10.f, 1.f, 2.f), 2.f);
	EXPECT_EQ(FMath::FInterpConstantTo(9.5f, 10.f, 1.f, 2.f), 10.f);
	EXPECT_FLOAT_EQ(FMath::FInterpConstantTo(0.f, -10.f, 1.f, 2.f), -2.f);
}

TEST(FVectorTest, SafeNormalAndRotation)
{
	// Too short to have a usable direction, so the result is the zero vector instead of a division
	// by nearly nothing.
	EXPECT_EQ(FVector(0.f, 0.f, 1e-5f).GetSafeNormal(), FVector::ZeroVector);
	const FVector Unit(0.6f, 0.8f, 0.f);
	EXPECT_EQ(Unit.GetSafeNormal(), Unit);
	// Z is dropped before normalising: (3, 4) / 5.
	ExpectVector(FVector(3.f, 4.f, 12.f).GetSafeNormal2D(), FVector(0.6f, 0.8f, 0.f));
	EXPECT_FLOAT_EQ(FVector::Dist2D(FVector(0, 0, 5), FVector(3, 4, -5)), 5.f);
	EXPECT_FLOAT_EQ(FVector(1, 2, 3) | FVector(4, 5, 6), 32.f);
	ExpectVector(FVector(1, 0, 0) ^ FVector(0, 1, 0), FVector(0, 0, 1));

	// The horizontal length and the height are both sqrt(2), which makes the pitch 45 degrees.
	const FRotator R = FVector(1.f, 1.f, FMath::Sqrt(2.f)).Rotation();
	EXPECT_NEAR(R.Yaw, 45.f, 1e-4f);
	EXPECT_NEAR(R.Pitch, 45.f, 1e-4f);
	// The rotator's arguments are pitch, yaw, roll: a yaw of 90 turns +X to +Y, and a pitch of 90
	// raises it to +Z.
	ExpectVector(FRotator(0.f, 90.f, 0.f).Vector(), FVector(0, 1, 0));
	ExpectVector(FRotator(90.f, 0.f, 0.f).Vector(), FVector(0, 0, 1));
}

TEST(FQuatTest, ProductAppliesTheRightOperandFirst)
{
	const FQuat AboutZ(FVector(0, 0, 1), HALF_PI);
	const FQuat AboutX(FVector(1, 0, 0), HALF_PI);
	const FVector V(0.f, 1.f, 0.f);
	// AboutX takes +Y to +Z, which AboutZ leaves alone. In the other order AboutZ takes +Y to -X,
	// which AboutX leaves alone.
	ExpectVector((AboutZ * AboutX).RotateVector(V), AboutZ.RotateVector(AboutX.RotateVector(V)));
	ExpectVector((AboutZ * AboutX).RotateVector(V), FVector(0, 0, 1));
	ExpectVector((AboutX * AboutZ).RotateVector(V), FVector(-1, 0, 0));
	ExpectVector(AboutZ.UnrotateVector(AboutZ.RotateVector(V)), V);
	ExpectVector(AboutZ.Inverse().RotateVector(FVector(0, 1, 0)), FVector(1, 0, 0));
}

TEST(FQuatTest, RotatorConversionsAgree)
{
	// The pitches stay away from 90 degrees, where yaw and roll turn about the same axis and a
	// rotator would not come back with the same angles.
	const FRotator Rotators[] = {FRotator(30.f, 45.f, 10.f), FRotator(-60.f, 170.f, -20.f), FRotator(0.f, -90.f, 0.f), FRotator(10.f, 0.f, 80.f)};
	for (const FRotator& R : Rotators)
	{
		const FQuat Q = R.Quaternion();
		EXPECT_TRUE(Q.Rotator().Equals(R, 1e-3f)) << Q.Rotator().ToString().ToUtf8();
		const FMatrix M = FRotationMatrix(R);
		ExpectVector(Q.GetAxisX(), M.GetUnitAxis(EAxis::X));
		ExpectVector(Q.GetAxisY(), M.GetUnitAxis(EAxis::Y));
		ExpectVector(Q.GetAxisZ(), M.GetUnitAxis(EAxis::Z));
		ExpectVector(R.RotateVector(FVector(1, 2, 3)), Q.RotateVector(FVector(1, 2, 3)));
		EXPECT_TRUE(M.ToQuat().Equals(Q, 1e-4f));
	}
}

TEST(FTransformTest, CompositionInverseAndZeroScale)
{
	const FTransform Move(FVector(1.f, 0.f, 0.f));
	const FTransform Turn(FRotator(0.f, 90.f, 0.f));
	// A * B applies A first.
	ExpectVector((Move * Turn).TransformPosition(FVector::ZeroVector), FVector(0, 1, 0));
	ExpectVector((Turn * Move).TransformPosition(FVector::ZeroVector), FVector(1, 0, 0));

	const FTransform T(FRotator(10.f, 90.f, 0.f), FVector(10.f, -4.f, 2.f), FVector(2.f, 3.f, 0.5f));
	const FVector P(1.f, 5.f, 3.f);
	ExpectVector(T.InverseTransformPosition(T.TransformPosition(P)), P);
	// Inverse() is exact for uniform scale (a non-uniform one cannot be undone by a single transform).
	const FTransform Uniform(FRotator(10.f, 90.f, 0.f), FVector(10.f, -4.f, 2.f), FVector(2.f));
	ExpectVector(Uniform.Inverse().TransformPosition(Uniform.TransformPosition(P)), P, 1e-3f);
	const FTransform Parent(FRotator(0.f, 30.f, 0.f), FVector(5.f, 5.f, 0.f), FVector(1.f));
	// The relative transform goes on the left because it applies before the parent.
	EXPECT_TRUE((T.GetRelativeTransform(Parent) * Parent).Equals(T, 1e-3f));

	// A flattened axis maps to 0 instead of dividing by zero.
	const FTransform Flat(FQuat::Identity, FVector(10.f, 0.f, 0.f), FVector(2.f, 0.f, 1.f));
	// P goes to (12, 0, 3). Coming back, X is (12 - 10) / 2 = 1, while the Y of 5 is lost for
	// good.
	const FVector Back = Flat.InverseTransformPosition(Flat.TransformPosition(P));
	ExpectVector(Back, FVector(1.f, 0.f, 3.f));
	ExpectVector(Flat.InverseTransformVector(FVector(4.f, 7.f, 1.f)), FVector(2.f, 0.f, 1.f));
	EXPECT_FALSE(Flat.Inverse().ContainsNaN());
	EXPECT_EQ(Flat.Inverse().GetScale3D().Y, 0.f);
}

TEST(FBoxTest, GrowsFromInvalidAndTransforms)
{
	// An invalid box takes its first point as both corners. Had it started as a box at the origin,
	// its lowest Z would be 0 and not 3.
	FBox Box(ForceInit);
	EXPECT_FALSE(Box.IsValid);
	Box += FVector(1, 2, 3);
	Box += FVector(-1, 0, 5);
	EXPECT_TRUE(Box.IsValid);
	ExpectVector(Box.GetCenter(), FVector(0, 1, 4));
	ExpectVector(Box.GetExtent(), FVector(1, 1, 1));
	EXPECT_TRUE(Box.IsInside(FVector(0, 1, 4)));
	// X = 1 lies on a face, which counts for IsInsideOrOn but not for IsInside.
	EXPECT_FALSE(Box.IsInside(FVector(1, 1, 4)));
	EXPECT_TRUE(Box.IsInsideOrOn(FVector(1, 1, 4)));
	const FBox Turned = Box.TransformBy(FTransform(FRotator(0.f, 90.f, 0.f)));
	ExpectVector(Turned.GetCenter(), FVector(-1, 0, 4));
}

TEST(FColorTest, SrgbConversionRoundTrips)
{
	const FColor Colors[] = {FColor(0, 0, 0), FColor(255, 255, 255), FColor(128, 64, 200, 10), FColor(1, 254, 12)};
	for (const FColor& C : Colors)
		EXPECT_EQ(FLinearColor::FromSRGBColor(C).ToFColor(true), C);
	EXPECT_NEAR(FLinearColor(FColor(128, 128, 128)).R, 0.2158605f, 1e-5f);
	// Without the sRGB curve the channel is scaled and truncated: 0.5 * 255 = 127.5 becomes 127.
	EXPECT_EQ(FLinearColor(0.5f, 0.5f, 0.5f).ToFColor(false), FColor(127, 127, 127));
	// Channels outside 0 to 1 are clamped, so 2 gives 255 and -1 gives 0.
	EXPECT_EQ(FLinearColor(2.f, -1.f, 0.f, 1.f).ToFColor(false), FColor(255, 0, 0));
	EXPECT_EQ(FColor::FromHex(TEXT("#FF8000")), FColor(255, 128, 0));
	EXPECT_EQ(FColor::FromHex(TEXT("zz")), FColor(0, 0, 0, 0));
}
