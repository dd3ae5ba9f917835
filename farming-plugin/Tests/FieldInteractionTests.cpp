/*
 * Tests how a farm field is looked up and worked by hand: finding a cell along a ray, describing a
 * cell, offering a prompt and carrying the action out. Most tests are tables of cases, each
 * spawning its own field, arranging one cell, making the call and checking the result against the
 * row. The hand tests put a pawn above the cell, so the interaction depends on the ray lookup
 * tested first. Settings, season and recorded events belong to the fixture and outlive a single
 * case, so tests reset what they rely on before acting. The last test runs a listen server with
 * two clients to check that feedback reaches each machine.
 */
#include "FieldActionTestKit.h"

#include "Engine/StaticMesh.h"
#include "EngineUtils.h"
#include "Testing/NetSession.h"

#include <functional>
#include <memory>

namespace FieldActionTest
{
	using FieldLookup = FieldActions;
	using FieldHand = FieldActions;

	namespace
	{
		// Builds a mesh with no geometry, only a hand-set bounding box standing on z = 0. The
		// height passed in is what the ray test relies on: with 80, a ray passing 48.82 above the
		// ground still meets the crop.
		UStaticMesh* MakeMesh(float Top)
		{
			UStaticMesh* Mesh = NewObject<UStaticMesh>();
			// Rooting keeps the mesh from garbage collection, since the tests hold it only through
			// raw pointers.
			Mesh->AddToRoot();
			Mesh->BoundingBox = FBox(FVector(-20.0f, -20.0f, 0.0f), FVector(20.0f, 20.0f, Top));
			return Mesh;
		}

		// Appends to the end of the list, so the order of calls becomes the stage index that the
		// tests expect. Callers add stages by rising StartsAt, a growth fraction: with 0, 0.4 and
		// 1, a growth of 0.5 falls in index 1.
		void AddStage(UVellmoraCropDefinition* Crop, const TCHAR* Name, float StartsAt, UStaticMesh* Mesh = nullptr)
		{
			FVellmoraCropStage Stage;
			Stage.DisplayName = FText::FromString(Name);
			Stage.StartsAt = StartsAt;
			Stage.Mesh = Mesh;
			Crop->Stages.Add(Stage);
		}
	}

	// Lookup -------------------------------------------------------------------------------------

