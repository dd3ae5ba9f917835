/*
 * Checks how text assets get from characters to live objects: first the parser alone on strings in
 * memory, then loads by path from the test project or a temporary mounted directory, and last the
 * path and mount-point functions that turn names into files. Parser tests read their result from a
 * document and an error passed by reference. Loading tests share the loader's static error list,
 * so the fixture empties it before each test body and the failure table empties it again for each
 * case. Logged warnings are counted apart from that list, by a log device that listens only while
 * in scope. Tests that mount a directory unmount it once their checks are done.
 */
#include "EngineTestHelpers.h"
#include "EngineTestTypes.h"

#include "Content/TextAsset.h"
#include "Content/TextAssetLoader.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/Pawn.h"
#include "Misc/OutputDevice.h"
#include "Misc/PackageName.h"
#include "UObject/Class.h"
#include "Templates/Casts.h"
#include "UObject/Package.h"
#include "UObject/SoftObjectPath.h"
#include "UObject/SoftObjectPtr.h"

#include <gtest/gtest.h>

namespace
{
	// The fixed name Test.vasset is what SyntaxErrorsSayWhere expects to find in Error.File, so
	// the two must change together.
	bool ParseText(const TCHAR* Text, FTextAssetDocument& Doc, FTextAssetError& Error)
	{
		return FTextAssetParser::Parse(FString(Text), TEXT("Test.vasset"), Doc, Error);
	}

	// Searches the formatted text of each error rather than its bare message, so a part may span
	// file, line and message, as in "DA_Unclosed.vasset:1: the block". An error left by an earlier
	// load would match too, so clear the list before the load under test.
	bool HasErrorContaining(const TCHAR* Part)
	{
		for (const FTextAssetError& E : FTextAssetLoader::GetLoadErrors())
		{
			if (E.ToString().Contains(Part)) return true;
		}
		return false;
	}

	// The warnings logged while it lives.
	struct FWarnings : public FOutputDevice
	{
		TArray<FString> Lines;
		// The log is handed a plain pointer to this object, so the destructor has to take it back
		// before the object's memory goes away.
		FWarnings() { GLog->AddOutputDevice(this); }
		~FWarnings() { GLog->RemoveOutputDevice(this); }
		virtual void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName&) override
		{
			// The mask strips flag bits that can travel with the level. The comparison is for
			// equality, so errors and plain log lines are left out.
			if ((Verbosity & ELogVerbosity::VerbosityMask) == ELogVerbosity::Warning) Lines.Add(FString(V));
		}
		// Counts lines, not occurrences: a line that mentions the part twice still adds one.
		int32 Mentioning(const FString& Part) const
		{
			return Lines.FilterByPredicate([&Part](const FString& L) { return L.Contains(Part); }).Num();
		}
	};

	class ContentTest : public ::testing::Test
	{
	protected:
		// Built before SetUp runs and destroyed after the test body, so paths under /Game resolve
		// for the whole test. Each test gets its own.
		VeTest::FScopedProject Project{VeTest::DataDir("Project")};
		void SetUp() override { FTextAssetLoader::ClearLoadErrors(); }
	};
}

