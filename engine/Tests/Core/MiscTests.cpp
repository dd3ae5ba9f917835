/*
 * Covers the smaller core services: checksums, command line parsing, dates, paths, files, modules
 * and assertions. Several of them keep process-wide state, such as the command line, the clock
 * override and the module list. The clock and file tests therefore register their clean-up before
 * the work that needs it, so that an ASSERT which returns early still leaves nothing behind.
 * Failed lookups and loads are tested next to successful ones.
 */
#include "CoreMinimal.h"

#include "HAL/FileManager.h"
#include "HAL/PlatformProcess.h"
#include "HAL/PlatformTime.h"
#include "Misc/CommandLine.h"
#include "Misc/DateTimeTesting.h"
#include "Misc/FileHelper.h"
#include "Misc/Parse.h"
#include "Misc/Paths.h"
#include "Misc/ScopeExit.h"
#include "Modules/ModuleManager.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(FCrcTest, StrCrc32FeedsEachCodeUnitAsFourBytes)
{
	EXPECT_EQ(FCrc::StrCrc32(TEXT("")), 0u);
	EXPECT_EQ(FCrc::StrCrc32(TEXT("a")), 0xA2DE4F7Au);
	EXPECT_EQ(FCrc::StrCrc32(TEXT("VellmoraCrop")), 0x4B020DD7u);
	EXPECT_EQ(FCrc::StrCrc32(TEXT("x\u00B7y")), 0x939701CDu);
	// 0xCBF43926 is the standard check value of CRC-32 for these nine digits.
	EXPECT_EQ(FCrc::MemCrc32("123456789", 9), 0xCBF43926u);
	// Chaining equals one pass over the concatenation.
	EXPECT_EQ(FCrc::MemCrc32("6789", 4, FCrc::MemCrc32("12345", 5)), 0xCBF43926u);
	// Long runs are folded in eight bytes at a time: the same as one byte at a time, at every
	// length and alignment.
	uint8 Bytes[203];
	for (int32 I = 0; I < 203; ++I)
	{
		// Gives neighbouring bytes different values, so bytes folded in the wrong order would
		// change the checksum.
		Bytes[I] = (uint8)(I * 131 + 7);
	}
	for (int32 Start : {0, 1, 5})
	{
		uint32 ByteWise = 0;
		for (int32 I = Start; I < 203; ++I)
		{
			// Carries the checksum on one byte at a time. Such short runs never reach the
			// eight-byte path, so they serve as the reference for the run from Start up to and
			// including I.
			ByteWise = FCrc::MemCrc32(Bytes + I, 1, ByteWise);
			ASSERT_EQ(FCrc::MemCrc32(Bytes + Start, I + 1 - Start), ByteWise) << Start << " " << I;
		}
	}
}

TEST(FParseTest, ParamMatchesWholeSwitchesOnly)
{
	// A switch needs its dash at the start of a word, so a letter or a quote in front of it
	// prevents a match. An equals sign may end the name, but further letters make it another
	// switch. Case is ignored.
	const struct
	{
		const TCHAR* Line;
		bool bExpected;
	} Cases[] = {
		{TEXT("-VellmoraClean"), true},
		{TEXT("Map -game -vellmoraclean -log"), true},
		{TEXT("-VellmoraClean=1"), true},
		{TEXT("-VellmoraCleanup"), false},
		{TEXT("-NoVellmoraClean"), false},
		{TEXT("x-VellmoraClean"), false},
		{TEXT("\"-VellmoraClean\""), false},
		{TEXT("VellmoraClean"), false},
		{TEXT(""), false},
	};
	for (const auto& C : Cases)
		EXPECT_EQ(FParse::Param(C.Line, TEXT("VellmoraClean")), C.bExpected) << FString(C.Line).ToUtf8();

	FCommandLine::Set(TEXT("Farm -log"));
	// The leading space keeps the new switch apart from -log; joined to it, the dash would stand
	// inside a word.
	FCommandLine::Append(TEXT(" -VellmoraClean"));
	EXPECT_TRUE(FParse::Param(FCommandLine::Get(), TEXT("VellmoraClean")));
}

