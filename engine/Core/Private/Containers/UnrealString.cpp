/*
 * Implements the string's construction, editing, searching, splitting and case handling, plus
 * conversion to and from numbers. The text lives in one array that is either empty or holds the
 * units followed by a zero, and each edit has to keep that form. Whole-string comparison and
 * hashing use full case folding, so strings equal without case hash alike; searches fold one unit
 * at a time so that match lengths and positions stay exact. Parsing of numbers first narrows
 * trimmed text to ASCII, then hands it to the C library.
 */
#include "Containers/UnrealString.h"

#include "Containers/StringConv.h"
#include "Misc/CString.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

static_assert(sizeof(UChar) == sizeof(TCHAR), "ICU must use UTF-16 code units");

// ---- Case-insensitive comparison and hashing ----

namespace
{
bool IsAllAscii(const TCHAR* S, int32 Len)
{
	// An empty range passes, so empty strings take the fast path in the callers.
	for (int32 I = 0; I < Len; ++I)
		if (S[I] >= 0x80)
			return false;
	return true;
}

FORCEINLINE TCHAR AsciiLower(TCHAR C) { return (C >= 'A' && C <= 'Z') ? (TCHAR)(C + 32) : C; }

// Simple (one unit to one unit) folding, used where positions matter (Find, StartsWith).
FORCEINLINE TCHAR FoldUnit(TCHAR C)
{
	if (C < 0x80)
		return AsciiLower(C);
	// A surrogate half folds to itself, so letters outside the basic plane match here only when
	// their units are identical. A result too big for one unit is dropped in favour of the
	// original.
	const UChar32 F = u_foldCase((UChar32)C, U_FOLD_CASE_DEFAULT);
	return F <= 0xFFFF ? (TCHAR)F : C;
}

bool UnitsEqual(const TCHAR* A, const TCHAR* B, int32 Len, ESearchCase::Type SearchCase)
{
	if (SearchCase == ESearchCase::CaseSensitive)
		return std::memcmp(A, B, sizeof(TCHAR) * (size_t)Len) == 0;
	// Raw units are compared first, so folding is paid for only where they differ.
	for (int32 I = 0; I < Len; ++I)
		if (A[I] != B[I] && FoldUnit(A[I]) != FoldUnit(B[I]))
			return false;
	return true;
}
}

int32 FVeStringCase::CompareIgnoreCase(const TCHAR* A, int32 LenA, const TCHAR* B, int32 LenB)
{
	if (IsAllAscii(A, LenA) && IsAllAscii(B, LenB))
	{
		const int32 N = LenA < LenB ? LenA : LenB;
		for (int32 I = 0; I < N; ++I)
		{
			const TCHAR CA = AsciiLower(A[I]);
			const TCHAR CB = AsciiLower(B[I]);
			if (CA != CB)
				return CA < CB ? -1 : 1;
		}
		// When one string is a prefix of the other, the shorter sorts first: "abc" against "ABCD"
		// gives -1.
		return LenA == LenB ? 0 : (LenA < LenB ? -1 : 1);
	}
	UErrorCode Status = U_ZERO_ERROR;
	// Full folding can turn one unit into several, so "Straße" equals "STRASSE" here, though a
	// search for "ss" with FoldUnit does not find "ß".
	const int32 Result = u_strCaseCompare((const UChar*)A, LenA, (const UChar*)B, LenB, U_FOLD_CASE_DEFAULT, &Status);
	return U_SUCCESS(Status) ? Result : 0;
}

// Adds the folded text after whatever Out already holds; it does not clear Out.
void FVeStringCase::Fold(const TCHAR* S, int32 Len, std::u16string& Out)
{
	if (IsAllAscii(S, Len))
	{
		for (int32 I = 0; I < Len; ++I)
			Out.push_back(AsciiLower(S[I]));
		return;
	}
	UErrorCode Status = U_ZERO_ERROR;
	const int32 Needed = u_strFoldCase(nullptr, 0, (const UChar*)S, Len, U_FOLD_CASE_DEFAULT, &Status);
	const size_t Start = Out.size();
	Out.resize(Start + (size_t)Needed);
	Status = U_ZERO_ERROR;
	u_strFoldCase((UChar*)Out.data() + Start, Needed, (const UChar*)S, Len, U_FOLD_CASE_DEFAULT, &Status);
	// The room given is exactly Needed, with none for a zero, so ICU answers with the
	// not-terminated warning even though the text is complete. On a real failure the growth is
	// undone and the unfolded text is added instead.
	if (U_FAILURE(Status) && Status != U_STRING_NOT_TERMINATED_WARNING)
	{
		Out.resize(Start);
		Out.append(S, (size_t)Len);
	}
}

