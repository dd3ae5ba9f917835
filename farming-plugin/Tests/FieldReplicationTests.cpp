#include "FieldTestKit.h"

#include "Engine/World.h"
#include "EngineUtils.h"
#include "Testing/NetSession.h"
#include "Testing/TestWorld.h"
#include "UObject/Package.h"
#include "core/VellmoraCropDefinition.h"
#include "core/VellmoraFarmManager.h"
#include "core/VellmoraFarmSubsystem.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <memory>
#include <vector>

using FieldTest::Access;

namespace
{
	// A crop whose stages start at the given growths (the last stage shows only at full growth). It
	// lives in a named package, as an asset does, so that a reference to it can cross the network, and
	// is rooted so that collections during a session keep it.
	UVellmoraCropDefinition* MakeStagedCrop(std::initializer_list<float> StageStarts)
	{
		static int32 Counter = 0;
		UPackage* Package = CreatePackage(*FString::Printf(TEXT("/Game/ReplicationTest/Crop_%d"), ++Counter));
		Package->AddToRoot();
		UVellmoraCropDefinition* Crop = NewObject<UVellmoraCropDefinition>(Package, FName(TEXT("Crop")));
		Crop->AddToRoot();
		for (const float StartsAt : StageStarts)
		{
			FVellmoraCropStage Stage;
			Stage.StartsAt = StartsAt;
			Crop->Stages.Add(Stage);
		}
		return Crop;
	}

	// One playing server world with a field and a paused clock, for the rules that need no client.
	class FieldSync : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			World.CreateEmptyWorld();
			World.StartPlay();
			Actor = World.GetWorld()->SpawnActor<AFieldTestActor>();
			ASSERT_TRUE(Actor);
			Field = Actor->Field;
			Manager = UVellmoraFarmSubsystem::Get(Field)->GetManager(false);
			ASSERT_TRUE(Manager);
			Manager->SetClockPaused(true);
			Manager->SetFarmHours(100.f);
		}

		// A planted cell in slot 1 of the crop table.
		FVellmoraFarmCell& PlantedCell(int32 CellIndex, UVellmoraCropDefinition* Crop, float Growth)
		{
			Access::CropTable(Field) = {Crop};
			FVellmoraFarmCell& Cell = Field->AddCellEntry(CellIndex);
			Cell.Flags = VellmoraCellFlags::Tilled;
			Cell.CropSlot = 1;
			Cell.Growth = Growth;
			Cell.Moisture = 0.6f;
			Cell.Fertility = 0.5f;
			return Cell;
		}

		FTestWorld World;
		AFieldTestActor* Actor = nullptr;
		UVellmoraFarmFieldComponent* Field = nullptr;
		AVellmoraFarmManager* Manager = nullptr;
	};
}

TEST_F(FieldSync, QuantizesRoundingHalfUpAndClamping)
{
	struct FCase
	{
		float Growth, Moisture, Fertility, CareSum, CareWeight;
		int32 HarvestCount;
		uint16 GrowthQ;
		uint8 MoistureQ, FertilityQ, CareQ, HarvestCountQ;
	};
	const FCase Cases[] = {
		{0.5f, 1.0f, 0.5f, 0.f, 0.f, 0, 32768, 255, 128, 191, 0},
		{0.f, 0.002f, 0.f, 0.25f, 0.5f, 300, 0, 1, 0, 128, 255},
		{1.f, 0.0019f, 1.4f, 0.f, 0.00005f, 2, 65535, 0, 255, 191, 2},
		{-0.2f, -0.1f, -0.3f, 2.f, 1.f, -3, 0, 0, 0, 255, 0},
		{1.5f, 1.5f, std::numeric_limits<float>::quiet_NaN(), 0.f, 1.f, 255, 65535, 255, 0, 0, 255},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(testing::Message() << "growth " << Case.Growth << " moisture " << Case.Moisture);
		FVellmoraFarmCell& Cell = Field->AddCellEntry(7);
		Cell.Growth = Case.Growth;
		Cell.Moisture = Case.Moisture;
		Cell.Fertility = Case.Fertility;
		Cell.CareSum = Case.CareSum;
		Cell.CareWeight = Case.CareWeight;
		Cell.HarvestCount = Case.HarvestCount;
		const int32 KeyBefore = Cell.ReplicationKey;
		Field->SyncCell(Cell, 123.25);
		EXPECT_EQ(Cell.GrowthQ, Case.GrowthQ);
		EXPECT_EQ(Cell.MoistureQ, Case.MoistureQ);
		EXPECT_EQ(Cell.FertilityQ, Case.FertilityQ);
		EXPECT_EQ(Cell.CareQ, Case.CareQ);
		EXPECT_EQ(Cell.HarvestCountQ, Case.HarvestCountQ);
		EXPECT_EQ(Cell.SyncHours, 123.25f);
		// Marked for sending: it has an identity and a new key.
		EXPECT_NE(Cell.ReplicationID, INDEX_NONE);
		EXPECT_NE(Cell.ReplicationKey, KeyBefore);
		// The server keeps its exact value.
		if (Case.Fertility > 1.f)
		{
			EXPECT_EQ(Cell.Fertility, Case.Fertility);
		}
	}
}

