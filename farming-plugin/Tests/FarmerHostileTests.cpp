// Hostile requests: each row sends what a cheating or broken client (or a broken caller on the
// server) might, and must leave the farm and the farmer as they were, doing bounded work.

#include "Engine/NetDriver.h"
#include "FarmerTestKit.h"
#include "core/VellmoraFarmLand.h"
#include "core/VellmoraFarmManager.h"
#include "farmer/VellmoraFarmCompostComponent.h"
#include "farmer/VellmoraFarmWaterSourceComponent.h"

#include <cmath>
#include <limits>

using namespace FarmerTest;
using namespace VellmoraCellFlags;

namespace
{
	const FName NAME_CarrotSeed(TEXT("CarrotSeed"));
	const FName NAME_Carrot(TEXT("Carrot"));

	// Fixture for one long table of requests. SetUp builds a single farm that the whole table
	// shares, Digest turns its state into text, and Answers, Rejected and the inventory's TagReads
	// count the work done, so a row can be judged by comparing values from before and after it.
	class FarmerHostile : public FarmerFieldNet
	{
	protected:
		void SetUp() override
		{
			// A field of 40 x 30 small cells around the client, all within reach.
			StartFarm(2, [](UVellmoraFarmFieldComponent* F) {
				// 40 x 30 gives 1200 cells, 800 x 600 units in size. The floods index cells 0 to
				// 999 and 100 to 1099, so those requests name real cells and cannot be dropped
				// merely for a bad index.
				F->Columns = 40;
				F->Rows = 30;
				F->CellSize = 20.0f;
			});
			Pumpkin = LoadCrop(TEXT("DA_Crop_Pumpkin"));
			// The server knows carrots only, so a pumpkin is a crop outside its database.
			Database = NewObject<UVellmoraCropDatabase>();
			// Rooting keeps the garbage collector off the database until TearDown unroots it.
			Database->AddToRoot();
			Database->Crops = {Carrot};
			UVellmoraFarmSubsystem* Subsystem = UVellmoraFarmSubsystem::Get(Server());
			Subsystem->CachedDatabase = Database;
			Subsystem->bDatabaseLoaded = true;

			// The distances are limits plus one. This field sits at 601, and the well below sits
			// at 681 with a UseDistance of 400, a setting for which the request tests still get an
			// answer at 680.
			FarField = SpawnField([](UVellmoraFarmFieldComponent* F) {
				F->Columns = 1;
				F->Rows = 1;
				F->CellSize = 20.0f;
			}, FVector(601.0, 0.0, 0.0));
			Well = SpawnObject<UVellmoraFarmWaterSourceComponent>(FVector(0.0, 681.0, 0.0));
			Well->UseDistance = 400.0f;
			Barrel = SpawnObject<UVellmoraFarmWaterSourceComponent>(FVector(0.0, -350.0, 0.0));
			Barrel->bInfinite = false;
			// The barrel starts with water; the hostile rows want it empty.
			Barrel->TakeWater(Barrel->GetStoredWater());
			Bin = SpawnObject<UVellmoraFarmCompostComponent>(FVector(-350.0, 0.0, 0.0));

			Host = Cast<UFarmerTestFarmer>(HostFarmer());
			// Once registered, this inventory decides what the server's farmer holds. It lives
			// through the whole table, so an item put in the hand by one row is still there for
			// the rows after it until one of them calls Hold again.
			Inventory = NewObject<UFarmerTestInventory>(OnServer->GetOwner());
			Inventory->RegisterComponent();
			PlaceClient(1, FVector(0.0, 100.0, 0.0), FVector(100.0, 100.0, 0.0));
		}

		void TearDown() override
		{
			Database->RemoveFromRoot();
			FarmerNet::TearDown();
		}