TEST(TextAssetParser, ReadsBlocksAttributesAndPropertyLines)
{
	FTextAssetDocument Doc;
	FTextAssetError Error;
	// Keywords and attribute names come in both capitalised and lower-case forms, so success here
	// also shows that they are matched without regard to case.
	ASSERT_TRUE(ParseText(TEXT(
		"// header comment\n"
		"Begin Object Class=/Script/M.A Name=\"Root\" Extra=\"two words\"\n"
		"   Value = 1\n"
		"   Fixed[2]=x\n"
		"   Dyn(3)=y\n"
		"   +List=(A=1,B=\"a b\")\n"
		"   Empty=\n"
		"   Quoted=\"say \\\"hi\\\"\"\n"
		"   begin object class=/Script/M.B name=Child\n"
		"      Deep=1\n"
		"   end object\n"
		"End Object\n"
		"Begin Class Name=Gen_C Parent=/Script/M.A\n"
		"   Value=2\n"
		"End Class\n"), Doc, Error)) << VeTest::ToStd(Error.ToString());

	// Child is nested, so it is not a root: only Root and Gen_C count.
	ASSERT_EQ(Doc.Roots.Num(), 2);
	// FindRoot gives an index into Nodes. Blocks refer to their parent and children by such
	// indices too, not by pointer.
	const FTextAssetNode& Root = Doc.Nodes[Doc.FindRoot(TEXT("Root"))];
	EXPECT_EQ(Root.ClassPath, TEXT("/Script/M.A"));
	EXPECT_EQ(Root.Line, 2);
	// Written as Extra and looked up as extra: the lookup ignores case, and the value comes back
	// without its quotes.
	ASSERT_NE(Root.FindAttribute(TEXT("extra")), nullptr);
	EXPECT_EQ(*Root.FindAttribute(TEXT("extra")), TEXT("two words"));
	// Deep belongs to the nested block and must not be counted among Root's own lines.
	ASSERT_EQ(Root.Properties.Num(), 6);
	EXPECT_EQ(Root.Properties[0].Key, TEXT("Value"));
	EXPECT_EQ(Root.Properties[0].Value, TEXT("1"));
	// Square brackets and round ones both end up in Index, so Fixed[2] gives 2 and Dyn(3) gives 3.
	EXPECT_EQ(Root.Properties[1].Index, 2);
	EXPECT_EQ(Root.Properties[2].Index, 3);
	EXPECT_TRUE(Root.Properties[3].bAppend);
	// A value that merely contains quotes is kept raw, inner quotes included. Compare Quoted
	// below, where quotes wrap the whole value: they are removed and each \" becomes a plain
	// quote.
	EXPECT_EQ(Root.Properties[3].Value, TEXT("(A=1,B=\"a b\")"));
	EXPECT_EQ(Root.Properties[3].Line, 6);
	// Nothing after the '=' is a property with an empty value, not a syntax error.
	EXPECT_TRUE(Root.Properties[4].Value.IsEmpty());
	EXPECT_EQ(Root.Properties[5].Value, TEXT("say \"hi\""));
	ASSERT_EQ(Root.Children.Num(), 1);
	EXPECT_EQ(Doc.Nodes[Root.Children[0]].Name, TEXT("Child"));
	EXPECT_EQ(Doc.Nodes[Root.Children[0]].Parent, Doc.FindRoot(TEXT("Root")));

	const FTextAssetNode& Gen = Doc.Nodes[Doc.FindRoot(TEXT("Gen_C"))];
	EXPECT_EQ(Gen.Kind, FTextAssetNode::EKind::Class);
	// A class block has Parent= where an object block has Class=, and both are stored in
	// ClassPath. Kind tells which meaning applies.
	EXPECT_EQ(Gen.ClassPath, TEXT("/Script/M.A"));
}

