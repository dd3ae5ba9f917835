/*
 * Drives a farm field component through its cell checks and cell actions and compares results,
 * refusal texts, raised events and stored cell state with expected values. Most tests walk a table
 * of cases: each case gets a fresh field, writes cell entries directly into the state it needs,
 * makes one call and inspects what is left. The paused manager, the settings and the event log are
 * shared by the cases of a test, so a case has to set or reset what an earlier one changed. Farm
 * time moves only when a test moves it, which keeps hour 100 in the expected events exact.
 */
#include "FieldActionTestKit.h"

#include <functional>

namespace FieldActionTest
{
	using FieldChecks = FieldActions;

	// Checks -------------------------------------------------------------------------------------

	TEST_F(FieldChecks, ReasonsComeInTheirOrder)
	{
		using FField = UVellmoraFarmFieldComponent;
		UVellmoraCropDefinition* Carrot = MakeNamedCrop(TEXT("Carrot"));
		UVellmoraCropDefinition* Wild = MakeNamedCrop(TEXT("Clover"));
		// This crop may be planted on untilled ground, so the cases use it for plants on cells
		// without the Tilled flag, and also as the one entry of AllowedCrops that shuts Carrot
		// out.
		Wild->bNeedsTilledSoil = false;
		UVellmoraCropDefinition* Winter = MakeNamedCrop(TEXT("Kale"));
		// The four values run Spring, Summer, Autumn, Winter: only the last is set here, and the
		// expected refusal is "Kale grows in Winter". Bean below sets the first and third and
		// expects "Spring, Autumn".
		Winter->Seasons = FVellmoraSeasonMask{false, false, false, true};
		UVellmoraCropDefinition* TwoSeasons = MakeNamedCrop(TEXT("Bean"));
		TwoSeasons->Seasons = FVellmoraSeasonMask{true, false, true, false};
		UVellmoraCropDefinition* Meadow = MakeNamedCrop(TEXT("Rye"));
		Meadow->AllowedBiomes = {FName(TEXT("Meadow"))};
		UVellmoraCropDefinition* Sickle = MakeNamedCrop(TEXT("Wheat"));
		// The refusal shows just the last part of the tag: Tool.Sickle becomes "Needs a Sickle".
		Sickle->HarvestToolTag = FName(TEXT("Tool.Sickle"));
		UVellmoraCropDefinition* Spaced = MakeNamedCrop(TEXT("Melon"));
		// A spacing of 1 keeps the adjoining cells free. The neighbour case plants this crop on
		// cell 11 and then tries Carrot, which is refused on cell 10 because of the neighbour's
		// spacing.
		Spaced->SpacingCells = 1;
		const FName Marsh(TEXT("Marsh"));

		// Assigns the whole flag set instead of adding to it, so the cell holds exactly Tilled
		// plus the extras whatever a new entry starts with.
		auto TillIt = [](FField* F, int32 I, uint8 Extra = 0) { F->AddCellEntry(I).Flags = Tilled | Extra; };
		auto Wilds = [](FField* F, int32 I, uint8 Flags) { F->AddCellEntry(I).Flags = Flags; };
		// Settings and manager outlive a single case. Summer is set on each call so that a season
		// chosen by an earlier case does not carry over; it suits neither Kale nor Bean.
		auto Seasons = [this](bool bOn) {
			Settings->Features.bSeasons = bOn;
			Manager->SetSeasonOverride(EVellmoraFarmSeason::Summer, false);
		};
		auto Tags = [](std::initializer_list<const TCHAR*> Names) {
			TArray<FName> Result;
			for (const TCHAR* Name : Names)
			{
				Result.Add(FName(Name));
			}
			return Result;
		};

		// Arrange puts the field into a state and Check asks one question about it. Both are
		// std::function because many of the lambdas capture the crops and helpers above.
		struct FCase
		{
			const char* Name;
			std::function<void(FField*)> Arrange;
			std::function<bool(FField*, FText&)> Check;
			const char* Reason; // null: the check passes
		};
		// Several rows break two rules at once to pin which reason wins. Planting null at -1
		// reports the missing crop before the bad index, blocked ground beats a crop that is not
		// allowed, a crop that is not allowed beats an occupied cell, an occupied cell beats
		// weeds, and untilled soil beats weeds for a crop that needs tilling. Reordering the tests
		// inside CanPlant breaks these rows even if each single reason still works.
		const FCase Cases[] = {
			// Till.
			{"till plain ground", [](FField*) {}, [](FField* F, FText& R) { return F->CanTill(10, R); }, nullptr},
			{"till outside", [](FField*) {}, [](FField* F, FText& R) { return F->CanTill(48, R); }, "Outside the field"},
			{"till without ground", [](FField* F) { Access::Blockers(F)[10] = 1; }, [](FField* F, FText& R) { return F->CanTill(10, R); }, "No ground here"},
			{"till steep ground", [](FField* F) { Access::Blockers(F)[10] = 2; }, [](FField* F, FText& R) { return F->CanTill(10, R); }, "Too steep to farm"},
			{"till blocked ground", [](FField* F) { Access::Blockers(F)[10] = 3; }, [](FField* F, FText& R) { return F->CanTill(10, R); }, "Something is in the way"},
			{"till tilled", [&](FField* F) { TillIt(F, 10); }, [](FField* F, FText& R) { return F->CanTill(10, R); }, "Already tilled"},
			{"till a wild plant", [&](FField* F) { Wilds(F, 10, 0); F->FindCellEntry(10)->CropSlot = F->AcquireCropSlot(Wild); },
				[](FField* F, FText& R) { return F->CanTill(10, R); }, "Something grows here"},
			{"till weeds", [&](FField* F) { Wilds(F, 10, Weeds); }, [](FField* F, FText& R) { return F->CanTill(10, R); }, nullptr},
			// Plant, in the order of its tests.
			{"plant nothing outside", [](FField*) {}, [](FField* F, FText& R) { return F->CanPlant(-1, nullptr, R); }, "Nothing to plant"},
			{"plant outside", [](FField*) {}, [&](FField* F, FText& R) { return F->CanPlant(48, Carrot, R); }, "Outside the field"},
			{"plant not allowed, occupied", [&](FField* F) { F->AllowedCrops = {Wild}; Plant(F, 10, Wild); },
				[&](FField* F, FText& R) { return F->CanPlant(10, Carrot, R); }, "Carrot can't grow here"},
			{"plant blocked before not allowed", [&](FField* F) { F->AllowedCrops = {Wild}; Access::Blockers(F)[10] = 3; },
				[&](FField* F, FText& R) { return F->CanPlant(10, Carrot, R); }, "Something is in the way"},
			{"plant occupied with weeds", [&](FField* F) { Plant(F, 10, Wild).SetFlag(Weeds, true); }, [&](FField* F, FText& R) { return F->CanPlant(10, Carrot, R); },
				"Something already grows here"},
			{"plant untilled weeds", [&](FField* F) { Wilds(F, 10, Weeds); }, [&](FField* F, FText& R) { return F->CanPlant(10, Carrot, R); }, "Till the soil first"},
			{"plant untilled ground", [](FField*) {}, [&](FField* F, FText& R) { return F->CanPlant(10, Carrot, R); }, "Till the soil first"},
			{"plant tilled weeds", [&](FField* F) { TillIt(F, 10, Weeds); }, [&](FField* F, FText& R) { return F->CanPlant(10, Carrot, R); }, "Pull the weeds first"},
			{"plant wild on weeds", [&](FField* F) { Wilds(F, 10, Weeds); }, [&](FField* F, FText& R) { return F->CanPlant(10, Wild, R); }, "Pull the weeds first"},
			{"plant wild on plain ground", [](FField*) {}, [&](FField* F, FText& R) { return F->CanPlant(10, Wild, R); }, nullptr},
			{"plant next to a spaced crop", [&](FField* F) { TillIt(F, 10); Plant(F, 11, Spaced); }, [&](FField* F, FText& R) { return F->CanPlant(10, Carrot, R); },
				"Too close to another plant"},
			{"plant out of season", [&](FField* F) { Seasons(true); TillIt(F, 10); }, [&](FField* F, FText& R) { return F->CanPlant(10, Winter, R); }, "Kale grows in Winter"},
			{"season list", [&](FField* F) { Seasons(true); Manager->SetSeasonOverride(EVellmoraFarmSeason::Winter, false); TillIt(F, 10); },
				[&](FField* F, FText& R) { return F->CanPlant(10, TwoSeasons, R); }, "Bean grows in Spring, Autumn"},
			{"seasons off", [&](FField* F) { Seasons(false); TillIt(F, 10); }, [&](FField* F, FText& R) { return F->CanPlant(10, Winter, R); }, nullptr},
			{"out of season indoors", [&](FField* F) { Seasons(true); F->bIndoor = true; TillIt(F, 10); }, [&](FField* F, FText& R) { return F->CanPlant(10, Winter, R); }, nullptr},
			{"wrong biome", [&](FField* F) { Access::Biome(F) = Marsh; TillIt(F, 10); }, [&](FField* F, FText& R) { return F->CanPlant(10, Meadow, R); }, "Rye doesn't grow in Marsh"},
			{"wrong biome indoors", [&](FField* F) { Access::Biome(F) = Marsh; F->bIndoor = true; TillIt(F, 10); }, [&](FField* F, FText& R) { return F->CanPlant(10, Meadow, R); },
				nullptr},
			{"no biome", [&](FField* F) { TillIt(F, 10); }, [&](FField* F, FText& R) { return F->CanPlant(10, Meadow, R); }, nullptr},
			// Harvest.
			{"harvest nothing", [](FField*) {}, [&](FField* F, FText& R) { return F->CanHarvest(10, {}, R); }, "Nothing to harvest"},
			{"harvest a lost crop", [&](FField* F) { Ripe(F, 10, Carrot).CropSlot = 9; }, [&](FField* F, FText& R) { return F->CanHarvest(10, {}, R); }, "Nothing to harvest"},
			{"harvest the dead", [&](FField* F) { Ripe(F, 10, Carrot).SetFlag(Withered, true); }, [&](FField* F, FText& R) { return F->CanHarvest(10, {}, R); },
				"It's dead: clear it"},
			{"harvest unripe", [&](FField* F) { Plant(F, 10, Carrot); }, [&](FField* F, FText& R) { return F->CanHarvest(10, {}, R); }, "Carrot is not ripe yet"},
			{"harvest by hand", [&](FField* F) { Ripe(F, 10, Carrot); }, [&](FField* F, FText& R) { return F->CanHarvest(10, {}, R); }, nullptr},
			{"harvest with a child tag", [&](FField* F) { Ripe(F, 10, Sickle); }, [&](FField* F, FText& R) { return F->CanHarvest(10, Tags({TEXT("Hat"), TEXT("TOOL.SICKLE.Bronze")}), R); },
				nullptr},
			{"harvest with the tag", [&](FField* F) { Ripe(F, 10, Sickle); }, [&](FField* F, FText& R) { return F->CanHarvest(10, Tags({TEXT("Tool.Sickle")}), R); }, nullptr},
			{"harvest with a look-alike tag", [&](FField* F) { Ripe(F, 10, Sickle); }, [&](FField* F, FText& R) { return F->CanHarvest(10, Tags({TEXT("Tool.Sickles")}), R); },
				"Needs a Sickle"},
			{"harvest without tools", [&](FField* F) { Ripe(F, 10, Sickle); }, [&](FField* F, FText& R) { return F->CanHarvest(10, {}, R); }, "Needs a Sickle"},
			// Fertilize.
			{"fertilize plain ground", [](FField*) {}, [](FField* F, FText& R) { return F->CanFertilize(10, R); }, "Till the soil first"},
			{"fertilize weeds", [&](FField* F) { Wilds(F, 10, Weeds); }, [](FField* F, FText& R) { return F->CanFertilize(10, R); }, "Till the soil first"},
			{"fertilize a wild plant", [&](FField* F) { Plant(F, 10, Wild).Flags = 0; }, [](FField* F, FText& R) { return F->CanFertilize(10, R); }, nullptr},
			{"fertilize rich soil", [&](FField* F) { TillIt(F, 10); F->FindCellEntry(10)->Fertility = 0.97f; }, [](FField* F, FText& R) { return F->CanFertilize(10, R); },
				"The soil is already rich"},
			{"fertilize nearly rich soil", [&](FField* F) { TillIt(F, 10); F->FindCellEntry(10)->Fertility = 0.96f; }, [](FField* F, FText& R) { return F->CanFertilize(10, R); },
				nullptr},
			{"a client judges what it was sent", [&](FField* F) {
				 TillIt(F, 10);
				 // Fertility itself is not written, so the refusal has to come from FertilityQ.
				 // The role changes last, after the entry has been set up with authority, and from
				 // then on the check must answer from the replicated value.
				 F->FindCellEntry(10)->FertilityQ = 248;
				 F->GetOwner()->SetRole(ROLE_SimulatedProxy);
			 },
				[](FField* F, FText& R) { return F->CanFertilize(10, R); }, "The soil is already rich"},
		};
		for (const FCase& Case : Cases)
		{
			// Switched off for each case because the season rows turn it on in the shared
			// settings. Without this, a later row such as the biome ones would also be judged by
			// season.
			Settings->Features.bSeasons = false;
			UVellmoraFarmFieldComponent* Field = Spawn();
			Case.Arrange(Field);
			// The marker text proves that a passing check leaves the caller's reason alone; a
			// check that cleared it would fail the comparison below.
			FText Reason = FText::FromString(TEXT("untouched"));
			const bool bPassed = Case.Check(Field, Reason);
			EXPECT_EQ(bPassed, Case.Reason == nullptr) << Case.Name;
			EXPECT_EQ(Str(Reason), Case.Reason ? Case.Reason : "untouched") << Case.Name;
		}
	}

