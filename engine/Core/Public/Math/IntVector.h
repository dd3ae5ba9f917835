/*
 * Gives a triple of 32-bit integers component-wise arithmetic, exact comparison, indexing and
 * hashing; results wider than int32 are not detected.
 */
#pragma once

#include "HAL/Platform.h"
#include "Math/UnrealMathUtility.h"
#include "Templates/TypeHash.h"

class FString;

struct CORE_API FIntVector
{
	int32 X = 0;
	int32 Y = 0;
	int32 Z = 0;

	static const FIntVector ZeroValue;
	static const FIntVector NoneValue;

	constexpr FIntVector() = default;
	constexpr FIntVector(int32 InX, int32 InY, int32 InZ) : X(InX), Y(InY), Z(InZ) {}
	explicit constexpr FIntVector(int32 InValue) : X(InValue), Y(InValue), Z(InValue) {}
	explicit constexpr FIntVector(EForceInit) {}

	constexpr FIntVector operator+(const FIntVector& O) const { return FIntVector(X + O.X, Y + O.Y, Z + O.Z); }
	constexpr FIntVector operator-(const FIntVector& O) const { return FIntVector(X - O.X, Y - O.Y, Z - O.Z); }
	constexpr FIntVector operator*(int32 S) const { return FIntVector(X * S, Y * S, Z * S); }
	/* Each component truncates toward zero: (5, -5, 1) / 2 gives (2, -2, 0). D must not be zero. */
	constexpr FIntVector operator/(int32 D) const { return FIntVector(X / D, Y / D, Z / D); }
	FIntVector& operator+=(const FIntVector& O) { X += O.X; Y += O.Y; Z += O.Z; return *this; }
	FIntVector& operator-=(const FIntVector& O) { X -= O.X; Y -= O.Y; Z -= O.Z; return *this; }
	friend constexpr bool operator==(const FIntVector& A, const FIntVector& B) { return A.X == B.X && A.Y == B.Y && A.Z == B.Z; }
	/* Once the check has limited Index to 0 to 2, the last branch can only mean Z. Where checks
	   are compiled out, other indices would also land on Z. */
	int32& operator[](int32 Index) { check(Index >= 0 && Index < 3); return Index == 0 ? X : (Index == 1 ? Y : Z); }
	int32 operator[](int32 Index) const { check(Index >= 0 && Index < 3); return Index == 0 ? X : (Index == 1 ? Y : Z); }
	int32 GetMax() const { return FMath::Max(FMath::Max(X, Y), Z); }
	int32 GetMin() const { return FMath::Min(FMath::Min(X, Y), Z); }
	bool IsZero() const { return X == 0 && Y == 0 && Z == 0; }
	FString ToString() const;

	/* Built from the same three fields that equality compares, so equal vectors hash alike. */
	friend uint32 GetTypeHash(const FIntVector& V) { return HashCombine(HashCombine(GetTypeHash(V.X), GetTypeHash(V.Y)), GetTypeHash(V.Z)); }
};
