// Saving and loading the whole farm on a listen server with a client.

#include "EngineUtils.h"
#include "FarmSaveTestTypes.h"
#include "FieldTestKit.h"
#include "Kismet/GameplayStatics.h"
#include "ManagerTestKit.h"
#include "Misc/FileHelper.h"
#include "Misc/PackageName.h"
#include "Misc/Paths.h"
#include "Testing/ChildProcess.h"
#include "Testing/NetSession.h"
#include "UObject/Package.h"
#include "core/VellmoraFarmLand.h"
#include "core/VellmoraFarmManager.h"
#include "core/VellmoraFarmPersistence.h"
#include "core/VellmoraFarmSubsystem.h"
#include "core/VellmoraFarmingLibrary.h"

#include <csignal>
#include <filesystem>
#include <limits>
#include <memory>
#include <unistd.h>

using namespace FieldTest;

namespace
{
	using Library = UVellmoraFarmingLibrary;
	namespace fs = std::filesystem;

	const FString Slot(TEXT("Farm"));
	constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
	constexpr float Inf = std::numeric_limits<float>::infinity();

	std::string Str(const FText& Text) { return Text.ToString().ToUtf8(); }

	// The farm objects keep these protected; tests reach them through reflection, as a save does not.
	template <typename T>
	T& Reflected(UObject* Object, const TCHAR* Name)
	{
		return *Object->GetClass()->FindPropertyByName(FName(Name))->ContainerPtrToValuePtr<T>(Object);
	}

	int64 StepAt(double Hours) { return (int64)FMath::FloorToDouble(Hours / (double)0.1f + 0.0000001); }

	// A listen server with one client. The server has a manager at farm hour 10 with its clock
	// driven from outside (it moves only when a test moves it), a field "Plot" of 4 x 3 cells, a
	// pre-tilled field "Tilled" of 2 x 2 and the farm objects; saves go to a folder of the test's own.
	class FarmSave : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			MountFarmContent();
			UseQuietSimulation(Settings);
			Settings->TimeMode = EVellmoraFarmTimeMode::External;
			PreviousProject = FPaths::ProjectDir();
			static int32 Counter = 0;
			SaveRoot = fs::temp_directory_path() / ("vellmora-farm-save-" + std::to_string(::getpid()) + "-" + std::to_string(++Counter));
			SetSaveRoot(FString::FromUtf8(SaveRoot.string().c_str()) + TEXT("/"));

