/*
 * Reads switches, key and value pairs, tokens, lines and commands from null-terminated text such
 * as a command line. The Value overloads find their key through one quote-aware search and then
 * convert what follows it, either directly as a number or by way of a string. Token, Line and
 * Command instead advance the caller's pointer, so repeated calls walk through the text.
 */
#include "Misc/Parse.h"

#include "Misc/Guid.h"

namespace
{
bool IsWordChar(TCHAR C) { return FChar::IsAlnum(C) || C == '_'; }

// Finds Match (case-insensitive) starting a word, outside double quotes.
const TCHAR* FindMatch(const TCHAR* Stream, const TCHAR* Match)
{
	// An empty Match would fit everywhere, so it counts as not found.
	if (!Stream || !Match || !*Match)
		return nullptr;
	const int32 MatchLen = FCString::Strlen(Match);
	bool bInQuotes = false;
	for (const TCHAR* P = Stream; *P; ++P)
	{
		if (*P == '"')
		{
			bInQuotes = !bInQuotes;
			continue;
		}
		if (bInQuotes)
			continue;
		// The character before must not be a word character, so "map=" is not found inside
		// "bitmap=". The result points just past Match, which is why callers include the '=' in
		// it.
		if ((P == Stream || !IsWordChar(P[-1])) && FCString::Strnicmp(P, Match, (SIZE_T)MatchLen) == 0)
			return P + MatchLen;
	}
	return nullptr;
}
}

bool FParse::Param(const TCHAR* Stream, const TCHAR* Param)
{
	if (!Stream || !Param || !*Param)
		return false;
	const int32 Len = FCString::Strlen(Param);
	bool bInQuotes = false;
	for (const TCHAR* P = Stream; *P; ++P)
	{
		if (*P == '"')
		{
			bInQuotes = !bInQuotes;
			continue;
		}
		if (bInQuotes || (*P != '-' && *P != '/'))
			continue;
		// The switch must start a token and end at whitespace, '=' or the end.
		if (P != Stream && !FChar::IsWhitespace(P[-1]))
			continue;
		if (FCString::Strnicmp(P + 1, Param, (SIZE_T)Len) == 0)
		{
			// The match proves that Len characters follow, so this reads the terminator at most.
			// For the Param "log", "-log" and "-LOG=x" pass but "-logfile" does not.
			const TCHAR After = P[1 + Len];
			if (After == 0 || FChar::IsWhitespace(After) || After == '=')
				return true;
		}
	}
	return false;
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, FString& Value, bool bShouldStopOnSeparator)
{
	const TCHAR* Found = FindMatch(Stream, Match);
	if (!Found)
		return false;
	FString Result;
	// A quoted value runs to the next quote or the end of the text, so it may hold spaces, commas
	// and brackets.
	if (*Found == '"')
	{
		const TCHAR* P = Found + 1;
		while (*P && *P != '"')
			Result.AppendChar(*P++);
	}
	else
	{
		const TCHAR* P = Found;
		// On "X=5,Y=6" the key "X=" gives "5" with bShouldStopOnSeparator and "5,Y=6" without it.
		while (*P && !FChar::IsWhitespace(*P) && !(bShouldStopOnSeparator && (*P == ',' || *P == ')')))
			Result.AppendChar(*P++);
	}
	// Assigned only after reading is done, so Stream may even point into Value, and a missing key
	// leaves Value as it was.
	Value = MoveTemp(Result);
	return true;
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, TCHAR* Value, int32 MaxLen, bool bShouldStopOnSeparator)
{
	FString S;
	// Both tests come before the copy, so a missing key or a MaxLen of zero or less leaves the
	// buffer untouched.
	if (!FParse::Value(Stream, Match, S, bShouldStopOnSeparator) || MaxLen <= 0)
		return false;
	FCString::Strcpy(Value, (SIZE_T)MaxLen, *S);
	return true;
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, FName& Name)
{
	FString S;
	if (!Value(Stream, Match, S))
		return false;
	Name = FName(S);
	return true;
}

