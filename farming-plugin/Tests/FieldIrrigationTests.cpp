#include "FarmObjectTestKit.h"
#include "FieldTestKit.h"

#include "Math/RandomStream.h"

using namespace FieldTest;

namespace
{
	struct FSprinklerRow
	{
		FVector Location;
		float Radius;
		float Level;
		bool bRunning = true;
		bool bSupplied = true;
	};

	UVellmoraFarmSprinklerComponent* SpawnSprinkler(UWorld* World, const FSprinklerRow& Row)
	{
		UVellmoraFarmSprinklerComponent* Sprinkler = FarmObjectTest::SpawnSprinkler(World, Row.Location, [&](UVellmoraFarmSprinklerComponent* Each) {
			Each->bNeedsWaterSupply = false;
			Each->Radius = Row.Radius;
			Each->MoistureLevel = Row.Level;
			Each->bRunning = Row.bRunning;
		});
		FarmObjectTest::Access::Supplied(Sprinkler) = Row.bSupplied;
		return Sprinkler;
	}

	// Every cell entry against every registered sprinkler, as the rule reads: what the field's own
	// refresh must match exactly, however it narrows the search.
	TMap<int32, float> PlainIrrigationLevels(const UVellmoraFarmFieldComponent* Field)
	{
		TMap<int32, float> Levels;
		const UVellmoraFarmSubsystem* Subsystem = UVellmoraFarmSubsystem::Get(Field);
		for (const FVellmoraFarmCell& Cell : Field->GetCellEntries())
		{
			const FVector P = Field->GetCellLocation(Cell.Index);
			float Level = 0.0f;
			for (const TWeakObjectPtr<UVellmoraFarmSprinklerComponent>& Entry : Subsystem->RegisteredSprinklers)
			{
				const UVellmoraFarmSprinklerComponent* Sprinkler = Entry.Get();
				if (!Sprinkler || !Sprinkler->IsWatering())
				{
					continue;
				}
				const FVector S = Sprinkler->GetComponentLocation();
				if ((S.X - P.X) * (S.X - P.X) + (S.Y - P.Y) * (S.Y - P.Y) <= Sprinkler->Radius * Sprinkler->Radius)
				{
					Level = FMath::Max(Level, Sprinkler->MoistureLevel);
				}
			}
			Levels.Add(Cell.Index, Level);
		}
		return Levels;
	}

	void ExpectPlainReading(const UVellmoraFarmFieldComponent* Field, int32* OutIrrigated = nullptr)
	{
		const TMap<int32, float> Plain = PlainIrrigationLevels(Field);
		int32 Count = 0;
		for (const FVellmoraFarmCell& Cell : Field->GetCellEntries())
		{
			ASSERT_EQ(Cell.IrrigationLevel, Plain.FindChecked(Cell.Index)) << "cell " << Cell.Index;
			ASSERT_EQ(Cell.HasFlag(Irrigated), Cell.IrrigationLevel > 0.0f) << "cell " << Cell.Index;
			Count += Cell.HasFlag(Irrigated) ? 1 : 0;
		}
		if (OutIrrigated)
		{
			*OutIrrigated = Count;
		}
	}

	void TillAll(UVellmoraFarmFieldComponent* Field)
	{
		for (int32 Index = 0; Index < Field->GetCellCount(); ++Index)
		{
			Field->AddCellEntry(Index).SetFlag(Tilled, true);
		}
	}
}