			FNetSessionOptions Options;
			Options.NumClients = 1;
			Session = std::make_unique<FNetSession>(Options);
			FString Error;
			ASSERT_TRUE(Session->Start(Error)) << Error.ToUtf8();
			UWorld* World = Server();
			Manager = World->SpawnActor<AVellmoraFarmManager>();
			Manager->SetFarmHours(10.0f);
			Plot = SpawnField(World, [](UVellmoraFarmFieldComponent* F) {
				F->FieldId = TEXT("Plot");
				F->Columns = 4;
				F->Rows = 3;
			})->Field;
			Tilled = SpawnField(World, [](UVellmoraFarmFieldComponent* F) {
				F->FieldId = TEXT("Tilled");
				F->Columns = 2;
				F->Rows = 2;
				F->bPreTilled = true;
			})->Field;
			// Out of the fields' way: its sprinkler waters only its own ground.
			Objects = World->SpawnActor<AFarmObjectsTestActor>(AFarmObjectsTestActor::StaticClass(), FTransform(FVector(5000.0f, 0.0f, 0.0f)));
			Crop = MakeCrop(100.0f);
			Log = NewObject<UFieldTestEventLog>();
			Log->AddToRoot();
			Log->Bind(Plot);
			ASSERT_TRUE(Session->StepUntil([&]() { return ClientCopy(Plot->GetOwner()) && ClientCopy(Objects) && ClientCopy(Manager); }));
		}

		void TearDown() override
		{
			UGameplayStatics::SetSaveWriteFaultForTesting(UGameplayStatics::ESaveWriteFault::None);
			Session.reset();
			Log->RemoveFromRoot();
			Crop->RemoveFromRoot();
			FPaths::SetProjectDir(PreviousProject);
			std::error_code Ignored;
			fs::remove_all(SaveRoot, Ignored);
		}

		static void SetSaveRoot(const FString& Dir) { FPaths::SetProjectDir(Dir); }

		UWorld* Server() const { return Session->GetServerWorld(); }
		UWorld* Client() const { return Session->GetClientWorld(0); }

		template <typename T>
		T* ClientCopy(const T* Original) const
		{
			for (TActorIterator<T> It(Client()); It; ++It)
			{
				if (It->GetFName() == Original->GetFName())
				{
					return *It;
				}
			}
			return nullptr;
		}

		UVellmoraFarmFieldComponent* ClientField(const UVellmoraFarmFieldComponent* Field) const
		{
			const AFieldTestActor* Copy = ClientCopy(Cast<AFieldTestActor>(Field->GetOwner()));
			return Copy ? Copy->Field : nullptr;
		}

		// In a package of its own, so that a client finds the crop a field's table names.
		static UVellmoraCropDefinition* MakeCrop(float GrowthHours)
		{
			static int32 Made = 0;
			UPackage* Package = CreatePackage(*FString::Printf(TEXT("/Temp/FarmSaveCrops/DA_Crop_Test%d"), ++Made));
			return MakeCropIn(Package, GrowthHours);
		}

		static UVellmoraCropDefinition* MakeCropIn(UPackage* Package, float GrowthHours)
		{
			UVellmoraCropDefinition* Made = NewObject<UVellmoraCropDefinition>(Package, UVellmoraCropDefinition::StaticClass(), *FPackageName::GetShortName(Package->GetName()), RF_Public | RF_Standalone);
			Made->AddToRoot();
			Made->GrowthHours = GrowthHours;
			Made->MinTemperature = -100.0f;
			Made->MaxTemperature = 100.0f;
			Made->Seasons.bWinter = true;
			return Made;
		}

		// A watered crop in tilled soil, published as the cell actions publish it (free land in these
		// worlds has no ground to till).
		static void Plant(UVellmoraFarmFieldComponent* Field, int32 CellIndex, UVellmoraCropDefinition* What)
		{
			Field->SimulateTo(UVellmoraFarmSubsystem::GetFarmHoursNow(Field), false);
			const uint8 CropSlot = Field->AcquireCropSlot(What);
			FVellmoraFarmCell& Cell = Field->AddCellEntry(CellIndex);
			Cell.SetFlag(VellmoraCellFlags::Tilled, true);
			Cell.CropSlot = CropSlot;
			Cell.Moisture = 1.0f;
			Field->MarkCellChanged(Cell, true);
		}

		static float& BarrelWater(AFarmObjectsTestActor* Actor) { return Reflected<float>(Actor->Barrel, TEXT("StoredWater")); }
		static void FillBin(AFarmObjectsTestActor* Actor, int32 Ready, int32 Inside, float Progress)
		{
			Reflected<int32>(Actor->Bin, TEXT("CompostReady")) = Ready;
			Reflected<int32>(Actor->Bin, TEXT("ItemsInside")) = Inside;
			Reflected<float>(Actor->Bin, TEXT("Progress")) = Progress;
		}

		// Everything a load may change on the server, as the bytes of a save: the clock, every
		// field's cells, the farm objects and the records waiting in the store.
		TArray<uint8> Fingerprint() const
		{
			UVellmoraFarmSaveGame* Save = NewObject<UVellmoraFarmSaveGame>();
			Save->Data = Library::GetFarmSaveData(Server());
			Save->Data.SavedUtc = FDateTime();
			TArray<uint8> Bytes;
			UGameplayStatics::SaveGameToMemory(Save, Bytes);
			const UVellmoraFarmPersistence* Store = UVellmoraFarmPersistence::Get(Server());
			Bytes.Add((uint8)Store->PendingFields.Num());
			Bytes.Add((uint8)Store->PendingWaterSources.Num());
			return Bytes;
		}

		fs::path SlotFile() const { return SaveRoot / "Saved" / "SaveGames" / "Farm.sav"; }

		TArray<uint8> SlotBytes() const
		{
			TArray<uint8> Bytes;
			FFileHelper::LoadFileToArray(Bytes, *FString::FromUtf8(SlotFile().string().c_str()));
			return Bytes;
		}

		void WriteSlot(const TArray<uint8>& Bytes) const
		{
			ASSERT_TRUE(FFileHelper::SaveArrayToFile(Bytes, *FString::FromUtf8(SlotFile().string().c_str())));
		}

		FScopedFarmSettings Settings;
		FString PreviousProject;
		fs::path SaveRoot;
		std::unique_ptr<FNetSession> Session;
		AVellmoraFarmManager* Manager = nullptr;
		UVellmoraFarmFieldComponent* Plot = nullptr;
		UVellmoraFarmFieldComponent* Tilled = nullptr;
		AFarmObjectsTestActor* Objects = nullptr;
		UVellmoraCropDefinition* Crop = nullptr;
		UFieldTestEventLog* Log = nullptr;
	};
}

