/*
 * Holds an orientation as three separate angles in degrees and converts it between wrapped,
 * compressed and vector forms. Arithmetic works per axis without wrapping, so a sum may pass 360
 * until a caller wraps it. NormalizeAxis builds on ClampAxis, and the comparisons with a tolerance
 * go through NormalizeAxis so that whole turns drop out.
 */
#pragma once

#include "HAL/Platform.h"
#include "Math/UnrealMathUtility.h"
#include "Math/Vector.h"

// A forward declaration is enough for the signatures below; code that calls Quaternion() needs the
// complete type.
struct FQuat;

// Orientation in degrees: Pitch about Y (up is positive), Yaw about Z, Roll about X.
struct CORE_API FRotator
{
	float Pitch = 0.f;
	float Yaw = 0.f;
	float Roll = 0.f;

	static const FRotator ZeroRotator;

	constexpr FRotator() = default;
	constexpr FRotator(float InPitch, float InYaw, float InRoll) : Pitch(InPitch), Yaw(InYaw), Roll(InRoll) {}
	explicit constexpr FRotator(float InF) : Pitch(InF), Yaw(InF), Roll(InF) {}
	explicit constexpr FRotator(EForceInit) {}
	explicit FRotator(const FQuat& Quat);

	constexpr FRotator operator+(const FRotator& R) const { return FRotator(Pitch + R.Pitch, Yaw + R.Yaw, Roll + R.Roll); }
	constexpr FRotator operator-(const FRotator& R) const { return FRotator(Pitch - R.Pitch, Yaw - R.Yaw, Roll - R.Roll); }
	constexpr FRotator operator*(float Scale) const { return FRotator(Pitch * Scale, Yaw * Scale, Roll * Scale); }
	// Negates each angle, which in general is not the inverse rotation once more than one axis is
	// involved.
	constexpr FRotator operator-() const { return FRotator(-Pitch, -Yaw, -Roll); }
	FRotator& operator+=(const FRotator& R) { Pitch += R.Pitch; Yaw += R.Yaw; Roll += R.Roll; return *this; }
	FRotator& operator-=(const FRotator& R) { Pitch -= R.Pitch; Yaw -= R.Yaw; Roll -= R.Roll; return *this; }
	FRotator& operator*=(float Scale) { Pitch *= Scale; Yaw *= Scale; Roll *= Scale; return *this; }
	// Compares raw angles, so yaw 0 and yaw 360 differ here although Equals accepts them.
	friend constexpr bool operator==(const FRotator& A, const FRotator& B) { return A.Pitch == B.Pitch && A.Yaw == B.Yaw && A.Roll == B.Roll; }

	bool IsZero() const { return ClampAxis(Pitch) == 0.f && ClampAxis(Yaw) == 0.f && ClampAxis(Roll) == 0.f; }
	bool IsNearlyZero(float Tolerance = KINDA_SMALL_NUMBER) const
	{
		return FMath::Abs(NormalizeAxis(Pitch)) <= Tolerance && FMath::Abs(NormalizeAxis(Yaw)) <= Tolerance && FMath::Abs(NormalizeAxis(Roll)) <= Tolerance;
	}
	// Same orientation per axis within Tolerance degrees (360 apart counts as equal).
	bool Equals(const FRotator& R, float Tolerance = KINDA_SMALL_NUMBER) const
	{
		return FMath::Abs(NormalizeAxis(Pitch - R.Pitch)) <= Tolerance && FMath::Abs(NormalizeAxis(Yaw - R.Yaw)) <= Tolerance &&
			FMath::Abs(NormalizeAxis(Roll - R.Roll)) <= Tolerance;
	}
	bool ContainsNaN() const { return !FMath::IsFinite(Pitch) || !FMath::IsFinite(Yaw) || !FMath::IsFinite(Roll); }
	// Changes this rotator in place and returns a copy of the result.
	FRotator Add(float DeltaPitch, float DeltaYaw, float DeltaRoll) { Pitch += DeltaPitch; Yaw += DeltaYaw; Roll += DeltaRoll; return *this; }

	// Angle in [0, 360).
	static float ClampAxis(float Angle)
	{
		// Fmod keeps the sign of its input, so -90 stays -90 here and the next line lifts it to
		// 270.
		Angle = FMath::Fmod(Angle, 360.f);
		if (Angle < 0.f) Angle += 360.f;
		return Angle;
	}
	// Angle in (-180, 180].
	static float NormalizeAxis(float Angle)
	{
		Angle = ClampAxis(Angle);
		// Folds the upper half turn down: 270 becomes -90, while 180 stays 180.
		if (Angle > 180.f) Angle -= 360.f;
		return Angle;
	}
	// One step is 360 / 256 = 1.40625 degrees. The mask wraps whole turns and negatives: -90
	// rounds to -64, is stored as 192 and decompresses to 270.
	static uint8 CompressAxisToByte(float Angle) { return (uint8)(FMath::RoundToInt(Angle * 256.f / 360.f) & 0xFF); }
	static float DecompressAxisFromByte(uint8 Angle) { return (float)Angle * 360.f / 256.f; }
	// Same scheme with steps of about 0.0055 degrees; 90 is stored as 16384.
	static uint16 CompressAxisToShort(float Angle) { return (uint16)(FMath::RoundToInt(Angle * 65536.f / 360.f) & 0xFFFF); }
	static float DecompressAxisFromShort(uint16 Angle) { return (float)Angle * 360.f / 65536.f; }

	void Normalize() { Pitch = NormalizeAxis(Pitch); Yaw = NormalizeAxis(Yaw); Roll = NormalizeAxis(Roll); }
	FRotator GetNormalized() const { FRotator R(*this); R.Normalize(); return R; }
	FRotator GetDenormalized() const { return FRotator(ClampAxis(Pitch), ClampAxis(Yaw), ClampAxis(Roll)); }
	FRotator GetInverse() const;
	// Wraps each angle into one turn rather than limiting it at a bound: 370 becomes 10.
	FRotator Clamp() const { return GetDenormalized(); }

	// Unit vector pointing along this orientation's X axis.
	FVector Vector() const;
	FQuat Quaternion() const;
	// The vector is ordered by rotation axis, X roll, Y pitch, Z yaw, unlike the constructor's
	// pitch, yaw, roll. MakeFromEuler undoes exactly this order.
	FVector Euler() const { return FVector(Roll, Pitch, Yaw); }
	static FRotator MakeFromEuler(const FVector& Euler) { return FRotator(Euler.Y, Euler.Z, Euler.X); }
	FVector RotateVector(const FVector& V) const;
	FVector UnrotateVector(const FVector& V) const;

	FString ToString() const;
	FString ToCompactString() const;
	bool InitFromString(const FString& InSourceString);
};

inline constexpr FRotator operator*(float Scale, const FRotator& R) { return R * Scale; }
inline uint32 GetTypeHash(const FRotator& R) { return HashCombine(HashCombine(GetTypeHash(R.Pitch), GetTypeHash(R.Yaw)), GetTypeHash(R.Roll)); }
