// Requests on a listen server with clients: events per machine, every action's success or refusal,
// radius squares, free land, range, and the faults the server's handler mends.

#include "Components/BrushComponent.h"
#include "FarmerTestKit.h"
#include "FeedbackTestKit.h"

#include <limits>
#include "GameFramework/PhysicsVolume.h"
#include "core/VellmoraFarmLand.h"
#include "core/VellmoraFarmManager.h"
#include "farmer/VellmoraFarmCompostComponent.h"
#include "farmer/VellmoraFarmSprinklerComponent.h"
#include "farmer/VellmoraFarmWaterSourceComponent.h"

using namespace FarmerTest;
using namespace VellmoraCellFlags;

namespace
{
	const FName NAME_CarrotSeed(TEXT("CarrotSeed"));
	const FName NAME_Carrot(TEXT("Carrot"));
	const FName NAME_Fertilizer(TEXT("Fertilizer"));
	const FName NAME_Pesticide(TEXT("Pesticide"));

	class FarmerRequests : public FarmerFieldNet
	{
	protected:
		// Hides the base version and leaves the field at its default of 8 columns by 6 rows, 48
		// cells. The cell counts expected in the radius test depend on that size.
		void StartFarm(int32 NumClients = 1)
		{
			FarmerFieldNet::StartFarm(NumClients, [](UVellmoraFarmFieldComponent*) {});
		}
	};
}

// A farmer has a copy on each machine and each copy has its own log. The test reads those logs to
// tell apart the motion, which everyone sees, and the action, which just the server and the acting
// player hear about.
TEST_F(FarmerRequests, EachMachineHearsWhatItShould)
{
	StartFarm(2);
	UVellmoraFarmerComponent* Host = HostFarmer();
	UFarmerTestLog* HostLog = LogOf(Host);
	UFarmerTestLog* HostOnClient = LogOf(OnClient(Host, 0));
	UFarmerTestLog* OwnLog = LogOf(Own);
	UFarmerTestLog* OwnOnServer = LogOf(OnServer);
	UFarmerTestLog* OwnOnOther = LogOf(OnClient(OnServer, 1));

	// The host's own till runs on the spot: one tool motion and one action, no result call.
	Host->SetManualTool(EVellmoraFarmTool::Hoe, nullptr);
	PlaceHost(FVector(-450.0, 250.0, 0.0), Field->GetCellLocation(Field->GetCellIndex(1, 5)));
	// Use acts on the focused cell, so the focus has to be refreshed after the pawn was moved and
	// turned.
	Host->UpdateFocus();
	EXPECT_TRUE(Host->Use());
	StepSeconds(0.3f);
	EXPECT_EQ(Utf8(HostLog->Events()), Utf8(FString::Printf(TEXT("ToolUsed Till | FarmAction Till field %d"), Field->GetCellIndex(1, 5))));
	EXPECT_EQ(Utf8(HostOnClient->Events()), "ToolUsed Till") << "the others see the tool move";

	// A client's till: the server and the owner hear the action once each, the others the motion.
	Own->SetManualTool(EVellmoraFarmTool::Hoe, nullptr);
	// The tool was chosen on the client. The wait lets the choice reach the server, which would
	// otherwise judge the till with the tool it knew before.
	StepSeconds(0.2f);
	const int32 Cell = Field->GetCellIndex(1, 2);
	PlaceClient(0, FVector(-450.0, Field->GetCellLocation(Cell).Y, 0.0), Field->GetCellLocation(Cell));
	Own->UpdateFocus();
	// Stops here if the pawn looks at another cell, since the expectations below name this one.
	ASSERT_EQ(Access::Focus(Own).CellIndex, Cell);
	EXPECT_TRUE(Own->Use());
	StepSeconds(0.3f);
	const FString Action = FString::Printf(TEXT("FarmAction Till field %d"), Cell);
	// Exactly one motion: the owner must not see it a second time when the server passes it on to
	// the others. Counting single lines leaves room for other entries in the owner's log.
	EXPECT_EQ(OwnLog->Count(TEXT("ToolUsed Till")), 1);
	EXPECT_EQ(OwnLog->Count(Action), 1);
	EXPECT_EQ(Utf8(OwnOnServer->Events()), Utf8(TEXT("ToolUsed Till | ") + Action));
	EXPECT_EQ(Utf8(OwnOnOther->Events()), "ToolUsed Till");
	EXPECT_TRUE(Field->FindCellEntry(Cell)->HasFlag(Tilled));
	EXPECT_TRUE(OnClient(Field, 1)->FindCellEntry(Cell)) << "the cell reaches every client";
}