uint32 FVeStringCase::HashIgnoreCase(const TCHAR* S, int32 Len)
{
	uint32 Hash = 2166136261u;
	// FNV-1a over two bytes per unit, low byte first, so the result does not depend on the
	// machine's byte order.
	auto Mix = [&Hash](TCHAR C) {
		Hash ^= (uint32)(C & 0xFF);
		Hash *= 16777619u;
		Hash ^= (uint32)(C >> 8);
		Hash *= 16777619u;
	};
	// For ASCII, folding is just lowercasing, so this shortcut must give the same hash as the path
	// below. The Kelvin sign, for example, takes the slow path but folds to "k" and has to hash
	// like a plain "K".
	if (IsAllAscii(S, Len))
	{
		for (int32 I = 0; I < Len; ++I)
			Mix(AsciiLower(S[I]));
		return Hash;
	}
	std::u16string Folded;
	Fold(S, Len, Folded);
	for (TCHAR C : Folded)
		Mix(C);
	return Hash;
}

// ---- FString ----

void FString::Assign(const TCHAR* Str, int32 Count)
{
	// The old contents go first, so Str must not point into Data; operator= checks for that. A
	// null Str or a Count of zero or less leaves the array without even a terminator.
	Data.Reset();
	if (Str && Count > 0)
	{
		Data.Reserve(Count + 1);
		Data.Append(Str, Count);
		Data.Add(0);
	}
}

FString::FString(const ANSICHAR* Utf8Str)
{
	if (Utf8Str && *Utf8Str)
	{
		VeUtf8ToUtf16(Utf8Str, (int32)std::strlen(Utf8Str), Data);
		// The converter writes a terminator even when there is no text. It is dropped here because
		// an empty string is stored as an empty array.
		if (Data.Num() <= 1)
			Data.Empty();
	}
}

FString::FString(std::string_view Utf8)
{
	if (!Utf8.empty())
	{
		// The length is passed along, so the view needs no terminating zero.
		VeUtf8ToUtf16(Utf8.data(), (int32)Utf8.size(), Data);
		if (Data.Num() <= 1)
			Data.Empty();
	}
}

FString::FString(const TArray<TCHAR>& Chars)
{
	int32 Len = 0;
	// Stops at the first zero or at the end of the array, so a terminator is optional: a, b, 0, c
	// gives "ab".
	while (Len < Chars.Num() && Chars[Len])
		++Len;
	Assign(Chars.GetData(), Len);
}

FString& FString::operator=(const TCHAR* Str)
{
	// Str may be a tail of this very string, as in S = *S + 2. Assign would wipe it before
	// reading, so it is copied out first.
	if (Data.Num() && Str >= Data.GetData() && Str < Data.GetData() + Data.Num())
	{
		FString Copy(Str);
		*this = MoveTemp(Copy);
	}
	else
	{
		Assign(Str, FCString::Strlen(Str));
	}
	return *this;
}

FString FString::FromUtf8(std::string_view Utf8) { return FString(Utf8); }

std::string FString::ToUtf8() const
{
	TArray<ANSICHAR> Buffer;
	VeUtf16ToUtf8(Data.GetData(), Len(), Buffer);
	// The buffer's count includes its zero, which std::string must not take in as text.
	return std::string(Buffer.GetData(), (size_t)(Buffer.Num() - 1));
}

FString& FString::Append(const TCHAR* Text, int32 Count)
{
	if (!Text || Count <= 0)
		return *this;
	// Text may point into this string; copy it out before growing.
	if (Data.Num() && Text >= Data.GetData() && Text < Data.GetData() + Data.Num())
	{
		// The copy has its own storage, so the nested call fails the overlap test and goes no
		// deeper.
		const FString Copy(Count, Text);
		return Append(*Copy, Copy.Len());
	}
	// The old terminator has to go, or it would end up in the middle of the text. Adding "de" to
	// "abc" takes the array from 4 units to 3, then 5, then 6 with the new zero.
	if (Data.Num())
		Data.Pop(false);
	Data.Append(Text, Count);
	Data.Add(0);
	return *this;
}

FString& FString::AppendInt(int32 Value) { return Append(FromInt(Value)); }

