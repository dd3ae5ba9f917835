// Save records, the save-game object and the farm's persistence across map changes.

#include "Engine/NetDriver.h"
#include "EngineUtils.h"
#include "FieldTestKit.h"
#include "Kismet/GameplayStatics.h"
#include "Misc/FileHelper.h"
#include "Misc/OutputDevice.h"
#include "Misc/PackageName.h"
#include "Misc/Paths.h"
#include "Testing/NetSession.h"
#include "core/VellmoraFarmField.h"
#include "core/VellmoraFarmLand.h"
#include "core/VellmoraFarmManager.h"
#include "core/VellmoraFarmPersistence.h"
#include "core/VellmoraFarmSaveGame.h"
#include "core/VellmoraFarmSubsystem.h"

#include <filesystem>
#include <unistd.h>
#include <limits>

using namespace FieldTest;

namespace
{
	// A std::string compares by content with the char literals used here, and gtest can print it.
	std::string Utf8(const FString& S) { return S.ToUtf8(); }

	void MountPersistenceMaps()
	{
		// Maps the game's content root to the test folder, so this has to run before a map under
		// /Game/ is loaded.
		FPackageName::RegisterMountPoint(TEXT("/Game/"), FString(VE_SOURCE_DIR) + TEXT("/farming-plugin/Tests/PersistenceContent/"));
	}

	// A listen server with one client, playing the first persistence map.
	FNetSessionOptions ListenOnPersistA()
	{
		// Mounted here because the session loads MapName as soon as it starts.
		MountPersistenceMaps();
		FNetSessionOptions Options;
		Options.MapName = TEXT("/Game/Maps/PersistA");
		return Options;
	}

	// The one field of a placed field actor, by actor name.
	UVellmoraFarmFieldComponent* PlacedField(UWorld* World, const TCHAR* ActorName)
	{
		// A placed actor has the same name on the server and on its clients, so this lookup works
		// in either world. It returns null when the level has no such actor.
		for (TActorIterator<AVellmoraFarmField> It(World); It; ++It)
		{
			if (It->GetName() == ActorName)
			{
				return It->Field;
			}
		}
		return nullptr;
	}

	AVellmoraFarmLand* LandAt(UWorld* World, FIntPoint Chunk)
	{
		// Finds spawned land by its chunk coordinates. Null means that the chunk has no actor in
		// this world, which several tests expect.
		for (TActorIterator<AVellmoraFarmLand> It(World); It; ++It)
		{
			if (It->Chunk == Chunk)
			{
				return *It;
			}
		}
		return nullptr;
	}

	void AddTilled(UVellmoraFarmFieldComponent* Field, std::initializer_list<int32> Cells)
	{
		for (const int32 CellIndex : Cells)
		{
			Field->AddCellEntry(CellIndex).Flags = Tilled;
		}
	}

	// The step the field's clock anchors at for these farm hours (0.1 h steps).
	int64 StepAt(double Hours)
	{
		// 0.1f is slightly more than 0.1, so 10 hours divide to about 99.9999985. The small offset
		// does not lift that to 100, and the step is 99; likewise 12 hours give 119 and 8 give 79.
		// Write expected steps through this function, not as hours times ten.
		return (int64)FMath::FloorToDouble(Hours / (double)0.1f + 0.0000001);
	}

	// Collects the warnings logged while it is attached to GLog. The log keeps a plain pointer, so
	// detach the device before it goes out of scope.
	struct FWarnings : public FOutputDevice
	{
		TArray<FString> Lines;
		virtual void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName&) override
		{
			// Other verbosities are dropped, so that ordinary log lines do not disturb the exact
			// counts the test expects.
			if (Verbosity == ELogVerbosity::Warning)
			{
				Lines.Add(FString(V));
			}
		}
	};
}