// The cases run in order with one farmer, so the pouch and the can carry over from one to the
// next. Several expected amounts rest on what an earlier case left.
TEST_F(FarmerRequests, EveryActionSucceedsOrSaysWhy)
{
	StartFarm();
	UFarmerTestLog* Log = LogOf(Own);
	APhysicsVolume* Pond = nullptr;
	UVellmoraFarmSprinklerComponent* Sprinkler = nullptr;

	struct FCase
	{
		const char* Name;
		EVellmoraFarmTool Tool;
		TFunction<FVellmoraFarmRequest()> Prepare;
		// Compared as a prefix, so a case can leave out the field and cell that follow the
		// action's name.
		const char* Answer;
		TFunction<void()> Check;
	};
	// Hands out a new cell for each call so that cases do not disturb each other's soil. A Check
	// finds its cell as Next - 1, which holds only while its Prepare calls Fresh once. The field
	// has 48 cells to give.
	int32 Next = 0;
	auto Fresh = [&]() { return Next++; };
	auto PouchOf = [&](FName Item) { return OnServer->GetPouchCount(Item); };
	const FCase Cases[] = {
		{"till", EVellmoraFarmTool::Hoe, [&] { return CellRequest(Fresh()); }, "FarmAction Till", [&] { EXPECT_TRUE(Field->FindCellEntry(Next - 1)->HasFlag(Tilled)); }},
		{"till tilled soil", EVellmoraFarmTool::Hoe, [&] { const int32 C = Fresh(); SetCell(C, Tilled); return CellRequest(C); }, "Failed Already tilled", nullptr},
		{"plant", EVellmoraFarmTool::Seeds, [&] { const int32 C = Fresh(); SetCell(C, Tilled); OnServer->AddItem(NAME_CarrotSeed, 2); return CellRequest(C); }, "FarmAction Plant",
			[&] {
				EXPECT_EQ(Field->GetCellCrop(Next - 1), Carrot);
				// Two seeds were added and one was planted. The one left over is used by the next
				// case, which must not spend it on untilled soil, and is removed by the case after
				// that.
				EXPECT_EQ(PouchOf(NAME_CarrotSeed), 1);
			}},
		{"plant untilled soil", EVellmoraFarmTool::Seeds, [&] { return CellRequest(Fresh()); }, "Failed Till the soil first", [&] { EXPECT_EQ(PouchOf(NAME_CarrotSeed), 1); }},
		{"plant without seeds", EVellmoraFarmTool::Seeds, [&] { const int32 C = Fresh(); SetCell(C, Tilled); OnServer->RemoveItem(NAME_CarrotSeed, 9); return CellRequest(C); },
			"Failed No seeds left", nullptr},
		{"water", EVellmoraFarmTool::WateringCan, [&] { const int32 C = Fresh(); SetCell(C, Tilled); return CellRequest(C); }, "FarmAction Water",
			[&] {
				EXPECT_EQ(Field->FindCellEntry(Next - 1)->Moisture, 1.0f);
				// The can starts with 10 units and one watering costs 1. The following case leaves
				// 0.9 in it, which is too little for a watering and must stay as it is.
				EXPECT_EQ(OnServer->GetWater(), 9.0f);
			}},
		{"water with less than a unit", EVellmoraFarmTool::WateringCan, [&] { const int32 C = Fresh(); SetCell(C, Tilled); OnServer->SetWater(0.9f); return CellRequest(C); },
			"Failed The watering can is empty: fill it at a well", [&] { EXPECT_EQ(OnServer->GetWater(), 0.9f); }},
		{"fill up in water", EVellmoraFarmTool::WateringCan,
			[&] {
				// The pond is put where the farmer stands, since the flag in the request is not
				// enough: the hostile rows send the same flag on dry ground and get no answer.
				// Check destroys the pond again so that later cases stand on dry ground.
				Pond = Server()->SpawnActor<APhysicsVolume>(OnServer->GetFarmerPawn()->GetActorLocation(), FRotator::ZeroRotator);
				Pond->bWaterVolume = true;
				Pond->GetBrushComponent()->BoxExtent = FVector(100.0);
				FVellmoraFarmRequest Request;
				Request.bWaterVolume = true;
				return Request;
			},
			"FarmAction Refill", [&] { EXPECT_EQ(OnServer->GetWater(), 10.0f); Pond->Destroy(); }},
		{"fertilize", EVellmoraFarmTool::Fertilizer, [&] { const int32 C = Fresh(); SetCell(C, Tilled); OnServer->AddItem(NAME_Fertilizer, 1); return CellRequest(C); }, "FarmAction Fertilize",
			[&] {
				EXPECT_NEAR(Field->FindCellEntry(Next - 1)->Fertility, 0.7f, 1e-6f);
				EXPECT_EQ(PouchOf(NAME_Fertilizer), 0);
			}},
		{"fertilize without fertilizer", EVellmoraFarmTool::Fertilizer, [&] { const int32 C = Fresh(); SetCell(C, Tilled); return CellRequest(C); }, "Failed No fertilizer left", nullptr},
		{"harvest by hand", EVellmoraFarmTool::Hands, [&] { const int32 C = Fresh(); SetCell(C, Tilled | Ripe, true); return CellRequest(C, true); }, "FarmAction Harvest",
			[&] {
				// A harvest may yield more than one carrot, so just the minimum is checked.
				EXPECT_GE(PouchOf(NAME_Carrot), 1);
				// Slot 0 means that no crop stands in the cell.
				EXPECT_EQ(Field->FindCellEntry(Next - 1)->CropSlot, 0);
			}},
		{"pull weeds", EVellmoraFarmTool::Hands, [&] { const int32 C = Fresh(); SetCell(C, Tilled | Weeds); return CellRequest(C, true); }, "FarmAction ClearWeeds",
			[&] { EXPECT_FALSE(Field->FindCellEntry(Next - 1)->HasFlag(Weeds)); }},
		{"spray pests", EVellmoraFarmTool::Pesticide, [&] { const int32 C = Fresh(); SetCell(C, Tilled | Pests, true); OnServer->AddItem(NAME_Pesticide, 1); return CellRequest(C); },
			"FarmAction CurePests", [&] { EXPECT_EQ(PouchOf(NAME_Pesticide), 0); }},
		{"spray without pesticide", EVellmoraFarmTool::Pesticide, [&] { const int32 C = Fresh(); SetCell(C, Tilled | Pests, true); return CellRequest(C); }, "Failed No pesticide left",
			[&] { EXPECT_TRUE(Field->FindCellEntry(Next - 1)->HasFlag(Pests)); }},
		{"pick pests by hand with pesticide held", EVellmoraFarmTool::Pesticide,
			[&] { const int32 C = Fresh(); SetCell(C, Tilled | Pests, true); OnServer->AddItem(NAME_Pesticide, 1); return CellRequest(C, true); }, "FarmAction CurePests",
			[&] {
				EXPECT_FALSE(Field->FindCellEntry(Next - 1)->HasFlag(Pests));
				EXPECT_EQ(PouchOf(NAME_Pesticide), 1) << "only spraying spends pesticide";
			}},
		{"pick pests without pesticide", EVellmoraFarmTool::Hands, [&] { const int32 C = Fresh(); SetCell(C, Tilled | Pests, true); return CellRequest(C, true); }, "FarmAction CurePests",
			nullptr},
		{"clear a dead crop", EVellmoraFarmTool::Hands, [&] { const int32 C = Fresh(); SetCell(C, Tilled | Rotten, true); return CellRequest(C, true); }, "FarmAction Clear",
			[&] {
				EXPECT_EQ(Field->FindCellEntry(Next - 1)->CropSlot, 0);
				EXPECT_EQ(PouchOf(FName(TEXT("Compost"))), 1);
			}},
		{"switch a sprinkler", EVellmoraFarmTool::Hands,
			[&] {
				// A sprinkler is no field, so the action is reported with "none" and -1 in place
				// of a field and a cell.
				Sprinkler = SpawnObject<UVellmoraFarmSprinklerComponent>(FVector(-450.0, 100.0, 0.0));
				FVellmoraFarmRequest Request;
				Request.Other = OnClient(Sprinkler);
				Request.bInteract = true;
				return Request;
			},
			"FarmAction Toggle none -1", nullptr},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// Seeds are the one tool that needs a crop with it. The tool is set on the server's copy,
		// which is the one that judges the request.
		OnServer->SetManualTool(Case.Tool, Case.Tool == EVellmoraFarmTool::Seeds ? Carrot : nullptr);
		StepSeconds(0.1f);
		const FVellmoraFarmRequest Request = Case.Prepare();
		StepSeconds(0.1f);
		// Remembers where this case's lines begin, so an answer to an earlier case cannot be taken
		// for this one.
		const int32 Before = Log->Lines.Num();
		Send(Request);
		FString Answer;
		for (int32 I = Before; I < Log->Lines.Num(); ++I)
		{
			if (Log->Lines[I].StartsWith(TEXT("FarmAction")) || Log->Lines[I].StartsWith(TEXT("Failed")))
			{
				// The last matching line wins, and motions are passed over. If no answer came, the
				// text stays empty and the prefix check fails.
				Answer = Log->Lines[I];
			}
		}
		EXPECT_TRUE(Answer.StartsWith(Case.Answer)) << Join(Log->Lines);
		if (Case.Check)
		{
			Case.Check();
		}
	}
}

