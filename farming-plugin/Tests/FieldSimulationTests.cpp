#include "FieldTestKit.h"

#include "Misc/Crc.h"
#include "core/VellmoraFarmManager.h"
#include "core/VellmoraFarmSubsystem.h"

#include <limits>

namespace FieldTest
{
	using FieldSimulation = FieldComponent;

	TEST_F(FieldSimulation, StepLengthAndAnchoring)
	{
		struct FCase
		{
			float Setting, Step;
		};
		UVellmoraFarmFieldComponent* Field = Spawn();
		for (const FCase& Case : {FCase{0.01f, 0.02f}, FCase{5.0f, 2.0f}, FCase{0.1f, 0.1f}, FCase{0.0f, 0.02f}})
		{
			Settings->SimulationStepHours = Case.Setting;
			EXPECT_FLOAT_EQ(Field->GetStepHours(), Case.Step) << Case.Setting;
		}
		Settings->SimulationStepHours = 0.1f;

		// An unanchored field only anchors; 0.3 / 0.1 lands on step 3, not 2.
		UVellmoraFarmFieldComponent* Fresh = NewObject<UVellmoraFarmFieldComponent>();
		Fresh->OnCropRipe.AddDynamic(Log, &UFieldTestEventLog::HandleRipe);
		FVellmoraFarmCell& Cell = Plant(Fresh, 0, MakeCrop(0.01f));
		Fresh->SimulateTo(0.3, false);
		EXPECT_EQ(Access::LastStep(Fresh), 3);
		EXPECT_FLOAT_EQ(Cell.Growth, 0.0f);
		EXPECT_TRUE(Log->Ripe.IsEmpty());

		// Never backwards.
		Fresh->SimulateTo(0.1, false);
		EXPECT_EQ(Access::LastStep(Fresh), 3);
	}