TEST(FarmSaveRecords, DefaultsNamesAndSavedFields)
{
	const FVellmoraFarmCellSaveData Cell;
	EXPECT_EQ(Cell.CellIndex, -1);
	EXPECT_EQ(Cell.Flags, 0);
	const FVellmoraFarmFieldSaveData Field;
	EXPECT_FALSE(Field.bFreeLand);
	EXPECT_TRUE(Field.LandMap.IsNone());
	const FVellmoraFarmSaveData Farm;
	EXPECT_EQ(Farm.Version, 1);
	EXPECT_EQ(Farm.SeasonOverride, -1);
	EXPECT_EQ(Farm.TimeScale, 1.0f);
	EXPECT_EQ(Farm.SavedUtc.GetTicks(), 0);
	const UVellmoraFarmSaveGame* Save = GetDefault<UVellmoraFarmSaveGame>();
	EXPECT_EQ(Save->Version, 1);
	EXPECT_TRUE(UVellmoraFarmSaveGame::StaticClass()->IsChildOf(USaveGame::StaticClass()));

	// Struct and field names are the stored format; every field is saved.
	struct FCase
	{
		UStruct* Struct;
		const char* Name;
		int32 Fields;
	};
	// The counts pin the stored format. A new field needs the SaveGame flag and a higher count
	// here; a renamed struct fails on its name.
	for (const FCase& Case : {FCase{FVellmoraFarmCellSaveData::StaticStruct(), "VellmoraFarmCellSaveData", 17},
			 FCase{FVellmoraFarmFieldSaveData::StaticStruct(), "VellmoraFarmFieldSaveData", 6},
			 FCase{FVellmoraFarmWaterSaveData::StaticStruct(), "VellmoraFarmWaterSaveData", 4},
			 FCase{FVellmoraFarmSaveData::StaticStruct(), "VellmoraFarmSaveData", 8},
			 FCase{UVellmoraFarmSaveGame::StaticClass(), "VellmoraFarmSaveGame", 2}})
	{
		EXPECT_EQ(Utf8(Case.Struct->GetName()), Case.Name);
		int32 Saved = 0;
		for (TFieldIterator<FProperty> It(Case.Struct); It; ++It)
		{
			EXPECT_TRUE(It->HasAnyPropertyFlags(CPF_SaveGame)) << Case.Name << "." << Utf8(It->GetName());
			++Saved;
		}
		EXPECT_EQ(Saved, Case.Fields) << Case.Name;
	}
}

TEST(FarmSaveRecords, TwoFieldsWithoutIdOnOneActorShareItAndTheDesignerIsWarned)
{
	FScopedFarmSettings Settings;
	FTestWorld Test;
	Test.CreateEmptyWorld(FName(TEXT("SharedIds")));
	Test.StartPlay();
	FWarnings Warnings;
	GLog->AddOutputDevice(&Warnings);

	FActorSpawnParameters Params;
	// Deferring construction leaves room to add a second field before the actor finishes spawning,
	// so both are present when the actor begins play.
	Params.bDeferConstruction = true;
	AFieldTestActor* Actor = Cast<AFieldTestActor>(Test.GetWorld()->SpawnActor(AFieldTestActor::StaticClass(), nullptr, nullptr, Params));
	UVellmoraFarmFieldComponent* Second = NewObject<UVellmoraFarmFieldComponent>(Actor, TEXT("SecondField"));
	Second->bFollowGround = false;
	Second->SetupAttachment(Actor->Field);
	Second->RegisterComponent();
	Actor->FinishSpawning(FTransform());
	GLog->RemoveOutputDevice(&Warnings);

	EXPECT_EQ(Actor->Field->GetResolvedFieldId(), Second->GetResolvedFieldId()) << "the id format is part of saves";
	// Exactly one warning is expected for the pair, not one from each field.
	ASSERT_EQ(Warnings.Lines.Num(), 1) << Utf8(FString::Join(Warnings.Lines, TEXT("\n")));
	EXPECT_TRUE(Warnings.Lines[0].Contains(TEXT("Give each its own FieldId"))) << Utf8(Warnings.Lines[0]);

	// With ids of their own nobody is warned.
	Warnings.Lines.Reset();
	GLog->AddOutputDevice(&Warnings);
	SpawnField(Test.GetWorld(), [](UVellmoraFarmFieldComponent* Field) { Field->FieldId = TEXT("Own"); });
	GLog->RemoveOutputDevice(&Warnings);
	EXPECT_EQ(Warnings.Lines.Num(), 0);
}

namespace
{
	class FieldSaveData : public FieldComponent
	{
	protected:
		void SetUp() override
		{
			// The base fixture comes first because the next line spawns into its world.
			FieldComponent::SetUp();
			Manager = Test.GetWorld()->SpawnActor<AVellmoraFarmManager>(AVellmoraFarmManager::StaticClass(), FTransform());
			// The clock stands at 10 hours in all tests of this fixture. The StepAt(10.0)
			// expectations in the load cases depend on it.
			Manager->SetFarmHours(10.0f);
		}

		AVellmoraFarmManager* Manager = nullptr;
	};
}