TEST_F(FarmerRequests, AToolsRadiusCoversItsSquareClippedAtTheEdges)
{
	StartFarm();
	struct FCase
	{
		int32 Column;
		int32 Row;
		int32 Radius;
		int32 Cells;
	};
	// A radius r covers 2r + 1 cells each way, less what lies outside. (0, 0) with r = 1 keeps 2 x
	// 2 = 4. (3, 2) with r = 3 spans 7 columns, but row -1 falls away, so 7 x 6 = 42. (7, 5) with
	// r = 3 keeps 4 x 4 = 16. A negative radius covers nothing. MAX_int32 would overflow if it
	// were simply added to column 4, and must still give the whole field of 48.
	for (const FCase& Case : {FCase{0, 0, 1, 4}, FCase{3, 3, 1, 9}, FCase{3, 2, 3, 42}, FCase{7, 5, 3, 16}, FCase{2, 2, 0, 1}, FCase{2, 2, -1, 0}, FCase{4, 4, MAX_int32, 48}})
	{
		TArray<int32> Visited;
		const bool bAny = UVellmoraFarmerComponent::ForEachCellInRadius(Field, Field->GetCellIndex(Case.Column, Case.Row), Case.Radius, [&](int32 Cell) {
			Visited.Add(Cell);
			// True for cell 0 alone. From (0, 0) that cell is in the square and the count must
			// still be 4, so a true result may not end the walk. The return value says whether the
			// callback was true for some cell.
			return Cell == 0;
		});
		EXPECT_EQ(Visited.Num(), Case.Cells) << Case.Column << "," << Case.Row << " r" << Case.Radius;
		EXPECT_EQ(bAny, Visited.Contains(0));
	}

	// A can of radius 1 over a wet square with one dry cell: one unit for the whole square.
	UFarmerTestInventory* Inventory = NewObject<UFarmerTestInventory>(OnServer->GetOwner());
	// The item carries its radius as a number of its own, so one use covers 3 x 3 cells.
	Inventory->Hold(FName(TEXT("WideCan")), {FName(TEXT("Tool.WateringCan"))}, {{FName(TEXT("WaterRadius")), 1.0f}});
	Inventory->RegisterComponent();
	const int32 Centre = Field->GetCellIndex(3, 3);
	UVellmoraFarmerComponent::ForEachCellInRadius(Field, Centre, 1, [&](int32 Cell) {
		SetCell(Cell, Tilled).Moisture = 1.0f;
		return false;
	});
	// (4, 4) is a corner of the square around (3, 3), so reaching it shows that the area is a full
	// square. Being the one dry cell, it is also the one reason for the first use to succeed.
	Field->FindCellEntry(Field->GetCellIndex(4, 4))->Moisture = 0.2f;
	Send(CellRequest(Centre));
	EXPECT_EQ(Own->LastReason, TEXT(""));
	EXPECT_EQ(OnServer->GetWater(), 9.0f);
	// The first use has filled the dry cell, so all nine are wet now and the second has nothing to
	// do.
	Send(CellRequest(Centre));
	EXPECT_EQ(Own->LastReason, TEXT("Already watered")) << "nothing took water: none was used";
	EXPECT_EQ(OnServer->GetWater(), 9.0f);
}