// The farm goes to a slot and comes back on the server, and the client sees it come back; the
// client's own save is refused without touching the slot, and its record holds no fields.
TEST_F(FarmSave, TheWholeFarmGoesToASlotAndComesBackOnEveryMachine)
{
	Plant(Plot, 1, Crop);
	Plant(Plot, 6, Crop);
	ASSERT_TRUE(Plot->TillCell(11, nullptr));
	Tilled->RemoveCellEntry(3);
	BarrelWater(Objects) = 12.5f;
	FillBin(Objects, 2, 4, 0.25f);
	Manager->SetRainIntensity(0.4f);
	Manager->SetTimeScale(3.0f);
	Manager->SetSeasonOverride(EVellmoraFarmSeason::Autumn, false);
	const TArray<uint8> Saved = Fingerprint();
	ASSERT_TRUE(Library::SaveFarmToSlot(Server(), Slot, 0)) << Str(Library::GetLastFarmSaveError());
	EXPECT_TRUE(Library::GetLastFarmSaveError().IsEmpty());
	EXPECT_TRUE(Library::DoesFarmSaveExist(Slot, 0));
	EXPECT_FALSE(Library::DoesFarmSaveExist(TEXT("Other"), 0));

	// A client's save: refused, the slot as it was, and its record what it documents.
	Session->Step(10);
	const TArray<uint8> Written = SlotBytes();
	EXPECT_FALSE(Library::SaveFarmToSlot(Client(), Slot, 0));
	EXPECT_EQ(Str(Library::GetLastFarmSaveError()), "Only the server can save the farm");
	EXPECT_FALSE(Library::SaveFarmToSlot(Client(), TEXT("ClientOnly"), 0));
	EXPECT_EQ(SlotBytes(), Written);
	EXPECT_FALSE(Library::DoesFarmSaveExist(TEXT("ClientOnly"), 0));
	const FVellmoraFarmSaveData ClientRecord = Library::GetFarmSaveData(Client());
	EXPECT_EQ(ClientRecord.Fields.Num(), 0);
	EXPECT_NEAR(ClientRecord.FarmHours, 10.0, 0.01);
	EXPECT_EQ(ClientRecord.WaterSources.Num(), 2) << "the client's view of the barrel and the bin";
	EXPECT_FALSE(Library::LoadFarmFromSlot(Client(), Slot, 0));
	EXPECT_EQ(Str(Library::GetLastFarmSaveError()), "Only the server can load the farm");

	// The farm changes, then the slot brings it back.
	Manager->AdvanceHours(30.0f);
	Plot->RemoveCellEntry(1);
	Plant(Plot, 3, Crop);
	ASSERT_TRUE(Tilled->TillCell(3, nullptr));
	BarrelWater(Objects) = 39.0f;
	FillBin(Objects, 0, 9, 0.5f);
	Manager->SetRainIntensity(0.0f);
	Manager->SetTimeScale(1.0f);
	Manager->SetSeasonOverride(EVellmoraFarmSeason::Spring, true);
	ASSERT_NE(Fingerprint(), Saved);
	ASSERT_TRUE(Library::LoadFarmFromSlot(Server(), Slot, 0)) << Str(Library::GetLastFarmSaveError());
	EXPECT_TRUE(Library::GetLastFarmSaveError().IsEmpty());
	EXPECT_EQ(Fingerprint(), Saved) << "the clock back at hour 10 and every field and object as saved";
	EXPECT_DOUBLE_EQ(Manager->GetFarmHours(), 10.0);

	ASSERT_TRUE(Session->StepUntil([&]() {
		const UVellmoraFarmFieldComponent* Copy = ClientField(Plot);
		return Copy->GetCellEntries().Num() == 3 && Copy->FindCellEntry(1) && !Copy->FindCellEntry(3) && ClientField(Tilled)->GetCellEntries().Num() == 3;
	}));
	Session->Step(10);
	AVellmoraFarmManager* ClientManager = ClientCopy(Manager);
	AFarmObjectsTestActor* ClientObjects = ClientCopy(Objects);
	EXPECT_NEAR(ClientManager->GetFarmHours(), 10.0, 0.01);
	EXPECT_EQ(ClientManager->GetTimeScale(), 3.0f);
	EXPECT_EQ(ClientManager->GetRainIntensity(), 0.4f);
	EXPECT_EQ(ClientManager->GetSeason(), EVellmoraFarmSeason::Autumn);
	EXPECT_EQ(BarrelWater(ClientObjects), 12.5f);
	EXPECT_EQ(ClientObjects->Bin->GetCompostReady(), 2);
	EXPECT_EQ(ClientObjects->Bin->GetItemsInside(), 4);
	EXPECT_EQ(ClientObjects->Bin->GetProgress(), 0.25f);
	EXPECT_EQ(ClientField(Plot)->GetCellCrop(6), Crop);
}