TEST_F(FieldSaveData, RecordRoundTripsEveryCellAndCatchesUpToTheClock)
{
	UVellmoraCropDefinition* Crop = MakeCrop(48.0f);
	UVellmoraFarmFieldComponent* Source = Spawn([](UVellmoraFarmFieldComponent* F) { F->FieldId = TEXT("Source"); });
	FVellmoraFarmCell& Planted = Plant(Source, 5, Crop, 0.7f);
	Planted.HarvestCount = 3;
	Planted.Seed = 0x12345678;
	AddTilled(Source, {2});
	const FVellmoraFarmFieldSaveData Record = Source->GetFieldSaveData();
	EXPECT_EQ(Record.FieldId, FName(TEXT("Source")));
	// The tolerance is one simulation step: the step for 10 hours is 99, which is 9.9 hours.
	EXPECT_NEAR(Record.SimulatedHours, 10.0, 0.1);
	ASSERT_EQ(Record.Cells.Num(), 2);
	// Cell 5 was added before cell 2, and the record keeps that order instead of sorting by index.
	// Cells[1] is therefore the bare tilled cell, which has no crop.
	const FVellmoraFarmCellSaveData& Saved = Record.Cells[0];
	EXPECT_EQ(Saved.CellIndex, 5);
	EXPECT_EQ(Saved.Crop, FSoftObjectPath(Crop));
	EXPECT_EQ(Saved.CropId, Crop->GetCropId());
	EXPECT_EQ(Saved.HarvestCount, 3);
	EXPECT_TRUE(Record.Cells[1].Crop.IsNull());

	UVellmoraFarmFieldComponent* Target = Spawn([](UVellmoraFarmFieldComponent* F) { F->FieldId = TEXT("Target"); });
	// Moves the clock on between saving and loading, so the target has from step 99 to step 119 to
	// make up.
	Manager->SetFarmHours(12.0f);
	Target->LoadFieldSaveData(Record);
	ASSERT_EQ(Target->GetCellEntries().Num(), 2);
	const FVellmoraFarmCell* Loaded = Target->FindCellEntry(5);
	ASSERT_NE(Loaded, nullptr);
	EXPECT_EQ(Target->GetCellCrop(5), Crop);
	EXPECT_EQ(Loaded->HarvestCount, 3);
	// The variation is the low 16 bits of the seed: 0x12345678 gives 0x5678. It is derived on
	// load, so a plant keeps its look.
	EXPECT_EQ(Loaded->Variation, 0x5678);
	EXPECT_GT(Loaded->Growth, 0.0f) << "two hours of catch-up";
	EXPECT_EQ(Access::LastStep(Target), StepAt(12.0)) << "caught up to the clock";
}

