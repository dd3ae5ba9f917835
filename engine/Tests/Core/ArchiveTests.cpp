/*
 * Writes values into a byte array through one archive and reads them back through another. The
 * tests cover the full round trip, reads that run out of bytes, length prefixes that cannot be
 * true, and the exact bytes of strings. Read targets often start with a junk value, so that a
 * failed read which left them alone would show. The stream is read in the order it was written,
 * and after a failure the error flag is set and the target is zero or empty.
 */
#include "CoreMinimal.h"

#include "Serialization/BufferArchive.h"
#include "Serialization/MemoryReader.h"
#include "Serialization/MemoryWriter.h"

#include <gtest/gtest.h>

namespace
{
// Each word becomes four bytes, which lets a test forge a length or count: BytesOf({3, 1, 2}) is a
// count of 3 followed by eight bytes of payload.
TArray<uint8> BytesOf(std::initializer_list<int32> Words)
{
	TArray<uint8> Bytes;
	FMemoryWriter W(Bytes);
	for (int32 V : Words)
		W << V;
	return Bytes;
}
}

TEST(FArchiveTest, RoundTripsValues)
{
	TArray<uint8> Bytes;
	FMemoryWriter W(Bytes);
	bool B = true;
	int8 I8 = -5;
	uint16 U16 = 60000;
	int64 I64 = MIN_int64;
	double D = 0.1;
	FString Ansi(TEXT("plain")), Wide = FString::FromUtf8("\u00B7\u2713"), Empty;
	FName Name(TEXT("Crop_7"));
	FText Text = NSLOCTEXT("Ns", "Key", "Ready \u2713");
	TArray<FString> Strings{TEXT("a"), TEXT(""), TEXT("c")};
	TMap<FName, int32> Map{{FName(TEXT("x")), 1}, {FName(TEXT("y")), 2}};
	FTransform T(FRotator(10.f, 20.f, 30.f), FVector(1, 2, 3), FVector(2.f));
	FDateTime When(2024, 5, 6, 7, 8, 9);
	FIntPoint Cell(-3, 9);
	FLinearColor Colour(0.1f, 0.2f, 0.3f, 0.4f);
	W << B << I8 << U16 << I64 << D << Ansi << Wide << Empty << Name << Text << Strings << Map << T << When << Cell << Colour;
	ASSERT_FALSE(W.IsError());

	FMemoryReader R(Bytes);
	bool B2 = false;
	int8 I82 = 0;
	uint16 U162 = 0;
	int64 I642 = 0;
	double D2 = 0;
	// Empty2 starts with text, so reading an empty string has to clear it.
	FString Ansi2, Wide2, Empty2(TEXT("junk"));
	FName Name2;
	FText Text2;
	TArray<FString> Strings2;
	TMap<FName, int32> Map2;
	FTransform T2;
	FDateTime When2;
	FIntPoint Cell2;
	FLinearColor Colour2;
	R << B2 << I82 << U162 << I642 << D2 << Ansi2 << Wide2 << Empty2 << Name2 << Text2 << Strings2 << Map2 << T2 << When2 << Cell2 << Colour2;
	ASSERT_FALSE(R.IsError());
	// Being at the end shows that the reads took as many bytes as the writes made; a type that
	// read too few would shift everything after it.
	EXPECT_TRUE(R.AtEnd());
	EXPECT_EQ(B2, B);
	EXPECT_EQ(I82, I8);
	EXPECT_EQ(U162, U16);
	EXPECT_EQ(I642, I64);
	EXPECT_EQ(D2, D);
	// Equals compares case here, where operator== on FString would ignore it.
	EXPECT_TRUE(Ansi2.Equals(Ansi));
	EXPECT_TRUE(Wide2.Equals(Wide));
	EXPECT_TRUE(Empty2.IsEmpty());
	EXPECT_EQ(Name2, Name);
	EXPECT_TRUE(Text2.IdenticalTo(Text));
	// The text's namespace has to survive as well, not just the string it displays.
	EXPECT_EQ(FTextInspector::GetNamespace(Text2).GetValue().ToUtf8(), "Ns");
	EXPECT_EQ(Strings2, Strings);
	EXPECT_TRUE(Map2.OrderIndependentCompareEqual(Map));
	EXPECT_TRUE(T2.Equals(T));
	EXPECT_EQ(When2, When);
	EXPECT_EQ(Cell2, Cell);
	EXPECT_EQ(Colour2, Colour);
}