	TEST_F(FieldLookup, RayFindsTheCellUnderTheCrosshair)
	{
		UVellmoraCropDefinition* Tall = MakeCrop();
		// The only stage starts at 0, so the 80-unit mesh applies whatever the crop's growth is.
		AddStage(Tall, TEXT("Tall"), 0.0f, MakeMesh(80.0f));
		struct FCase
		{
			const char* Name;
			bool bTallCrop;
			// Ground height of cell 18 alone; the other 47 cells stay at 0.
			int16 RaisedGround;
			float VisualOffset;
			FVector Start, Direction;
			float Length;
			// Expected cell, where -1 means a miss. A miss must also write -1 to the output, and
			// the location is then not compared.
			int32 Cell;
			FVector Location;
		};
		// An 8 x 6 field of 100-unit cells at the origin: cell 0 is centred on (-350, -250), cell 18 on
		// (-150, -50). Samples are 15 apart from where the ray enters the field's box (320 above).
		const FCase Cases[] = {
			{"straight down on a centre", false, 0, 0.0f, FVector(-350, -250, 1000), FVector(0, 0, -1), 2000.0f, 0, FVector(-350, -250, 5)},
			{"straight down 0.6 cells off the centre", false, 0, -2.0f, FVector(-308, -208, 1000), FVector(0, 0, -1), 2000.0f, 0, FVector(-308, -208, -2)},
			{"straight down on a centre, lowered", false, 0, -2.0f, FVector(-350, -250, 1000), FVector(0, 0, -1), 2000.0f, 0, FVector(-350, -250, 5)},
			{"grazing the tip of a tall crop", true, 0, 0.0f, FVector(-450, -50, 100), FVector(1, 0, -0.2f), 2000.0f, 18, FVector(-194.07f, -50, 48.82f)},
			{"the same ray without the crop", false, 0, 0.0f, FVector(-450, -50, 100), FVector(1, 0, -0.2f), 2000.0f, 20, FVector(11.85f, -50, 7.63f)},
			{"into raised ground from the side", false, 50, 0.0f, FVector(-450, -50, 30), FVector(1, 0, 0), 2000.0f, 18, FVector(-190, -50, 50)},
			{"no direction", false, 0, 0.0f, FVector(-350, -250, 1000), FVector(0, 0, 0), 2000.0f, -1, FVector::ZeroVector},
			{"over the field", false, 0, 0.0f, FVector(-450, 0, 500), FVector(1, 0, 0), 2000.0f, -1, FVector::ZeroVector},
			{"just above every cell", false, 0, 0.0f, FVector(-450, 0, 12), FVector(1, 0, 0), 2000.0f, -1, FVector::ZeroVector},
			{"too short to reach", false, 0, 0.0f, FVector(-350, -250, 1000), FVector(0, 0, -1), 500.0f, -1, FVector::ZeroVector},
			{"looking up", false, 0, 0.0f, FVector(-350, -250, 100), FVector(0, 0, 1), 2000.0f, -1, FVector::ZeroVector},
			{"beside the field", false, 0, 0.0f, FVector(500, -400, 5), FVector(0, 1, 0), 2000.0f, -1, FVector::ZeroVector},
		};
		// Straight down from the box top, samples fall at 320 - 15n, so the 22nd is at z = 5 and
		// is accepted on a centre. Away from the centre with the ground lowered to -2, 5 is passed
		// over, the next sample (-10) is underground, and the expected point is lifted to the
		// surface at -2. The raised-ground case is lifted the same way, from 30 to 50. The slanted
		// ray enters at x = -400, z = 90 and moves 14.71 in x and -2.94 in z per sample: sample 14
		// is the first inside cell 18, at (-194.07, 48.82), and sample 28 reaches bare ground in
		// cell 20.
		for (const FCase& Case : Cases)
		{
			UVellmoraFarmFieldComponent* Field = Spawn([&Case](UVellmoraFarmFieldComponent* F) {
				F->VisualOffset = Case.VisualOffset;
				// Both arrays need one entry for each of the 8 x 6 = 48 cells before entry 18 can
				// be written.
				Access::Blockers(F).SetNumZeroed(48);
				Access::Heights(F).SetNumZeroed(48);
				Access::Heights(F)[18] = Case.RaisedGround;
			});
			if (Case.bTallCrop)
			{
				Ripe(Field, 18, Tall);
			}
			// Starts from values that no case expects, so an output left unwritten shows up as a
			// failure.
			int32 Cell = 7;
			FVector Location(1, 2, 3);
			EXPECT_EQ(Field->FindCellAlongRay(Case.Start, Case.Direction, Case.Length, Cell, Location), Case.Cell >= 0) << Case.Name;
			EXPECT_EQ(Cell, Case.Cell) << Case.Name;
			if (Case.Cell >= 0)
			{
				EXPECT_TRUE(Location.Equals(Case.Location, 0.1f)) << Case.Name << ": " << Location.ToString().ToUtf8();
			}
		}
	}

	TEST_F(FieldLookup, RotatedAndScaledFieldIsTracedInItsOwnSpace)
	{
		// A quarter turn, a shift and a doubled scale together, so a lookup that skips any part of
		// the transform lands on a wrong cell or height.
		const FTransform Where(FRotator(0, 90, 0), FVector(1000, 0, 100), FVector(2, 2, 2));
		UVellmoraFarmFieldComponent* Field = Spawn([](UVellmoraFarmFieldComponent*) {}, Where);
		for (const int32 CellIndex : {0, 7, 18, 40, 47})
		{
			const FVector Center = Field->GetCellLocation(CellIndex);
			int32 Cell = -1;
			FVector Location;
			ASSERT_TRUE(Field->FindCellAlongRay(Center + FVector(0, 0, 1000), FVector(0, 0, -1), 3000.0f, Cell, Location)) << CellIndex;
			EXPECT_EQ(Cell, CellIndex);
			// The field's own hit height of 5 becomes 10 world units under the scale of 2.
			EXPECT_TRUE(Location.Equals(Center + FVector(0, 0, 10), 0.1f)) << Location.ToString().ToUtf8();
			// 80 world units off the centre along the field's rows is 40 of its own: still the same cell.
			ASSERT_TRUE(Field->FindCellAlongRay(Center + FVector(80, 0, 1000), FVector(0, 0, -1), 3000.0f, Cell, Location));
			EXPECT_EQ(Cell, CellIndex);
		}
		// Length counts in world units: 300 from 1000 above does not reach the box of the scaled field.
		int32 Cell = -1;
		// The box top is 320 * 2 = 640 world units above the cell, so a ray starting at 1000 needs
		// 360 just to enter it.
		FVector Location;
		EXPECT_FALSE(Field->FindCellAlongRay(Field->GetCellLocation(0) + FVector(0, 0, 1000), FVector(0, 0, -1), 300.0f, Cell, Location));
	}