	// The larger of the two spacings counts, up to 3, and distance is the greater of the column
	// and row offsets. With spacing 2, a plant at (2,2) is at distance 2 and refused, while (3,1)
	// is at distance 3 and allowed. With 5 on both sides, 3 cells away is refused and 4 is
	// allowed, so the spacings are neither added nor used beyond the limit.
	TEST_F(FieldChecks, SpacingLooksAtMostThreeCellsAway)
	{
		struct FCase
		{
			// Mine belongs to the crop about to be planted in cell 0 and Theirs to the one already
			// standing at Column, Row. The rule has to work from either side, so some rows give a
			// spacing to just one of them.
			int32 Mine, Theirs, Column, Row;
			bool bDead, bAllowed;
		};
		const FCase Cases[] = {
			{2, 0, 1, 0, false, false}, {2, 0, 2, 2, false, false}, {2, 0, 3, 1, false, true}, {0, 2, 2, 0, false, false},
			{5, 5, 3, 0, false, false}, {5, 5, 4, 0, false, true}, {5, 5, 4, 4, false, true}, {0, 0, 1, 1, false, true},
			{0, 1, 1, 0, true, false},
		};
		for (const FCase& Case : Cases)
		{
			UVellmoraFarmFieldComponent* Field = Spawn();
			UVellmoraCropDefinition* Mine = MakeCrop();
			Mine->SpacingCells = Case.Mine;
			UVellmoraCropDefinition* Theirs = MakeCrop();
			Theirs->SpacingCells = Case.Theirs;
			Field->AddCellEntry(0).Flags = Tilled;
			// A withered plant still takes up its room: the last row has a dead neighbour with
			// spacing 1 right beside the cell and expects a refusal.
			Plant(Field, Field->GetCellIndex(Case.Column, Case.Row), Theirs).SetFlag(Withered, Case.bDead);
			FText Reason;
			EXPECT_EQ(Field->CanPlant(0, Mine, Reason), Case.bAllowed) << Case.Mine << " " << Case.Theirs << " at " << Case.Column << "," << Case.Row;
		}
	}

