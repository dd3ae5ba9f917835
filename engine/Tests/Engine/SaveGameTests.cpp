/*
 * Drives the save-slot functions of UGameplayStatics against real files in a temporary project
 * folder. Saves are built with known values, written through the slot or memory calls, then read
 * back and compared, sometimes byte for byte with the file on disk. Other tests edit raw bytes,
 * use awkward slot names, inject write faults or kill a child process mid-save, then check the
 * error text and that the earlier save survives. The byte edits rely on the header layout: magic
 * first, format number at offset 4, class path length at offset 8. Write faults and the size cap
 * are static state, so they must be cleared after use.
 */
#include "EngineTestHelpers.h"
#include "EngineTestTypes.h"

#include "GameFramework/SaveGame.h"
#include "Kismet/GameplayStatics.h"
#include "Templates/Casts.h"
#include "Testing/ChildProcess.h"
#include "UObject/Package.h"

#include <gtest/gtest.h>

#include <csignal>

namespace
{
	// Members are built in declaration order, and that order matters: ProjectDir is derived from
	// Root and Project from ProjectDir. Destruction runs in reverse, so the project scope ends
	// before the temporary folder object goes away.
	class SaveGameTest : public ::testing::Test
	{
	protected:
		VeTest::FTempDir Root;
		std::filesystem::path ProjectDir = Root.Path / "Project";
		VeTest::FScopedProject Project{FString(ProjectDir.string().c_str())};

		// A failed ASSERT returns from the test body at once, past any reset written there.
		// Clearing the fault here keeps it from leaking into the next test in the same process.
		void TearDown() override { UGameplayStatics::SetSaveWriteFaultForTesting(UGameplayStatics::ESaveWriteFault::None); }

		// Hours doubles as a marker: tests give each save a different value, so the number read
		// back tells which save a slot holds.
		static UVeTestSaveGame* MakeSave(double Hours)
		{
			UVeTestSaveGame* Save = Cast<UVeTestSaveGame>(UGameplayStatics::CreateSaveGameObject(UVeTestSaveGame::StaticClass()));
			Save->FarmHours = Hours;
			return Save;
		}

