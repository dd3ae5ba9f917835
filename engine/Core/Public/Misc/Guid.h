/*
 * Holds a 128-bit identifier as four 32-bit words, with all four zero reserved to mean no
 * identifier. Equality, ordering and hashing read the same four words, so the type can key both
 * sorted and hashed containers.
 */
#pragma once

#include "HAL/Platform.h"
#include "Templates/TypeHash.h"

class FString;

namespace EGuidFormats
{
enum Type
{
	// 32 hex digits: "00000000000000000000000000000000"
	Digits,
	DigitsLower,
	// "00000000-0000-0000-0000-000000000000"
	DigitsWithHyphens,
	DigitsWithHyphensLower,
	// "{00000000-0000-0000-0000-000000000000}"
	DigitsWithHyphensInBraces,
};
}

struct CORE_API FGuid
{
	uint32 A = 0;
	uint32 B = 0;
	uint32 C = 0;
	uint32 D = 0;

	constexpr FGuid() = default;
	constexpr FGuid(uint32 InA, uint32 InB, uint32 InC, uint32 InD) : A(InA), B(InB), C(InC), D(InD) {}

	static FGuid NewGuid();
	bool IsValid() const { return (A | B | C | D) != 0; }
	void Invalidate() { A = B = C = D = 0; }
	FString ToString(EGuidFormats::Type Format = EGuidFormats::Digits) const;
	// Accepts the formats ToString writes; false for anything else.
	static bool Parse(const FString& GuidString, FGuid& OutGuid);

	friend constexpr bool operator==(const FGuid& X, const FGuid& Y) { return X.A == Y.A && X.B == Y.B && X.C == Y.C && X.D == Y.D; }
	friend constexpr bool operator<(const FGuid& X, const FGuid& Y)
	{
		// Lexicographic with A most significant: (1, 9, 0, 0) sorts before (2, 0, 0, 0), because B
		// is compared only when the A words match.
		return X.A != Y.A ? X.A < Y.A : X.B != Y.B ? X.B < Y.B : X.C != Y.C ? X.C < Y.C : X.D < Y.D;
	}
	// D is the final fall-through, so the range check comes first.
	uint32& operator[](int32 Index) { check(Index >= 0 && Index < 4); return Index == 0 ? A : Index == 1 ? B : Index == 2 ? C : D; }
	friend uint32 GetTypeHash(const FGuid& G) { return HashCombine(HashCombine(G.A, G.B), HashCombine(G.C, G.D)); }
};