	// Actions ------------------------------------------------------------------------------------

	TEST_F(FieldActions, EachPublishesTheCellThenRaisesItsEvents)
	{
		using FField = UVellmoraFarmFieldComponent;
		UVellmoraCropDefinition* Carrot = MakeNamedCrop(TEXT("Carrot"));
		AActor* Farmer = Test.GetWorld()->SpawnActor<AActor>();
		TArray<FVellmoraFarmItemAmount> Yields;
		// Starts as Gold while the expected events say Normal, so a quality that the harvest
		// failed to set would show up in the event text.
		EVellmoraCropQuality Quality = EVellmoraCropQuality::Gold;

		struct FCase
		{
			const char* Name;
			std::function<void(FField*)> Arrange;
			std::function<bool(FField*)> Act;
			TArray<FString> Events;
		};
		// An entry that has nothing left to hold is removed after its last state was published,
		// hence "Changed 3 @100" followed by "Changed 3 gone" for the wild plant and the wild
		// weeds. A tilled cell keeps its entry and raises one change. Resetting skips the first
		// step and only reports the cell gone. Planted and Harvested come after the changes, so
		// their listeners find the cell in its final state.
		const FCase Cases[] = {
			{"till", [](FField*) {}, [](FField* F) { return F->TillCell(3, nullptr); }, {TEXT("Changed 3 @100")}},
			{"plant", [](FField* F) { F->AddCellEntry(3).Flags = Tilled; }, [&](FField* F) { return F->PlantCrop(3, Carrot, Farmer); },
				{TEXT("Changed 3 @100"), TEXT("Planted 3")}},
			{"water", [](FField* F) { F->AddCellEntry(3).Flags = Tilled; }, [](FField* F) { return F->WaterCell(3, 0.8f); }, {TEXT("Changed 3 @100")}},
			{"fertilize", [](FField* F) { F->AddCellEntry(3).Flags = Tilled; }, [](FField* F) { return F->FertilizeCell(3, 0.2f); }, {TEXT("Changed 3 @100")}},
			{"harvest a wild plant", [&](FField* F) { Ripe(F, 3, Carrot).Flags = VellmoraCellFlags::Ripe; },
				[&](FField* F) { return F->HarvestCell(3, Farmer, Yields, Quality); }, {TEXT("Changed 3 @100"), TEXT("Changed 3 gone"), TEXT("Harvested 3 Normal")}},
			{"harvest a tilled cell", [&](FField* F) { Ripe(F, 3, Carrot); }, [&](FField* F) { return F->HarvestCell(3, Farmer, Yields, Quality); },
				{TEXT("Changed 3 @100"), TEXT("Harvested 3 Normal")}},
			{"clear wild weeds", [](FField* F) { F->AddCellEntry(3).Flags = Weeds; }, [&](FField* F) { return F->ClearCell(3, Yields); },
				{TEXT("Changed 3 @100"), TEXT("Changed 3 gone")}},
			{"pull weeds", [](FField* F) { F->AddCellEntry(3).Flags = Tilled | Weeds; }, [](FField* F) { return F->PullWeeds(3); }, {TEXT("Changed 3 @100")}},
			{"remove pests", [&](FField* F) { Plant(F, 3, Carrot).SetFlag(Pests, true); }, [](FField* F) { return F->RemovePests(3); }, {TEXT("Changed 3 @100")}},
			{"reset", [&](FField* F) { Plant(F, 3, Carrot); }, [](FField* F) { return F->ResetCell(3); }, {TEXT("Changed 3 gone")}},
		};
		for (const FCase& Case : Cases)
		{
			UVellmoraFarmFieldComponent* Field = SpawnLogged();
			Case.Arrange(Field);
			// The value -1 stands for a cell without an entry. For tilling, which creates the
			// entry, the check below therefore asks for a key other than -1.
			const int32 KeyBefore = Field->FindCellEntry(3) ? Field->FindCellEntry(3)->ReplicationKey : -1;
			// Drops whatever was logged during the preparation, so the list holds the action's
			// events alone and Drawn[0] belongs to its first change.
			Events->Reset();
			EXPECT_TRUE(Case.Act(Field)) << Case.Name;
			EXPECT_EQ(Events->Events, Case.Events) << Case.Name;
			// Cases that end with the entry removed skip these checks, as there is no key left to
			// compare.
			if (const FVellmoraFarmCell* Cell = Field->FindCellEntry(3))
			{
				// Marked for sending, and drawn before anyone heard of the change.
				EXPECT_NE(Cell->ReplicationKey, KeyBefore) << Case.Name;
				EXPECT_EQ(Events->Drawn[0], Field->GetDrawnInstanceCount()) << Case.Name;
			}
		}
	}