namespace
{
// The target type picks the converter at compile time, so uint64 values do not pass through a
// signed type. True means that Match was found, not that digits follow it.
template <typename T>
bool ParseNumber(const TCHAR* Stream, const TCHAR* Match, T& Out)
{
	const TCHAR* Found = FindMatch(Stream, Match);
	if (!Found)
		return false;
	if constexpr (std::is_floating_point_v<T>)
		Out = (T)FCString::Atod(Found);
	else if constexpr (std::is_signed_v<T>)
		Out = (T)FCString::Atoi64(Found);
	else
		Out = (T)FCString::Strtoui64(Found, nullptr, 10);
	return true;
}
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, int8& V) { return ParseNumber(Stream, Match, V); }
bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, uint8& V) { return ParseNumber(Stream, Match, V); }
bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, int16& V) { return ParseNumber(Stream, Match, V); }
bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, uint16& V) { return ParseNumber(Stream, Match, V); }
bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, int32& V) { return ParseNumber(Stream, Match, V); }
bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, uint32& V) { return ParseNumber(Stream, Match, V); }
bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, int64& V) { return ParseNumber(Stream, Match, V); }
bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, uint64& V) { return ParseNumber(Stream, Match, V); }
bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, float& V) { return ParseNumber(Stream, Match, V); }
bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, double& V) { return ParseNumber(Stream, Match, V); }

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, FGuid& Guid)
{
	FString S;
	// A key that is present but holds no valid GUID also gives false, and Guid keeps its value.
	return Value(Stream, Match, S) && FGuid::Parse(S, Guid);
}

bool FParse::Bool(const TCHAR* Stream, const TCHAR* Match, bool& OnOff)
{
	FString S;
	// The return value tells whether the key was found; the setting itself goes to OnOff.
	if (!Value(Stream, Match, S))
		return false;
	OnOff = FCString::ToBool(*S);
	return true;
}

bool FParse::Token(const TCHAR*& Str, FString& Arg, bool UseEscape)
{
	Arg.Empty();
	while (*Str && FChar::IsWhitespace(*Str))
		++Str;
	// A token that opens with a quote ends at the closing one and loses both. An empty pair of
	// quotes still returns true, so an explicit empty argument is not mistaken for the end of the
	// text.
	if (*Str == '"')
	{
		++Str;
		while (*Str && *Str != '"')
		{
			// Skips the backslash so that the next character is copied as it is, even a quote.
			// Str[1] is tested so that a final backslash is kept and the terminator is not passed.
			if (UseEscape && *Str == '\\' && Str[1])
				++Str;
			Arg.AppendChar(*Str++);
		}
		if (*Str == '"')
			++Str;
		return true;
	}
	while (*Str && !FChar::IsWhitespace(*Str))
	{
		if (*Str == '"')
		{
			// A quoted part inside a token (Key="a b") stays with it.
			Arg.AppendChar(*Str++);
			while (*Str && *Str != '"')
				Arg.AppendChar(*Str++);
			if (*Str == '"')
				Arg.AppendChar(*Str++);
			continue;
		}
		Arg.AppendChar(*Str++);
	}
	return !Arg.IsEmpty();
}

// An empty result can be an empty quoted token or the end of the text; the overload above tells
// them apart.
FString FParse::Token(const TCHAR*& Str, bool UseEscape)
{
	FString Arg;
	Token(Str, Arg, UseEscape);
	return Arg;
}

bool FParse::Line(const TCHAR** Stream, FString& Result, bool Exact)
{
	Result.Empty();
	if (!Stream || !*Stream || !**Stream)
		return false;
	const TCHAR* P = *Stream;
	while (*P && *P != '\n' && *P != '\r')
		Result.AppendChar(*P++);
	// CR, LF and CRLF each end one line. Only one break is consumed, so a blank line comes back as
	// an empty Result with true.
	if (*P == '\r')
		++P;
	if (*P == '\n')
		++P;
	*Stream = P;
	return true;
}

bool FParse::Command(const TCHAR** Stream, const TCHAR* Match, bool bParseMightTriggerExecution)
{
	if (!Stream || !*Stream || !Match)
		return false;
	const TCHAR* P = *Stream;
	while (*P && FChar::IsWhitespace(*P))
		++P;
	const int32 Len = FCString::Strlen(Match);
	// Match must end at a word boundary: "stat" accepts "STAT fps" but not "status". The caller's
	// pointer moves only on success, so several commands can be tried in turn.
	if (FCString::Strnicmp(P, Match, (SIZE_T)Len) != 0 || IsWordChar(P[Len]))
		return false;
	P += Len;
	while (*P && FChar::IsWhitespace(*P))
		++P;
	*Stream = P;
	return true;
}
