/*
 * Supplies the three-component float vector used for positions, directions and scales, with a
 * plain four-component companion. Operators work per component, except ^ and |, which are the
 * cross and dot products that the named functions and the projections rely on. Length queries come
 * in exact and squared forms; the squared ones avoid the square root. Normalizing methods differ
 * mainly in how they treat a vector too short to have a direction, so the choice between them
 * matters to callers.
 */
#pragma once

#include "HAL/Platform.h"
#include "Math/Axis.h"
#include "Math/IntPoint.h"
#include "Math/IntVector.h"
#include "Math/UnrealMathUtility.h"
#include "Math/Vector2D.h"
#include "Templates/TypeHash.h"

// FString and FRotator appear here just in function declarations, so forward declarations suffice;
// callers that use them by value need the full types.
class FString;
struct FRotator;

// Single-precision 3D vector: X forward, Y right, Z up.
struct CORE_API FVector
{
	float X = 0.f;
	float Y = 0.f;
	float Z = 0.f;

	static const FVector ZeroVector;
	static const FVector OneVector;
	static const FVector UpVector;
	static const FVector DownVector;
	static const FVector ForwardVector;
	static const FVector BackwardVector;
	static const FVector RightVector;
	static const FVector LeftVector;
	static const FVector XAxisVector;
	static const FVector YAxisVector;
	static const FVector ZAxisVector;

	constexpr FVector() = default;
	constexpr FVector(float InX, float InY, float InZ) : X(InX), Y(InY), Z(InZ) {}
	explicit constexpr FVector(float InF) : X(InF), Y(InF), Z(InF) {}
	// The argument just selects this overload; the member initializers set the components to zero.
	explicit constexpr FVector(EForceInit) {}
	constexpr FVector(const FVector2D& V, float InZ) : X(V.X), Y(V.Y), Z(InZ) {}
	explicit constexpr FVector(const FIntVector& V) : X((float)V.X), Y((float)V.Y), Z((float)V.Z) {}
	explicit constexpr FVector(const FIntPoint& P) : X((float)P.X), Y((float)P.Y), Z(0.f) {}

	constexpr FVector operator+(const FVector& V) const { return FVector(X + V.X, Y + V.Y, Z + V.Z); }
	constexpr FVector operator-(const FVector& V) const { return FVector(X - V.X, Y - V.Y, Z - V.Z); }
	// Multiplies per component, as applying a scale needs; the dot product is operator|.
	constexpr FVector operator*(const FVector& V) const { return FVector(X * V.X, Y * V.Y, Z * V.Z); }
	constexpr FVector operator/(const FVector& V) const { return FVector(X / V.X, Y / V.Y, Z / V.Z); }
	constexpr FVector operator*(float Scale) const { return FVector(X * Scale, Y * Scale, Z * Scale); }
	// Divides once and multiplies three times. Scale must not be zero, or the components become
	// infinite or NaN.
	constexpr FVector operator/(float Scale) const { const float R = 1.f / Scale; return FVector(X * R, Y * R, Z * R); }
	constexpr FVector operator+(float Bias) const { return FVector(X + Bias, Y + Bias, Z + Bias); }
	constexpr FVector operator-(float Bias) const { return FVector(X - Bias, Y - Bias, Z - Bias); }
	constexpr FVector operator-() const { return FVector(-X, -Y, -Z); }
	FVector& operator+=(const FVector& V) { X += V.X; Y += V.Y; Z += V.Z; return *this; }
	FVector& operator-=(const FVector& V) { X -= V.X; Y -= V.Y; Z -= V.Z; return *this; }
	FVector& operator*=(const FVector& V) { X *= V.X; Y *= V.Y; Z *= V.Z; return *this; }
	FVector& operator/=(const FVector& V) { X /= V.X; Y /= V.Y; Z /= V.Z; return *this; }
	FVector& operator*=(float Scale) { X *= Scale; Y *= Scale; Z *= Scale; return *this; }
	FVector& operator/=(float V) { const float R = 1.f / V; X *= R; Y *= R; Z *= R; return *this; }
	// Cross and dot product.
	constexpr FVector operator^(const FVector& V) const { return FVector(Y * V.Z - Z * V.Y, Z * V.X - X * V.Z, X * V.Y - Y * V.X); }
	// In C++ | and ^ bind more loosely than arithmetic and comparison operators, so write (A | B)
	// > 0.f with the parentheses.
	constexpr float operator|(const FVector& V) const { return X * V.X + Y * V.Y + Z * V.Z; }
	// Exact comparison; use Equals for values that come out of arithmetic.
	friend constexpr bool operator==(const FVector& A, const FVector& B) { return A.X == B.X && A.Y == B.Y && A.Z == B.Z; }
	// An index other than 0 or 1 selects Z, so the check is what catches an index out of range.
	float& operator[](int32 Index) { check(Index >= 0 && Index < 3); return Index == 0 ? X : (Index == 1 ? Y : Z); }
	float operator[](int32 Index) const { check(Index >= 0 && Index < 3); return Index == 0 ? X : (Index == 1 ? Y : Z); }
	float& Component(int32 Index) { return (*this)[Index]; }
	float Component(int32 Index) const { return (*this)[Index]; }

