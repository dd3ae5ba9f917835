/*
 * Stores a rotation as four floats and supplies composition, vector rotation, interpolation and
 * conversions to and from Euler angles. Rotating, inverting and measuring angles assume unit
 * length, which adding or scaling does not preserve, so such results need normalising before use.
 * Axis getters rotate a basis vector, and the Euler helpers go through the rotator type. A
 * quaternion and its negation stand for one rotation, which tolerant comparison and angular
 * distance allow for but exact equality does not.
 */
#pragma once

#include "HAL/Platform.h"
#include "Math/Rotator.h"
#include "Math/UnrealMathUtility.h"
#include "Math/Vector.h"

// Rotation quaternion. A * B is the rotation that applies B first, then A.
struct CORE_API FQuat
{
	float X = 0.f;
	float Y = 0.f;
	float Z = 0.f;
	float W = 1.f;

	static const FQuat Identity;

	constexpr FQuat() = default;
	constexpr FQuat(float InX, float InY, float InZ, float InW) : X(InX), Y(InY), Z(InZ), W(InW) {}
	// ForceInitToZero produces the all-zero value, usable as a starting sum but not as a rotation;
	// other arguments give identity.
	explicit constexpr FQuat(EForceInit E) : W(E == ForceInitToZero ? 0.f : 1.f) {}
	explicit FQuat(const FRotator& R);
	// Rotation by AngleRad radians about Axis (which must be normalised).
	FQuat(FVector Axis, float AngleRad);

	FQuat operator*(const FQuat& Q) const
	{
		return FQuat(
			W * Q.X + X * Q.W + Y * Q.Z - Z * Q.Y,
			W * Q.Y - X * Q.Z + Y * Q.W + Z * Q.X,
			W * Q.Z + X * Q.Y - Y * Q.X + Z * Q.W,
			W * Q.W - X * Q.X - Y * Q.Y - Z * Q.Z);
	}
	// Q goes on the right, so it is applied before the rotation already held.
	FQuat& operator*=(const FQuat& Q) { *this = *this * Q; return *this; }
	FVector operator*(const FVector& V) const { return RotateVector(V); }
	constexpr FQuat operator*(float Scale) const { return FQuat(X * Scale, Y * Scale, Z * Scale, W * Scale); }
	constexpr FQuat operator/(float Scale) const { return FQuat(X / Scale, Y / Scale, Z / Scale, W / Scale); }
	constexpr FQuat operator+(const FQuat& Q) const { return FQuat(X + Q.X, Y + Q.Y, Z + Q.Z, W + Q.W); }
	constexpr FQuat operator-(const FQuat& Q) const { return FQuat(X - Q.X, Y - Q.Y, Z - Q.Z, W - Q.W); }
	constexpr FQuat operator-() const { return FQuat(-X, -Y, -Z, -W); }
	constexpr float operator|(const FQuat& Q) const { return X * Q.X + Y * Q.Y + Z * Q.Z + W * Q.W; }
	friend constexpr bool operator==(const FQuat& A, const FQuat& B) { return A.X == B.X && A.Y == B.Y && A.Z == B.Z && A.W == B.W; }

	// Same rotation within Tolerance (q and -q are the same rotation).
	bool Equals(const FQuat& Q, float Tolerance = KINDA_SMALL_NUMBER) const
	{
		return (FMath::Abs(X - Q.X) <= Tolerance && FMath::Abs(Y - Q.Y) <= Tolerance && FMath::Abs(Z - Q.Z) <= Tolerance && FMath::Abs(W - Q.W) <= Tolerance) ||
			(FMath::Abs(X + Q.X) <= Tolerance && FMath::Abs(Y + Q.Y) <= Tolerance && FMath::Abs(Z + Q.Z) <= Tolerance && FMath::Abs(W + Q.W) <= Tolerance);
	}
	bool IsIdentity(float Tolerance = SMALL_NUMBER) const { return Equals(Identity, Tolerance); }
	float SizeSquared() const { return X * X + Y * Y + Z * Z + W * W; }
	float Size() const { return FMath::Sqrt(SizeSquared()); }
	bool IsNormalized() const { return FMath::Abs(1.f - SizeSquared()) < THRESH_QUAT_NORMALIZED; }
	void Normalize(float Tolerance = SMALL_NUMBER)
	{
		const float SquareSum = SizeSquared();
		// Tolerance is compared with the squared length. Anything shorter becomes identity, which
		// avoids dividing by zero.
		if (SquareSum >= Tolerance)
		{
			const float Scale = 1.f / FMath::Sqrt(SquareSum);
			X *= Scale; Y *= Scale; Z *= Scale; W *= Scale;
		}
		else
		{
			*this = Identity;
		}
	}
	FQuat GetNormalized(float Tolerance = SMALL_NUMBER) const { FQuat Q(*this); Q.Normalize(Tolerance); return Q; }
	bool ContainsNaN() const { return !FMath::IsFinite(X) || !FMath::IsFinite(Y) || !FMath::IsFinite(Z) || !FMath::IsFinite(W); }

