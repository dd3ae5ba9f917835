/*
 * Feeds config text or a test project's files into GConfig and checks the stored values, the
 * reported errors and the settings objects built from them. Text is parsed into a branch first;
 * the conversion to typed properties happens when a settings class's default object is rebuilt,
 * which is why import tests call FreshSettings once the config is in place. GConfig, the default
 * objects and the command line are shared by the whole process, so scope objects bring the
 * project's config back when a test ends.
 */
#include "EngineTestHelpers.h"
#include "EngineTestTypes.h"

#include "Misc/CommandLine.h"
#include "Misc/ConfigCacheIni.h"
#include "Templates/Casts.h"
#include "UObject/Class.h"

#include <gtest/gtest.h>

namespace
{
	const FString Game = TEXT("Game");

	TArray<FString> ArrayOf(const TCHAR* Section, const TCHAR* Key)
	{
		TArray<FString> Values;
		GConfig->GetArray(Section, Key, Values, Game);
		return Values;
	}

	// Rebuilds the settings' default object from the current config.
	const UVeConfigTestSettings* FreshSettings()
	{
		UVeConfigTestBase::StaticClass()->ResetDefaultObject();
		UVeConfigTestSettings::StaticClass()->ResetDefaultObject();
		return GetDefault<UVeConfigTestSettings>();
	}

	// Replaces the Game branch with the given text for as long as it lives. Settings have to be
	// read while it is alive; afterwards the config comes from the project again.
	struct FConfigTextScope
	{
		explicit FConfigTextScope(const FString& Text)
		{
			// Old errors are dropped first, so the error list a test reads holds only what its own
			// text causes.
			GConfig->ClearImportErrors();
			GConfig->SetBranchFromString(Game, Text, TEXT("Test.ini"));
		}
		~FConfigTextScope()
		{
			GConfig->ReloadFromProject();
			GConfig->ClearImportErrors();
			// The default object may still hold values from the text; dropped after the reload, it
			// is rebuilt from the project's config.
			UVeConfigTestSettings::StaticClass()->ResetDefaultObject();
		}
	};
}

TEST(ConfigIni, ArrayOperatorsQuotesAndComments)
{
	// List runs through a, then a b, stays a b at the repeated +a, becomes a b a at .a, and ends
	// as a a after -b. Plain is set twice without an operator, so the later value wins.
	FConfigTextScope Scope(TEXT(
		"; comment\n"
		"# another comment\n"
		"[Sec]\n"
		"Plain=one\n"
		"Plain=two\n"
		"+List=a\n"
		"+List=b\n"
		"+List=a\n"
		".List=a\n"
		"-List=b\n"
		"+Cleared=x\n"
		"!Cleared=ClearArray\n"
		"Quoted=\"  spaced \\\"value\\\" \"\n"
		"Struct=(A=1,B=\"x\",C=(X=1))\n"
		"Fixed[2]=third\n"
		"Flag=True\n"
		"Number=-42\n"
		"Ratio=0.125\n"
		"  Padded  =  trimmed  \n"));

	FString Value;
	ASSERT_TRUE(GConfig->GetString(TEXT("Sec"), TEXT("Plain"), Value, Game));
	EXPECT_EQ(Value, TEXT("two"));
	// '+' skips a duplicate, '.' keeps it, '-' removes every equal value.
	EXPECT_EQ(ArrayOf(TEXT("Sec"), TEXT("List")), (TArray<FString>{TEXT("a"), TEXT("a")}));
	EXPECT_EQ(ArrayOf(TEXT("Sec"), TEXT("Cleared")).Num(), 0);
	// A cleared key gives no value at all, rather than an empty string.
	EXPECT_FALSE(GConfig->GetString(TEXT("Sec"), TEXT("Cleared"), Value, Game));
	ASSERT_TRUE(GConfig->GetString(TEXT("Sec"), TEXT("Quoted"), Value, Game));
	// The outer quotes go and the escaped inner ones become plain, while the spaces inside the
	// quotes survive the trimming that unquoted values get.
	EXPECT_EQ(Value, TEXT("  spaced \"value\" "));
	ASSERT_TRUE(GConfig->GetString(TEXT("Sec"), TEXT("Struct"), Value, Game));
	// Struct text is stored untouched, inner quotes included; it is taken apart when a property is
	// imported.
	EXPECT_EQ(Value, TEXT("(A=1,B=\"x\",C=(X=1))"));
	ASSERT_TRUE(GConfig->GetString(TEXT("Sec"), TEXT("Fixed[2]"), Value, Game));
	EXPECT_EQ(Value, TEXT("third"));
	ASSERT_TRUE(GConfig->GetString(TEXT("Sec"), TEXT("padded"), Value, Game)) << "keys ignore case";
	EXPECT_EQ(Value, TEXT("trimmed"));

	bool bFlag = false;
	int32 Number = 0;
	float Ratio = 0;
	EXPECT_TRUE(GConfig->GetBool(TEXT("Sec"), TEXT("Flag"), bFlag, Game) && bFlag);
	EXPECT_TRUE(GConfig->GetInt(TEXT("Sec"), TEXT("Number"), Number, Game));
	EXPECT_EQ(Number, -42);
	EXPECT_TRUE(GConfig->GetFloat(TEXT("Sec"), TEXT("Ratio"), Ratio, Game));
	EXPECT_FLOAT_EQ(Ratio, 0.125f);
	EXPECT_FALSE(GConfig->GetInt(TEXT("Sec"), TEXT("Missing"), Number, Game));
	EXPECT_FALSE(GConfig->GetInt(TEXT("NoSection"), TEXT("Number"), Number, Game));

	TArray<FString> Lines;
	ASSERT_TRUE(GConfig->GetSection(TEXT("Sec"), Lines, Game));
	EXPECT_TRUE(Lines.Contains(TEXT("Plain=two")));
	EXPECT_TRUE(GConfig->GetLastImportErrors().IsEmpty());
}