TEST_F(FarmerRequests, TillingOpenGroundMakesAChunkButNeverInsideAPlacedField)
{
	StartFarm();
	UFarmerTestLog* Log = LogOf(Own);
	Own->SetManualTool(EVellmoraFarmTool::Hoe, nullptr);
	// Well outside the placed field and about 200 units from the ground aimed at, so the focus
	// finds open ground and the till is in reach.
	PlaceClient(0, FVector(-1200.0, 1200.0, 0.0), FVector(-1000.0, 1210.0, 0.0));
	Own->UpdateFocus();
	ASSERT_TRUE(Access::Focus(Own).bFreeGround);
	EXPECT_TRUE(Own->Use());
	StepSeconds(0.4f);
	EXPECT_EQ(Log->Count(TEXT("FarmAction Till none -1")), 1) << "a free-ground till names no field";
	// With false the call looks for a chunk without making one, so a result here proves that the
	// till created it.
	AVellmoraFarmLand* Land = UVellmoraFarmSubsystem::Get(Server())->GetOrCreateLand(FVector(-1000.0, 1210.0, 0.0), false);
	ASSERT_NE(Land, nullptr);
	const int32 Cell = Land->Field->GetCellAt(FVector(-1000.0, 1210.0, 0.0));
	ASSERT_NE(Land->Field->FindCellEntry(Cell), nullptr);
	EXPECT_TRUE(Land->Field->FindCellEntry(Cell)->HasFlag(Tilled));
	EXPECT_TRUE(OnClient(Land->Field)) << "the chunk reaches the client";

	// Inside the placed field's space, free ground is refused and no chunk is made.
	int32 Chunks = 0;
	for (TActorIterator<AVellmoraFarmLand> It(Server()); It; ++It)
	{
		++Chunks;
	}
	// Brings the farmer back to within 250 units of the point inside the field. From the earlier
	// spot the request could be dropped for distance, and the refusal tested here would not show.
	PlaceClient(0, FVector(-450.0, 0.0, 0.0), FVector(0.0, 0.0, 0.0));
	FVellmoraFarmRequest Inside;
	Inside.bFreeGround = true;
	Inside.Location = FVector(-200.0, 0.0, 0.0);
	Send(Inside);
	EXPECT_EQ(Own->LastReason, TEXT("This ground can't be tilled"));
	int32 After = 0;
	for (TActorIterator<AVellmoraFarmLand> It(Server()); It; ++It)
	{
		++After;
	}
	EXPECT_EQ(After, Chunks);
}

TEST_F(FarmerRequests, AWaterSourceIsInReachUpToItsUseDistanceAndTheSlack)
{
	StartFarm();
	UVellmoraFarmWaterSourceComponent* Well = SpawnObject<UVellmoraFarmWaterSourceComponent>(FVector::ZeroVector);
	struct FCase
	{
		float UseDistance;
		double Distance;
		bool bAnswered;
	};
	const FVector Root = OnServer->GetFarmerPawn()->GetActorLocation();
	// The pairs sit on both sides of the limit: a UseDistance of 250 is served up to 600 and one
	// of 400 up to 680. One unit more and the request is dropped without an answer.
	for (const FCase& Case : {FCase{250.0f, 600.0, true}, FCase{250.0f, 601.0, false}, FCase{400.0f, 680.0, true}, FCase{400.0f, 681.0, false}})
	{
		Well->UseDistance = Case.UseDistance;
		// Moved relative to the pawn, so the distance in the table is the true one wherever the
		// farmer stands.
		Well->SetWorldLocation(Root + FVector(0.0, Case.Distance, 0.0));
		FVellmoraFarmRequest Request;
		Request.Other = OnClient(Well);
		const int32 Before = Own->Answers;
		Send(Request);
		// Any answer counts, a refusal included, because the farmer may hold nothing to fill. The
		// test is about whether the request was considered at all.
		EXPECT_EQ(Own->Answers - Before, Case.bAnswered ? 1 : 0) << Case.UseDistance << " at " << Case.Distance;
	}
}