TEST(FParseTest, ValueReadsNumbersAndQuotedStrings)
{
	// MaxPort comes first on purpose: a plain search for Port= would find it inside that name and
	// return 1. Quotes let a value contain spaces, and an unquoted value ends at a comma.
	const TCHAR* Line = TEXT("-MaxPort=1 -Port=7777 Map=\"My Farm\" Scale=0.5 Name=Plot_2,x");
	int32 Port = 0;
	ASSERT_TRUE(FParse::Value(Line, TEXT("Port="), Port));
	EXPECT_EQ(Port, 7777);
	FString Map;
	ASSERT_TRUE(FParse::Value(Line, TEXT("map="), Map));
	EXPECT_EQ(Map.ToUtf8(), "My Farm");
	float Scale = 0.f;
	ASSERT_TRUE(FParse::Value(Line, TEXT("Scale="), Scale));
	EXPECT_FLOAT_EQ(Scale, 0.5f);
	FString Name;
	ASSERT_TRUE(FParse::Value(Line, TEXT("Name="), Name));
	EXPECT_EQ(Name.ToUtf8(), "Plot_2");
	// A missing key leaves the output as it was, so callers can put a default there beforehand.
	EXPECT_FALSE(FParse::Value(Line, TEXT("Missing="), Port));
	EXPECT_EQ(Port, 7777);
}

TEST(FDateTimeTest, CalendarTicksAndIso8601)
{
	// Ticks are 100 nanoseconds long and count from the first day of year 1.
	EXPECT_EQ(FDateTime(1, 1, 1).GetTicks(), 0);
	EXPECT_EQ(FDateTime(1970, 1, 1).GetTicks(), 621355968000000000LL);
	const FDateTime D(2024, 2, 29, 13, 45, 30, 250);
	EXPECT_EQ(D.GetYear(), 2024);
	EXPECT_EQ(D.GetMonth(), 2);
	EXPECT_EQ(D.GetDay(), 29);
	EXPECT_EQ(D.GetMillisecond(), 250);
	EXPECT_EQ(D.GetDayOfWeek(), EDayOfWeek::Thursday);
	EXPECT_EQ(D.ToIso8601().ToUtf8(), "2024-02-29T13:45:30.250Z");
	FDateTime Parsed;
	ASSERT_TRUE(FDateTime::ParseIso8601(*D.ToIso8601(), Parsed));
	EXPECT_EQ(Parsed, D);
	// 15:45 at two hours ahead is 13:45 in UTC, and the fraction .25 means 250 milliseconds, not
	// 25.
	ASSERT_TRUE(FDateTime::ParseIso8601(TEXT("2024-02-29T15:45:30.25+02:00"), Parsed));
	EXPECT_EQ(Parsed, D);
	// Rejected are a leap day in a common year, month 13, hour 25 and text left over after a valid
	// time.
	for (const TCHAR* Bad : {TEXT("2023-02-29"), TEXT("2024-13-01"), TEXT("2024-01-01T25:00"), TEXT("2024-01-01T10:00Zjunk"), TEXT(""), TEXT("garbage")})
		EXPECT_FALSE(FDateTime::ParseIso8601(Bad, Parsed)) << FString(Bad).ToUtf8();

	// These dates sit at the edges of the calendar rules: 2000 is a leap year and 2100 is not, and
	// the last one is the final second of year 9999.
	for (const FDateTime& Day : {FDateTime(2000, 12, 31), FDateTime(2100, 3, 1), FDateTime(1999, 1, 1), FDateTime(9999, 12, 31, 23, 59, 59)})
	{
		int32 Y, M, Dd;
		Day.GetDate(Y, M, Dd);
		EXPECT_EQ(FDateTime(Y, M, Dd, Day.GetHour(), Day.GetMinute(), Day.GetSecond()), Day);
	}
	EXPECT_EQ(FDateTime::FromUnixTimestamp(86400).ToUnixTimestamp(), 86400);
	// 29 February lies in between, so this is two days and not one.
	EXPECT_DOUBLE_EQ((FDateTime(2024, 3, 1) - FDateTime(2024, 2, 28)).GetTotalHours(), 48.0);
	EXPECT_EQ(FTimespan::FromSeconds(1.5).GetTicks(), 15000000);
}