	TEST_F(FieldSimulation, LongGapRunsOnlyTheCatchUpSteps)
	{
		Settings->MaxCatchUpHours = 24.0f;
		Settings->UntillAfterHours = 1000.0f;
		UVellmoraFarmFieldComponent* Field = Spawn();
		Field->AddCellEntry(4).SetFlag(Tilled, true);
		Field->SimulateTo(100.01, false);
		EXPECT_EQ(Access::LastStep(Field), 1000);
		// Each step adds 0.1 empty hours: 241 steps.
		EXPECT_NEAR(Field->FindCellEntry(4)->EmptyHours, 24.1f, 0.01f);

		// A limit too large for a step count, or none at all, limits nothing.
		for (const float Limit : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), 1e30f})
		{
			SCOPED_TRACE(Limit);
			Settings->MaxCatchUpHours = Limit;
			UVellmoraFarmFieldComponent* Unlimited = Spawn();
			Unlimited->AddCellEntry(4).SetFlag(Tilled, true);
			Unlimited->SimulateTo(100.01, false);
			EXPECT_EQ(Access::LastStep(Unlimited), 1000);
			EXPECT_NEAR(Unlimited->FindCellEntry(4)->EmptyHours, 100.0f, 0.01f);
		}
	}

	TEST_F(FieldSimulation, CropRipensWithinOneStepOfItsGrowthHours)
	{
		UVellmoraFarmFieldComponent* Field = Spawn();
		Plant(Field, 7, MakeCrop(48.0f));
		Field->SimulateTo(47.85, false);
		EXPECT_FALSE(Field->FindCellEntry(7)->HasFlag(Ripe));
		EXPECT_TRUE(Log->Ripe.IsEmpty());
		Field->SimulateTo(48.1, false);
		const FVellmoraFarmCell* Cell = Field->FindCellEntry(7);
		EXPECT_TRUE(Cell->HasFlag(Ripe));
		EXPECT_FLOAT_EQ(Cell->Growth, 1.0f);
		EXPECT_NEAR(Cell->CareWeight, 1.0f, 1e-4f);
		Field->SimulateTo(60.0, false);
		EXPECT_EQ(Log->Ripe, (TArray<int32>{7}));
		EXPECT_LE(Field->FindCellEntry(7)->Growth, 1.0f);
		EXPECT_NEAR(Field->FindCellEntry(7)->RipeHours, 11.9f, 0.01f);
	}

	TEST_F(FieldSimulation, DailyRollsHappenOnceAtEachNewDayAndRepeatPerSeed)
	{
		Settings->Features.bWitherAndRot = false;
		UVellmoraCropDefinition* Crop = MakeCrop(10000.0f);
		auto Configure = [](UVellmoraFarmFieldComponent* F) {
			F->RandomSeed = 77;
			F->Hazards.bWeeds = true;
			F->Hazards.WeedChancePerDay = 1.0f;
			F->Hazards.bPests = true;
			F->Hazards.PestChancePerDay = 1.0f;
		};
		UVellmoraFarmFieldComponent* Field = Spawn(Configure);
		Field->AddCellEntry(1).SetFlag(Tilled, true);
		Plant(Field, 2, Crop);
		// Start hour 6: day 1 begins at farm hour 18. Step j spans j x 0.1f hours, so the step that
		// crosses hour 18 has ended only a little after 18.
		Field->SimulateTo(17.9, false);
		EXPECT_FALSE(Field->FindCellEntry(1)->HasFlag(Weeds));
		EXPECT_FALSE(Field->FindCellEntry(2)->HasFlag(Pests));
		Field->SimulateTo(18.01, false);
		EXPECT_TRUE(Field->FindCellEntry(1)->HasFlag(Weeds));
		EXPECT_TRUE(Field->FindCellEntry(2)->HasFlag(Weeds));
		EXPECT_TRUE(Field->FindCellEntry(2)->HasFlag(Pests));
		// Counted from the arrival step itself.
		EXPECT_NEAR(Field->FindCellEntry(2)->PestHours, 0.1f, 1e-4f);

		// Pests kill after their hours even with withering switched off.
		Field->SimulateTo(18.01 + 36.0, false);
		EXPECT_TRUE(Field->FindCellEntry(2)->HasFlag(Withered));
		EXPECT_EQ(Log->Withered, (TArray<int32>{2}));

		// Half-chance rolls: the same seed gives the same cells, day after day.
		auto Weeded = [&](int32 Seed, double Hours) {
			UVellmoraFarmFieldComponent* F = Spawn([&](UVellmoraFarmFieldComponent* C) {
				Configure(C);
				C->RandomSeed = Seed;
				C->Hazards.WeedChancePerDay = 0.5f;
			});
			for (int32 CellIndex = 0; CellIndex < 48; ++CellIndex)
			{
				F->AddCellEntry(CellIndex).SetFlag(Tilled, true);
			}
			F->SimulateTo(Hours, false);
			TArray<int32> Result;
			for (int32 CellIndex = 0; CellIndex < 48; ++CellIndex)
			{
				if (F->FindCellEntry(CellIndex)->HasFlag(Weeds))
				{
					Result.Add(CellIndex);
				}
			}
			return Result;
		};
		const TArray<int32> FirstDay = Weeded(5, 18.01);
		EXPECT_EQ(FirstDay, Weeded(5, 18.01));
		EXPECT_GT(FirstDay.Num(), 10);
		EXPECT_LT(FirstDay.Num(), 38);
		EXPECT_NE(FirstDay, Weeded(6, 18.01));
		// A day later more cells have weeds, and none lost them.
		const TArray<int32> SecondDay = Weeded(5, 42.01);
		EXPECT_GT(SecondDay.Num(), FirstDay.Num());
		for (const int32 CellIndex : FirstDay)
		{
			EXPECT_TRUE(SecondDay.Contains(CellIndex));
		}
	}

	TEST_F(FieldSimulation, EachDayChangeIsSeenOnTheStepThatReachesIt)
	{
		// Steps that end exactly on a day boundary (start hour 7: farm hour 65 begins day 3), and the
		// usual step that ends just past one.
		struct FCase
		{
			float StepHours, StartHourOfDay;
			double Before, After;
		};
		const FCase Cases[] = {{1.0f, 7.0f, 64.01, 65.01}, {0.25f, 7.0f, 64.76, 65.01}, {0.1f, 6.0f, 17.9, 18.01}};
		for (const FCase& Case : Cases)
		{
			SCOPED_TRACE(testing::Message() << "step " << Case.StepHours << ", start hour " << Case.StartHourOfDay);
			Settings->SimulationStepHours = Case.StepHours;
			Settings->StartHourOfDay = Case.StartHourOfDay;
			UVellmoraFarmFieldComponent* Field = Spawn([](UVellmoraFarmFieldComponent* F) {
				F->Hazards.bWeeds = true;
				F->Hazards.WeedChancePerDay = 1.0f;
			});
			Field->AddCellEntry(0).SetFlag(Tilled, true);
			Field->SimulateTo(Case.Before, false);
			Field->FindCellEntry(0)->SetFlag(Weeds, false);
			Field->SimulateTo(Case.After, false);
			EXPECT_TRUE(Field->FindCellEntry(0)->HasFlag(Weeds));
		}
	}

	TEST_F(FieldSimulation, DryCropStopsGrowingThenWithersAndStepsNoFurther)
	{
		UVellmoraCropDefinition* Crop = MakeCrop(48.0f);
		Crop->WaterNeed = 0.25f;
		Crop->WitherAfterDryHours = 30.0f;
		UVellmoraFarmFieldComponent* Field = Spawn();
		Plant(Field, 0, Crop, 0.2f);
		FVellmoraFarmCell& Wet = Plant(Field, 1, Crop, 1.0f);
		Wet.DryHours = 5.0f;

		Field->SimulateTo(10.01, false);
		const FVellmoraFarmCell* Dry = Field->FindCellEntry(0);
		EXPECT_TRUE(Dry->HasFlag(NeedsWater));
		EXPECT_FLOAT_EQ(Dry->Growth, 0.0f);
		EXPECT_NEAR(Dry->DryHours, 10.0f, 0.01f);
		// Each watered growing hour takes one off the dry hours.
		EXPECT_NEAR(Field->FindCellEntry(1)->DryHours, 0.0f, 0.01f);

		Field->SimulateTo(100.0, false);
		Dry = Field->FindCellEntry(0);
		EXPECT_TRUE(Dry->HasFlag(Withered));
		EXPECT_FALSE(Dry->HasFlag(NeedsWater));
		EXPECT_NEAR(Dry->DryHours, 30.0f, 0.01f);
		EXPECT_EQ(Log->Withered, (TArray<int32>{0}));
	}

	TEST_F(FieldSimulation, MoistureDriesToTheIrrigationFloorAndNoLower)
	{
		Settings->DryingPerHour = 0.05f;
		Settings->HeatDryingPerDegree = 0.0f;
		UVellmoraFarmFieldComponent* Field = Spawn();
		FVellmoraFarmCell& Bare = Field->AddCellEntry(0);
		Bare.SetFlag(Tilled, true);
		Bare.Moisture = 0.5f;
		FVellmoraFarmCell& Sprinkled = Field->AddCellEntry(1);
		Sprinkled.SetFlag(Tilled | Irrigated, true);
		Sprinkled.Moisture = 0.5f;
		Sprinkled.IrrigationLevel = 0.4f;
		Field->SimulateTo(10.01, false);
		// Bare soil dries at water use 0.6.
		EXPECT_NEAR(Field->FindCellEntry(0)->Moisture, 0.5f - 0.05f * 0.6f * 10.0f, 1e-3f);
		EXPECT_FLOAT_EQ(Field->FindCellEntry(1)->Moisture, 0.4f);
	}

	TEST_F(FieldSimulation, IndoorFieldIgnoresSeasonsAndTemperatureLimits)
	{
		Settings->Features.bSeasons = true;
		Settings->IndoorTemperature = 21.0f;
		UVellmoraCropDefinition* Picky = MakeCrop(10.0f);
		Picky->MinTemperature = 50.0f;
		Picky->MaxTemperature = 60.0f;
		Picky->Seasons = FVellmoraSeasonMask{false, false, false, false};

		UVellmoraFarmFieldComponent* Outdoor = Spawn();
		UVellmoraFarmFieldComponent* Indoor = Spawn([](UVellmoraFarmFieldComponent* F) { F->bIndoor = true; });
		EXPECT_FLOAT_EQ(Access::GetTemperatureAt(Indoor, 0.0), 21.0f);
		for (UVellmoraFarmFieldComponent* Field : {Outdoor, Indoor})
		{
			Plant(Field, 0, Picky);
			Field->SimulateTo(5.01, false);
		}
		EXPECT_FLOAT_EQ(Outdoor->FindCellEntry(0)->Growth, 0.0f);
		EXPECT_NEAR(Indoor->FindCellEntry(0)->Growth, 0.5f, 1e-3f);
		EXPECT_EQ(Access::GetFieldRainIntensity(Indoor), 0.0f);
	}

	TEST_F(FieldSimulation, RipeCropRotsUnlessWitheringIsOff)
	{
		UVellmoraCropDefinition* Crop = MakeCrop(1.0f);
		Crop->RotAfterRipeHours = 10.0f;
		for (const bool bWitherAndRot : {true, false})
		{
			Settings->Features.bWitherAndRot = bWitherAndRot;
			Log->Ripe.Reset();
			Log->Withered.Reset();
			UVellmoraFarmFieldComponent* Field = Spawn();
			FVellmoraFarmCell& Cell = Plant(Field, 3, Crop);
			Cell.Growth = 1.0f;
			Cell.SetFlag(Ripe, true);
			Field->SimulateTo(20.0, false);
			const FVellmoraFarmCell* After = Field->FindCellEntry(3);
			EXPECT_EQ(After->HasFlag(Rotten), bWitherAndRot);
			EXPECT_EQ(After->HasFlag(Ripe), !bWitherAndRot);
			EXPECT_EQ(Log->Withered.Num(), bWitherAndRot ? 1 : 0);
			EXPECT_TRUE(Log->Ripe.IsEmpty());
		}
	}

	TEST_F(FieldSimulation, EmptyTilledCellRevertsOnlyWhenAllowed)
	{
		struct FCase
		{
			float UntillAfterHours;
			bool bPreTilled;
			bool bRemains;
		};
		for (const FCase& Case : {FCase{5.0f, false, false}, FCase{5.0f, true, true}, FCase{0.0f, false, true}})
		{
			Settings->UntillAfterHours = Case.UntillAfterHours;
			UVellmoraFarmFieldComponent* Field = Spawn([&](UVellmoraFarmFieldComponent* F) { F->bPreTilled = Case.bPreTilled; });
			Access::Items(Field).Reset();
			Field->AddCellEntry(9).SetFlag(Tilled, true);
			Field->AddCellEntry(10); // neither tilled nor planted: never stepped
			Log->Changed.Reset();
			Field->SimulateTo(4.9, false);
			EXPECT_NE(Field->FindCellEntry(9), nullptr);
			// Still before the next day begins (farm hour 18).
			Field->SimulateTo(10.0, false);
			EXPECT_EQ(Field->FindCellEntry(9) != nullptr, Case.bRemains) << Case.UntillAfterHours << " " << Case.bPreTilled;
			if (!Case.bRemains)
			{
				EXPECT_TRUE(Log->Changed.Contains(9));
			}
			EXPECT_NE(Field->FindCellEntry(10), nullptr);
		}
	}

	TEST_F(FieldSimulation, RainWetsOutdoorFieldsUnlessTheRunIsDry)
	{
		Settings->RainWettingPerHour = 0.05f;
		UVellmoraFarmFieldComponent* Outdoor = Spawn();
		UVellmoraFarmFieldComponent* Indoor = Spawn([](UVellmoraFarmFieldComponent* F) { F->bIndoor = true; });
		AVellmoraFarmManager* Manager = UVellmoraFarmSubsystem::Get(Test.GetWorld())->GetManager(true);
		ASSERT_NE(Manager, nullptr);
		Manager->SetClockPaused(true);
		Manager->SetRainIntensity(1.0f);
		ASSERT_FLOAT_EQ(Access::GetFieldRainIntensity(Outdoor), 1.0f);
		for (UVellmoraFarmFieldComponent* Field : {Outdoor, Indoor})
		{
			Access::LastStep(Field) = 0;
			Field->AddCellEntry(0).SetFlag(Tilled, true);
			Field->FindCellEntry(0)->Moisture = 0.2f;
		}
		Outdoor->SimulateTo(2.01, false);
		Indoor->SimulateTo(2.01, false);
		EXPECT_NEAR(Outdoor->FindCellEntry(0)->Moisture, 0.3f, 1e-3f);
		EXPECT_FLOAT_EQ(Indoor->FindCellEntry(0)->Moisture, 0.2f);
		// A load's catch-up runs without rain.
		Outdoor->SimulateTo(4.01, true);
		EXPECT_NEAR(Outdoor->FindCellEntry(0)->Moisture, 0.3f, 1e-3f);
	}

	TEST_F(FieldSimulation, RegrowthAfterAHarvestUsesTheRegrowRate)
	{
		UVellmoraCropDefinition* Crop = MakeCrop(100.0f);
		Crop->bMultiHarvest = true;
		Crop->RegrowHours = 10.0f;
		Crop->RegrowFromGrowth = 0.5f;
		UVellmoraFarmFieldComponent* Field = Spawn();
		FVellmoraFarmCell& Cell = Plant(Field, 0, Crop);
		Cell.HarvestCount = 1;
		Cell.Growth = 0.5f;
		Field->SimulateTo(5.01, false);
		EXPECT_NEAR(Field->FindCellEntry(0)->Growth, 0.75f, 1e-3f);
		EXPECT_NEAR(Access::ComputeGrowthRate(Field, *Field->FindCellEntry(0), 5.0), 0.05f, 1e-5f);
		Field->SimulateTo(10.11, false);
		EXPECT_TRUE(Field->FindCellEntry(0)->HasFlag(Ripe));
	}

	TEST_F(FieldSimulation, ServerTickSimulatesEveryQuarterSecond)
	{
		UVellmoraFarmFieldComponent* Field = Spawn();
		AVellmoraFarmManager* Manager = UVellmoraFarmSubsystem::Get(Test.GetWorld())->GetManager(true);
		ASSERT_NE(Manager, nullptr);
		Manager->SetClockPaused(true);
		Manager->SetFarmHours(5.01f);
		Test.Tick(0.3f); // fires and restarts the timer
		Access::LastStep(Field) = 0;
		Test.Tick(0.1f, 2);
		EXPECT_EQ(Access::LastStep(Field), 0);
		Test.Tick(0.1f);
		EXPECT_EQ(Access::LastStep(Field), 50);
	}
}