	static constexpr FVector CrossProduct(const FVector& A, const FVector& B) { return A ^ B; }
	static constexpr float DotProduct(const FVector& A, const FVector& B) { return A | B; }

	void Set(float InX, float InY, float InZ) { X = InX; Y = InY; Z = InZ; }
	float Size() const { return FMath::Sqrt(X * X + Y * Y + Z * Z); }
	constexpr float SizeSquared() const { return X * X + Y * Y + Z * Z; }
	float Size2D() const { return FMath::Sqrt(X * X + Y * Y); }
	constexpr float SizeSquared2D() const { return X * X + Y * Y; }
	static float Dist(const FVector& A, const FVector& B) { return (A - B).Size(); }
	static float Distance(const FVector& A, const FVector& B) { return Dist(A, B); }
	// For a range test compare this with the squared radius: a distance under 10 means a result
	// under 100.
	static constexpr float DistSquared(const FVector& A, const FVector& B) { return (A - B).SizeSquared(); }
	static float Dist2D(const FVector& A, const FVector& B) { return (A - B).Size2D(); }
	static float DistXY(const FVector& A, const FVector& B) { return Dist2D(A, B); }
	static constexpr float DistSquared2D(const FVector& A, const FVector& B) { return (A - B).SizeSquared2D(); }
	static constexpr float DistSquaredXY(const FVector& A, const FVector& B) { return DistSquared2D(A, B); }

	float GetMax() const { return FMath::Max(FMath::Max(X, Y), Z); }
	float GetMin() const { return FMath::Min(FMath::Min(X, Y), Z); }
	float GetAbsMax() const { return FMath::Max(FMath::Max(FMath::Abs(X), FMath::Abs(Y)), FMath::Abs(Z)); }
	float GetAbsMin() const { return FMath::Min(FMath::Min(FMath::Abs(X), FMath::Abs(Y)), FMath::Abs(Z)); }
	FVector GetAbs() const { return FVector(FMath::Abs(X), FMath::Abs(Y), FMath::Abs(Z)); }
	// Zero counts as positive and gives 1, unlike FMath::Sign, which gives 0.
	FVector GetSignVector() const { return FVector(X >= 0 ? 1.f : -1.f, Y >= 0 ? 1.f : -1.f, Z >= 0 ? 1.f : -1.f); }
	FVector ComponentMin(const FVector& O) const { return FVector(FMath::Min(X, O.X), FMath::Min(Y, O.Y), FMath::Min(Z, O.Z)); }
	FVector ComponentMax(const FVector& O) const { return FVector(FMath::Max(X, O.X), FMath::Max(Y, O.Y), FMath::Max(Z, O.Z)); }
	static FVector Min(const FVector& A, const FVector& B) { return A.ComponentMin(B); }
	static FVector Max(const FVector& A, const FVector& B) { return A.ComponentMax(B); }

