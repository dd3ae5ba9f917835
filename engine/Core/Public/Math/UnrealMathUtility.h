/*
 * Gathers scalar maths in static functions over the standard library: rounding, comparison,
 * angles, range mapping, interpolation and global random numbers. Larger helpers are built from
 * smaller ones: range mapping runs from GetRangePct through GetRangeValue to Lerp, and the ranged
 * random functions scale FRand. Vector.h includes this header, so vector types are just
 * forward-declared here and two-component ranges arrive as template parameters.
 */
#pragma once

#include "HAL/Platform.h"
#include <cmath>
#include <type_traits>

#undef PI
// Any earlier definition of PI is dropped first so that this one does not clash with it. This is a
// float; work in double needs DOUBLE_PI.
#define PI (3.1415926535897932f)
// Smaller than the gap between neighbouring floats near 1, so as an absolute tolerance it demands
// exact equality there. It is useful close to zero.
#define SMALL_NUMBER (1.e-8f)
#define KINDA_SMALL_NUMBER (1.e-4f)
// Just under the largest finite float, which leaves next to no headroom for further arithmetic.
#define BIG_NUMBER (3.4e+38f)
#define EULERS_NUMBER (2.71828182845904523536f)
#define INV_PI (0.31830988618f)
#define HALF_PI (1.57079632679f)
#define DELTA (0.00001f)
#define DOUBLE_PI (3.141592653589793238462643383279502884197169399)
#define DOUBLE_SMALL_NUMBER (1.e-8)
#define DOUBLE_KINDA_SMALL_NUMBER (1.e-4)
// FVector::IsNormalized applies this to the squared length, so it allows roughly half a percent of
// error in the length itself.
#define THRESH_VECTOR_NORMALIZED (0.01f)
#define THRESH_QUAT_NORMALIZED (0.01f)
#define UE_PI PI
#define UE_SMALL_NUMBER SMALL_NUMBER
#define UE_KINDA_SMALL_NUMBER KINDA_SMALL_NUMBER
#define UE_BIG_NUMBER BIG_NUMBER
#define UE_DOUBLE_PI DOUBLE_PI

struct FVector;
struct FRotator;

struct CORE_API FMath
{
	// Rounding. RoundToInt is floor(x + 0.5), so -0.5 rounds to 0 and -1.5 to -1.
	static FORCEINLINE int32 TruncToInt(float F) { return (int32)F; }
	// Drops the fraction towards zero, so -1.7 gives -1 where FloorToInt gives -2. The truncated
	// value must fit in int32, since the conversion is otherwise undefined; the same holds for the
	// other integer conversions here.
	static FORCEINLINE int32 TruncToInt(double F) { return (int32)F; }
	static FORCEINLINE float TruncToFloat(float F) { return std::trunc(F); }
	static FORCEINLINE double TruncToDouble(double F) { return std::trunc(F); }
	static FORCEINLINE int32 FloorToInt(float F) { return (int32)std::floor(F); }
	static FORCEINLINE int32 FloorToInt(double F) { return (int32)std::floor(F); }
	static FORCEINLINE int64 FloorToInt64(double F) { return (int64)std::floor(F); }
	static FORCEINLINE float FloorToFloat(float F) { return std::floor(F); }
	static FORCEINLINE double FloorToDouble(double F) { return std::floor(F); }
	static FORCEINLINE int32 CeilToInt(float F) { return (int32)std::ceil(F); }
	static FORCEINLINE int32 CeilToInt(double F) { return (int32)std::ceil(F); }
	static FORCEINLINE float CeilToFloat(float F) { return std::ceil(F); }
	static FORCEINLINE double CeilToDouble(double F) { return std::ceil(F); }
	static FORCEINLINE int32 RoundToInt(float F) { return FloorToInt(F + 0.5f); }
	static FORCEINLINE int32 RoundToInt(double F) { return FloorToInt(F + 0.5); }
	static FORCEINLINE int64 RoundToInt64(double F) { return FloorToInt64(F + 0.5); }
	static FORCEINLINE float RoundToFloat(float F) { return FloorToFloat(F + 0.5f); }
	static FORCEINLINE double RoundToDouble(double F) { return FloorToDouble(F + 0.5); }
	// Halves move away from zero: -0.5 gives -1 and -1.5 gives -2, where RoundToInt gives 0 and
	// -1.
	static FORCEINLINE int32 RoundHalfFromZero(float F) { return (int32)std::round(F); }
	template <typename T>
	static FORCEINLINE T Floor(T F) { return std::floor(F); }
	// Measured up from the floor, so -1.25 gives 0.75.
	template <typename T>
	static FORCEINLINE T Frac(T F) { return F - std::floor(F); }
	// Measured from the truncated value, so the sign is kept and -1.25 gives -0.25.
	template <typename T>
	static FORCEINLINE T Fractional(T F) { return F - std::trunc(F); }

