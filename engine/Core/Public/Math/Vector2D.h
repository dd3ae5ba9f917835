/*
 * Holds a pair of floats with per-axis arithmetic, dot and cross products, lengths and tolerance
 * tests. The binary operators return new values, while the compound assignments, the mutable index
 * and Normalize change the object in place. The static helpers build on the operators, so
 * DotProduct and Distance follow whatever those do. Exact tests (==, IsZero) sit beside tolerant
 * ones (Equals, IsNearlyZero), and the choice matters after any rounding.
 */
#pragma once

#include "HAL/Platform.h"
#include "Math/UnrealMathUtility.h"
#include "Templates/TypeHash.h"

class FString;

struct CORE_API FVector2D
{
	float X = 0.f;
	float Y = 0.f;

	static const FVector2D ZeroVector;
	static const FVector2D UnitVector;

	constexpr FVector2D() = default;
	constexpr FVector2D(float InX, float InY) : X(InX), Y(InY) {}
	/* Explicit, so a bare float does not silently become a vector where one is expected. */
	explicit constexpr FVector2D(float F) : X(F), Y(F) {}
	/* The argument only selects this overload; the zeros come from the member initialisers. */
	explicit constexpr FVector2D(EForceInit) {}

	constexpr FVector2D operator+(const FVector2D& V) const { return FVector2D(X + V.X, Y + V.Y); }
	constexpr FVector2D operator-(const FVector2D& V) const { return FVector2D(X - V.X, Y - V.Y); }
	constexpr FVector2D operator*(const FVector2D& V) const { return FVector2D(X * V.X, Y * V.Y); }
	constexpr FVector2D operator/(const FVector2D& V) const { return FVector2D(X / V.X, Y / V.Y); }
	constexpr FVector2D operator*(float S) const { return FVector2D(X * S, Y * S); }
	constexpr FVector2D operator/(float S) const { return FVector2D(X / S, Y / S); }
	constexpr FVector2D operator+(float A) const { return FVector2D(X + A, Y + A); }
	constexpr FVector2D operator-(float A) const { return FVector2D(X - A, Y - A); }
	constexpr FVector2D operator-() const { return FVector2D(-X, -Y); }
	FVector2D& operator+=(const FVector2D& V) { X += V.X; Y += V.Y; return *this; }
	FVector2D& operator-=(const FVector2D& V) { X -= V.X; Y -= V.Y; return *this; }
	/* S is a copy, so V *= V.X scales both axes by the old X. */
	FVector2D& operator*=(float S) { X *= S; Y *= S; return *this; }
	FVector2D& operator/=(float S) { X /= S; Y /= S; return *this; }
	FVector2D& operator*=(const FVector2D& V) { X *= V.X; Y *= V.Y; return *this; }
	/* Dot product: (1,2) | (3,4) is 3 + 8 = 11. As | binds more loosely than + and ==, put it in
	   parentheses inside larger expressions. */
	constexpr float operator|(const FVector2D& V) const { return X * V.X + Y * V.Y; }
	/* Z part of the 3D cross product: (1,0) ^ (0,1) is 1, and swapping the operands flips the
	   sign. */
	constexpr float operator^(const FVector2D& V) const { return X * V.Y - Y * V.X; }
	friend constexpr bool operator==(const FVector2D& A, const FVector2D& B) { return A.X == B.X && A.Y == B.Y; }
	float& operator[](int32 Index) { check(Index >= 0 && Index < 2); return Index == 0 ? X : Y; }
	float operator[](int32 Index) const { check(Index >= 0 && Index < 2); return Index == 0 ? X : Y; }

	static constexpr float DotProduct(const FVector2D& A, const FVector2D& B) { return A | B; }
	static constexpr float CrossProduct(const FVector2D& A, const FVector2D& B) { return A ^ B; }
	static float Distance(const FVector2D& A, const FVector2D& B) { return (A - B).Size(); }
	static constexpr float DistSquared(const FVector2D& A, const FVector2D& B) { return (A - B).SizeSquared(); }
	float Size() const { return FMath::Sqrt(X * X + Y * Y); }
	constexpr float SizeSquared() const { return X * X + Y * Y; }
	float GetMax() const { return FMath::Max(X, Y); }
	float GetMin() const { return FMath::Min(X, Y); }
	/* Ignores sign: (-5,3) gives 5, where GetMax gives 3. */
	float GetAbsMax() const { return FMath::Max(FMath::Abs(X), FMath::Abs(Y)); }
	FVector2D GetAbs() const { return FVector2D(FMath::Abs(X), FMath::Abs(Y)); }
	FVector2D GetSafeNormal(float Tolerance = SMALL_NUMBER) const
	{
		const float SquareSum = X * X + Y * Y;
		/* Tolerance is compared with the squared length, so a Tolerance of 0.0001 turns vectors up
		   to about 0.01 long into zero. The test also keeps the division below away from a zero
		   root. */
		if (SquareSum > Tolerance)
		{
			const float Scale = 1.f / FMath::Sqrt(SquareSum);
			return FVector2D(X * Scale, Y * Scale);
		}
		return FVector2D(0.f, 0.f);
	}
	/* A vector too short to normalise becomes zero, and nothing reports it. */
	void Normalize(float Tolerance = SMALL_NUMBER) { *this = GetSafeNormal(Tolerance); }
	/* Tests each axis by itself: with Tolerance 1, (1,1) passes although its length is about 1.41. */
	bool IsNearlyZero(float Tolerance = KINDA_SMALL_NUMBER) const { return FMath::Abs(X) <= Tolerance && FMath::Abs(Y) <= Tolerance; }
	bool IsZero() const { return X == 0.f && Y == 0.f; }
	bool Equals(const FVector2D& V, float Tolerance = KINDA_SMALL_NUMBER) const { return FMath::Abs(X - V.X) <= Tolerance && FMath::Abs(Y - V.Y) <= Tolerance; }
	FVector2D ClampAxes(float MinAxisVal, float MaxAxisVal) const { return FVector2D(FMath::Clamp(X, MinAxisVal, MaxAxisVal), FMath::Clamp(Y, MinAxisVal, MaxAxisVal)); }
	FVector2D GetRotated(float AngleDeg) const;
	FString ToString() const;
	bool InitFromString(const FString& InSourceString);
};

inline constexpr FVector2D operator*(float Scale, const FVector2D& V) { return V * Scale; }
inline uint32 GetTypeHash(const FVector2D& V) { return HashCombine(GetTypeHash(V.X), GetTypeHash(V.Y)); }