FString& FString::PathAppend(const TCHAR* Str, int32 StrLength)
{
	// A slash is added only when both parts have text and neither supplies one at the join: "a"
	// and "b" give "a/b", as do "a/" and "b".
	if (Len() > 0 && (*this)[Len() - 1] != '/' && StrLength > 0 && Str[0] != '/')
		AppendChar('/');
	return Append(Str, StrLength);
}

void FString::InsertAt(int32 Index, TCHAR Character)
{
	InsertAt(Index, FString(1, &Character));
}

void FString::InsertAt(int32 Index, const FString& Characters)
{
	// Index may equal Len(), which inserts just before the terminator.
	checkf(Index >= 0 && Index <= Len(), TEXT("InsertAt out of bounds: %d of %d"), Index, Len());
	if (Characters.IsEmpty())
		return;
	// An empty string has no terminator to insert in front of, so the text is assigned, which
	// brings its own.
	if (IsEmpty())
	{
		*this = Characters;
		return;
	}
	// Only Len() units are copied, leaving out the other string's zero. The temporary array also
	// makes inserting a string into itself work. "XY" at 2 in "abcd" gives "abXYcd".
	Data.Insert(TArray<TCHAR>(Characters.Data.GetData(), Characters.Len()), Index);
}

void FString::RemoveAt(int32 Index, int32 Count, bool bAllowShrinking)
{
	if (Count <= 0)
		return;
	// The range has to end at or before Len(), which keeps the terminator out of the removal.
	checkf(Index >= 0 && Index + Count <= Len(), TEXT("RemoveAt out of bounds: %d+%d of %d"), Index, Count, Len());
	Data.RemoveAt(Index, Count);
	// If just the terminator is left, the array is emptied to restore the empty form.
	if (Data.Num() <= 1)
		Data.Empty();
}

FString operator+(const FString& A, const FString& B)
{
	FString R;
	R.Reserve(A.Len() + B.Len());
	R += A;
	R += B;
	return R;
}
FString operator+(FString&& A, const FString& B)
{
	// Taking over A's storage lets a chain of additions grow one string instead of copying the
	// left side at each step.
	FString R(MoveTemp(A));
	R += B;
	return R;
}
FString operator+(const FString& A, const TCHAR* B)
{
	FString R(A);
	R += B;
	return R;
}
FString operator+(FString&& A, const TCHAR* B)
{
	FString R(MoveTemp(A));
	R += B;
	return R;
}
FString operator+(const TCHAR* A, const FString& B)
{
	FString R(A);
	R += B;
	return R;
}

// Ignores case: "ABC" == "abc" holds. Use Equals with CaseSensitive for an exact test.
bool operator==(const FString& A, const TCHAR* B)
{
	const int32 LenB = FCString::Strlen(B);
	return FVeStringCase::CompareIgnoreCase(*A, A.Len(), B ? B : TEXT(""), LenB) == 0;
}

bool FString::Equals(const FString& Other, ESearchCase::Type SearchCase) const
{
	// Lengths are compared first, so memcmp cannot read past the shorter string.
	if (SearchCase == ESearchCase::CaseSensitive)
		return Len() == Other.Len() && std::memcmp(**this, *Other, sizeof(TCHAR) * (size_t)Len()) == 0;
	return FVeStringCase::CompareIgnoreCase(**this, Len(), *Other, Other.Len()) == 0;
}

int32 FString::Compare(const FString& Other, ESearchCase::Type SearchCase) const
{
	if (SearchCase == ESearchCase::IgnoreCase)
		return FVeStringCase::CompareIgnoreCase(**this, Len(), *Other, Other.Len());
	return FCString::Strcmp(**this, *Other);
}

// Has to ignore case because operator== does; a case-sensitive hash would put equal keys in
// different buckets.
uint32 GetTypeHash(const FString& S) { return FVeStringCase::HashIgnoreCase(*S, S.Len()); }

bool FString::StartsWith(const TCHAR* Prefix, ESearchCase::Type SearchCase) const
{
	const int32 PLen = FCString::Strlen(Prefix);
	// An empty prefix does not count as a match, so RemoveFromStart also returns false for one.
	return PLen > 0 && PLen <= Len() && UnitsEqual(**this, Prefix, PLen, SearchCase);
}
bool FString::StartsWith(const FString& Prefix, ESearchCase::Type SearchCase) const { return StartsWith(*Prefix, SearchCase); }