// Growth for the time the game was closed: what each time mode allows, nothing for a save from the
// future, and the restored clock reaches the client.
TEST_F(FarmSave, ClosedTimeGrowsAsTheTimeModeAllows)
{
	ManagerTest::FScopedFakeUtc Utc;
	struct FCase
	{
		const char* Name;
		EVellmoraFarmTimeMode Mode;
		bool bGrowWhileClosed;
		float TimeScale;
		double ClosedSeconds;
		double Added;
	};
	const FCase Cases[] = {
		{"real time at twice the pace, an hour closed", EVellmoraFarmTimeMode::RealTime, false, 2.0f, 3600.0, 2.0},
		{"the game clock, growing while closed, whatever its pace", EVellmoraFarmTimeMode::GameClock, true, 7.0f, 600.0, 5.0},
		{"the game clock, not growing while closed", EVellmoraFarmTimeMode::GameClock, false, 1.0f, 600.0, 0.0},
		{"an outside clock", EVellmoraFarmTimeMode::External, true, 1.0f, 3600.0, 0.0},
		{"a save from the future", EVellmoraFarmTimeMode::RealTime, false, 2.0f, -3600.0, 0.0},
	};
	Settings->RealSecondsPerGameHour = 120.0f;
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		Settings->TimeMode = Case.Mode;
		Settings->bGrowWhileGameClosed = Case.bGrowWhileClosed;
		Manager->SetTimeScale(Case.TimeScale);
		const double SavedHours = Manager->GetFarmHours();
		ASSERT_TRUE(Library::SaveFarmToSlot(Server(), Slot, 0));
		Utc.Advance(Case.ClosedSeconds);
		Manager->AdvanceHours(50.0f);
		ASSERT_TRUE(Library::LoadFarmFromSlot(Server(), Slot, 0));
		EXPECT_NEAR(Manager->GetFarmHours(), SavedHours + Case.Added, 1e-9);
		EXPECT_EQ(Plot->GetLastStep(), StepAt(SavedHours + Case.Added)) << "the fields caught up to the restored clock";
		const double Restored = Manager->GetFarmHours();
		EXPECT_TRUE(Session->StepUntil([&]() { return FMath::Abs(ClientCopy(Manager)->GetFarmHours() - Manager->GetFarmHours()) < 0.05; }));
		EXPECT_NEAR(Manager->GetFarmHours(), Restored, 0.05);
		Manager->SetFarmHours(10.0f);
	}
}

// A load far ahead of the field's record catches it up once, within MaxCatchUpHours and dry; the
// cells it replaces are not simulated to the new clock first.
TEST_F(FarmSave, ALoadFarAheadCatchesEachRecordUpOnceWithinTheBound)
{
	Settings->MaxCatchUpHours = 100.0f;
	Settings->DryingPerHour = 0.05f;
	Settings->RainWettingPerHour = 0.5f;
	Plant(Plot, 2, Crop);
	FVellmoraFarmSaveData Data = Library::GetFarmSaveData(Server());
	// A crop about to ripen in a cell the record does not hold.
	UVellmoraCropDefinition* Quick = MakeCrop(1.0f);
	Plant(Plot, 9, Quick);
	Plot->FindCellEntry(9)->Growth = 0.99f;
	Manager->SetRainIntensity(1.0f);
	Data.RainIntensity = 1.0f;

	auto GrowthAfterLoad = [&](double HoursAhead) {
		Data.FarmHours = 10.0 + HoursAhead;
		Log->Ripe.Reset();
		EXPECT_TRUE(Library::LoadFarmSaveData(Server(), Data));
		EXPECT_EQ(Log->Ripe.Num(), 0) << "nothing of the cells before the load lives on";
		EXPECT_EQ(Plot->FindCellEntry(9), nullptr);
		EXPECT_EQ(Plot->GetLastStep(), StepAt(10.0 + HoursAhead));
		const FVellmoraFarmCell* Cell = Plot->FindCellEntry(2);
		return Cell ? TPair<float, float>(Cell->Growth, Cell->Moisture) : TPair<float, float>(-1.0f, -1.0f);
	};
	const TPair<float, float> Bounded = GrowthAfterLoad(100.0);
	EXPECT_GT(Bounded.Key, 0.1f);
	EXPECT_LT(Bounded.Value, 0.9f) << "the catch-up runs without the restored rain";
	// Whole days further, so the bounded stretch sees the same hours of the day.
	const TPair<float, float> FarAhead = GrowthAfterLoad(100.0 + 24.0 * 200.0);
	EXPECT_NEAR(FarAhead.Key, Bounded.Key, 0.002f) << "4,900 hours more catch up as far as 100 do";
	EXPECT_NEAR(FarAhead.Value, Bounded.Value, 0.002f);
	Quick->RemoveFromRoot();
}