// Past a few dozen names, sections and keys are found through an index: it must keep the file's
// order, ignore case, and follow a section that is opened again.
TEST(ConfigIni, ManySectionsAndKeysKeepTheirOrderAndIgnoreCase)
{
	FConfigFile File;
	FString Text;
	for (int32 S = 0; S < 100; ++S)
	{
		Text += FString::Printf(TEXT("[Sec%d]\n"), S);
		for (int32 K = 0; K < 50; ++K)
		{
			// Values tell the sections apart: key 3 of section 7 is 7 * 100 + 3 = 703, so a lookup
			// in the wrong section shows.
			Text += FString::Printf(TEXT("Key%d=%d\n"), K, S * 100 + K);
		}
	}
	// In other letter case, this opens section 7 again: KEY3 replaces 703 and Key50 is appended,
	// giving 51 keys and still 100 sections.
	Text += TEXT("[SEC7]\nKEY3=again\nKey50=new\n");
	ASSERT_TRUE(File.CombineFromBuffer(Text, TEXT("Many.ini")));

	ASSERT_EQ(File.SectionNames.Num(), 100);
	EXPECT_EQ(File.SectionNames[42], TEXT("Sec42"));
	for (int32 S = 0; S < 100; S += 33)
	{
		const FConfigSection* Section = File.FindSection(FString::Printf(TEXT("sec%d"), S));
		ASSERT_NE(Section, nullptr) << S;
		// The pointer must be the element inside Sections, so the lookup hands out neither a copy
		// nor a section from another place in the order.
		EXPECT_EQ(Section, &File.Sections[S]);
		EXPECT_EQ(Section->Entries[49].Key, TEXT("Key49"));
		EXPECT_EQ(Section->Find(TEXT("KEY49"))->Value, FString::Printf(TEXT("%d"), S * 100 + 49));
	}
	const FConfigSection* Reopened = File.FindSection(TEXT("Sec7"));
	ASSERT_EQ(Reopened->Num(), 51);
	EXPECT_EQ(Reopened->Find(TEXT("key3"))->Value, TEXT("again"));
	EXPECT_EQ(Reopened->Entries.Last().Key, TEXT("Key50"));
	EXPECT_EQ(File.FindSection(TEXT("Sec100")), nullptr);
	EXPECT_EQ(Reopened->Find(TEXT("Key51")), nullptr);
}