TEST_F(FarmerRequests, RefusedRequestsStartTheIntervalAndInteractsHaveOneOfTheirOwn)
{
	StartFarm();
	OnServer->SetManualTool(EVellmoraFarmTool::Hoe, nullptr);
	// This local name hides the flag of the same name, which is why the next line spells out the
	// namespace.
	const int32 Tilled = Field->GetCellIndex(2, 2);
	SetCell(Tilled, VellmoraCellFlags::Tilled);
	StepSeconds(0.5f);
	// Two refused uses 0.2 s apart: the second is dropped although the first did nothing.
	int32 Before = Own->Answers;
	// Calls ServerFarm directly, so that the test itself decides how much time passes between two
	// requests.
	Access::ServerFarm(Own, CellRequest(Tilled));
	StepSeconds(0.2f);
	Access::ServerFarm(Own, CellRequest(Tilled));
	// Delivers the answer and also lets the interval run out, so the next part starts with both
	// clocks free.
	StepSeconds(0.4f);
	EXPECT_EQ(Own->Answers - Before, 1);

	// Interacts on ever new cells: one per interval on their own clock, which uses do not share.
	Before = Own->Answers;
	// Ten different cells in one frame. If the limit were kept per cell, ten answers would come
	// back. One interact gets through, and the use sent after it is answered too, which makes 2.
	for (int32 Cell = 10; Cell < 20; ++Cell)
	{
		Access::ServerFarm(Own, CellRequest(Cell, true));
	}
	Access::ServerFarm(Own, CellRequest(Tilled));
	StepSeconds(0.4f);
	EXPECT_EQ(Own->Answers - Before, 2) << "one interact and one use";
}

TEST_F(FarmerRequests, OnlyAHeldInventoryToolTakesDamage)
{
	StartFarm();
	UFarmerTestInventory* Inventory = NewObject<UFarmerTestInventory>(OnServer->GetOwner());
	Inventory->Hold(FName(TEXT("Hoe")), {FName(TEXT("Tool.Hoe"))});
	Inventory->RegisterComponent();
	Send(CellRequest(Field->GetCellIndex(1, 1)));
	EXPECT_EQ(Inventory->DamageTaken, 1.0f) << "the held hoe wears";

	// The manual hoe with the inventory tool switched off: the inventory's item is no tool here.
	OnServer->bUseInventoryTool = false;
	// The inventory still holds its hoe, so damage charged to whatever is in the hand would raise
	// the count to 2.
	OnServer->SetManualTool(EVellmoraFarmTool::Hoe, nullptr);
	Send(CellRequest(Field->GetCellIndex(1, 2)));
	// An empty reason means the till went through, so the unchanged damage is not just the result
	// of a refusal.
	EXPECT_EQ(Own->LastReason, TEXT(""));
	EXPECT_EQ(Inventory->DamageTaken, 1.0f);

	// A tool resolved before the hand changed: the item now held is not what tilled.
	OnServer->bUseInventoryTool = true;
	const FVellmoraFarmToolInfo Resolved = OnServer->ResolveTool();
	// The sword carries the same hoe tag as the item before it, so a check of tags would not
	// notice the swap. The item's id is what tells the two apart.
	Inventory->Hold(FName(TEXT("Sword")), {FName(TEXT("Tool.Hoe"))});
	FText Reason;
	FVellmoraFarmRequest Request;
	Request.Field = Field;
	Request.CellIndex = Field->GetCellIndex(1, 3);
	EXPECT_TRUE(Access::Execute(OnServer, EVellmoraFarmAction::Till, Resolved, Request, Reason));
	EXPECT_EQ(Inventory->DamageTaken, 1.0f);
}