TEST_F(FieldSync, ExtrapolatesFromTheReplicatedPart)
{
	constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
	constexpr float Inf = std::numeric_limits<float>::infinity();
	struct FCase
	{
		const char* Name;
		uint8 Flags;
		uint16 GrowthQ;
		float GrowthPerHour;
		uint8 MoistureQ;
		float MoisturePerHour;
		double Hours;
		float Growth, Moisture;
	};
	// Synced at hour 10.
	const FCase Cases[] = {
		{"grows and dries along the rates", 0, 32768, 0.01f, 255, -0.02f, 20.0, 32768 / 65535.f + 0.1f, 0.8f},
		{"far past ripening still 0.999", 0, 60000, 0.05f, 0, 0.f, 500.0, 0.999f, 0.f},
		{"only the ripe flag shows 1", VellmoraCellFlags::Ripe, 100, 0.f, 51, 0.f, 10.0, 1.f, 0.2f},
		{"a clock behind the sync does not run back", 0, 6554, 0.5f, 51, 0.5f, 4.0, 6554 / 65535.f, 0.2f},
		{"moisture clamps at 1", 0, 0, 0.f, 250, 1.f, 11.0, 0.f, 1.f},
		{"moisture clamps at 0", 0, 0, -1.f, 10, -1.f, 11.0, 0.f, 0.f},
		{"non-finite rates keep the synced value", 0, 6554, NaN, 51, Inf, 11.0, 6554 / 65535.f, 0.2f},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FVellmoraFarmCell Cell;
		Cell.Flags = Case.Flags;
		Cell.GrowthQ = Case.GrowthQ;
		Cell.GrowthPerHour = Case.GrowthPerHour;
		Cell.MoistureQ = Case.MoistureQ;
		Cell.MoisturePerHour = Case.MoisturePerHour;
		Cell.SyncHours = 10.f;
		EXPECT_NEAR(Field->GetGrowthAt(Cell, Case.Hours), Case.Growth, 1e-5);
		EXPECT_NEAR(Field->GetMoistureAt(Cell, Case.Hours), Case.Moisture, 1e-5);
	}
}

TEST_F(FieldSync, IrrigatedCellHeldAtItsLevelNeverExtrapolatesBelowIt)
{
	struct FCase
	{
		const char* Name;
		bool bIrrigated;
		float Moisture;
		bool bHeld;
	};
	const FCase Cases[] = {
		{"held at the level", true, 0.4f, true},
		{"just inside the margin", true, 0.409f, true},
		{"above the level dries", true, 0.5f, false},
		{"not irrigated dries", false, 0.4f, false},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FVellmoraFarmCell& Cell = Field->AddCellEntry(3);
		Cell.Flags = VellmoraCellFlags::Tilled | (Case.bIrrigated ? VellmoraCellFlags::Irrigated : 0);
		Cell.IrrigationLevel = 0.4f;
		Cell.Moisture = Case.Moisture;
		Field->SyncCell(Cell, 100.0);
		if (Case.bHeld)
		{
			EXPECT_GE(Cell.MoisturePerHour, 0.f);
			EXPECT_GE(Field->GetMoistureAt(Cell, 400.0), Cell.MoistureQ / 255.f);
		}
		else
		{
			EXPECT_LT(Cell.MoisturePerHour, 0.f);
		}
	}
}

