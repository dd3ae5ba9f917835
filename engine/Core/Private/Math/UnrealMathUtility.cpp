/*
 * Clamps angles, moves values towards a target and supplies random numbers. The interpolators keep
 * no state, so the caller feeds each result back in as Current. FInterpTo, VInterpTo and RInterpTo
 * cover a fraction of the gap per call, while the constant variants take a capped step. Random
 * numbers come from the one generator behind GlobalRandom.
 */
#include "Math/UnrealMathUtility.h"

#include "Math/Rotator.h"
#include "Math/Vector.h"

#include <random>

float FMath::ClampAngle(float AngleDegrees, float MinAngleDegrees, float MaxAngleDegrees)
{
	// Half the width of the range, measured upward from min to max. Limits -45 and 45 give 45
	// around centre 0, so 90 comes back as 45.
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
	// Without this snap, fractional steps would close in on Target but might never equal it.
	if (Square(Dist) < SMALL_NUMBER)
		return Target;
	const float DeltaMove = Dist * Clamp<float>(DeltaTime * InterpSpeed, 0.f, 1.f);
	return Current + DeltaMove;
}

float FMath::FInterpConstantTo(float Current, float Target, float DeltaTime, float InterpSpeed)
{
	const float Dist = Target - Current;
	if (Square(Dist) < SMALL_NUMBER)
		return Target;
	const float Step = InterpSpeed * DeltaTime;
	// Clamping the distance itself stops at Target instead of passing it: a gap of 0.3 with Step
	// 0.5 moves only 0.3.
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
		if (MaxStep > 0.f)
			return Current + (Delta / DeltaM) * MaxStep;
		return Current;
	}
	return Target;
}

FRotator FMath::RInterpTo(const FRotator& Current, const FRotator& Target, float DeltaTime, float InterpSpeed)
{
	if (DeltaTime == 0.f || Current == Target)
		return Current;
	if (InterpSpeed <= 0.f)
		return Target;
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
	// Normalized so that going from 350 to 10 degrees is a turn of 20, not -340.
	const FRotator DeltaMove = (Target - Current).GetNormalized();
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
	static std::mt19937 Engine(0x5EED);
	return Engine;
}
}

int32 FMath::Rand() { return (int32)(GlobalRandom()() >> 1); }
// The same Seed replays the same sequence for Rand, FRand and VRand.
void FMath::RandInit(int32 Seed) { GlobalRandom().seed((uint32)Seed); }
float FMath::FRand() { return (float)(GlobalRandom()() >> 8) * (1.0f / 16777216.0f); }
FVector FMath::VRand()
{
	FVector Result;
	float L;
	do
	{
		Result = FVector(FRand() * 2.f - 1.f, FRand() * 2.f - 1.f, FRand() * 2.f - 1.f);
		L = Result.SizeSquared();
	} while (L > 1.f || L < KINDA_SMALL_NUMBER);
	// The loop has ruled out tiny lengths, which would make this division unreliable.
	return Result.GetUnsafeNormal();
}
