/*
 * Converts 2D vectors to and from "X= Y=" text and rotates them.
 */
#include "Math/Vector2D.h"

#include "Containers/UnrealString.h"
#include "Math/MathText.h"

using namespace VeMathText;

const FVector2D FVector2D::ZeroVector(0.f, 0.f);
const FVector2D FVector2D::UnitVector(1.f, 1.f);

FString FVector2D::ToString() const { return FString::Printf(TEXT("X=%3.3f Y=%3.3f"), X, Y); }
bool FVector2D::InitFromString(const FString& S)
{
	X = Y = 0.f;
	// A failed X read skips Y, which then stays 0.
	return ReadFloatKey(S, TEXT("X="), X) && ReadFloatKey(S, TEXT("Y="), Y);
}
FVector2D FVector2D::GetRotated(float AngleDeg) const
{
	float S, C;
	FMath::SinCos(&S, &C, FMath::DegreesToRadians(AngleDeg));
	// (1, 0) turned by 90 degrees gives about (0, 1).
	return FVector2D(C * X - S * Y, S * X + C * Y);
}