bool FString::EndsWith(const TCHAR* Suffix, ESearchCase::Type SearchCase) const
{
	const int32 SLen = FCString::Strlen(Suffix);
	// The comparison begins SLen units before the end: with 5 units and a suffix of 2, at index 3.
	return SLen > 0 && SLen <= Len() && UnitsEqual(**this + Len() - SLen, Suffix, SLen, SearchCase);
}
bool FString::EndsWith(const FString& Suffix, ESearchCase::Type SearchCase) const { return EndsWith(*Suffix, SearchCase); }

int32 FString::Find(const TCHAR* SubStr, ESearchCase::Type SearchCase, ESearchDir::Type SearchDir, int32 StartPosition) const
{
	const int32 SubLen = FCString::Strlen(SubStr);
	const int32 MyLen = Len();
	// An empty SubStr is reported as not found, and callers such as Split rely on this to reject
	// an empty separator.
	if (SubLen == 0 || SubLen > MyLen)
		return INDEX_NONE;
	const TCHAR* Me = **this;
	if (SearchDir == ESearchDir::FromStart)
	{
		const int32 Start = StartPosition == INDEX_NONE ? 0 : (StartPosition < 0 ? 0 : StartPosition);
		for (int32 I = Start; I + SubLen <= MyLen; ++I)
			if (UnitsEqual(Me + I, SubStr, SubLen, SearchCase))
				return I;
	}
	else
	{
		// Going backwards, StartPosition is the limit where a match must end, not where it starts.
		// For "abc" in "abcabc", a limit of 6 tries index 3 first and finds it; a limit of 5
		// starts at index 2 and finds the one at 0.
		const int32 From = (StartPosition < 0 || StartPosition > MyLen) ? MyLen : StartPosition;
		for (int32 I = From - SubLen; I >= 0; --I)
			if (UnitsEqual(Me + I, SubStr, SubLen, SearchCase))
				return I;
	}
	return INDEX_NONE;
}

bool FString::FindChar(TCHAR C, int32& Index) const
{
	for (int32 I = 0; I < Len(); ++I)
	{
		if (Data.GetData()[I] == C)
		{
			Index = I;
			return true;
		}
	}
	// Index is overwritten on failure too, so a caller cannot keep an earlier position by
	// accident.
	Index = INDEX_NONE;
	return false;
}

bool FString::FindLastChar(TCHAR C, int32& Index) const
{
	for (int32 I = Len() - 1; I >= 0; --I)
	{
		if (Data.GetData()[I] == C)
		{
			Index = I;
			return true;
		}
	}
	Index = INDEX_NONE;
	return false;
}

FString FString::Mid(int32 Start, int32 Count) const
{
	if (Count <= 0)
		return FString();
	const int64 MyLen = Len();
	const int64 First = Start < 0 ? 0 : (Start > MyLen ? MyLen : Start);
	// Summed in 64 bits so a very large Count cannot overflow. Count runs from the Start that was
	// asked for, even a negative one: Mid(-2, 5) of "abcdef" covers -2 up to 3 and returns "abc".
	int64 End = (int64)Start + (int64)Count;
	End = End < First ? First : (End > MyLen ? MyLen : End);
	return FString((int32)(End - First), **this + First);
}

FString FString::Right(int32 Count) const
{
	const int32 MyLen = Len();
	// Count is clamped to the text, so asking for too many units returns the whole string and a
	// negative count returns an empty one.
	const int32 C = Count < 0 ? 0 : (Count > MyLen ? MyLen : Count);
	return FString(C, **this + MyLen - C);
}

bool FString::RemoveFromStart(const TCHAR* Prefix, ESearchCase::Type SearchCase)
{
	if (!StartsWith(Prefix, SearchCase))
		return false;
	// The prefix's own length is the right amount to remove because StartsWith matches unit for
	// unit, even when case is ignored.
	RemoveAt(0, FCString::Strlen(Prefix));
	return true;
}

bool FString::RemoveFromEnd(const TCHAR* Suffix, ESearchCase::Type SearchCase)
{
	if (!EndsWith(Suffix, SearchCase))
		return false;
	const int32 SLen = FCString::Strlen(Suffix);
	RemoveAt(Len() - SLen, SLen);
	return true;
}