TEST(ConfigIni, MalformedLinesAreReportedWithTheirLine)
{
	FConfigTextScope Scope(TEXT(
		"Orphan=1\n"
		"[Sec]\n"
		"no equals sign\n"
		"[Unclosed\n"
		"=novalue\n"
		"[Sec]\n"
		"Good=yes\n"));

	const TArray<FConfigImportError>& Errors = GConfig->GetLastImportErrors();
	ASSERT_EQ(Errors.Num(), 4);
	const int32 ExpectedLines[] = {1, 3, 4, 5};
	for (int32 I = 0; I < 4; ++I)
	{
		EXPECT_EQ(Errors[I].Line, ExpectedLines[I]) << VeTest::ToStd(Errors[I].ToString());
		EXPECT_EQ(Errors[I].File, TEXT("Test.ini"));
	}
	FString Value;
	EXPECT_TRUE(GConfig->GetString(TEXT("Sec"), TEXT("Good"), Value, Game)) << "bad lines are skipped, not fatal";
}

TEST(ConfigIni, BranchNamesFromFileNames)
{
	// The folder, the extension and a leading Default or Base are cut away; a bare branch name
	// passes through.
	EXPECT_EQ(FConfigCacheIni::BranchNameOf(TEXT("/p/Config/DefaultGame.ini")), TEXT("Game"));
	EXPECT_EQ(FConfigCacheIni::BranchNameOf(TEXT("Game")), TEXT("Game"));
	EXPECT_EQ(FConfigCacheIni::BranchNameOf(GGameIni), TEXT("Game"));
	EXPECT_EQ(FConfigCacheIni::BranchNameOf(TEXT("BaseEngine.ini")), TEXT("Engine"));
}

TEST(ConfigImport, ReadsEveryPropertyTypeFromTheProjectFile)
{
	VeTest::FScopedProject Project(VeTest::DataDir("Project"));
	const UVeConfigTestSettings* S = FreshSettings();
	ASSERT_NE(S, nullptr);
	EXPECT_TRUE(GConfig->GetLastImportErrors().IsEmpty())
		<< VeTest::ToStd(GConfig->GetLastImportErrors().IsEmpty() ? FString() : GConfig->GetLastImportErrors()[0].ToString());

	// The super class's section is read first, the class's own section wins.
	EXPECT_EQ(S->BaseValue, 3);
	EXPECT_EQ(S->Overridden, TEXT("from settings section"));

	EXPECT_TRUE(S->bFlag);
	EXPECT_EQ(S->Count, -12);
	// Too large for 32 bits, as Precise below is too fine for a float, so a detour through a
	// narrower type would show.
	EXPECT_EQ(S->Big, 9000000000ll);
	EXPECT_FLOAT_EQ(S->Ratio, 0.25f);
	EXPECT_DOUBLE_EQ(S->Precise, 1.0000000001);
	EXPECT_EQ(S->Tag, FName(TEXT("Farm.Seed")));
	EXPECT_EQ(S->Label, TEXT("quoted label"));
	EXPECT_EQ(S->Title.ToString(), TEXT("The Title"));
	EXPECT_EQ(S->Mode, EVeTestMode::Gamma);

	EXPECT_FLOAT_EQ(S->Nested.Weight, 2.5f);
	EXPECT_EQ(S->Nested.Inner.X, 4);
	EXPECT_EQ(S->Nested.Inner.Label, TEXT("deep"));
	EXPECT_EQ(S->Nested.Tags, (TArray<FName>{FName(TEXT("A")), FName(TEXT("B"))}));

	// Only the indexed element changes.
	EXPECT_FLOAT_EQ(S->Fixed[0], 1.0f);
	EXPECT_FLOAT_EQ(S->Fixed[1], 20.5f);
	EXPECT_FLOAT_EQ(S->Fixed[2], 3.0f);

	// Array lines replace the constructor's elements.
	EXPECT_EQ(S->Numbers, (TArray<int32>{1, 2, 3}));
	ASSERT_EQ(S->Items.Num(), 2);
	EXPECT_EQ(S->Items[1].X, 2);
	EXPECT_EQ(S->Items[1].Label, TEXT("b"));

	EXPECT_EQ(S->Asset.ToString(), TEXT("/VeTestPlugin/DA_Plugin.DA_Plugin"));
	EXPECT_EQ(S->WidgetClass.ToString(), TEXT("/Game/Widgets/WBP_Test.WBP_Test_C"));
	EXPECT_EQ(S->SoftAsset.ToSoftObjectPath().ToString(), TEXT("/Game/Data/DA_Basic.DA_Basic"));

	EXPECT_EQ(S->NotConfig, 5) << "a property without the Config flag is not read";

	// The soft paths resolve through the content mounts.
	FPackageName::RegisterMountPoint(TEXT("/VeTestPlugin/"), VeTest::DataDir("Plugin/Content"));
	// The paths were read before the mount existed; a soft path is just text until it is loaded,
	// so the mount is needed from here on.
	const UVeTestAsset* PluginAsset = Cast<UVeTestAsset>(S->Asset.TryLoad());
	ASSERT_NE(PluginAsset, nullptr);
	EXPECT_EQ(PluginAsset->Value, 11);
	EXPECT_NE(S->WidgetClass.TryLoadClass<UVeTestAsset>(), nullptr);
	FPackageName::UnRegisterMountPoint(TEXT("/VeTestPlugin/"), FString());
}

