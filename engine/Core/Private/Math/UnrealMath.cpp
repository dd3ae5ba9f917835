/*
 * Implements constants, text parsing, interpolation, random numbers and rotation conversions for
 * the core math types. The InitFromString methods reset their members, then read labelled numbers
 * through ReadFloatKey or ReadIntKey, stopping at the first one that fails. FRotator and FQuat
 * convert into each other, with degrees on the rotator side and half angles in radians on the
 * quaternion side. Rand, FRand and VRand share one generator, which GenerateNewSeed also draws
 * from, so a call to one shifts what the others return next.
 */
#include "Math/UnrealMathUtility.h"

#include "Containers/UnrealString.h"
#include "Math/Box.h"
#include "Math/Color.h"
#include "Math/IntPoint.h"
#include "Math/IntVector.h"
#include "Math/Matrix.h"
#include "Math/Quat.h"
#include "Math/RandomStream.h"
#include "Math/Rotator.h"
#include "Math/Transform.h"
#include "Math/Vector.h"
#include "Math/Vector2D.h"

#include <random>

// ---- Constants ----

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
const FVector2D FVector2D::ZeroVector(0.f, 0.f);
const FVector2D FVector2D::UnitVector(1.f, 1.f);
const FIntPoint FIntPoint::ZeroValue(0, 0);
const FIntPoint FIntPoint::NoneValue(INDEX_NONE, INDEX_NONE);
const FIntVector FIntVector::ZeroValue(0, 0, 0);
const FIntVector FIntVector::NoneValue(INDEX_NONE, INDEX_NONE, INDEX_NONE);
const FRotator FRotator::ZeroRotator(0.f, 0.f, 0.f);
const FQuat FQuat::Identity(0.f, 0.f, 0.f, 1.f);
const FTransform FTransform::Identity;
const FMatrix FMatrix::Identity;

// ---- Parsing helpers for InitFromString ----

namespace
{
// Out is written only on success, which lets callers preset defaults. Find ignores letter case;
// Upper is a plain copy of Source, so Pos is a valid index into both.
bool ReadFloatKey(const FString& Source, const TCHAR* Key, float& Out)
{
	const FString Upper = Source;
	int32 Pos = 0;
	for (;;)
	{
		Pos = Upper.Find(Key, ESearchCase::IgnoreCase, ESearchDir::FromStart, Pos);
		if (Pos == INDEX_NONE)
			return false;
		// The key must start a word so that "Y=" does not match inside "XY=".
		if (Pos == 0 || !FChar::IsAlpha(Upper[Pos - 1]))
			break;
		// Step past the refused match, or Find would return it forever. For "Y=" in "XY=3 Y=5",
		// index 1 is refused because of the X before it, and index 5 is taken.
		++Pos;
	}
	const TCHAR* Value = *Source + Pos + FCString::Strlen(Key);
	TCHAR* End = nullptr;
	FCString::Strtoi64(Value, &End, 10); // rejects keys with no number at all
	// The integer parse consumes nothing from a value such as .5, so a leading point or sign is
	// also accepted and left to Atof.
	if (End == Value && !(*Value == '.' || *Value == '-' || *Value == '+'))
		return false;
	Out = FCString::Atof(Value);
	return true;
}

bool ReadIntKey(const FString& Source, const TCHAR* Key, int32& Out)
{
	// F only shows that the key has a value. Out is parsed again as an integer because a float
	// cannot hold every int32: 16777217 would become 16777216.
	float F = 0.f;
	if (!ReadFloatKey(Source, Key, F))
		return false;
	const int32 Pos = Source.Find(Key);
	Out = FCString::Atoi(*Source + Pos + FCString::Strlen(Key));
	return true;
}
}

// ---- FMath ----

float FMath::ClampAngle(float AngleDegrees, float MinAngleDegrees, float MaxAngleDegrees)
{
	// The range runs upward from min to max and may cross 180. Min 170 and max -170 give a width
	// of 20, MaxDelta 10 and centre 180; an angle of 150 lies -30 from the centre and is clamped
	// to 170.
	const float MaxDelta = FRotator::ClampAxis(MaxAngleDegrees - MinAngleDegrees) * 0.5f;
	const float RangeCenter = FRotator::ClampAxis(MinAngleDegrees + MaxDelta);
	const float DeltaFromCenter = FRotator::NormalizeAxis(AngleDegrees - RangeCenter);
	if (DeltaFromCenter > MaxDelta)
		return FRotator::NormalizeAxis(RangeCenter + MaxDelta);
	if (DeltaFromCenter < -MaxDelta)
		return FRotator::NormalizeAxis(RangeCenter - MaxDelta);
	return FRotator::NormalizeAxis(AngleDegrees);
}

