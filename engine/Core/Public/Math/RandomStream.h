/*
 * Draws repeatable pseudo-random values by stepping one 32-bit state and reshaping its bits.
 * Fractions, unit vectors and integer ranges share that state, so the order and number of calls
 * decide what later calls return. Copying a stream forks its sequence at the current point.
 */
#pragma once

#include "HAL/Platform.h"
#include "Math/UnrealMathUtility.h"
#include "Math/Vector.h"
#include <cstring>

class FString;

// Reproducible random numbers: a 32-bit linear congruential generator whose every draw gives the
// same sequence as the engine's for the same seed.
struct CORE_API FRandomStream
{
	FRandomStream() : InitialSeed(0), Seed(0) {}
	explicit FRandomStream(int32 InSeed) { Initialize(InSeed); }

	void Initialize(int32 InSeed)
	{
		InitialSeed = InSeed;
		Seed = (uint32)InSeed;
	}
	void Reset() const { Seed = (uint32)InitialSeed; }
	int32 GetInitialSeed() const { return InitialSeed; }
	int32 GetCurrentSeed() const { return (int32)Seed; }
	void GenerateNewSeed();

	// Uniform in [0, 1).
	float GetFraction() const
	{
		MutateSeed();
		// The top 23 state bits become the mantissa of a float in [1, 2); seed 0 steps to
		// 907633515 and yields about 0.2113.
		const uint32 Bits = 0x3F800000U | (Seed >> 9);
		float Result;
		std::memcpy(&Result, &Bits, sizeof(Result));
		return Result - 1.0f;
	}
	float FRand() const { return GetFraction(); }
	uint32 GetUnsignedInt() const
	{
		MutateSeed();
		return Seed;
	}
	FVector GetUnitVector() const
	{
		FVector Result;
		float L;
		// Redrawing points outside the unit ball keeps directions even, so the number of draws per
		// call varies.
		do
		{
			Result.X = GetFraction() * 2.f - 1.f;
			Result.Y = GetFraction() * 2.f - 1.f;
			Result.Z = GetFraction() * 2.f - 1.f;
			L = Result.SizeSquared();
		} while (L > 1.f || L < KINDA_SMALL_NUMBER);
		return Result.GetUnsafeNormal();
	}
	FVector VRand() const { return GetUnitVector(); }
	// Integer in [0, A) (0 when A <= 0).
	int32 RandHelper(int32 A) const { return A > 0 ? FMath::TruncToInt(GetFraction() * (float)A) : 0; }
	// Integer in [Min, Max].
	int32 RandRange(int32 Min, int32 Max) const
	{
		// For 3 to 5 this is 3, giving 3 plus 0, 1 or 2.
		const int32 Range = (Max - Min) + 1;
		return Min + RandHelper(Range);
	}
	float FRandRange(float InMin, float InMax) const { return InMin + (InMax - InMin) * FRand(); }
	FString ToString() const;

private:
	void MutateSeed() const { Seed = (Seed * 196314165U) + 907633515U; }

	int32 InitialSeed;
	mutable uint32 Seed;
};