TEST(FArchiveTest, ReadingPastTheEndSetsTheErrorAndZeroFills)
{
	const TArray<uint8> Two{0xAB, 0xCD};
	FMemoryReader R(Two);
	// The read wants four bytes and has two. The result is 0, neither the old 77 nor a value
	// pieced together from the two bytes.
	int32 V = 77;
	R << V;
	EXPECT_TRUE(R.IsError());
	EXPECT_EQ(V, 0);
	uint8 Byte = 9;
	R << Byte; // still failing once the error is set
	EXPECT_EQ(Byte, 0);

	FMemoryReader Empty(TArray<uint8>{});
	FString S(TEXT("keep?"));
	Empty << S;
	EXPECT_TRUE(Empty.IsError());
	EXPECT_TRUE(S.IsEmpty());
}

TEST(FArchiveTest, ImplausibleLengthsAreRejected)
{
	// String lengths: larger than the bytes left (either encoding) or the most negative int32.
	for (int32 Length : {0x7FFFFFFF, 5, -0x7FFFFFFF, -2, MIN_int32})
	{
		TArray<uint8> Bytes = BytesOf({Length, 0x41414141});
		// Cutting the payload to two bytes matters for -2: two UTF-16 units take four bytes, so
		// the whole word 0x41414141 would have been enough for it.
		if (Length == 5 || Length == -2)
			Bytes.SetNum(6); // four length bytes and two payload bytes
		FMemoryReader R(Bytes);
		FString S(TEXT("old"));
		R << S;
		EXPECT_TRUE(R.IsError()) << Length;
		EXPECT_TRUE(S.IsEmpty()) << Length;
	}

	// Array counts larger than what is left.
	for (int32 Count : {0x10000000, -1, 3})
	{
		// Eight bytes follow the count, but three int32 values need twelve.
		const TArray<uint8> Bytes = BytesOf({Count, 1, 2});
		FMemoryReader R(Bytes);
		TArray<int32> Ints{9};
		R << Ints;
		EXPECT_TRUE(R.IsError()) << Count;
		EXPECT_EQ(Ints.Num(), 0) << Count;

		// Read as strings the same bytes fail too: a string takes at least its four length bytes,
		// so three do not fit in eight.
		FMemoryReader R2(Bytes);
		TArray<FString> Strings;
		R2 << Strings;
		EXPECT_TRUE(R2.IsError()) << Count;
		EXPECT_EQ(Strings.Num(), 0);
	}

	// Bools are 0 or 1.
	const TArray<uint8> Bad = BytesOf({2});
	FMemoryReader R(Bad);
	// B starts true, so the false below has to come from the failed read.
	bool B = true;
	R << B;
	EXPECT_TRUE(R.IsError());
	EXPECT_FALSE(B);
}

TEST(FArchiveTest, StringWireFormat)
{
	FBufferArchive Ar;
	FString Ansi(TEXT("ab"));
	// The degree sign would fit in one byte, yet it is written as UTF-16; fitting in a byte is not
	// enough for the narrow form.
	FString Wide = FString::FromUtf8("\u00B0");
	Ar << Ansi << Wide;
	// 3 = "ab" and terminator as bytes; -2 = one UTF-16 unit and terminator.
	const TArray<uint8> Expected{3, 0, 0, 0, 'a', 'b', 0, 0xFE, 0xFF, 0xFF, 0xFF, 0xB0, 0x00, 0, 0};
	// The archive is itself the byte array, and the cast selects that side of it for the
	// comparison.
	EXPECT_EQ((const TArray<uint8>&)Ar, Expected);
}