TEST(TextAssetParser, SyntaxErrorsSayWhere)
{
	// Line is the 1-based line the error must name, and Part a piece of its message.
	struct FCase
	{
		const TCHAR* Text;
		int32 Line;
		const TCHAR* Part;
	};
	const FCase Cases[] = {
		{TEXT("Begin Object Class=/Script/M.A Name=X\nV=1\n"), 1, TEXT("never closed")},
		{TEXT("End Object\n"), 1, TEXT("without a matching Begin")},
		{TEXT("Begin Object Class=/Script/M.A Name=X\nEnd Class\n"), 2, TEXT("End Class")},
		{TEXT("V=1\n"), 1, TEXT("outside")},
		{TEXT("Begin Object Name=X\nEnd Object\n"), 1, TEXT("Class=")},
		{TEXT("Begin Object Class=/Script/M.A Name=\"a/b\"\nEnd Object\n"), 1, TEXT("Name=")},
		{TEXT("Begin Object Class=/Script/M.A Name=\"X\nEnd Object\n"), 1, TEXT("unterminated")},
		{TEXT("Begin Object Class=/Script/M.A Name=X\n  V[x]=1\nEnd Object\n"), 2, TEXT("index")},
		{TEXT("Begin Object Class=/Script/M.A Name=X\n  +V[1]=1\nEnd Object\n"), 2, TEXT("index")},
		{TEXT("Begin Object Class=/Script/M.A Name=X\n  V 1\nEnd Object\n"), 2, TEXT("'='")},
		{TEXT("Begin Object Class=/Script/M.A Name=X\n Begin Class Name=C Parent=/Script/M.A\n"), 2, TEXT("top level")},
		{TEXT("; only a comment\n"), 1, TEXT("no Begin")},
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(VeTest::ToStd(FString(C.Text)));
		FTextAssetDocument Doc;
		FTextAssetError Error;
		EXPECT_FALSE(ParseText(C.Text, Doc, Error));
		EXPECT_EQ(Error.Line, C.Line);
		EXPECT_EQ(Error.File, TEXT("Test.vasset"));
		EXPECT_TRUE(Error.Message.Contains(C.Part)) << VeTest::ToStd(Error.Message);
	}

	FString Deep;
	// None of the 40 blocks is closed, yet the message must be about depth. So the limit has to be
	// applied while blocks are being opened, before the parser reaches the end and finds them
	// unclosed.
	for (int32 I = 0; I < 40; ++I) Deep += TEXT("Begin Object Class=/Script/M.A Name=N\n");
	FTextAssetDocument Doc;
	FTextAssetError Error;
	EXPECT_FALSE(FTextAssetParser::Parse(Deep, TEXT("Deep"), Doc, Error));
	EXPECT_TRUE(Error.Message.Contains(TEXT("nested too deeply")));
}

// A file may list only so much: blocks (a map's actors), lines of a block, values of one "+Key=".
TEST(TextAssetParser, ListsPastTheirCapAreRefusedSayingWhich)
{
	auto Repeat = [](const TCHAR* Line, int32 Times) {
		FString Out;
		for (int32 I = 0; I < Times; ++I) Out += Line;
		return Out;
	};
	const FString Open = TEXT("Begin Object Class=/Script/M.A Name=X\n");
	const FString Close = TEXT("End Object\n");
	// The caps are taken from the parser, but the expected messages below spell them out as 1024,
	// 16384 and 65536. Changing a cap means changing its message here.
	const int32 Appends = FTextAssetParser::MaxAppendsPerKey;
	const int32 Lines = FTextAssetParser::MaxLinesPerBlock;
	const int32 Blocks = FTextAssetParser::MaxBlocks;
	struct FCase
	{
		// Owned strings, because these texts are put together at run time. A null Part marks a
		// text that must parse, and its Line is then not looked at.
		FString Text;
		int32 Line;
		const TCHAR* Part;
	};
	const FCase Cases[] = {
		{Open + Repeat(TEXT("+Tags=t\n"), Appends + 1) + Close, Appends + 2, TEXT("Tags of X lists more than 1024 values")},
		{Open + Repeat(TEXT("V=1\n"), Lines + 1) + Close, Lines + 2, TEXT("the block X holds more than 16384 property lines")},
		{Repeat(*(Open + Close), Blocks + 1), 2 * Blocks + 1, TEXT("more than 65536 blocks")},
		// At the caps, and the same key in another block, all is well.
		{Open + Repeat(TEXT("+Tags=t\n"), Appends) + Close + Open + TEXT("+tags=t\n") + Close, 0, nullptr},
	};
	for (const FCase& C : Cases)
	{
		// Traces the expected message rather than the text, which runs to thousands of lines.
		SCOPED_TRACE(C.Part ? VeTest::ToStd(C.Part) : std::string("at the caps"));
		FTextAssetDocument Doc;
		FTextAssetError Error;
		// One check serves both outcomes: parsing must succeed exactly when no message is
		// expected.
		EXPECT_EQ(FTextAssetParser::Parse(C.Text, TEXT("Many.vmap"), Doc, Error), C.Part == nullptr);
		if (C.Part)
		{
			EXPECT_EQ(Error.Line, C.Line);
			EXPECT_TRUE(Error.Message.Contains(C.Part)) << VeTest::ToStd(Error.Message);
		}
	}
}

