/*
 * Checks FString and its helpers: printf-style formatting, comparison and hashing, searching,
 * cutting and splitting, UTF-8 conversion, and turning numbers into text and back. Many tests are
 * tables of an actual string and its expected UTF-8 bytes, compared through U8. Several checks pin
 * down which default applies to letter case, since it differs between operations.
 */
#include "CoreMinimal.h"

#include <gtest/gtest.h>

namespace
{
// Comparing as std::string makes the checks exact; FString's own == ignores case and would let a
// wrong capital pass.
std::string U8(const FString& S) { return S.ToUtf8(); }
}

TEST(FStringPrintf, FormatsTheConversionsInUse)
{
	struct FCase
	{
		FString Actual;
		const char* Expected;
	};
	// The numbers are picked for their edges: 4000000000 does not fit a signed 32-bit integer, and
	// 2.5 without decimals gives 2 because the tie goes to the even digit.
	const FCase Cases[] = {
		{FString::Printf(TEXT("%s.%s"), TEXT("Pkg"), TEXT("Obj")), "Pkg.Obj"},
		{FString::Printf(TEXT("%02d:%02d"), 7, 5), "07:05"},
		{FString::Printf(TEXT("FarmLand_%d_%d"), -3, 12), "FarmLand_-3_12"},
		{FString::Printf(TEXT("%5d|%-5d|"), 42, 42), "   42|42   |"},
		{FString::Printf(TEXT("%u %lld %llu"), 4000000000u, (long long)-9000000000LL, 18000000000000000000ull), "4000000000 -9000000000 18000000000000000000"},
		{FString::Printf(TEXT("%f %.2f %.0f"), 1.5f, 2.345, 2.5), "1.500000 2.35 2"},
		{FString::Printf(TEXT("%g %e"), 0.0001, 12345.678), "0.0001 1.234568e+04"},
		{FString::Printf(TEXT("%x %X %08x"), 255u, 255u, 0xBEEFu), "ff FF 0000beef"},
		{FString::Printf(TEXT("%c%c %%"), TEXT('o'), TEXT('k')), "ok %"},
		{FString::Printf(TEXT("[%6s][%-6s]"), TEXT("ab"), TEXT("ab")), "[    ab][ab    ]"},
		{FString::Printf(TEXT("%hs"), "narrow"), "narrow"},
		{FString::Printf(TEXT("%s"), TEXT("\u00B7\u00B0\u2713")), "\u00B7\u00B0\u2713"},
	};
	for (const FCase& C : Cases)
		EXPECT_EQ(U8(C.Actual), C.Expected);
}

TEST(FStringPrintf, EnumsAndNullStrings)
{
	enum class EColour : uint8 { Red = 3 };
	// A scoped enum does not convert to int by itself, so Printf has to accept it and pass on its
	// value.
	EXPECT_EQ(U8(FString::Printf(TEXT("%d"), EColour::Red)), "3");
	EXPECT_EQ(U8(FString::Printf(TEXT("%s"), (const TCHAR*)nullptr)), "(null)");
	// A dangling '%' at the end is kept, not read past.
	EXPECT_EQ(U8(FString::Printf(TEXT("100%"))), "100%");
}

TEST(FStringCompare, EqualityAndHashIgnoreCaseIncludingNonAscii)
{
	EXPECT_TRUE(FString(TEXT("Wheat")) == FString(TEXT("wHEAT")));
	// Equals respects case unless told otherwise, unlike == on the line above.
	EXPECT_FALSE(FString(TEXT("Wheat")).Equals(TEXT("wheat")));
	EXPECT_TRUE(FString(TEXT("Wheat")).Equals(TEXT("wheat"), ESearchCase::IgnoreCase));
	EXPECT_TRUE(FString(TEXT("\u00C9T\u00C9")) == FString(TEXT("\u00E9t\u00E9")));
	// Strings that compare equal must hash alike, or the set lookup below would search the wrong
	// bucket.
	EXPECT_EQ(GetTypeHash(FString(TEXT("\u00C9t\u00E9"))), GetTypeHash(FString(TEXT("\u00E9T\u00C9"))));
	EXPECT_EQ(GetTypeHash(FString(TEXT("Carrot"))), GetTypeHash(FString(TEXT("CARROT"))));
	EXPECT_LT(FString(TEXT("apple")).Compare(TEXT("Banana"), ESearchCase::IgnoreCase), 0);
	// By character code 'a' (97) comes after 'B' (66), so the sign is the reverse of the
	// comparison without case.
	EXPECT_GT(FString(TEXT("apple")).Compare(TEXT("Banana"), ESearchCase::CaseSensitive), 0);

	TSet<FString> Set;
	Set.Add(TEXT("Seed"));
	EXPECT_TRUE(Set.Contains(TEXT("SEED")));
	// The sharp s becomes two letters, so six characters grow to seven and upper-casing cannot
	// work in place one for one.
	EXPECT_EQ(U8(FString(TEXT("stra\u00DFe")).ToUpper()), "STRASSE");
}