	TEST_F(FieldActions, PlantedAndHarvestedEventsNameTheCropAndTheActor)
	{
		UVellmoraCropDefinition* Carrot = MakeNamedCrop(TEXT("Carrot"));
		// Both counts of the row are 2, so the harvest below must give 2 whatever the crop's seed
		// is.
		Carrot->Yields = {FVellmoraCropYield{FName(TEXT("Carrot")), 2, 2, 1.0f, EVellmoraCropQuality::Normal, false}};
		// The seeds expected further down depend on this number; changing it changes all of them.
		UVellmoraFarmFieldComponent* Field = SpawnLogged([](UVellmoraFarmFieldComponent* F) { F->RandomSeed = 77; });
		AActor* Farmer = Test.GetWorld()->SpawnActor<AActor>();
		// NeedsWater and Pests are there to be lost: planting keeps Tilled and Irrigated and
		// clears the other two, while the moisture stays at 0.4.
		Field->AddCellEntry(3).Flags = Tilled | Irrigated | NeedsWater | Pests;
		Field->FindCellEntry(3)->Moisture = 0.4f;
		ASSERT_TRUE(Field->PlantCrop(3, Carrot, Farmer));
		const FVellmoraFarmCell* Cell = Field->FindCellEntry(3);
		EXPECT_EQ(Cell->Flags, Tilled | Irrigated);
		EXPECT_FLOAT_EQ(Cell->Moisture, 0.4f) << "planting keeps the soil as it is";
		EXPECT_EQ(Field->GetCellCrop(3), Carrot);
		// The seed mixes the cell with the field's step (999 at farm hour 100: the step is the float
		// 0.1), so a replant later looks and yields differently.
		EXPECT_EQ(Access::LastStep(Field), 999);
		// In both pinned pairs the variation equals the low 16 bits of the seed: -232555824 is
		// -3549 * 65536 + 31440, and 987500269 is 15068 * 65536 + 3821. A change to the mixing or
		// to its inputs moves these numbers, and with them how planted crops look and yield.
		EXPECT_EQ(Cell->Seed, -232555824);
		EXPECT_EQ(Cell->Variation, 31440);

		TArray<FVellmoraFarmItemAmount> Yields;
		// Clearing a living crop leaves the cell tilled, so the same crop can go into the same
		// cell again. Ten hours later the field's step differs, and that alone has to give a new
		// seed.
		ASSERT_TRUE(Field->ClearCell(3, Yields));
		Manager->SetFarmHours(110.0f);
		ASSERT_TRUE(Field->PlantCrop(3, Carrot, Farmer));
		EXPECT_EQ(Field->FindCellEntry(3)->Seed, 987500269);
		EXPECT_EQ(Field->FindCellEntry(3)->Variation, 3821);

		// Ripeness is set by hand because no growing time has passed; growth and flag are set
		// together, as a ripe crop has both.
		Field->FindCellEntry(3)->Growth = 1.0f;
		Field->FindCellEntry(3)->SetFlag(VellmoraCellFlags::Ripe, true);
		EVellmoraCropQuality Quality;
		ASSERT_TRUE(Field->HarvestCell(3, Farmer, Yields, Quality));
		ASSERT_EQ(Yields.Num(), 1);
		EXPECT_EQ(Yields[0].Count, 2);
		// Two plantings and one harvest give three entries. Clearing in between raises a change
		// but names no actor.
		EXPECT_EQ(Events->Actors, (TArray<AActor*>{Farmer, Farmer, Farmer}));
	}