TEST_F(ContentTest, LoadsAnAssetByObjectPathOnce)
{
	UVeTestAsset* Asset = LoadObject<UVeTestAsset>(nullptr, TEXT("/Game/Data/DA_Basic.DA_Basic"));
	// The list may be empty even when the load failed, so its first element is read only after
	// that check.
	ASSERT_NE(Asset, nullptr) << (FTextAssetLoader::GetLoadErrors().IsEmpty() ? std::string() : VeTest::ToStd(FTextAssetLoader::GetLoadErrors()[0].ToString()));
	EXPECT_TRUE(FTextAssetLoader::GetLoadErrors().IsEmpty());

	EXPECT_EQ(Asset->Value, 42);
	EXPECT_EQ(Asset->DisplayName.ToString(), TEXT("Basic Asset"));
	ASSERT_EQ(Asset->Entries.Num(), 2);
	EXPECT_EQ(Asset->Entries[1].Label, TEXT("two"));
	EXPECT_EQ(Asset->Tags, (TArray<FName>{FName(TEXT("Farm.Seed")), FName(TEXT("Farm.Crop"))}));
	// The outermost object is the package, whose name is the path without the part after the dot.
	EXPECT_EQ(Asset->GetOutermost()->GetName(), TEXT("/Game/Data/DA_Basic"));
	EXPECT_TRUE(Asset->HasAnyFlags(RF_WasLoaded));
	// The baseline for the last check of this test, where the count must not have moved.
	EXPECT_EQ(Asset->PostLoadCalls, 1);

	// Sub is looked up with the asset as its outer, so it must have been created inside the asset
	// and not beside it in the package.
	UVeTestAsset* Sub = FindObject<UVeTestAsset>(Asset, TEXT("Sub"));
	ASSERT_NE(Sub, nullptr);
	EXPECT_EQ(Sub->Value, 7);

	// The two assets refer to each other: each load ends, and the references meet.
	UVeTestAsset* Second = Cast<UVeTestAsset>(Asset->Other);
	ASSERT_NE(Second, nullptr);
	EXPECT_EQ(Second->Value, 2);
	// The reference back must be the very object being loaded, not a second copy made while
	// following the cycle.
	EXPECT_EQ(Second->Other, Asset);
	// Get does not load, so a result here means the soft path already resolves to the object in
	// memory.
	EXPECT_EQ(Asset->Soft.Get(), Second);

	// Loaded content survives collection even where nothing refers to it.
	CollectGarbage();
	// The pointers held by this test are plain locals and keep nothing alive. Had Sub been
	// collected, the lookup would give null.
	EXPECT_EQ(FindObject<UVeTestAsset>(Asset, TEXT("Sub")), Sub);

	// Every spelling of the path gives the same object, without loading again.
	EXPECT_EQ(LoadObject<UVeTestAsset>(nullptr, TEXT("/Game/Data/DA_Basic.DA_Basic")), Asset);
	// With no object part, the asset meant is the one named like the package's last segment,
	// DA_Basic.
	EXPECT_EQ(LoadObject<UVeTestAsset>(nullptr, TEXT("/Game/Data/DA_Basic")), Asset);
	// The class name and quotes around the path have to be stripped before the lookup.
	EXPECT_EQ(LoadObject<UVeTestAsset>(nullptr, TEXT("VeTestAsset'/Game/Data/DA_Basic.DA_Basic'")), Asset);
	EXPECT_EQ(FSoftObjectPath(TEXT("/Game/Data/DA_Basic.DA_Basic")).TryLoad(), Asset);
	// Four more requests and still 1: building the object again would have called PostLoad again.
	EXPECT_EQ(Asset->PostLoadCalls, 1);
}

