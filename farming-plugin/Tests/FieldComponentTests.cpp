/*
 * Exercises the farm field component from its grid arithmetic up to replication. Most tests
 * configure a field while it is being spawned, act on it through its public calls or the test
 * accessor, then compare the cell entries and the logged events. Entries exist only for cells that
 * have been touched, so many checks compare the entry list with the lookup by cell index. The last
 * two tests build their own worlds, because they need an editor world or a server with a client.
 */
#include "FieldTestKit.h"

#include "EngineUtils.h"
#include "Misc/Crc.h"
#include "Testing/NetSession.h"
#include "core/VellmoraFarmPersistence.h"
#include "core/VellmoraFarmSubsystem.h"

namespace FieldTest
{
	// Grid ----------------------------------------------------------------------------------------

	TEST_F(FieldComponent, GridGeometryFollowsTheComponentTransform)
	{
		UVellmoraFarmFieldComponent* Plain = Spawn();
		// The grid is centred on the component: 8 by 6 cells of 100 span -400 to 400 and -300 to
		// 300, so the centre of cell 0 lies half a cell inside the corner.
		EXPECT_TRUE(Plain->GetCellLocation(0).Equals(FVector(-350, -250, 0), 0.01));
		EXPECT_TRUE(Plain->GetCellLocation(47).Equals(FVector(350, 250, 0), 0.01));
		// The lower edge belongs to the grid and the upper edge does not, and height is ignored. X
		// = 400 would be column 8, which must not wrap into the next row.
		EXPECT_EQ(Plain->GetCellAt(FVector(-400, -300, 77)), 0);
		EXPECT_EQ(Plain->GetCellAt(FVector(400, 0, 0)), -1);
		EXPECT_EQ(Plain->GetCellAt(FVector(399.9, 299.9, 0)), 47);
		// An index outside the grid gives the component's own location, so callers can't tell a
		// bad index from the result alone.
		EXPECT_TRUE(Plain->GetCellLocation(48).Equals(Plain->GetComponentLocation()));
		EXPECT_TRUE(Plain->GetCellLocation(-1).Equals(Plain->GetComponentLocation()));

		struct FCase
		{
			int32 X, Y, Expected;
		};
		// Indices run row by row: (3, 2) is 2 * 8 + 3 = 19. Without a check on each axis, (8, 0)
		// would pass as cell 8, the first cell of row 1.
		for (const FCase& Case : {FCase{8, 0, -1}, FCase{7, 5, 47}, FCase{0, 0, 0}, FCase{-1, 0, -1}, FCase{0, 6, -1}, FCase{3, 2, 19}})
		{
			EXPECT_EQ(Plain->GetCellIndex(Case.X, Case.Y), Case.Expected) << Case.X << "," << Case.Y;
		}

		// Yaw 90, scale 2, moved: local +X runs along world +Y.
		const FTransform Where(FRotator(0, 90, 0), FVector(1000, 0, 50), FVector(2, 2, 2));
		UVellmoraFarmFieldComponent* Turned = Spawn([](UVellmoraFarmFieldComponent* F) { F->VisualOffset = 10.0f; }, Where);
		const FVector Cell0 = Turned->GetCellLocation(0);
		// Local (-350, -250, 10) scales to (-700, -500, 20), turns to (500, -700, 20) and moves to
		// (1500, -700, 70). The visual offset is scaled along with the rest.
		EXPECT_TRUE(Cell0.Equals(FVector(1500, -700, 70), 0.01)) << Cell0.X << "," << Cell0.Y << "," << Cell0.Z;
		EXPECT_EQ(Turned->GetCellAt(Cell0), 0);
		EXPECT_EQ(Turned->GetCellAt(Turned->GetCellLocation(47)), 47);
		EXPECT_EQ(Turned->GetCellAt(Turned->GetCellLocation(1)), 1);
		// Unscaled, this point would lie outside the grid.
		EXPECT_EQ(Turned->GetCellAt(FVector(1000 - 499, 699, 0)), 47);
	}