	// Comparison
	template <class T>
	static constexpr FORCEINLINE T Max(const T A, const T B) { return (A >= B) ? A : B; }
	// A comparison with NaN is false, so B is returned when either argument is NaN, as in Max.
	template <class T>
	static constexpr FORCEINLINE T Min(const T A, const T B) { return (A <= B) ? A : B; }
	template <class T>
	static constexpr FORCEINLINE T Max3(const T A, const T B, const T C) { return Max(Max(A, B), C); }
	template <class T>
	static constexpr FORCEINLINE T Min3(const T A, const T B, const T C) { return Min(Min(A, B), C); }
	// The lower bound is tested first. A NaN input fails both tests and comes out as MaxValue.
	template <class T>
	static constexpr FORCEINLINE T Clamp(const T X, const T MinValue, const T MaxValue) { return X < MinValue ? MinValue : X < MaxValue ? X : MaxValue; }
	// The most negative value of a signed integer type has no positive counterpart and must not be
	// passed.
	template <class T>
	static constexpr FORCEINLINE T Abs(const T A) { return (A >= (T)0) ? A : -A; }
	template <class T>
	static constexpr FORCEINLINE T Sign(const T A) { return (A > (T)0) ? (T)1 : ((A < (T)0) ? (T)-1 : (T)0); }
	template <class T>
	static constexpr FORCEINLINE T Square(const T A) { return A * A; }
	template <class T>
	static constexpr FORCEINLINE T Cube(const T A) { return A * A * A; }
	// The tolerance is absolute and inclusive, so values of large magnitude need a wider one than
	// the default. For integer types the default converts to 0 and the test becomes plain
	// equality.
	template <class T>
	static FORCEINLINE bool IsNearlyEqual(T A, T B, T ErrorTolerance = (T)SMALL_NUMBER) { return Abs<T>(A - B) <= ErrorTolerance; }
	template <class T>
	static FORCEINLINE bool IsNearlyZero(T Value, T ErrorTolerance = (T)SMALL_NUMBER) { return Abs<T>(Value) <= ErrorTolerance; }
	// Half-open: MaxValue itself is outside, which lets adjoining ranges meet without overlapping.
	template <class T>
	static FORCEINLINE bool IsWithin(const T& Value, const T& MinValue, const T& MaxValue) { return Value >= MinValue && Value < MaxValue; }
	template <class T>
	static FORCEINLINE bool IsWithinInclusive(const T& Value, const T& MinValue, const T& MaxValue) { return Value >= MinValue && Value <= MaxValue; }
	template <typename T>
	static FORCEINLINE bool IsNaN(T A) { return std::isnan(A); }
	template <typename T>
	static FORCEINLINE bool IsFinite(T A) { return std::isfinite(A); }
	// Value & (Value - 1) clears the lowest set bit: 8 & 7 is 0, but 12 & 11 leaves 8. The first
	// test excludes zero, which would otherwise pass.
	template <typename T>
	static constexpr FORCEINLINE bool IsPowerOfTwo(T Value) { return Value > 0 && (Value & (Value - 1)) == 0; }

