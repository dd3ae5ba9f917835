/*
 * Pins down what a harvest or a clearing gives, down to exact counts. Quality comes from soil,
 * care and a jitter that depends on the cell's seed and harvest count; yield rows then draw in
 * order from a stream fixed by the same cell, so equal state gives equal items. The tests set the
 * seed and soil by hand, roll, and compare the list of items, including its order. Extreme ranges,
 * multipliers and harvest counts are checked as well, and so are the rows of a dead crop, which
 * are drawn without quality.
 */
#include "FieldActionTestKit.h"

#include <limits>
#include <vector>

// The figures below are the engine stream's values for the cells' seeds: a change to the draws, their
// order or their arithmetic shows up here.
namespace FieldActionTest
{
	using FieldYields = FieldActions;

	namespace
	{
		const FName Corn(TEXT("Corn"));
		const FName Seed(TEXT("Seed"));
		const FName Gem(TEXT("Gem"));
		const FName Straw(TEXT("Straw"));

		// By default a row is certain to drop, is not scaled by quality and is open to every
		// quality. The argument order differs from the struct's, where the minimum quality comes
		// before the scaling flag.
		FVellmoraCropYield Row(FName Item, int32 Min, int32 Max, float Chance = 1.0f, bool bScale = false, EVellmoraCropQuality MinQuality = EVellmoraCropQuality::Normal)
		{
			return FVellmoraCropYield{Item, Min, Max, Chance, MinQuality, bScale};
		}

		// Turns the yields into plain pairs that compare with a literal list. Order is kept and
		// nothing is merged, so a comparison also checks the order of rows and whether they were
		// joined.
		std::vector<std::pair<std::string, int32>> Listed(const TArray<FVellmoraFarmItemAmount>& Yields)
		{
			std::vector<std::pair<std::string, int32>> Result;
			for (const FVellmoraFarmItemAmount& Yield : Yields)
			{
				Result.emplace_back(Yield.ItemId.ToString().ToUtf8(), Yield.Count);
			}
			return Result;
		}

		using FListed = std::vector<std::pair<std::string, int32>>;
	}

	TEST_F(FieldYields, QualityFollowsSoilCareAndTheCellsJitter)
	{
		struct FCase
		{
			int32 Seed, HarvestCount;
			float Fertility, CareSum, CareWeight, Override;
			EVellmoraCropQuality Quality;
		};
		using Q = EVellmoraCropQuality;
		// A negative override means none is given. Zero is a real override: in the last case it
		// replaces full care. A care weight of zero stands for a cell with no care recorded, which
		// gets the default care.
		const FCase Cases[] = {
			// Rich, well kept soil is Gold whatever the jitter; poor soil at the default care is Normal.
			{1, 0, 1.0f, 1.0f, 1.0f, -1.0f, Q::Gold}, {2, 7, 1.0f, 1.0f, 1.0f, -1.0f, Q::Gold},
			{1, 0, 0.0f, 0.0f, 0.0f, -1.0f, Q::Normal}, {35, 0, 0.0f, 0.0f, 0.0f, -1.0f, Q::Normal},
			// Between the two the jitter decides, and it changes with each harvest.
			{27, 0, 0.5f, 0.6f, 1.0f, -1.0f, Q::Silver}, {27, 1, 0.5f, 0.6f, 1.0f, -1.0f, Q::Normal},
			{6, 0, 0.5f, 0.6f, 1.0f, -1.0f, Q::Normal}, {6, 1, 0.5f, 0.6f, 1.0f, -1.0f, Q::Silver},
			{12345, MAX_int32, 0.5f, 0.6f, 1.0f, -1.0f, Q::Normal},
			// An override replaces the cell's care.
			{1, 0, 1.0f, 0.0f, 1.0f, 1.0f, Q::Gold}, {1, 0, 0.0f, 1.0f, 1.0f, 0.0f, Q::Normal},
		};
		UVellmoraFarmFieldComponent* Field = Spawn();
		FVellmoraFarmCell Cell;
		for (const FCase& Case : Cases)
		{
			Cell.Seed = Case.Seed;
			Cell.HarvestCount = Case.HarvestCount;
			Cell.Fertility = Case.Fertility;
			Cell.CareSum = Case.CareSum;
			Cell.CareWeight = Case.CareWeight;
			EXPECT_EQ(Field->ComputeQuality(Cell, Case.Override), Case.Quality) << Case.Seed << " " << Case.HarvestCount;
		}

		// Clients judge the quantised soil and care.
		Cell.Seed = 1;
		Cell.HarvestCount = 0;
		// The bytes say full fertility and care while the exact values say none, so the quality
		// shows which set was read.
		Cell.FertilityQ = 255;
		Cell.CareQ = 255;
		Cell.Fertility = 0.0f;
		Cell.CareWeight = 0.0f;
		EXPECT_EQ(Field->ComputeQuality(Cell, -1.0f), Q::Normal);
		// The same cell, now judged without authority: the bytes count and the result goes from
		// Normal to Gold.
		Field->GetOwner()->SetRole(ROLE_SimulatedProxy);
		EXPECT_EQ(Field->ComputeQuality(Cell, -1.0f), Q::Gold);

		Settings->Features.bQuality = false;
		EXPECT_EQ(Field->ComputeQuality(Cell, -1.0f), Q::Normal);
	}