TEST(ConfigImport, MissingSectionKeepsConstructorDefaults)
{
	// The key has the right name but sits in another section, so Count has to stay at 7.
	FConfigTextScope Scope(TEXT("[/Script/EngineTests.SomethingElse]\nCount=1\n"));
	const UVeConfigTestSettings* S = FreshSettings();
	EXPECT_EQ(S->Count, 7);
	EXPECT_EQ(S->Numbers, (TArray<int32>{10, 20}));
	EXPECT_EQ(S->Tag, FName(TEXT("DefaultTag")));
}

TEST(ConfigImport, BadValueIsReportedOnceAndLeavesThatPropertyAtItsDefault)
{
	struct FCase
	{
		const TCHAR* Line;
		const TCHAR* Key;
	};
	// Among the bad values, 1e39 is above the float maximum of about 3.4e38, 4294967296 is 2^32
	// and would wrap to 0 in an int32, and Fixed[5] lies past an array of 3. The others include
	// trailing text, an empty or unknown value, and brackets left open.
	const FCase Cases[] = {
		{TEXT("Count=12abc"), TEXT("Count")},
		{TEXT("Count="), TEXT("Count")},
		{TEXT("Ratio=fast"), TEXT("Ratio")},
		{TEXT("Ratio=1e39"), TEXT("Ratio")},
		{TEXT("Count=4294967296"), TEXT("Count")},
		{TEXT("Mode=Delta"), TEXT("Mode")},
		{TEXT("bFlag=maybe"), TEXT("bFlag")},
		{TEXT("Nested=(Weight=2,Inner=(X=oops))"), TEXT("Nested")},
		{TEXT("Nested=(Weight=2"), TEXT("Nested")},
		{TEXT("Fixed[5]=1"), TEXT("Fixed[5]")},
		{TEXT("+Numbers=x"), TEXT("Numbers")},
		{TEXT("Title=NSLOCTEXT(\"a\", \"b\""), TEXT("Title")},
	};
	const UVeConfigTestSettings* Defaults = nullptr;
	{
		FConfigTextScope Empty(TEXT(""));
		Defaults = FreshSettings();
	}
	const FVeTestOuter DefaultNested = Defaults->Nested;
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(VeTest::ToStd(FString(C.Line)));
		// A good line on each side shows the rest of the section still loads.
		FConfigTextScope Scope(FString::Printf(TEXT("[/Script/EngineTests.VeConfigTestSettings]\nLabel=before\n+Numbers=1\n%s\nBig=77\n"), C.Line));
		const UVeConfigTestSettings* S = FreshSettings();
		const TArray<FConfigImportError>& Errors = GConfig->GetLastImportErrors();
		// The list is read after the settings are built, because these lines parse as config and
		// fail at the conversion.
		ASSERT_EQ(Errors.Num(), 1);
		EXPECT_EQ(Errors[0].File, TEXT("Test.ini"));
		EXPECT_EQ(Errors[0].Line, 4);
		EXPECT_EQ(Errors[0].Section, TEXT("/Script/EngineTests.VeConfigTestSettings"));
		EXPECT_EQ(Errors[0].Key, C.Key);
		EXPECT_FALSE(Errors[0].Reason.IsEmpty());

		EXPECT_EQ(S->Label, TEXT("before"));
		EXPECT_EQ(S->Big, 77);
		EXPECT_EQ(S->Count, 7);
		EXPECT_FLOAT_EQ(S->Ratio, 0.5f);
		EXPECT_EQ(S->Mode, EVeTestMode::Alpha);
		EXPECT_FALSE(S->bFlag);
		// A struct is taken whole or not at all: Weight=2 is good on its own, but with a bad part
		// beside it Weight stays at 1.
		EXPECT_FLOAT_EQ(S->Nested.Weight, DefaultNested.Weight);
		EXPECT_EQ(S->Nested.Inner.X, DefaultNested.Inner.X);
		EXPECT_FLOAT_EQ(S->Fixed[0], 1.0f);
		EXPECT_TRUE(S->Title.IsEmpty());
		// Here the good +Numbers=1 of the line before is dropped too.
		if (FString(C.Key) == TEXT("Numbers"))
		{
			EXPECT_EQ(S->Numbers, (TArray<int32>{10, 20})) << "one bad element keeps the whole array at its default";
		}
	}
}