	// Columns are limited first, and rows then get what is left of the 65536 cells: 300 columns
	// leave 65536 / 300 = 218 rows, and 65536 columns leave one. A cell size of zero or less
	// becomes 100.
	TEST_F(FieldComponent, GridIsClampedToWhatACellIndexCanAddress)
	{
		struct FCase
		{
			int32 Columns, Rows;
			float CellSize;
			int32 ExpectColumns, ExpectRows;
			float ExpectSize;
		};
		const FCase Cases[] = {
			{8, 6, 100.0f, 8, 6, 100.0f},
			{0, -3, 50.0f, 1, 1, 50.0f},
			{300, 300, 100.0f, 300, 218, 100.0f},
			{70000, 2, 100.0f, 65536, 1, 100.0f},
			{256, 256, 0.0f, 256, 256, 100.0f},
			{4, 4, -5.0f, 4, 4, 100.0f},
		};
		for (const FCase& Case : Cases)
		{
			// The component is never registered or spawned, so ClampGrid alone accounts for the
			// results.
			UVellmoraFarmFieldComponent* Field = NewObject<UVellmoraFarmFieldComponent>();
			Field->Columns = Case.Columns;
			Field->Rows = Case.Rows;
			Field->CellSize = Case.CellSize;
			Access::ClampGrid(Field);
			EXPECT_EQ(Field->Columns, Case.ExpectColumns) << Case.Columns << "x" << Case.Rows;
			EXPECT_EQ(Field->Rows, Case.ExpectRows) << Case.Columns << "x" << Case.Rows;
			EXPECT_EQ(Field->CellSize, Case.ExpectSize);
			EXPECT_LE(Field->GetCellCount(), UVellmoraFarmFieldComponent::MaxCells);
		}

		// The last cell of the largest grid is found again instead of growing another entry.
		UVellmoraFarmFieldComponent* Big = Spawn([](UVellmoraFarmFieldComponent* F) { F->Columns = 256; F->Rows = 300; });
		EXPECT_EQ(Big->GetCellCount(), 65536);
		Big->AddCellEntry(65535);
		Big->AddCellEntry(65535);
		EXPECT_EQ(Access::Items(Big).Num(), 1);
		ASSERT_NE(Big->FindCellEntry(65535), nullptr);
	}

	// Entries -------------------------------------------------------------------------------------

	TEST_F(FieldComponent, EntryIndexSurvivesAddRemoveAndReorder)
	{
		Settings->BaseFertility = 0.4f;
		UVellmoraFarmFieldComponent* Field = Spawn([](UVellmoraFarmFieldComponent* F) { F->StartMoisture = 0.3f; });
		// Set before the entry is added, because a new entry takes its ground height from this
		// array.
		Access::Heights(Field)[5] = 12;
		for (const int32 CellIndex : {3, 5, 9, 11})
		{
			Field->AddCellEntry(CellIndex);
		}
		// Taken after all four additions, since a growing array can move its items and leave an
		// earlier pointer dangling.
		const FVellmoraFarmCell* Five = Field->FindCellEntry(5);
		ASSERT_NE(Five, nullptr);
		EXPECT_EQ(Five->GroundZ, 12);
		EXPECT_FLOAT_EQ(Five->Fertility, 0.4f);
		EXPECT_FLOAT_EQ(Five->Moisture, 0.3f);
		EXPECT_EQ((uint32)Five->Seed, Field->CellHash(5, 24301));
		EXPECT_FALSE(Five->HasFlag(Tilled));
		// Adding a cell that already has an entry returns that same entry, so callers can add
		// without looking first.
		EXPECT_EQ(&Field->AddCellEntry(5), Five);

		Log->Changed.Reset();
		Field->RemoveCellEntry(3); // the last entry moves into position 0
		Field->RemoveCellEntry(40); // no entry: still announced
		EXPECT_EQ(Log->Changed, (TArray<int32>{3, 40}));
		EXPECT_EQ(Field->FindCellEntry(3), nullptr);
		for (const int32 CellIndex : {5, 9, 11})
		{
			const FVellmoraFarmCell* Cell = Field->FindCellEntry(CellIndex);
			ASSERT_NE(Cell, nullptr) << CellIndex;
			EXPECT_EQ(Cell->Index, CellIndex);
		}

		// Items swapped behind the map's back (as replication may do) are still found.
		Swap(Access::Items(Field)[0], Access::Items(Field)[2]);
		for (const int32 CellIndex : {5, 9, 11})
		{
			const FVellmoraFarmCell* Cell = Field->FindCellEntry(CellIndex);
			ASSERT_NE(Cell, nullptr) << CellIndex;
			EXPECT_EQ(Cell->Index, CellIndex);
		}
		EXPECT_EQ(Field->FindCellEntry(-1), nullptr);
		// The cell has an entry but nothing was planted in it.
		EXPECT_EQ(Field->GetCellCrop(5), nullptr);
	}