	TEST_F(FieldYields, RowsDrawFromTheCellsStream)
	{
		using Q = EVellmoraCropQuality;
		struct FCase
		{
			const char* Name;
			TArray<FVellmoraCropYield> Rows;
			bool bGold;
			FListed Expected;
		};
		// The same 1 to 100 row gives 88 alone, 76 after a row that drops and 16 after one that
		// misses its chance, so a missed row moves the stream on by a different amount than a
		// dropped one. At Gold the multiplier is 1.6, making 3 into 4.8, here rounded to 5. The
		// two merged rows must each have drawn their top of 3 to give 6.
		const FCase Cases[] = {
			{"scaled at Gold", {Row(Corn, 3, 3, 1.0f, true)}, true, {{"Corn", 5}}},
			{"scaled at Normal", {Row(Corn, 3, 3, 1.0f, true)}, false, {{"Corn", 3}}},
			{"counts either way round", {Row(Corn, 5, 2)}, false, {{"Corn", 5}}},
			// A row of nothing draws as a row that drops does; rows skipped for their item or quality draw nothing.
			{"after a row of nothing", {Row(Seed, 0, 0), Row(Corn, 1, 100)}, false, {{"Corn", 76}}},
			{"after a row that drops", {Row(Seed, 1, 1), Row(Corn, 1, 100)}, false, {{"Seed", 1}, {"Corn", 76}}},
			{"alone", {Row(Corn, 1, 100)}, false, {{"Corn", 88}}},
			{"after a Silver row at Normal", {Row(Gem, 1, 100, 1.0f, false, Q::Silver), Row(Corn, 1, 100)}, false, {{"Corn", 88}}},
			{"after a row without an item", {Row(NAME_None, 1, 100), Row(Corn, 1, 100)}, false, {{"Corn", 88}}},
			{"after a row that missed its chance", {Row(Gem, 1, 100, 0.0f), Row(Corn, 1, 100)}, false, {{"Corn", 16}}},
			{"one item in two rows", {Row(Corn, 1, 3), Row(Corn, 1, 3)}, false, {{"Corn", 6}}},
		};
		UVellmoraFarmFieldComponent* Field = Spawn();
		for (const FCase& Case : Cases)
		{
			UVellmoraCropDefinition* Crop = MakeCrop();
			Crop->Yields = Case.Rows;
			FVellmoraFarmCell& Cell = Ripe(Field, 0, Crop);
			Cell.Seed = 12345;
			// Full soil and care are Gold whatever the jitter; with all three at zero the crop is
			// Normal.
			Cell.Fertility = Case.bGold ? 1.0f : 0.0f;
			Cell.CareSum = Case.bGold ? 1.0f : 0.0f;
			Cell.CareWeight = Case.bGold ? 1.0f : 0.0f;
			TArray<FVellmoraFarmItemAmount> Yields;
			EVellmoraCropQuality Quality;
			ASSERT_TRUE(Field->RollYields(0, Yields, Quality)) << Case.Name;
			EXPECT_EQ(Quality, Case.bGold ? Q::Gold : Q::Normal) << Case.Name;
			EXPECT_EQ(Listed(Yields), Case.Expected) << Case.Name;
		}

		// A fraction rounds up with its own probability: 4.8 gives 5 four times in five.
		UVellmoraCropDefinition* Crop = MakeCrop();
		Crop->Yields = {Row(Corn, 3, 3, 1.0f, true)};
		int32 Fives = 0;
		// One cell is made ripe again and again with a different seed, so each round is a fresh
		// draw of the rounding.
		for (int32 CellSeed = 0; CellSeed < 1000; ++CellSeed)
		{
			FVellmoraFarmCell& Cell = Ripe(Field, 0, Crop);
			Cell.Seed = CellSeed;
			Cell.Fertility = Cell.CareSum = Cell.CareWeight = 1.0f;
			TArray<FVellmoraFarmItemAmount> Yields;
			EVellmoraCropQuality Quality;
			Field->RollYields(0, Yields, Quality);
			ASSERT_EQ(Yields.Num(), 1);
			ASSERT_TRUE(Yields[0].Count == 4 || Yields[0].Count == 5) << Yields[0].Count;
			Fives += Yields[0].Count == 5 ? 1 : 0;
		}
		// Near the expected 800 of 1000, and exact because the seeds are fixed.
		EXPECT_EQ(Fives, 806);

		// Without quality every harvest is Normal, and better rows never drop.
		Settings->Features.bQuality = false;
		// The cell still has the full soil and care of the last round, which would be Gold if
		// quality were on.
		Crop->Yields = {Row(Gem, 1, 1, 1.0f, false, Q::Gold), Row(Corn, 1, 1)};
		TArray<FVellmoraFarmItemAmount> Yields;
		EVellmoraCropQuality Quality;
		Field->RollYields(0, Yields, Quality);
		EXPECT_EQ(Quality, Q::Normal);
		EXPECT_EQ(Listed(Yields), (FListed{{"Corn", 1}}));
	}