	TEST_F(FieldLookup, CellInfoDescribesTheCell)
	{
		using S = EVellmoraCropState;
		UVellmoraCropDefinition* Carrot = MakeNamedCrop(TEXT("Carrot"));
		AddStage(Carrot, TEXT("Sprout"), 0.0f);
		AddStage(Carrot, TEXT("Young"), 0.4f);
		AddStage(Carrot, TEXT("Ripe"), 1.0f);
		UVellmoraCropDefinition* Winter = MakeCrop();
		// Only the fourth season is allowed, and the minimum of 30 lies above the 24 degrees
		// expected in the summer case, so one crop can raise both the season and the cold warning.
		Winter->Seasons = FVellmoraSeasonMask{false, false, false, true};
		Winter->MinTemperature = 30.0f;

		struct FCase
		{
			const char* Name;
			// Arrange prepares cell 9 of a fresh field; Verify then checks only what sets the case
			// apart, as the loop checks validity and index for each case.
			std::function<void(UVellmoraFarmFieldComponent*)> Arrange;
			std::function<void(const FVellmoraFarmCellInfo&)> Verify;
		};
		const FCase Cases[] = {
			{"a growing crop", [&](UVellmoraFarmFieldComponent* F) { Plant(F, 9, Carrot).Growth = 0.5f; },
				[&](const FVellmoraFarmCellInfo& I) {
					EXPECT_EQ(I.Crop, Carrot);
					EXPECT_EQ(I.State, S::Growing);
					EXPECT_EQ(I.StageCount, 3);
					EXPECT_EQ(I.StageIndex, 1);
					EXPECT_EQ(Str(I.StageName), "Young");
					// Half the growth is left and 24 hours are expected, which means a rate of
					// 1/48 per hour.
					EXPECT_NEAR(I.HoursToRipe, 24.0f, 1e-3f);
					EXPECT_FALSE(I.bNeedsWater);
					EXPECT_FLOAT_EQ(I.Care, 0.75f);
					EXPECT_TRUE(I.bTilled);
				}},
			{"a thirsty crop", [&](UVellmoraFarmFieldComponent* F) { Plant(F, 9, Carrot, 0.2f).Growth = 0.5f; },
				[](const FVellmoraFarmCellInfo& I) {
					EXPECT_TRUE(I.bNeedsWater);
					// -1 stands for no ripening in sight, as distinct from 0 for a crop that is
					// already ripe.
					EXPECT_FLOAT_EQ(I.HoursToRipe, -1.0f) << "a dry crop does not grow";
					EXPECT_FLOAT_EQ(I.Moisture, 0.2f);
				}},
			{"a thirsty crop where watering is off", [&](UVellmoraFarmFieldComponent* F) {
				 Settings->Features.bWateringNeeded = false;
				 Plant(F, 9, Carrot, 0.2f).Growth = 0.5f;
			 },
				[](const FVellmoraFarmCellInfo& I) {
					// Moisture is the same 0.2 as in the thirsty case; with watering off it
					// neither raises the warning nor stops growth, so the 24 hours return.
					EXPECT_FALSE(I.bNeedsWater);
					EXPECT_NEAR(I.HoursToRipe, 24.0f, 1e-3f);
				}},
			{"a ripe crop", [&](UVellmoraFarmFieldComponent* F) { Ripe(F, 9, Carrot); },
				[](const FVellmoraFarmCellInfo& I) {
					EXPECT_EQ(I.State, S::Ripe);
					EXPECT_FLOAT_EQ(I.HoursToRipe, 0.0f);
					EXPECT_EQ(I.StageIndex, 2);
				}},
			{"a rotten crop", [&](UVellmoraFarmFieldComponent* F) {
				 Settings->Features.bSeasons = true;
				 Plant(F, 9, Winter, 0.0f).SetFlag(Rotten, true);
			 },
				[](const FVellmoraFarmCellInfo& I) {
					EXPECT_EQ(I.State, S::Rotten);
					EXPECT_FLOAT_EQ(I.HoursToRipe, -1.0f);
					// The crop is planted with no moisture and with seasons on, yet a dead crop
					// must raise no warnings about care or climate.
					EXPECT_FALSE(I.bNeedsWater || I.bOutOfSeason || I.bTooCold || I.bTooHot);
				}},
			{"out of season and too cold", [&](UVellmoraFarmFieldComponent* F) {
				 Settings->Features.bSeasons = true;
				 Manager->SetSeasonOverride(EVellmoraFarmSeason::Summer, false);
				 Plant(F, 9, Winter);
			 },
				[](const FVellmoraFarmCellInfo& I) {
					EXPECT_FLOAT_EQ(I.Temperature, 24.0f);
					EXPECT_TRUE(I.bOutOfSeason && I.bTooCold);
					EXPECT_FALSE(I.bTooHot);
				}},
			{"seasons off", [&](UVellmoraFarmFieldComponent* F) { Plant(F, 9, Winter); },
				[](const FVellmoraFarmCellInfo& I) { EXPECT_FALSE(I.bOutOfSeason || I.bTooCold || I.bTooHot); }},
			{"indoors", [&](UVellmoraFarmFieldComponent* F) {
				 Settings->Features.bSeasons = true;
				 // The same crop with seasons switched on, as in the summer case; being indoors
				 // alone must silence the season and temperature warnings.
				 F->bIndoor = true;
				 Plant(F, 9, Winter);
			 },
				[](const FVellmoraFarmCellInfo& I) { EXPECT_FALSE(I.bOutOfSeason || I.bTooCold || I.bTooHot); }},
			{"on a client", [&](UVellmoraFarmFieldComponent* F) {
				 FVellmoraFarmCell& Cell = Plant(F, 9, Carrot);
				 Cell.SetFlag(Weeds | Pests | Irrigated, true);
				 // Larger than a byte holds, to show that the reported count stops at 255 and does
				 // not wrap to 144.
				 Cell.HarvestCount = 400;
				 F->SyncCell(Cell, 100.0);
				 // Clearing the full-precision values proves that a client reads the packed ones:
				 // 51 / 255 = 0.2, 102 / 255 = 0.4 and 255 / 255 = 1 for the bytes, and 32768 /
				 // 65535, about 0.5, for the 16-bit growth.
				 Cell.Moisture = Cell.Fertility = 0.0f;
				 Cell.MoistureQ = 51;
				 Cell.FertilityQ = 102;
				 Cell.CareQ = 255;
				 Cell.GrowthQ = 32768;
				 Cell.GrowthPerHour = 0.01f;
				 Cell.MoisturePerHour = 0.0f;
				 // The role changes last, so that the cell is planted and synced while the owner
				 // still has authority.
				 F->GetOwner()->SetRole(ROLE_SimulatedProxy);
			 },
				[](const FVellmoraFarmCellInfo& I) {
					EXPECT_FLOAT_EQ(I.Moisture, 0.2f);
					EXPECT_FLOAT_EQ(I.Fertility, 0.4f);
					EXPECT_FLOAT_EQ(I.Care, 1.0f);
					EXPECT_EQ(I.HarvestCount, 255);
					EXPECT_NEAR(I.Growth, 0.5f, 1e-4f);
					// The remaining 0.5 at the synced rate of 0.01 per hour gives 50 hours,
					// although the crop is dry.
					EXPECT_NEAR(I.HoursToRipe, 50.0f, 0.01f);
					EXPECT_TRUE(I.bNeedsWater);
					EXPECT_TRUE(I.bWeeds && I.bPests && I.bIrrigated);
				}},
		};
		for (const FCase& Case : Cases)
		{
			SCOPED_TRACE(Case.Name);
			// Cases flip these two shared switches, so both go back to their defaults for the
			// table before each one. The season override is not reset here.
			Settings->Features.bSeasons = false;
			Settings->Features.bWateringNeeded = true;
			UVellmoraFarmFieldComponent* Field = Spawn();
			Case.Arrange(Field);
			const FVellmoraFarmCellInfo Info = Field->GetCellInfo(9);
			EXPECT_TRUE(Info.bValid);
			EXPECT_EQ(Info.CellIndex, 9);
			Case.Verify(Info);
		}

		// A plain cell is described by where it is and how warm; outside the field nothing is.
		UVellmoraFarmFieldComponent* Field = Spawn();
		const FVellmoraFarmCellInfo Plain = Field->GetCellInfo(9);
		EXPECT_TRUE(Plain.bValid);
		EXPECT_EQ(Plain.Location, Field->GetCellLocation(9));
		EXPECT_FLOAT_EQ(Plain.Temperature, Field->GetTemperature());
		EXPECT_FALSE(Plain.bTilled);
		EXPECT_EQ(Plain.Crop, nullptr);
		EXPECT_EQ(Plain.State, S::Empty);
		EXPECT_FLOAT_EQ(Plain.HoursToRipe, -1.0f);
		EXPECT_FLOAT_EQ(Plain.Care, 0.0f);
		// The first index on either side of the valid range 0 to 47.
		for (const int32 Outside : {-1, 48})
		{
			const FVellmoraFarmCellInfo None = Field->GetCellInfo(Outside);
			EXPECT_FALSE(None.bValid);
			EXPECT_EQ(None.CellIndex, -1);
			EXPECT_EQ(None.Location, FVector::ZeroVector);
			EXPECT_FLOAT_EQ(None.Temperature, 0.0f);
		}
	}