	// Transcendentals: the result type follows std (float for float, double otherwise).
	template <typename T> static FORCEINLINE auto Sqrt(T V) { return std::sqrt(V); }
	// The input must be positive; a floating-point zero gives infinity and a negative value gives
	// NaN.
	template <typename T> static FORCEINLINE auto InvSqrt(T V) { return (T)1 / std::sqrt(V); }
	template <typename T> static FORCEINLINE auto Sin(T V) { return std::sin(V); }
	template <typename T> static FORCEINLINE auto Cos(T V) { return std::cos(V); }
	template <typename T> static FORCEINLINE auto Tan(T V) { return std::tan(V); }
	// Rounding can push a computed sine slightly past 1, for which std::asin returns NaN, so the
	// input is clamped first. Acos does the same.
	template <typename T> static FORCEINLINE auto Asin(T V) { return std::asin(V < (T)-1 ? (T)-1 : (V > (T)1 ? (T)1 : V)); }
	template <typename T> static FORCEINLINE auto Acos(T V) { return std::acos(V < (T)-1 ? (T)-1 : (V > (T)1 ? (T)1 : V)); }
	template <typename T> static FORCEINLINE auto Atan(T V) { return std::atan(V); }
	// Y comes first, as in std::atan2. The signs of both arguments pick the quadrant, so (1, -1)
	// gives 135 degrees in radians.
	template <typename A, typename B> static FORCEINLINE auto Atan2(A Y, B X) { return std::atan2(Y, X); }
	template <typename T> static FORCEINLINE auto Exp(T V) { return std::exp(V); }
	template <typename T> static FORCEINLINE auto Exp2(T V) { return std::exp2(V); }
	template <typename T> static FORCEINLINE auto Loge(T V) { return std::log(V); }
	template <typename T> static FORCEINLINE auto Log2(T V) { return std::log2(V); }
	template <typename A, typename B> static FORCEINLINE auto Pow(A X, B Y) { return std::pow(X, Y); }
	// A divisor near zero yields 0 instead of NaN. Otherwise the result takes the sign of X:
	// Fmod(-90, 360) is -90.
	static FORCEINLINE float Fmod(float X, float Y) { return std::fabs(Y) <= SMALL_NUMBER ? 0.f : std::fmod(X, Y); }
	static FORCEINLINE double Fmod(double X, double Y) { return std::fabs(Y) <= DOUBLE_SMALL_NUMBER ? 0.0 : std::fmod(X, Y); }
	static FORCEINLINE void SinCos(float* ScalarSin, float* ScalarCos, float Value) { *ScalarSin = std::sin(Value); *ScalarCos = std::cos(Value); }
	static FORCEINLINE void SinCos(double* ScalarSin, double* ScalarCos, double Value) { *ScalarSin = std::sin(Value); *ScalarCos = std::cos(Value); }
	template <typename T> static FORCEINLINE auto FastAsin(T V) { return Asin(V); }

	template <class T>
	static constexpr FORCEINLINE auto DegreesToRadians(T const& DegVal) { return DegVal * (PI / 180.f); }
	// A double argument matches this overload exactly and is preferred over the template, whose
	// float constant would limit the precision.
	static constexpr FORCEINLINE double DegreesToRadians(double const& DegVal) { return DegVal * (DOUBLE_PI / 180.0); }
	template <class T>
	static constexpr FORCEINLINE auto RadiansToDegrees(T const& RadVal) { return RadVal * (180.f / PI); }
	static constexpr FORCEINLINE double RadiansToDegrees(double const& RadVal) { return RadVal * (180.0 / DOUBLE_PI); }
	// Angle in (-180, 180].
	template <typename T>
	static T UnwindDegrees(T A)
	{
		while (A > (T)180) A -= (T)360;
		while (A < (T)-180) A += (T)360;
		// Each loop pass removes one full turn, so the cost grows with the number of turns: 900
		// takes two passes to reach 180.
		return A;
	}
	// Gives the signed short way round from A1 to A2: 350 to 10 starts as -340 and unwinds to 20.
	template <typename T>
	static T FindDeltaAngleDegrees(T A1, T A2) { return UnwindDegrees(A2 - A1); }
	static float ClampAngle(float AngleDegrees, float MinAngleDegrees, float MaxAngleDegrees);

	// Interpolation
	template <class T, class U>
	static FORCEINLINE T Lerp(const T& A, const T& B, const U& Alpha) { return (T)(A + Alpha * (B - A)); }
	// Moves min(DeltaTime * Speed, 1) of the remaining distance; snaps to Target when that distance
	// squared is below SMALL_NUMBER. A speed of zero or less jumps straight to Target.
	static float FInterpTo(float Current, float Target, float DeltaTime, float InterpSpeed);
	// Moves at most Speed * DeltaTime towards Target.
	static float FInterpConstantTo(float Current, float Target, float DeltaTime, float InterpSpeed);
	static FVector VInterpTo(const FVector& Current, const FVector& Target, float DeltaTime, float InterpSpeed);
	static FVector VInterpConstantTo(const FVector& Current, const FVector& Target, float DeltaTime, float InterpSpeed);
	static FRotator RInterpTo(const FRotator& Current, const FRotator& Target, float DeltaTime, float InterpSpeed);
	static FRotator RInterpConstantTo(const FRotator& Current, const FRotator& Target, float DeltaTime, float InterpSpeed);