TEST(FStringSearch, FindStartsWithAndLastDot)
{
	const FString Path(TEXT("/Game/Crops/Wheat.Wheat_C"));
	EXPECT_TRUE(Path.StartsWith(TEXT("/game/"), ESearchCase::IgnoreCase));
	EXPECT_FALSE(Path.StartsWith(TEXT("/game/"), ESearchCase::CaseSensitive));
	EXPECT_FALSE(Path.StartsWith(TEXT("")));
	EXPECT_TRUE(Path.EndsWith(TEXT("_c")));
	// "/Game/Crops/" takes 12 characters, so the first Wheat starts at 12, the dot is at 17 and
	// the second Wheat starts at 18. Find ignores case by default.
	EXPECT_EQ(Path.Find(TEXT("wheat")), 12);
	EXPECT_EQ(Path.Find(TEXT("wheat"), ESearchCase::IgnoreCase, ESearchDir::FromEnd), 18);
	EXPECT_EQ(Path.Find(TEXT("wheat"), ESearchCase::CaseSensitive), INDEX_NONE);
	EXPECT_EQ(Path.Find(TEXT("")), INDEX_NONE);
	int32 Dot = 0;
	ASSERT_TRUE(Path.FindLastChar(TEXT('.'), Dot));
	EXPECT_EQ(U8(Path.RightChop(Dot + 1)), "Wheat_C");
	EXPECT_FALSE(FString().FindChar(TEXT('x'), Dot));
	// A failed search overwrites the 17 left from the search before it.
	EXPECT_EQ(Dot, INDEX_NONE);

	FString Name(TEXT("BP_Wheat"));
	EXPECT_TRUE(Name.RemoveFromStart(TEXT("bp_")));
	EXPECT_EQ(U8(Name), "Wheat");
	// The prefix is already gone, so nothing is removed and the result is false.
	EXPECT_FALSE(Name.RemoveFromStart(TEXT("bp_")));
	EXPECT_TRUE(Name.RemoveFromEnd(TEXT("EAT")));
	EXPECT_EQ(U8(Name), "Wh");
}

TEST(FStringPieces, OutOfRangeArgumentsClamp)
{
	const FString S(TEXT("abcdef"));
	struct FCase
	{
		FString Actual;
		const char* Expected;
	};
	// A negative start still uses up the count: Mid(-2, 4) covers positions -2 to 1, of which 0
	// and 1 exist, giving "ab". Mid(1, MAX_int32) must give the rest of the string, although start
	// plus count does not fit an int32.
	const FCase Cases[] = {
		{S.Mid(2, 3), "cde"},   {S.Mid(4), "ef"},       {S.Mid(6), ""},        {S.Mid(10), ""},
		{S.Mid(-2, 4), "ab"},   {S.Mid(-10, 3), ""},    {S.Mid(1, 0), ""},     {S.Mid(1, MAX_int32), "bcdef"},
		{S.Left(2), "ab"},      {S.Left(-1), ""},       {S.Left(99), "abcdef"}, {S.Right(2), "ef"},
		{S.Right(99), "abcdef"}, {S.LeftChop(2), "abcd"}, {S.LeftChop(99), ""},  {S.RightChop(2), "cdef"},
		{S.RightChop(-3), "abcdef"}, {S.RightChop(6), ""},
	};
	for (const FCase& C : Cases)
		EXPECT_EQ(U8(C.Actual), C.Expected);
}