	// The index map answers misses without a search, so it must hold exactly the entries there are
	// through any run of additions and removals.
	TEST_F(FieldComponent, LookupsAgreeWithASearchThroughAnyAddsAndRemovals)
	{
		UVellmoraFarmFieldComponent* Field = Spawn([](UVellmoraFarmFieldComponent* F) {
			F->Columns = 16;
			F->Rows = 16;
		});
		// A fixed seed repeats the same run each time, so a reported operation number can be
		// reproduced.
		FRandomStream Stream(19229);
		for (int32 Operation = 0; Operation < 3000; ++Operation)
		{
			// With only 256 cells for 3000 operations, adding a present cell and removing an
			// absent one both come up often.
			const int32 CellIndex = Stream.RandRange(0, 255);
			if (Stream.FRand() < 0.55f)
			{
				Field->AddCellEntry(CellIndex);
			}
			else
			{
				Field->RemoveCellEntry(CellIndex);
			}
			const int32 Probe = Stream.RandRange(0, 255);
			const FVellmoraFarmCell* Searched = Field->GetCellEntries().FindByPredicate([Probe](const FVellmoraFarmCell& Cell) { return Cell.Index == Probe; });
			// Compares addresses, so both must be null or both must point at the very same entry.
			ASSERT_EQ(Field->FindCellEntry(Probe), Searched) << "operation " << Operation << ", cell " << Probe;
		}
	}

	TEST_F(FieldComponent, ListenerThatReshapesTheCellsDuringARunIsSafe)
	{
		UVellmoraFarmFieldComponent* Field = Spawn();
		UVellmoraCropDefinition* Crop = MakeCrop(1.0f);
		for (const int32 CellIndex : {0, 1, 2, 3})
		{
			Plant(Field, CellIndex, Crop);
		}
		// Removing cell 1 while cell 0 is announced moves the last entry into its place.
		Log->RemoveOnChange = 1;
		Log->AddOnChange = 20;
		// Well past the crop's single growth hour, so all four plants ripen within this one call,
		// while the listener changes the array being walked.
		Field->SimulateTo(2.01, false);
		EXPECT_EQ(Field->FindCellEntry(1), nullptr);
		ASSERT_NE(Field->FindCellEntry(20), nullptr);
		for (const int32 CellIndex : {0, 2, 3})
		{
			// Exactly one announcement each: the entry moved into cell 1's place must be neither
			// skipped nor handled twice.
			EXPECT_EQ(Log->Changed.FilterByPredicate([CellIndex](int32 Changed) { return Changed == CellIndex; }).Num(), 1) << CellIndex;
			ASSERT_NE(Field->FindCellEntry(CellIndex), nullptr);
			EXPECT_TRUE(Field->FindCellEntry(CellIndex)->HasFlag(Ripe));
		}
		// Cell 1 still counts as ripened although its entry is gone, and cell 20 adds nothing
		// because it has no crop.
		EXPECT_EQ(Log->Ripe.Num(), 4);
	}

	// Starting state ------------------------------------------------------------------------------