	// Each action gets a cell on which it would succeed with authority: weeds on 1, a ripe crop
	// with pests on 2, tilled soil on 4 and plain ground on 0. A false result can then come only
	// from the role.
	TEST_F(FieldActions, NeedAuthority)
	{
		UVellmoraCropDefinition* Carrot = MakeCrop();
		UVellmoraFarmFieldComponent* Field = SpawnLogged();
		Field->AddCellEntry(1).Flags = Tilled | Weeds;
		Ripe(Field, 2, Carrot).SetFlag(Pests, true);
		Field->AddCellEntry(4).Flags = Tilled;
		// Has to follow the preparation, which builds the entries with authority. Resetting the
		// log afterwards means that any event found later was raised by a refused action.
		Field->GetOwner()->SetRole(ROLE_SimulatedProxy);
		Events->Reset();

		TArray<FVellmoraFarmItemAmount> Yields;
		EVellmoraCropQuality Quality;
		EXPECT_FALSE(Field->TillCell(0, nullptr));
		EXPECT_FALSE(Field->PlantCrop(4, Carrot, nullptr));
		EXPECT_FALSE(Field->WaterCell(4, 1.0f));
		EXPECT_FALSE(Field->FertilizeCell(4, 0.5f));
		EXPECT_FALSE(Field->HarvestCell(2, nullptr, Yields, Quality));
		EXPECT_FALSE(Field->ClearCell(1, Yields));
		EXPECT_FALSE(Field->PullWeeds(1));
		EXPECT_FALSE(Field->RemovePests(2));
		EXPECT_FALSE(Field->ResetCell(4));
		// Returns no result, so the three entries counted below are what shows that it did
		// nothing.
		Field->ResetField();
		EXPECT_TRUE(Events->Events.IsEmpty());
		EXPECT_EQ(Field->GetCellEntries().Num(), 3);
		EXPECT_EQ(Field->FindCellEntry(1)->Flags, Tilled | Weeds);
		EXPECT_EQ(Field->FindCellEntry(2)->Flags, Tilled | Pests | VellmoraCellFlags::Ripe);
		// Nothing here writes the moisture, so 0.15 is what a new entry starts with; a watering
		// that got through would have raised it.
		EXPECT_FLOAT_EQ(Field->FindCellEntry(4)->Moisture, 0.15f);
	}