	// Tests each axis separately, so the accepted region is a cube and the length may exceed
	// Tolerance slightly.
	bool IsNearlyZero(float Tolerance = KINDA_SMALL_NUMBER) const
	{
		return FMath::Abs(X) <= Tolerance && FMath::Abs(Y) <= Tolerance && FMath::Abs(Z) <= Tolerance;
	}
	bool IsZero() const { return X == 0.f && Y == 0.f && Z == 0.f; }
	// Works on the squared length: 1.004 squared is about 1.008 and passes, 1.006 squared is about
	// 1.012 and fails.
	bool IsNormalized() const { return FMath::Abs(1.f - SizeSquared()) < THRESH_VECTOR_NORMALIZED; }
	bool IsUnit(float LengthSquaredTolerance = KINDA_SMALL_NUMBER) const { return FMath::Abs(1.f - SizeSquared()) < LengthSquaredTolerance; }
	bool Equals(const FVector& V, float Tolerance = KINDA_SMALL_NUMBER) const
	{
		return FMath::Abs(X - V.X) <= Tolerance && FMath::Abs(Y - V.Y) <= Tolerance && FMath::Abs(Z - V.Z) <= Tolerance;
	}
	bool AllComponentsEqual(float Tolerance = KINDA_SMALL_NUMBER) const
	{
		return FMath::Abs(X - Y) <= Tolerance && FMath::Abs(X - Z) <= Tolerance && FMath::Abs(Y - Z) <= Tolerance;
	}
	// Also true for infinities, because the test is for finite components.
	bool ContainsNaN() const { return !FMath::IsFinite(X) || !FMath::IsFinite(Y) || !FMath::IsFinite(Z); }

	// Zero vector when the squared length is below Tolerance; a unit vector comes back unchanged.
	FVector GetSafeNormal(float Tolerance = SMALL_NUMBER) const
	{
		const float SquareSum = X * X + Y * Y + Z * Z;
		// An exact match skips the square root and keeps the components bit for bit, so repeated
		// calls do not drift.
		if (SquareSum == 1.f)
			return *this;
		// Tolerance applies to the squared length, so the default turns vectors shorter than about
		// 0.0001 into zero. It must be positive, or a zero vector reaches the division below.
		if (SquareSum < Tolerance)
			return FVector(0.f);
		const float Scale = 1.f / FMath::Sqrt(SquareSum);
		return FVector(X * Scale, Y * Scale, Z * Scale);
	}
	// Normal of the XY part with Z = 0.
	FVector GetSafeNormal2D(float Tolerance = SMALL_NUMBER) const
	{
		const float SquareSum = X * X + Y * Y;
		// The XY part is already of unit length, so just Z needs clearing.
		if (SquareSum == 1.f)
			return Z == 0.f ? *this : FVector(X, Y, 0.f);
		if (SquareSum < Tolerance)
			return FVector(0.f);
		const float Scale = 1.f / FMath::Sqrt(SquareSum);
		return FVector(X * Scale, Y * Scale, 0.f);
	}
	// The caller must guarantee a non-zero length, as FRandomStream::GetUnitVector does by
	// redrawing short vectors.
	FVector GetUnsafeNormal() const { const float Scale = 1.f / FMath::Sqrt(X * X + Y * Y + Z * Z); return FVector(X * Scale, Y * Scale, Z * Scale); }
	// Returns false and leaves the vector unchanged when it is too short, whereas GetSafeNormal
	// returns zero for such a vector.
	bool Normalize(float Tolerance = SMALL_NUMBER)
	{
		const float SquareSum = X * X + Y * Y + Z * Z;
		if (SquareSum > Tolerance)
		{
			const float Scale = 1.f / FMath::Sqrt(SquareSum);
			X *= Scale; Y *= Scale; Z *= Scale;
			return true;
		}
		return false;
	}
	void ToDirectionAndLength(FVector& OutDir, float& OutLength) const
	{
		OutLength = Size();
		// The limit here is on the length, not its square. A vector below it gets a zero
		// direction, but OutLength still reports the measured length.
		OutDir = OutLength > SMALL_NUMBER ? *this * (1.f / OutLength) : ZeroVector;
	}
	FVector GetClampedToMaxSize(float MaxSize) const
	{
		// A limit that is negative or close to zero yields the zero vector.
		if (MaxSize < KINDA_SMALL_NUMBER) return ZeroVector;
		const float VSq = SizeSquared();
		// Takes the square root just when shortening is needed: (3, 4, 0) limited to 2.5 has 25 >
		// 6.25 and is scaled by 0.5 to (1.5, 2, 0).
		if (VSq > MaxSize * MaxSize) return *this * (MaxSize / FMath::Sqrt(VSq));
		return *this;
	}
	FVector GetClampedToSize(float Min, float Max) const
	{
		float VecSize = Size();
		// A vector with no usable direction stays zero even when Min is positive, because the new
		// length multiplies a zero direction.
		const FVector VecDir = (VecSize > SMALL_NUMBER) ? (*this / VecSize) : ZeroVector;
		// Can lengthen as well as shorten: (3, 4, 0) with Min 10 ends as (6, 8, 0).
		VecSize = FMath::Clamp(VecSize, Min, Max);
		return VecDir * VecSize;
	}
	// A need not be of unit length but must not be zero: (2, 3, 0) onto (4, 0, 0) gives 8 / 16 =
	// 0.5 and so (2, 0, 0).
	FVector ProjectOnTo(const FVector& A) const { return A * ((*this | A) / (A | A)); }
	// Skips the division by the squared length, so Normal must have unit length or the result is
	// scaled wrongly.
	FVector ProjectOnToNormal(const FVector& Normal) const { return Normal * (*this | Normal); }
	// Removes the part along the normal: (1, 2, 3) with normal (0, 0, 1) leaves (1, 2, 0).
	// PlaneNormal must have unit length.
	static FVector VectorPlaneProject(const FVector& V, const FVector& PlaneNormal) { return V - V.ProjectOnToNormal(PlaneNormal); }
	FVector2D UnitCartesianToSpherical() const;
	FVector RotateAngleAxis(float AngleDeg, const FVector& Axis) const;
	// Subtracting the normal part twice reflects the vector: (1, 0, -1) about (0, 0, 1) becomes
	// (1, 0, 1). MirrorNormal must have unit length.
	FVector MirrorByVector(const FVector& MirrorNormal) const { return *this - MirrorNormal * (2.f * (*this | MirrorNormal)); }
	// Limits each axis on its own, so the direction can change. Radius is half the cube's side and
	// must not be negative.
	FVector BoundToCube(float Radius) const
	{
		return FVector(FMath::Clamp(X, -Radius, Radius), FMath::Clamp(Y, -Radius, Radius), FMath::Clamp(Z, -Radius, Radius));
	}