TEST(FDateTimeTest, UtcNowCanBeReplaced)
{
	const FDateTime Fixed(2030, 6, 1, 12, 0, 0);
	// The lambda holds its own copy of Fixed. The override affects the whole process and would
	// reach later tests if it stayed set.
	FDateTimeTesting::SetUtcNowOverride([Fixed]() { return Fixed; });
	ON_SCOPE_EXIT { FDateTimeTesting::ClearUtcNowOverride(); };
	EXPECT_EQ(FDateTime::UtcNow(), Fixed);
	FDateTimeTesting::ClearUtcNowOverride();
	EXPECT_GT(FDateTime::UtcNow().GetYear(), 2000);
	const double T0 = FPlatformTime::Seconds();
	// Two calls may return the same reading, so equality is allowed.
	EXPECT_GE(FPlatformTime::Seconds(), T0);
}

TEST(FPathsTest, SplittingAndCombining)
{
	const FString P(TEXT("/Game/Data/DA_Wheat.uasset"));
	EXPECT_EQ(FPaths::GetCleanFilename(P).ToUtf8(), "DA_Wheat.uasset");
	EXPECT_EQ(FPaths::GetBaseFilename(P).ToUtf8(), "DA_Wheat");
	EXPECT_EQ(FPaths::GetBaseFilename(P, false).ToUtf8(), "/Game/Data/DA_Wheat");
	EXPECT_EQ(FPaths::GetExtension(P).ToUtf8(), "uasset");
	EXPECT_EQ(FPaths::GetExtension(P, true).ToUtf8(), ".uasset");
	// The dot belongs to the directory name, so the file has no extension.
	EXPECT_EQ(FPaths::GetExtension(TEXT("dir.v2/file")).ToUtf8(), "");
	EXPECT_EQ(FPaths::GetPath(P).ToUtf8(), "/Game/Data");
	EXPECT_EQ(FPaths::Combine(TEXT("a/"), TEXT("b"), FString(TEXT("c.txt"))).ToUtf8(), "a/b/c.txt");
	EXPECT_EQ(FPaths::Combine(TEXT("a"), TEXT(""), TEXT("b")).ToUtf8(), "a/b");
	EXPECT_TRUE(FPaths::IsRelative(TEXT("Saved/x")));
	EXPECT_FALSE(FPaths::IsRelative(TEXT("/tmp")));

	// The single dot disappears, b/.. cancels out and the trailing slash stays.
	FString Collapse(TEXT("a/./b/../c/"));
	EXPECT_TRUE(FPaths::CollapseRelativeDirectories(Collapse));
	EXPECT_EQ(Collapse.ToUtf8(), "a/c/");
	// The second .. climbs above the starting directory, which a relative path cannot express
	// without it, so the call reports failure.
	FString Escape(TEXT("a/../../x"));
	EXPECT_FALSE(FPaths::CollapseRelativeDirectories(Escape));
	EXPECT_TRUE(FPaths::IsUnderDirectory(TEXT("/p/Saved/SaveGames/x.sav"), TEXT("/p/Saved/")));
	// The .. is resolved first, which leaves /p/x.sav outside Saved. The next case shows that
	// sharing a prefix is not enough: a whole directory name has to match.
	EXPECT_FALSE(FPaths::IsUnderDirectory(TEXT("/p/Saved/../x.sav"), TEXT("/p/Saved")));
	EXPECT_FALSE(FPaths::IsUnderDirectory(TEXT("/p/SavedOther/x"), TEXT("/p/Saved")));
}