TEST(FStringPieces, SplitParseReplaceTrim)
{
	FString L, R;
	EXPECT_TRUE(FString(TEXT("a.b.c")).Split(TEXT("."), &L, &R));
	EXPECT_EQ(U8(L), "a");
	EXPECT_EQ(U8(R), "b.c");
	EXPECT_TRUE(FString(TEXT("a.b.c")).Split(TEXT("."), &L, &R, ESearchCase::IgnoreCase, ESearchDir::FromEnd));
	EXPECT_EQ(U8(L), "a.b");
	EXPECT_EQ(U8(R), "c");
	// A marker value, to show that a split without a match leaves its output as it was.
	L = TEXT("untouched");
	EXPECT_FALSE(FString(TEXT("abc")).Split(TEXT("."), &L, nullptr));
	EXPECT_EQ(U8(L), "untouched");
	// The output may be the string itself.
	FString Self(TEXT("key=value"));
	EXPECT_TRUE(Self.Split(TEXT("="), &Self, &R));
	EXPECT_EQ(U8(Self), "key");

	TArray<FString> Parts;
	// The text has five pieces, of which the first, third and last are empty. Passing true drops
	// those and leaves a and b; passing false keeps all five.
	EXPECT_EQ(FString(TEXT(",a,,b,")).ParseIntoArray(Parts, TEXT(","), true), 2);
	EXPECT_EQ(FString(TEXT(",a,,b,")).ParseIntoArray(Parts, TEXT(","), false), 5);
	EXPECT_EQ(U8(Parts[2]), "");
	// A carriage return followed by a line feed counts as one break, so there are three lines and
	// no empty one between.
	EXPECT_EQ(FString(TEXT("l1\r\nl2\nl3")).ParseIntoArrayLines(Parts), 3);

	EXPECT_EQ(U8(FString(TEXT("aAaA")).Replace(TEXT("a"), TEXT("b"))), "bbbb");
	EXPECT_EQ(U8(FString(TEXT("aAaA")).Replace(TEXT("a"), TEXT("b"), ESearchCase::CaseSensitive)), "bAbA");
	FString Grow(TEXT("aa"));
	// The replacement contains the searched text. Two matches are counted, so inserted text is not
	// searched again, which would go on without end.
	EXPECT_EQ(Grow.ReplaceInline(TEXT("a"), TEXT("aa")), 2);
	EXPECT_EQ(U8(Grow), "aaaa");
	EXPECT_EQ(U8(FString(TEXT(" \t x y \n")).TrimStartAndEnd()), "x y");
	EXPECT_EQ(U8(FString::Join(TArray<FString>{TEXT("a"), TEXT("b"), TEXT("c")}, TEXT(", "))), "a, b, c");
}

TEST(FStringUtf8, RoundTripsTheSymbolsInUse)
{
	const char* Utf8 = "Wheat \u00B7 12\u00B0C \u2713";
	const FString S = FString::FromUtf8(Utf8);
	// Fourteen characters from eighteen bytes: the dot and the degree sign take two bytes each and
	// the check mark three.
	EXPECT_EQ(S.Len(), 14);
	EXPECT_EQ(S[6], 0x00B7);
	EXPECT_EQ(S[13], 0x2713);
	EXPECT_EQ(S.ToUtf8(), Utf8);
	// The converted buffer is a temporary, so std::string copies it within the same expression.
	EXPECT_EQ(std::string(TCHAR_TO_UTF8(*S)), Utf8);
	EXPECT_TRUE(FString(UTF8_TO_TCHAR(Utf8)).Equals(S));
	EXPECT_TRUE(FString(Utf8).Equals(S));
	// Invalid bytes become U+FFFD instead of being dropped or read past.
	const FString Bad = FString::FromUtf8(std::string_view("a\xC3", 2));
	// 0xC3 opens a two-byte sequence whose second byte is absent, so it becomes one replacement
	// character after the 'a'.
	ASSERT_EQ(Bad.Len(), 2);
	EXPECT_EQ(Bad[1], 0xFFFD);
}

TEST(FStringNumbers, LexAndSanitizeFloat)
{
	EXPECT_EQ(U8(FString::SanitizeFloat(2.0)), "2.0");
	EXPECT_EQ(U8(FString::SanitizeFloat(0.25)), "0.25");
	// Negative zero loses its sign.
	EXPECT_EQ(U8(FString::SanitizeFloat(-0.0)), "0.0");
	// The second argument is the least number of decimals; 0 drops the ".0" that 2.0 got above.
	EXPECT_EQ(U8(FString::SanitizeFloat(3.0, 0)), "3");
	EXPECT_EQ(U8(LexToString(true)), "true");
	EXPECT_EQ(U8(LexToString(-12)), "-12");

	int32 I = 0;
	EXPECT_TRUE(LexTryParseString(I, TEXT(" 42 ")));
	EXPECT_EQ(I, 42);
	EXPECT_FALSE(LexTryParseString(I, TEXT("42abc")));
	// 99999999999 is beyond the int32 maximum of 2147483647 and is refused rather than wrapped.
	EXPECT_FALSE(LexTryParseString(I, TEXT("99999999999")));
	EXPECT_FALSE(LexTryParseString(I, TEXT("")));
	float F = 0.f;
	EXPECT_TRUE(LexTryParseString(F, TEXT("1.5e2")));
	EXPECT_EQ(F, 150.f);
	// Atoi takes the leading digits and ignores the rest, where LexTryParseString refused "42abc".
	EXPECT_EQ(FCString::Atoi(TEXT("12abc")), 12);
	EXPECT_EQ(FCString::Atoi(TEXT("abc")), 0);
	EXPECT_TRUE(FString(TEXT("-1.5")).IsNumeric());
	EXPECT_FALSE(FString(TEXT("1.2.3")).IsNumeric());
	EXPECT_FALSE(FString(TEXT("-")).IsNumeric());
	EXPECT_FALSE(FString().IsNumeric());
}
