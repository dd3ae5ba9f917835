/*
 * Checks FText: the namespace, key and source a localized text carries, pattern formatting,
 * numbers written by culture, and the textual macro forms that FTextStringHelper reads and writes.
 * The current culture is shared by the whole process and decides how numbers look. The fixture
 * therefore sets English before each test and again after it, so tests may switch to German
 * halfway.
 */
#include "CoreMinimal.h"

#include <gtest/gtest.h>

#define LOCTEXT_NAMESPACE "VeTextTests"

namespace
{
class FTextTest : public ::testing::Test
{
protected:
	// A fatal failure here keeps the test body from running, so no number is checked under an
	// unexpected culture.
	void SetUp() override { ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("en"))); }
	void TearDown() override { FInternationalization::Get().SetCurrentCulture(TEXT("en")); }
	static std::string U8(const FText& T) { return T.ToString().ToUtf8(); }
};
}

TEST_F(FTextTest, LocalizedTextKeepsNamespaceKeyAndSource)
{
	const FText Ns = NSLOCTEXT("VellmoraFarming", "HarvestHint", "Harvest \u00B7 E");
	EXPECT_EQ(FTextInspector::GetNamespace(Ns).GetValue().ToUtf8(), "VellmoraFarming");
	EXPECT_EQ(FTextInspector::GetKey(Ns).GetValue().ToUtf8(), "HarvestHint");
	EXPECT_EQ(FTextInspector::GetSourceString(Ns)->ToUtf8(), "Harvest \u00B7 E");
	EXPECT_EQ(U8(Ns), "Harvest \u00B7 E");

	const FText Loc = LOCTEXT("Ready", "Ready \u2713");
	EXPECT_EQ(FTextInspector::GetNamespace(Loc).GetValue().ToUtf8(), "VeTextTests");
	EXPECT_TRUE(Loc.IdenticalTo(LOCTEXT("Ready", "Ready \u2713")));
	// Both show the same characters, but the text from a string has no key. IdenticalTo tells them
	// apart, while EqualTo below compares what is shown.
	EXPECT_FALSE(Loc.IdenticalTo(FText::FromString(TEXT("Ready \u2713"))));
	EXPECT_TRUE(Loc.EqualTo(FText::FromString(TEXT("Ready \u2713"))));

	EXPECT_FALSE(FTextInspector::GetKey(FText::FromString(TEXT("x"))).IsSet());
	EXPECT_TRUE(FText::GetEmpty().IsEmpty());
	EXPECT_TRUE(FText().IdenticalTo(FText::GetEmpty()));
	EXPECT_TRUE(FText::AsCultureInvariant(TEXT("12")).IsCultureInvariant());
	EXPECT_EQ(U8(FText::FromName(FName(TEXT("Plot_3")))), "Plot_3");
}

TEST_F(FTextTest, FormatOrderedArguments)
{
	// Arguments may come in any order and repeat. {7} has no argument and stays as written, and a
	// backquote escapes the brace after it, so `{0`} comes out as a literal {0}.
	const FText Pattern = LOCTEXT("Pat", "{1} before {0}, {1} again, {7} missing, `{0`} escaped");
	const FText Out = FText::Format(Pattern, FText::FromString(TEXT("A")), LOCTEXT("B", "B"));
	EXPECT_EQ(U8(Out), "B before A, B again, {7} missing, {0} escaped");
	// The formatted result is a new text without a key, even though its pattern had one.
	EXPECT_FALSE(FTextInspector::GetKey(Out).IsSet());

	// Numbers format in the current culture.
	EXPECT_EQ(U8(FText::Format(LOCTEXT("Num", "{0} coins, {1}\u00B0"), 12345, 21.5f)), "12,345 coins, 21.5\u00B0");
	FFormatOrderedArguments Args;
	Args.Add(FText::FromString(TEXT("x")));
	// Blanks inside the braces are ignored, so all three placeholders give x. An unclosed brace,
	// as in the next pattern, is kept as plain text.
	EXPECT_EQ(U8(FText::Format(LOCTEXT("Ord", "{0}{0}{ 0 }"), Args)), "xxx");
	EXPECT_EQ(U8(FText::Format(LOCTEXT("Broken", "{0"), Args)), "{0");

	FFormatNamedArguments Named;
	Named.Add(TEXT("Crop"), FText::FromString(TEXT("Wheat")));
	// State was not supplied, so its placeholder stays visible.
	EXPECT_EQ(U8(FText::Format(LOCTEXT("Named", "{Crop} is {State}"), Named)), "Wheat is {State}");
}

TEST_F(FTextTest, AsNumberFollowsTheCulture)
{
	struct FCase
	{
		const TCHAR* Culture;
		FText Actual;
		const char* Expected;
	};
	EXPECT_EQ(U8(FText::AsNumber(1234567)), "1,234,567");
	EXPECT_EQ(U8(FText::AsNumber(-1234567)), "-1,234,567");
	// Without options at most three decimals are written, so .5678 rounds to .568.
	EXPECT_EQ(U8(FText::AsNumber(-1234.5678)), "-1,234.568");
	EXPECT_EQ(U8(FText::AsNumber(0.5f)), "0.5");
	EXPECT_EQ(U8(FText::AsNumber(-0.0)), "0");
	// The smallest int64 has no positive counterpart in its type, so a formatter that negates
	// first would overflow.
	EXPECT_EQ(U8(FText::AsNumber((int64)MIN_int64)), "-9,223,372,036,854,775,808");
	EXPECT_EQ(U8(FText::AsNumber(1234567, &FNumberFormattingOptions::DefaultNoGrouping())), "1234567");
	FNumberFormattingOptions TwoDigits;
	TwoDigits.SetMinimumFractionalDigits(2).SetMaximumFractionalDigits(2);
	// The minimum pads with zeros: 3.0 would otherwise show no decimals.
	EXPECT_EQ(U8(FText::AsNumber(3.0, &TwoDigits)), "3.00");
	EXPECT_EQ(U8(FText::AsPercent(0.25f)), "25%");

	ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("de")));
	EXPECT_EQ(FInternationalization::Get().GetCurrentCulture()->GetName().ToUtf8(), "de");
	// German swaps the two separators: a point groups the digits and a comma starts the decimals.
	EXPECT_EQ(U8(FText::AsNumber(1234567)), "1.234.567");
	EXPECT_EQ(U8(FText::AsNumber(-1234.5678)), "-1.234,568");
	EXPECT_EQ(U8(FText::Format(LOCTEXT("De", "{0}"), 1500)), "1.500");

	EXPECT_FALSE(FInternationalization::Get().SetCurrentCulture(TEXT("")));
	EXPECT_FALSE(FInternationalization::Get().SetCurrentCulture(TEXT("zz-notaculture")));
	// The refused culture names must leave the last accepted culture in place.
	EXPECT_EQ(FInternationalization::Get().GetCurrentCulture()->GetName().ToUtf8(), "de");
}