namespace FieldTest
{
	// Steps each cell of Field through the first Steps steps on its own, stopping where a run stops
	// it (a dead crop, soil reverting to untilled ground).
	void StepEachCellAlone(UVellmoraFarmFieldComponent* Field, int64 Steps, float UntillAfterHours)
	{
		const float Step = Field->GetStepHours();
		const float Rain = Access::GetFieldRainIntensity(Field);
		for (FVellmoraFarmCell& Cell : Access::Items(Field))
		{
			for (int64 J = 0; J < Steps; ++J)
			{
				Access::StepCell(Field, Cell, (double)J * Step, Step, Rain);
				if (Cell.CropSlot != 0 ? !Cell.HasLivingCrop() : Cell.EmptyHours >= UntillAfterHours)
				{
					break;
				}
			}
		}
	}

	// Expects Run to hold every cell of Stepped bit for bit, but for the reverted ones, which it must
	// have removed; returns how many were.
	int32 ExpectSameCells(UVellmoraFarmFieldComponent* Run, UVellmoraFarmFieldComponent* Stepped, float UntillAfterHours)
	{
		int32 Removed = 0;
		for (const FVellmoraFarmCell& B : Access::Items(Stepped))
		{
			SCOPED_TRACE(B.Index);
			const FVellmoraFarmCell* A = Run->FindCellEntry(B.Index);
			if (B.CropSlot == 0 && B.EmptyHours >= UntillAfterHours)
			{
				EXPECT_EQ(A, nullptr) << "reverted to untilled ground";
				++Removed;
				continue;
			}
			if (!A)
			{
				ADD_FAILURE() << "missing";
				continue;
			}
			EXPECT_EQ(A->Flags, B.Flags);
			for (auto Member : {&FVellmoraFarmCell::Growth, &FVellmoraFarmCell::Moisture, &FVellmoraFarmCell::DryHours,
					 &FVellmoraFarmCell::RipeHours, &FVellmoraFarmCell::OutOfSeasonHours, &FVellmoraFarmCell::CareSum,
					 &FVellmoraFarmCell::CareWeight, &FVellmoraFarmCell::PestHours, &FVellmoraFarmCell::EmptyHours})
			{
				EXPECT_EQ(A->*Member, B.*Member);
			}
		}
		return Removed;
	}