	TEST_F(FieldYields, SameStateSameHarvestAndEachHarvestAnew)
	{
		UVellmoraCropDefinition* Bush = MakeCrop();
		Bush->bMultiHarvest = true;
		// Keeps the soil unchanged by a harvest, so the harvest count is what sets the second roll
		// apart from the first.
		Bush->FertilityUse = 0.0f;
		Bush->Yields = {Row(Corn, 1, 100)};
		UVellmoraFarmFieldComponent* Field = Spawn();
		FVellmoraFarmCell& Cell = Ripe(Field, 0, Bush);
		Cell.Seed = 12345;
		// A full copy from before the first harvest, with the harvest count still at zero.
		const FVellmoraFarmCell Saved = Cell;

		auto Harvest = [&]() {
			TArray<FVellmoraFarmItemAmount> Yields;
			EVellmoraCropQuality Quality;
			EXPECT_TRUE(Field->HarvestCell(0, nullptr, Yields, Quality));
			return Listed(Yields);
		};
		EXPECT_EQ(Harvest(), (FListed{{"Corn", 88}}));
		// As after restoring the same save.
		*Field->FindCellEntry(0) = Saved;
		EXPECT_EQ(Harvest(), (FListed{{"Corn", 88}}));
		// The second harvest of the crop draws from its own stream.
		FVellmoraFarmCell& Again = *Field->FindCellEntry(0);
		ASSERT_EQ(Again.HarvestCount, 1);
		// Ripened by hand, which leaves the seed and harvest count alone.
		Again.Growth = 1.0f;
		Again.SetFlag(VellmoraCellFlags::Ripe, true);
		EXPECT_EQ(Harvest(), (FListed{{"Corn", 89}}));

		// Rolling changes nothing; an unripe or dead crop rolls nothing.
		FVellmoraFarmCell& Unripe = *Field->FindCellEntry(0);
		// Filled in beforehand, to show that a refused roll empties the list and resets the
		// quality instead of leaving old results.
		TArray<FVellmoraFarmItemAmount> Yields = {FVellmoraFarmItemAmount{Corn, 1}};
		EVellmoraCropQuality Quality = EVellmoraCropQuality::Gold;
		EXPECT_FALSE(Field->RollYields(0, Yields, Quality));
		EXPECT_TRUE(Yields.IsEmpty());
		EXPECT_EQ(Quality, EVellmoraCropQuality::Normal);
		// Ripe and withered together: being dead rules the harvest out.
		Unripe.SetFlag(VellmoraCellFlags::Ripe | VellmoraCellFlags::Withered, true);
		EXPECT_FALSE(Field->RollYields(0, Yields, Quality));
		EXPECT_FALSE(Field->RollYields(1, Yields, Quality)) << "no entry";
	}

