/*
 * Reseeds a random stream from the shared FMath::Rand generator and prints both its seeds.
 */
#include "Math/RandomStream.h"

#include "Containers/UnrealString.h"
#include "Math/UnrealMathUtility.h"

void FRandomStream::GenerateNewSeed() { Initialize(FMath::Rand()); }
FString FRandomStream::ToString() const { return FString::Printf(TEXT("FRandomStream(InitialSeed=%i, Seed=%u)"), InitialSeed, Seed); }