	// Hand interaction ---------------------------------------------------------------------------

	TEST_F(FieldHand, PromptsInTheirOrder)
	{
		UVellmoraCropDefinition* Carrot = MakeNamedCrop(TEXT("Carrot"));
		struct FCase
		{
			const char* Name;
			std::function<void(UVellmoraFarmFieldComponent*)> Arrange;
			const char* Prompt; // null: nothing to do
		};
		// The rows fix the priority: dead crop, ripe crop, pests, weeds. Each of the first three
		// also carries a problem of lower rank, which must not win.
		const FCase Cases[] = {
			{"a dead crop with pests", [&](UVellmoraFarmFieldComponent* F) { Plant(F, 9, Carrot).SetFlag(Withered | Pests, true); }, "Clear dead Carrot"},
			{"a ripe crop with weeds", [&](UVellmoraFarmFieldComponent* F) { Ripe(F, 9, Carrot).SetFlag(Weeds, true); }, "Harvest Carrot"},
			{"pests and weeds", [&](UVellmoraFarmFieldComponent* F) { Plant(F, 9, Carrot).SetFlag(Pests | Weeds, true); }, "Pick off pests"},
			{"weeds", [](UVellmoraFarmFieldComponent* F) { F->AddCellEntry(9).Flags = Weeds; }, "Pull weeds"},
			{"a lost dead crop with weeds", [&](UVellmoraFarmFieldComponent* F) {
				 FVellmoraFarmCell& Cell = Plant(F, 9, Carrot);
				 // A slot that leads to no crop leaves nothing to name or clear, so the prompt
				 // falls through to the weeds even though the cell is flagged rotten.
				 Cell.CropSlot = 7;
				 Cell.SetFlag(Rotten | Weeds, true);
			 },
				"Pull weeds"},
			{"a growing crop", [&](UVellmoraFarmFieldComponent* F) { Plant(F, 9, Carrot); }, nullptr},
			{"plain ground", [](UVellmoraFarmFieldComponent*) {}, nullptr},
		};
		for (const FCase& Case : Cases)
		{
			UVellmoraFarmFieldComponent* Field = Spawn();
			Case.Arrange(Field);
			APawn* Pawn = SpawnPawnAbove(Field->GetCellLocation(9));
			// When there is nothing to do the call must leave the caller's text alone, which this
			// marker reveals.
			FText Prompt = FText::FromString(TEXT("untouched"));
			EXPECT_EQ(Field->VellmoraGetInteraction(Pawn, Prompt), Case.Prompt != nullptr) << Case.Name;
			EXPECT_EQ(Str(Prompt), Case.Prompt ? Case.Prompt : "untouched") << Case.Name;
			// Looking elsewhere, or nobody looking, finds nothing.
			Pawn->SetActorLocation(FVector(5000, 0, 200));
			EXPECT_FALSE(Field->VellmoraGetInteraction(Pawn, Prompt)) << Case.Name;
			EXPECT_FALSE(Field->VellmoraGetInteraction(nullptr, Prompt)) << Case.Name;
		}
	}