TEST_F(FieldSync, StageChangeIsResentEvenBelowTheGrowthThreshold)
{
	UVellmoraCropDefinition* Crop = MakeStagedCrop({0.f, 0.3f, 0.6f, 1.f});
	struct FCase
	{
		float Synced, Now;
		bool bResend;
	};
	const FCase Cases[] = {
		{0.295f, 0.301f, true},  // crosses into the second stage by 0.006
		{0.285f, 0.291f, false}, // same drift inside one stage
		{0.4f, 0.415f, true},    // past the growth threshold
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(testing::Message() << Case.Synced << " -> " << Case.Now);
		FVellmoraFarmCell& Cell = PlantedCell(5, Crop, Case.Synced);
		Field->SyncCell(Cell, 100.0);
		// Nothing else differs and no time has passed, so only the growth rules can answer.
		Cell.Growth = Case.Now;
		EXPECT_EQ(Access::NeedsCellSync(Field, Cell, 100.0), Case.bResend);
	}
}

namespace
{
	// The hours from From to To, every quarter hour, at which a server checking the cell would resend
	// it, resending each time it would. Before each check Evolve may move the exact state on.
	TArray<double> ResendHours(UVellmoraFarmFieldComponent* Field, FVellmoraFarmCell& Cell, double From, double To, TFunctionRef<void(double)> Evolve)
	{
		TArray<double> Resends;
		for (double Hours = From + 0.25; Hours <= To; Hours += 0.25)
		{
			Evolve(Hours);
			if (Access::NeedsCellSync(Field, Cell, Hours))
			{
				Resends.Add(Hours);
				Field->SyncCell(Cell, Hours);
			}
		}
		return Resends;
	}

	// Resent at the first check past twelve hours after From at the latest, and then once in every
	// twelve hours (give or take the quarter hour between checks).
	void ExpectTwelveHourlyResends(const TArray<double>& Resends, double From)
	{
		ASSERT_FALSE(Resends.IsEmpty());
		EXPECT_LE(Resends[0] - From, 12.25);
		for (int32 Index = 1; Index < Resends.Num(); ++Index)
		{
			EXPECT_GE(Resends[Index] - Resends[Index - 1], 12.0) << "resend " << Index;
			EXPECT_LE(Resends[Index] - Resends[Index - 1], 12.25) << "resend " << Index;
		}
	}
}

TEST_F(FieldSync, CellEvolvingAsPredictedIsResentOnlyAfterTwelveHours)
{
	FVellmoraFarmCell& Cell = Field->AddCellEntry(2);
	Cell.Flags = VellmoraCellFlags::Tilled;
	Cell.Moisture = 0.9f;
	Field->SyncCell(Cell, 100.0);
	ASSERT_LT(Cell.MoisturePerHour, 0.f);
	// The server's soil dries exactly as the client predicts.
	const TArray<double> Resends = ResendHours(Field, Cell, 100.0, 137.0, [&](double Hours) { Cell.Moisture = Field->GetMoistureAt(Cell, Hours); });
	EXPECT_EQ(Resends, (TArray<double>{112.25, 124.5, 136.75}));

	Field->SyncCell(Cell, 100.0);
	Cell.Moisture = 0.9f - 0.06f;
	EXPECT_TRUE(Access::NeedsCellSync(Field, Cell, 100.0)) << "moisture drift";
}

TEST_F(FieldSync, ManyCellsSyncedTogetherSpreadTheirResendsOverTwelveHours)
{
	// 600 resting cells synced in the same hour resend in twelve groups of about fifty, one group a
	// farm hour.
	constexpr int32 NumCells = 600;
	for (int32 CellIndex = 0; CellIndex < NumCells; ++CellIndex)
	{
		Field->AddCellEntry(CellIndex).Flags = VellmoraCellFlags::Tilled;
	}
	TArray<int32> PerHour;
	PerHour.SetNumZeroed(12);
	for (int32 CellIndex = 0; CellIndex < NumCells; ++CellIndex)
	{
		FVellmoraFarmCell& Cell = *Field->FindCellEntry(CellIndex);
		Field->SyncCell(Cell, 100.0);
		const TArray<double> Resends = ResendHours(Field, Cell, 100.0, 124.0, [&](double Hours) { Cell.Moisture = Field->GetMoistureAt(Cell, Hours); });
		ExpectTwelveHourlyResends(Resends, 100.0);
		ASSERT_EQ(Resends.Num(), 2) << CellIndex;
		++PerHour[FMath::Clamp(int32(FMath::FloorToDouble(Resends[0] - 100.0 - 0.25)), 0, 11)];
	}
	for (int32 Hour = 0; Hour < 12; ++Hour)
	{
		EXPECT_GE(PerHour[Hour], 40) << "hour " << Hour;
		EXPECT_LE(PerHour[Hour], 60) << "hour " << Hour;
	}
}

