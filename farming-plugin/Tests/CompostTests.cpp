#include "FarmObjectTestKit.h"

#include "GameFramework/Pawn.h"
#include "core/VellmoraFarmPersistence.h"
#include "core/VellmoraFarmSaveGame.h"
#include "farmer/VellmoraFarmTestInventory.h"

using namespace FarmObjectTest;

namespace
{
	UVellmoraFarmCompostComponent* SpawnFilled(UWorld* World, int32 Inside, int32 Ready = 0, float Progress = 0.0f)
	{
		UVellmoraFarmCompostComponent* Bin = SpawnBin(World, [](UVellmoraFarmCompostComponent*) {});
		Access::Inside(Bin) = Inside;
		Access::Ready(Bin) = Ready;
		Access::Progress(Bin) = Progress;
		return Bin;
	}
}

// Every three items become a unit over twelve farm hours; a long tick completes several units at
// once; a full bin composts nothing.
TEST_F(FarmObjects, ItemsBecomeCompostOverFarmHours)
{
	struct FRow
	{
		const char* What;
		int32 Inside;
		int32 Ready;
		float Progress;
		double Hours;
		int32 ReadyAfter;
		int32 InsideAfter;
		float ProgressAfter;
	};
	const FRow Rows[] = {
		{"three items, twelve hours", 3, 0, 0.0f, 12.0, 1, 0, 0.0f},
		{"six items, eighteen hours", 6, 0, 0.0f, 18.0, 1, 3, 0.5f},
		{"nine items, forty hours", 9, 0, 0.0f, 40.0, 3, 0, 0.0f},
		{"a unit under way", 3, 0, 0.75f, 3.0, 1, 0, 0.0f},
		{"a full bin keeps its progress", 5, 10, 0.3f, 50.0, 10, 5, 0.3f},
		{"a full bin with too few items", 2, 10, 0.3f, 50.0, 10, 2, 0.0f},
		{"a clock that stands still", 3, 0, 0.25f, 0.0, 0, 3, 0.25f},
	};
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(Row.What);
		UVellmoraFarmCompostComponent* Bin = SpawnFilled(World(), Row.Inside, Row.Ready, Row.Progress);
		AdvanceHours(Row.Hours);
		Access::Tick(Bin, 0.5f);
		EXPECT_EQ(Bin->GetCompostReady(), Row.ReadyAfter);
		EXPECT_EQ(Bin->GetItemsInside(), Row.InsideAfter);
		EXPECT_NEAR(Bin->GetProgress(), Row.ProgressAfter, 1e-6f);
	}
}

// The bin takes what all can still become compost within MaxStored and hands out what is ready.
TEST_F(FarmObjects, ABinTakesWhatItCanTurnIntoCompost)
{
	struct FRow
	{
		const char* What;
		int32 Ready;
		int32 Inside;
		int32 Add;
		int32 Accepted;
	};
	const FRow Rows[] = {
		{"an empty bin", 0, 0, 100, 30},
		{"nine units ready", 9, 0, 100, 3},
		{"items already inside", 0, 28, 5, 2},
		{"nothing", 0, 0, 0, 0},
		{"a negative count", 0, 0, -4, 0},
		{"a full bin", 10, 0, 1, 0},
	};
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(Row.What);
		UVellmoraFarmCompostComponent* Bin = SpawnFilled(World(), Row.Inside, Row.Ready);
		EXPECT_EQ(Bin->AddMaterial(Row.Add), Row.Accepted);
		EXPECT_EQ(Bin->GetItemsInside(), Row.Inside + Row.Accepted);
	}

	UVellmoraFarmCompostComponent* Bin = SpawnFilled(World(), 0, 2);
	EXPECT_EQ(Bin->TakeCompost(-1), 0);
	EXPECT_EQ(Bin->TakeCompost(5), 2);
	EXPECT_EQ(Bin->GetCompostReady(), 0);

	Access::Ready(Bin) = 3;
	Bin->GetOwner()->SetRole(ROLE_SimulatedProxy);
	EXPECT_EQ(Bin->TakeCompost(5), 0);
	EXPECT_EQ(Bin->AddMaterial(5), 0);
	EXPECT_EQ(Bin->GetCompostReady(), 3);
}