// What a record from outside may carry, and what the field makes of it.
TEST_F(FieldSaveData, LoadTurnsWhatARecordMayCarryIntoASoundField)
{
	UVellmoraCropDefinition* Crop = MakeCrop();
	const float NaN = std::numeric_limits<float>::quiet_NaN();
	const float Inf = std::numeric_limits<float>::infinity();
	// Sets index and flags and leaves the rest at the record's defaults, so a case shows just the
	// values it is about.
	auto CellRecord = [](int32 Index, uint8 Flags) {
		FVellmoraFarmCellSaveData Cell;
		Cell.CellIndex = Index;
		Cell.Flags = Flags;
		return Cell;
	};

	// Make puts unusual values into an empty record, and Check inspects the field after the load.
	// A new case needs no more than another entry in the table.
	struct FCase
	{
		const char* Name;
		TFunction<void(FVellmoraFarmFieldSaveData&)> Make;
		TFunction<void(UVellmoraFarmFieldComponent*)> Check;
	};
	const TArray<FCase> Cases = {
		{"non-finite numbers read 0",
			[&](FVellmoraFarmFieldSaveData& R) {
				FVellmoraFarmCellSaveData C = CellRecord(1, Tilled);
				C.Crop = FSoftObjectPath(Crop);
				// Puts a NaN or an infinity into four different numbers at once, so that one
				// missed conversion is enough to fail the case.
				C.Growth = NaN;
				C.Moisture = Inf;
				C.CareSum = -Inf;
				C.EmptyHours = NaN;
				R.Cells.Add(C);
			},
			[](UVellmoraFarmFieldComponent* F) {
				const FVellmoraFarmCell* C = F->FindCellEntry(1);
				ASSERT_NE(C, nullptr);
				EXPECT_TRUE(FMath::IsFinite(C->Growth) && FMath::IsFinite(C->Moisture) && FMath::IsFinite(C->CareSum) && FMath::IsFinite(C->EmptyHours));
				EXPECT_EQ(C->CareSum, 0.0f);
			}},
		{"a negative harvest count reads 0",
			[&](FVellmoraFarmFieldSaveData& R) {
				FVellmoraFarmCellSaveData C = CellRecord(1, Tilled);
				C.Crop = FSoftObjectPath(Crop);
				C.HarvestCount = -7;
				R.Cells.Add(C);
			},
			[](UVellmoraFarmFieldComponent* F) { EXPECT_EQ(F->FindCellEntry(1)->HarvestCount, 0); }},
		{"a record from ahead of the clock anchors at now",
			[&](FVellmoraFarmFieldSaveData& R) {
				// The record claims 500 hours while the clock is at 10. Anchoring at 500 would
				// leave the field waiting 490 hours before it simulated again.
				R.SimulatedHours = 500.0;
				R.Cells.Add(CellRecord(0, Tilled));
			},
			[](UVellmoraFarmFieldComponent* F) { EXPECT_EQ(Access::LastStep(F), StepAt(10.0)); }},
		{"a non-finite simulated time anchors at now", [](FVellmoraFarmFieldSaveData& R) { R.SimulatedHours = std::numeric_limits<double>::quiet_NaN(); },
			[](UVellmoraFarmFieldComponent* F) { EXPECT_EQ(Access::LastStep(F), StepAt(10.0)); }},
		{"an unknown crop keeps only tilled, weeds and irrigated; untilled cells go",
			[&](FVellmoraFarmFieldSaveData& R) {
				// Sets all eight flag bits, so that whatever the load does not mask away will show
				// up in the check.
				FVellmoraFarmCellSaveData C = CellRecord(1, 0xFF);
				C.Crop = FSoftObjectPath(TEXT("/VellmoraFarming/Data/Crops/DA_Crop_Nothing.DA_Crop_Nothing"));
				C.CropId = TEXT("Nothing");
				R.Cells.Add(C);
				// Ripe and weedy but not tilled, so the whole cell is dropped.
				R.Cells.Add(CellRecord(2, Ripe | Weeds));
				// The grid has 32 x 8 = 256 cells, numbered 0 to 255. This index and the 256 below
				// lie just outside it at either end, so of the four records one cell survives.
				R.Cells.Add(CellRecord(-1, Tilled));
				R.Cells.Add(CellRecord(256, Tilled));
			},
			[](UVellmoraFarmFieldComponent* F) {
				ASSERT_EQ(F->GetCellEntries().Num(), 1);
				// Irrigated is kept, then recomputed from the sprinklers: none waters here.
				EXPECT_EQ(F->FindCellEntry(1)->Flags & ~NeedsWater, Tilled | Weeds);
				// Slot 0 means that the cell has no crop.
				EXPECT_EQ(F->FindCellEntry(1)->CropSlot, 0);
			}},
		{"a crop without a free table slot is masked as an unknown one",
			[&](FVellmoraFarmFieldSaveData& R) {
				// 254 crops fill the table, one cell each; the 255th finds no slot.
				for (int32 I = 0; I < 255; ++I)
				{
					// Cells 0 to 253 get a crop of their own. Cell 254 gets the crop that no
					// longer fits, together with flags that make sense only for a planted cell.
					FVellmoraFarmCellSaveData C = CellRecord(I, Tilled | (I == 254 ? (Ripe | Withered | Pests) : 0));
					UVellmoraCropDefinition* Own = I == 254 ? Crop : NewObject<UVellmoraCropDefinition>();
					// The record refers to the crop by path alone, which does not keep an object
					// alive. Rooting it makes sure the path still resolves when the field loads.
					Own->AddToRoot();
					C.Crop = FSoftObjectPath(Own);
					R.Cells.Add(C);
				}
			},
			[&](UVellmoraFarmFieldComponent* F) {
				EXPECT_EQ(F->GetCropTable().Num(), 254);
				const FVellmoraFarmCell* Last = F->FindCellEntry(254);
				ASSERT_NE(Last, nullptr);
				// The cell itself stays, since it is tilled and within the grid. It loses just the
				// crop and the flags that depend on one.
				EXPECT_EQ(Last->CropSlot, 0);
				EXPECT_EQ(Last->Flags & (Ripe | Withered | Pests), 0) << "no crop, so nothing ripe, dead or infested";
			}},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FVellmoraFarmFieldSaveData Record;
		Case.Make(Record);
		// A fresh field for each case, so that nothing from the previous load can carry over.
		UVellmoraFarmFieldComponent* Field = Spawn([](UVellmoraFarmFieldComponent* F) { F->Columns = 32; F->Rows = 8; });
		Field->LoadFieldSaveData(Record);
		Case.Check(Field);
	}
}

