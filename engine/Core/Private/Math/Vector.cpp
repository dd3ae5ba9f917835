/*
 * Defines the vector constants and converts vectors to angles, rotated copies and text. Rotation
 * returns degrees and RotateAngleAxis takes them, but UnitCartesianToSpherical works in radians.
 * InitFromString starts from zero and needs the X, Y and Z keys; ToString keeps three decimals, so
 * a round trip through text loses finer detail.
 */
#include "Math/Vector.h"

#include "Containers/UnrealString.h"
#include "Math/MathText.h"
#include "Math/Rotator.h"
#include "Math/Vector2D.h"

using namespace VeMathText;

const FVector FVector::ZeroVector(0.f, 0.f, 0.f);
const FVector FVector::OneVector(1.f, 1.f, 1.f);
const FVector FVector::UpVector(0.f, 0.f, 1.f);
const FVector FVector::DownVector(0.f, 0.f, -1.f);
const FVector FVector::ForwardVector(1.f, 0.f, 0.f);
const FVector FVector::BackwardVector(-1.f, 0.f, 0.f);
const FVector FVector::RightVector(0.f, 1.f, 0.f);
const FVector FVector::LeftVector(0.f, -1.f, 0.f);
const FVector FVector::XAxisVector(1.f, 0.f, 0.f);
const FVector FVector::YAxisVector(0.f, 1.f, 0.f);
const FVector FVector::ZAxisVector(0.f, 0.f, 1.f);

FString FVector::ToString() const { return FString::Printf(TEXT("X=%3.3f Y=%3.3f Z=%3.3f"), X, Y, Z); }
FString FVector::ToCompactString() const { return FString::Printf(TEXT("V(X=%.2f, Y=%.2f, Z=%.2f)"), X, Y, Z); }
bool FVector::InitFromString(const FString& S)
{
	X = Y = Z = 0.f;
	return ReadFloatKey(S, TEXT("X="), X) && ReadFloatKey(S, TEXT("Y="), Y) && ReadFloatKey(S, TEXT("Z="), Z);
}

FRotator FVector::Rotation() const
{
	FRotator R;
	// Atan2 accepts zeros, so the zero vector gives a zero rotator and a vertical one such as (0,
	// 0, 5) gives pitch 90 and yaw 0.
	R.Yaw = FMath::Atan2(Y, X) * (180.f / PI);
	R.Pitch = FMath::Atan2(Z, FMath::Sqrt(X * X + Y * Y)) * (180.f / PI);
	R.Roll = 0.f;
	return R;
}
FRotator FVector::ToOrientationRotator() const { return Rotation(); }

FVector2D FVector::UnitCartesianToSpherical() const { return FVector2D(FMath::Acos(Z), FMath::Atan2(Y, X)); }

FVector FVector::RotateAngleAxis(float AngleDeg, const FVector& Axis) const
{
	// Axis is used as given and must have unit length, or the result is distorted. Turning (1, 0,
	// 0) by 90 degrees about Z has S = 1 and C = 0, giving (0, 1, 0).
	float S, C;
	FMath::SinCos(&S, &C, FMath::DegreesToRadians(AngleDeg));
	const float XX = Axis.X * Axis.X, YY = Axis.Y * Axis.Y, ZZ = Axis.Z * Axis.Z;
	const float XY = Axis.X * Axis.Y, YZ = Axis.Y * Axis.Z, ZX = Axis.Z * Axis.X;
	const float XS = Axis.X * S, YS = Axis.Y * S, ZS = Axis.Z * S;
	const float OMC = 1.f - C;
	return FVector((OMC * XX + C) * X + (OMC * XY - ZS) * Y + (OMC * ZX + YS) * Z,
		(OMC * XY + ZS) * X + (OMC * YY + C) * Y + (OMC * YZ - XS) * Z,
		(OMC * ZX - YS) * X + (OMC * YZ + XS) * Y + (OMC * ZZ + C) * Z);
}
