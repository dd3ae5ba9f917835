/*
 * Creates random 128-bit identifiers and converts them to and from hexadecimal text. Parsing
 * accepts the layouts that ToString writes, in upper or lower case, and both directions take the
 * four 32-bit parts in the order A, B, C, D.
 */
#include "Misc/Guid.h"

#include "Containers/UnrealString.h"

#include <random>

FGuid FGuid::NewGuid()
{
	static std::random_device Device;
	static std::mt19937_64 Engine(((uint64)Device() << 32) ^ Device());
	FGuid G;
	do
	{
		// Two 64-bit draws supply the four parts; the loop draws again if they form a value that
		// IsValid rejects.
		const uint64 AB = Engine();
		const uint64 CD = Engine();
		G = FGuid((uint32)(AB >> 32), (uint32)AB, (uint32)(CD >> 32), (uint32)CD);
	} while (!G.IsValid());
	return G;
}

FString FGuid::ToString(EGuidFormats::Type Format) const
{
	switch (Format)
	{
	case EGuidFormats::DigitsLower: return FString::Printf(TEXT("%08x%08x%08x%08x"), A, B, C, D);
	case EGuidFormats::DigitsWithHyphens:
		// B and C are split into 16-bit halves to give the 8-4-4-4-12 layout: a B of 0x12345678
		// prints as 1234-5678.
		return FString::Printf(TEXT("%08X-%04X-%04X-%04X-%04X%08X"), A, B >> 16, B & 0xFFFF, C >> 16, C & 0xFFFF, D);
	case EGuidFormats::DigitsWithHyphensLower:
		return FString::Printf(TEXT("%08x-%04x-%04x-%04x-%04x%08x"), A, B >> 16, B & 0xFFFF, C >> 16, C & 0xFFFF, D);
	case EGuidFormats::DigitsWithHyphensInBraces:
		return FString::Printf(TEXT("{%08X-%04X-%04X-%04X-%04X%08X}"), A, B >> 16, B & 0xFFFF, C >> 16, C & 0xFFFF, D);
	case EGuidFormats::Digits:
	default: return FString::Printf(TEXT("%08X%08X%08X%08X"), A, B, C, D);
	}
}

bool FGuid::Parse(const FString& GuidString, FGuid& OutGuid)
{
	FString Hex;
	FString S = GuidString.TrimStartAndEnd();
	if (S.StartsWith(TEXT("{")) && S.EndsWith(TEXT("}")))
		S = S.Mid(1, S.Len() - 2);
	if (S.Len() == 36)
	{
		// With these four hyphens confirmed, any extra one leaves Hex shorter than 32 digits,
		// which the length check below rejects.
		if (S[8] != '-' || S[13] != '-' || S[18] != '-' || S[23] != '-')
			return false;
		Hex = S.Replace(TEXT("-"), TEXT(""));
	}
	else if (S.Len() == 32)
	{
		Hex = S;
	}
	else
	{
		return false;
	}
	if (Hex.Len() != 32)
		return false;
	for (TCHAR Ch : Hex)
		if (!FChar::IsHexDigit(Ch))
			return false;
	// Part(1) reads digits 8 to 15. OutGuid is written only after every digit has passed, so a
	// failed parse leaves it unchanged.
	auto Part = [&Hex](int32 I) { return (uint32)FCString::Strtoui64(*Hex.Mid(I * 8, 8), nullptr, 16); };
	OutGuid = FGuid(Part(0), Part(1), Part(2), Part(3));
	return true;
}