TEST_F(ContentTest, FailedLoadsGiveNullAndAReason)
{
	struct FCase
	{
		const TCHAR* Path;
		const TCHAR* Part;
	};
	// The cases fail at different stages: finding the file, resolving the class, parsing, creating
	// an abstract class, looking for an object inside a file that is itself good, finding the
	// mount point, finding a native object, and reading the path at all.
	const FCase Cases[] = {
		{TEXT("/Game/Data/DA_Missing.DA_Missing"), TEXT("no asset file")},
		{TEXT("/Game/Data/DA_UnknownClass.DA_UnknownClass"), TEXT("NoSuchClass")},
		{TEXT("/Game/Data/DA_Unclosed.DA_Unclosed"), TEXT("DA_Unclosed.vasset:1: the block DA_Unclosed is never closed")},
		{TEXT("/Game/Data/DA_Abstract.DA_Abstract"), TEXT("abstract")},
		{TEXT("/Game/Data/DA_Basic.NotInThere"), TEXT("NotInThere")},
		{TEXT("/NotMounted/X.X"), TEXT("not mounted")},
		{TEXT("/Script/EngineTests.NoSuchNative"), TEXT("no native object")},
		{TEXT("not a path"), TEXT("not an object path")},
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(VeTest::ToStd(FString(C.Path)));
		// Without this, a case could pass on an error left by the one before it.
		FTextAssetLoader::ClearLoadErrors();
		// Asks for plain UObject, so a class mismatch cannot be what makes the load fail.
		EXPECT_EQ(StaticLoadObject(UObject::StaticClass(), nullptr, C.Path), nullptr);
		EXPECT_TRUE(HasErrorContaining(C.Part))
			<< (FTextAssetLoader::GetLoadErrors().IsEmpty() ? std::string("no error") : VeTest::ToStd(FTextAssetLoader::GetLoadErrors().Last().ToString()));
	}

	// The asset exists but is not what was asked for.
	FTextAssetLoader::ClearLoadErrors();
	// The file is good and loads in the test above. Only the requested class differs, and the
	// result must be null rather than a pointer of the wrong type.
	EXPECT_EQ(LoadObject<UVeTestSaveGame>(nullptr, TEXT("/Game/Data/DA_Basic.DA_Basic")), nullptr);
	EXPECT_TRUE(HasErrorContaining(TEXT("not a")));
}

TEST_F(ContentTest, BadPropertyLinesAreSkippedAndReported)
{
	UVeTestAsset* Asset = LoadObject<UVeTestAsset>(nullptr, TEXT("/Game/Data/DA_BadProps.DA_BadProps"));
	ASSERT_NE(Asset, nullptr) << "bad property lines do not fail the load";
	// A line that is refused leaves its property alone: Value remains 0 and Tags empty, while
	// DisplayName is still read.
	EXPECT_EQ(Asset->Value, 0);
	EXPECT_TRUE(Asset->Tags.IsEmpty());
	EXPECT_EQ(Asset->DisplayName.ToString(), TEXT("Still loaded"));

	const TArray<FTextAssetError>& Errors = FTextAssetLoader::GetLoadErrors();
	// Stops the test on any other count, since the checks below index entries 0 to 3.
	ASSERT_EQ(Errors.Num(), 4);
	for (int32 I = 0; I < 4; ++I)
	{
		EXPECT_EQ(Errors[I].Line, I + 2) << VeTest::ToStd(Errors[I].ToString());
		EXPECT_TRUE(Errors[I].File.EndsWith(TEXT("DA_BadProps.vasset")));
	}
	EXPECT_TRUE(Errors[0].Message.Contains(TEXT("NoSuchProperty")));
	EXPECT_TRUE(Errors[3].Message.Contains(TEXT("junk")));
}