TEST_F(FarmerRequests, AStepBehindFieldIsBroughtToNowBeforeItsCellIsJudged)
{
	StartFarm();
	AVellmoraFarmManager* Manager = UVellmoraFarmSubsystem::Get(Server())->GetManager(false);
	ASSERT_NE(Manager, nullptr);
	// Bare soil reverts after one farm hour, so the 200 hours added below are far more than
	// enough.
	Settings->UntillAfterHours = 1.0f;
	OnServer->AddItem(NAME_Fertilizer, 1);
	const int32 Bare = Field->GetCellIndex(5, 1);
	SetCell(Bare, Tilled);
	// This local hides the Ripe flag, hence the full name in the next line.
	const int32 Ripe = Field->GetCellIndex(5, 2);
	SetCell(Ripe, Tilled | VellmoraCellFlags::Ripe, true);
	FVellmoraFarmToolInfo Tool = OnServer->ResolveTool();
	// Turns the resolved tool into a fertilizer by hand, so that Execute can be called without
	// changing what the farmer holds.
	Tool.Tool = EVellmoraFarmTool::Fertilizer;
	Tool.ItemId = NAME_Fertilizer;
	Tool.Fertility = 0.4f;

	// The field is 200 farm hours behind its clock: the ripe carrot has rotted in the steps to come.
	Manager->FarmHours += 200.0;
	FVellmoraFarmRequest Request;
	Request.Field = Field;
	Request.CellIndex = Ripe;
	FText Reason;
	// The call steps the field up to the current hour before it judges the cell, and that moves
	// the other cells on as well.
	EXPECT_FALSE(Access::Execute(OnServer, EVellmoraFarmAction::Harvest, OnServer->ResolveTool(), Request, Reason));
	EXPECT_EQ(Utf8(Reason), "It's dead: clear it");
	EXPECT_EQ(OnServer->GetPouchCount(NAME_Carrot), 0) << "nothing rolled on the crop it used to be";

	// Behind again: the bare soil reverts in the steps to come, so fertilizer would do nothing.
	SetCell(Bare, Tilled);
	// The harvest above also carried the bare cell through its 200 hours, so that cell was tilled
	// afresh and the clock has to move on again to put the field behind once more.
	Manager->FarmHours += 200.0;
	Request.CellIndex = Bare;
	EXPECT_FALSE(Access::Execute(OnServer, EVellmoraFarmAction::Fertilize, Tool, Request, Reason));
	EXPECT_EQ(Utf8(Reason), "Till the soil first");
	EXPECT_EQ(OnServer->GetPouchCount(NAME_Fertilizer), 1) << "the fertilizer comes back";
}

TEST_F(FarmerRequests, AHarvestThatNobodyReceivesOrThatFailsLeavesEverythingAsItWas)
{
	StartFarm();
	const FVellmoraFarmToolInfo Hands = OnServer->ResolveTool();
	FVellmoraFarmRequest Request;
	Request.Field = Field;
	FText Reason;

	// No inventory and the pouch switched off: refused, the crop stays ripe.
	OnServer->bUsePouch = false;
	// The first two attempts must leave this crop ripe, because the third one harvests the same
	// cell.
	Request.CellIndex = Field->GetCellIndex(6, 1);
	SetCell(Request.CellIndex, Tilled | Ripe, true);
	EXPECT_FALSE(Access::Execute(OnServer, EVellmoraFarmAction::Harvest, Hands, Request, Reason));
	EXPECT_EQ(Utf8(Reason), "Your inventory is full");
	EXPECT_TRUE(Field->FindCellEntry(Request.CellIndex)->HasFlag(Ripe));

	// An inventory that takes nothing: the same.
	OnServer->bUsePouch = true;
	UFarmerTestInventory* Inventory = NewObject<UFarmerTestInventory>(OnServer->GetOwner());
	// The pouch is on again, but an inventory is present and takes its place. A full inventory
	// must therefore refuse the harvest and not let it spill into the pouch.
	Inventory->FreeSpace = 0;
	Inventory->RegisterComponent();
	EXPECT_FALSE(Access::Execute(OnServer, EVellmoraFarmAction::Harvest, Hands, Request, Reason));
	EXPECT_EQ(Utf8(Reason), "Your inventory is full");
	EXPECT_TRUE(Field->FindCellEntry(Request.CellIndex)->HasFlag(Ripe));
	// Without the inventory, harvested items go to the pouch again, which is where the last part
	// looks for them.
	Inventory->DestroyComponent();

	// The cell changes while the items go out: the harvest fails and the items go back.
	UFarmerTestMeddler* Meddler = NewObject<UFarmerTestMeddler>();
	// A dynamic delegate holds its listener weakly, so the root reference is what keeps this
	// object alive until the end of the test.
	Meddler->AddToRoot();
	Meddler->Field = Field;
	Meddler->CellIndex = Request.CellIndex;
	// The listener changes the cell during the event, after the items were handed out and before
	// the harvest is completed on the field.
	OnServer->OnItemsHarvested.AddDynamic(Meddler, &UFarmerTestMeddler::HandleItems);
	EXPECT_FALSE(Access::Execute(OnServer, EVellmoraFarmAction::Harvest, Hands, Request, Reason));
	EXPECT_EQ(Utf8(Reason), "Already harvested");
	// Crop and seed are both checked, since a harvest can give either and both have to be taken
	// back.
	EXPECT_EQ(OnServer->GetPouchCount(NAME_Carrot), 0);
	EXPECT_EQ(OnServer->GetPouchCount(NAME_CarrotSeed), 0);
	Meddler->RemoveFromRoot();
}