	static float GetRangePct(float MinValue, float MaxValue, float Value)
	{
		// Negative for a reversed range, which still works: from 10 to 0, value 2 gives -8 / -10 =
		// 0.8.
		const float Divisor = MaxValue - MinValue;
		// A range of almost no width would divide by about zero, so it acts as a step at MaxValue
		// instead.
		if (IsNearlyZero(Divisor))
			return (Value >= MaxValue) ? 1.f : 0.f;
		// Not clamped: 15 in the range 0 to 10 gives 1.5.
		return (Value - MinValue) / Divisor;
	}
	// Accepts any type with X and Y members, X being the start of the range and Y its end.
	template <typename RangeType>
	static float GetRangePct(const RangeType& Range, float Value) { return GetRangePct(Range.X, Range.Y, Value); }
	template <typename RangeType>
	static float GetRangeValue(const RangeType& Range, float Pct) { return Lerp<float>(Range.X, Range.Y, Pct); }
	template <typename RangeType>
	static float GetMappedRangeValueClamped(const RangeType& InputRange, const RangeType& OutputRange, float Value)
	{
		// Clamping the fraction rather than the output also works when the output range runs
		// downwards. Mapping 25 from (0, 100) to (1, 0) gives fraction 0.25 and result 0.75.
		const float ClampedPct = Clamp<float>(GetRangePct(InputRange, Value), 0.f, 1.f);
		return GetRangeValue(OutputRange, ClampedPct);
	}
	template <typename RangeType>
	static float GetMappedRangeValueUnclamped(const RangeType& InputRange, const RangeType& OutputRange, float Value)
	{
		// Values outside the input range extrapolate: 15 from (0, 10) to (0, 100) gives 150.
		return GetRangeValue(OutputRange, GetRangePct(InputRange, Value));
	}

	// Global random numbers (not reproducible; use FRandomStream where results must repeat).
	static int32 Rand();
	static void RandInit(int32 Seed);
	static float FRand();
	// Forwards to FRand, so it has no sequence of its own and its calls interleave with FRand's.
	static float SRand() { return FRand(); }
	static void SRandInit(int32 Seed) { RandInit(Seed); }
	// The cap at A - 1 keeps the result in range even if the product reaches A: with A = 5 a
	// product of 5 would return 4.
	static int32 RandHelper(int32 A) { return A > 0 ? Min(TruncToInt(FRand() * (float)A), A - 1) : 0; }
	// Both ends are included: 1 to 6 becomes 1 + RandHelper(6). If Max is less than Min the result
	// is Min. Max - Min + 1 must fit in int32.
	static int32 RandRange(int32 Min, int32 Max) { return Min + RandHelper(Max - Min + 1); }
	static float RandRange(float InMin, float InMax) { return FRandRange(InMin, InMax); }
	static float FRandRange(float InMin, float InMax) { return InMin + (InMax - InMin) * FRand(); }
	static bool RandBool() { return RandRange(0, 1) == 1; }
	static FVector VRand();

	// For a dividend of zero or more and a positive integer divisor: 10 by 4 computes 13 / 4 = 3.
	// The sum before the division must not overflow T.
	template <typename T>
	static constexpr T DivideAndRoundUp(T Dividend, T Divisor) { return (Dividend + Divisor - 1) / Divisor; }
	template <typename T>
	static constexpr T DivideAndRoundDown(T Dividend, T Divisor) { return Dividend / Divisor; }
	// Adds half a cell and floors, so ties go upwards: with grid 5, 7 snaps to 5, 8 to 10 and -7.5
	// to -5. A zero grid returns Location and avoids the division.
	template <typename T>
	static T GridSnap(T Location, T Grid) { return Grid == (T)0 ? Location : (T)(FloorToDouble((double)(Location + Grid / (T)2) / (double)Grid) * (double)Grid); }
};
