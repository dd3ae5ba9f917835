/*
 * Round-trips reflected structs and objects through in-memory archives and checks what comes back.
 * The struct tests fill a source, write it to a byte array, then load that into a second struct
 * whose starting values reveal which properties the loader touched. Each test varies one thing,
 * such as the defaults given to the writer, the struct type that reads, the bytes themselves or
 * the save-game flag. Object references need their own writer and reader pair, which must agree on
 * a string format.
 */
#include "ReflectionTestTypes.h"
#include "UObject/UnrealType.h"
#include "UObject/Package.h"
#include "Serialization/MemoryWriter.h"
#include "Serialization/MemoryReader.h"
#include "TestPrinting.h"
#include <gtest/gtest.h>

namespace
{
	// Writes object references as paths, as a save-game archive would.
	class FPathWriter : public FMemoryWriter
	{
	public:
		using FMemoryWriter::FMemoryWriter;
		using FArchive::operator<<;
		// Null is written as an empty path, which FPathReader turns back into null. Declaring this
		// overload hides the base class's other operator<< members, so the using-declaration above
		// brings them back.
		virtual FArchive& operator<<(UObject*& Obj) override
		{
			FString Path = Obj ? Obj->GetPathName() : FString();
			return *this << Path;
		}
	};

	class FPathReader : public FMemoryReader
	{
	public:
		using FMemoryReader::FMemoryReader;
		using FArchive::operator<<;
		virtual FArchive& operator<<(UObject*& Obj) override
		{
			FString Path;
			*this << Path;
			// This looks among objects that already exist and loads nothing, so a referenced
			// object must still be alive under the same path when the archive is read.
			Obj = Path.IsEmpty() ? nullptr : StaticFindObject(nullptr, nullptr, *Path);
			return *this;
		}
	};

	FTestOuter MakeOuter()
	{
		FTestOuter O;
		O.Tag = FName(TEXT("Harvest"));
		O.Weight = 2.75;
		for (int32 i = 0; i < 3; ++i)
		{
			FTestInner& In = O.Items.AddDefaulted_GetRef();
			In.Count = i * 10;
			// The check mark lies outside ASCII, so the labels also test that wide characters
			// survive.
			In.Label = FString::Printf(TEXT("item %d \u2713"), i);
			In.Where = FVector((float)i, 0.5f, -1.f);
		}
		return O;
	}

	TArray<uint8> Save(UScriptStruct* Struct, void* Data)
	{
		TArray<uint8> Bytes;
		FMemoryWriter Writer(Bytes);
		// With no defaults to compare against, values equal to their defaults are written too.
		// DefaultsAreSkippedAndStillLoad uses that as its full-size baseline.
		Struct->SerializeTaggedProperties(Writer, (uint8*)Data, nullptr, nullptr);
		EXPECT_FALSE(Writer.IsError());
		return Bytes;
	}
}

TEST(TaggedSerialization, NestedStructArraysRoundTrip)
{
	FTestOuter Source = MakeOuter();
	TArray<uint8> Bytes = Save(FTestOuter::StaticStruct(), &Source);
	FTestOuter Loaded;
	// Seven stale items show that loading replaces the array: the result must be 3 items, not 7 or
	// 10.
	Loaded.Items.AddDefaulted(7);
	FMemoryReader Reader(Bytes);
	FTestOuter::StaticStruct()->SerializeTaggedProperties(Reader, (uint8*)&Loaded, nullptr, nullptr);
	EXPECT_FALSE(Reader.IsError());
	EXPECT_TRUE(Reader.AtEnd());
	EXPECT_TRUE(FTestOuter::StaticStruct()->CompareScriptStruct(&Source, &Loaded, 0));
	ASSERT_EQ(Loaded.Items.Num(), 3);
	EXPECT_EQ(Loaded.Items[2].Label, TEXT("item 2 \u2713"));
	EXPECT_EQ(Loaded.Items[1].Where.X, 1.f);
}

TEST(TaggedSerialization, DefaultsAreSkippedAndStillLoad)
{
	FTestOuter Defaults;
	FTestOuter Source = Defaults;
	Source.Tag = FName(TEXT("OnlyThis"));
	TArray<uint8> Full = Save(FTestOuter::StaticStruct(), &Source);
	TArray<uint8> Delta;
	FMemoryWriter Writer(Delta);
	// Only Tag differs from Defaults, so it is the one property that has to be written.
	FTestOuter::StaticStruct()->SerializeTaggedProperties(Writer, (uint8*)&Source, FTestOuter::StaticStruct(), (uint8*)&Defaults);
	EXPECT_LT(Delta.Num(), Full.Num());
	FTestOuter Loaded;
	FMemoryReader Reader(Delta);
	FTestOuter::StaticStruct()->SerializeTaggedProperties(Reader, (uint8*)&Loaded, nullptr, nullptr);
	EXPECT_EQ(Loaded.Tag, FName(TEXT("OnlyThis")));
	// Weight equals its default in Source and is left out of the delta, so 1.5 comes from Loaded's
	// own construction.
	EXPECT_EQ(Loaded.Weight, 1.5);
}