bool FString::Split(const FString& InS, FString* LeftS, FString* RightS, ESearchCase::Type SearchCase, ESearchDir::Type SearchDir) const
{
	// When the separator is absent, both outputs keep their old values.
	const int32 Pos = Find(*InS, SearchCase, SearchDir);
	if (Pos == INDEX_NONE)
		return false;
	// Compute both before assigning: an output may be this string.
	FString L = Left(Pos);
	// The separator itself goes to neither side: "a=b" split at "=" has Pos 1, so the left is "a"
	// and the right starts at 2 with "b".
	FString R = Mid(Pos + InS.Len());
	if (LeftS)
		*LeftS = MoveTemp(L);
	if (RightS)
		*RightS = MoveTemp(R);
	return true;
}

namespace
{
int32 ParseWithDelimiters(const FString& Source, TArray<FString>& Out, const TArray<FString>& Delims, bool bCullEmpty)
{
	Out.Reset();
	const TCHAR* S = *Source;
	const int32 Len = Source.Len();
	int32 SegmentStart = 0;
	int32 I = 0;
	while (I < Len)
	{
		int32 Matched = 0;
		// Delimiters are tried in list order and the first match wins, so a longer one must come
		// before any delimiter that is its prefix. Matching is case-sensitive.
		for (const FString& D : Delims)
		{
			const int32 DLen = D.Len();
			if (DLen > 0 && I + DLen <= Len && std::memcmp(S + I, *D, sizeof(TCHAR) * (size_t)DLen) == 0)
			{
				Matched = DLen;
				break;
			}
		}
		if (Matched)
		{
			// Two delimiters in a row enclose an empty segment. "a,,b" gives three pieces, or two
			// with bCullEmpty.
			if (!bCullEmpty || I > SegmentStart)
				Out.Add(FString(I - SegmentStart, S + SegmentStart));
			I += Matched;
			SegmentStart = I;
		}
		else
		{
			++I;
		}
	}
	// The text after the last delimiter has nothing to close it, so it is added here. Without
	// culling, an empty source yields one empty string.
	if (!bCullEmpty || Len > SegmentStart)
		Out.Add(FString(Len - SegmentStart, S + SegmentStart));
	return Out.Num();
}
}

int32 FString::ParseIntoArray(TArray<FString>& OutArray, const TCHAR* Delim, bool bCullEmpty) const
{
	// With no delimiter the whole string is the single piece; an empty string gives none when
	// culling.
	if (!Delim || !*Delim)
	{
		OutArray.Reset();
		if (!bCullEmpty || !IsEmpty())
			OutArray.Add(*this);
		return OutArray.Num();
	}
	return ParseWithDelimiters(*this, OutArray, TArray<FString>{FString(Delim)}, bCullEmpty);
}

int32 FString::ParseIntoArrayLines(TArray<FString>& OutArray, bool bCullEmpty) const
{
	// The pair comes first so that "a\r\nb" is two lines; with "\r" first, an empty line would
	// appear between them.
	return ParseWithDelimiters(*this, OutArray, TArray<FString>{FString(TEXT("\r\n")), FString(TEXT("\r")), FString(TEXT("\n"))}, bCullEmpty);
}

int32 FString::ParseIntoArrayWS(TArray<FString>& OutArray, const TCHAR* ExtraDelim, bool bCullEmpty) const
{
	TArray<FString> Delims{FString(TEXT(" ")), FString(TEXT("\t")), FString(TEXT("\r")), FString(TEXT("\n"))};
	// ExtraDelim is one delimiter as a whole, not a set: ",;" splits only where both units stand
	// together.
	if (ExtraDelim && *ExtraDelim)
		Delims.Add(FString(ExtraDelim));
	return ParseWithDelimiters(*this, OutArray, Delims, bCullEmpty);
}

FString FString::Replace(const TCHAR* From, const TCHAR* To, ESearchCase::Type SearchCase) const
{
	FString Result(*this);
	Result.ReplaceInline(From, To, SearchCase);
	return Result;
}

int32 FString::ReplaceInline(const TCHAR* From, const TCHAR* To, ESearchCase::Type SearchCase)
{
	const int32 FromLen = FCString::Strlen(From);
	if (FromLen == 0 || IsEmpty())
		return 0;
	const FString ToCopy(To);
	// The result is built apart from this string, so Me stays valid during the scan, as does From
	// if it points into this string.
	FString Result;
	int32 Count = 0;
	int32 I = 0;
	const int32 MyLen = Len();
	const TCHAR* Me = **this;
	int32 SegmentStart = 0;
	while (I + FromLen <= MyLen)
	{
		if (UnitsEqual(Me + I, From, FromLen, SearchCase))
		{
			Result.Append(Me + SegmentStart, I - SegmentStart);
			Result.Append(ToCopy);
			// The scan resumes after the match and never looks at inserted text, so a To that
			// contains From cannot loop. Replacing "aa" with "a" in "aaa" matches once at 0, then
			// copies the last "a", giving "aa".
			I += FromLen;
			SegmentStart = I;
			++Count;
		}
		else
		{
			++I;
		}
	}
	// Without a match the string is left as it was.
	if (Count)
	{
		Result.Append(Me + SegmentStart, MyLen - SegmentStart);
		*this = MoveTemp(Result);
	}
	return Count;
}