	TEST_F(FieldComponent, StartingStatePreTillsAndPlantsUsableSpacedCells)
	{
		UVellmoraCropDefinition* Spaced = MakeCrop();
		Spaced->SpacingCells = 1;
		UVellmoraCropDefinition* Single = MakeCrop();
		UVellmoraFarmFieldComponent* Field = Spawn([&](UVellmoraFarmFieldComponent* F) {
			F->Columns = 4;
			F->Rows = 3;
			F->bPreTilled = true;
			F->StartMoisture = 0.2f;
			// The entries apply in order, and an index of -1 means every cell that can take the
			// crop. Cell 11 is planted first, so the spaced crop has to keep clear of it as well.
			F->StartingCrops = {
				{11, Single, 2.0f, false},
				{-1, Spaced, 1.0f, true},
				{5, Single, 0.5f, true}, // too close to a spaced crop
				{100, Single, 0.0f, true}, // outside the grid
				{MAX_int32, Single, 0.0f, true}, // far outside it
				{6, nullptr, 0.0f, true}, // no crop
			};
			Access::Blockers(F).SetNumZeroed(12);
			Access::Heights(F).SetNumZeroed(12);
			Access::Blockers(F)[0] = VellmoraGroundCodes::Blocked;
			Access::Blockers(F)[2] = VellmoraGroundCodes::TooSteep;
		});
		TArray<int32> Planted;
		// Hides the flag of the same name, which is why the check in the loop spells out its
		// namespace.
		TArray<int32> Tilled;
		for (const FVellmoraFarmCell& Cell : Access::Items(Field))
		{
			(Cell.CropSlot != 0 ? Planted : Tilled).Add(Cell.Index);
			EXPECT_TRUE(Cell.HasFlag(VellmoraCellFlags::Tilled)) << Cell.Index;
		}
		// Sorted so that the comparison doesn't depend on the order in which entries were created.
		Planted.Sort();
		Tilled.Sort();
		// 0 and 2 are blocked; a spaced crop keeps its eight neighbours free of the next one.
		EXPECT_EQ(Planted, (TArray<int32>{1, 3, 8, 11}));
		// Pre-tilling passes over the blocked cells 0 and 2 too, so they have no entry at all.
		EXPECT_EQ(Tilled, (TArray<int32>{4, 5, 6, 7, 9, 10}));
		// Two crops share three kinds of planting between them, and the entry without a crop takes
		// no slot.
		EXPECT_EQ(Field->GetCropTable().Num(), 2);

		const FVellmoraFarmCell* One = Field->FindCellEntry(1);
		ASSERT_NE(One, nullptr);
		EXPECT_EQ(Field->GetCellCrop(1), Spaced);
		EXPECT_TRUE(One->HasFlag(Ripe));
		EXPECT_FLOAT_EQ(One->Growth, 1.0f);
		// The last value of a starting crop waters it to 1. Cell 11 has it off and keeps the
		// field's starting moisture of 0.2.
		EXPECT_FLOAT_EQ(One->Moisture, 1.0f);
		EXPECT_FLOAT_EQ(One->CareSum, 0.9f);
		EXPECT_FLOAT_EQ(One->CareWeight, 1.0f);
		EXPECT_EQ((uint32)One->Seed, Field->CellHash(1, 358951));
		// The variation is the low 16 bits of the seed, so it needs no random draw of its own.
		EXPECT_EQ(One->Variation, (uint16)((uint32)One->Seed & 0xFFFF));

		const FVellmoraFarmCell* Eleven = Field->FindCellEntry(11);
		ASSERT_NE(Eleven, nullptr);
		EXPECT_EQ(Field->GetCellCrop(11), Single);
		// The requested growth of 2 is cut to 1, the value of a fully grown crop.
		EXPECT_FLOAT_EQ(Eleven->Growth, 1.0f);
		EXPECT_FLOAT_EQ(Eleven->Moisture, 0.2f);
	}