// Settings at their extremes still give a bin one of its own rules could leave, in a tick that ends
// at once, without arithmetic going out of range.
TEST_F(FarmObjects, ExtremeSettingsKeepTheBinInRange)
{
	struct FRow
	{
		const char* What;
		int32 MaxStored;
		int32 ItemsPerCompost;
		float HoursPerCompost;
		int32 Inside;
		double Hours;
		int32 ReadyAfter;
		int32 InsideAfter;
	};
	const FRow Rows[] = {
		{"no items or hours per unit, a huge bin", MAX_int32, 0, 0.0f, 0, 1.0, MAX_int32, 0},
		{"negative settings make nothing from nothing", MAX_int32, -3, -5.0f, 7, 1.0, MAX_int32, 7},
		{"a million hours of single-hour units", 1000000000, 0, 1.0f, 0, 1000000.0, 1000000, 0},
		{"three items per unit in a huge bin", MAX_int32, 3, 0.001f, 3000, 1000.0, 1000, 0},
	};
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(Row.What);
		UVellmoraFarmCompostComponent* Bin = SpawnBin(World(), [&](UVellmoraFarmCompostComponent* Each) {
			Each->MaxStored = Row.MaxStored;
			Each->ItemsPerCompost = Row.ItemsPerCompost;
			Each->HoursPerCompost = Row.HoursPerCompost;
		});
		Access::Inside(Bin) = Row.Inside;
		AdvanceHours(Row.Hours);
		Access::Tick(Bin, 0.5f);
		EXPECT_EQ(Bin->GetCompostReady(), Row.ReadyAfter);
		EXPECT_EQ(Bin->GetItemsInside(), Row.InsideAfter);
		EXPECT_GE(Bin->GetProgress(), 0.0f);
		EXPECT_LE(Bin->GetProgress(), 1.0f);
	}

	// The capacity rule of a huge bin saturates instead of overflowing.
	UVellmoraFarmCompostComponent* Huge = SpawnBin(World(), [](UVellmoraFarmCompostComponent* Each) {
		Each->MaxStored = 2000000000;
		Each->ItemsPerCompost = 3;
	});
	Access::Inside(Huge) = 10;
	EXPECT_EQ(Huge->AddMaterial(MAX_int32), MAX_int32 - 10);
	EXPECT_EQ(Huge->AddMaterial(1), 0);
}