	// Yaw and pitch that point along this vector (roll 0).
	FRotator Rotation() const;
	FRotator ToOrientationRotator() const;

	FString ToString() const;
	FString ToCompactString() const;
	bool InitFromString(const FString& InSourceString);
	// Explicit because the conversion drops Z.
	explicit operator FVector2D() const { return FVector2D(X, Y); }
};

inline constexpr FVector operator*(float Scale, const FVector& V) { return V * Scale; }
inline uint32 GetTypeHash(const FVector& V) { return HashCombine(HashCombine(GetTypeHash(V.X), GetTypeHash(V.Y)), GetTypeHash(V.Z)); }

// Four plain floats. Default construction sets W to 0, while building from an FVector sets it to 1
// unless told otherwise.
struct CORE_API FVector4
{
	float X = 0.f, Y = 0.f, Z = 0.f, W = 0.f;
	constexpr FVector4() = default;
	constexpr FVector4(float InX, float InY, float InZ, float InW) : X(InX), Y(InY), Z(InZ), W(InW) {}
	// In homogeneous coordinates W = 1 marks a point that translation moves; pass 0 for a
	// direction. The constructor is implicit, so an FVector passed as an FVector4 silently gets W
	// = 1.
	constexpr FVector4(const FVector& V, float InW = 1.f) : X(V.X), Y(V.Y), Z(V.Z), W(InW) {}
	friend constexpr bool operator==(const FVector4& A, const FVector4& B) { return A.X == B.X && A.Y == B.Y && A.Z == B.Z && A.W == B.W; }
};