FString FString::ReplaceCharWithEscapedChar() const
{
	FString Result;
	// Each source unit is handled once, so the backslashes added here are not escaped again.
	for (TCHAR C : *this)
	{
		switch (C)
		{
		case '\\': Result += TEXT("\\\\"); break;
		case '\n': Result += TEXT("\\n"); break;
		case '\r': Result += TEXT("\\r"); break;
		case '\t': Result += TEXT("\\t"); break;
		case '\'': Result += TEXT("\\'"); break;
		case '"': Result += TEXT("\\\""); break;
		default: Result.AppendChar(C); break;
		}
	}
	return Result;
}

FString FString::ReplaceQuotesWithEscapedQuotes() const
{
	FString Result;
	bool bEscaped = false;
	for (TCHAR C : *this)
	{
		if (C == '"' && !bEscaped)
			Result.AppendChar('\\');
		// True only after a backslash that is not itself escaped. A quote after one backslash is
		// left alone; after two, the second closes the pair and the quote gets its own backslash.
		bEscaped = (C == '\\' && !bEscaped);
		Result.AppendChar(C);
	}
	return Result;
}

namespace
{
FString ChangeCase(const FString& In, bool bUpper)
{
	if (In.IsEmpty())
		return FString();
	UErrorCode Status = U_ZERO_ERROR;
	auto Convert = [&](UChar* Dest, int32 Cap) {
		return bUpper ? u_strToUpper(Dest, Cap, (const UChar*)*In, In.Len(), "", &Status)
					  : u_strToLower(Dest, Cap, (const UChar*)*In, In.Len(), "", &Status);
	};
	// The length has to be measured because case mapping can change it: "ß" in upper case is "SS".
	// The measuring call leaves an overflow in Status, hence the reset.
	const int32 Needed = Convert(nullptr, 0);
	TArray<TCHAR> Buffer;
	Buffer.SetNumZeroed(Needed + 1);
	Status = U_ZERO_ERROR;
	const int32 Written = Convert((UChar*)Buffer.GetData(), Needed + 1);
	// If ICU fails, the text is returned with its case unchanged.
	if (U_FAILURE(Status))
		return In;
	return FString(Written, Buffer.GetData());
}
}

FString FString::ToUpper() const { return ChangeCase(*this, true); }
FString FString::ToLower() const { return ChangeCase(*this, false); }

FString FString::TrimStart() const
{
	int32 Start = 0;
	// For text that is all whitespace, Start reaches Len() and Mid returns an empty string.
	while (Start < Len() && FChar::IsWhitespace((*this)[Start]))
		++Start;
	return Mid(Start);
}

FString FString::TrimEnd() const
{
	int32 End = Len();
	while (End > 0 && FChar::IsWhitespace((*this)[End - 1]))
		--End;
	return Left(End);
}

FString FString::TrimStartAndEnd() const { return TrimStart().TrimEnd(); }

FString FString::TrimQuotes(bool* bQuotesRemoved) const
{
	int32 Start = 0;
	int32 Count = Len();
	bool bRemoved = false;
	if (Count > 0 && (*this)[0] == '"')
	{
		++Start;
		--Count;
		bRemoved = true;
	}
	// The length test keeps a lone quote from being taken as both the opening and the closing one,
	// which would make Count -1. Each end is handled by itself, so a quote on just one side is
	// removed and reported too.
	if (Len() > 1 && (*this)[Len() - 1] == '"')
	{
		--Count;
		bRemoved = true;
	}
	if (bQuotesRemoved)
		*bQuotesRemoved = bRemoved;
	return Mid(Start, Count);
}

FString FString::Reverse() const
{
	FString Result(*this);
	for (int32 I = 0, J = Len() - 1; I < J; ++I, --J)
		std::swap(Result[I], Result[J]);
	return Result;
}