// A sprinkler draws for the farm hours since its previous supply step: across a load forward those
// are another session's hours, so the restored barrel keeps what the save says.
TEST_F(FarmSave, ALoadForwardDoesNotDrainTheRestoredBarrel)
{
	BarrelWater(Objects) = 30.0f;
	Session->Step(2);
	FVellmoraFarmSaveData Data = Library::GetFarmSaveData(Server());
	Data.FarmHours += 20.0;
	ASSERT_TRUE(Library::LoadFarmSaveData(Server(), Data));
	Session->Step(2);
	EXPECT_NEAR(BarrelWater(Objects), 30.0f, 0.01f) << "nothing drawn for the hours the load skipped";
}

// Fields the save does not name lose their cells, pre-tilled ones are tilled again, and all of them
// go on from the restored clock, also when the load moves the clock back; a record simulated past
// the restored clock is anchored at it.
TEST_F(FarmSave, FieldsTheSaveDoesNotNameStartAgainAtTheRestoredClock)
{
	Settings->DryingPerHour = 0.05f;
	FVellmoraFarmSaveData Data = Library::GetFarmSaveData(Server());
	Data.Fields.RemoveAll([](const FVellmoraFarmFieldSaveData& Record) { return Record.FieldId != FName(TEXT("Plot")); });
	ASSERT_EQ(Data.Fields.Num(), 1);
	Data.Fields[0].SimulatedHours = 95.0;
	Tilled->RemoveCellEntry(0);
	Plant(Tilled, 1, Crop);
	Manager->AdvanceHours(90.0f);
	ASSERT_TRUE(Library::LoadFarmSaveData(Server(), Data));

	EXPECT_EQ(Manager->GetFarmHours(), 10.0);
	EXPECT_EQ(Tilled->GetCellEntries().Num(), 4) << "tilled again on every usable cell";
	EXPECT_EQ(Tilled->GetCellCrop(1), nullptr) << "no crop comes back";
	EXPECT_EQ(Tilled->GetLastStep(), StepAt(10.0)) << "not standing still until hour 100 again";
	EXPECT_EQ(Plot->GetLastStep(), StepAt(10.0)) << "a record from ahead of the clock anchors at the clock";
	const float Moisture = Tilled->FindCellEntry(0)->Moisture;
	Manager->AdvanceHours(2.0f);
	EXPECT_EQ(Tilled->GetLastStep(), StepAt(12.0));
	EXPECT_LT(Tilled->FindCellEntry(0)->Moisture, Moisture) << "the soil dries from the restored hour on";
}

