/*
 * Classifies characters and changes their case through ICU's Unicode data, one unit at a time.
 */
#include "Misc/Char.h"

#include <unicode/uchar.h>

TCHAR FVeUnicodeChar::ToUpper(TCHAR C)
{
	const UChar32 U = u_toupper((UChar32)C);
	// A mapping above 0xFFFF does not fit one 16-bit unit, so the character stays as it is.
	return U <= 0xFFFF ? (TCHAR)U : C;
}
TCHAR FVeUnicodeChar::ToLower(TCHAR C)
{
	const UChar32 U = u_tolower((UChar32)C);
	return U <= 0xFFFF ? (TCHAR)U : C;
}
bool FVeUnicodeChar::IsAlpha(TCHAR C) { return u_isalpha((UChar32)C); }
bool FVeUnicodeChar::IsUpper(TCHAR C) { return u_isupper((UChar32)C); }
bool FVeUnicodeChar::IsLower(TCHAR C) { return u_islower((UChar32)C); }
bool FVeUnicodeChar::IsWhitespace(TCHAR C) { return u_isUWhiteSpace((UChar32)C); }
bool FVeUnicodeChar::IsPunct(TCHAR C) { return u_ispunct((UChar32)C); }