// Formatters and the numbers they wrote are kept per culture and options: a change of either must
// never hand back what was written for the other.
TEST_F(FTextTest, KeptFormattersFollowCultureAndOptions)
{
	FNumberFormattingOptions NoGrouping = FNumberFormattingOptions::DefaultNoGrouping();
	struct FCase
	{
		const TCHAR* Culture;
		// A function instead of a finished text, so that formatting happens after the loop has set
		// the case's culture and not while the table is being built.
		TFunction<FText()> Format;
		const char* Expected;
	};
	// The order matters: 1234 goes through English, German and English again, then without
	// grouping, then as a double. A result kept under too coarse a key would show up as a
	// neighbour's text. The pair at the end does the same for 0.5 as a percentage and as a number.
	const FCase Cases[] = {
		{TEXT("en"), [] { return FText::AsNumber(1234); }, "1,234"},
		{TEXT("de"), [] { return FText::AsNumber(1234); }, "1.234"},
		{TEXT("en"), [] { return FText::AsNumber(1234); }, "1,234"},
		{TEXT("en"), [&] { return FText::AsNumber(1234, &NoGrouping); }, "1234"},
		{TEXT("en"), [] { return FText::AsNumber(1234.0); }, "1,234"},
		{TEXT("en"), [] { return FText::AsNumber(1234.5); }, "1,234.5"},
		{TEXT("de"), [] { return FText::AsNumber(1234.5); }, "1.234,5"},
		{TEXT("en"), [] { return FText::AsNumber(-1); }, "-1"},
		{TEXT("en"), [] { return FText::AsNumber(TNumericLimits<uint64>::Max()); }, "18,446,744,073,709,551,615"},
		{TEXT("en"), [] { return FText::AsPercent(0.5); }, "50%"},
		{TEXT("en"), [] { return FText::AsNumber(0.5); }, "0.5"},
	};
	// The second pass meets formatters and results kept from the first, including the switch from
	// the last case back to the first.
	for (int32 Pass = 0; Pass < 2; ++Pass)
	{
		for (const FCase& Case : Cases)
		{
			ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(Case.Culture));
			EXPECT_EQ(U8(Case.Format()), Case.Expected) << FString(Case.Culture).ToUtf8() << " pass " << Pass;
		}
	}
}

TEST_F(FTextTest, TextFormsReadAndWrite)
{
	FText T;
	// The return value points just past the form that was read, so a caller can go on parsing
	// there; here the rest is " tail".
	const TCHAR* End = FTextStringHelper::ReadFromBuffer(TEXT("NSLOCTEXT(\"Ns\", \"Key\", \"Say \\\"hi\\\" \u00B7\") tail"), T);
	ASSERT_NE(End, nullptr);
	EXPECT_EQ(FString(End).ToUtf8(), " tail");
	EXPECT_EQ(U8(T), "Say \"hi\" \u00B7");
	EXPECT_EQ(FTextInspector::GetKey(T).GetValue().ToUtf8(), "Key");

	FText Back;
	ASSERT_TRUE(FTextStringHelper::ReadFromString(*FTextStringHelper::WriteToString(T), Back));
	// Equal display text would not be enough: namespace and key must survive the writing and
	// reading too.
	EXPECT_TRUE(Back.IdenticalTo(T));

	// LOCTEXT names no namespace itself, so the third argument supplies it.
	ASSERT_NE(FTextStringHelper::ReadFromBuffer(TEXT("LOCTEXT(\"K\", \"V\")"), T, TEXT("Space")), nullptr);
	EXPECT_EQ(FTextInspector::GetNamespace(T).GetValue().ToUtf8(), "Space");
	ASSERT_NE(FTextStringHelper::ReadFromBuffer(TEXT("INVTEXT(\"42\")"), T), nullptr);
	EXPECT_TRUE(T.IsCultureInvariant());

	// The first form has two strings where three are needed, the second lacks its closing bracket
	// and the third its closing quote. Each must give null.
	for (const TCHAR* Bad : {TEXT("NSLOCTEXT(\"a\", \"b\")"), TEXT("NSLOCTEXT(\"a\", \"b\", \"c\""), TEXT("\"unterminated")})
		EXPECT_EQ(FTextStringHelper::ReadFromBuffer(Bad, T), nullptr) << FString(Bad).ToUtf8();
	// With the last argument true a bare word is refused, since quotes are required.
	EXPECT_EQ(FTextStringHelper::ReadFromBuffer(TEXT("plain"), T, nullptr, nullptr, true), nullptr);
}

#undef LOCTEXT_NAMESPACE