TEST_F(ContentTest, ClassDefinedByContentLoadsBySoftClassPath)
{
	// The object named here, with _C at its end, is the class itself and not an instance of it.
	const FSoftClassPath Path(TEXT("/Game/Widgets/WBP_Test.WBP_Test_C"));
	UClass* Class = Path.TryLoadClass<UObject>();
	ASSERT_NE(Class, nullptr) << (FTextAssetLoader::GetLoadErrors().IsEmpty() ? std::string() : VeTest::ToStd(FTextAssetLoader::GetLoadErrors()[0].ToString()));
	EXPECT_TRUE(Class->IsChildOf(UVeTestAsset::StaticClass()));
	EXPECT_FALSE(Class->IsNative());
	EXPECT_EQ(Class->GetPathName(), TEXT("/Game/Widgets/WBP_Test.WBP_Test_C"));

	// The property lines of a class block are applied to the class's default object, which is
	// where they are read back from.
	const UVeTestAsset* Defaults = Cast<UVeTestAsset>(Class->GetDefaultObject());
	ASSERT_NE(Defaults, nullptr);
	EXPECT_EQ(Defaults->Value, 99);
	EXPECT_EQ(Defaults->Tags, (TArray<FName>{FName(TEXT("FromClass"))}));

	UVeTestAsset* Instance = NewObject<UVeTestAsset>(GetTransientPackage(), Class);
	EXPECT_EQ(Instance->Value, 99) << "instances start from the class defaults";

	// The first argument is the required base. The class derives from UVeTestAsset, so the same
	// pointer comes back; for the unrelated UVeTestSaveGame the answer is null.
	EXPECT_EQ(StaticLoadClass(UVeTestAsset::StaticClass(), nullptr, TEXT("/Game/Widgets/WBP_Test.WBP_Test_C")), Class);
	EXPECT_EQ(StaticLoadClass(UVeTestSaveGame::StaticClass(), nullptr, TEXT("/Game/Widgets/WBP_Test.WBP_Test_C")), nullptr);
}

TEST_F(ContentTest, SoftPointerFailsUntilTheAssetAppears)
{
	VeTest::FTempDir Dir;
	// Mounted while still empty, so the first load fails for want of a file and not for want of a
	// mount point.
	FPackageName::RegisterMountPoint(TEXT("/VeLate/"), Dir.Str());
	TSoftObjectPtr<UVeTestAsset> Soft(FSoftObjectPath(TEXT("/VeLate/DA_Late.DA_Late")));
	EXPECT_EQ(Soft.LoadSynchronous(), nullptr);

	VeTest::WriteFile(Dir.Path / "DA_Late.vasset",
		"Begin Object Class=/Script/EngineTests.VeTestAsset Name=DA_Late\n  Value=3\nEnd Object\n");
	// The same soft pointer is used again, so neither it nor the loader may remember the earlier
	// failure as final.
	UVeTestAsset* Loaded = Soft.LoadSynchronous();
	ASSERT_NE(Loaded, nullptr) << "a failed load is tried again";
	EXPECT_EQ(Loaded->Value, 3);
	FPackageName::UnRegisterMountPoint(TEXT("/VeLate/"), Dir.Str());
}