float FMath::FInterpTo(float Current, float Target, float DeltaTime, float InterpSpeed)
{
	if (InterpSpeed <= 0.f)
		return Target;
	const float Dist = Target - Current;
	if (Square(Dist) < SMALL_NUMBER)
		return Target;
	// Covers a share of the remaining distance, so movement slows near Target: from 0 to 10 with
	// DeltaTime 0.1 and speed 2 it goes to 2, then 3.6. The clamp at 1 stops a long frame from
	// overshooting.
	const float DeltaMove = Dist * Clamp<float>(DeltaTime * InterpSpeed, 0.f, 1.f);
	return Current + DeltaMove;
}

float FMath::FInterpConstantTo(float Current, float Target, float DeltaTime, float InterpSpeed)
{
	const float Dist = Target - Current;
	if (Square(Dist) < SMALL_NUMBER)
		return Target;
	// The step does not depend on the distance, so a speed of 0 holds Current here, where
	// FInterpTo would jump to Target.
	const float Step = InterpSpeed * DeltaTime;
	return Current + Clamp<float>(Dist, -Step, Step);
}

FVector FMath::VInterpTo(const FVector& Current, const FVector& Target, float DeltaTime, float InterpSpeed)
{
	if (InterpSpeed <= 0.f)
		return Target;
	const FVector Dist = Target - Current;
	if (Dist.SizeSquared() < KINDA_SMALL_NUMBER)
		return Target;
	return Current + Dist * Clamp<float>(DeltaTime * InterpSpeed, 0.f, 1.f);
}

FVector FMath::VInterpConstantTo(const FVector& Current, const FVector& Target, float DeltaTime, float InterpSpeed)
{
	const FVector Delta = Target - Current;
	const float DeltaM = Delta.Size();
	const float MaxStep = InterpSpeed * DeltaTime;
	if (DeltaM > MaxStep)
	{
		// DeltaM exceeds a positive MaxStep in this branch, so the division cannot be by zero. A
		// zero or negative step stays at Current.
		if (MaxStep > 0.f)
			return Current + (Delta / DeltaM) * MaxStep;
		return Current;
	}
	return Target;
}

FRotator FMath::RInterpTo(const FRotator& Current, const FRotator& Target, float DeltaTime, float InterpSpeed)
{
	// This test comes before the speed test, so a frame of zero length changes nothing even when
	// InterpSpeed is 0.
	if (DeltaTime == 0.f || Current == Target)
		return Current;
	if (InterpSpeed <= 0.f)
		return Target;
	// Normalizing the difference picks the short way round: yaw 170 to -170 is -340, which becomes
	// 20.
	const FRotator Delta = (Target - Current).GetNormalized();
	if (Delta.IsNearlyZero())
		return Target;
	const FRotator DeltaMove = Delta * Clamp<float>(InterpSpeed * DeltaTime, 0.f, 1.f);
	return (Current + DeltaMove).GetNormalized();
}

FRotator FMath::RInterpConstantTo(const FRotator& Current, const FRotator& Target, float DeltaTime, float InterpSpeed)
{
	if (DeltaTime == 0.f || Current == Target)
		return Current;
	if (InterpSpeed <= 0.f)
		return Target;
	const float Step = InterpSpeed * DeltaTime;
	const FRotator DeltaMove = (Target - Current).GetNormalized();
	// The axes are stepped separately and may arrive at different times: with Step 10, a pitch gap
	// of 5 closes now while a yaw gap of 30 needs three calls.
	FRotator Result = Current;
	Result.Pitch += Clamp(DeltaMove.Pitch, -Step, Step);
	Result.Yaw += Clamp(DeltaMove.Yaw, -Step, Step);
	Result.Roll += Clamp(DeltaMove.Roll, -Step, Step);
	return Result.GetNormalized();
}

namespace
{
std::mt19937& GlobalRandom()
{
	// Built on first use with a fixed seed, so each run repeats the same sequence until RandInit
	// reseeds it.
	static std::mt19937 Engine(0x5EED);
	return Engine;
}
}

int32 FMath::Rand() { return (int32)(GlobalRandom()() >> 1); }
void FMath::RandInit(int32 Seed) { GlobalRandom().seed((uint32)Seed); }
// The top 24 bits fit a float exactly, so the result lies in [0, 1): the largest is 16777215 /
// 16777216, and rounding never reaches 1.
float FMath::FRand() { return (float)(GlobalRandom()() >> 8) * (1.0f / 16777216.0f); }
FVector FMath::VRand()
{
	FVector Result;
	float L;
	// Draw points in a cube until one falls inside the unit ball; otherwise directions towards the
	// corners of the cube would be favoured. Points very near the origin are refused too, since
	// GetUnsafeNormal needs a usable length.
	do
	{
		Result = FVector(FRand() * 2.f - 1.f, FRand() * 2.f - 1.f, FRand() * 2.f - 1.f);
		L = Result.SizeSquared();
	} while (L > 1.f || L < KINDA_SMALL_NUMBER);
	return Result.GetUnsafeNormal();
}

// ---- Vectors ----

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
	R.Yaw = FMath::Atan2(Y, X) * (180.f / PI);
	R.Pitch = FMath::Atan2(Z, FMath::Sqrt(X * X + Y * Y)) * (180.f / PI);
	R.Roll = 0.f;
	return R;
}
FRotator FVector::ToOrientationRotator() const { return Rotation(); }