// A resting cell must not be resent on every run just because the client cannot show its exact
// value: a dead crop that was ripe keeps growth 1, and fertility may leave 0..1.
TEST_F(FieldSync, RestingCellsWithValuesClientsCannotShowAreNotResent)
{
	UVellmoraCropDefinition* Crop = MakeStagedCrop({0.f, 0.5f, 1.f});
	struct FCase
	{
		const char* Name;
		uint8 Flags;
		float Growth, Fertility, Moisture;
	};
	const FCase Cases[] = {
		{"rotted while ripe", VellmoraCellFlags::Rotten, 1.f, 0.5f, 0.6f},
		{"killed by pests while ripe", VellmoraCellFlags::Withered | VellmoraCellFlags::Pests, 1.f, 0.5f, 0.6f},
		{"fertility above 1", VellmoraCellFlags::Withered, 0.2f, 1.3f, 0.6f},
		{"fertility below 0", VellmoraCellFlags::Withered, 0.2f, -0.4f, 0.6f},
		{"growth below 0", VellmoraCellFlags::Withered, -0.1f, 0.5f, 0.6f},
		{"moisture above 1", VellmoraCellFlags::Withered, 0.2f, 0.5f, 1.2f},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FVellmoraFarmCell& Cell = PlantedCell(9, Crop, Case.Growth);
		Cell.Flags |= Case.Flags;
		Cell.Fertility = Case.Fertility;
		Cell.Moisture = Case.Moisture;
		Field->SyncCell(Cell, 100.0);
		// Soil that is not drying keeps its moisture; the dead crop does not grow.
		Cell.MoisturePerHour = 0.f;
		ASSERT_EQ(Cell.GrowthPerHour, 0.f);
		EXPECT_FALSE(Access::NeedsCellSync(Field, Cell, 100.0));
		// Only its periodic resends, one in each twelve hours, while its soil dries as predicted.
		const TArray<double> Resends = ResendHours(Field, Cell, 100.0, 125.0, [&](double Hours) { Cell.Moisture = Field->GetMoistureAt(Cell, Hours); });
		ExpectTwelveHourlyResends(Resends, 100.0);
		EXPECT_EQ(Resends.Num(), 2);
	}
}

namespace
{
	constexpr float FrameSeconds = 1.0f / 30.0f;

