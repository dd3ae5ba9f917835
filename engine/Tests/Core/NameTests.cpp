/*
 * Checks that FName spellings differing in case count as one name, that numeric suffixes and dots
 * survive the way to text and back, and how names sort and serve as map keys. The names go into a
 * table that outlives each test, so some checks depend on a spelling not having been added
 * earlier.
 */
#include "CoreMinimal.h"

#include <gtest/gtest.h>

TEST(FNameTable, IgnoresCaseAndKeepsTheFirstSpelling)
{
	const FName First(TEXT("VeTestCropName"));
	const FName Second(TEXT("VETESTCROPNAME"));
	const FName FromChar("vetestcropname");
	const FName FromString(FString(TEXT("VeTestCropname")));
	EXPECT_EQ(First, Second);
	EXPECT_EQ(First, FromChar);
	EXPECT_EQ(First, FromString);
	EXPECT_EQ(GetTypeHash(First), GetTypeHash(Second));
	// Second was built from capitals, yet it prints the spelling First put into the table.
	EXPECT_EQ(Second.ToString().ToUtf8(), "VeTestCropName");
	EXPECT_EQ(First.GetComparisonIndex(), Second.GetComparisonIndex());

	// Non-ASCII letters fold too.
	EXPECT_EQ(FName(TEXT("\u00C4rger")), FName(TEXT("\u00E4RGER")));
	EXPECT_NE(FName(TEXT("Wheat")), FName(TEXT("Wheat_")));
}

TEST(FNameTable, NoneAndFind)
{
	EXPECT_TRUE(FName().IsNone());
	EXPECT_TRUE(FName(NAME_None).IsNone());
	EXPECT_TRUE(FName(TEXT("")).IsNone());
	EXPECT_TRUE(FName(TEXT("none")).IsNone());
	EXPECT_EQ(FName().ToString().ToUtf8(), "None");
	// The lookup must come before the name is added below, since FNAME_Find reports none for an
	// unknown name instead of adding it.
	EXPECT_TRUE(FName(TEXT("VeNeverAddedBefore"), FNAME_Find).IsNone());
	const FName Added(TEXT("VeNeverAddedBefore"));
	EXPECT_EQ(FName(TEXT("veneveraddedbefore"), FNAME_Find), Added);
}

TEST(FNameTable, NumbersAndDotsRoundTripExactly)
{
	for (const TCHAR* S : {TEXT("FarmLand_0"), TEXT("FarmLand_007"), TEXT("Crop_12_3"), TEXT("/Game/Maps/Farm.Farm:PersistentLevel"), TEXT("A.B_2")})
	{
		const FName N(S);
		EXPECT_EQ(N.ToString(), FString(S));
		EXPECT_TRUE(N.ToString().Equals(S, ESearchCase::CaseSensitive)) << FString(S).ToUtf8();
	}
	// A suffix kept as a bare number would turn both into 1 and make them equal.
	EXPECT_NE(FName(TEXT("FarmLand_1")), FName(TEXT("FarmLand_01")));
}

TEST(FNameTable, LexicalOrderIgnoresCase)
{
	TArray<FName> Names{FName(TEXT("carrot")), FName(TEXT("Apple")), FName(TEXT("banana"))};
	Names.Sort(FNameLexicalLess());
	EXPECT_EQ(Names[0].ToString().ToUtf8(), "Apple");
	EXPECT_EQ(Names[1].ToString().ToUtf8(), "banana");
	EXPECT_EQ(Names[2].ToString().ToUtf8(), "carrot");

	TMap<FName, int32> Map;
	Map.Add(FName(TEXT("Soil")), 1);
	// The same key in other case replaces the value, so one entry with 2 remains.
	Map.Add(FName(TEXT("SOIL")), 2);
	EXPECT_EQ(Map.Num(), 1);
	EXPECT_EQ(Map.FindRef(FName(TEXT("soil"))), 2);
}