	// One long run must leave every cell exactly as stepping each cell through the same steps one by
	// one does, including past the steps a run works out in advance.
	TEST_F(FieldSimulation, LongRunMatchesStepByStepExactly)
	{
		Settings->DaysPerSeason = 2;
		Settings->Features.bSeasons = true;
		Settings->DryingPerHour = 0.01f;
		Settings->HeatDryingPerDegree = 0.05f;
		Settings->RainWettingPerHour = 0.02f;
		Settings->UntillAfterHours = 30.0f;
		Settings->MaxCatchUpHours = 8000.0f;

		UVellmoraFarmSubsystem::Get(Test.GetWorld())->GetManager(true)->SetClockPaused(true);
		UVellmoraFarmSubsystem::Get(Test.GetWorld())->GetManager(true)->SetRainIntensity(0.3f);

		auto SeasonalCrop = [&](bool bSpring, bool bSummer, bool bAutumn, bool bWinter, bool bWithers) {
			UVellmoraCropDefinition* Crop = MakeCrop(1.0e6f);
			Crop->Seasons.bSpring = bSpring;
			Crop->Seasons.bSummer = bSummer;
			Crop->Seasons.bAutumn = bAutumn;
			Crop->Seasons.bWinter = bWinter;
			Crop->bWithersOutOfSeason = bWithers;
			return Crop;
		};
		UVellmoraCropDefinition* Quick = MakeCrop(30.0f);
		Quick->RotAfterRipeHours = 20.0f;
		UVellmoraCropDefinition* Thirsty = MakeCrop(200.0f);
		Thirsty->WaterNeed = 0.5f;
		Thirsty->WitherAfterDryHours = 40.0f;
		UVellmoraCropDefinition* Warm = MakeCrop(1.0e6f);
		Warm->MinTemperature = 14.0f;
		Warm->MaxTemperature = 20.0f;
		UVellmoraCropDefinition* Regrow = MakeCrop(1.0e6f);
		Regrow->bMultiHarvest = true;
		Regrow->RegrowHours = 5000.0f;
		UVellmoraCropDefinition* SpringOnly = SeasonalCrop(true, false, false, false, true);
		UVellmoraCropDefinition* SpringAutumn = SeasonalCrop(true, false, true, false, false);

		auto Build = [&]() {
			UVellmoraFarmFieldComponent* Field = Spawn([](UVellmoraFarmFieldComponent* F) {
				F->RandomSeed = 4242;
				F->Hazards.bWeeds = true;
				F->Hazards.WeedChancePerDay = 0.3f;
				F->Hazards.bPests = true;
				F->Hazards.PestChancePerDay = 0.0005f;
			});
			Plant(Field, 0, Quick);
			Plant(Field, 1, Thirsty, 0.6f);
			Field->AddCellEntry(2).SetFlag(Tilled, true);
			Plant(Field, 3, SpringOnly);
			Plant(Field, 4, Warm);
			Plant(Field, 5, Regrow).HarvestCount = 1;
			for (int32 CellIndex : {4, 5})
			{
				Field->FindCellEntry(CellIndex)->SetFlag(Irrigated, true);
				Field->FindCellEntry(CellIndex)->IrrigationLevel = 1.0f;
			}
			Plant(Field, 6, Quick).CropSlot = 40; // names no crop
			for (int32 CellIndex = 7; CellIndex < 12; ++CellIndex)
			{
				FVellmoraFarmCell& Cell = Plant(Field, CellIndex, SpringAutumn, 0.4f);
				Cell.SetFlag(Irrigated, true);
				Cell.IrrigationLevel = 0.45f;
				Cell.Fertility = 0.1f * CellIndex - 0.5f;
			}
			Access::LastStep(Field) = 0;
			return Field;
		};
		UVellmoraFarmFieldComponent* Run = Build();
		UVellmoraFarmFieldComponent* Stepped = Build();

		const int64 Steps = 70000;
		const float Step = Run->GetStepHours();
		Run->SimulateTo((double)Steps * Step + 0.001, false);
		ASSERT_EQ(Access::LastStep(Run), Steps);

		StepEachCellAlone(Stepped, Steps, Settings->UntillAfterHours);
		EXPECT_EQ(ExpectSameCells(Run, Stepped, Settings->UntillAfterHours), 1);

		// The run covered what it should: cells died, ripened, rotted and kept growing.
		EXPECT_EQ(Run->FindCellEntry(2), nullptr);
		EXPECT_TRUE(Run->FindCellEntry(0)->HasFlag(Rotten) || Run->FindCellEntry(0)->HasFlag(Withered));
		EXPECT_TRUE(Run->FindCellEntry(1)->HasFlag(Withered));
		EXPECT_TRUE(Run->FindCellEntry(3)->HasFlag(Withered));
		for (int32 CellIndex : {5, 7, 11})
		{
			EXPECT_TRUE(Run->FindCellEntry(CellIndex)->HasLivingCrop()) << CellIndex;
			EXPECT_GT(Run->FindCellEntry(CellIndex)->Growth, 0.0f) << CellIndex;
		}

		// And bit for bit what the run gave before the cell-step was made faster: the exact state of
		// every cell and the run's events, in order.
		uint32 Digest = 0;
		for (int32 CellIndex = 0; CellIndex < 12; ++CellIndex)
		{
			if (const FVellmoraFarmCell* Cell = Run->FindCellEntry(CellIndex))
			{
				for (const float Value : {Cell->Growth, Cell->Moisture, Cell->DryHours, Cell->RipeHours, Cell->OutOfSeasonHours, Cell->CareSum,
						 Cell->CareWeight, Cell->PestHours, Cell->EmptyHours})
				{
					Digest = FCrc::TypeCrc32(Value, Digest);
				}
				Digest = FCrc::TypeCrc32(Cell->Flags, Digest);
			}
		}
		for (const TArray<int32>* Events : {&Log->Changed, &Log->Ripe, &Log->Withered})
		{
			Digest = FCrc::MemCrc32(Events->GetData(), Events->Num() * (int32)sizeof(int32), Digest);
		}
		EXPECT_EQ(Digest, 0xfef6a4c1u);
		EXPECT_EQ(Log->Changed.Num(), 13);
		EXPECT_EQ(Log->Ripe.Num(), 1);
		EXPECT_EQ(Log->Withered.Num(), 4);
	}
}