	// A listen server and one client; the field's actor is spawned on the server and replicated.
	class FieldNet : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			FNetSessionOptions Options;
			Options.NumClients = 1;
			Options.FrameSeconds = FrameSeconds;
			Session = std::make_unique<FNetSession>(Options);
			FString Error;
			ASSERT_TRUE(Session->Start(Error)) << Error.ToUtf8();
			ServerActor = Session->GetServerWorld()->SpawnActor<AFieldTestActor>();
			ASSERT_TRUE(ServerActor);
			Server = ServerActor->Field;
			Manager = UVellmoraFarmSubsystem::Get(Server)->GetManager(false);
			ASSERT_TRUE(Manager);
			Manager->SetClockPaused(true);
			Manager->SetFarmHours(100.f);
			ASSERT_TRUE(Session->StepUntil([&]() { return ClientField(0) != nullptr; }));
			for (UFieldTestEventLog*& Log : Logs)
			{
				Log = NewObject<UFieldTestEventLog>();
				Log->AddToRoot();
			}
			Server->OnCellChanged.AddDynamic(Logs[0], &UFieldTestEventLog::HandleChanged);
			ClientField(0)->OnCellChanged.AddDynamic(Logs[1], &UFieldTestEventLog::HandleChanged);
		}

		void TearDown() override
		{
			for (UFieldTestEventLog* Log : Logs)
			{
				if (Log)
				{
					Log->RemoveFromRoot();
				}
			}
		}

		UVellmoraFarmFieldComponent* ClientField(int32 Client) const
		{
			for (TActorIterator<AFieldTestActor> It(Session->GetClientWorld(Client)); It; ++It)
			{
				if (It->GetFName() == ServerActor->GetFName())
				{
					return It->Field;
				}
			}
			return nullptr;
		}

		// Changes a cell on the server and publishes it as a cell action does.
		FVellmoraFarmCell& Publish(int32 CellIndex, float Moisture, uint8 CropSlot = 0)
		{
			FVellmoraFarmCell& Cell = Server->AddCellEntry(CellIndex);
			Cell.Flags = VellmoraCellFlags::Tilled;
			Cell.Moisture = Moisture;
			Cell.CropSlot = CropSlot;
			Server->MarkCellChanged(Cell, false);
			return Cell;
		}

		bool StepUntilClientHas(int32 Client, TFunctionRef<bool(const FVellmoraFarmCell*)> Condition, int32 CellIndex)
		{
			return Session->StepUntil([&]() { return Condition(ClientField(Client)->FindCellEntry(CellIndex)); }, 120);
		}

		std::unique_ptr<FNetSession> Session;
		AFieldTestActor* ServerActor = nullptr;
		UVellmoraFarmFieldComponent* Server = nullptr;
		AVellmoraFarmManager* Manager = nullptr;
		// Server, first client.
		UFieldTestEventLog* Logs[2] = {};
	};

	std::vector<int32> Changes(const UFieldTestEventLog* Log) { return std::vector<int32>(Log->Changed.begin(), Log->Changed.end()); }

	bool SameReplicatedPart(const FVellmoraFarmCell& A, const FVellmoraFarmCell& B)
	{
		return A.Index == B.Index && A.GroundZ == B.GroundZ && A.Flags == B.Flags && A.CropSlot == B.CropSlot && A.MoistureQ == B.MoistureQ
			&& A.FertilityQ == B.FertilityQ && A.CareQ == B.CareQ && A.HarvestCountQ == B.HarvestCountQ && A.Variation == B.Variation
			&& A.GrowthQ == B.GrowthQ && A.SyncHours == B.SyncHours && A.GrowthPerHour == B.GrowthPerHour && A.MoisturePerHour == B.MoisturePerHour;
	}
}

TEST_F(FieldNet, ClientsSeeAddedChangedAndRemovedCells)
{
	Publish(3, 0.5f);
	ASSERT_TRUE(StepUntilClientHas(0, [](const FVellmoraFarmCell* Cell) { return Cell != nullptr; }, 3));
	const FVellmoraFarmCell* Copy = ClientField(0)->FindCellEntry(3);
	EXPECT_TRUE(SameReplicatedPart(*Copy, *Server->FindCellEntry(3)));
	EXPECT_EQ(Copy->MoistureQ, 128);
	// The exact state never leaves the server.
	EXPECT_EQ(Copy->Moisture, 0.f);
	EXPECT_EQ(Copy->Fertility, 0.f);
	EXPECT_EQ(Changes(Logs[1]), std::vector<int32>({3}));

	Publish(3, 0.8f);
	ASSERT_TRUE(StepUntilClientHas(0, [](const FVellmoraFarmCell* Cell) { return Cell->MoistureQ == 204; }, 3));
	Publish(5, 0.2f);
	ASSERT_TRUE(StepUntilClientHas(0, [](const FVellmoraFarmCell* Cell) { return Cell != nullptr; }, 5));
	EXPECT_EQ(Changes(Logs[1]), std::vector<int32>({3, 3, 5}));

	// The server moves its last entry into the gap; the client must still find the survivor.
	Server->RemoveCellEntry(3);
	ASSERT_TRUE(StepUntilClientHas(0, [](const FVellmoraFarmCell* Cell) { return Cell == nullptr; }, 3));
	ASSERT_TRUE(ClientField(0)->FindCellEntry(5));
	EXPECT_EQ(ClientField(0)->FindCellEntry(5)->Index, 5);
	EXPECT_EQ(ClientField(0)->GetCellEntries().Num(), 1);
	EXPECT_EQ(Changes(Logs[1]), std::vector<int32>({3, 3, 5, 3}));
	EXPECT_EQ(Changes(Logs[0]), std::vector<int32>({3, 3, 5, 3})) << "the server raises each change once too";
}