TEST(FarmPersistence, FieldsComeBackAfterAToBToAWhileBWaits)
{
	FScopedFarmSettings Settings;
	// StepAt assumes steps of 0.1 hours, so the setting is fixed here and not left to its default.
	Settings->SimulationStepHours = 0.1f;
	MountPersistenceMaps();
	FTestWorld Test;
	FString Error;
	ASSERT_TRUE(Test.LoadMap(TEXT("/Game/Maps/PersistA"), Error)) << Utf8(Error);
	UVellmoraFarmFieldComponent* PlotA = PlacedField(Test.GetWorld(), TEXT("PlotA"));
	ASSERT_NE(PlotA, nullptr);
	ASSERT_EQ(PlotA->GetCellEntries().Num(), 12) << "pre-tilled";
	// Leaves 10 of the 12 cells. A field that was pre-tilled again on return would show 12, so the
	// count tells a restored field from a new one.
	PlotA->RemoveCellEntry(0);
	PlotA->RemoveCellEntry(1);
	UVellmoraFarmSubsystem::Get(Test.GetWorld())->GetManager(false)->AdvanceHours(5.0f);

	ASSERT_TRUE(Test.LoadMap(TEXT("/Game/Maps/PersistB"), Error)) << Utf8(Error);
	// The store belongs to the game instance and not to the world, so this pointer is still good
	// after the next map change.
	UVellmoraFarmPersistence* Store = UVellmoraFarmPersistence::Get(Test.GetWorld());
	// The key is the map name and the actor name. The pointer leads into the container, so it is
	// used before the next travel changes the entries.
	const FVellmoraFarmFieldSaveData* ParkedA = Store->PendingFields.Find(TEXT("PersistA.PlotA"));
	ASSERT_NE(ParkedA, nullptr);
	EXPECT_EQ(ParkedA->Cells.Num(), 10);
	UVellmoraFarmFieldComponent* PlotB = PlacedField(Test.GetWorld(), TEXT("PlotB"));
	ASSERT_EQ(PlotB->GetCellEntries().Num(), 4);
	PlotB->RemoveCellEntry(3);
	AVellmoraFarmManager* ManagerB = UVellmoraFarmSubsystem::Get(Test.GetWorld())->GetManager(false);
	EXPECT_DOUBLE_EQ(ManagerB->GetFarmHours(), 5.0) << "the clock goes on";
	// 5 + 3 = 8 hours on the clock, while A's field was parked at 5. Its return has to make up the
	// three hours spent in B.
	ManagerB->AdvanceHours(3.0f);

	ASSERT_TRUE(Test.LoadMap(TEXT("/Game/Maps/PersistA"), Error)) << Utf8(Error);
	// The old component went away with its world, so the field has to be looked up again.
	PlotA = PlacedField(Test.GetWorld(), TEXT("PlotA"));
	EXPECT_EQ(PlotA->GetCellEntries().Num(), 10) << "back with its cells, not pre-tilled again";
	EXPECT_EQ(PlotA->FindCellEntry(0), nullptr);
	EXPECT_EQ(PlotA->GetLastStep(), StepAt(8.0)) << "caught up to the clock at 8 farm hours";
	// Taking a record back removes it from the store, so it cannot be applied a second time.
	EXPECT_FALSE(Store->PendingFields.Contains(TEXT("PersistA.PlotA")));
	const FVellmoraFarmFieldSaveData* ParkedB = Store->PendingFields.Find(TEXT("PersistB.PlotB"));
	ASSERT_NE(ParkedB, nullptr) << "B's field waits";
	EXPECT_EQ(ParkedB->Cells.Num(), 3);
}

TEST(FarmPersistence, AStreamedSubLevelParksItsFieldAndTakesItBack)
{
	FScopedFarmSettings Settings;
	MountPersistenceMaps();
	FTestWorld Test;
	FString Error;
	ASSERT_TRUE(Test.LoadMap(TEXT("/Game/Maps/PersistA"), Error)) << Utf8(Error);
	UWorld* World = Test.GetWorld();
	// The two flags ask for a visible level and a blocking load, so the field can be looked up on
	// the next line without ticking.
	UGameplayStatics::LoadStreamLevel(World, TEXT("PersistSub"), true, true);
	UVellmoraFarmFieldComponent* Sub = PlacedField(World, TEXT("SubPlot"));
	ASSERT_NE(Sub, nullptr);
	// The id starts with the sub-level's name, not that of the map it is streamed into. The record
	// is therefore found again under the same key.
	EXPECT_EQ(Sub->GetResolvedFieldId(), FName(TEXT("PersistSub.SubPlot")));
	Sub->RemoveCellEntry(0);

	UGameplayStatics::UnloadStreamLevel(World, TEXT("PersistSub"), true);
	UVellmoraFarmPersistence* Store = UVellmoraFarmPersistence::Get(World);
	ASSERT_TRUE(Store->PendingFields.Contains(TEXT("PersistSub.SubPlot")));
	// The plot had three cells and one was removed. The unload by itself parks the field; the main
	// world stays in place.
	EXPECT_EQ(Store->PendingFields[TEXT("PersistSub.SubPlot")].Cells.Num(), 2);

	UGameplayStatics::LoadStreamLevel(World, TEXT("PersistSub"), true, true);
	Sub = PlacedField(World, TEXT("SubPlot"));
	ASSERT_NE(Sub, nullptr);
	EXPECT_EQ(Sub->GetCellEntries().Num(), 2);
	EXPECT_EQ(Sub->FindCellEntry(0), nullptr);
	EXPECT_FALSE(Store->PendingFields.Contains(TEXT("PersistSub.SubPlot")));
}