// Loads through references are quiet about what is missing, not about what is wrong inside an
// asset: its bad lines are told once, however often the asset is asked for.
TEST_F(ContentTest, BadLinesOfAnAssetLoadedThroughAReferenceAreToldOnce)
{
	// Listens from before the first load, so that the total at the end covers every warning of
	// this test.
	FWarnings Warnings;
	VeTest::FTempDir Dir;
	FPackageName::RegisterMountPoint(TEXT("/VeQuiet/"), Dir.Str());
	// DA_Held is never asked for directly: it gets loaded because Other names it while the holder
	// is read.
	VeTest::WriteFile(Dir.Path / "DA_Holder.vasset",
		"Begin Object Class=/Script/EngineTests.VeTestAsset Name=DA_Holder\n  Other=/VeQuiet/DA_Held.DA_Held\nEnd Object\n");
	VeTest::WriteFile(Dir.Path / "DA_Held.vasset",
		"Begin Object Class=/Script/EngineTests.VeTestAsset Name=DA_Held\n  Value=nan\n  +Tags=Kept\nEnd Object\n");
	VeTest::WriteFile(Dir.Path / "DA_Broken.vasset", "Begin Object Class=/Script/EngineTests.NoSuchClass Name=DA_Broken\nEnd Object\n");

	UVeTestAsset* Holder = LoadObject<UVeTestAsset>(nullptr, TEXT("/VeQuiet/DA_Holder.DA_Holder"));
	ASSERT_NE(Holder, nullptr);
	ASSERT_NE(Holder->Other, nullptr) << "a bad line does not fail the load";
	EXPECT_EQ(Warnings.Mentioning(TEXT("DA_Held.vasset:2")), 1);

	const FSoftObjectPath Broken(TEXT("/VeQuiet/DA_Broken.DA_Broken"));
	EXPECT_EQ(Broken.TryLoad(), nullptr);
	// The second attempt fails as the first did, but must not log the unknown class again.
	EXPECT_EQ(Broken.TryLoad(), nullptr);
	EXPECT_EQ(Warnings.Mentioning(TEXT("DA_Broken.vasset:1")), 1);

	// Absence stays the asker's business.
	EXPECT_EQ(FSoftObjectPath(TEXT("/VeQuiet/DA_Absent.DA_Absent")).TryLoad(), nullptr);
	EXPECT_EQ(Warnings.Mentioning(TEXT("DA_Absent")), 0);
	EXPECT_EQ(Warnings.Lines.Num(), 2) << VeTest::ToStd(FString::Join(Warnings.Lines, TEXT("\n")));

	FPackageName::UnRegisterMountPoint(TEXT("/VeQuiet/"), Dir.Str());
}

// A game mode named by a map or the project is loaded through a reference. A pawn class it
// cannot use is told, naming it, and players get the plain pawn.
TEST_F(ContentTest, AnUnusableDefaultPawnClassIsToldAndFallsBack)
{
	// In turn: a class that exists but is no pawn, a path under no mount point, and the very class
	// being defined. The last works only in third place, because the loop names its files by index
	// and index 2 gives BP_Mode_2.
	const TCHAR* Cases[] = {
		TEXT("/Script/Engine.GameModeBase"),
		TEXT("/Outside/BP_Pawn.BP_Pawn_C"),
		TEXT("/VeModes/BP_Mode_2.BP_Mode_2_C"),
	};
	VeTest::FTempDir Dir;
	FPackageName::RegisterMountPoint(TEXT("/VeModes/"), Dir.Str());
	for (int32 I = 0; I < (int32)UE_ARRAY_COUNT(Cases); ++I)
	{
		SCOPED_TRACE(VeTest::ToStd(FString(Cases[I])));
		// A new name for each case, so no case is answered with a class loaded by an earlier one.
		const std::string Name = "BP_Mode_" + std::to_string(I);
		VeTest::WriteFile(Dir.Path / (Name + ".vasset"),
			"Begin Class Name=" + Name + "_C Parent=/Script/Engine.GameModeBase\n  DefaultPawnClass=" + FString(Cases[I]).ToUtf8() + "\nEnd Class\n");
		// Made anew in each round, so the count below starts from zero.
		FWarnings Warnings;
		UClass* Mode = FSoftClassPath(FString::Printf(TEXT("/VeModes/%hs.%hs_C"), Name.c_str(), Name.c_str())).TryLoadClass<AGameModeBase>();
		ASSERT_NE(Mode, nullptr);
		// The warning may name the path directly or say that the class cannot be found. The sum
		// must be 1: told once, in one wording or the other.
		EXPECT_EQ(Warnings.Mentioning(FString::Printf(TEXT("DefaultPawnClass): %s"), Cases[I])) +
				Warnings.Mentioning(FString::Printf(TEXT("DefaultPawnClass): cannot find class '%s'"), Cases[I])),
			1) << VeTest::ToStd(FString::Join(Warnings.Lines, TEXT("\n")));
		// Read from the default object, where the unusable value would have been stored had it
		// been accepted.
		EXPECT_EQ(Mode->GetDefaultObject<AGameModeBase>()->DefaultPawnClass.Get(), APawn::StaticClass());
	}
	FPackageName::UnRegisterMountPoint(TEXT("/VeModes/"), Dir.Str());
}

