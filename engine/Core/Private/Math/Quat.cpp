/*
 * Builds quaternions from Euler angles, an axis and angle, text or a pair of directions, and
 * converts them back to angles or an axis. Half angles run through the code: W holds the cosine of
 * half the turn, and X, Y and Z hold the axis times its sine. The conversions expect a unit
 * quaternion, so FindBetweenHelper and Slerp normalize before they return.
 */
#include "Math/Quat.h"

#include "Containers/UnrealString.h"
#include "Math/MathText.h"
#include "Math/Rotator.h"

using namespace VeMathText;

const FQuat FQuat::Identity(0.f, 0.f, 0.f, 1.f);

FQuat::FQuat(const FRotator& R) { *this = R.Quaternion(); }

FQuat::FQuat(FVector Axis, float AngleRad)
{
	const float HalfA = 0.5f * AngleRad;
	float S, C;
	FMath::SinCos(&S, &C, HalfA);
	X = S * Axis.X;
	Y = S * Axis.Y;
	Z = S * Axis.Z;
	W = C;
}

FRotator FQuat::Rotator() const
{
	// For a unit quaternion this is half the sine of the pitch, from -0.5 to 0.5. Beyond the
	// threshold, within about 0.08 degrees of straight up or down, yaw and roll turn about the
	// same line, so roll is worked out from yaw.
	const float SingularityTest = Z * X - W * Y;
	const float YawY = 2.f * (W * Z + X * Y);
	const float YawX = (1.f - 2.f * (FMath::Square(Y) + FMath::Square(Z)));
	const float SingularityThreshold = 0.4999995f;
	const float RadToDeg = (180.f) / PI;
	FRotator R;
	if (SingularityTest < -SingularityThreshold)
	{
		R.Pitch = -90.f;
		R.Yaw = FMath::Atan2(YawY, YawX) * RadToDeg;
		R.Roll = FRotator::NormalizeAxis(-R.Yaw - (2.f * FMath::Atan2(X, W) * RadToDeg));
	}
	else if (SingularityTest > SingularityThreshold)
	{
		R.Pitch = 90.f;
		R.Yaw = FMath::Atan2(YawY, YawX) * RadToDeg;
		R.Roll = FRotator::NormalizeAxis(R.Yaw - (2.f * FMath::Atan2(X, W) * RadToDeg));
	}
	else
	{
		R.Pitch = FMath::Asin(2.f * SingularityTest) * RadToDeg;
		R.Yaw = FMath::Atan2(YawY, YawX) * RadToDeg;
		R.Roll = FMath::Atan2(-2.f * (W * X + Y * Z), (1.f - 2.f * (FMath::Square(X) + FMath::Square(Y)))) * RadToDeg;
	}
	return R;
}

void FQuat::ToAxisAndAngle(FVector& Axis, float& Angle) const
{
	Angle = GetAngle();
	Axis = GetRotationAxis();
}

FVector FQuat::GetRotationAxis() const
{
	const float S = FMath::Sqrt(FMath::Max(1.f - (W * W), 0.f));
	if (S >= 0.0001f)
		return FVector(X / S, Y / S, Z / S);
	return FVector(1.f, 0.f, 0.f);
}

namespace
{
FQuat FindBetweenHelper(const FVector& A, const FVector& B, float NormAB)
{
	// Normalizing the cross product together with W = |A||B| + A.B halves the angle without
	// trigonometry. X axis to Y axis gives (0, 0, 1, 1), then (0, 0, 0.707, 0.707), a 90 degree
	// turn about Z.
	float W = NormAB + FVector::DotProduct(A, B);
	FQuat Result;
	if (W >= 1e-6f * NormAB)
	{
		Result = FQuat(A.Y * B.Z - A.Z * B.Y, A.Z * B.X - A.X * B.Z, A.X * B.Y - A.Y * B.X, W);
	}
	else
	{
		// Opposite vectors: any perpendicular axis will do.
		W = 0.f;
		Result = FMath::Abs(A.X) > FMath::Abs(A.Y) ? FQuat(-A.Z, 0.f, A.X, W) : FQuat(0.f, -A.Z, A.Y, W);
	}
	Result.Normalize();
	return Result;
}
}

FQuat FQuat::FindBetweenNormals(const FVector& A, const FVector& B) { return FindBetweenHelper(A, B, 1.f); }
FQuat FQuat::FindBetweenVectors(const FVector& A, const FVector& B)
{
	return FindBetweenHelper(A, B, FMath::Sqrt(A.SizeSquared() * B.SizeSquared()));
}

FQuat FQuat::Slerp(const FQuat& Quat1, const FQuat& Quat2, float Alpha)
{
	const float RawCosom = Quat1 | Quat2;
	const float Cosom = RawCosom >= 0.f ? RawCosom : -RawCosom;
	float Scale0, Scale1;
	if (Cosom < 0.9999f)
	{
		const float Omega = FMath::Acos(Cosom);
		const float InvSin = 1.f / FMath::Sin(Omega);
		Scale0 = FMath::Sin((1.f - Alpha) * Omega) * InvSin;
		Scale1 = FMath::Sin(Alpha * Omega) * InvSin;
	}
	else
	{
		Scale0 = 1.0f - Alpha;
		Scale1 = Alpha;
	}
	// q and -q are the same rotation, so flipping the weight of Quat2 on a negative dot product
	// takes the shorter arc.
	Scale1 = RawCosom >= 0.f ? Scale1 : -Scale1;
	FQuat Result = Quat1 * Scale0 + Quat2 * Scale1;
	Result.Normalize();
	return Result;
}

FString FQuat::ToString() const { return FString::Printf(TEXT("X=%.9f Y=%.9f Z=%.9f W=%.9f"), X, Y, Z, W); }
bool FQuat::InitFromString(const FString& S)
{
	X = Y = Z = 0.f;
	W = 1.f;
	return ReadFloatKey(S, TEXT("X="), X) && ReadFloatKey(S, TEXT("Y="), Y) && ReadFloatKey(S, TEXT("Z="), Z) && ReadFloatKey(S, TEXT("W="), W);
}