	// Counts of any size, from content or from a long-lived save, stay whole and in range.
	TEST_F(FieldYields, CountsStayInRangeAtTheExtremes)
	{
		constexpr float Infinity = std::numeric_limits<float>::infinity();
		struct FCase
		{
			const char* Name;
			TArray<FVellmoraCropYield> Rows;
			bool bGold;
			float NormalMultiplier;
			int32 HarvestCount;
			FListed Expected;
		};
		// From -1 to the int32 limit there are 2^31 + 1 values, more than an int32 can count. Sums
		// and scaled counts past the limit stop at it, while an infinite or undefined multiplier
		// drops the row. The Seed row still gives 76 after each odd row, so these cases use up the
		// same draws as an ordinary one.
		const FCase Cases[] = {
			{"the widest range", {Row(Corn, -1, MAX_int32), Row(Seed, 1, 100)}, false, 1.0f, 0, {{"Corn", 1874649856}, {"Seed", 76}}},
			{"a count scaled past the top", {Row(Corn, MAX_int32, MAX_int32, 1.0f, true)}, true, 1.0f, 0, {{"Corn", MAX_int32}}},
			{"two rows merged past the top", {Row(Corn, 2000000000, 2000000000), Row(Corn, 2000000000, 2000000000)}, false, 1.0f, 0, {{"Corn", MAX_int32}}},
			{"an endless multiplier", {Row(Corn, 3, 3, 1.0f, true), Row(Seed, 1, 100)}, false, Infinity, 0, {{"Seed", 76}}},
			{"a multiplier that is not a number", {Row(Corn, 3, 3, 1.0f, true), Row(Seed, 1, 100)}, false, std::numeric_limits<float>::quiet_NaN(), 0, {{"Seed", 76}}},
			{"the last harvest count", {Row(Corn, 1, 100)}, false, 1.0f, MAX_int32, {{"Corn", 54}}},
		};
		UVellmoraFarmFieldComponent* Field = Spawn();
		for (const FCase& Case : Cases)
		{
			UVellmoraCropDefinition* Crop = MakeCrop();
			Crop->Yields = Case.Rows;
			// Entry 0 is the multiplier for Normal quality.
			Crop->QualityCountMultiplier[0] = Case.NormalMultiplier;
			FVellmoraFarmCell& Cell = Ripe(Field, 0, Crop);
			Cell.Seed = 12345;
			Cell.HarvestCount = Case.HarvestCount;
			Cell.Fertility = Cell.CareSum = Cell.CareWeight = Case.bGold ? 1.0f : 0.0f;
			TArray<FVellmoraFarmItemAmount> Yields;
			EVellmoraCropQuality Quality;
			ASSERT_TRUE(Field->RollYields(0, Yields, Quality)) << Case.Name;
			EXPECT_EQ(Listed(Yields), Case.Expected) << Case.Name;
		}
	}

	TEST_F(FieldYields, ClearingADeadCropGivesItsRowsUnmerged)
	{
		struct FCase
		{
			const char* Name;
			TArray<FVellmoraCropYield> Rows;
			FListed Expected;
		};
		// Two rows of one item stay two entries, unlike in a harvest. A row without an item or
		// with no chance gives nothing, as does a range that is zero or wholly negative.
		const FCase Cases[] = {
			{"rows of one item", {Row(Straw, 1, 4), Row(Straw, 1, 4), Row(NAME_None, 1, 1), Row(Seed, 2, 2, 0.0f)}, {{"Straw", 2}, {"Straw", 4}}},
			{"the widest range", {Row(Straw, -1, MAX_int32)}, {{"Straw", 689839871}}},
			{"nothing", {Row(Straw, 0, 0), Row(Straw, -3, -1)}, {}},
		};
		UVellmoraFarmFieldComponent* Field = Spawn();
		for (const FCase& Case : Cases)
		{
			UVellmoraCropDefinition* Crop = MakeCrop();
			Crop->ClearYields = Case.Rows;
			// Quality plays no part.
			Crop->QualityCountMultiplier = {9.0f, 9.0f, 9.0f};
			FVellmoraFarmCell& Cell = Plant(Field, 0, Crop);
			Cell.Seed = 12345;
			// Withered without ever being ripe, which is enough for clearing to give these rows.
			Cell.SetFlag(Withered, true);
			TArray<FVellmoraFarmItemAmount> Yields;
			// Clearing succeeds even when the rows give nothing, as in the last case.
			ASSERT_TRUE(Field->ClearCell(0, Yields)) << Case.Name;
			EXPECT_EQ(Listed(Yields), Case.Expected) << Case.Name;
		}
	}
}