TEST(ConfigImport, WholeArrayValueAndClearedArray)
{
	{
		FConfigTextScope Scope(TEXT("[/Script/EngineTests.VeConfigTestSettings]\nNumbers=(4,5,6)\nItems=((X=1),(X=2))\n"));
		const UVeConfigTestSettings* S = FreshSettings();
		EXPECT_EQ(S->Numbers, (TArray<int32>{4, 5, 6}));
		EXPECT_EQ(S->Items.Num(), 2);
		EXPECT_TRUE(GConfig->GetLastImportErrors().IsEmpty());
	}
	{
		FConfigTextScope Scope(TEXT("[/Script/EngineTests.VeConfigTestSettings]\n!Numbers=ClearArray\n"));
		// Clearing is a value in itself: the result is empty, where an absent key would leave 10
		// and 20.
		EXPECT_EQ(FreshSettings()->Numbers.Num(), 0);
	}
}

TEST(DeveloperSettings, NamesAndConfig)
{
	VeTest::FScopedProject Project(VeTest::DataDir("Project"));
	UVeTestDeveloperSettings::StaticClass()->ResetDefaultObject();
	const UVeTestDeveloperSettings* S = GetDefault<UVeTestDeveloperSettings>();
	EXPECT_EQ(S->Level, 4);
	// The class overrides none of these names; they come from the base class, with the section
	// named after the class without its U.
	EXPECT_EQ(S->GetContainerName(), FName(TEXT("Project")));
	EXPECT_EQ(S->GetCategoryName(), FName(TEXT("Game")));
	EXPECT_EQ(S->GetSectionName(), FName(TEXT("VeTestDeveloperSettings")));
}

TEST(ConfigImport, CommandLineValuesOverrideTheProjectFile)
{
	const FString Previous = FCommandLine::Get();
	// A switch reads -ini:Branch:[Section]:Key=Value. Quotes around a whole switch let the value
	// hold a space, and the branch name ignores case. The line is set ahead of the project scope,
	// so that the scope's reload sees it.
	FCommandLine::Set(TEXT("Map -ini:Game:[/Script/EngineTests.VeConfigTestSettings]:Count=41 \"-ini:game:[/Script/EngineTests.VeConfigTestSettings]:Label=two words\" -ini:Engine:[/Script/EngineTests.VeConfigTestSettings]:Ratio=9 -ini:Game:[Broken"));
	{
		VeTest::FScopedProject Project(VeTest::DataDir("Project"));
		const UVeConfigTestSettings* S = FreshSettings();
		EXPECT_EQ(S->Count, 41);
		EXPECT_EQ(S->Label, TEXT("two words"));
		// Another branch's switch and a malformed one change nothing; the rest still comes from the file.
		EXPECT_FLOAT_EQ(S->Ratio, 0.25f);
		EXPECT_TRUE(S->bFlag);
	}
	FCommandLine::Set(*Previous);
	FreshSettings();
}