// Rates and times come from the network: a value that is not finite arrives as 0, so that nothing a
// client computes from it turns into not-a-number.
TEST_F(FieldNet, ClientsZeroNonFiniteRatesAndTimes)
{
	constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
	constexpr float Inf = std::numeric_limits<float>::infinity();
	FVellmoraFarmCell& Cell = Publish(3, 0.5f);
	Cell.SyncHours = NaN;
	Cell.GrowthPerHour = -Inf;
	Cell.MoisturePerHour = Inf;
	Access::Cells(Server).MarkItemDirty(Cell);
	ASSERT_TRUE(StepUntilClientHas(0, [](const FVellmoraFarmCell* Copy) { return Copy != nullptr; }, 3));
	Session->Step(5);
	const FVellmoraFarmCell* Copy = ClientField(0)->FindCellEntry(3);
	EXPECT_EQ(Copy->SyncHours, 0.f);
	EXPECT_EQ(Copy->GrowthPerHour, 0.f);
	EXPECT_EQ(Copy->MoisturePerHour, 0.f);
	EXPECT_EQ(Copy->MoistureQ, 128) << "the rest arrives as sent";
}

TEST_F(FieldNet, CropResolvesWhetherTheTableArrivesBeforeOrAfterTheCell)
{
	UVellmoraCropDefinition* Early = MakeStagedCrop({0.f, 0.5f, 1.f});
	UVellmoraCropDefinition* Late = MakeStagedCrop({0.f, 0.5f, 1.f});

	// Table first: the cell can be drawn with its crop as soon as it arrives.
	Access::CropTable(Server).Add(Early);
	Session->Step(10);
	Publish(4, 0.5f, 1);
	ASSERT_TRUE(StepUntilClientHas(0, [](const FVellmoraFarmCell* Cell) { return Cell != nullptr; }, 4));
	ASSERT_EQ(Logs[1]->CropsSeen.Num(), 1);
	EXPECT_EQ(Logs[1]->CropsSeen[0], Early);

	// Cell first: its slot names nothing on the client until the table catches up.
	Publish(6, 0.5f, 2);
	ASSERT_TRUE(StepUntilClientHas(0, [](const FVellmoraFarmCell* Cell) { return Cell != nullptr; }, 6));
	EXPECT_EQ(ClientField(0)->GetCellCrop(6), nullptr);
	Access::CropTable(Server).Add(Late);
	ASSERT_TRUE(Session->StepUntil([&]() { return ClientField(0)->GetCellCrop(6) == Late; }, 120));
	EXPECT_EQ(ClientField(0)->GetCellCrop(4), Early);
}

TEST_F(FieldNet, LateJoiningClientReceivesEveryCell)
{
	Publish(1, 0.1f);
	Publish(2, 0.9f);
	Publish(40, 0.4f);
	Server->RemoveCellEntry(2);
	Session->Step(10);

	FString Error;
	const int32 Late = Session->AddClient(Error);
	ASSERT_NE(Late, INDEX_NONE) << Error.ToUtf8();
	ASSERT_TRUE(Session->StepUntil([&]() { return ClientField(Late) && ClientField(Late)->GetCellEntries().Num() == 2; }));
	for (const int32 CellIndex : {1, 40})
	{
		ASSERT_TRUE(ClientField(Late)->FindCellEntry(CellIndex)) << CellIndex;
		EXPECT_TRUE(SameReplicatedPart(*ClientField(Late)->FindCellEntry(CellIndex), *Server->FindCellEntry(CellIndex))) << CellIndex;
	}
	EXPECT_FALSE(ClientField(Late)->FindCellEntry(2));

	// Later changes reach the newcomer and the first client alike.
	Publish(40, 1.f);
	ASSERT_TRUE(Session->StepUntil([&]() {
		return ClientField(0)->FindCellEntry(40)->MoistureQ == 255 && ClientField(Late)->FindCellEntry(40)->MoistureQ == 255;
	}));
}