// Free land the save names is spawned again where it is missing; records of another map's fields
// and chunks wait in the store for that map.
TEST_F(FarmSave, FreeLandComesBackAndAnotherMapsRecordsWait)
{
	UVellmoraFarmSubsystem* Farm = UVellmoraFarmSubsystem::Get(Server());
	AVellmoraFarmLand* Land = Farm->SpawnLand(FIntPoint(2, -1), 0.0f);
	ASSERT_NE(Land, nullptr);
	Plant(Land->Field, 5, Crop);
	ASSERT_NE(Farm->SpawnLand(FIntPoint(4, 4), 0.0f), nullptr) << "a chunk without cells";
	UVellmoraFarmPersistence* Store = UVellmoraFarmPersistence::Get(Server());
	FVellmoraFarmFieldSaveData Away;
	Away.FieldId = TEXT("Elsewhere.Plot");
	Store->PendingFields.Add(Away.FieldId, Away);
	FVellmoraFarmFieldSaveData AwayLand;
	AwayLand.FieldId = AVellmoraFarmLand::MakeFieldId(FIntPoint(7, 7));
	AwayLand.bFreeLand = true;
	AwayLand.LandChunk = FIntPoint(7, 7);
	AwayLand.LandMap = TEXT("Elsewhere");
	AwayLand.Cells.AddDefaulted_GetRef().CellIndex = 0;
	AwayLand.Cells[0].Flags = VellmoraCellFlags::Tilled;
	Store->PendingFields.Add(AwayLand.FieldId, AwayLand);
	FVellmoraFarmWaterSaveData AwayWell;
	AwayWell.SourceId = TEXT("Elsewhere.Well.Water");
	AwayWell.StoredWater = 3.0f;
	Store->PendingWaterSources.Add(AwayWell.SourceId, AwayWell);

	const FVellmoraFarmSaveData Data = Library::GetFarmSaveData(Server());
	const FVellmoraFarmFieldSaveData* SavedLand = Data.Fields.FindByPredicate([](const FVellmoraFarmFieldSaveData& R) { return R.FieldId == FName(TEXT("FarmLand_2_-1")); });
	ASSERT_NE(SavedLand, nullptr);
	EXPECT_TRUE(SavedLand->bFreeLand);
	EXPECT_EQ(SavedLand->LandChunk, FIntPoint(2, -1));
	EXPECT_FALSE(Data.Fields.ContainsByPredicate([](const FVellmoraFarmFieldSaveData& R) { return R.FieldId == FName(TEXT("FarmLand_4_4")); }));

	Land->Destroy();
	Store->PendingFields.Reset();
	Store->PendingWaterSources.Reset();
	Session->Step(2);
	ASSERT_TRUE(Library::LoadFarmSaveData(Server(), Data));
	AVellmoraFarmLand* Back = Cast<AVellmoraFarmLand>(Farm->FindFieldById(TEXT("FarmLand_2_-1")) ? Farm->FindFieldById(TEXT("FarmLand_2_-1"))->GetOwner() : nullptr);
	ASSERT_NE(Back, nullptr) << "spawned again";
	EXPECT_NE(Back, Land);
	EXPECT_EQ(Back->Field->GetCellCrop(5), Crop);
	EXPECT_EQ(Farm->FindFieldById(AwayLand.FieldId), nullptr) << "another map's chunk is not spawned here";
	EXPECT_TRUE(Store->PendingFields.Contains(Away.FieldId));
	EXPECT_TRUE(Store->PendingFields.Contains(AwayLand.FieldId));
	EXPECT_FALSE(Store->PendingFields.Contains(TEXT("FarmLand_2_-1"))) << "the spawned chunk took its record";
	ASSERT_TRUE(Store->PendingWaterSources.Contains(AwayWell.SourceId));
	EXPECT_EQ(Store->PendingWaterSources[AwayWell.SourceId].StoredWater, 3.0f);
	ASSERT_TRUE(Session->StepUntil([&]() {
		const AVellmoraFarmLand* Copy = ClientCopy(Back);
		return Copy && Copy->Field->FindCellEntry(5) && Copy->Field->GetCellCrop(5) == Crop;
	})) << "the chunk reaches the client with its crop";
}