	TEST_F(FieldComponent, StartingCropOnUntilledGroundTillsOnlyWhenTheCropNeedsIt)
	{
		UVellmoraCropDefinition* Tree = MakeCrop();
		Tree->bNeedsTilledSoil = false;
		UVellmoraCropDefinition* Bed = MakeCrop();
		UVellmoraFarmFieldComponent* Field = Spawn([&](UVellmoraFarmFieldComponent* F) {
			F->StartingCrops = {{2, Tree, 0.25f, true}, {4, Bed, 0.0f, true}};
		});
		ASSERT_NE(Field->FindCellEntry(2), nullptr);
		ASSERT_NE(Field->FindCellEntry(4), nullptr);
		EXPECT_FALSE(Field->FindCellEntry(2)->HasFlag(Tilled));
		EXPECT_FALSE(Field->FindCellEntry(2)->HasFlag(Ripe));
		EXPECT_TRUE(Field->FindCellEntry(4)->HasFlag(Tilled));
		// Without pre-tilling, only the two planted cells get entries.
		EXPECT_EQ(Access::Items(Field).Num(), 2);
	}

	// Lifecycle -----------------------------------------------------------------------------------

	TEST_F(FieldComponent, BeginPlayRegistersAndAnchorsEndPlayParksOnlyOnLevelChanges)
	{
		UVellmoraFarmSubsystem* Subsystem = UVellmoraFarmSubsystem::Get(Test.GetWorld());
		UVellmoraFarmPersistence* Persistence = UVellmoraFarmPersistence::Get(Test.GetWorld());
		ASSERT_NE(Subsystem, nullptr);
		ASSERT_NE(Persistence, nullptr);

		struct FCase
		{
			EEndPlayReason::Type Reason;
			bool bParks;
		};
		const FCase Cases[] = {
			{EEndPlayReason::Destroyed, false},
			{EEndPlayReason::Quit, false},
			{EEndPlayReason::LevelTransition, true},
			{EEndPlayReason::RemovedFromWorld, true},
		};
		for (const FCase& Case : Cases)
		{
			// Every case uses the same field id, so a record parked by one would otherwise be
			// picked up by the next field and spoil its check.
			Persistence->PendingFields.Reset();
			UVellmoraFarmFieldComponent* Field = Spawn([](UVellmoraFarmFieldComponent* F) { F->FieldId = TEXT("North"); });
			// INT64_MIN marks a field whose simulation has no starting step yet; begin play
			// replaces it.
			EXPECT_NE(Access::LastStep(Field), INT64_MIN);
			EXPECT_TRUE(Subsystem->RegisteredFields.Contains(Field));
			Access::EndPlay(Field, Case.Reason);
			EXPECT_FALSE(Subsystem->RegisteredFields.Contains(Field));
			EXPECT_EQ(Persistence->PendingFields.Contains(TEXT("North")), Case.bParks) << (int32)Case.Reason;
		}

		// A parked record replaces the starting state.
		Persistence->PendingFields.Reset();
		FVellmoraFarmFieldSaveData Record;
		Record.FieldId = TEXT("South");
		Persistence->PendingFields.Add(Record.FieldId, Record);
		// Pre-tilling would give this field an entry for each cell. The record holds none, so an
		// empty list shows that the record won.
		UVellmoraFarmFieldComponent* Parked = Spawn([](UVellmoraFarmFieldComponent* F) {
			F->FieldId = TEXT("South");
			F->bPreTilled = true;
		});
		EXPECT_EQ(Access::Items(Parked).Num(), 0);
		// A record is used up when it is restored, so a later field with the same id starts fresh.
		EXPECT_FALSE(Persistence->PendingFields.Contains(TEXT("South")));
	}

