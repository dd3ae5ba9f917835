/*
 * Defines four wrappers around FVector that differ in type alone, so the type of a field or
 * parameter carries the precision. They add no data, and their constructors do no rounding.
 */
#pragma once

#include "Math/Vector.h"

// Vectors that travel in reduced precision. They behave as FVector; the network serialiser
// decides the precision from the type: whole units, 1/10, 1/100, and unit normals.
struct FVector_NetQuantize : public FVector
{
	FVector_NetQuantize() = default;
	explicit FVector_NetQuantize(EForceInit E) : FVector(E) {}
	FVector_NetQuantize(float InX, float InY, float InZ) : FVector(InX, InY, InZ) {}
	// Implicit, so a plain FVector can be given where this type is expected; the other direction
	// works through the public base.
	FVector_NetQuantize(const FVector& InVec) : FVector(InVec) {}
};

struct FVector_NetQuantize10 : public FVector
{
	FVector_NetQuantize10() = default;
	explicit FVector_NetQuantize10(EForceInit E) : FVector(E) {}
	FVector_NetQuantize10(float InX, float InY, float InZ) : FVector(InX, InY, InZ) {}
	FVector_NetQuantize10(const FVector& InVec) : FVector(InVec) {}
};

struct FVector_NetQuantize100 : public FVector
{
	FVector_NetQuantize100() = default;
	explicit FVector_NetQuantize100(EForceInit E) : FVector(E) {}
	FVector_NetQuantize100(float InX, float InY, float InZ) : FVector(InX, InY, InZ) {}
	FVector_NetQuantize100(const FVector& InVec) : FVector(InVec) {}
};

// The constructors do not normalise, so the caller must supply a vector that already has unit
// length.
struct FVector_NetQuantizeNormal : public FVector
{
	FVector_NetQuantizeNormal() = default;
	explicit FVector_NetQuantizeNormal(EForceInit E) : FVector(E) {}
	FVector_NetQuantizeNormal(float InX, float InY, float InZ) : FVector(InX, InY, InZ) {}
	FVector_NetQuantizeNormal(const FVector& InVec) : FVector(InVec) {}
};
