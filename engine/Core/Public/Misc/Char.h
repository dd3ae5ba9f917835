/*
 * Classifies and converts single characters for narrow and wide types alike. ASCII is settled by
 * range checks, and wide characters beyond it are passed to FVeUnicodeChar. Narrow characters
 * beyond ASCII belong to no class and keep their value in case conversion.
 */
#pragma once

#include "HAL/Platform.h"

// Character classification. ASCII is answered inline; other code units go to the Unicode tables.
struct FVeUnicodeChar
{
	static TCHAR ToUpper(TCHAR C);
	static TCHAR ToLower(TCHAR C);
	static bool IsAlpha(TCHAR C);
	static bool IsUpper(TCHAR C);
	static bool IsLower(TCHAR C);
	static bool IsWhitespace(TCHAR C);
	static bool IsPunct(TCHAR C);
};

template <typename CharType>
struct TChar
{
	// The unsigned cast turns a negative narrow character into a large number, so it does not pass
	// as ASCII.
	static constexpr bool IsAscii(CharType C) { return (uint32)C < 0x80; }
	static CharType ToUpper(CharType C)
	{
		// The two cases lie 32 apart: 'q' (113) becomes 'Q' (81).
		if (C >= 'a' && C <= 'z') return (CharType)(C - ('a' - 'A'));
		// For one-byte types this branch is discarded at compile time, so a lone byte of a
		// multi-byte sequence is never looked up as a character.
		if constexpr (sizeof(CharType) > 1) { if (!IsAscii(C)) return (CharType)FVeUnicodeChar::ToUpper((TCHAR)C); }
		return C;
	}
	static CharType ToLower(CharType C)
	{
		if (C >= 'A' && C <= 'Z') return (CharType)(C + ('a' - 'A'));
		if constexpr (sizeof(CharType) > 1) { if (!IsAscii(C)) return (CharType)FVeUnicodeChar::ToLower((TCHAR)C); }
		return C;
	}
	static bool IsUpper(CharType C)
	{
		// Must come before the range check, which would answer false for every non-ASCII capital.
		if constexpr (sizeof(CharType) > 1) { if (!IsAscii(C)) return FVeUnicodeChar::IsUpper((TCHAR)C); }
		return C >= 'A' && C <= 'Z';
	}
	static bool IsLower(CharType C)
	{
		if constexpr (sizeof(CharType) > 1) { if (!IsAscii(C)) return FVeUnicodeChar::IsLower((TCHAR)C); }
		return C >= 'a' && C <= 'z';
	}
	static bool IsAlpha(CharType C)
	{
		if constexpr (sizeof(CharType) > 1) { if (!IsAscii(C)) return FVeUnicodeChar::IsAlpha((TCHAR)C); }
		return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z');
	}
	static constexpr bool IsDigit(CharType C) { return C >= '0' && C <= '9'; }
	static bool IsAlnum(CharType C) { return IsAlpha(C) || IsDigit(C); }
	static constexpr bool IsHexDigit(CharType C) { return IsDigit(C) || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F'); }
	static constexpr bool IsOctDigit(CharType C) { return C >= '0' && C <= '7'; }
	static bool IsWhitespace(CharType C)
	{
		if (C == ' ' || C == '\t' || C == '\n' || C == '\r' || C == '\v' || C == '\f') return true;
		if constexpr (sizeof(CharType) > 1) { if (!IsAscii(C)) return FVeUnicodeChar::IsWhitespace((TCHAR)C); }
		return false;
	}
	static bool IsPunct(CharType C)
	{
		if constexpr (sizeof(CharType) > 1) { if (!IsAscii(C)) return FVeUnicodeChar::IsPunct((TCHAR)C); }
		// The four ASCII runs around the digits and letters. Symbols such as '$' and '+' count;
		// space and delete do not.
		return (C >= 0x21 && C <= 0x2F) || (C >= 0x3A && C <= 0x40) || (C >= 0x5B && C <= 0x60) || (C >= 0x7B && C <= 0x7E);
	}
	static constexpr bool IsLinebreak(CharType C) { return C == '\n' || C == '\r' || C == '\v' || C == '\f'; }
	// Has no range check: '7' gives 7 but 'A' gives 17, so test with IsDigit first, not
	// IsHexDigit.
	static constexpr int32 ConvertCharDigitToInt(CharType C) { return (int32)C - '0'; }
};

typedef TChar<TCHAR> FChar;
typedef TChar<ANSICHAR> FCharAnsi;