	// The cooldown is kept per pair of interactor and cell: another actor or another cell is free
	// at once, and a null interactor counts as an interactor of its own.
	TEST_F(FieldHand, CooldownHoldsEachInteractorOnEachCell)
	{
		UVellmoraFarmFieldComponent* Field = Spawn();
		AActor* First = Test.GetWorld()->SpawnActor<AActor>();
		AActor* Second = Test.GetWorld()->SpawnActor<AActor>();
		EXPECT_TRUE(Field->ConsumeInteractCooldown(First, 3));
		EXPECT_FALSE(Field->ConsumeInteractCooldown(First, 3));
		EXPECT_TRUE(Field->ConsumeInteractCooldown(Second, 3));
		EXPECT_TRUE(Field->ConsumeInteractCooldown(First, 4));
		EXPECT_TRUE(Field->ConsumeInteractCooldown(nullptr, 3));
		EXPECT_FALSE(Field->ConsumeInteractCooldown(nullptr, 3));
		Test.Tick(0.3f);
		// Held at 0.3 seconds and free at 0.4, so the length lies between the two. This refused
		// try must not restart the wait, or the try 0.1 seconds later would fail as well.
		EXPECT_FALSE(Field->ConsumeInteractCooldown(First, 3));
		Test.Tick(0.1f);
		EXPECT_TRUE(Field->ConsumeInteractCooldown(First, 3));
		EXPECT_FALSE(Field->ConsumeInteractCooldown(First, 3));
	}