TEST_F(FieldNet, OnlyTheServerResyncsOrPublishes)
{
	Publish(1, 0.5f);
	Publish(2, 0.5f);
	ASSERT_TRUE(Session->StepUntil([&]() { return ClientField(0)->GetCellEntries().Num() == 2; }));

	// A client's copy is the server's to change.
	UVellmoraFarmFieldComponent* Client = ClientField(0);
	// A copy of an item drops its identity, so the keys are read from the live items.
	const TArray<FVellmoraFarmCell> Before = Client->GetCellEntries();
	TArray<int32> KeysBefore;
	for (const FVellmoraFarmCell& Cell : Client->GetCellEntries())
	{
		KeysBefore.Add(Cell.ReplicationKey);
	}
	Manager->SetFarmHours(103.f);
	Session->Step(10);
	Client->ForceResync();
	// Its exact values are all 0 there: a sync would wipe what the server sent.
	Client->MarkCellChanged(*Client->FindCellEntry(1), false);
	for (int32 Item = 0; Item < Before.Num(); ++Item)
	{
		EXPECT_TRUE(SameReplicatedPart(Client->GetCellEntries()[Item], Before[Item]));
		EXPECT_EQ(Client->GetCellEntries()[Item].ReplicationKey, KeysBefore[Item]);
	}

	Session->Step(10);
	Logs[0]->Changed.Empty();
	Logs[1]->Changed.Empty();
	Server->ForceResync();
	for (const FVellmoraFarmCell& Cell : Server->GetCellEntries())
	{
		EXPECT_EQ(Cell.SyncHours, 103.f);
	}
	EXPECT_TRUE(Logs[0]->Changed.IsEmpty()) << "no event on the server";
	ASSERT_TRUE(Session->StepUntil([&]() { return Logs[1]->Changed.Num() >= 2; }));
	Session->Step(5);
	EXPECT_EQ(Client->FindCellEntry(1)->SyncHours, 103.f);
	EXPECT_EQ(Client->FindCellEntry(2)->SyncHours, 103.f);
	Logs[1]->Changed.Sort();
	EXPECT_EQ(Changes(Logs[1]), std::vector<int32>({1, 2}));
}

// End to end with the running simulation: a client's picture follows the server between updates,
// and cells are resent only when that picture drifts, not on every run.
TEST_F(FieldNet, ClientsExtrapolateAndRestingCellsStayQuiet)
{
	UVellmoraCropDefinition* Crop = MakeStagedCrop({0.f, 0.3f, 0.6f, 1.f});
	Crop->GrowthHours = 20.f;
	Crop->WaterNeed = 0.f;
	Crop->IdealMoisture = 0.f;
	Crop->FertilityGrowthBonus = 0.f;
	Crop->MinTemperature = -50.f;
	Crop->MaxTemperature = 50.f;
	Crop->RotAfterRipeHours = 0.f;
	Access::CropTable(Server).Add(Crop);

	FVellmoraFarmCell& Growing = Publish(1, 1.f, 1);
	Growing.Growth = 0.1f;
	Server->MarkCellChanged(Growing, false);
	// A crop that rotted while ripe, on dry soil: nothing about it changes any more.
	FVellmoraFarmCell& Rotten = Publish(2, 0.f, 1);
	Rotten.Growth = 1.f;
	Rotten.Flags |= VellmoraCellFlags::Rotten;
	Server->MarkCellChanged(Rotten, false);
	ASSERT_TRUE(Session->StepUntil([&]() { return ClientField(0)->GetCellEntries().Num() == 2; }));

	UVellmoraFarmFieldComponent* Client = ClientField(0);
	const int32 GrowingKey = Server->FindCellEntry(1)->ReplicationKey;
	const int32 RottenKey = Server->FindCellEntry(2)->ReplicationKey;
	Manager->SetTimeScale(60.f);
	Manager->SetClockPaused(false);
	for (int32 Frame = 0; Frame < 8 * 30; ++Frame)
	{
		Session->Step();
		const float Shown = Client->GetGrowthAt(*Client->FindCellEntry(1), UVellmoraFarmSubsystem::GetFarmHoursNow(Client));
		// One farm hour per second: a few frames of lag cost a few thousandths of growth.
		ASSERT_NEAR(Shown, Server->FindCellEntry(1)->Growth, 0.02) << "frame " << Frame;
	}
	EXPECT_GT(Server->FindCellEntry(1)->Growth, 0.45f);
	// Two stage changes and the odd drift, not one resend per quarter-second run.
	EXPECT_LE(Server->FindCellEntry(1)->ReplicationKey - GrowingKey, 6);
	EXPECT_EQ(Server->FindCellEntry(2)->ReplicationKey, RottenKey);
}