// A cell is irrigated to the highest level of the watering sprinklers whose radius reaches its
// centre horizontally, edge included; a sprinkler that is off or has no supply reaches nothing, and a
// cell without an entry is never irrigated.
TEST_F(FieldComponent, IrrigationReachesCellCentresWithinTheRadius)
{
	UVellmoraFarmFieldComponent* Field = Spawn();
	// Cell 0's centre is (-350, -250); cell 9's (-250, -150); cell 47's (350, 250).
	for (const int32 Index : {0, 1, 8, 9, 47})
	{
		Field->AddCellEntry(Index).SetFlag(Tilled, true);
	}
	struct FRow
	{
		const char* What;
		TArray<FSprinklerRow> Sprinklers;
		TMap<int32, float> Levels;
	};
	const TArray<FRow> Rows = {
		{"exactly at the radius", {{FVector(-90.0f, -250.0f, 0.0f), 260.0f, 0.7f}}, {{0, 0.7f}, {1, 0.7f}, {8, 0.0f}, {9, 0.7f}}},
		{"far above the cell", {{FVector(-350.0f, -250.0f, 5000.0f), 50.0f, 0.6f}}, {{0, 0.6f}, {1, 0.0f}}},
		{"two overlapping", {{FVector(-350.0f, -250.0f, 0.0f), 150.0f, 0.4f}, {FVector(-150.0f, -250.0f, 0.0f), 150.0f, 0.7f}}, {{0, 0.4f}, {1, 0.7f}, {8, 0.4f}, {9, 0.7f}}},
		{"running without supply", {{FVector(-350.0f, -250.0f, 0.0f), 500.0f, 0.7f, true, false}}, {{0, 0.0f}}},
		{"switched off", {{FVector(-350.0f, -250.0f, 0.0f), 500.0f, 0.7f, false, true}}, {{0, 0.0f}}},
		{"none", {}, {{0, 0.0f}, {47, 0.0f}}},
	};
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(Row.What);
		TArray<UVellmoraFarmSprinklerComponent*> Sprinklers;
		for (const FSprinklerRow& Each : Row.Sprinklers)
		{
			Sprinklers.Add(SpawnSprinkler(Test.GetWorld(), Each));
		}
		Field->RefreshIrrigation();
		for (const TPair<int32, float>& Expected : Row.Levels)
		{
			const FVellmoraFarmCell* Cell = Field->FindCellEntry(Expected.Key);
			EXPECT_EQ(Cell->IrrigationLevel, Expected.Value) << "cell " << Expected.Key;
			EXPECT_EQ(Cell->HasFlag(Irrigated), Expected.Value > 0.0f) << "cell " << Expected.Key;
		}
		ExpectPlainReading(Field);
		EXPECT_EQ(Field->FindCellEntry(2), nullptr) << "no entry, no irrigation";
		for (UVellmoraFarmSprinklerComponent* Sprinkler : Sprinklers)
		{
			Sprinkler->GetOwner()->Destroy();
		}
	}
}

// Switching a sprinkler on raises its dry cells to its level at once and publishes each; switching it
// off clears the flag and leaves the moisture where it was. The field notices through the version.
TEST_F(FieldComponent, SwitchingASprinklerWaterItsCellsAtOnce)
{
	UVellmoraFarmFieldComponent* Field = Spawn();
	for (const int32 Index : {0, 1, 47})
	{
		Field->AddCellEntry(Index).SetFlag(Tilled, true);
		Field->FindCellEntry(Index)->Moisture = 0.1f;
	}
	Field->FindCellEntry(1)->Moisture = 0.9f;
	UVellmoraFarmSprinklerComponent* Sprinkler = SpawnSprinkler(Test.GetWorld(), {FVector(-300.0f, -250.0f, 0.0f), 120.0f, 0.7f, false});
	Test.Tick(0.3f);
	Log->Changed.Reset();

	Sprinkler->SetRunning(true);
	Test.Tick(0.3f);
	EXPECT_EQ(Field->FindCellEntry(0)->Moisture, 0.7f);
	EXPECT_EQ(Field->FindCellEntry(1)->Moisture, 0.9f) << "wetter cells stay as they are";
	EXPECT_TRUE(Field->FindCellEntry(1)->HasFlag(Irrigated));
	EXPECT_EQ(Field->FindCellEntry(47)->Moisture, 0.1f);
	EXPECT_FALSE(Field->FindCellEntry(47)->HasFlag(Irrigated));
	EXPECT_EQ(Log->Changed, TArray<int32>({0, 1}));

	Log->Changed.Reset();
	Sprinkler->SetRunning(false);
	Test.Tick(0.3f);
	EXPECT_FALSE(Field->FindCellEntry(0)->HasFlag(Irrigated));
	EXPECT_EQ(Field->FindCellEntry(0)->IrrigationLevel, 0.0f);
	EXPECT_EQ(Field->FindCellEntry(0)->Moisture, 0.7f);
	EXPECT_EQ(Log->Changed, TArray<int32>({0, 1}));

	// Nothing changed: nothing is published.
	Log->Changed.Reset();
	Field->RefreshIrrigation();
	EXPECT_EQ(Log->Changed.Num(), 0);
}

