#pragma once

#include "CoreMinimal.h"

#include <bit>

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#include <emmintrin.h>
#define VELLMORA_LANES_SSE2 1
#else
#define VELLMORA_LANES_SSE2 0
#endif

// Four floats worked on at once, for the field simulation's common steps. Every operation gives,
// lane by lane, exactly what the scalar float operation gives (no fused or reordered arithmetic),
// and the comparisons and selections mirror FMath's Max, Min and Clamp, so a lane never differs
// from the same step done one cell at a time. Masks are lanes with every bit set (true) or none.
namespace VellmoraLanes
{
	constexpr int32 Width = 4;

	inline float MaskOf(bool bOn)
	{
		return std::bit_cast<float>(bOn ? 0xFFFFFFFFu : 0u);
	}

#if VELLMORA_LANES_SSE2
	using FVec = __m128;

	FORCEINLINE FVec Load(const float* Lanes) { return _mm_load_ps(Lanes); }
	FORCEINLINE void Store(float* Lanes, FVec Value) { _mm_store_ps(Lanes, Value); }
	FORCEINLINE FVec Splat(float Value) { return _mm_set1_ps(Value); }
	FORCEINLINE FVec Add(FVec A, FVec B) { return _mm_add_ps(A, B); }
	FORCEINLINE FVec Sub(FVec A, FVec B) { return _mm_sub_ps(A, B); }
	FORCEINLINE FVec Mul(FVec A, FVec B) { return _mm_mul_ps(A, B); }
	FORCEINLINE FVec Div(FVec A, FVec B) { return _mm_div_ps(A, B); }
	// Ordered comparisons: false where either side is not a number, as in C++.
	FORCEINLINE FVec GreaterEqual(FVec A, FVec B) { return _mm_cmpge_ps(A, B); }
	FORCEINLINE FVec LessEqual(FVec A, FVec B) { return _mm_cmple_ps(A, B); }
	FORCEINLINE FVec Less(FVec A, FVec B) { return _mm_cmplt_ps(A, B); }
	FORCEINLINE FVec And(FVec A, FVec B) { return _mm_and_ps(A, B); }
	FORCEINLINE FVec Or(FVec A, FVec B) { return _mm_or_ps(A, B); }
	// Value where Mask is false, else 0.
	FORCEINLINE FVec AndNot(FVec Mask, FVec Value) { return _mm_andnot_ps(Mask, Value); }
	FORCEINLINE FVec Select(FVec Mask, FVec IfTrue, FVec IfFalse) { return _mm_or_ps(_mm_and_ps(Mask, IfTrue), _mm_andnot_ps(Mask, IfFalse)); }
	// One bit per lane, lane 0 lowest.
	FORCEINLINE int32 Bits(FVec Mask) { return _mm_movemask_ps(Mask); }
#else
	struct FVec
	{
		float Lane[Width];
	};

	template <class F>
	FORCEINLINE FVec Each(F Op)
	{
		FVec Out;
		for (int32 Index = 0; Index < Width; ++Index)
		{
			Out.Lane[Index] = Op(Index);
		}
		return Out;
	}

	FORCEINLINE uint32 BitsOf(float Value) { return std::bit_cast<uint32>(Value); }
	FORCEINLINE float FromBits(uint32 Value) { return std::bit_cast<float>(Value); }

	FORCEINLINE FVec Load(const float* Lanes) { return Each([&](int32 I) { return Lanes[I]; }); }
	FORCEINLINE void Store(float* Lanes, FVec Value)
	{
		for (int32 Index = 0; Index < Width; ++Index)
		{
			Lanes[Index] = Value.Lane[Index];
		}
	}
	FORCEINLINE FVec Splat(float Value) { return Each([&](int32) { return Value; }); }
	FORCEINLINE FVec Add(FVec A, FVec B) { return Each([&](int32 I) { return A.Lane[I] + B.Lane[I]; }); }
	FORCEINLINE FVec Sub(FVec A, FVec B) { return Each([&](int32 I) { return A.Lane[I] - B.Lane[I]; }); }
	FORCEINLINE FVec Mul(FVec A, FVec B) { return Each([&](int32 I) { return A.Lane[I] * B.Lane[I]; }); }
	FORCEINLINE FVec Div(FVec A, FVec B) { return Each([&](int32 I) { return A.Lane[I] / B.Lane[I]; }); }
	FORCEINLINE FVec GreaterEqual(FVec A, FVec B) { return Each([&](int32 I) { return MaskOf(A.Lane[I] >= B.Lane[I]); }); }
	FORCEINLINE FVec LessEqual(FVec A, FVec B) { return Each([&](int32 I) { return MaskOf(A.Lane[I] <= B.Lane[I]); }); }
	FORCEINLINE FVec Less(FVec A, FVec B) { return Each([&](int32 I) { return MaskOf(A.Lane[I] < B.Lane[I]); }); }
	FORCEINLINE FVec And(FVec A, FVec B) { return Each([&](int32 I) { return FromBits(BitsOf(A.Lane[I]) & BitsOf(B.Lane[I])); }); }
	FORCEINLINE FVec Or(FVec A, FVec B) { return Each([&](int32 I) { return FromBits(BitsOf(A.Lane[I]) | BitsOf(B.Lane[I])); }); }
	FORCEINLINE FVec AndNot(FVec Mask, FVec Value) { return Each([&](int32 I) { return FromBits(~BitsOf(Mask.Lane[I]) & BitsOf(Value.Lane[I])); }); }
	FORCEINLINE FVec Select(FVec Mask, FVec IfTrue, FVec IfFalse) { return Or(And(Mask, IfTrue), AndNot(Mask, IfFalse)); }
	FORCEINLINE int32 Bits(FVec Mask)
	{
		int32 Out = 0;
		for (int32 Index = 0; Index < Width; ++Index)
		{
			Out |= (BitsOf(Mask.Lane[Index]) >> 31) << Index;
		}
		return Out;
	}
#endif

	// FMath::Max, Min and Clamp, lane by lane.
	FORCEINLINE FVec Max(FVec A, FVec B) { return Select(GreaterEqual(A, B), A, B); }
	FORCEINLINE FVec Min(FVec A, FVec B) { return Select(LessEqual(A, B), A, B); }
	FORCEINLINE FVec Clamp(FVec X, FVec Low, FVec High) { return Select(Less(X, Low), Low, Select(Less(X, High), X, High)); }
}
