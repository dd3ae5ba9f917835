/*
 * Gives a pair of 32-bit integers component-wise arithmetic, exact comparison, indexing and
 * hashing, with no overflow or zero-divisor checks.
 */
#pragma once

#include "HAL/Platform.h"
#include "Math/UnrealMathUtility.h"
#include "Templates/TypeHash.h"

class FString;

struct CORE_API FIntPoint
{
	int32 X = 0;
	int32 Y = 0;

	static const FIntPoint ZeroValue;
	static const FIntPoint NoneValue;

	constexpr FIntPoint() = default;
	constexpr FIntPoint(int32 InX, int32 InY) : X(InX), Y(InY) {}
	explicit constexpr FIntPoint(int32 InXY) : X(InXY), Y(InXY) {}
	explicit constexpr FIntPoint(EForceInit) {}

	constexpr FIntPoint operator+(const FIntPoint& O) const { return FIntPoint(X + O.X, Y + O.Y); }
	constexpr FIntPoint operator-(const FIntPoint& O) const { return FIntPoint(X - O.X, Y - O.Y); }
	constexpr FIntPoint operator*(const FIntPoint& O) const { return FIntPoint(X * O.X, Y * O.Y); }
	constexpr FIntPoint operator*(int32 S) const { return FIntPoint(X * S, Y * S); }
	/* Integer division truncates toward zero, so (7, -7) / 2 gives (3, -3). A zero divisor is
	   undefined behaviour. */
	constexpr FIntPoint operator/(int32 D) const { return FIntPoint(X / D, Y / D); }
	constexpr FIntPoint operator/(const FIntPoint& O) const { return FIntPoint(X / O.X, Y / O.Y); }
	constexpr FIntPoint operator-() const { return FIntPoint(-X, -Y); }
	FIntPoint& operator+=(const FIntPoint& O) { X += O.X; Y += O.Y; return *this; }
	FIntPoint& operator-=(const FIntPoint& O) { X -= O.X; Y -= O.Y; return *this; }
	FIntPoint& operator*=(int32 S) { X *= S; Y *= S; return *this; }
	FIntPoint& operator/=(int32 D) { X /= D; Y /= D; return *this; }
	friend constexpr bool operator==(const FIntPoint& A, const FIntPoint& B) { return A.X == B.X && A.Y == B.Y; }
	/* The check admits 0 and 1; the returned reference lets callers write the component. */
	int32& operator[](int32 Index) { check(Index >= 0 && Index < 2); return Index == 0 ? X : Y; }
	int32 operator[](int32 Index) const { check(Index >= 0 && Index < 2); return Index == 0 ? X : Y; }

	int32 GetMax() const { return FMath::Max(X, Y); }
	int32 GetMin() const { return FMath::Min(X, Y); }
	/* Computed in int32, so it needs small components: 46340 squared fits but 46341 squared
	   already overflows. Size suits larger values. */
	constexpr int32 SizeSquared() const { return X * X + Y * Y; }
	/* One factor in each product is widened to int64 before multiplying, so the squares do not
	   overflow as they could in int32; the sum is then rounded to float. */
	float Size() const { return FMath::Sqrt((float)(X * (int64)X + Y * (int64)Y)); }
	static FIntPoint ComponentMin(const FIntPoint& A, const FIntPoint& B) { return FIntPoint(FMath::Min(A.X, B.X), FMath::Min(A.Y, B.Y)); }
	static FIntPoint ComponentMax(const FIntPoint& A, const FIntPoint& B) { return FIntPoint(FMath::Max(A.X, B.X), FMath::Max(A.Y, B.Y)); }
	FString ToString() const;
	bool InitFromString(const FString& InSourceString);

	friend uint32 GetTypeHash(const FIntPoint& P) { return HashCombine(GetTypeHash(P.X), GetTypeHash(P.Y)); }
};