TEST(FarmPersistence, FreeLandComesBackToItsOwnMapOnly)
{
	FScopedFarmSettings Settings;
	MountPersistenceMaps();
	FTestWorld Test;
	FString Error;
	ASSERT_TRUE(Test.LoadMap(TEXT("/Game/Maps/PersistA"), Error)) << Utf8(Error);
	UVellmoraFarmSubsystem* Farm = UVellmoraFarmSubsystem::Get(Test.GetWorld());
	AVellmoraFarmLand* Land = Farm->SpawnLand(FIntPoint(1, 2), 0.0f);
	ASSERT_NE(Land, nullptr);
	// The chunk must hold cells to be parked at all. The second chunk, spawned without any, shows
	// the other side of that rule.
	AddTilled(Land->Field, {3, 9});
	ASSERT_NE(Farm->SpawnLand(FIntPoint(3, 3), 0.0f), nullptr) << "an empty chunk";

	ASSERT_TRUE(Test.LoadMap(TEXT("/Game/Maps/PersistB"), Error)) << Utf8(Error);
	UVellmoraFarmPersistence* Store = UVellmoraFarmPersistence::Get(Test.GetWorld());
	// A free land id is made from the chunk coordinates and does not name the map, so LandMap in
	// the record has to say where it belongs.
	const FVellmoraFarmFieldSaveData* Parked = Store->PendingFields.Find(TEXT("FarmLand_1_2"));
	ASSERT_NE(Parked, nullptr);
	EXPECT_TRUE(Parked->bFreeLand);
	EXPECT_EQ(Parked->LandChunk, FIntPoint(1, 2));
	EXPECT_EQ(Parked->LandMap, FName(TEXT("PersistA")));
	EXPECT_FALSE(Store->PendingFields.Contains(TEXT("FarmLand_3_3"))) << "a chunk without cells parks nothing";

	// Map B has its own chunk at those coordinates; it starts empty and leaves A's record alone.
	EXPECT_EQ(LandAt(Test.GetWorld(), FIntPoint(1, 2)), nullptr) << "B's manager spawns only B's chunks";
	AVellmoraFarmLand* Other = UVellmoraFarmSubsystem::Get(Test.GetWorld())->SpawnLand(FIntPoint(1, 2), 0.0f);
	ASSERT_NE(Other, nullptr);
	EXPECT_EQ(Other->Field->GetCellEntries().Num(), 0);
	// B's chunk has the same key as A's record. The record must survive, because its LandMap names
	// another map.
	EXPECT_TRUE(Store->PendingFields.Contains(TEXT("FarmLand_1_2")));

	// B's chunk is still empty, so leaving B parks nothing that could overwrite A's record under
	// the shared key.
	ASSERT_TRUE(Test.LoadMap(TEXT("/Game/Maps/PersistA"), Error)) << Utf8(Error);
	Land = LandAt(Test.GetWorld(), FIntPoint(1, 2));
	ASSERT_NE(Land, nullptr) << "the manager spawns the parked chunk as it begins play";
	EXPECT_EQ(Land->Field->GetCellEntries().Num(), 2);
	EXPECT_NE(Land->Field->FindCellEntry(9), nullptr);
	EXPECT_EQ(LandAt(Test.GetWorld(), FIntPoint(3, 3)), nullptr);
	EXPECT_FALSE(Store->PendingFields.Contains(TEXT("FarmLand_1_2")));
}

