/*
 * Defines the zero and INDEX_NONE vectors and formats integer vectors as text.
 */
#include "Math/IntVector.h"

#include "Containers/UnrealString.h"

const FIntVector FIntVector::ZeroValue(0, 0, 0);
const FIntVector FIntVector::NoneValue(INDEX_NONE, INDEX_NONE, INDEX_NONE);

FString FIntVector::ToString() const { return FString::Printf(TEXT("X=%d Y=%d Z=%d"), X, Y, Z); }