	TEST_F(FieldHand, WorksTheCellAndPlaysOnce)
	{
		UStaticMesh* RipeMesh = MakeMesh(40.0f);
		UVellmoraCropDefinition* Carrot = MakeNamedCrop(TEXT("Carrot"));
		AddStage(Carrot, TEXT("Young"), 0.0f);
		AddStage(Carrot, TEXT("Ripe"), 1.0f, RipeMesh);
		// Equal minimum and maximum with a chance of 1 make the amounts exact: 3 carrots from a
		// harvest, 2 straw from clearing.
		Carrot->Yields = {FVellmoraCropYield{FName(TEXT("Carrot")), 3, 3, 1.0f, EVellmoraCropQuality::Normal, false}};
		Carrot->ClearYields = {FVellmoraCropYield{FName(TEXT("Straw")), 2, 2, 1.0f}};
		Carrot->RotAfterRipeHours = 5.0f;
		UVellmoraCropDefinition* Sickle = MakeNamedCrop(TEXT("Wheat"));
		Sickle->HarvestToolTag = FName(TEXT("Tool.Sickle"));

		using F = EVellmoraFarmFeedback;
		struct FCase
		{
			const char* Name;
			std::function<void(UVellmoraFarmFieldComponent*)> Arrange;
			// Hours still to be simulated when the hand acts. With 10 pending and rot setting in 5
			// hours after ripeness, the ripe crop must be brought up to date first, so it is
			// cleared for straw and not harvested.
			double Pending;
			// Played feedback, none when the hand did nothing.
			TOptional<F> Played;
			// True only for a harvest, whose feedback must carry the ripe stage's mesh.
			bool bPop;
			std::function<void(const FVellmoraFarmCell*)> Verify;
			int32 Carrots, Straw;
		};
		const FCase Cases[] = {
			{"weeds", [](UVellmoraFarmFieldComponent* Fd) { Fd->AddCellEntry(9).Flags = Tilled | Weeds; }, 0.0, F::Clear, false,
				[](const FVellmoraFarmCell* C) { EXPECT_EQ(C->Flags, Tilled); }, 0, 0},
			{"pests before weeds", [&](UVellmoraFarmFieldComponent* Fd) { Plant(Fd, 9, Carrot).SetFlag(Pests | Weeds, true); }, 0.0, F::Clear, false,
				[](const FVellmoraFarmCell* C) { EXPECT_EQ(C->Flags, Tilled | Weeds); }, 0, 0},
			{"a dead crop", [&](UVellmoraFarmFieldComponent* Fd) { Plant(Fd, 9, Carrot).SetFlag(Withered, true); }, 0.0, F::Clear, false,
				[](const FVellmoraFarmCell* C) { EXPECT_EQ(C->CropSlot, 0); }, 0, 2},
			{"a ripe crop", [&](UVellmoraFarmFieldComponent* Fd) { Ripe(Fd, 9, Carrot); }, 0.0, F::Harvest, true,
				[](const FVellmoraFarmCell* C) { EXPECT_EQ(C->CropSlot, 0); }, 3, 0},
			{"a ripe crop that rotted meanwhile", [&](UVellmoraFarmFieldComponent* Fd) { Ripe(Fd, 9, Carrot); }, 10.0, F::Clear, false,
				[](const FVellmoraFarmCell* C) { EXPECT_EQ(C->CropSlot, 0); }, 0, 2},
			{"a crop that needs a sickle", [&](UVellmoraFarmFieldComponent* Fd) { Ripe(Fd, 9, Sickle); }, 0.0, {}, false,
				[](const FVellmoraFarmCell* C) { EXPECT_TRUE(C->HasFlag(VellmoraCellFlags::Ripe)); }, 0, 0},
			{"a growing crop", [&](UVellmoraFarmFieldComponent* Fd) { Plant(Fd, 9, Carrot); }, 0.0, {}, false,
				[](const FVellmoraFarmCell* C) { EXPECT_EQ(C->Flags, Tilled); }, 0, 0},
		};
		for (const FCase& Case : Cases)
		{
			SCOPED_TRACE(Case.Name);
			UFieldFeedbackField* Field = SpawnNoted();
			Case.Arrange(Field);
			APawn* Pawn = SpawnPawnAbove(Field->GetCellLocation(9));
			UVellmoraFarmTestInventory* Inventory = GiveInventory(Pawn, 100);
			Pend(Case.Pending);
			// Drops events recorded during the setup, so the check on the harvester sees only what
			// the interaction raised.
			Events->Reset();
			Field->VellmoraInteract(Pawn);
			// Stops the test here on a wrong count, as the checks below index the first entry.
			ASSERT_EQ(Field->Played.Num(), Case.Played.IsSet() ? 1 : 0);
			if (Case.Played.IsSet())
			{
				EXPECT_EQ(Field->Played[0].CellIndex, 9);
				EXPECT_EQ(Field->Played[0].Feedback, *Case.Played);
				EXPECT_EQ(Field->Played[0].Instigator, Pawn);
				// By now the cell has lost its crop, so the mesh has to be picked before the
				// harvest clears the slot.
				EXPECT_EQ(Field->Played[0].PopMesh, Case.bPop ? RipeMesh : nullptr);
			}
			// The entry outlasts the crop because the soil stays tilled, which lets Verify read it
			// without a null check.
			Case.Verify(Field->FindCellEntry(9));
			EXPECT_EQ(Inventory->GetItemCountById(FName(TEXT("Carrot"))), Case.Carrots);
			EXPECT_EQ(Inventory->GetItemCountById(FName(TEXT("Straw"))), Case.Straw);
			if (Case.bPop)
			{
				EXPECT_EQ(Events->Actors, (TArray<AActor*>{Pawn})) << "the pawn is the harvester";
			}

			// The same hands on the same cell again at once are ignored, whether or not they did anything.
			Field->AddCellEntry(9).Flags = Tilled | Weeds;
			Field->VellmoraInteract(Pawn);
			EXPECT_TRUE(Field->FindCellEntry(9)->HasFlag(Weeds));
		}
	}