TEST_F(FarmerRequests, TheUseInputPutsInCompostAndTheInteractInputTakesIt)
{
	StartFarm();
	UVellmoraFarmCompostComponent* Bin = SpawnObject<UVellmoraFarmCompostComponent>(FVector(-450.0, 150.0, 0.0));
	// The ready count is written through reflection to start with finished compost, without
	// running the bin for hours. The wait that follows lets the client's copy catch up.
	FProperty* Ready = Bin->GetClass()->FindPropertyByName(FName(TEXT("CompostReady")));
	*Ready->ContainerPtrToValuePtr<int32>(Bin) = 1;
	Session->StepUntil([&]() { return OnClient(Bin) && OnClient(Bin)->GetCompostReady() == 1; });

	// Holding a peel, the use input never takes the ready compost out.
	UFarmerTestInventory* Inventory = NewObject<UFarmerTestInventory>(OnServer->GetOwner());
	Inventory->Hold(FName(TEXT("Peel")), {FName(TEXT("Farm.Compostable"))});
	Inventory->ItemCounts.Add(FName(TEXT("Peel")), 1);
	Inventory->RegisterComponent();
	FVellmoraFarmRequest Put;
	Put.Other = OnClient(Bin);
	Send(Put);
	EXPECT_EQ(Bin->GetCompostReady(), 1);
	// The sum allows for a peel that is accepted and for one that is refused. What must not happen
	// is a peel that is lost or doubled.
	EXPECT_EQ(Bin->GetItemsInside() + Inventory->GetItemCountById(FName(TEXT("Peel"))), 1) << "the peel is in the bin or back in the hand";

	// Taking what nobody can receive says so.
	Inventory->FreeSpace = 0;
	// Same target, with just the interact flag added. That flag decides between putting in and
	// taking out.
	FVellmoraFarmRequest Take = Put;
	Take.bInteract = true;
	Send(Take);
	EXPECT_EQ(Own->LastReason, TEXT("Your inventory is full"));
	EXPECT_EQ(Bin->GetCompostReady(), 1);
}

// A client's farmer at a well, a barrel and a compost bin, through its requests and through the
// objects' own interaction as an outside interaction system calls it on the server: each changes the
// server's object and the farmer, and its sound plays once on the acting client and once on the
// listen host.
TEST_F(FarmerRequests, AClientRefillsAtWellsAndBarrelsAndCompostsAndBothMachinesHearIt)
{
	StartFarm();
	ASSERT_NE(UVellmoraFarmSubsystem::Get(Server())->GetManager(true), nullptr);
	// The manager is created and awaited up front, so that its arrival on the client does not fall
	// into the first row.
	ASSERT_TRUE(Session->StepUntil([&]() { return FeedbackTest::FirstActorOf<AVellmoraFarmManager>(Client()) != nullptr; }));
	UVellmoraFarmWaterSourceComponent* Well = SpawnObject<UVellmoraFarmWaterSourceComponent>(FVector(-450.0, 150.0, 0.0));
	UVellmoraFarmWaterSourceComponent* Barrel = SpawnObject<UVellmoraFarmWaterSourceComponent>(FVector(-450.0, -150.0, 0.0));
	Barrel->bInfinite = false;
	UVellmoraFarmCompostComponent* Bin = SpawnObject<UVellmoraFarmCompostComponent>(FVector(-300.0, 300.0, 0.0));
	FProperty* Ready = Bin->GetClass()->FindPropertyByName(FName(TEXT("CompostReady")));
	const FName Peel(TEXT("Peel"));
	// The inventory comes with the peels: while it exists it decides what the farmer holds.
	UFarmerTestInventory* Inventory = nullptr;
	auto Request = [&](USceneComponent* ServerObject, bool bInteract) {
		// Captures by value because the row runs long after this function's arguments are gone.
		// The client's copy is looked up when the row acts.
		return [this, ServerObject, bInteract] {
			FVellmoraFarmRequest Sent;
			// Each object is the only component of its actor.
			Sent.Other = OnClient(ServerObject);
			Sent.bInteract = bInteract;
			Send(Sent);
		};
	};
	auto HoldCan = [&](float Water) {
		// A manual tool counts only while the farmer has no inventory, so the rows with a can must
		// stay ahead of those with peels.
		OnServer->SetManualTool(EVellmoraFarmTool::WateringCan, nullptr);
		OnServer->SetWater(Water);
	};
	auto HoldPeel = [&] {
		// Called by two rows but filled once: the first uses one of the two peels and the second
		// uses the other.
		if (!Inventory)
		{
			Inventory = NewObject<UFarmerTestInventory>(OnServer->GetOwner());
			Inventory->Hold(Peel, {FName(TEXT("Farm.Compostable"))});
			Inventory->ItemCounts.Add(Peel, 2);
			Inventory->RegisterComponent();
		}
	};

	struct FRow
	{
		const char* Name;
		TFunction<void()> Prepare;
		TFunction<void()> Act;
		const TCHAR* Sound;
		TFunction<void()> Check;
	};
	const FRow Rows[] = {
		{"a request at a well", [&] { HoldCan(3.0f); }, Request(Well, false), TEXT("S_VellmoraFarm_Refill"), [&] { EXPECT_EQ(Own->GetWater(), 10.0f); }},
		{"a request at a barrel", [&] { HoldCan(3.0f); Barrel->AddWater(5.0f - Barrel->GetStoredWater()); }, Request(Barrel, true), TEXT("S_VellmoraFarm_Refill"),
			[&] {
				// The barrel was set to exactly 5 units beforehand, so 3 + 5 = 8 and the can is
				// not full. The barrel gives what it has and ends at 0.
				EXPECT_EQ(Own->GetWater(), 8.0f);
				EXPECT_EQ(Barrel->GetStoredWater(), 0.0f);
			}},
		{"the barrel's own interaction", [&] { HoldCan(6.0f); Barrel->AddWater(5.0f); }, [&] { Barrel->VellmoraInteract(OnServer->GetFarmerPawn()); }, TEXT("S_VellmoraFarm_Refill"),
			[&] {
				// From 6 units there is room for 4 in a can of 10, so the barrel keeps 5 - 4 = 1.
				EXPECT_EQ(Own->GetWater(), 10.0f);
				EXPECT_EQ(Barrel->GetStoredWater(), 1.0f);
			}},
		{"the use input puts a peel in", HoldPeel, Request(Bin, false), TEXT("S_VellmoraFarm_Clear"),
			[&] {
				EXPECT_EQ(OnClient(Bin)->GetItemsInside(), 1);
				EXPECT_EQ(Inventory->GetItemCountById(Peel), 1);
			}},
		{"the bin's own interaction puts a peel in", HoldPeel, [&] { Bin->VellmoraInteract(OnServer->GetFarmerPawn()); }, TEXT("S_VellmoraFarm_Clear"),
			[&] {
				// This is the second peel on top of the one from the row before, so the bin holds
				// 2 and the hand is empty.
				EXPECT_EQ(OnClient(Bin)->GetItemsInside(), 2);
				EXPECT_EQ(Inventory->GetItemCountById(Peel), 0);
			}},
		{"the interact input takes the compost out",
			[&] {
				*Ready->ContainerPtrToValuePtr<int32>(Bin) = 2;
				Session->StepUntil([&]() { return OnClient(Bin)->GetCompostReady() == 2; });
			},
			Request(Bin, true), TEXT("S_VellmoraFarm_Fertilize"),
			[&] {
				EXPECT_EQ(OnClient(Bin)->GetCompostReady(), 0);
				// One interact takes both ready portions at once.
				EXPECT_EQ(Inventory->GetItemCountById(FName(TEXT("Compost"))), 2);
			}},
	};
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(Row.Name);
		Row.Prepare();
		// Lets the preparation replicate and the interval from the previous row end, so the action
		// is not dropped.
		StepSeconds(0.3f);
		// Cleared after the preparation, so that the sounds counted below come from the action
		// alone.
		FEffectsRecorder::Get().Clear();
		Row.Act();
		StepSeconds(0.4f);
		EXPECT_EQ(Own->LastReason, TEXT(""));
		Row.Check();
		EXPECT_EQ(FeedbackTest::SoundsNamed(Row.Sound, Client()).Num(), 1) << "the acting client hears it";
		EXPECT_EQ(FeedbackTest::SoundsNamed(Row.Sound, Server()).Num(), 1) << "so does the listen host";
		// The total rules out a repeat or a different sound on either machine, which the two
		// counts by name could miss.
		EXPECT_EQ(FEffectsRecorder::Get().GetSounds().Num(), 2);
	}
	// The recorder is shared by the whole process, so its contents would carry over into the next
	// test.
	FEffectsRecorder::Get().Clear();
}