TEST(TaggedSerialization, UnknownAndRetypedPropertiesAreSkipped)
{
	FTestOuter Source = MakeOuter();
	TArray<uint8> Bytes = Save(FTestOuter::StaticStruct(), &Source);
	FTestOuterV2 Loaded;
	FMemoryReader Reader(Bytes);
	FTestOuterV2::StaticStruct()->SerializeTaggedProperties(Reader, (uint8*)&Loaded, nullptr, nullptr);
	EXPECT_FALSE(Reader.IsError());
	EXPECT_EQ(Loaded.Tag, FName(TEXT("Harvest")));
	// The stream holds 2.75 for Weight. A property whose stored type no longer matches keeps its
	// starting value, and skipping it is not an error.
	EXPECT_EQ(Loaded.Weight, -1);
	EXPECT_EQ(Loaded.Extra, TEXT("default"));
}

TEST(TaggedSerialization, TruncatedOrCorruptStreamsFailCleanly)
{
	FTestOuter Source = MakeOuter();
	TArray<uint8> Bytes = Save(FTestOuter::StaticStruct(), &Source);
	// Tries every proper prefix, from the empty stream up to one byte short. The full length is
	// left out because it loads without error.
	for (int32 Cut = 0; Cut < Bytes.Num(); ++Cut)
	{
		FMemoryReader Reader(Bytes.GetData(), Cut);
		FTestOuter Loaded;
		FTestOuter::StaticStruct()->SerializeTaggedProperties(Reader, (uint8*)&Loaded, nullptr, nullptr);
		EXPECT_TRUE(Reader.IsError()) << "cut at " << Cut;
	}
	// Every single byte flipped: never a crash, an out-of-bounds read or a huge allocation.
	for (int32 i = 0; i < Bytes.Num(); ++i)
	{
		TArray<uint8> Bad = Bytes;
		Bad[i] ^= 0xFF;
		FMemoryReader Reader(Bad);
		FTestOuter Loaded;
		FTestOuter::StaticStruct()->SerializeTaggedProperties(Reader, (uint8*)&Loaded, nullptr, nullptr);
		// IsError is not checked, since a flipped byte may merely change a value and still load.
		// What must hold is that the item count stays in proportion to the stream, whatever count
		// the damaged bytes claim.
		EXPECT_LE(Loaded.Items.Num(), 3 + Bad.Num());
	}
}

TEST(TaggedSerialization, ObjectReferencesGoThroughTheArchive)
{
	UPackage* Package = CreatePackage(TEXT("/Game/Tests/Serialization"));
	UTestOwner* Source = NewObject<UTestOwner>(Package, TEXT("Source"));
	UTestComponent* Target = NewObject<UTestComponent>(Package, TEXT("Target"));
	// The null entry must keep its slot, so the loaded array has two elements.
	Source->Held = {Target, nullptr};
	Source->HeldByName.Add(FName(TEXT("T")), Target);
	Source->Level = 9;
	TArray<uint8> Bytes;
	FPathWriter Writer(Bytes);
	Source->Serialize(Writer);
	ASSERT_FALSE(Writer.IsError());

	UTestOwner* Loaded = NewObject<UTestOwner>(Package, TEXT("Loaded"));
	FPathReader Reader(Bytes);
	Loaded->Serialize(Reader);
	EXPECT_FALSE(Reader.IsError());
	EXPECT_EQ(Loaded->Level, 9);
	ASSERT_EQ(Loaded->Held.Num(), 2);
	EXPECT_EQ(Loaded->Held[0], Target);
	EXPECT_EQ(Loaded->HeldByName.FindRef(FName(TEXT("T"))), Target);

	// A plain archive cannot write object references: it says so.
	TArray<uint8> Plain;
	FMemoryWriter PlainWriter(Plain);
	Source->Serialize(PlainWriter);
	EXPECT_TRUE(PlainWriter.IsError());
}

TEST(TaggedSerialization, SaveGameArchivesKeepOnlySaveGameProperties)
{
	FTestOuter Source = MakeOuter();
	TArray<uint8> Bytes;
	FMemoryWriter Writer(Bytes);
	// Set before writing, because the writer does the filtering. The reader below has no such flag
	// and simply finds fewer properties.
	Writer.SetIsSaveGame(true);
	FTestOuter::StaticStruct()->SerializeTaggedProperties(Writer, (uint8*)&Source, nullptr, nullptr);
	FTestOuter Loaded;
	FMemoryReader Reader(Bytes);
	FTestOuter::StaticStruct()->SerializeTaggedProperties(Reader, (uint8*)&Loaded, nullptr, nullptr);
	EXPECT_FALSE(Reader.IsError());
	EXPECT_EQ(Loaded.Items.Num(), 3) << "Items is SaveGame";
	EXPECT_EQ(Loaded.Tag, NAME_None) << "Tag is not";
	EXPECT_EQ(Loaded.Weight, 1.5);
}