	// Inverse of a unit quaternion.
	FQuat Inverse() const { return FQuat(-X, -Y, -Z, W); }
	// Expands q * V * inverse(q) into two cross products, which holds for unit length only. For 90
	// degrees about Z, Q is (0, 0, 0.707) and W is 0.707: V (1, 0, 0) gives T (0, 1.414, 0), and
	// the sum is (1, 0, 0) + (0, 1, 0) + (-1, 0, 0) = (0, 1, 0).
	FVector RotateVector(FVector V) const
	{
		const FVector Q(X, Y, Z);
		const FVector T = FVector::CrossProduct(Q, V) * 2.f;
		return V + (T * W) + FVector::CrossProduct(Q, T);
	}
	// Same formula with the vector part negated, which is rotation by the inverse.
	FVector UnrotateVector(FVector V) const
	{
		const FVector Q(-X, -Y, -Z);
		const FVector T = FVector::CrossProduct(Q, V) * 2.f;
		return V + (T * W) + FVector::CrossProduct(Q, T);
	}
	FRotator Rotator() const;
	FVector Euler() const { return Rotator().Euler(); }
	static FQuat MakeFromEuler(const FVector& Euler) { return FQuat(FRotator::MakeFromEuler(Euler)); }
	FVector GetAxisX() const { return RotateVector(FVector(1.f, 0.f, 0.f)); }
	FVector GetAxisY() const { return RotateVector(FVector(0.f, 1.f, 0.f)); }
	FVector GetAxisZ() const { return RotateVector(FVector(0.f, 0.f, 1.f)); }
	FVector GetForwardVector() const { return GetAxisX(); }
	FVector GetRightVector() const { return GetAxisY(); }
	FVector GetUpVector() const { return GetAxisZ(); }
	FVector Vector() const { return GetAxisX(); }
	// W is the cosine of half the angle, so W = 0 gives pi.
	float GetAngle() const { return 2.f * FMath::Acos(W); }
	void ToAxisAndAngle(FVector& Axis, float& Angle) const;
	FVector GetRotationAxis() const;
	float AngularDistance(const FQuat& Q) const
	{
		const float InnerProd = X * Q.X + Y * Q.Y + Z * Q.Z + W * Q.W;
		// Doubles the half-angle through cos(2a) = 2 * cos(a)^2 - 1. Squaring removes the sign, so
		// Q and -Q give the same distance.
		return FMath::Acos((2.f * InnerProd * InnerProd) - 1.f);
	}
	static FQuat FindBetweenNormals(const FVector& Normal1, const FVector& Normal2);
	static FQuat FindBetweenVectors(const FVector& Vector1, const FVector& Vector2);
	static FQuat FindBetween(const FVector& Vector1, const FVector& Vector2) { return FindBetweenVectors(Vector1, Vector2); }
	// Spherical interpolation along the shorter arc, normalised.
	static FQuat Slerp(const FQuat& Quat1, const FQuat& Quat2, float Slerp);
	static FQuat FastLerp(const FQuat& A, const FQuat& B, float Alpha)
	{
		const float DotResult = A | B;
		// Flips A when the dot product is negative, so the blend takes the shorter arc. For A
		// identity, B its negation and Alpha 0.5, W becomes -0.5 - 0.5 = -1 instead of cancelling
		// to 0. The result is not normalised.
		const float Bias = DotResult >= 0.f ? 1.f : -1.f;
		return (B * Alpha) + (A * (Bias * (1.f - Alpha)));
	}

	FString ToString() const;
	bool InitFromString(const FString& InSourceString);
};

inline uint32 GetTypeHash(const FQuat& Q)
{
	return HashCombine(HashCombine(GetTypeHash(Q.X), GetTypeHash(Q.Y)), HashCombine(GetTypeHash(Q.Z), GetTypeHash(Q.W)));
}