namespace FieldTest
{
	// The arithmetic of a step, pinned by values worked out by hand from the rules rather than by
	// running the same step function twice. Summer at 24 degrees with 0.25 more drying per degree
	// above 20 doubles every drying rate; 50 steps of 0.1 hours run from farm hour 0 to 5.
	TEST_F(FieldSimulation, StepArithmeticMatchesValuesWorkedOutByHand)
	{
		Settings->Features.bSeasons = true;
		Settings->StartSeason = EVellmoraFarmSeason::Summer;
		Settings->DaysPerSeason = 100;
		Settings->DryingPerHour = 0.02f;
		Settings->HeatDryingPerDegree = 0.25f;
		UVellmoraCropDefinition* Crop = MakeCrop(10.0f);
		Crop->WaterNeed = 0.2f;
		Crop->IdealMoisture = 0.6f;
		Crop->WaterUse = 0.5f;
		Crop->FertilityGrowthBonus = 0.5f;
		Crop->WitherAfterDryHours = 1000.0f;

		UVellmoraCropDefinition* TooWarm = MakeCrop(10.0f);
		TooWarm->WaterUse = 0.5f;
		TooWarm->MaxTemperature = 20.0f;

		struct FCase
		{
			const char* Name;
			UVellmoraCropDefinition* Crop;
			uint8 ExtraFlags;
			float Moisture, IrrigationLevel, Fertility, DryHours, EmptyHours, OutOfSeasonHours;
			float ExpectMoisture, ExpectGrowth, ExpectCare, ExpectCareWeight, ExpectDryHours, ExpectEmptyHours;
		};
		const FCase Cases[] = {
			// 0.5 - 5 h x 0.02 x 0.6 (bare soil) x 2 (heat); soil that never reverts keeps its empty hours.
			{"bare soil dries in the heat", nullptr, 0, 0.5f, 0.0f, 0.0f, 0.0f, 2.0f, 0.0f, 0.38f, 0.0f, 0.0f, 0.0f, 0.0f, 2.0f},
			// Rate (0.5 x 0.4 + 1) / 10 = 0.12 per hour; care (0.4 - 0.2) / (0.6 - 0.2) x 0.45 + 0.55.
			// In season again (after a season override, say): its hours out of season start over.
			{"partial care at a held moisture", Crop, Irrigated, 0.4f, 0.4f, 0.4f, 0.0f, 3.0f, 4.0f, 0.4f, 0.6f, 0.775f, 0.6f, 0.0f, 0.0f},
			// Dries 5 h x 0.02 x 0.5 (the crop's use) x 2; never below the ideal, so full care.
			{"full care while drying", Crop, 0, 0.9f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.8f, 0.5f, 1.0f, 0.5f, 0.0f, 0.0f},
			// Weeds halve the rate of 0.1 per hour.
			{"weeds halve the growth", Crop, Irrigated | Weeds, 0.6f, 0.6f, 0.0f, 0.0f, 0.0f, 0.0f, 0.6f, 0.25f, 1.0f, 0.25f, 0.0f, 0.0f},
			// Below the water need: no growth; half the missed growth, 5 h x 0.1 x 0.5, weighs the care.
			{"too dry to grow", Crop, 0, 0.15f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.05f, 0.0f, 0.0f, 0.25f, 5.0f, 0.0f},
			// Watered but too warm: nothing grows and the dry hours neither rise nor fall.
			{"watered but too warm", TooWarm, 0, 0.9f, 0.0f, 0.0f, 3.0f, 0.0f, 0.0f, 0.8f, 0.0f, 0.0f, 0.0f, 3.0f, 0.0f},
		};
		UVellmoraFarmFieldComponent* Field = Spawn();
		for (int32 CellIndex = 0; CellIndex < (int32)UE_ARRAY_COUNT(Cases); ++CellIndex)
		{
			const FCase& Case = Cases[CellIndex];
			FVellmoraFarmCell& Cell = Case.Crop ? Plant(Field, CellIndex, Case.Crop, Case.Moisture) : Field->AddCellEntry(CellIndex);
			Cell.Flags |= Tilled | Case.ExtraFlags;
			Cell.Moisture = Case.Moisture;
			Cell.IrrigationLevel = Case.IrrigationLevel;
			Cell.Fertility = Case.Fertility;
			Cell.DryHours = Case.DryHours;
			Cell.EmptyHours = Case.EmptyHours;
			Cell.OutOfSeasonHours = Case.OutOfSeasonHours;
		}
		ASSERT_FLOAT_EQ(Access::GetTemperatureAt(Field, 0.0), 24.0f);
		Access::LastStep(Field) = 0;
		Field->SimulateTo(5.0001, false);
		ASSERT_EQ(Access::LastStep(Field), 50);

		for (int32 CellIndex = 0; CellIndex < (int32)UE_ARRAY_COUNT(Cases); ++CellIndex)
		{
			const FCase& Case = Cases[CellIndex];
			SCOPED_TRACE(Case.Name);
			const FVellmoraFarmCell* Cell = Field->FindCellEntry(CellIndex);
			ASSERT_NE(Cell, nullptr);
			EXPECT_NEAR(Cell->Moisture, Case.ExpectMoisture, 1e-5f);
			EXPECT_NEAR(Cell->Growth, Case.ExpectGrowth, 1e-5f);
			EXPECT_NEAR(Cell->CareWeight, Case.ExpectCareWeight, 1e-5f);
			if (Case.ExpectGrowth > 0.0f)
			{
				EXPECT_NEAR(Cell->CareSum / Cell->CareWeight, Case.ExpectCare, 1e-6f);
			}
			else
			{
				EXPECT_EQ(Cell->CareSum, 0.0f);
			}
			EXPECT_NEAR(Cell->DryHours, Case.ExpectDryHours, 1e-4f);
			EXPECT_EQ(Cell->EmptyHours, Case.ExpectEmptyHours);
			EXPECT_EQ(Cell->OutOfSeasonHours, 0.0f);
			EXPECT_EQ(Cell->HasFlag(NeedsWater), Case.ExpectMoisture < 0.2f);
			EXPECT_EQ(Cell->HasFlag(Weeds), (Case.ExtraFlags & Weeds) != 0) << "no day began, so no roll";
		}
	}