TEST_F(FarmerRequests, ADroppedRequestOnTheLocalPathGetsNoAnswer)
{
	StartFarm();
	UFarmerTestFarmer* Host = Cast<UFarmerTestFarmer>(HostFarmer());
	Host->SetManualTool(EVellmoraFarmTool::Hoe, nullptr);
	// Comparisons such as greater-than are false for NaN, so a check that asks whether the point
	// is too far would let it pass. The reach check has to accept a distance, not just fail to
	// reject it.
	for (const float Bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
	{
		FVellmoraFarmRequest Request;
		Request.bFreeGround = true;
		Request.Location = FVector(Bad, 0.0f, 0.0f);
		const int32 Before = Host->Answers;
		Host->ProcessRequest(Request);
		// Also outlasts the use interval, so the second value is turned down for its distance and
		// not because it came too soon.
		StepSeconds(0.4f);
		EXPECT_EQ(Host->Answers, Before) << "a distance that is no number is out of range";
	}

	// A pawn on its way out is no pawn.
	APawn* Spare = Server()->SpawnActor<AFarmerTestPawn>(FVector(-450.0, -100.0, 0.0), FRotator::ZeroRotator);
	UFarmerTestFarmer* SpareFarmer = Cast<UFarmerTestFarmer>(FarmerOf(Spare));
	SpareFarmer->SetManualTool(EVellmoraFarmTool::Hoe, nullptr);
	FVellmoraFarmRequest Till;
	Till.Field = Field;
	Till.CellIndex = Field->GetCellIndex(0, 4);
	// The farmer was fetched beforehand and stays in memory after the pawn is marked for
	// destruction, so the next call is still valid.
	Spare->Destroy();
	SpareFarmer->ProcessRequest(Till);
	EXPECT_EQ(SpareFarmer->Answers, 0);
	// The cell was never touched, so a missing entry shows that the hoe did not till it.
	EXPECT_EQ(Field->FindCellEntry(Till.CellIndex), nullptr);
}