// A damaged, foreign or hostile file is refused whole with a reason, and the farm and the store
// stay as they were; values out of range in a sound one are clamped.
TEST_F(FarmSave, ADamagedSaveIsRefusedWholeAndChangesNothing)
{
	Plant(Plot, 4, Crop);
	BarrelWater(Objects) = 8.0f;
	ASSERT_TRUE(Library::SaveFarmToSlot(Server(), Slot, 0));
	const TArray<uint8> Good = SlotBytes();
	UVellmoraFarmPersistence::Get(Server())->PendingFields.Add(TEXT("Waiting"), FVellmoraFarmFieldSaveData());
	Manager->AdvanceHours(5.0f);
	Plant(Plot, 7, Crop);
	BarrelWater(Objects) = 30.0f;
	const TArray<uint8> Before = Fingerprint();

	auto Hostile = [&](TFunctionRef<void(FVellmoraFarmSaveData&)> Damage) {
		UVellmoraFarmSaveGame* Save = Cast<UVellmoraFarmSaveGame>(UGameplayStatics::LoadGameFromMemory(Good));
		Damage(Save->Data);
		TArray<uint8> Bytes;
		UGameplayStatics::SaveGameToMemory(Save, Bytes);
		return Bytes;
	};
	struct FCase
	{
		const char* Name;
		TArray<uint8> Bytes;
		const char* Reason;
	};
	TArray<uint8> Truncated = Good;
	Truncated.SetNum(Good.Num() - 9);
	TArray<uint8> Flipped = Good;
	Flipped[Good.Num() - 20] ^= 0x5A;
	TArray<uint8> Foreign;
	UGameplayStatics::SaveGameToMemory(NewObject<UOtherGameSaveGame>(), Foreign);
	const TArray<FCase> Cases = {
		{"empty", {}, "The save in slot Farm is damaged or unreadable"},
		{"truncated", Truncated, "The save in slot Farm is damaged or unreadable"},
		{"a flipped byte", Flipped, "The save in slot Farm is damaged or unreadable"},
		{"not a save at all", TArray<uint8>((const uint8*)"farm\n", 5), "The save in slot Farm is damaged or unreadable"},
		{"another game's save", Foreign, "Slot Farm holds no farm save"},
		{"a clock that is not a number", Hostile([](FVellmoraFarmSaveData& D) { D.FarmHours = std::numeric_limits<double>::quiet_NaN(); }), "The save is damaged: FarmHours is not a number"},
		{"an infinite time scale", Hostile([](FVellmoraFarmSaveData& D) { D.TimeScale = Inf; }), "The save is damaged: TimeScale is not a number"},
		{"a cell growing at infinity", Hostile([](FVellmoraFarmSaveData& D) { D.Fields[0].Cells[0].Growth = -Inf; }), "The save is damaged: Fields[0].Cells[0].Growth is not a number"},
		{"a field simulated to no time", Hostile([](FVellmoraFarmSaveData& D) { D.Fields[1].SimulatedHours = std::numeric_limits<double>::infinity(); }), "The save is damaged: Fields[1].SimulatedHours is not a number"},
		{"a barrel of no water", Hostile([](FVellmoraFarmSaveData& D) { D.WaterSources[0].StoredWater = NaN; }), "The save is damaged: WaterSources[0].StoredWater is not a number"},
		{"a bin of no progress", Hostile([](FVellmoraFarmSaveData& D) { D.WaterSources[1].CompostProgress = NaN; }), "The save is damaged: WaterSources[1].CompostProgress is not a number"},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		WriteSlot(Case.Bytes);
		EXPECT_FALSE(Library::LoadFarmFromSlot(Server(), Slot, 0));
		EXPECT_EQ(Str(Library::GetLastFarmSaveError()), Case.Reason);
		EXPECT_EQ(Fingerprint(), Before);
	}
	EXPECT_FALSE(Library::LoadFarmFromSlot(Server(), TEXT("Missing"), 0));
	EXPECT_EQ(Str(Library::GetLastFarmSaveError()), "There is no save in slot Missing");
	EXPECT_EQ(Fingerprint(), Before);

	// Finite values out of range: clamped as the manager and the objects clamp them.
	struct FClamp
	{
		const char* Name;
		TFunction<void(FVellmoraFarmSaveData&)> Make;
		TFunction<void()> Check;
	};
	const TArray<FClamp> Clamps = {
		{"a negative time scale and clock", [](FVellmoraFarmSaveData& D) { D.TimeScale = -5.0f; D.FarmHours = -50.0; },
			[&]() { EXPECT_EQ(Manager->GetTimeScale(), 0.0f); EXPECT_EQ(Manager->GetFarmHours(), 0.0); }},
		{"a huge time scale", [](FVellmoraFarmSaveData& D) { D.TimeScale = 1e9f; }, [&]() { EXPECT_EQ(Manager->GetTimeScale(), 100000.0f); }},
		{"rain beyond a downpour", [](FVellmoraFarmSaveData& D) { D.RainIntensity = 1.5f; }, [&]() { EXPECT_EQ(Manager->GetRainIntensity(), 1.0f); }},
		{"rain below none", [](FVellmoraFarmSaveData& D) { D.RainIntensity = -0.5f; }, [&]() { EXPECT_EQ(Manager->GetRainIntensity(), 0.0f); }},
		{"a fifth season", [](FVellmoraFarmSaveData& D) { D.SeasonOverride = 7; }, [&]() { EXPECT_EQ(Manager->GetSeason(), EVellmoraFarmSeason::Winter); }},
		{"an override below none", [](FVellmoraFarmSaveData& D) { D.SeasonOverride = -5; },
			[&]() { EXPECT_EQ(Reflected<int8>(Manager, TEXT("SeasonOverride")), -1); }},
		{"an overflowing barrel", [](FVellmoraFarmSaveData& D) { D.WaterSources[0].StoredWater = 1e30f; }, [&]() { EXPECT_EQ(BarrelWater(Objects), 40.0f); }},
		{"a barrel below empty", [](FVellmoraFarmSaveData& D) { D.WaterSources[0].StoredWater = -3.0f; }, [&]() { EXPECT_EQ(BarrelWater(Objects), 0.0f); }},
		{"half items round to the nearest", [](FVellmoraFarmSaveData& D) { D.WaterSources[1].StoredWater = 2.5f; D.WaterSources[1].CompostProgress = 1.7f; },
			[&]() { EXPECT_EQ(Objects->Bin->GetItemsInside(), 3); EXPECT_EQ(Objects->Bin->GetProgress(), 1.0f); }},
		{"a little below none", [](FVellmoraFarmSaveData& D) { D.WaterSources[1].StoredWater = -0.4f; D.WaterSources[1].CompostProgress = -1.0f; },
			[&]() { EXPECT_EQ(Objects->Bin->GetItemsInside(), 0); EXPECT_EQ(Objects->Bin->GetProgress(), 0.0f); }},
		{"more than the bin holds", [](FVellmoraFarmSaveData& D) { D.WaterSources[1].StoredWater = 1e30f; D.WaterSources[1].CompostReady = 2000000000; },
			[&]() { EXPECT_EQ(Objects->Bin->GetCompostReady(), 10); EXPECT_EQ(Objects->Bin->GetItemsInside(), 0); }},
		{"items beside some ready units", [](FVellmoraFarmSaveData& D) { D.WaterSources[1].StoredWater = 3e9f; D.WaterSources[1].CompostReady = 7; },
			[&]() { EXPECT_EQ(Objects->Bin->GetCompostReady(), 7); EXPECT_EQ(Objects->Bin->GetItemsInside(), 9); }},
		{"negative ready units", [](FVellmoraFarmSaveData& D) { D.WaterSources[1].CompostReady = -4; }, [&]() { EXPECT_EQ(Objects->Bin->GetCompostReady(), 0); }},
	};
	const FVellmoraFarmSaveData Sound = Cast<UVellmoraFarmSaveGame>(UGameplayStatics::LoadGameFromMemory(Good))->Data;
	ASSERT_EQ(Sound.WaterSources.Num(), 2);
	ASSERT_EQ(Sound.WaterSources[1].SourceId, FName(TEXT("Bin")));
	for (const FClamp& Case : Clamps)
	{
		SCOPED_TRACE(Case.Name);
		FVellmoraFarmSaveData Data = Sound;
		Case.Make(Data);
		ASSERT_TRUE(Library::LoadFarmSaveData(Server(), Data)) << Str(Library::GetLastFarmSaveError());
		Case.Check();
	}
}