// Needs a unit vector. The result is in radians, first the angle from +Z, then the angle around Z
// from +X: (0, 1, 0) gives PI / 2 for both.
FVector2D FVector::UnitCartesianToSpherical() const { return FVector2D(FMath::Acos(Z), FMath::Atan2(Y, X)); }

FVector FVector::RotateAngleAxis(float AngleDeg, const FVector& Axis) const
{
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

FString FVector2D::ToString() const { return FString::Printf(TEXT("X=%3.3f Y=%3.3f"), X, Y); }
bool FVector2D::InitFromString(const FString& S)
{
	X = Y = 0.f;
	return ReadFloatKey(S, TEXT("X="), X) && ReadFloatKey(S, TEXT("Y="), Y);
}
FVector2D FVector2D::GetRotated(float AngleDeg) const
{
	float S, C;
	FMath::SinCos(&S, &C, FMath::DegreesToRadians(AngleDeg));
	return FVector2D(C * X - S * Y, S * X + C * Y);
}

FString FIntPoint::ToString() const { return FString::Printf(TEXT("X=%d Y=%d"), X, Y); }
bool FIntPoint::InitFromString(const FString& S)
{
	X = Y = 0;
	return ReadIntKey(S, TEXT("X="), X) && ReadIntKey(S, TEXT("Y="), Y);
}
FString FIntVector::ToString() const { return FString::Printf(TEXT("X=%d Y=%d Z=%d"), X, Y, Z); }

// ---- Rotations ----

FRotator::FRotator(const FQuat& Quat) { *this = Quat.Rotator(); }

FVector FRotator::Vector() const
{
	float CP, SP, CY, SY;
	FMath::SinCos(&SP, &CP, FMath::DegreesToRadians(FMath::Fmod(Pitch, 360.f)));
	FMath::SinCos(&SY, &CY, FMath::DegreesToRadians(FMath::Fmod(Yaw, 360.f)));
	return FVector(CP * CY, CP * SY, SP);
}

FQuat FRotator::Quaternion() const
{
	const float RadsDividedBy2 = (PI / 180.f) / 2.f;
	float SP, SY, SR, CP, CY, CR;
	FMath::SinCos(&SP, &CP, FMath::Fmod(Pitch, 360.f) * RadsDividedBy2);
	FMath::SinCos(&SY, &CY, FMath::Fmod(Yaw, 360.f) * RadsDividedBy2);
	FMath::SinCos(&SR, &CR, FMath::Fmod(Roll, 360.f) * RadsDividedBy2);
	return FQuat(CR * SP * SY - SR * CP * CY, -CR * SP * CY - SR * CP * SY, CR * CP * SY - SR * SP * CY, CR * CP * CY + SR * SP * SY);
}

// Negating the three angles is not an inverse in general, because turns about different axes do
// not commute; the quaternion inverse avoids that.
FRotator FRotator::GetInverse() const { return Quaternion().Inverse().Rotator(); }
FVector FRotator::RotateVector(const FVector& V) const { return FRotationMatrix(*this).TransformVector(V); }
FVector FRotator::UnrotateVector(const FVector& V) const { return FRotationMatrix(*this).GetTransposed().TransformVector(V); }
FString FRotator::ToString() const { return FString::Printf(TEXT("P=%f Y=%f R=%f"), Pitch, Yaw, Roll); }
FString FRotator::ToCompactString() const { return FString::Printf(TEXT("R(P=%.2f, Y=%.2f, R=%.2f)"), Pitch, Yaw, Roll); }
bool FRotator::InitFromString(const FString& S)
{
	Pitch = Yaw = Roll = 0.f;
	return ReadFloatKey(S, TEXT("P="), Pitch) && ReadFloatKey(S, TEXT("Y="), Yaw) && ReadFloatKey(S, TEXT("R="), Roll);
}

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
		// Asin stays in its domain here, since 2 * SingularityTest is at most 0.999999 in size.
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
	// For a unit quaternion this is the sine of the half angle. Max guards against W rounding past
	// 1. Close to no rotation the axis is undefined, and the X axis is returned.
	const float S = FMath::Sqrt(FMath::Max(1.f - (W * W), 0.f));
	if (S >= 0.0001f)
		return FVector(X / S, Y / S, Z / S);
	return FVector(1.f, 0.f, 0.f);
}

namespace
{
FQuat FindBetweenHelper(const FVector& A, const FVector& B, float NormAB)
{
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
		// Testing for the larger of X and Y keeps the axis from vanishing: for A = (1, 0, 0) the
		// second form would be all zeros.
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
	// Nearly equal rotations have a sine close to zero, so they are blended linearly instead of
	// dividing by it.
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

// ---- Random stream ----

void FRandomStream::GenerateNewSeed() { Initialize(FMath::Rand()); }
FString FRandomStream::ToString() const { return FString::Printf(TEXT("FRandomStream(InitialSeed=%i, Seed=%u)"), InitialSeed, Seed); }