	// Steps still pending when an action arrives may have changed the cell; the action judges the cell
	// as those steps leave it.
	TEST_F(FieldActions, JudgeTheCellAsItIsNow)
	{
		using FField = UVellmoraFarmFieldComponent;
		UVellmoraCropDefinition* Carrot = MakeCrop();
		// Shorter than the 10 hours the rotting cases leave pending, so a crop that is ripe when
		// the case begins is rotten by the time the action has caught up.
		Carrot->RotAfterRipeHours = 5.0f;
		Carrot->ClearYields = {FVellmoraCropYield{FName(TEXT("Straw")), 2, 2, 1.0f}};
		auto WeedyField = [](FField* F) {
			F->Hazards.bWeeds = true;
			// A chance of 1 makes the daily roll certain, so the 24 pending hours bring up weeds
			// without depending on the random numbers.
			F->Hazards.WeedChancePerDay = 1.0f;
		};
		auto PestyField = [](FField* F) {
			F->Hazards.bPests = true;
			F->Hazards.PestChancePerDay = 1.0f;
			// Far longer than the 24 pending hours, so the pests cannot kill the crop before they
			// are picked off.
			F->Hazards.PestKillHours = 1000.0f;
		};
		TArray<FVellmoraFarmItemAmount> Yields;
		EVellmoraCropQuality Quality;

		struct FCase
		{
			const char* Name;
			std::function<void(FField*)> Configure;
			std::function<void(FField*)> Arrange;
			// Empty tilled soil reverts after this many hours (0: never).
			float UntillAfterHours;
			// Farm hours that pass before the action: the field has not run them yet.
			double Pending;
			std::function<bool(FField*)> Act;
			bool bResult;
			std::function<void(const FVellmoraFarmCell*)> Verify;
		};
		// Each row would turn out differently if the action looked at the stored cell first. Soil
		// tilled at hour 100 that reverts after 5 hours is plain ground at hour 110, so tilling
		// succeeds, while planting, watering and resetting fail and leave no entry. In the weed
		// and pest rows the pending daily roll has to run before the action; left for later, it
		// would put back what was just removed.
		const FCase Cases[] = {
			{"tilling soil that has reverted", [](FField*) {}, [](FField* F) { F->AddCellEntry(3).Flags = Tilled; }, 5.0f, 10.0,
				[](FField* F) { return F->TillCell(3, nullptr); }, true,
				[](const FVellmoraFarmCell* C) { ASSERT_NE(C, nullptr); EXPECT_FLOAT_EQ(C->EmptyHours, 0.0f); }},
			{"planting in soil that has reverted", [](FField*) {}, [](FField* F) { F->AddCellEntry(3).Flags = Tilled; }, 5.0f, 10.0,
				[&](FField* F) { return F->PlantCrop(3, Carrot, nullptr); }, false, [](const FVellmoraFarmCell* C) { EXPECT_EQ(C, nullptr); }},
			{"planting where weeds have come up", WeedyField, [](FField* F) { F->AddCellEntry(3).Flags = Tilled; }, 0.0f, 24.0,
				[&](FField* F) { return F->PlantCrop(3, Carrot, nullptr); }, false,
				[](const FVellmoraFarmCell* C) { ASSERT_NE(C, nullptr); EXPECT_EQ(C->Flags, Tilled | Weeds); }},
			{"pulling weeds before a day's roll", WeedyField, [](FField* F) { F->AddCellEntry(3).Flags = Tilled | Weeds; }, 0.0f, 24.0,
				[](FField* F) { return F->PullWeeds(3); }, true, [](const FVellmoraFarmCell* C) { ASSERT_NE(C, nullptr); EXPECT_FALSE(C->HasFlag(Weeds)); }},
			{"picking off pests before a day's roll", PestyField, [&](FField* F) { Plant(F, 3, Carrot).SetFlag(Pests, true); }, 0.0f, 24.0,
				[](FField* F) { return F->RemovePests(3); }, true, [](const FVellmoraFarmCell* C) { ASSERT_NE(C, nullptr); EXPECT_FALSE(C->HasFlag(Pests)); }},
			{"clearing a crop that has rotted", [](FField*) {}, [&](FField* F) { Ripe(F, 3, Carrot); }, 5.0f, 10.0,
				[&](FField* F) { return F->ClearCell(3, Yields); }, true,
				[&](const FVellmoraFarmCell*) {
					// The straw proves that the crop was already rotten when it was cleared, since
					// a living crop gives nothing back.
					ASSERT_EQ(Yields.Num(), 1);
					EXPECT_EQ(Yields[0].Count, 2);
				}},
			{"harvesting a crop that has rotted", [](FField*) {}, [&](FField* F) { Ripe(F, 3, Carrot); }, 5.0f, 10.0,
				[&](FField* F) { return F->HarvestCell(3, nullptr, Yields, Quality); }, false,
				[](const FVellmoraFarmCell* C) { ASSERT_NE(C, nullptr); EXPECT_TRUE(C->HasFlag(Rotten)); }},
			{"resetting soil that has reverted", [](FField*) {}, [](FField* F) { F->AddCellEntry(3).Flags = Tilled; }, 5.0f, 10.0,
				[](FField* F) { return F->ResetCell(3); }, false, [](const FVellmoraFarmCell* C) { EXPECT_EQ(C, nullptr); }},
			{"watering soil that has reverted", [](FField*) {}, [](FField* F) { F->AddCellEntry(3).Flags = Tilled; }, 5.0f, 10.0,
				[](FField* F) { return F->WaterCell(3, 1.0f); }, false, [](const FVellmoraFarmCell* C) { EXPECT_EQ(C, nullptr); }},
		};
		for (const FCase& Case : Cases)
		{
			SCOPED_TRACE(Case.Name);
			// A shared setting, written for each case before its field runs any steps; 0 keeps
			// empty soil tilled.
			Settings->UntillAfterHours = Case.UntillAfterHours;
			UVellmoraFarmFieldComponent* Field = Spawn(Case.Configure);
			Case.Arrange(Field);
			// Moves only the clock, so the field is behind by this many hours when the action
			// arrives.
			Pend(Case.Pending);
			EXPECT_EQ(Case.Act(Field), Case.bResult);
			// What the field's next run finds: none of the pending time is left to undo the action.
			Field->SimulateTo(Now(), false);
			// The entry is looked up after the run because the pending steps or the action may
			// have removed it; several rows expect null here.
			Case.Verify(Field->FindCellEntry(3));
		}
	}

	// Watering raises moisture to the given level, while fertilizing adds the given amount. Going
	// from 0.5 to 0.51 is too small a gain and is refused, whereas 0.53 is accepted and becomes
	// the new level. Fertility of 0.9 plus 0.5 stops at 1.0, and a negative amount counts as zero
	// but still succeeds.
	TEST_F(FieldActions, WateringAndFertilizingHaveTheirLimits)
	{
		struct FCase
		{
			const char* Name;
			uint8 Flags;
			float Before, Given;
			bool bWater, bResult;
			float After;
		};
		const FCase Cases[] = {
			{"a sip", Tilled | NeedsWater, 0.5f, 0.51f, true, false, 0.5f},
			{"a drink", Tilled | NeedsWater, 0.5f, 0.53f, true, true, 0.53f},
			{"a flood", Tilled, 0.2f, 7.0f, true, true, 1.0f},
			{"weeds on plain ground", Weeds, 0.2f, 1.0f, true, false, 0.2f},
			{"rich soil", Tilled, 0.97f, 0.5f, false, false, 0.97f},
			{"topped up", Tilled, 0.9f, 0.5f, false, true, 1.0f},
			{"nothing added", Tilled, 0.4f, -3.0f, false, true, 0.4f},
		};
		for (const FCase& Case : Cases)
		{
			UVellmoraFarmFieldComponent* Field = Spawn();
			FVellmoraFarmCell& Cell = Field->AddCellEntry(5);
			Cell.Flags = Case.Flags;
			(Case.bWater ? Cell.Moisture : Cell.Fertility) = Case.Before;
			EXPECT_EQ(Case.bWater ? Field->WaterCell(5, Case.Given) : Field->FertilizeCell(5, Case.Given), Case.bResult) << Case.Name;
			const FVellmoraFarmCell* After = Field->FindCellEntry(5);
			EXPECT_FLOAT_EQ(Case.bWater ? After->Moisture : After->Fertility, Case.After) << Case.Name;
			if (Case.bWater && Case.bResult)
			{
				// An accepted watering clears the flag; a refused one is not checked for it.
				EXPECT_FALSE(After->HasFlag(NeedsWater)) << Case.Name;
			}
		}
		UVellmoraFarmFieldComponent* Field = Spawn();
		// Untilled ground without an entry has nowhere to store moisture or fertility, so both
		// calls refuse and do not create one.
		EXPECT_FALSE(Field->WaterCell(6, 1.0f)) << "no entry";
		EXPECT_FALSE(Field->FertilizeCell(6, 1.0f)) << "no entry";
	}

