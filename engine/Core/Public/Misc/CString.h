/*
 * Measures, compares, searches, copies and parses zero-terminated strings through static functions
 * that keep no state. The substring searches take the length of the sought text and try a bounded
 * compare at each position. The 32-bit integer parsers go through the 64-bit one and clamp its
 * result.
 */
#pragma once

#include "HAL/Platform.h"
#include "Misc/Char.h"

// C-string helpers over both character types. Number parsing follows strtol/strtod: leading
// whitespace and a sign are accepted, parsing stops at the first character that does not fit,
// and a string with no number gives 0.
template <typename CharType>
struct TCString
{
	static int32 Strlen(const CharType* S)
	{
		// Null counts as empty, so Strstr and Stristr return Str when Find is null.
		if (!S) return 0;
		int32 N = 0;
		while (S[N]) ++N;
		return N;
	}
	static int32 Strcmp(const CharType* A, const CharType* B)
	{
		for (;; ++A, ++B)
		{
			// Compares code units as unsigned, so a negative narrow character sorts after ASCII.
			// The terminator takes part too: "ab" against "abc" compares 0 with 'c' and gives -1.
			if (*A != *B) return (uint32)*A < (uint32)*B ? -1 : 1;
			if (!*A) return 0;
		}
	}
	static int32 Strncmp(const CharType* A, const CharType* B, SIZE_T Count)
	{
		for (; Count > 0; --Count, ++A, ++B)
		{
			if (*A != *B) return (uint32)*A < (uint32)*B ? -1 : 1;
			// Stopping at a shared terminator keeps the loop inside both strings when Count is
			// larger than their length.
			if (!*A) return 0;
		}
		return 0;
	}
	static int32 Stricmp(const CharType* A, const CharType* B);
	static int32 Strnicmp(const CharType* A, const CharType* B, SIZE_T Count);
	static const CharType* Strstr(const CharType* Str, const CharType* Find)
	{
		const int32 Len = Strlen(Find);
		if (Len == 0) return Str;
		for (; *Str; ++Str)
			if (Strncmp(Str, Find, Len) == 0) return Str;
		return nullptr;
	}
	static const CharType* Stristr(const CharType* Str, const CharType* Find)
	{
		const int32 Len = Strlen(Find);
		if (Len == 0) return Str;
		for (; *Str; ++Str)
			if (Strnicmp(Str, Find, Len) == 0) return Str;
		return nullptr;
	}
	static const CharType* Strchr(const CharType* Str, CharType C)
	{
		for (; *Str; ++Str)
			if (*Str == C) return Str;
		// Searching for 0 finds the terminator, as in strchr.
		return C == 0 ? Str : nullptr;
	}
	static const CharType* Strrchr(const CharType* Str, CharType C)
	{
		const CharType* Last = nullptr;
		for (; *Str; ++Str)
			if (*Str == C) Last = Str;
		return C == 0 ? Str : Last;
	}
	static CharType* Strcpy(CharType* Dest, SIZE_T DestCount, const CharType* Src)
	{
		SIZE_T I = 0;
		// I + 1 leaves room for the terminator: DestCount 4 with "hello" stores "hel". With
		// DestCount 0 nothing is written.
		for (; I + 1 < DestCount && Src[I]; ++I) Dest[I] = Src[I];
		if (DestCount) Dest[I] = 0;
		return Dest;
	}
	static int32 Atoi(const CharType* S) { return (int32)ClampToInt32(Strtoi64(S, nullptr, 10)); }
	static int64 Atoi64(const CharType* S) { return Strtoi64(S, nullptr, 10); }
	static float Atof(const CharType* S) { return (float)Atod(S); }
	static double Atod(const CharType* S);
	static int32 Strtoi(const CharType* S, CharType** End, int32 Base) { return (int32)ClampToInt32(Strtoi64(S, End, Base)); }
	static int64 Strtoi64(const CharType* S, CharType** End, int32 Base);
	static uint64 Strtoui64(const CharType* S, CharType** End, int32 Base);
	// "true", "yes", "on" (any case) or a non-zero number.
	static bool ToBool(const CharType* S);
	static bool IsNumeric(const CharType* S);


private:
	// Works in 64 bits so that the later cast to int32 cannot wrap: 3000000000 becomes 2147483647.
	static int64 ClampToInt32(int64 V) { return V < MIN_int32 ? MIN_int32 : (V > MAX_int32 ? MAX_int32 : V); }
};

typedef TCString<TCHAR> FCString;
typedef TCString<ANSICHAR> FCStringAnsi;

// Stops each including file from instantiating these two versions implicitly.
extern template struct TCString<TCHAR>;
extern template struct TCString<ANSICHAR>;