	TEST_F(FieldComponent, FieldSeedIsTheCrcOfTheResolvedId)
	{
		UVellmoraFarmFieldComponent* Field = Spawn([](UVellmoraFarmFieldComponent* F) { F->FieldId = TEXT("North"); });
		// CRC-32 of the UTF-16 units, each fed as four little-endian bytes.
		EXPECT_EQ(FCrc::StrCrc32(TEXT("North")), 0x8a87c5acu);
		EXPECT_EQ(Field->GetFieldSeed(), 0x8a87c5acu);
		// The seed is mixed with the cell index first and the result with the salt, so different
		// salts give one cell separate values.
		EXPECT_EQ(Field->CellHash(3, 7), UVellmoraFarmFieldComponent::HashMix(UVellmoraFarmFieldComponent::HashMix(0x8a87c5acu, 3), 7));
		// A random seed that is set takes the place of the id's checksum, and its bits are
		// reinterpreted as unsigned.
		Field->RandomSeed = -5;
		EXPECT_EQ(Field->GetFieldSeed(), (uint32)-5);
		// Fixed results pin the mixing function. Changing it would change the seeds that new
		// entries get from CellHash.
		EXPECT_EQ(UVellmoraFarmFieldComponent::HashMix(0, 0), 4181253899u);
		EXPECT_EQ(UVellmoraFarmFieldComponent::HashMix(1, 2), 2410348741u);
		EXPECT_EQ(UVellmoraFarmFieldComponent::HashMix(0xdeadbeefu, 24301), 2313195401u);
	}
}

namespace FieldTest
{
	TEST(FieldComponentWorlds, OnlyEditorWorldsBakeOnRegistration)
	{
		struct FCase
		{
			EWorldType::Type WorldType;
			bool bBaked;
		};
		for (const FCase& Case : {FCase{EWorldType::Editor, true}, FCase{EWorldType::Game, false}})
		{
			FTestWorld Test(Case.WorldType);
			Test.CreateEmptyWorld();
			AFieldTestActor* Actor = Test.GetWorld()->SpawnActor<AFieldTestActor>();
			ASSERT_NE(Actor, nullptr);
			// Baked means one blocker code per cell. Play is not started here, so the array can
			// only have been filled on registration.
			EXPECT_EQ(Access::Blockers(Actor->Field).Num() == Actor->Field->GetCellCount(), Case.bBaked) << (int32)Case.WorldType;
		}
	}

	TEST(FieldComponentNet, ClientTakesCellsFromTheServerAndRunsNoStartingState)
	{
		FNetSessionOptions Options;
		Options.NumClients = 1;
		FNetSession Session(Options);
		FString Error;
		ASSERT_TRUE(Session.Start(Error)) << Error.ToUtf8();

		UVellmoraFarmFieldComponent* Server = SpawnField(Session.GetServerWorld(), [](UVellmoraFarmFieldComponent* F) {
			F->Columns = 3;
			F->Rows = 2;
			F->bPreTilled = true;
		})->Field;
		EXPECT_EQ(Access::Items(Server).Num(), 6);

		UVellmoraFarmFieldComponent* Client = nullptr;
		// The actor can reach the client before its cells do, so the wait covers both.
		ASSERT_TRUE(Session.StepUntil([&]() {
			for (TActorIterator<AFieldTestActor> It(Session.GetClientWorld(0)); It; ++It)
			{
				Client = It->Field;
			}
			return Client && Access::Items(Client).Num() == 6;
		}));
		// Further steps give a client that wrongly ran its own starting state time to show extra
		// entries.
		Session.Step(10);
		EXPECT_EQ(Access::Items(Client).Num(), 6);
		// The client has no starting step because it doesn't simulate; its cells come from the
		// server. It still registers with its own world's subsystem.
		EXPECT_EQ(Access::LastStep(Client), INT64_MIN);
		EXPECT_NE(Access::LastStep(Server), INT64_MIN);
		EXPECT_TRUE(UVellmoraFarmSubsystem::Get(Client)->RegisteredFields.Contains(Client));
		for (int32 CellIndex = 0; CellIndex < 6; ++CellIndex)
		{
			// Replicated entries bypass AddCellEntry, so this also shows that the lookup works for
			// entries that arrived over the network.
			ASSERT_NE(Client->FindCellEntry(CellIndex), nullptr) << CellIndex;
			EXPECT_TRUE(Client->FindCellEntry(CellIndex)->HasFlag(Tilled));
		}
	}
}