		// A file that can't be opened yields an empty vector, not an error, so callers that index
		// into the result check its size or save the file first.
		static std::vector<uint8> FileBytes(const std::filesystem::path& Path)
		{
			std::ifstream In(Path, std::ios::binary);
			return std::vector<uint8>((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
		}

		// Replaces what the file held but does not create folders, so the save folder must exist
		// first. The unnamed stream closes at the end of the statement, so the bytes can be read
		// back as soon as this returns.
		static void WriteBytes(const std::filesystem::path& Path, const std::vector<uint8>& Bytes)
		{
			std::ofstream(Path, std::ios::binary).write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
		}

		// Gives the file name for user 0 only; saves of other users are checked through the slot
		// functions instead.
		std::filesystem::path SlotFile(const char* Slot) const { return ProjectDir / "Saved" / "SaveGames" / (std::string(Slot) + ".sav"); }
	};
}

TEST_F(SaveGameTest, RoundTripKeepsEverySavedValue)
{
	UPackage* Package = CreatePackage(TEXT("/Temp/VeSaveRefs"));
	// The save stores this object as a path, so it must still be found under that name at load
	// time. RF_Standalone keeps it from being garbage collected meanwhile; the flag is cleared at
	// the end of the test.
	UVeTestAsset* Referenced = NewObject<UVeTestAsset>(Package, UVeTestAsset::StaticClass(), TEXT("Target"), RF_Public | RF_Standalone);

	// The value has more digits than a float can hold, so narrowing it anywhere on the way would
	// fail the comparison.
	UVeTestSaveGame* Save = MakeSave(1234.5678901234);
	Save->Version = 3;
	Save->SavedUtc = FDateTime(638000000000000000ll);
	Save->Title = NSLOCTEXT("VeTest", "SaveTitle", "Farm \u00B7 one");
	Save->Effects.Add(FName(TEXT("Hunger")), 0.25f);
	Save->Effects.Add(FName(TEXT("Energy")), -1.5f);
	Save->Ref = Referenced;
	// Set to something other than the default, so that reading 0 later proves the value was left
	// out of the file.
	Save->Unsaved = 9;
	// Values differ per element so that swapped or repeated entries show up. For F = 1 the field
	// gets 21 hours, chunk (-2, 7) and cells 10, 11 and 12. The negative chunk coordinates cover
	// signed numbers.
	for (int32 F = 0; F < 2; ++F)
	{
		Save->Fields.AddDefaulted();
		FVeTestSaveField& Field = Save->Fields.Last();
		Field.FieldId = FName(*FString::Printf(TEXT("Map.Field_%d"), F));
		Field.SimulatedHours = 10.5 * (F + 1);
		Field.LandChunk = FIntPoint(-3 + F, 7);
		for (int32 C = 0; C < 3; ++C)
		{
			Field.Cells.AddDefaulted();
			FVeTestSaveCell& Cell = Field.Cells.Last();
			Cell.CellIndex = F * 10 + C;
			Cell.Growth = 0.125f * C;
			Cell.Crop = FSoftObjectPath(TEXT("/VellmoraFarming/Data/DA_Crop_Wheat.DA_Crop_Wheat"));
		}
	}

	ASSERT_TRUE(UGameplayStatics::SaveGameToSlot(Save, TEXT("Farm"), 0)) << VeTest::ToStd(UGameplayStatics::GetLastSaveGameError());
	EXPECT_TRUE(std::filesystem::exists(SlotFile("Farm")));
	EXPECT_TRUE(UGameplayStatics::DoesSaveGameExist(TEXT("Farm"), 0));
	EXPECT_FALSE(UGameplayStatics::DoesSaveGameExist(TEXT("Farm"), 1)) << "other users have their own slots";

	UVeTestSaveGame* Loaded = Cast<UVeTestSaveGame>(UGameplayStatics::LoadGameFromSlot(TEXT("Farm"), 0));
	ASSERT_NE(Loaded, nullptr) << VeTest::ToStd(UGameplayStatics::GetLastSaveGameError());
	// The load must build a new object; getting the same pointer back would make the comparisons
	// below meaningless.
	EXPECT_NE(Loaded, Save);
	EXPECT_EQ(Loaded->Version, 3);
	EXPECT_DOUBLE_EQ(Loaded->FarmHours, 1234.5678901234);
	EXPECT_EQ(Loaded->SavedUtc.GetTicks(), 638000000000000000ll);
	EXPECT_EQ(Loaded->Title.ToString(), Save->Title.ToString());
	EXPECT_TRUE(Loaded->Title.EqualTo(Save->Title));
	ASSERT_EQ(Loaded->Effects.Num(), 2);
	EXPECT_FLOAT_EQ(Loaded->Effects.FindRef(FName(TEXT("Energy"))), -1.5f);
	EXPECT_EQ(Loaded->Ref, Referenced) << "object references travel as paths";
	EXPECT_EQ(Loaded->Unsaved, 0) << "properties without the SaveGame flag are not stored";

	ASSERT_EQ(Loaded->Fields.Num(), 2);
	for (int32 F = 0; F < 2; ++F)
	{
		const FVeTestSaveField& A = Save->Fields[F];
		const FVeTestSaveField& B = Loaded->Fields[F];
		EXPECT_EQ(B.FieldId, A.FieldId);
		EXPECT_DOUBLE_EQ(B.SimulatedHours, A.SimulatedHours);
		EXPECT_EQ(B.LandChunk, A.LandChunk);
		ASSERT_EQ(B.Cells.Num(), 3);
		for (int32 C = 0; C < 3; ++C)
		{
			EXPECT_EQ(B.Cells[C].CellIndex, A.Cells[C].CellIndex);
			EXPECT_FLOAT_EQ(B.Cells[C].Growth, A.Cells[C].Growth);
			EXPECT_EQ(B.Cells[C].Crop, A.Cells[C].Crop);
		}
	}

	EXPECT_TRUE(UGameplayStatics::DeleteGameInSlot(TEXT("Farm"), 0));
	EXPECT_FALSE(UGameplayStatics::DoesSaveGameExist(TEXT("Farm"), 0));
	EXPECT_EQ(UGameplayStatics::LoadGameFromSlot(TEXT("Farm"), 0), nullptr);
	Referenced->ClearFlags(RF_Standalone);
}

TEST_F(SaveGameTest, DamagedFilesLoadAsNullWithAReason)
{
	ASSERT_TRUE(UGameplayStatics::SaveGameToSlot(MakeSave(5.0), TEXT("Good"), 0));
	const std::vector<uint8> Good = FileBytes(SlotFile("Good"));
	// Guards the edits below, which index up to byte 9, count back from the end and take a
	// six-byte prefix.
	ASSERT_GT(Good.size(), 24u);

	struct FCase
	{
		const char* Name;
		std::vector<uint8> Bytes;
		// Text the error must contain, so a case can't pass by being refused for some other cause.
		const TCHAR* Reason;
	};
	std::vector<FCase> Cases;
	{
		std::vector<uint8> B = Good;
		// Flips one bit near the end and leaves the length alone, so the size checks still pass
		// and the checksum has to catch it.
		B[B.size() - 3] ^= 0x10;
		Cases.push_back({"flipped payload byte", B, TEXT("checksum")});
	}
	Cases.push_back({"truncated payload", std::vector<uint8>(Good.begin(), Good.end() - 5), TEXT("truncated")});
	// Six bytes keep the magic and the format byte at offset 4 but stop before the class path
	// length at offset 8. The expected reason is therefore truncation, whereas the empty file
	// below already fails on the magic.
	Cases.push_back({"truncated header", std::vector<uint8>(Good.begin(), Good.begin() + 6), TEXT("truncated")});
	Cases.push_back({"empty", {}, TEXT("magic")});
	{
		std::vector<uint8> B = Good;
		B[0] = 'X';
		Cases.push_back({"foreign magic", B, TEXT("magic")});
	}
	{
		std::vector<uint8> B = Good;
		// The current format is 2, so 99 stands for a file from a later one.
		B[4] = 99;
		Cases.push_back({"newer format", B, TEXT("not supported")});
	}
	{
		std::vector<uint8> B = Good;
		B.push_back(0);
		Cases.push_back({"trailing bytes", B, TEXT("after its payload")});
	}
	{
		std::vector<uint8> B = Good;
		// Sets the two low bytes of the class path length to 0xFFFF, or 65535, which must be
		// refused as a bad length before it is used to read.
		B[8] = 0xFF;
		B[9] = 0xFF;
		Cases.push_back({"huge class path length", B, TEXT("class path")});
	}

	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(C.Name);
		// The cases share one slot, each overwriting the last. The folder is there because the
		// good save above created it.
		WriteBytes(SlotFile("Bad"), C.Bytes);
		// Existence says nothing about content: even the empty file counts as an existing save.
		EXPECT_TRUE(UGameplayStatics::DoesSaveGameExist(TEXT("Bad"), 0));
		EXPECT_EQ(UGameplayStatics::LoadGameFromSlot(TEXT("Bad"), 0), nullptr);
		EXPECT_TRUE(UGameplayStatics::GetLastSaveGameError().Contains(C.Reason)) << VeTest::ToStd(UGameplayStatics::GetLastSaveGameError());

		// The same bytes must also be refused when no file is involved.
		TArray<uint8> Memory;
		Memory.Append(C.Bytes.data(), static_cast<int32>(C.Bytes.size()));
		EXPECT_EQ(UGameplayStatics::LoadGameFromMemory(Memory), nullptr);
	}
}

TEST_F(SaveGameTest, FileOfAnotherClassIsRefusedUnlessItIsASaveGame)
{
	UVeOtherSaveGame* Other = Cast<UVeOtherSaveGame>(UGameplayStatics::CreateSaveGameObject(UVeOtherSaveGame::StaticClass()));
	ASSERT_NE(Other, nullptr);
	Other->Other = 12;
	TArray<uint8> Bytes;
	ASSERT_TRUE(UGameplayStatics::SaveGameToMemory(Other, Bytes));
	USaveGame* Loaded = UGameplayStatics::LoadGameFromMemory(Bytes);
	ASSERT_NE(Loaded, nullptr);
	// The loader creates whatever save class the bytes name, so callers have to cast and handle
	// null when they expect a particular one.
	EXPECT_EQ(Cast<UVeTestSaveGame>(Loaded), nullptr);
	EXPECT_EQ(CastChecked<UVeOtherSaveGame>(Loaded)->Other, 12);

	// Same bytes naming a class that is not a save game (checksum still right).
	const std::string From = "/Script/EngineTests.VeOtherSaveGame";
	// The length is passed explicitly because the data is binary and may hold zero bytes, which
	// would otherwise end the string early.
	std::string Text(reinterpret_cast<const char*>(Bytes.GetData()), static_cast<size_t>(Bytes.Num()));
	const size_t At = Text.find(From);
	ASSERT_NE(At, std::string::npos);
	const std::string Shorter = "/Script/EngineTests.VeTestAsset";
	Text.replace(At, From.size(), Shorter);
	// The length at offset 8 must match the new path, which drops from 35 to 31 characters;
	// otherwise the load would fail on the layout and never reach the class check.
	Text[8] = static_cast<char>(Shorter.size());
	TArray<uint8> Foreign;
	Foreign.Append(reinterpret_cast<const uint8*>(Text.data()), static_cast<int32>(Text.size()));
	EXPECT_EQ(UGameplayStatics::LoadGameFromMemory(Foreign), nullptr);
	EXPECT_TRUE(UGameplayStatics::GetLastSaveGameError().Contains(TEXT("not a save game"))) << VeTest::ToStd(UGameplayStatics::GetLastSaveGameError());

	EXPECT_EQ(UGameplayStatics::CreateSaveGameObject(USaveGame::StaticClass()), nullptr) << "abstract";
	EXPECT_EQ(UGameplayStatics::CreateSaveGameObject(nullptr), nullptr);
}

TEST_F(SaveGameTest, SlotNamesThatCouldLeaveTheSaveFolderAreRefused)
{
	const FString Long = FString::ChrN(300, TEXT('a'));
	// Covers parent folders, both separators, an empty name, an overlong one, a drive prefix, an
	// absolute path, a control character and a trailing dot, which Windows drops from file names.
	const FString Refused[] = {
		TEXT("../x"), TEXT(".."), TEXT("a/b"), TEXT("a\\b"), TEXT(""), Long, TEXT("C:x"), TEXT("/abs"), TEXT("tab\there"), TEXT("dot."),
	};
	UVeTestSaveGame* Save = MakeSave(1.0);
	for (const FString& Slot : Refused)
	{
		SCOPED_TRACE(VeTest::ToStd(Slot));
		EXPECT_FALSE(UGameplayStatics::IsValidSaveSlotName(Slot));
		EXPECT_FALSE(UGameplayStatics::SaveGameToSlot(Save, Slot, 0));
		EXPECT_EQ(UGameplayStatics::LoadGameFromSlot(Slot, 0), nullptr);
		EXPECT_FALSE(UGameplayStatics::DoesSaveGameExist(Slot, 0));
		EXPECT_FALSE(UGameplayStatics::DeleteGameInSlot(Slot, 0));
	}
	// Nothing was written anywhere below the temporary root but where saves go.
	for (const auto& Entry : std::filesystem::recursive_directory_iterator(Root.Path))
	{
		// Folders are allowed, files are not. The walk starts at Root, above the project, so a
		// name that climbed out of the save folder would still be seen.
		EXPECT_FALSE(Entry.is_regular_file()) << Entry.path();
	}
	// Spaces and parentheses stay legal, so the rules aren't stricter than needed. This save has
	// to come after the walk, since it creates a file.
	EXPECT_TRUE(UGameplayStatics::SaveGameToSlot(Save, TEXT("Slot 1 (autumn)"), 0));
}

TEST_F(SaveGameTest, EverySlotAndUserHasAFileOfItsOwn)
{
	struct FCase
	{
		const TCHAR* Slot;
		int32 User;
	};
	// Pairs picked to collide if names were simply joined: slot Farm for user 7 could become
	// Farm_7, which is also a slot of user 0. Users 7 and 70 share a leading digit.
	const FCase Cases[] = {{TEXT("Farm"), 0}, {TEXT("Farm"), 7}, {TEXT("Farm_7"), 0}, {TEXT("User7"), 0}, {TEXT("Farm"), 70}, {TEXT("Farm_7"), 7}};
	// All the saves are written before any is read. If Farm for user 7 (2.0) shared a file with
	// Farm_7 for user 0 (3.0), the first would read back as 3.0.
	for (int32 I = 0; I < (int32)UE_ARRAY_COUNT(Cases); ++I)
	{
		ASSERT_TRUE(UGameplayStatics::SaveGameToSlot(MakeSave(I + 1.0), Cases[I].Slot, Cases[I].User));
	}
	for (int32 I = 0; I < (int32)UE_ARRAY_COUNT(Cases); ++I)
	{
		const UVeTestSaveGame* Loaded = Cast<UVeTestSaveGame>(UGameplayStatics::LoadGameFromSlot(Cases[I].Slot, Cases[I].User));
		ASSERT_NE(Loaded, nullptr) << VeTest::ToStd(Cases[I].Slot) << " " << Cases[I].User;
		EXPECT_DOUBLE_EQ(Loaded->FarmHours, I + 1.0) << VeTest::ToStd(Cases[I].Slot) << " " << Cases[I].User;
	}
	// User 0's saves keep the file name they always had, so older saves still load.
	EXPECT_TRUE(std::filesystem::is_regular_file(SlotFile("Farm")));
	EXPECT_TRUE(std::filesystem::is_regular_file(SlotFile("Farm_7")));
}

TEST_F(SaveGameTest, ASlotThatIsAFolderSaysSo)
{
	// Creates a folder named Barn.sav where the save file would go.
	std::filesystem::create_directories(SlotFile("Barn"));
	EXPECT_FALSE(UGameplayStatics::DoesSaveGameExist(TEXT("Barn"), 0));
	EXPECT_EQ(UGameplayStatics::LoadGameFromSlot(TEXT("Barn"), 0), nullptr);
	EXPECT_TRUE(UGameplayStatics::GetLastSaveGameError().Contains(TEXT("slot Barn is a folder"))) << VeTest::ToStd(UGameplayStatics::GetLastSaveGameError());
	EXPECT_FALSE(UGameplayStatics::SaveGameToSlot(MakeSave(1.0), TEXT("Barn"), 0));
	EXPECT_TRUE(UGameplayStatics::GetLastSaveGameError().Contains(TEXT("slot Barn is a folder"))) << VeTest::ToStd(UGameplayStatics::GetLastSaveGameError());
	// The refused save must not have removed or replaced the folder.
	EXPECT_TRUE(std::filesystem::is_directory(SlotFile("Barn")));
}

TEST_F(SaveGameTest, FailedWriteLeavesThePreviousSaveLoadable)
{
	ASSERT_TRUE(UGameplayStatics::SaveGameToSlot(MakeSave(1.0), TEXT("Farm"), 0));
	// One fault hits while the data is written, the other when the finished file should take the
	// place of the old one. The slot must still read 1.0 after both, never 2.0.
	for (UGameplayStatics::ESaveWriteFault Fault : {UGameplayStatics::ESaveWriteFault::FailWrite, UGameplayStatics::ESaveWriteFault::FailReplace})
	{
		SCOPED_TRACE(static_cast<int>(Fault));
		UGameplayStatics::SetSaveWriteFaultForTesting(Fault);
		EXPECT_FALSE(UGameplayStatics::SaveGameToSlot(MakeSave(2.0), TEXT("Farm"), 0));
		EXPECT_FALSE(UGameplayStatics::GetLastSaveGameError().IsEmpty());
		// Cleared inside the loop so that the checks below and the next save run without a fault.
		UGameplayStatics::SetSaveWriteFaultForTesting(UGameplayStatics::ESaveWriteFault::None);

		UVeTestSaveGame* Loaded = Cast<UVeTestSaveGame>(UGameplayStatics::LoadGameFromSlot(TEXT("Farm"), 0));
		ASSERT_NE(Loaded, nullptr);
		EXPECT_DOUBLE_EQ(Loaded->FarmHours, 1.0);
		EXPECT_FALSE(std::filesystem::exists(SlotFile("Farm").string() + ".tmp"));
	}
	ASSERT_TRUE(UGameplayStatics::SaveGameToSlot(MakeSave(3.0), TEXT("Farm"), 0));
	EXPECT_DOUBLE_EQ(Cast<UVeTestSaveGame>(UGameplayStatics::LoadGameFromSlot(TEXT("Farm"), 0))->FarmHours, 3.0);
}

// A machine that dies while it writes a save: the child process is killed with half the file in
// the temporary file, and the slot still holds the previous save, byte for byte.
TEST_F(SaveGameTest, ASaveKilledMidwayLeavesThePreviousSaveAsItWas)
{
	// Built before the branch because both processes need it: the child writes it, and the parent
	// serializes it to work out how long half the file is.
	UVeTestSaveGame* Second = MakeSave(2.0);
	Second->Fields.SetNum(200);
	// The same test body runs in both processes; a non-empty child value marks the child and
	// carries the parent's project folder.
	if (const FString ChildProject = FTestChildProcess::GetChildValue(); !ChildProject.IsEmpty())
	{
		// The child: its own fixture folder is not needed, and nothing after the kill runs.
		std::error_code Ignored;
		// A killed process runs no destructors, so the child's own temporary folder has to be
		// removed now.
		std::filesystem::remove_all(Root.Path, Ignored);
		FPaths::SetProjectDir(ChildProject);
		UGameplayStatics::SetSaveWriteFaultForTesting(UGameplayStatics::ESaveWriteFault::KillMidway);
		UGameplayStatics::SaveGameToSlot(Second, TEXT("Farm"), 0);
		// Reached only if the kill didn't happen. The child then ends without SIGKILL, and the
		// parent's signal check fails.
		FAIL() << "the save was not killed";
	}

	ASSERT_TRUE(UGameplayStatics::SaveGameToSlot(MakeSave(1.0), TEXT("Farm"), 0));
	const std::vector<uint8> Before = FileBytes(SlotFile("Farm"));
	TArray<uint8> Whole;
	ASSERT_TRUE(UGameplayStatics::SaveGameToMemory(Second, Whole));

	const ::testing::TestInfo* Info = ::testing::UnitTest::GetInstance()->current_test_info();
	// Runs just this test, by its Suite.Name, and hands over the project folder so that the child
	// saves into the same Farm slot the parent has filled.
	const FTestChildProcess::FResult Child = FTestChildProcess::RunThisTest(
		FString::Printf(TEXT("%s.%s"), *FString::FromUtf8(Info->test_suite_name()), *FString::FromUtf8(Info->name())),
		FString(ProjectDir.string().c_str()) + TEXT("/"));
	ASSERT_TRUE(Child.bRan);
	EXPECT_EQ(Child.Signal, SIGKILL) << "exit code " << Child.ExitCode;

	const std::filesystem::path Temp = SlotFile("Farm").string() + ".tmp";
	ASSERT_TRUE(std::filesystem::exists(Temp)) << "the child got as far as the temporary file";
	// Shows the child died partway through the write, neither before it nor after. The parent's
	// in-memory copy gives the full size, and the division rounds down as the expected length
	// does.
	EXPECT_EQ((int64)std::filesystem::file_size(Temp), (int64)Whole.Num() / 2);
	EXPECT_EQ(FileBytes(SlotFile("Farm")), Before);
	UVeTestSaveGame* Loaded = Cast<UVeTestSaveGame>(UGameplayStatics::LoadGameFromSlot(TEXT("Farm"), 0));
	ASSERT_NE(Loaded, nullptr) << VeTest::ToStd(UGameplayStatics::GetLastSaveGameError());
	EXPECT_DOUBLE_EQ(Loaded->FarmHours, 1.0);

	// The next save writes over what the dead one left.
	ASSERT_TRUE(UGameplayStatics::SaveGameToSlot(Second, TEXT("Farm"), 0));
	EXPECT_FALSE(std::filesystem::exists(Temp));
	EXPECT_EQ(Cast<UVeTestSaveGame>(UGameplayStatics::LoadGameFromSlot(TEXT("Farm"), 0))->Fields.Num(), 200);
}

// A slot's bytes go in and out as they are: a copy of a save loads like the save, and damaged bytes
// are stored but refused by the load.
TEST_F(SaveGameTest, SlotBytesGoInAndOutUnchecked)
{
	TArray<uint8> Bytes;
	EXPECT_FALSE(UGameplayStatics::LoadDataFromSlot(Bytes, TEXT("Farm"), 0));
	ASSERT_TRUE(UGameplayStatics::SaveGameToSlot(MakeSave(4.5), TEXT("Farm"), 0));
	ASSERT_TRUE(UGameplayStatics::LoadDataFromSlot(Bytes, TEXT("Farm"), 0));
	EXPECT_EQ(std::vector<uint8>(Bytes.GetData(), Bytes.GetData() + Bytes.Num()), FileBytes(SlotFile("Farm")));
	ASSERT_TRUE(UGameplayStatics::SaveDataToSlot(Bytes, TEXT("Copy"), 0));
	EXPECT_DOUBLE_EQ(Cast<UVeTestSaveGame>(UGameplayStatics::LoadGameFromSlot(TEXT("Copy"), 0))->FarmHours, 4.5);

	// Cutting three bytes damages the save, yet storing it succeeds because the content isn't
	// checked; only the load refuses it. The slot name is still checked, as the last line shows.
	Bytes.SetNum(Bytes.Num() - 3);
	ASSERT_TRUE(UGameplayStatics::SaveDataToSlot(Bytes, TEXT("Copy"), 0));
	EXPECT_EQ(UGameplayStatics::LoadGameFromSlot(TEXT("Copy"), 0), nullptr);
	EXPECT_FALSE(UGameplayStatics::SaveDataToSlot(Bytes, TEXT("../Outside"), 0));
}

TEST_F(SaveGameTest, FilesOfTheFirstFormatStillLoad)
{
	// Written by the tagged encoding, before the compact one existed.
	const std::vector<uint8> Old = FileBytes(std::filesystem::path(VE_SOURCE_DIR) / "engine/Tests/Engine/Data/SaveGameFormat1.sav");
	// Makes reading byte 4 valid. The next check makes sure the data file is still in format 1; a
	// regenerated one would leave the old reader untested.
	ASSERT_GT(Old.size(), 8u);
	ASSERT_EQ(Old[4], 1) << "format 1";
	// No save has run in this test, so the folder may not exist, and WriteBytes won't create it.
	std::filesystem::create_directories(SlotFile("Old").parent_path());
	WriteBytes(SlotFile("Old"), Old);
	UVeTestSaveGame* Loaded = Cast<UVeTestSaveGame>(UGameplayStatics::LoadGameFromSlot(TEXT("Old"), 0));
	ASSERT_NE(Loaded, nullptr) << VeTest::ToStd(UGameplayStatics::GetLastSaveGameError());
	EXPECT_EQ(Loaded->Version, 3);
	EXPECT_DOUBLE_EQ(Loaded->FarmHours, 1234.5678901234);
	EXPECT_EQ(Loaded->SavedUtc.GetTicks(), 638000000000000000ll);
	EXPECT_EQ(Loaded->Title.ToString(), FString(TEXT("Farm \u00B7 one")));
	EXPECT_FLOAT_EQ(Loaded->Effects.FindRef(FName(TEXT("Hunger"))), 0.25f);
	ASSERT_EQ(Loaded->Fields.Num(), 1);
	EXPECT_EQ(Loaded->Fields[0].LandChunk, FIntPoint(-3, 7));
	ASSERT_EQ(Loaded->Fields[0].Cells.Num(), 1);
	EXPECT_EQ(Loaded->Fields[0].Cells[0].CellIndex, 4);
	EXPECT_EQ(Loaded->Fields[0].Cells[0].Crop, FSoftObjectPath(TEXT("/VellmoraFarming/Data/DA_Crop_Wheat.DA_Crop_Wheat")));

	// Saving it again writes the compact form, which reads back the same.
	ASSERT_TRUE(UGameplayStatics::SaveGameToSlot(Loaded, TEXT("Old"), 0));
	// Byte 4 is the format number, so the rewritten file has moved from 1 to 2.
	EXPECT_EQ(FileBytes(SlotFile("Old"))[4], 2);
	UVeTestSaveGame* Again = Cast<UVeTestSaveGame>(UGameplayStatics::LoadGameFromSlot(TEXT("Old"), 0));
	ASSERT_NE(Again, nullptr);
	EXPECT_EQ(Again->Fields[0].Cells[0].Crop, Loaded->Fields[0].Cells[0].Crop);
	EXPECT_EQ(Again->Title.ToString(), Loaded->Title.ToString());
}

TEST_F(SaveGameTest, AFileTooLargeToLoadIsNotWrittenAndThePreviousSaveStays)
{
	ASSERT_TRUE(UGameplayStatics::SaveGameToSlot(MakeSave(3.0), TEXT("Farm"), 0));
	const std::vector<uint8> Before = FileBytes(SlotFile("Farm"));
	UVeTestSaveGame* Big = MakeSave(4.0);
	Big->Title = FText::FromString(FString::ChrN(4000, TEXT('x')));
	// The cap sits 1000 bytes above the existing save, so that one fits while the 4000-character
	// title pushes the new one over.
	UGameplayStatics::SetMaxSaveFileBytesForTesting((int64)Before.size() + 1000);
	EXPECT_FALSE(UGameplayStatics::SaveGameToSlot(Big, TEXT("Farm"), 0));
	EXPECT_TRUE(UGameplayStatics::GetLastSaveGameError().Contains(TEXT("too large"))) << VeTest::ToStd(UGameplayStatics::GetLastSaveGameError());
	EXPECT_EQ(FileBytes(SlotFile("Farm")), Before);
	// The checks since the cap was set are EXPECTs, which don't leave the test on failure, so this
	// line is reached either way.
	UGameplayStatics::SetMaxSaveFileBytesForTesting(0);
	EXPECT_DOUBLE_EQ(Cast<UVeTestSaveGame>(UGameplayStatics::LoadGameFromSlot(TEXT("Farm"), 0))->FarmHours, 3.0);
}