TEST(PackageName, PathParts)
{
	struct FCase
	{
		const TCHAR* Path;
		const TCHAR* Short;
		const TCHAR* Package;
		const TCHAR* Object;
	};
	// In "/A/B/C.D:E" the short name comes from the package, C, while the object name is what
	// follows the last separator, E. A path with no object part uses its last segment for both.
	const FCase Cases[] = {
		{TEXT("/A/B/C.C"), TEXT("C"), TEXT("/A/B/C"), TEXT("C")},
		{TEXT("/A/B/C"), TEXT("C"), TEXT("/A/B/C"), TEXT("C")},
		{TEXT("/A/B/C.D:E"), TEXT("C"), TEXT("/A/B/C"), TEXT("E")},
		{TEXT("/Script/Mod.Class"), TEXT("Mod"), TEXT("/Script/Mod"), TEXT("Class")},
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(VeTest::ToStd(FString(C.Path)));
		EXPECT_EQ(FPackageName::GetShortName(FString(C.Path)), C.Short);
		EXPECT_EQ(FPackageName::ObjectPathToPackageName(FString(C.Path)), C.Package);
		EXPECT_EQ(FPackageName::ObjectPathToObjectName(FString(C.Path)), C.Object);
	}
	EXPECT_EQ(FPackageName::RemovePIEPrefix(TEXT("UEDPIE_0_FarmMap")), TEXT("FarmMap"));
	// The number may have several digits, and the directories before the prefix are kept.
	EXPECT_EQ(FPackageName::RemovePIEPrefix(TEXT("/Game/Maps/UEDPIE_12_FarmMap")), TEXT("/Game/Maps/FarmMap"));
	// There is no number between UEDPIE_ and the name, so this is an ordinary name and is left as
	// it is.
	EXPECT_EQ(FPackageName::RemovePIEPrefix(TEXT("UEDPIE_Map")), TEXT("UEDPIE_Map"));
}

TEST(PackageName, MountPointsMapNamesToFiles)
{
	// Registered without slashes, yet used as "/VeMount/" below: the root is brought to one form.
	// The directory has no closing slash either, and one is put in when the file name is joined.
	FPackageName::RegisterMountPoint(TEXT("VeMount"), TEXT("/data/plugin/Content"));
	FString File;
	ASSERT_TRUE(FPackageName::TryConvertLongPackageNameToFilename(TEXT("/VeMount/Data/DA_X"), File, FPackageName::GetAssetPackageExtension()));
	EXPECT_EQ(File, TEXT("/data/plugin/Content/Data/DA_X.vasset"));
	FString Package;
	// The way back drops the extension and must end at the name it started from.
	ASSERT_TRUE(FPackageName::TryConvertFilenameToLongPackageName(File, Package));
	EXPECT_EQ(Package, TEXT("/VeMount/Data/DA_X"));

	EXPECT_TRUE(FPackageName::IsValidLongPackageName(TEXT("/VeMount/Data/DA_X")));
	// Refused in turn for: nothing after the root, no leading slash, an empty segment, a dot, a
	// space, and a root that is not mounted.
	for (const TCHAR* Bad : {TEXT("/VeMount/"), TEXT("VeMount/X"), TEXT("/VeMount//X"), TEXT("/VeMount/X.Y"), TEXT("/VeMount/a b"), TEXT("/Unknown/X")})
	{
		EXPECT_FALSE(FPackageName::IsValidLongPackageName(Bad)) << VeTest::ToStd(FString(Bad));
	}
	// Script packages have no mounted directory here; the second argument is what lets them
	// through.
	EXPECT_TRUE(FPackageName::IsValidLongPackageName(TEXT("/Script/Engine"), true));
	FPackageName::UnRegisterMountPoint(TEXT("/VeMount/"), FString());
	// Validity depends on the current mounts: the same name was accepted a few lines earlier.
	EXPECT_FALSE(FPackageName::IsValidLongPackageName(TEXT("/VeMount/Data/DA_X")));
}