	// A multi-harvest crop drops back to its regrow growth until its count reaches MaxHarvests,
	// where 0 means no limit. With a limit of 3 the first two harvests leave the plant standing
	// and the third removes it and sets the count back to 0.
	TEST_F(FieldActions, HarvestRegrowsUntilMaxHarvests)
	{
		struct FCase
		{
			bool bMultiHarvest;
			int32 MaxHarvests;
			int32 CountBefore;
			// Harvests taken; the crop is still there after each of them but the last.
			int32 Harvests;
			bool bStaysAfterLast;
			int32 CountAfter;
		};
		const FCase Cases[] = {
			{false, 0, 0, 1, false, 0},
			{true, 3, 0, 3, false, 0},
			{true, 0, 0, 6, true, 6},
			{true, 1, 0, 1, false, 0},
			// A count that has reached the top stays there, and a limit still ends the crop.
			{true, 0, MAX_int32, 2, true, MAX_int32},
			{true, 5, MAX_int32, 1, false, 0},
		};
		for (const FCase& Case : Cases)
		{
			UVellmoraCropDefinition* Bush = MakeCrop();
			Bush->bMultiHarvest = Case.bMultiHarvest;
			Bush->MaxHarvests = Case.MaxHarvests;
			// Growth after a harvest must be exactly this value while the plant stays, and 0 once
			// it is gone.
			Bush->RegrowFromGrowth = 0.6f;
			Bush->FertilityUse = 0.1f;
			UVellmoraFarmFieldComponent* Field = Spawn();
			FVellmoraFarmCell& Start = Ripe(Field, 4, Bush);
			Start.HarvestCount = Case.CountBefore;
			Start.Fertility = 0.5f;
			// Set once before the first harvest: the pests must survive each regrowth and leave
			// with the last one.
			Start.SetFlag(Pests, true);
			// Care gathered for one harvest must not count towards the next, so the weight has to
			// be 0 after each of them.
			Start.CareSum = 0.5f;
			Start.CareWeight = 0.5f;
			for (int32 Harvest = 1; Harvest <= Case.Harvests; ++Harvest)
			{
				TArray<FVellmoraFarmItemAmount> Yields;
				EVellmoraCropQuality Quality;
				FVellmoraFarmCell& Cell = *Field->FindCellEntry(4);
				// A harvest leaves a regrowing plant at 0.6 and not ripe, so it is ripened again
				// by hand before the next round; otherwise the second harvest would be refused.
				Cell.Growth = 1.0f;
				Cell.SetFlag(VellmoraCellFlags::Ripe, true);
				ASSERT_TRUE(Field->HarvestCell(4, nullptr, Yields, Quality)) << Harvest;
				// The entry is still there even when the crop has gone, because the cell stays
				// tilled.
				const FVellmoraFarmCell& After = *Field->FindCellEntry(4);
				const bool bStays = Harvest < Case.Harvests || Case.bStaysAfterLast;
				EXPECT_EQ(After.CropSlot != 0, bStays) << Case.MaxHarvests << " harvest " << Harvest;
				EXPECT_FALSE(After.HasFlag(VellmoraCellFlags::Ripe));
				EXPECT_TRUE(After.HasFlag(Tilled)) << "harvesting never untills";
				EXPECT_EQ(After.HasFlag(Pests), bStays) << "pests go with the crop";
				EXPECT_FLOAT_EQ(After.Growth, bStays ? 0.6f : 0.0f);
				EXPECT_FLOAT_EQ(After.CareWeight, 0.0f);
			}
			const FVellmoraFarmCell& Last = *Field->FindCellEntry(4);
			EXPECT_EQ(Last.HarvestCount, Case.CountAfter) << Case.MaxHarvests << " from " << Case.CountBefore;
			// Three harvests leave 0.5 - 0.3 = 0.2. Six would give -0.1, so the fertility must
			// stop at 0.
			EXPECT_NEAR(Last.Fertility, FMath::Max(0.5f - 0.1f * Case.Harvests, 0.0f), 1e-6f);
		}
	}