	TEST_F(FieldHand, OnlyTheServerActs)
	{
		UFieldFeedbackField* Field = SpawnNoted();
		Field->AddCellEntry(9).Flags = Tilled | Weeds;
		APawn* Pawn = SpawnPawnAbove(Field->GetCellLocation(9));
		Field->GetOwner()->SetRole(ROLE_SimulatedProxy);
		FText Prompt;
		EXPECT_TRUE(Field->VellmoraGetInteraction(Pawn, Prompt)) << "any machine may ask";
		Field->VellmoraInteract(Pawn);
		EXPECT_TRUE(Field->FindCellEntry(9)->HasFlag(Weeds));
		EXPECT_TRUE(Field->Played.IsEmpty());
		// Authority is restored so that the missing pawn is the only reason left for the next call
		// to do nothing.
		Field->GetOwner()->SetRole(ROLE_Authority);
		Field->VellmoraInteract(nullptr);
		EXPECT_TRUE(Field->FindCellEntry(9)->HasFlag(Weeds));
	}

	// What the hands cannot hold is not taken: the crop stays ripe for later.
	TEST_F(FieldHand, HarvestIntoAFullInventoryLeavesTheCropRipe)
	{
		UVellmoraCropDefinition* Carrot = MakeNamedCrop(TEXT("Carrot"));
		Carrot->Yields = {FVellmoraCropYield{FName(TEXT("Carrot")), 3, 3, 1.0f, EVellmoraCropQuality::Normal, false}};
		UFieldFeedbackField* Field = SpawnNoted();
		Ripe(Field, 9, Carrot).Seed = 12345;
		APawn* Pawn = SpawnPawnAbove(Field->GetCellLocation(9));
		// No free space at all, the one amount that makes a harvest with yields be refused.
		UVellmoraFarmTestInventory* Inventory = GiveInventory(Pawn, 0);

		Events->Reset();
		Field->VellmoraInteract(Pawn);
		EXPECT_TRUE(Field->FindCellEntry(9)->HasFlag(VellmoraCellFlags::Ripe));
		EXPECT_EQ(Field->GetCellCrop(9), Carrot);
		EXPECT_TRUE(Field->Played.IsEmpty());
		EXPECT_TRUE(Events->Events.IsEmpty());

		// Room for one of three: the harvest goes ahead and the rest is lost.
		Test.Tick(0.4f);
		// The tick before this outlasts the hand cooldown, which the refused harvest started too;
		// without it the second try would be ignored.
		Inventory->FreeSpace = 1;
		Field->VellmoraInteract(Pawn);
		EXPECT_EQ(Field->GetCellCrop(9), nullptr);
		EXPECT_EQ(Inventory->GetItemCountById(FName(TEXT("Carrot"))), 1);
		ASSERT_EQ(Field->Played.Num(), 1);
		EXPECT_EQ(Field->Played[0].Feedback, EVellmoraFarmFeedback::Harvest);
		EXPECT_EQ(Events->Events.Last(), TEXT("Harvested 9 Normal"));

		// A crop that yields nothing needs no room.
		UVellmoraCropDefinition* Flower = MakeCrop();
		// Uses a different cell, so the cooldown from the harvest just made does not apply and no
		// tick is needed.
		Ripe(Field, 10, Flower);
		Pawn->SetActorLocation(Field->GetCellLocation(10) + FVector(0, 0, 200));
		Inventory->FreeSpace = 0;
		Field->VellmoraInteract(Pawn);
		EXPECT_EQ(Field->GetCellCrop(10), nullptr);
		EXPECT_EQ(Field->Played.Num(), 2);
	}