// A cell tilled inside a watering sprinkler's reach is irrigated at once, without waiting for the
// version to change.
TEST_F(FieldComponent, ACellTilledInReachIsIrrigatedAtOnce)
{
	UVellmoraFarmFieldComponent* Field = Spawn();
	SpawnSprinkler(Test.GetWorld(), {FVector(-350.0f, -250.0f, 0.0f), 60.0f, 0.5f});
	Field->RefreshIrrigation();
	++UVellmoraFarmSubsystem::Get(Test.GetWorld())->IrrigationVersion;
	ASSERT_TRUE(Field->TillCell(0, nullptr));
	ASSERT_TRUE(Field->TillCell(1, nullptr));
	EXPECT_TRUE(Field->FindCellEntry(0)->HasFlag(Irrigated));
	EXPECT_EQ(Field->FindCellEntry(0)->IrrigationLevel, 0.5f);
	EXPECT_FALSE(Field->FindCellEntry(1)->HasFlag(Irrigated));
}

// Only the server decides: elsewhere a refresh only notes the version it has seen.
TEST_F(FieldComponent, IrrigationIsTheServersToDecide)
{
	UVellmoraFarmFieldComponent* Field = Spawn();
	TillAll(Field);
	SpawnSprinkler(Test.GetWorld(), {FVector::ZeroVector, 1000.0f, 0.5f});
	Field->GetOwner()->SetRole(ROLE_SimulatedProxy);
	Field->RefreshIrrigation();
	EXPECT_FALSE(Field->FindCellEntry(0)->HasFlag(Irrigated));
	Field->GetOwner()->SetRole(ROLE_Authority);
	Field->RefreshIrrigation();
	EXPECT_TRUE(Field->FindCellEntry(0)->HasFlag(Irrigated));
}

// However the field lies (moved, turned, tilted, scaled, with ground heights) and however many
// sprinklers stand around it, the refresh gives every cell exactly what the plain reading gives.
TEST_F(FieldComponent, IrrigationMatchesThePlainReadingAmongManySprinklers)
{
	struct FRow
	{
		const char* What;
		FTransform Where;
		bool bGround;
	};
	const FRow Rows[] = {
		{"flat at the origin", FTransform(), false},
		{"moved, turned, tilted and scaled, with ground", FTransform(FRotator(20.0f, 33.0f, -15.0f).Quaternion(), FVector(12345.5f, -6789.25f, 300.0f), FVector(1.3f, 0.7f, 2.0f)), true},
	};
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(Row.What);
		UVellmoraFarmFieldComponent* Field = Spawn([](UVellmoraFarmFieldComponent* F) { F->Columns = 64; F->Rows = 64; }, Row.Where);
		TillAll(Field);
		FRandomStream Stream(77);
		if (Row.bGround)
		{
			for (FVellmoraFarmCell& Cell : Access::Items(Field))
			{
				Cell.GroundZ = (int16)Stream.RandRange(-3000, 3000);
			}
		}
		// 256 sprinklers on a wide ring, some of them over the field, with radii and levels of all
		// kinds, a few off or dry.
		const FVector Centre = Field->GetComponentLocation();
		TArray<UVellmoraFarmSprinklerComponent*> Sprinklers;
		for (int32 Each = 0; Each < 256; ++Each)
		{
			const bool bNear = Each % 16 == 0;
			const float Angle = Stream.FRandRange(0.0f, 2.0f * PI);
			const float Distance = bNear ? Stream.FRandRange(0.0f, 4000.0f) : Stream.FRandRange(9000.0f, 30000.0f);
			FSprinklerRow Sprinkler{Centre + FVector(FMath::Cos(Angle) * Distance, FMath::Sin(Angle) * Distance, Stream.FRandRange(-500.0f, 500.0f)),
				Stream.FRandRange(100.0f, 900.0f), Stream.FRandRange(0.1f, 1.0f), Each % 37 != 5, Each % 41 != 7};
			Sprinklers.Add(SpawnSprinkler(Test.GetWorld(), Sprinkler));
		}
		Field->RefreshIrrigation();
		int32 Irrigated = 0;
		ExpectPlainReading(Field, &Irrigated);
		EXPECT_GT(Irrigated, 0);
		EXPECT_LT(Irrigated, Field->GetCellCount());

		// A cell exactly on a sprinkler's edge, however the field lies.
		const FVector Cell = Field->GetCellLocation(100);
		Sprinklers[1]->SetWorldLocation(FVector(Cell.X + 250.0f, Cell.Y, Cell.Z + 50.0f));
		Sprinklers[1]->Radius = 250.0f;
		Field->RefreshIrrigation();
		ExpectPlainReading(Field);
		for (UVellmoraFarmSprinklerComponent* Sprinkler : Sprinklers)
		{
			Sprinkler->GetOwner()->Destroy();
		}
		Field->GetOwner()->Destroy();
	}
}