	// Weeds and living crops are cleared without yields, while withered and rotten crops return
	// their ClearYields. The entry stays only where the soil is tilled.
	TEST_F(FieldActions, ClearingTakesWeedsOrCropsAndOnlyTheDeadGiveBack)
	{
		UVellmoraCropDefinition* Carrot = MakeCrop();
		Carrot->ClearYields = {FVellmoraCropYield{FName(TEXT("Straw")), 1, 1, 1.0f}, FVellmoraCropYield{FName(TEXT("Straw")), 1, 1, 1.0f}};
		struct FCase
		{
			const char* Name;
			uint8 Flags;
			bool bCrop, bResult, bEntryAfter;
			int32 YieldEntries;
		};
		const FCase Cases[] = {
			{"weeds on plain ground", Weeds, false, true, false, 0},
			{"a living crop", Tilled | Irrigated | Weeds | Pests, true, true, true, 0},
			{"a withered crop", Tilled | Withered | NeedsWater, true, true, true, 2},
			{"a rotten wild plant", Rotten, true, true, false, 2},
			{"bare tilled soil", Tilled, false, false, true, 0},
		};
		for (const FCase& Case : Cases)
		{
			UVellmoraFarmFieldComponent* Field = Spawn();
			FVellmoraFarmCell& Cell = Case.bCrop ? Plant(Field, 2, Carrot) : Field->AddCellEntry(2);
			// Written after planting so that the row decides the whole state. The rotten wild
			// plant loses its Tilled flag this way, which is why its entry is expected to
			// disappear.
			Cell.Flags = Case.Flags;
			Cell.HarvestCount = 2;
			// The old entry must be gone afterwards in each case, also for bare soil where the
			// call returns false: the list is emptied, not appended to.
			TArray<FVellmoraFarmItemAmount> Yields = {FVellmoraFarmItemAmount{FName(TEXT("Old")), 1}};
			EXPECT_EQ(Field->ClearCell(2, Yields), Case.bResult) << Case.Name;
			EXPECT_EQ(Yields.Num(), Case.YieldEntries) << Case.Name << ": two rows of one item stay two entries";
			const FVellmoraFarmCell* After = Field->FindCellEntry(2);
			ASSERT_EQ(After != nullptr, Case.bEntryAfter) << Case.Name;
			if (After && Case.bResult)
			{
				// Tilled and Irrigated are the only flags to survive: a living crop with weeds and
				// pests on irrigated soil leaves Tilled and Irrigated, and a withered one that
				// needed water leaves just Tilled.
				EXPECT_EQ(After->Flags, Case.Flags & (Tilled | Irrigated)) << Case.Name;
				EXPECT_EQ(After->CropSlot, 0);
				EXPECT_EQ(After->HarvestCount, 0);
			}
		}
		TArray<FVellmoraFarmItemAmount> Yields;
		EXPECT_FALSE(Spawn()->ClearCell(2, Yields)) << "no entry";
	}

	// The starting ground depends on bPreTilled: bare tilled soil on the cells that can be farmed,
	// or no entries at all.
	TEST_F(FieldActions, ResettingReturnsToTheStartingGround)
	{
		UVellmoraCropDefinition* Carrot = MakeCrop();
		for (const bool bPreTilled : {true, false})
		{
			UVellmoraFarmFieldComponent* Field = SpawnLogged([bPreTilled](UVellmoraFarmFieldComponent* F) {
				F->bPreTilled = bPreTilled;
				Access::Blockers(F).SetNumZeroed(48);
				Access::Heights(F).SetNumZeroed(48);
				// One blocked cell out of 48 leaves 47 to be tilled, the number expected after the
				// whole field is reset.
				Access::Blockers(F)[5] = VellmoraGroundCodes::Blocked;
			});
			Plant(Field, 9, Carrot);
			// Puts an entry on the blocked cell, so the reset has to remove it and not merely skip
			// the cell.
			Field->AddCellEntry(5).Flags = Weeds;
			Field->AddCellEntry(30).Flags = Tilled | Weeds;

			EXPECT_TRUE(Field->ResetCell(9));
			// On a pre-tilled field the cell comes back as an entry without its crop; otherwise
			// the entry is dropped.
			EXPECT_EQ(Field->FindCellEntry(9) != nullptr, bPreTilled);
			EXPECT_FALSE(Field->ResetCell(48)) << "no entry";

			Field->ResetField();
			EXPECT_EQ(Field->GetCellEntries().Num(), bPreTilled ? 47 : 0);
			EXPECT_EQ(Field->FindCellEntry(5), nullptr) << "a blocked cell is not tilled again";
			EXPECT_EQ(Field->GetPlantCount(), 0);
			// Covers the pre-tilled case, where weeds and other leftovers must be gone from each
			// cell; without pre-tilling there is nothing to loop over.
			for (const FVellmoraFarmCell& Cell : Field->GetCellEntries())
			{
				EXPECT_EQ(Cell.Flags, Tilled) << Cell.Index;
			}
		}
	}

	// Slot numbers start at 1 because 0 marks a cell without a crop, so slot n is found at index n
	// - 1 of the table. The table takes 254 different crops; after that a new crop needs a slot
	// that no cell uses any more.
	TEST_F(FieldActions, FullCropTableReusesTheLowestFreeSlot)
	{
		// The usual 48 cells are too few: 16 * 16 gives 256, enough for 254 crops and two cells to
		// plant afterwards.
		UVellmoraFarmFieldComponent* Field = Spawn([](UVellmoraFarmFieldComponent* F) {
			F->Columns = 16;
			F->Rows = 16;
		});
		for (int32 CellIndex = 0; CellIndex < 254; ++CellIndex)
		{
			// A new definition for each cell, since the test needs every planting to take a slot
			// of its own.
			Plant(Field, CellIndex, MakeCrop());
		}
		ASSERT_EQ(Field->GetCropTable().Num(), 254);
		TArray<FVellmoraFarmItemAmount> Yields;
		// Frees slot 10 first and slot 4 second. The next planting has to take 4 and the one after
		// it 10, so the choice goes by number and not by which slot was freed earliest.
		Field->ClearCell(9, Yields);
		Field->ClearCell(3, Yields);
		Field->AddCellEntry(254).Flags = Tilled;
		Field->AddCellEntry(255).Flags = Tilled;

		UVellmoraCropDefinition* Next = MakeCrop();
		ASSERT_TRUE(Field->PlantCrop(254, Next, nullptr));
		EXPECT_EQ(Field->FindCellEntry(254)->CropSlot, 4);
		EXPECT_EQ(Field->GetCropTable()[3], Next);
		UVellmoraCropDefinition* After = MakeCrop();
		ASSERT_TRUE(Field->PlantCrop(255, After, nullptr));
		EXPECT_EQ(Field->FindCellEntry(255)->CropSlot, 10);
		// Cell 3 is tilled and empty since it was cleared, so only the full table can refuse this
		// planting. The refusal must leave the cell without a slot and the table at its old size.
		EXPECT_FALSE(Field->PlantCrop(3, MakeCrop(), nullptr)) << "every slot is in use";
		EXPECT_EQ(Field->FindCellEntry(3)->CropSlot, 0);
		EXPECT_EQ(Field->GetCropTable().Num(), 254);
	}
}