TEST(FarmPersistence, WithoutAGameInstanceNothingIsParkedOrTaken)
{
	FScopedFarmSettings Settings;
	// Built by hand instead of through FTestWorld, so that the world has no game instance and
	// therefore no store.
	UWorld* World = UWorld::CreateWorld(EWorldType::Game, false, FName(TEXT("NoInstance")), nullptr, true, nullptr);
	World->InitializeActorsForPlay();
	World->BeginPlay();
	AFieldTestActor* Actor = SpawnField(World, [](UVellmoraFarmFieldComponent* F) {
		F->FieldId = TEXT("Lonely");
		F->bPreTilled = true;
	});
	EXPECT_EQ(UVellmoraFarmPersistence::Get(World), nullptr);
	EXPECT_EQ(Actor->Field->GetCellEntries().Num(), 48) << "the starting state applies";
	// Calls the end of play directly with the reason given on a map change, the moment when a
	// field would park its cells. Without a store it has to return quietly.
	Access::EndPlay(Actor->Field, EEndPlayReason::LevelTransition);
	World->DestroyWorld(false);
	// Lets the collector take the world, which the root set would otherwise keep alive after its
	// destruction.
	World->RemoveFromRoot();
}

TEST(FarmPersistence, RoundTripOnAListenServerWithAClient)
{
	FScopedFarmSettings Settings;
	FNetSession Session(ListenOnPersistA());
	FString Error;
	ASSERT_TRUE(Session.Start(Error)) << Utf8(Error);
	UVellmoraFarmFieldComponent* PlotA = PlacedField(Session.GetServerWorld(), TEXT("PlotA"));
	PlotA->RemoveCellEntry(0);
	AVellmoraFarmLand* Land = UVellmoraFarmSubsystem::Get(Session.GetServerWorld())->SpawnLand(FIntPoint(-1, 0), 0.0f);
	AddTilled(Land->Field, {4});
	// Gives the client time to receive the removed cell and the new chunk before the travel
	// starts.
	Session.Step(10);

	// The server travels first, then the client has to join again, and the last 30 frames let
	// fields and land replicate. Pointers into the old worlds must not be used after this.
	auto Travel = [&](const TCHAR* Map) {
		ASSERT_TRUE(Session.ServerTravel(Map, Error)) << Utf8(Error);
		ASSERT_TRUE(Session.StepUntil([&]() { return Session.GetClientDriver(0)->HasJoined(); })) << "the client follows";
		Session.Step(30);
	};
	Travel(TEXT("/Game/Maps/PersistB"));
	EXPECT_TRUE(Session.GetClientWorld(0)->GetMapName().Contains(TEXT("PersistB"))) << Utf8(Session.GetClientWorld(0)->GetMapName());
	Travel(TEXT("/Game/Maps/PersistA"));
	EXPECT_EQ(Session.GetTravelCount(), 2);

	// Both worlds are fetched after the last travel. Checking the client too proves that the
	// restored state was replicated and not merely rebuilt on the server.
	for (UWorld* World : {Session.GetServerWorld(), Session.GetClientWorld(0)})
	{
		SCOPED_TRACE(World->GetNetMode() == NM_Client ? "client" : "server");
		UVellmoraFarmFieldComponent* Field = PlacedField(World, TEXT("PlotA"));
		ASSERT_NE(Field, nullptr);
		// 12 pre-tilled cells less the one removed before the first travel.
		EXPECT_EQ(Field->GetCellEntries().Num(), 11);
		EXPECT_EQ(Field->FindCellEntry(0), nullptr);
		AVellmoraFarmLand* Back = LandAt(World, FIntPoint(-1, 0));
		ASSERT_NE(Back, nullptr) << "the chunk spawns on the server and replicates";
		// A negative coordinate keeps its minus sign in the id, which has to read the same on both
		// machines.
		EXPECT_EQ(Utf8(Back->Field->GetResolvedFieldId().ToString()), "FarmLand_-1_0");
		EXPECT_EQ(Back->Field->GetCellEntries().Num(), 1);
	}
}

TEST(FarmPersistence, AClientBackInItsOldWorldAfterAFailedTravelDropsTheCellsTheServerDropped)
{
	FScopedFarmSettings Settings;
	FNetSession Session(ListenOnPersistA());
	FString Error;
	ASSERT_TRUE(Session.Start(Error)) << Utf8(Error);
	Session.Step(10);
	UWorld* ClientWorld = Session.GetClientWorld(0);
	ASSERT_EQ(PlacedField(ClientWorld, TEXT("PlotA"))->GetCellEntries().Num(), 12);

	// The map cannot be read: both machines stay in their worlds and the client joins again, while
	// the server's field loses a cell the client still holds.
	EXPECT_FALSE(Session.ServerTravel(TEXT("/Game/Maps/NoSuchMap"), Error));
	// Removed before the client has joined again, so the client still holds 12 cells and has to
	// drop the extra one when it compares itself with the server's state.
	PlacedField(Session.GetServerWorld(), TEXT("PlotA"))->RemoveCellEntry(0);
	ASSERT_TRUE(Session.StepUntil([&]() { return Session.GetClientDriver(0)->HasJoined(); })) << "the client comes back";
	Session.Step(30);

	// The same world pointer shows that the client did not load the map anew. In a new world the
	// count of 11 would say nothing about old cells being dropped.
	ASSERT_EQ(Session.GetClientWorld(0), ClientWorld);
	UVellmoraFarmFieldComponent* Field = PlacedField(ClientWorld, TEXT("PlotA"));
	EXPECT_EQ(Field->GetCellEntries().Num(), 11);
	EXPECT_EQ(Field->FindCellEntry(0), nullptr);
}

