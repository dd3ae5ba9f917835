/*
 * Converts integer points to and from "X=.. Y=.." text.
 */
#include "Math/IntPoint.h"

#include "Containers/UnrealString.h"
#include "Math/MathText.h"

using namespace VeMathText;

const FIntPoint FIntPoint::ZeroValue(0, 0);
const FIntPoint FIntPoint::NoneValue(INDEX_NONE, INDEX_NONE);

FString FIntPoint::ToString() const { return FString::Printf(TEXT("X=%d Y=%d"), X, Y); }
bool FIntPoint::InitFromString(const FString& S)
{
	// Reset first, so a missing X= leaves (0, 0).
	X = Y = 0;
	return ReadIntKey(S, TEXT("X="), X) && ReadIntKey(S, TEXT("Y="), Y);
}