		// What every row must leave alone: cells on the server and as the client sees them, the
		// chunks, the farmer's supplies, tool and inventory (also as replicated to the client), and the
		// farm objects.
		FString Digest(bool bCells = true) const
		{
			// The state is kept as text so that a failed comparison prints both versions and shows
			// what moved. Cells are left out for the row that lets farm time pass, since crops
			// then change by themselves.
			FString D;
			if (bCells)
			{
				// Both the server's field and the client's copy are written, so a change on one
				// side alone is caught. Cells without an entry are absent; tilling such a cell
				// would add an entry and alter the text.
				for (const UVellmoraFarmFieldComponent* Each : {Field, OnClient(Field)})
				{
					for (const FVellmoraFarmCell& Cell : Each->GetCellEntries())
					{
						D += FString::Printf(TEXT("%d:%d:%d:%d:%d "), Cell.Index, Cell.Flags, Cell.CropSlot, Cell.MoistureQ, Cell.FertilityQ);
					}
					D += TEXT("| ");
				}
			}
			// The chunk a row destroys on purpose does not count.
			int32 Chunks = 0;
			for (TActorIterator<AVellmoraFarmLand> It(Server()); It; ++It)
			{
				Chunks += It->Chunk != DoomedChunk ? 1 : 0;
			}
			D += FString::Printf(TEXT("chunks=%d "), Chunks);
			// The casts give the three pointers one type, which the braced list needs. They are
			// the same farmer on the server and on its owner, plus the host's farmer.
			for (const UVellmoraFarmerComponent* F : {(const UVellmoraFarmerComponent*)OnServer, (const UVellmoraFarmerComponent*)Own, (const UVellmoraFarmerComponent*)Host})
			{
				D += FString::Printf(TEXT("water=%g tool=%d seed=%s pouch="), F->GetWater(), (int32)F->ManualTool, F->ManualSeedCrop ? *F->ManualSeedCrop->GetName() : TEXT("-"));
				for (const FVellmoraFarmItemAmount& Entry : F->GetPouch())
				{
					D += FString::Printf(TEXT("%s=%d,"), *Entry.ItemId.ToString(), Entry.Count);
				}
				D += TEXT(" ");
			}
			TArray<FName> Items;
			Inventory->ItemCounts.GetKeys(Items);
			// Map order depends on how items were added and removed, so the keys are sorted; equal
			// contents then give equal text.
			Items.Sort(FNameLexicalLess());
			for (const FName& Item : Items)
			{
				D += FString::Printf(TEXT("%s=%d,"), *Item.ToString(), Inventory->ItemCounts[Item]);
			}
			D += FString::Printf(TEXT(" damage=%g barrel=%g bin=%d/%d/%g"), Inventory->DamageTaken, Barrel->GetStoredWater(), Bin->GetCompostReady(), Bin->GetItemsInside(), Bin->GetProgress());
			return D;
		}

		FVellmoraFarmRequest GroundRequest(const FVector& Location) const
		{
			FVellmoraFarmRequest Request;
			Request.bFreeGround = true;
			Request.Location = Location;
			return Request;
		}

		void Hold(const TCHAR* Item, TArray<FName> Tags, int32 Count = 0)
		{
			// An empty name means empty hands and gets no count. With a name, the default count of
			// 0 puts an item in the hand that the inventory has none of, which is what the "no
			// seeds left" row needs.
			Inventory->Hold(FName(Item), Tags);
			if (*Item)
			{
				Inventory->ItemCounts.Add(FName(Item), Count);
			}
		}

		// Farmers created inside a row are not reachable afterwards, so such a row adds their
		// answers to Extra before it ends.
		int32 Answers() const { return Own->Answers + Host->Answers + Extra; }
		int64 Rejected() const { return Session->GetServerDriver()->GetStats().RejectedRemoteCalls; }

		UVellmoraCropDefinition* Pumpkin = nullptr;
		UVellmoraCropDatabase* Database = nullptr;
		UVellmoraFarmFieldComponent* FarField = nullptr;
		UVellmoraFarmWaterSourceComponent* Well = nullptr;
		UVellmoraFarmWaterSourceComponent* Barrel = nullptr;
		UVellmoraFarmCompostComponent* Bin = nullptr;
		UFarmerTestFarmer* Host = nullptr;
		UFarmerTestInventory* Inventory = nullptr;
		// Answers of farmers made for one row.
		int32 Extra = 0;
		// Must be the chunk that holds (-2000, -2000), because the row that destroys it looks it
		// up again by that location.
		const FIntPoint DoomedChunk = FIntPoint(-3, -3);
	};
}