	// Feedback plays where players are: on the listen server and on every client that has the field.
	TEST(FieldHandNet, FeedbackIsMulticast)
	{
		FNetSessionOptions Options;
		Options.NumClients = 2;
		FNetSession Session(Options);
		FString Error;
		ASSERT_TRUE(Session.Start(Error)) << Error.ToUtf8();
		AFieldFeedbackTestActor* Server = Session.GetServerWorld()->SpawnActor<AFieldFeedbackTestActor>();
		ASSERT_NE(Server, nullptr);
		// Looks the field up afresh on each call and returns null until the actor has replicated
		// to that client, so it can serve as the wait condition.
		auto ClientField = [&](int32 Client) -> UFieldFeedbackField* {
			for (TActorIterator<AFieldFeedbackTestActor> It(Session.GetClientWorld(Client)); It; ++It)
			{
				return It->Field;
			}
			return nullptr;
		};
		// Feedback is sent only once both clients have the actor, as there would otherwise be no
		// field on their side to play it.
		ASSERT_TRUE(Session.StepUntil([&]() { return ClientField(0) && ClientField(1); }));

		Server->Field->SendFeedback(5, EVellmoraFarmFeedback::Harvest, Server, nullptr);
		// Checked without stepping the session: the server plays its own copy within the call,
		// while the clients need network steps.
		ASSERT_EQ(Server->Field->Played.Num(), 1);
		ASSERT_TRUE(Session.StepUntil([&]() { return ClientField(0)->Played.Num() == 1 && ClientField(1)->Played.Num() == 1; }));
		for (const int32 Client : {0, 1})
		{
			const UFieldFeedbackField::FPlayed& Played = ClientField(Client)->Played[0];
			EXPECT_EQ(Played.CellIndex, 5);
			EXPECT_EQ(Played.Feedback, EVellmoraFarmFeedback::Harvest);
			// The server passes its own actor; each client must receive its local replica of it,
			// which is the actor that owns the client's field.
			EXPECT_EQ(Played.Instigator, Cast<AActor>(ClientField(Client)->GetOwner())) << "the instigator resolves on the receiver";
		}
	}
}
