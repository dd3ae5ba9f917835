/*
 * Stores text as UTF-16 code units in a TArray and offers building, searching, slicing, formatting
 * and conversion on top of it. The inline members are mostly thin forms that funnel into a few
 * shared calls: additions into Append, slices into Mid, comparisons into Equals and Compare.
 * Slices return new strings, and the Inline forms assign such a result back to the string. Printf
 * checks its argument types at compile time, adapts each value and hands them to a C-style
 * variadic function. The free Lex functions convert values to and from text, chosen by overload.
 */
#pragma once

#include "HAL/Platform.h"
#include "Containers/Array.h"
#include "Misc/CString.h"
#include "Misc/Char.h"
#include "Templates/TypeHash.h"
#include "Templates/UnrealTemplate.h"
#include <string>
#include <string_view>
#include <type_traits>

namespace ESearchCase
{
enum Type
{
	CaseSensitive,
	IgnoreCase,
};
}

namespace ESearchDir
{
enum Type
{
	FromStart,
	FromEnd,
};
}

// Argument checking for Printf: only what a C formatter can take through "...".
template <typename T>
constexpr bool TVeIsPrintfArg = std::is_arithmetic_v<std::decay_t<T>> || std::is_enum_v<std::decay_t<T>> ||
	std::is_pointer_v<std::decay_t<T>> || std::is_null_pointer_v<std::decay_t<T>>;

// Prepares one value for "...". A scoped enum is not promoted there by itself, so it is turned
// into its underlying type: an enum class on uint8 with value 3 becomes a uint8, which then
// promotes to int and fits %d. The branches return different types, which is why they must be if
// constexpr.
template <typename T>
FORCEINLINE auto VePrintfArg(T Value)
{
	if constexpr (std::is_enum_v<T>)
		return (std::underlying_type_t<T>)Value;
	else if constexpr (std::is_same_v<T, float>)
		return (double)Value;
	else
		return Value;
}

// A string of UTF-16 code units with a terminator (an empty string holds no buffer at all).
// ==, < and hashing ignore case, as in the engine; Equals/Compare choose.
class CORE_API FString
{
public:
	typedef TArray<TCHAR> DataType;
	typedef TCHAR ElementType;

	FString() = default;
	FString(const FString&) = default;
	FString(FString&&) noexcept = default;
	FString& operator=(const FString&) = default;
	FString& operator=(FString&&) noexcept = default;

	FString(const TCHAR* Str) { Assign(Str, FCString::Strlen(Str)); }
	FString(const ANSICHAR* Utf8Str);
	explicit FString(std::string_view Utf8);
	// The size is narrowed to int32, so the view must not be longer than that type can count.
	explicit FString(std::u16string_view Str) { Assign(Str.data(), (int32)Str.size()); }
	// Works from the count, so InSrc needs no terminator; Chr passes the address of a single
	// character this way. ConstructFromPtrSize takes the same two values in the opposite order.
	FString(int32 InCount, const TCHAR* InSrc) { Assign(InSrc, InCount); }
	explicit FString(const TArray<TCHAR>& Chars);
	FString& operator=(const TCHAR* Str);

	static FString FromUtf8(std::string_view Utf8);
	std::string ToUtf8() const;
	static FString ConstructFromPtrSize(const TCHAR* Ptr, int32 Size) { return FString(Size, Ptr); }