// Rows run in order on one farm and lean on each other. For example, bSendUnownedServerCalls is
// switched on by the first row and off by "cell -1", and bTillLandscape goes off in one row and
// back on in the next. Before moving or removing a row, check what its set-up undoes or leaves
// behind for later ones.
TEST_F(FarmerHostile, NoHostileRequestChangesAnythingOrCostsMoreThanItsShare)
{
	const TArray<FName> HoeTags = {FName(TEXT("Tool.Hoe"))};
	const int32 Plain = Field->GetCellIndex(3, 3);
	// Already tilled, so a hoe used here is refused with an answer and changes nothing. Rows use
	// it to start the use interval without touching the farm.
	const int32 TilledCell = Field->GetCellIndex(10, 10);
	SetCell(TilledCell, Tilled);
	const FVector NaN(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f);
	const FVector Inf(std::numeric_limits<float>::infinity(), 0.0f, 0.0f);
	// 1200 here, one past the last valid index of 1199.
	const int32 Cells = Field->GetCellCount();
	UNetDriver* Attacker = Session->GetClientDriver(1);
	// The second client's copy of a farmer that belongs to the first client. Calls on it have to
	// leave that client before the server can count them as rejected, hence the driver flag set in
	// the first row.
	UVellmoraFarmerComponent* Victim = OnClient(OnServer, 1);
	// Sends without stepping the session in between, so the whole flood falls into one frame.
	auto Flood = [&](int32 N, TFunctionRef<void(int32)> Send) {
		for (int32 I = 0; I < N; ++I)
		{
			Send(I);
		}
	};
	auto Farm = [&](const FVellmoraFarmRequest& Request) { Access::ServerFarm(Own, Request); };

	struct FRow
	{
		const char* Name;
		TFunction<void()> Setup;
		TFunction<void()> Attack;
		// Answers and resolutions are upper limits, so a request that is dropped silently passes
		// too. MinRejected is a lower limit and stays 0 for calls that the network layer may let
		// through.
		int32 MaxAnswers;
		int32 MaxResolutions;
		int32 MinRejected = 0;
		bool bTimePasses = false;
	};
	const FRow Rows[] = {
		// Server calls on a farmer the sender does not own.
		{"another's farmer: ServerFarm", [&] { Attacker->bSendUnownedServerCalls = true; }, [&] { Access::ServerFarm(Victim, CellRequest(Plain)); }, 0, 0, 1},
		{"another's farmer: ServerEat", [&] { Access::Pouch(OnServer) = {{NAME_Carrot, 1}}; }, [&] { Access::ServerEat(Victim, NAME_Carrot); }, 0, 0, 1},
		{"another's farmer: ServerSetManualTool", nullptr, [&] { Access::ServerSetManualTool(Victim, EVellmoraFarmTool::Seeds, Carrot); }, 0, 0, 1},
		{"another's farmer: ServerReportFocus", nullptr, [&] { Access::ServerReportFocus(Victim, OnClient(Field), Plain); }, 0, 0, 1},
		// Cells that are no cells.
		{"cell -1", [&] { Attacker->bSendUnownedServerCalls = false; }, [&] { Farm(CellRequest(-1)); }, 0, 0},
		{"cell Columns x Rows", nullptr, [&] { Farm(CellRequest(Cells)); }, 0, 0},
		{"cell INT32_MIN", nullptr, [&] { Farm(CellRequest(MIN_int32)); }, 0, 0},
		{"cell INT32_MAX", nullptr, [&] { Farm(CellRequest(MAX_int32)); }, 0, 0},
		// Targets that are no targets.
		{"no target", nullptr, [&] { Farm(FVellmoraFarmRequest()); }, 0, 0},
		{"Other of another class", nullptr, [&] { FVellmoraFarmRequest R; R.Other = Own; Farm(R); }, 0, 0},
		{"a destroyed chunk",
			[&] {
				// The chunk has to exist on the client first, because a client's request can only
				// name its own copy of the field.
				AVellmoraFarmLand* Land = UVellmoraFarmSubsystem::Get(Server())->SpawnLand(DoomedChunk, 0.0f);
				Session->StepUntil([&] { return OnClient(Land->Field) != nullptr; });
			},
			[&] {
				AVellmoraFarmLand* Land = UVellmoraFarmSubsystem::Get(Server())->GetOrCreateLand(FVector(-2000.0, -2000.0, 0.0), false);
				// A failed ASSERT leaves just this lambda; the checks in the loop below still run.
				ASSERT_NE(Land, nullptr);
				FVellmoraFarmRequest R;
				R.Field = OnClient(Land->Field);
				R.CellIndex = 0;
				// Destroyed on the server before the session steps again. The client's copy is
				// still there to be named, and the request arrives for a field that is gone.
				Land->Destroy();
				Farm(R);
			},
			0, 0},
		{"the water flag on dry ground", nullptr, [&] { FVellmoraFarmRequest R; R.bWaterVolume = true; Farm(R); }, 0, 0},
		{"a field and the ground flags", [&] { Hold(TEXT("Hoe"), HoeTags); },
			[&] {
				FVellmoraFarmRequest R = CellRequest(TilledCell);
				R.bFreeGround = true;
				R.bWaterVolume = true;
				Farm(R);
			},
			1, 1},
		// Out of reach.
		{"a cell at 601", [&] { Hold(TEXT("Hoe"), HoeTags); },
			[&] {
				// The hoe and the cell are both fit for a till, so distance is the one thing that
				// can stop it.
				FVellmoraFarmRequest R;
				R.Field = OnClient(FarField);
				R.CellIndex = 0;
				Farm(R);
			},
			0, 0},
		{"a water source past its reach", nullptr, [&] { FVellmoraFarmRequest R; R.Other = OnClient(Well); Farm(R); }, 0, 0},
		{"ground at 10 km", [&] { Hold(TEXT("Hoe"), HoeTags); }, [&] { Farm(GroundRequest(FVector(10000.0, 0.0, 0.0))); }, 0, 0},
		{"ground at the wire's largest value", [&] { Hold(TEXT("Hoe"), HoeTags); }, [&] { Farm(GroundRequest(FVector(2147483000.0, 2147483000.0, 2147483000.0))); }, 0, 0},
		{"not a number on the local path", [&] { Host->SetManualTool(EVellmoraFarmTool::Hoe, nullptr); }, [&] { Host->ProcessRequest(GroundRequest(NaN)); }, 0, 0},
		{"infinity on the local path", nullptr, [&] { Host->ProcessRequest(GroundRequest(Inf)); }, 0, 0},
		// Ground that may not become free land.
		{"ground inside a placed field", [&] { Hold(TEXT("Hoe"), HoeTags); }, [&] { Farm(GroundRequest(FVector(-100.0, 0.0, 0.0))); }, 1, 1},
		{"ground that is not tillable", [&] { Hold(TEXT("Hoe"), HoeTags); Settings->bTillLandscape = false; }, [&] { Farm(GroundRequest(FVector(0.0, 450.0, 0.0))); }, 1, 1},
		// Tools and crops the game does not have.
		{"tool 7", [&] { Settings->bTillLandscape = true; }, [&] { Access::ServerSetManualTool(Own, (EVellmoraFarmTool)7, nullptr); }, 0, 0},
		{"tool 255", nullptr, [&] { Access::ServerSetManualTool(Own, (EVellmoraFarmTool)255, nullptr); }, 0, 0},
		// A client can name only assets the server has sent it, so the server's own path shows this.
		{"a crop outside the database", nullptr, [&] { Access::ServerSetManualTool(OnServer, EVellmoraFarmTool::Seeds, Pumpkin); }, 0, 0},
		{"seeds of no crop", [&] { OnServer->bUseInventoryTool = false; OnServer->SetManualTool(EVellmoraFarmTool::Seeds, nullptr); }, [&] { Farm(CellRequest(TilledCell)); }, 1, 0},
		// Meals that are no meals.
		{"eating None", [&] { OnServer->bUseInventoryTool = true; OnServer->SetManualTool(EVellmoraFarmTool::Hands, nullptr); }, [&] { Access::ServerEat(Own, NAME_None); }, 0, 0},
		{"eating a rock", [&] { Access::Pouch(OnServer) = {{FName(TEXT("Rock")), 1}}; }, [&] { Access::ServerEat(Own, FName(TEXT("Rock"))); }, 0, 0},
		{"eating a seed", [&] { Access::Pouch(OnServer) = {{NAME_CarrotSeed, 1}}; }, [&] { Access::ServerEat(Own, NAME_CarrotSeed); }, 0, 0},
		{"eating food not held", [&] { Inventory->ItemCounts.Add(NAME_Carrot, 3); }, [&] { Access::ServerEat(Own, NAME_Carrot); }, 0, 0},
		{"eating a 1,000-character id", nullptr, [&] { Access::ServerEat(Own, FName(*FString::ChrN(1000, TEXT('x')))); }, 0, 0},
		{"a flood of refused meals",
			[&] {
				// A carrot is held and is real food, so the refusal comes from the eater, which is
				// not hungry. The carrot must still be in the pouch after 1,000 tries, with at
				// most one answer sent.
				Access::Pouch(OnServer) = {{NAME_Carrot, 1}};
				UFarmerTestEater* Eater = NewObject<UFarmerTestEater>(OnServer->GetOwner());
				Eater->bHungry = false;
				Eater->RegisterComponent();
			},
			[&] { Flood(1000, [&](int32) { Access::ServerEat(Own, NAME_Carrot); }); }, 1, 0},
		// Nothing to act with.
		{"no seeds left", [&] { Hold(TEXT("CarrotSeed"), {}); }, [&] { Farm(CellRequest(TilledCell)); }, 1, 1},
		{"no fertilizer left", [&] { Hold(TEXT("Manure"), {FName(TEXT("Farm.Fertilizer"))}); }, [&] { Farm(CellRequest(TilledCell)); }, 1, 1},
		{"no water left", [&] { Hold(TEXT("Can"), {FName(TEXT("Tool.WateringCan"))}); OnServer->SetWater(0.0f); }, [&] { Farm(CellRequest(TilledCell)); }, 1, 1},
		// Floods.
		{"1,000 tills while the interval runs", [&] { Hold(TEXT("Hoe"), HoeTags); },
			[&] {
				// This refused till starts the interval that the flood must then run into. Without
				// it, the first flood request would till cell 0 and the digest would differ.
				Farm(CellRequest(TilledCell));
				Flood(1000, [&](int32 I) { Farm(CellRequest(I)); });
			},
			1, 1},
		{"1,000 refused uses", nullptr, [&] { Flood(1000, [&](int32) { Farm(CellRequest(TilledCell)); }); }, 1, 1},
		{"interacts on 1,000 cells", [&] { Hold(TEXT(""), {}); }, [&] { Flood(1000, [&](int32 I) { Farm(CellRequest(100 + I, true)); }); }, 1, 1},
		{"1,000 interacts on one object", nullptr,
			[&] {
				FVellmoraFarmRequest R;
				R.Other = OnClient(Bin);
				R.bInteract = true;
				Flood(1000, [&](int32) { Farm(R); });
			},
			1, 1},
		{"1,000 free-ground tills in one frame", [&] { Hold(TEXT("Hoe"), HoeTags); },
			[&] {
				// Starts the use interval, as in the till flood above, so that none of the ground
				// requests gets its turn and makes a chunk.
				Farm(CellRequest(TilledCell));
				Flood(1000, [&](int32 I) {
					// The step is a full turn divided by 1,000, so the points form a circle of
					// radius 500. The field reaches 400 by 300 from its centre and its corners lie
					// exactly 500 away, so the circle stays in reach without entering the field. I
					// = 250, for instance, gives about (0, 500).
					const double Angle = I * 0.0062831853;
					Farm(GroundRequest(FVector(500.0 * FMath::Cos(Angle), 500.0 * FMath::Sin(Angle), 0.0)));
				});
			},
			1, 1},
		{"1,000 focus reports", nullptr, [&] { Flood(1000, [&](int32 I) { Access::ServerReportFocus(Own, I % 2 ? OnClient(Field) : nullptr, I * 7919 - 500000); }); }, 0, 0},
		{"1,000 tools the game does not have", nullptr, [&] { Flood(1000, [&](int32 I) { Access::ServerSetManualTool(Own, (EVellmoraFarmTool)(7 + I % 249), nullptr); }); }, 0, 0},
		// Repeats.
		{"a double harvest",
			[&] {
				Hold(TEXT(""), {});
				// The first harvest belongs to the set-up, so the carrots it yields are already in
				// the digest taken before the attack. The repeat then meets an empty cell.
				SetCell(Field->GetCellIndex(20, 20), Tilled | Ripe, true);
				Session->Step(2);
				Farm(CellRequest(Field->GetCellIndex(20, 20), true));
			},
			[&] { Farm(CellRequest(Field->GetCellIndex(20, 20), true)); }, 1, 1},
		{"a repeat within the cooldown", nullptr,
			[&] {
				Farm(CellRequest(Plain, true));
				// 0.3 s is still within the cooldown, while the 0.6 s between rows outlasts it.
				// One answer for both requests is the most allowed.
				StepSeconds(0.3f);
				Farm(CellRequest(Plain, true));
			},
			1, 1},
		// Farmers that cannot act.
		{"no pawn", nullptr,
			[&] {
				// A controller that possesses nothing, so its farmer has no pawn to act with or to
				// measure reach from.
				APlayerController* Loose = Server()->SpawnActor<APlayerController>();
				UFarmerTestFarmer* Idle = NewObject<UFarmerTestFarmer>(Loose);
				Idle->RegisterComponent();
				Idle->ProcessRequest(CellRequest(Plain));
				Extra += Idle->Answers;
			},
			0, 0},
		{"a pawn on its way out", nullptr,
			[&] {
				APawn* Spare = Server()->SpawnActor<AFarmerTestPawn>(FVector(0.0, -100.0, 0.0), FRotator::ZeroRotator);
				UFarmerTestFarmer* Leaving = Cast<UFarmerTestFarmer>(FarmerOf(Spare));
				Leaving->SetManualTool(EVellmoraFarmTool::Hoe, nullptr);
				// Destroy marks the pawn, but its objects stay in memory until garbage collection,
				// so the farmer can still be called. The cell is untilled and the tool is a hoe:
				// if the request were carried out, the digest would show it.
				Spare->Destroy();
				FVellmoraFarmRequest R;
				R.Field = Field;
				R.CellIndex = Plain;
				Leaving->ProcessRequest(R);
				Extra += Leaving->Answers;
			},
			0, 0},
		// Stale requests on the server's own path.
		{"a cell harvested meanwhile", nullptr,
			[&] {
				// Execute is called directly, so no answer goes out. The one resolution allowed is
				// the ResolveTool call in its arguments. The cell is the one emptied by "a double
				// harvest".
				FVellmoraFarmRequest R;
				R.Field = Field;
				R.CellIndex = Field->GetCellIndex(20, 20);
				FText Reason;
				EXPECT_FALSE(Access::Execute(OnServer, EVellmoraFarmAction::Harvest, OnServer->ResolveTool(), R, Reason));
			},
			0, 1},
		{"a cell rotted meanwhile", [&] { SetCell(Field->GetCellIndex(21, 21), Tilled | Ripe, true); },
			[&] {
				// The field has not stepped through these hours yet when the request comes.
				UVellmoraFarmSubsystem::Get(Server())->GetManager(false)->FarmHours += 200.0;
				FVellmoraFarmRequest R;
				R.Field = Field;
				R.CellIndex = Field->GetCellIndex(21, 21);
				FText Reason;
				EXPECT_FALSE(Access::Execute(OnServer, EVellmoraFarmAction::Harvest, OnServer->ResolveTool(), R, Reason));
				// The wording matters: it shows that the crop was judged as it is after the 200
				// hours, and not as the ripe one still stored when the call came.
				EXPECT_EQ(Utf8(Reason), "It's dead: clear it");
			},
			0, 1, 0, true},
		{"an emptied well", [&] { Hold(TEXT("Can"), {FName(TEXT("Tool.WateringCan"))}); OnServer->SetWater(5.0f); },
			[&] {
				// The can holds 5 of 10 units and has room, so the empty barrel is the one reason
				// for nothing to flow. The digest covers both amounts.
				FVellmoraFarmRequest R;
				R.Other = OnClient(Barrel);
				Farm(R);
			},
			1, 1},
	};

	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(Row.Name);
		if (Row.Setup)
		{
			Row.Setup();
		}
		// Past every rate clock and cooldown, and what the set-up changed has reached the client.
		StepSeconds(0.6f);
		// Taken after the wait, so that the set-up and its replication count as the starting state
		// and not as a change made by the attack.
		const FString Before = Digest(!Row.bTimePasses);
		const int32 Answered = Answers();
		// The counters run on through the whole table, so a row is judged by the difference. The
		// test inventory's tag reads stand for tool resolutions.
		const int32 Resolved = Inventory->TagReads;
		const int64 Refused = Rejected();
		Row.Attack();
		// Gives the requests time to reach the server, and any change or answer time to come back,
		// before the comparison.
		StepSeconds(0.6f);
		EXPECT_EQ(Utf8(Digest(!Row.bTimePasses)), Utf8(Before));
		EXPECT_LE(Answers() - Answered, Row.MaxAnswers) << "answers";
		EXPECT_LE(Inventory->TagReads - Resolved, Row.MaxResolutions) << "tool resolutions";
		EXPECT_GE(Rejected() - Refused, Row.MinRejected) << "rejected remote calls";
	}
	// The row that let time pass kept cells out of its digest, so the fate of its cell is checked
	// here instead.
	EXPECT_EQ(Field->FindCellEntry(Field->GetCellIndex(21, 21))->HasFlag(Rotten), true) << "time rotted it; no harvest took it";
}