// A record parked for the bin, or given it by a load, is made safe for this bin: counts that are not
// numbers or out of range convert to what the bin can hold, and the hours the record skipped do not
// count.
TEST_F(FarmObjects, ARecordGivesTheBinOnlyWhatItCanHold)
{
	struct FRow
	{
		const char* What;
		float StoredWater;
		int32 CompostReady;
		float CompostProgress;
		int32 Inside;
		int32 Ready;
		float Progress;
	};
	const FRow Rows[] = {
		{"rounded to the nearest item", 2.5f, 1, 0.25f, 3, 1, 0.25f},
		{"below half an item", -0.4f, 0, 0.0f, 0, 0, 0.0f},
		{"progress above 1", 6.0f, 0, 1.7f, 6, 0, 1.0f},
		{"numbers that are not", NAN, 0, NAN, 0, 0, 0.0f},
		{"infinite items", INFINITY, 0, -INFINITY, 30, 0, 0.0f},
		{"more items than a count holds", 3.0e9f, 2, 0.5f, 24, 2, 0.5f},
		{"two billion units ready", 9.0f, 2000000000, 0.0f, 0, 10, 0.0f},
		{"negative units ready", 9.0f, -5, 0.0f, 9, 0, 0.0f},
		{"items beside nine ready units", 20.0f, 9, 0.0f, 3, 9, 0.0f},
	};
	UVellmoraFarmPersistence* Persistence = UVellmoraFarmPersistence::Get(World());
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(Row.What);
		FVellmoraFarmWaterSaveData Record;
		Record.SourceId = FName(Row.What);
		Record.StoredWater = Row.StoredWater;
		Record.CompostReady = Row.CompostReady;
		Record.CompostProgress = Row.CompostProgress;

		// At begin play, from the persistence store.
		Persistence->PendingWaterSources.Add(Record.SourceId, Record);
		UVellmoraFarmCompostComponent* Parked = SpawnBin(World(), [&](UVellmoraFarmCompostComponent* Each) { Each->SourceId = Record.SourceId; });
		EXPECT_FALSE(Persistence->PendingWaterSources.Contains(Record.SourceId));

		// From a load, through the same helper, after the clock jumped.
		UVellmoraFarmCompostComponent* Loaded = SpawnBin(World(), [](UVellmoraFarmCompostComponent*) {});
		AdvanceHours(500.0);
		Loaded->ApplySavedRecord(Record);

		for (UVellmoraFarmCompostComponent* Bin : {Parked, Loaded})
		{
			EXPECT_EQ(Bin->GetItemsInside(), Row.Inside);
			EXPECT_EQ(Bin->GetCompostReady(), Row.Ready);
			EXPECT_EQ(Bin->GetProgress(), Row.Progress);
		}
		// The jump before the load does not compost.
		Access::Tick(Loaded, 0.5f);
		EXPECT_EQ(Loaded->GetCompostReady(), Row.Ready);
	}
}

// A pawn without a farmer takes the ready compost through an inventory that answers by name, and what
// it cannot take stays; the feedback plays where the server draws.
TEST_F(FarmObjects, APawnWithoutAFarmerTakesCompostThroughItsInventory)
{
	UVellmoraFarmCompostComponent* Bin = SpawnFilled(World(), 0, 4);
	APawn* Pawn = World()->SpawnActor<APawn>();
	UVellmoraFarmTestInventory* Inventory = NewObject<UVellmoraFarmTestInventory>(Pawn);
	Inventory->FreeSpace = 3;

	FText Prompt;
	EXPECT_TRUE(Bin->VellmoraGetInteraction(Pawn, Prompt));
	EXPECT_EQ(Prompt.ToString(), TEXT("Take compost (4)"));
	Bin->VellmoraInteract(Pawn);
	EXPECT_EQ(Inventory->GetItemCountById(FName(TEXT("Compost"))), 3);
	EXPECT_EQ(Bin->GetCompostReady(), 1);
	const TArray<FSoundEventRecord> Fertilize = FeedbackTest::SoundsNamed(TEXT("S_VellmoraFarm_Fertilize"));
	ASSERT_EQ(Fertilize.Num(), 1);
	EXPECT_EQ(Fertilize[0].Location, Bin->GetComponentLocation() + FVector(0, 0, 60));

	// An id of None hands nothing out, keeps the units and still plays.
	Bin->CompostItemId = NAME_None;
	Bin->VellmoraInteract(Pawn);
	EXPECT_EQ(Bin->GetCompostReady(), 1);
	EXPECT_EQ(FeedbackTest::SoundsNamed(TEXT("S_VellmoraFarm_Fertilize")).Num(), 2);

	// Nothing ready and no farmer: no prompt, nothing to do.
	Access::Ready(Bin) = 0;
	EXPECT_FALSE(Bin->VellmoraGetInteraction(Pawn, Prompt));
	Bin->VellmoraInteract(Pawn);
	EXPECT_EQ(Bin->GetItemsInside(), 0);
	EXPECT_EQ(FEffectsRecorder::Get().GetSounds().Num(), 2);
}