	// One fixed outcome of the daily rolls: field seed 77, cell 5, day 1 (start hour 6, so day 1
	// begins at farm hour 18). Each roll draws the low 24 bits of the cell's hash mixed with the day
	// and the roll's own salt; a field whose chance lies just above the draw gets the hazard, one
	// whose chance lies just below does not.
	TEST_F(FieldSimulation, DailyRollsDrawFromTheCellTheDayAndTheirSalt)
	{
		Settings->Features.bWitherAndRot = false;
		constexpr uint32 Seed = 77;
		constexpr int32 CellIndex = 5;
		constexpr uint32 Day = 1;
		auto Draw = [](uint32 Salt) {
			const uint32 Hash = UVellmoraFarmFieldComponent::HashMix(UVellmoraFarmFieldComponent::HashMix(Seed, CellIndex), UVellmoraFarmFieldComponent::HashMix(Day, Salt));
			return (float)((double)(Hash & 0xFFFFFFu) / 16777216.0);
		};
		const float WeedsDraw = Draw(360173);
		const float PestsDraw = Draw(2822);
		// The draws themselves (0.7757 and 0.3949), worked out apart from the field, so that the
		// mixing cannot drift unnoticed either.
		EXPECT_EQ(WeedsDraw, 13014515 / 16777216.0f);
		EXPECT_EQ(PestsDraw, 6625591 / 16777216.0f);

		UVellmoraCropDefinition* Crop = MakeCrop(10000.0f);
		for (const float Margin : {0.0001f, -0.0001f})
		{
			SCOPED_TRACE(Margin > 0.0f ? "chance just above the draw" : "chance just below the draw");
			UVellmoraFarmFieldComponent* Field = Spawn([&](UVellmoraFarmFieldComponent* F) {
				F->RandomSeed = (int32)Seed;
				F->Hazards.bWeeds = true;
				F->Hazards.WeedChancePerDay = WeedsDraw + Margin;
				F->Hazards.bPests = true;
				F->Hazards.PestChancePerDay = PestsDraw + Margin;
			});
			Plant(Field, CellIndex, Crop);
			Field->SimulateTo(18.05, false);
			const FVellmoraFarmCell* Cell = Field->FindCellEntry(CellIndex);
			EXPECT_EQ(Cell->HasFlag(Weeds), Margin > 0.0f);
			EXPECT_EQ(Cell->HasFlag(Pests), Margin > 0.0f);
		}
	}
}