FString FString::FromInt(int32 Num) { return Printf(TEXT("%d"), Num); }

FString FString::ChrN(int32 NumCharacters, TCHAR Char)
{
	FString Result;
	// A count of zero or less gives an empty string.
	for (int32 I = 0; I < NumCharacters; ++I)
		Result.AppendChar(Char);
	return Result;
}

FString FString::SanitizeFloat(double InFloat, int32 InMinFractionalDigits)
{
	if (InFloat == 0)
		InFloat = 0; // no "-0"
	FString Temp = Printf(TEXT("%f"), InFloat);
	if (!Temp.IsNumeric())
		return Temp; // inf / nan: leave alone
	int32 Dot = INDEX_NONE;
	Temp.FindChar('.', Dot);
	if (Dot == INDEX_NONE)
		return Temp;
	int32 TrimIndex = Temp.Len();
	// Strips zeros but stops just after the dot: "1.500000" becomes "1.5", while "2.000000" stops
	// at "2." and the next step drops the dot as well.
	while (TrimIndex > Dot + 1 && Temp[TrimIndex - 1] == '0')
		--TrimIndex;
	if (TrimIndex == Dot + 1)
		TrimIndex = Dot;
	Temp = Temp.Left(TrimIndex);
	if (InMinFractionalDigits > 0)
	{
		if (TrimIndex == Dot)
			Temp.AppendChar('.');
		// Counts the decimals that survived, then pads up to the minimum. With a minimum of 1, "2"
		// gets its dot back, Have is 0, and one zero makes "2.0".
		const int32 Have = Temp.Len() - Dot - 1;
		for (int32 I = Have; I < InMinFractionalDigits; ++I)
			Temp.AppendChar('0');
	}
	return Temp;
}

// ---- Lexical conversion ----

FString LexToString(bool Value) { return Value ? FString(TEXT("true")) : FString(TEXT("false")); }
// Widened so the value prints as a number rather than as a character.
FString LexToString(int8 Value) { return FString::Printf(TEXT("%d"), (int32)Value); }
FString LexToString(int16 Value) { return FString::Printf(TEXT("%d"), (int32)Value); }
FString LexToString(int32 Value) { return FString::Printf(TEXT("%d"), Value); }
// The cast matches the format on platforms where int64 is long rather than long long.
FString LexToString(int64 Value) { return FString::Printf(TEXT("%lld"), (long long)Value); }
FString LexToString(uint8 Value) { return FString::Printf(TEXT("%u"), (uint32)Value); }
FString LexToString(uint16 Value) { return FString::Printf(TEXT("%u"), (uint32)Value); }
FString LexToString(uint32 Value) { return FString::Printf(TEXT("%u"), Value); }
FString LexToString(uint64 Value) { return FString::Printf(TEXT("%llu"), (unsigned long long)Value); }
FString LexToString(float Value) { return FString::Printf(TEXT("%f"), Value); }
FString LexToString(double Value) { return FString::Printf(TEXT("%f"), Value); }
FString LexToString(const TCHAR* Value) { return FString(Value); }

// These overloads give no sign of failure; use LexTryParseString where bad input has to be
// noticed. The 8-bit and 16-bit forms parse a wider integer and cast it down.
void LexFromString(bool& OutValue, const TCHAR* Buffer) { OutValue = FCString::ToBool(Buffer); }
void LexFromString(int8& OutValue, const TCHAR* Buffer) { OutValue = (int8)FCString::Atoi(Buffer); }
void LexFromString(int16& OutValue, const TCHAR* Buffer) { OutValue = (int16)FCString::Atoi(Buffer); }
void LexFromString(int32& OutValue, const TCHAR* Buffer) { OutValue = FCString::Atoi(Buffer); }
void LexFromString(int64& OutValue, const TCHAR* Buffer) { OutValue = FCString::Atoi64(Buffer); }
void LexFromString(uint8& OutValue, const TCHAR* Buffer) { OutValue = (uint8)FCString::Atoi(Buffer); }
void LexFromString(uint16& OutValue, const TCHAR* Buffer) { OutValue = (uint16)FCString::Atoi(Buffer); }
// Parsed as 64 bits because the upper half of the uint32 range, such as 4000000000, does not fit a
// signed 32-bit integer.
void LexFromString(uint32& OutValue, const TCHAR* Buffer) { OutValue = (uint32)FCString::Strtoui64(Buffer, nullptr, 10); }
void LexFromString(uint64& OutValue, const TCHAR* Buffer) { OutValue = FCString::Strtoui64(Buffer, nullptr, 10); }
void LexFromString(float& OutValue, const TCHAR* Buffer) { OutValue = FCString::Atof(Buffer); }
void LexFromString(double& OutValue, const TCHAR* Buffer) { OutValue = FCString::Atod(Buffer); }
void LexFromString(FString& OutValue, const TCHAR* Buffer) { OutValue = Buffer; }