TEST(FarmSaveSlot, TheFarmSaveGameGoesThroughASlotInEitherEncoding)
{
	FScopedFarmSettings Settings;
	// Remembered because the project folder is a global setting, which is changed below and put
	// back at the end.
	const FString Project = FPaths::ProjectDir();
	const FString OldFile = FString(VE_SOURCE_DIR) + TEXT("/farming-plugin/Tests/PersistenceContent/FarmSaveFormat1.sav");
	TArray<uint8> Old;
	ASSERT_TRUE(FFileHelper::LoadFileToArray(Old, *OldFile));
	ASSERT_EQ(Old[4], 1) << "kept in the first, tagged encoding";
	// Used for the old file and again for the slot, so both encodings must give the same values.
	// Null is tested first, as both a failed load and a failed cast end up here.
	auto Check = [](const UVellmoraFarmSaveGame* Save) {
		ASSERT_NE(Save, nullptr) << Utf8(UGameplayStatics::GetLastSaveGameError());
		EXPECT_EQ(Save->Version, 1);
		EXPECT_DOUBLE_EQ(Save->Data.FarmHours, 42.5);
		EXPECT_EQ(Save->Data.SavedUtc.GetTicks(), 638000000000000000ll);
		EXPECT_EQ(Save->Data.TimeScale, 2.0f);
		EXPECT_EQ(Save->Data.SeasonOverride, 2);
		ASSERT_EQ(Save->Data.Fields.Num(), 1);
		const FVellmoraFarmFieldSaveData& Field = Save->Data.Fields[0];
		EXPECT_EQ(Field.FieldId, FName(TEXT("Old.Plot")));
		EXPECT_TRUE(Field.LandMap.IsNone());
		ASSERT_EQ(Field.Cells.Num(), 2);
		EXPECT_EQ(Field.Cells[1].CellIndex, 4);
		EXPECT_EQ(Field.Cells[1].CropId, FName(TEXT("Carrot")));
		EXPECT_EQ(Field.Cells[1].Crop, FSoftObjectPath(TEXT("/VellmoraFarming/Data/Crops/DA_Crop_Carrot.DA_Crop_Carrot")));
		// Compared exactly, as are the hours and the stored water: 0.5, 42.5 and 7.5 have exact
		// binary forms, so any difference comes from the encoding.
		EXPECT_EQ(Field.Cells[1].Growth, 0.5f);
		EXPECT_EQ(Field.Cells[1].Seed, -12345);
		ASSERT_EQ(Save->Data.WaterSources.Num(), 1);
		EXPECT_EQ(Save->Data.WaterSources[0].StoredWater, 7.5f);
	};
	const UVellmoraFarmSaveGame* FromOld = Cast<UVellmoraFarmSaveGame>(UGameplayStatics::LoadGameFromMemory(Old));
	Check(FromOld);

	// Through a slot in the compact encoding.
	const std::filesystem::path SlotDir = std::filesystem::temp_directory_path() / ("vellmora-farm-slot-" + std::to_string(::getpid()));
	// Save slots are written below the project folder. Pointing it at a temporary one keeps the
	// test away from real saves.
	FPaths::SetProjectDir(FString::FromUtf8(SlotDir.string()));
	// The cast removes the const that this test added to the loaded object, because SaveGameToSlot
	// takes a pointer to a non-const one.
	ASSERT_TRUE(UGameplayStatics::SaveGameToSlot(const_cast<UVellmoraFarmSaveGame*>(FromOld), TEXT("FarmSlot"), 0)) << Utf8(UGameplayStatics::GetLastSaveGameError());
	Check(Cast<UVellmoraFarmSaveGame>(UGameplayStatics::LoadGameFromSlot(TEXT("FarmSlot"), 0)));
	EXPECT_TRUE(UGameplayStatics::DeleteGameInSlot(TEXT("FarmSlot"), 0));
	// Put back before the cleanup, so that later tests in the process do not look for files in a
	// deleted folder.
	FPaths::SetProjectDir(Project);
	std::error_code Ignored;
	std::filesystem::remove_all(SlotDir, Ignored);
}