namespace FieldTest
{
	// A catch-up long and wide enough to be spread over the worker threads gives every cell exactly
	// what stepping it alone gives, and raises its events in array order, as one thread does.
	TEST_F(FieldSimulation, WideCatchUpMatchesStepByStepWithEventsInArrayOrder)
	{
		Settings->DaysPerSeason = 3;
		Settings->Features.bSeasons = true;
		Settings->DryingPerHour = 0.02f;
		Settings->HeatDryingPerDegree = 0.05f;
		Settings->UntillAfterHours = 40.0f;
		Settings->MaxCatchUpHours = 1000.0f;

		UVellmoraCropDefinition* Quick = MakeCrop(20.0f);
		Quick->RotAfterRipeHours = 50.0f;
		UVellmoraCropDefinition* Thirsty = MakeCrop(150.0f);
		Thirsty->WaterNeed = 0.5f;
		Thirsty->IdealMoisture = 0.8f;
		Thirsty->WitherAfterDryHours = 30.0f;
		UVellmoraCropDefinition* Summer = MakeCrop(400.0f);
		Summer->Seasons = FVellmoraSeasonMask{false, true, false, false};
		Summer->bWithersOutOfSeason = true;
		UVellmoraCropDefinition* Mild = MakeCrop(300.0f);
		Mild->MinTemperature = 14.0f;
		Mild->MaxTemperature = 20.0f;
		UVellmoraCropDefinition* Crops[] = {Quick, Thirsty, Summer, Mild};

		// 25 x 24 cells: every fifth bare, the rest planted with a crop, moisture and irrigation
		// that vary with the index; a few start ripe or with pests.
		auto Build = [&]() {
			UVellmoraFarmFieldComponent* Field = Spawn([](UVellmoraFarmFieldComponent* F) {
				F->Columns = 25;
				F->Rows = 24;
				F->RandomSeed = 99;
				F->Hazards.bWeeds = true;
				F->Hazards.WeedChancePerDay = 0.2f;
				F->Hazards.bPests = true;
				F->Hazards.PestChancePerDay = 0.01f;
				F->Hazards.PestKillHours = 60.0f;
			});
			for (int32 CellIndex = 0; CellIndex < 600; ++CellIndex)
			{
				FVellmoraFarmCell& Cell = CellIndex % 5 == 0 ? Field->AddCellEntry(CellIndex) : Plant(Field, CellIndex, Crops[CellIndex % 4], 0.2f + 0.1f * (CellIndex % 8));
				Cell.SetFlag(Tilled, true);
				Cell.Fertility = 0.05f * (CellIndex % 7);
				if (CellIndex % 3 == 0)
				{
					Cell.SetFlag(Irrigated, true);
					Cell.IrrigationLevel = 0.6f;
				}
				if (CellIndex % 37 == 1)
				{
					Cell.Growth = 1.0f;
					Cell.SetFlag(Ripe, true);
				}
				if (CellIndex % 41 == 2)
				{
					Cell.SetFlag(Pests, true);
				}
				if (CellIndex % 6 == 1)
				{
					Cell.DryHours = 3.0f;
				}
			}
			Access::LastStep(Field) = 0;
			return Field;
		};
		UVellmoraFarmFieldComponent* Run = Build();
		UVellmoraFarmFieldComponent* Stepped = Build();
		Log->Ripe.Reset();
		Log->Withered.Reset();

		const int64 Steps = 3000;
		const float Step = Run->GetStepHours();
		Run->SimulateTo((double)Steps * Step + 0.001, false);

		StepEachCellAlone(Stepped, Steps, Settings->UntillAfterHours);
		const int32 Removed = ExpectSameCells(Run, Stepped, Settings->UntillAfterHours);
		EXPECT_EQ(Log->Ripe, Access::RipeCells(Stepped));
		EXPECT_EQ(Log->Withered, Access::WitheredCells(Stepped));
		// Every kind of outcome happened, many times over.
		EXPECT_GT(Removed, 50);
		EXPECT_GT(Log->Ripe.Num(), 50);
		EXPECT_GT(Log->Withered.Num(), 200);
	}
}