namespace
{
// The whole of S (after trimming) must be consumed by the parser.
bool ParseWhole(const TCHAR* Buffer, std::string& Narrow)
{
	if (!Buffer)
		return false;
	const FString Trimmed = FString(Buffer).TrimStartAndEnd();
	// Blank text is refused, so Narrow is not empty on success and TryParseUnsigned may read N[0].
	if (Trimmed.IsEmpty())
		return false;
	for (TCHAR C : Trimmed)
	{
		// The C parsers take plain char, so digits from other scripts are rejected here instead of
		// being cut down to unrelated bytes.
		if (C >= 0x80)
			return false;
		Narrow.push_back((char)C);
	}
	return true;
}

template <typename T>
bool TryParseSigned(T& Out, const TCHAR* Buffer)
{
	std::string N;
	if (!ParseWhole(Buffer, N))
		return false;
	char* End = nullptr;
	// strtoll sets errno on overflow but does not clear it on success, so an old error would
	// otherwise look like a new one.
	errno = 0;
	const long long V = std::strtoll(N.c_str(), &End, 10);
	// Rejects overflow, leftover text and values outside T. "12x" stops at the "x"; 3000000000
	// parses as long long but is above the int32 maximum of 2147483647. Out is written only after
	// all checks pass.
	if (errno != 0 || *End != '\0' || V < (long long)TNumericLimits<T>::Min() || V > (long long)TNumericLimits<T>::Max())
		return false;
	Out = (T)V;
	return true;
}

template <typename T>
bool TryParseUnsigned(T& Out, const TCHAR* Buffer)
{
	std::string N;
	// strtoull accepts a minus sign and wraps the value, turning "-1" into the largest unsigned
	// number, so the sign is refused beforehand.
	if (!ParseWhole(Buffer, N) || N[0] == '-')
		return false;
	char* End = nullptr;
	errno = 0;
	const unsigned long long V = std::strtoull(N.c_str(), &End, 10);
	if (errno != 0 || *End != '\0' || V > (unsigned long long)TNumericLimits<T>::Max())
		return false;
	Out = (T)V;
	return true;
}

template <typename T>
bool TryParseFloat(T& Out, const TCHAR* Buffer)
{
	std::string N;
	if (!ParseWhole(Buffer, N))
		return false;
	char* End = nullptr;
	// strtod also reads exponents and names, so "1e3" and "inf" are accepted.
	const double V = std::strtod(N.c_str(), &End);
	if (*End != '\0')
		return false;
	Out = (T)V;
	return true;
}
}

// T is deduced from OutValue, which makes the range check fit the caller's type.
bool LexTryParseString(int32& OutValue, const TCHAR* Buffer) { return TryParseSigned(OutValue, Buffer); }
bool LexTryParseString(int64& OutValue, const TCHAR* Buffer) { return TryParseSigned(OutValue, Buffer); }
bool LexTryParseString(uint32& OutValue, const TCHAR* Buffer) { return TryParseUnsigned(OutValue, Buffer); }
bool LexTryParseString(uint64& OutValue, const TCHAR* Buffer) { return TryParseUnsigned(OutValue, Buffer); }
bool LexTryParseString(float& OutValue, const TCHAR* Buffer) { return TryParseFloat(OutValue, Buffer); }
bool LexTryParseString(double& OutValue, const TCHAR* Buffer) { return TryParseFloat(OutValue, Buffer); }
bool LexTryParseString(bool& OutValue, const TCHAR* Buffer)
{
	const FString S = FString(Buffer).TrimStartAndEnd();
	// These comparisons ignore case and the text is trimmed, so " Yes " counts as true. Unknown
	// words return false and leave OutValue alone.
	if (S == TEXT("true") || S == TEXT("yes") || S == TEXT("on") || S == TEXT("1"))
	{
		OutValue = true;
		return true;
	}
	if (S == TEXT("false") || S == TEXT("no") || S == TEXT("off") || S == TEXT("0"))
	{
		OutValue = false;
		return true;
	}
	return false;
}