	// Access
	FORCEINLINE const TCHAR* operator*() const { return Data.Num() ? Data.GetData() : TEXT(""); }
	// The terminator is stored but not counted: "abc" has 4 array entries and length 3. The test
	// for 0 keeps a string without a buffer from reporting -1.
	FORCEINLINE int32 Len() const { return Data.Num() ? Data.Num() - 1 : 0; }
	// Covers both forms of empty, no buffer at all and a lone terminator.
	FORCEINLINE bool IsEmpty() const { return Data.Num() <= 1; }
	FORCEINLINE bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Len(); }
	// The terminator is out of reach here: on "abc", index 3 fails the check.
	FORCEINLINE TCHAR& operator[](int32 Index)
	{
		checkf(IsValidIndex(Index), TEXT("String index out of bounds: %d of %d"), Index, Len());
		return Data.GetData()[Index];
	}
	FORCEINLINE const TCHAR& operator[](int32 Index) const
	{
		checkf(IsValidIndex(Index), TEXT("String index out of bounds: %d of %d"), Index, Len());
		return Data.GetData()[Index];
	}
	// Gives out the raw array. Whoever edits it must leave it either empty or ending in a
	// terminator, because Len() takes one off the entry count.
	TArray<TCHAR>& GetCharArray() { return Data; }
	const TArray<TCHAR>& GetCharArray() const { return Data; }
	SIZE_T GetAllocatedSize() const { return Data.GetAllocatedSize(); }

	void Empty(int32 Slack = 0) { Data.Empty(Slack); }
	void Reset(int32 NewReservedSize = 0) { Data.Reset(NewReservedSize); }
	// Adds one for the terminator, so Reserve(10) asks the array for 11 entries.
	void Reserve(int32 CharacterCount) { Data.Reserve(CharacterCount + 1); }
	void Shrink() { Data.Shrink(); }

	// Building
	FString& Append(const TCHAR* Text, int32 Count);
	FString& Append(const TCHAR* Text) { return Append(Text, FCString::Strlen(Text)); }
	// An empty Text has no characters to point at and passes a count of 0, so Append must go by
	// the count before it reads the pointer.
	FString& Append(const FString& Text) { return Append(Text.Data.GetData(), Text.Len()); }
	FString& AppendChar(TCHAR C) { return Append(&C, 1); }
	FString& AppendChars(const TCHAR* Text, int32 Count) { return Append(Text, Count); }
	FString& AppendInt(int32 Value);
	FString& operator+=(const FString& Str) { return Append(Str); }
	FString& operator+=(const TCHAR* Str) { return Append(Str); }
	FString& operator+=(TCHAR C) { return AppendChar(C); }
	FString& operator/=(const FString& Str) { return PathAppend(*Str, Str.Len()); }
	FString& operator/=(const TCHAR* Str) { return PathAppend(Str, FCString::Strlen(Str)); }
	FString& PathAppend(const TCHAR* Str, int32 StrLength);
	void InsertAt(int32 Index, TCHAR Character);
	void InsertAt(int32 Index, const FString& Characters);
	void RemoveAt(int32 Index, int32 Count = 1, bool bAllowShrinking = true);

	friend FString operator+(const FString& A, const FString& B);
	friend FString operator+(FString&& A, const FString& B);
	friend FString operator+(const FString& A, const TCHAR* B);
	friend FString operator+(FString&& A, const TCHAR* B);
	friend FString operator+(const TCHAR* A, const FString& B);
	// Works on a copy, so neither operand changes.
	friend FString operator/(const FString& A, const FString& B) { FString R(A); R /= B; return R; }
	friend FString operator/(const FString& A, const TCHAR* B) { FString R(A); R /= B; return R; }

	// Comparison
	bool Equals(const FString& Other, ESearchCase::Type SearchCase = ESearchCase::CaseSensitive) const;
	// Case-sensitive by default, as is Equals, while the operators and the search functions
	// default to ignoring case. So "Foo" == "foo" is true, but Equals gives false for the same
	// pair unless told otherwise.
	int32 Compare(const FString& Other, ESearchCase::Type SearchCase = ESearchCase::CaseSensitive) const;
	friend bool operator==(const FString& A, const FString& B) { return A.Equals(B, ESearchCase::IgnoreCase); }
	friend bool operator==(const FString& A, const TCHAR* B);
	friend bool operator<(const FString& A, const FString& B) { return A.Compare(B, ESearchCase::IgnoreCase) < 0; }
	// This and the next two are derived from operator<, so a change to the ordering has to be made
	// there alone.
	friend bool operator>(const FString& A, const FString& B) { return B < A; }
	friend bool operator<=(const FString& A, const FString& B) { return !(B < A); }
	friend bool operator>=(const FString& A, const FString& B) { return !(A < B); }
	// Has to agree with operator==: strings that differ only in case are equal, so they need the
	// same hash, or a TSet of strings would search the wrong chain.
	friend CORE_API uint32 GetTypeHash(const FString& S);

	// Searching
	bool StartsWith(const TCHAR* Prefix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;
	bool StartsWith(const FString& Prefix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;
	bool EndsWith(const TCHAR* Suffix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;
	bool EndsWith(const FString& Suffix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;
	int32 Find(const TCHAR* SubStr, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase,
		ESearchDir::Type SearchDir = ESearchDir::FromStart, int32 StartPosition = INDEX_NONE) const;
	int32 Find(const FString& SubStr, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase,
		ESearchDir::Type SearchDir = ESearchDir::FromStart, int32 StartPosition = INDEX_NONE) const
	{
		// An empty SubStr arrives as a pointer to an empty literal, not as null, because operator*
		// substitutes one.
		return Find(*SubStr, SearchCase, SearchDir, StartPosition);
	}
	bool Contains(const TCHAR* SubStr, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase,
		ESearchDir::Type SearchDir = ESearchDir::FromStart) const
	{
		return Find(SubStr, SearchCase, SearchDir) != INDEX_NONE;
	}
	bool Contains(const FString& SubStr, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase,
		ESearchDir::Type SearchDir = ESearchDir::FromStart) const
	{
		return Find(*SubStr, SearchCase, SearchDir) != INDEX_NONE;
	}
	bool FindChar(TCHAR C, int32& Index) const;
	bool FindLastChar(TCHAR C, int32& Index) const;
	// Searches backwards through the first Count characters only and returns the index of the last
	// match.
	template <typename Predicate>
	int32 FindLastCharByPredicate(Predicate Pred, int32 Count) const
	{
		// With length 5 and Count 3 this looks at indexes 2, 1 and 0. A Count above the length is
		// cut to it, and 0 or less skips the loop and gives INDEX_NONE.
		for (int32 I = (Count < Len() ? Count : Len()) - 1; I >= 0; --I)
			if (Pred(Data.GetData()[I])) return I;
		return INDEX_NONE;
	}
	template <typename Predicate>
	int32 FindLastCharByPredicate(Predicate Pred) const { return FindLastCharByPredicate(Pred, Len()); }

	// Pieces. Counts and positions out of range are clamped, never asserted.
	FString Left(int32 Count) const { return Mid(0, Count < 0 ? 0 : Count); }
	// Drops Count characters from the end. On "hello", 2 leaves Mid(0, 3), "hel"; 9 would give -4,
	// which becomes 0 and so an empty string. A negative Count drops nothing.
	FString LeftChop(int32 Count) const { return Mid(0, Len() - (Count < 0 ? 0 : Count) < 0 ? 0 : Len() - (Count < 0 ? 0 : Count)); }
	FString Right(int32 Count) const;
	// Drops Count characters from the start: 2 on "hello" gives "llo". Mid's default count takes
	// everything that is left.
	FString RightChop(int32 Count) const { return Mid(Count < 0 ? 0 : Count); }
	// The default Count stands for "to the end". Adding it to a positive Start would overflow
	// int32, so it has to be limited against the remaining length instead.
	FString Mid(int32 Start, int32 Count = MAX_int32) const;
	// Like the other Inline forms, builds a new string and moves it over this one, so pointers
	// from operator* or begin() must be fetched again afterwards.
	void LeftInline(int32 Count, bool bAllowShrinking = true) { *this = Left(Count); }
	void LeftChopInline(int32 Count, bool bAllowShrinking = true) { *this = LeftChop(Count); }
	void RightInline(int32 Count, bool bAllowShrinking = true) { *this = Right(Count); }
	void RightChopInline(int32 Count, bool bAllowShrinking = true) { *this = RightChop(Count); }
	void MidInline(int32 Start, int32 Count = MAX_int32, bool bAllowShrinking = true) { *this = Mid(Start, Count); }
	bool RemoveFromStart(const TCHAR* Prefix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase);
	bool RemoveFromStart(const FString& Prefix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) { return RemoveFromStart(*Prefix, SearchCase); }
	bool RemoveFromEnd(const TCHAR* Suffix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase);
	bool RemoveFromEnd(const FString& Suffix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) { return RemoveFromEnd(*Suffix, SearchCase); }
	bool Split(const FString& InS, FString* LeftS, FString* RightS, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase,
		ESearchDir::Type SearchDir = ESearchDir::FromStart) const;
	int32 ParseIntoArray(TArray<FString>& OutArray, const TCHAR* Delim, bool bCullEmpty = true) const;
	int32 ParseIntoArrayLines(TArray<FString>& OutArray, bool bCullEmpty = true) const;
	int32 ParseIntoArrayWS(TArray<FString>& OutArray, const TCHAR* ExtraDelim = nullptr, bool bCullEmpty = true) const;

	FString Replace(const TCHAR* From, const TCHAR* To, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;
	int32 ReplaceInline(const TCHAR* From, const TCHAR* To, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase);
	FString ReplaceCharWithEscapedChar() const;
	FString ReplaceQuotesWithEscapedQuotes() const;

	FString ToUpper() const;
	FString ToLower() const;
	void ToUpperInline() { *this = ToUpper(); }
	void ToLowerInline() { *this = ToLower(); }
	FString TrimStartAndEnd() const;
	FString TrimStart() const;
	FString TrimEnd() const;
	void TrimStartAndEndInline() { *this = TrimStartAndEnd(); }
	void TrimStartInline() { *this = TrimStart(); }
	void TrimEndInline() { *this = TrimEnd(); }
	FString TrimQuotes(bool* bQuotesRemoved = nullptr) const;
	FString Reverse() const;
	// The first * gives the string object, the second calls its operator* for the character
	// pointer.
	bool IsNumeric() const { return FCString::IsNumeric(**this); }
	bool ToBool() const { return FCString::ToBool(**this); }

	// Formatting
	template <typename... Types>
	static FString Printf(const TCHAR* Fmt, Types... Args)
	{
		// An FString object can't be read back by a C formatter, so passing one without * stops
		// the build here instead of misbehaving at run time.
		static_assert((TVeIsPrintfArg<Types> && ...), "Printf arguments must be numbers, enums or pointers (use *Str for FString)");
		return PrintfImpl(Fmt, VePrintfArg(Args)...);
	}
	static FString PrintfImpl(const TCHAR* Fmt, ...);
	static FString VPrintf(const TCHAR* Fmt, va_list Args);
	// The text is formatted into a temporary before anything is appended, so an argument may point
	// into this very string.
	template <typename... Types>
	FString& Appendf(const TCHAR* Fmt, Types... Args) { return Append(Printf(Fmt, Args...)); }

	static FString FromInt(int32 Num);
	static FString SanitizeFloat(double InFloat, int32 InMinFractionalDigits = 1);
	static FString Chr(TCHAR Ch) { return FString(1, &Ch); }
	static FString ChrN(int32 NumCharacters, TCHAR Char);
	// Elements are added with +=, so they must be strings, character pointers or characters. An
	// integer would convert to a single TCHAR, 65 adding "A"; use JoinBy to turn such values into
	// text.
	template <typename RangeType>
	static FString Join(const RangeType& Range, const TCHAR* Separator)
	{
		FString Result;
		bool bFirst = true;
		for (const auto& Elem : Range)
		{
			// A flag is used rather than a test for an empty Result, so that empty elements keep
			// their place: an empty string and "b" joined by "," give ",b".
			if (!bFirst)
				Result += Separator;
			bFirst = false;
			Result += Elem;
		}
		return Result;
	}
	// As Join, but appends what Proj returns for each element, calling it once per element in
	// range order. An empty range gives an empty string.
	template <typename RangeType, typename ProjectionType>
	static FString JoinBy(const RangeType& Range, const TCHAR* Separator, ProjectionType Proj)
	{
		FString Result;
		bool bFirst = true;
		for (const auto& Elem : Range)
		{
			if (!bFirst)
				Result += Separator;
			bFirst = false;
			Result += Proj(Elem);
		}
		return Result;
	}

	// Iteration over the characters (without the terminator).
	TCHAR* begin() { return Data.GetData(); }
	// Built from Len(), so a loop stops before the terminator, and on an empty string begin() and
	// end() are equal.
	TCHAR* end() { return Data.GetData() + Len(); }
	const TCHAR* begin() const { return Data.GetData(); }
	const TCHAR* end() const { return Data.GetData() + Len(); }

private:
	void Assign(const TCHAR* Str, int32 Count);

	// Either empty or the characters followed by one terminator. Len, IsEmpty, Reserve and end()
	// all count on this.
	DataType Data;
};

// Tells code that asks this trait not to handle strings as plain bytes: each owns a heap buffer,
// and equal texts sit at different addresses.
template <>
struct TIsPODType<FString> { enum { Value = false }; };

// Case-sensitive comparison for containers that need it.
struct FStringCaseSensitiveLess
{
	// Keeps "Foo" and "foo" apart as two keys, which operator< would treat as one.
	bool operator()(const FString& A, const FString& B) const { return A.Compare(B, ESearchCase::CaseSensitive) < 0; }
};

// Lexical conversion between values and strings.
CORE_API FString LexToString(bool Value);
CORE_API FString LexToString(int8 Value);
CORE_API FString LexToString(int16 Value);
CORE_API FString LexToString(int32 Value);
CORE_API FString LexToString(int64 Value);
CORE_API FString LexToString(uint8 Value);
CORE_API FString LexToString(uint16 Value);
CORE_API FString LexToString(uint32 Value);
CORE_API FString LexToString(uint64 Value);
CORE_API FString LexToString(float Value);
CORE_API FString LexToString(double Value);
// Needed next to the bool overload: without it a character pointer would convert to bool, which
// ranks above building an FString.
CORE_API FString LexToString(const TCHAR* Value);
// Returns the argument itself without a copy, so the result lives only as long as the string
// passed in.
inline const FString& LexToString(const FString& Value) { return Value; }
// Temporaries come here and are returned by value, so the caller doesn't end up with a reference
// to a string already destroyed.
inline FString LexToString(FString&& Value) { return MoveTemp(Value); }

// The type of OutValue picks the overload. Nothing is returned, so a caller that must know whether
// the text was valid needs LexTryParseString.
CORE_API void LexFromString(bool& OutValue, const TCHAR* Buffer);
CORE_API void LexFromString(int8& OutValue, const TCHAR* Buffer);
CORE_API void LexFromString(int16& OutValue, const TCHAR* Buffer);
CORE_API void LexFromString(int32& OutValue, const TCHAR* Buffer);
CORE_API void LexFromString(int64& OutValue, const TCHAR* Buffer);
CORE_API void LexFromString(uint8& OutValue, const TCHAR* Buffer);
CORE_API void LexFromString(uint16& OutValue, const TCHAR* Buffer);
CORE_API void LexFromString(uint32& OutValue, const TCHAR* Buffer);
CORE_API void LexFromString(uint64& OutValue, const TCHAR* Buffer);
CORE_API void LexFromString(float& OutValue, const TCHAR* Buffer);
CORE_API void LexFromString(double& OutValue, const TCHAR* Buffer);
CORE_API void LexFromString(FString& OutValue, const TCHAR* Buffer);

// Like LexFromString, but the whole string must be a valid value.
CORE_API bool LexTryParseString(int32& OutValue, const TCHAR* Buffer);
// There are no overloads for 8-bit and 16-bit integers, and such a variable can't bind to these
// references; parse into an int32 and check the range before narrowing.
CORE_API bool LexTryParseString(int64& OutValue, const TCHAR* Buffer);
CORE_API bool LexTryParseString(uint32& OutValue, const TCHAR* Buffer);
CORE_API bool LexTryParseString(uint64& OutValue, const TCHAR* Buffer);
CORE_API bool LexTryParseString(float& OutValue, const TCHAR* Buffer);
CORE_API bool LexTryParseString(double& OutValue, const TCHAR* Buffer);
CORE_API bool LexTryParseString(bool& OutValue, const TCHAR* Buffer);

// Whole-string, case-insensitive, Unicode-aware comparison helpers used by FString and FName.
struct CORE_API FVeStringCase
{
	// <0, 0 or >0 comparing the case-folded forms.
	static int32 CompareIgnoreCase(const TCHAR* A, int32 LenA, const TCHAR* B, int32 LenB);
	// Hash of the case-folded form.
	static uint32 HashIgnoreCase(const TCHAR* S, int32 Len);
	// Appends the case-folded form to Out.
	static void Fold(const TCHAR* S, int32 Len, std::u16string& Out);
};