TEST(FFileHelperTest, SaveLoadMoveAndFind)
{
	// The process id keeps test runs that overlap from sharing a directory.
	const FString Dir = FString::FromUtf8((std::filesystem::temp_directory_path() / ("ve_core_files_" + std::to_string(FPlatformProcess::GetCurrentProcessId()))).generic_string());
	IFileManager& FM = IFileManager::Get();
	ON_SCOPE_EXIT { FM.DeleteDirectory(*Dir, false, true); };
	const FString File = FPaths::Combine(Dir, TEXT("Sub/Note.txt"));
	const FString Text = FString::FromUtf8("Wheat \u00B7 \u2713\nline2\n");
	ASSERT_TRUE(FFileHelper::SaveStringToFile(Text, *File));
	FString Loaded;
	ASSERT_TRUE(FFileHelper::LoadFileToString(Loaded, *File));
	EXPECT_TRUE(Loaded.Equals(Text));
	// The default encoding is UTF-8 with no byte order mark, so the file is as long as the encoded
	// text.
	EXPECT_EQ(FM.FileSize(*File), (int64)Text.ToUtf8().size());
	TArray<FString> Lines;
	ASSERT_TRUE(FFileHelper::LoadFileToStringArray(Lines, *File));
	// The final line break ends the second line and does not start an empty third one.
	EXPECT_EQ(Lines.Num(), 2);

	ASSERT_TRUE(FFileHelper::SaveStringToFile(Text, *FPaths::Combine(Dir, TEXT("Sub/Wide.txt")), FFileHelper::EEncodingOptions::ForceUnicode));
	// The load is not told about the encoding, so it has to recognise it from the file's bytes.
	ASSERT_TRUE(FFileHelper::LoadFileToString(Loaded, *FPaths::Combine(Dir, TEXT("Sub/Wide.txt"))));
	EXPECT_TRUE(Loaded.Equals(Text));

	const FString Moved = FPaths::Combine(Dir, TEXT("Sub/Moved.txt"));
	ASSERT_TRUE(FFileHelper::SaveStringToFile(TEXT("old"), *Moved));
	// The destination comes first. Moved.txt already exists, so the move is refused without the
	// replace flag, and with it the old content is overwritten.
	EXPECT_FALSE(FM.Move(*Moved, *File, false));
	ASSERT_TRUE(FM.Move(*Moved, *File, true));
	EXPECT_FALSE(FM.FileExists(*File));
	ASSERT_TRUE(FFileHelper::LoadFileToString(Loaded, *Moved));
	EXPECT_TRUE(Loaded.Equals(Text));

	TArray<FString> Found;
	FM.FindFiles(Found, *FPaths::Combine(Dir, TEXT("Sub")), TEXT("txt"));
	// The names come without their directory and in sorted order, although Wide.txt was created
	// first.
	EXPECT_EQ(Found, (TArray<FString>{TEXT("Moved.txt"), TEXT("Wide.txt")}));
	FM.FindFilesRecursive(Found, *Dir, TEXT("*.txt"), true, false);
	// Found still held two names, so a count of 2 shows that the search replaces the array's
	// content instead of adding to it.
	EXPECT_EQ(Found.Num(), 2);

	EXPECT_FALSE(FFileHelper::LoadFileToString(Loaded, *FPaths::Combine(Dir, TEXT("missing.txt"))));
	EXPECT_FALSE(FFileHelper::LoadFileToString(Loaded, *Dir)); // a directory is not a file
	// -1 tells a missing file from an empty one, whose size is 0.
	EXPECT_EQ(FM.FileSize(*FPaths::Combine(Dir, TEXT("missing.txt"))), -1);
}

namespace
{
// Counts calls of StartupModule, so that a second start would show.
int32 GVeTestModuleStarts = 0;
class FVeCoreTestModule : public FDefaultModuleImpl
{
public:
	void StartupModule() override { ++GVeTestModuleStarts; }
};
}
IMPLEMENT_MODULE(FVeCoreTestModule, VeCoreTestModule)

TEST(FModuleManagerTest, RegisteredModulesStartOnce)
{
	EXPECT_TRUE(FModuleManager::Get().IsModuleLoaded(TEXT("VeCoreTestModule")));
	EXPECT_EQ(GVeTestModuleStarts, 1);
	// Loading a module that already runs returns it without starting it again, so the counter
	// stays at 1.
	EXPECT_NE(FModuleManager::Get().LoadModule(TEXT("VeCoreTestModule")), nullptr);
	EXPECT_EQ(GVeTestModuleStarts, 1);
	EXPECT_TRUE(FModuleManager::Get().GetModuleNames().Contains(FName(TEXT("VeCoreTestModule"))));
	EXPECT_EQ(FModuleManager::Get().LoadModule(TEXT("VeNoSuchModule")), nullptr);
}

TEST(AssertionTest, EnsureReportsAndReturnsTheConditionCheckAborts)
{
	EXPECT_TRUE(ensure(1 + 1 == 2));
	// A failed ensure reports and lets the program go on, handing the condition back so that it
	// can be used inside an if.
	EXPECT_FALSE(ensureMsgf(false, TEXT("expected in this test: %d"), 7));
	TArray<int32> Empty;
	// EXPECT_DEATH runs the statement in a child process and matches its error output, so the
	// abort does not end the test run.
	EXPECT_DEATH((void)Empty[0], "Array index out of bounds: 0 from an array of size 0");
	EXPECT_DEATH(checkf(false, TEXT("value %s"), TEXT("bad")), "value bad");
}