// A save killed midway (a child process dies with half the file written) or failing at the
// replace leaves the previous save in the slot, whole and loadable.
TEST_F(FarmSave, ASaveCutOffMidwayLeavesThePreviousOne)
{
	Plant(Plot, 2, Crop);
	if (const FString Parent = FTestChildProcess::GetChildValue(); !Parent.IsEmpty())
	{
		// The child: saves the changed farm into the parent's slot and dies on the way.
		Plant(Plot, 8, Crop);
		SetSaveRoot(Parent);
		UGameplayStatics::SetSaveWriteFaultForTesting(UGameplayStatics::ESaveWriteFault::KillMidway);
		Library::SaveFarmToSlot(Server(), Slot, 0);
		FAIL() << "the save was not killed";
	}
	ASSERT_TRUE(Library::SaveFarmToSlot(Server(), Slot, 0));
	const TArray<uint8> Previous = SlotBytes();

	const ::testing::TestInfo* Info = ::testing::UnitTest::GetInstance()->current_test_info();
	const FTestChildProcess::FResult Child = FTestChildProcess::RunThisTest(
		FString::Printf(TEXT("%s.%s"), *FString::FromUtf8(Info->test_suite_name()), *FString::FromUtf8(Info->name())), FPaths::ProjectDir());
	ASSERT_TRUE(Child.bRan);
	EXPECT_EQ(Child.Signal, SIGKILL) << "exit code " << Child.ExitCode;
	EXPECT_TRUE(fs::exists(SlotFile().string() + ".tmp")) << "the child died while writing";
	EXPECT_EQ(SlotBytes(), Previous);

	Plant(Plot, 8, Crop);
	UGameplayStatics::SetSaveWriteFaultForTesting(UGameplayStatics::ESaveWriteFault::FailReplace);
	EXPECT_FALSE(Library::SaveFarmToSlot(Server(), Slot, 0));
	EXPECT_EQ(Str(Library::GetLastFarmSaveError()), "The farm could not be written to slot Farm");
	UGameplayStatics::SetSaveWriteFaultForTesting(UGameplayStatics::ESaveWriteFault::None);
	EXPECT_EQ(SlotBytes(), Previous);

	ASSERT_TRUE(Library::LoadFarmFromSlot(Server(), Slot, 0)) << Str(Library::GetLastFarmSaveError());
	EXPECT_NE(Plot->FindCellEntry(2), nullptr);
	EXPECT_EQ(Plot->FindCellEntry(8), nullptr) << "the farm of the previous save";
}
