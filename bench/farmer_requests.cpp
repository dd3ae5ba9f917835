// The farmer's requests on a listen server with one client: what the server's handler costs for
// requests it drops, refuses after a full evaluation, or executes (tilling a 64 x 64 field with
// radius 0 and 3); a frame of 10,000 hostile requests; one focus update in the demo map and with
// 64 fields; and the bytes each action puts on the wire. Each figure is printed at the end and
// reported as a counter.
#include "CoreMinimal.h"
#include "Engine/LocalPlayer.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "Components/SceneComponent.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/PackageName.h"
#include "Misc/Paths.h"
#include "Testing/NetSession.h"
#include "Testing/TestWorld.h"
#include "UObject/Package.h"
#include "UObject/RuntimeClass.h"
#include "UObject/ScriptDelegates.h"
#include "UObject/UObjectGlobals.h"
#include "core/VellmoraCropDefinition.h"
#include "core/VellmoraFarmCell.h"
#include "core/VellmoraFarmField.h"
#include "core/VellmoraFarmFieldComponent.h"
#include "core/VellmoraFarmSettings.h"
#include "farmer/VellmoraFarmTestInventory.h"
#include "farmer/VellmoraFarmerComponent.h"
#include "VellmoraDemoFarmerReport.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The farmer keeps its server calls to itself; this program reaches them as the farmer's tests do.
class FVellmoraFarmerComponentTestAccess
{
public:
	static void ServerFarm(UVellmoraFarmerComponent* Farmer, const FVellmoraFarmRequest& Request) { Farmer->ServerFarm(Request); }
};

namespace
{
	constexpr float FrameSeconds = 1.0f / 30.0f;

	std::map<std::string, std::string>& Figures()
	{
		static std::map<std::string, std::string> Lines;
		return Lines;
	}

	void Report(benchmark::State& S, const char* Key, const char* Counter, double Value, const char* Format)
	{
		S.counters[Counter] = Value;
		char Line[200];
		std::snprintf(Line, sizeof(Line), Format, Value);
		Figures()[Key] = Line;
	}

	void MountContent()
	{
		FPackageName::RegisterMountPoint(TEXT("/VellmoraFarming/"), FString(VE_SOURCE_DIR) + TEXT("/farming-plugin/Content/"));
		UVellmoraFarmSettings* Settings = GetMutableDefault<UVellmoraFarmSettings>();
		Settings->Features.bSeasons = false;
		Settings->RealSecondsPerGameHour = 100000.0f;
	}

	// A farmer on a plain pawn, which gets a root first: reach and aim are measured from it.
	UVellmoraFarmerComponent* AddFarmer(APawn* Pawn)
	{
		if (!Pawn->GetRootComponent())
		{
			USceneComponent* Root = NewObject<USceneComponent>(Pawn, TEXT("Root"));
			Pawn->SetRootComponent(Root);
			Root->RegisterComponent();
		}
		UVellmoraFarmerComponent* Farmer = Pawn->FindComponentByClass<UVellmoraFarmerComponent>();
		if (!Farmer)
		{
			Farmer = NewObject<UVellmoraFarmerComponent>(Pawn, TEXT("Farmer"));
			Farmer->RegisterComponent();
		}
		return Farmer;
	}

	// Counts the refusals that reach a farmer (its OnActionFailed), through a class made at run time,
	// since this program is not reflected.
	int32& RefusalsHeard()
	{
		static int32 Count = 0;
		return Count;
	}

	void CountRefusals(UVellmoraFarmerComponent* Farmer)
	{
		static UClass* Counter = [] {
			FRuntimeClassBuilder Builder(UObject::StaticClass(), TEXT("/Game/Bench/RefusalCounter"), TEXT("RefusalCounter_C"));
			Builder.AddFunction(TEXT("Heard"), [](UObject*, void*) { ++RefusalsHeard(); }).AddParam<FText>(TEXT("Reason"));
			return Builder.Finalize();
		}();
		UObject* Listener = NewObject<UObject>(GetTransientPackage(), Counter);
		Listener->AddToRoot();
		FScriptDelegate Heard;
		Heard.BindUFunction(Listener, FName(TEXT("Heard")));
		Farmer->OnActionFailed.Add(Heard);
	}

	// A listen server with one client whose pawn farms a 64 x 64 field of 100-unit cells, and holds a
	// hoe in the plug-in's test inventory (reached by name, as a game without an inventory plug-in
	// would give one).
	struct FFarm
	{
		std::unique_ptr<FNetSession> Session;
		UVellmoraFarmFieldComponent* Field = nullptr;
		UVellmoraFarmerComponent* OnServer = nullptr;
		UVellmoraFarmerComponent* OnClient = nullptr;
		UVellmoraFarmTestInventory* Inventory = nullptr;

		FFarm()
		{
			MountContent();
			FNetSessionOptions Options;
			Options.FrameSeconds = FrameSeconds;
			Session = std::make_unique<FNetSession>(Options);
			FString Error;
			Session->Start(Error);
			FActorSpawnParameters Params;
			Params.bDeferConstruction = true;
			AVellmoraFarmField* Actor = Session->GetServerWorld()->SpawnActor<AVellmoraFarmField>(Params);
			Field = Actor->Field;
			Field->Columns = 64;
			Field->Rows = 64;
			Field->bFollowGround = false;
			Actor->FinishSpawning(FTransform());
			APawn* Pawn = Session->GetServerController(0)->GetPawn();
			OnServer = AddFarmer(Pawn);
			OnServer->UseInterval = 0.0f;
			Inventory = NewObject<UVellmoraFarmTestInventory>(Pawn);
			Inventory->ActiveItem = NewObject<UVellmoraFarmTestItem>(Inventory);
			Inventory->ActiveItem->ItemId = FName(TEXT("Hoe"));
			Inventory->ActiveTags = {FName(TEXT("Tool.Hoe"))};
			Inventory->RegisterComponent();
			Session->StepUntil([&]() {
				APawn* Own = Session->GetClientController(0)->GetPawn();
				OnClient = Own ? Own->FindComponentByClass<UVellmoraFarmerComponent>() : nullptr;
				return OnClient && ClientField();
			});
			Session->Step(5);
			CountRefusals(OnClient);
		}

		UVellmoraFarmFieldComponent* ClientField() const
		{
			for (TActorIterator<AVellmoraFarmField> It(Session->GetClientWorld(0)); It; ++It)
			{
				return It->Field;
			}
			return nullptr;
		}

		// The request for a cell, as the server receives it, with the pawn standing on that cell.
		FVellmoraFarmRequest At(int32 Cell)
		{
			OnServer->GetFarmerPawn()->SetActorLocation(Field->GetCellLocation(FMath::Clamp(Cell, 0, Field->GetCellCount() - 1)));
			FVellmoraFarmRequest Request;
			Request.Field = Field;
			Request.CellIndex = Cell;
			return Request;
		}
	};

	// Median seconds per call of Fn, on this thread's CPU time: Samples samples of Calls calls each
	// (Fn gets the call's number), so the clock's own cost is spread over the calls of a sample.
	template <class F>
	double MedianCpuSeconds(int32 Samples, int32 Calls, F&& Fn)
	{
		std::vector<double> Times;
		for (int32 I = 0; I < Samples; ++I)
		{
			timespec Start {}, End {};
			clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Start);
			for (int32 J = 0; J < Calls; ++J)
			{
				Fn(I * Calls + J);
			}
			clock_gettime(CLOCK_THREAD_CPUTIME_ID, &End);
			Times.push_back((double(End.tv_sec - Start.tv_sec) + double(End.tv_nsec - Start.tv_nsec) * 1e-9) / Calls);
		}
		std::sort(Times.begin(), Times.end());
		return Times[Times.size() / 2];
	}

	// A request the server drops before it looks at anything (the rate limit, a cell index that is
	// no cell), and one it refuses after the whole evaluation with a tool resolved by name.
	void BM_RequestDroppedOrRefused(benchmark::State& S)
	{
		FFarm Farm;
		const FVellmoraFarmRequest Tilled = Farm.At(64 * 32 + 32);
		Farm.Field->TillCell(Tilled.CellIndex, nullptr);
		FVellmoraFarmRequest BadIndex = Tilled;
		BadIndex.CellIndex = -1;
		double Limited = 0.0, Bad = 0.0, Refused = 0.0;
		for (auto _ : S)
		{
			// The limit: an interval as long as a day, whose first request went through just before.
			Farm.OnServer->UseInterval = 100000.0f;
			Farm.OnServer->ProcessRequest(Tilled);
			Limited = MedianCpuSeconds(21, 100, [&](int32) { Farm.OnServer->ProcessRequest(Tilled); });
			Farm.OnServer->UseInterval = 0.0f;
			Bad = MedianCpuSeconds(21, 100, [&](int32) { Farm.OnServer->ProcessRequest(BadIndex); });
			Refused = MedianCpuSeconds(21, 10, [&](int32) { Farm.OnServer->ProcessRequest(Tilled); });
			// The answers go out, so the connection's queue never grows past a frame's worth.
			Farm.Session->Step();
		}
		Report(S, "a. dropped by the rate limit", "limit_us", Limited * 1e6, "%.3f us");
		Report(S, "b. dropped for a cell index of -1", "bad_index_us", Bad * 1e6, "%.3f us");
		Report(S, "c. refused after the whole evaluation (till tilled soil, hoe from the test inventory)", "refused_us", Refused * 1e6, "%.2f us");
	}
	BENCHMARK(BM_RequestDroppedOrRefused)->Iterations(25)->Unit(benchmark::kMicrosecond);

	// Tilling executed: radius 0 (one cell) and radius 3 (49 cells), each request on untouched soil.
	void BM_TillExecuted(benchmark::State& S)
	{
		FFarm Farm;
		double One = 0.0, Square = 0.0;
		int32 Executed = 0;
		for (auto _ : S)
		{
			Farm.Field->ResetField();
			Farm.Inventory->ActiveStats.Reset();
			One = MedianCpuSeconds(33, 3, [&](int32 I) { Farm.OnServer->ProcessRequest(Farm.At(I * 41 % 4096)); });
			Executed = Farm.Field->GetCellEntries().Num();
			Farm.Field->ResetField();
			Farm.Inventory->ActiveStats.Add(FName(TEXT("TillRadius")), 3.0f);
			// Centres 7 cells apart, so no square touches another.
			Square = MedianCpuSeconds(49, 1, [&](int32 I) { Farm.OnServer->ProcessRequest(Farm.At((3 + (I / 7) * 9) * 64 + 3 + (I % 7) * 9)); });
			Farm.Session->Step(2);
		}
		Report(S, "d. till, radius 0 (one cell)", "till_r0_us", One * 1e6, Executed == 99 ? "%.2f us" : "%.2f us (not every till was executed!)");
		Report(S, "e. till, radius 3 (49 cells)", "till_r3_us", Square * 1e6, "%.2f us");
	}
	BENCHMARK(BM_TillExecuted)->Iterations(9)->Unit(benchmark::kMicrosecond);

	// 10,000 hostile requests from the client in one frame (a refused till first, then cells that
	// are none, out of reach, and floods of valid ones): the server's whole frame that takes them,
	// and how many answers come back.
	void BM_HostileFrame(benchmark::State& S)
	{
		FFarm Farm;
		const FVellmoraFarmRequest Tilled = Farm.At(64 * 32 + 32);
		Farm.Field->TillCell(Tilled.CellIndex, nullptr);
		Farm.OnServer->UseInterval = 0.45f;
		UVellmoraFarmFieldComponent* Seen = Farm.ClientField();
		double Frame = 0.0;
		double FrameCpu = 0.0;
		double AckCpu = 0.0;
		double Handler = 0.0;
		int32 Answers = 0;
		int64 Received = 0;
		for (auto _ : S)
		{
			Farm.Session->Step(20);
			const int32 Before = RefusalsHeard();
			std::vector<FVellmoraFarmRequest> Requests;
			FVellmoraFarmRequest First = Tilled;
			First.Field = Seen;
			Requests.push_back(First);
			for (int32 I = 1; I < 10000; ++I)
			{
				FVellmoraFarmRequest R = First;
				switch (I % 4)
				{
				case 0: R.CellIndex = -I; break;
				case 1: R.CellIndex = I % 4096; break;
				case 2: R.Field = nullptr; R.bFreeGround = true; R.Location = FVector(1.0e6, 0.0, 0.0); break;
				default: R.CellIndex = 4096 + I; break;
				}
				Requests.push_back(R);
			}
			for (const FVellmoraFarmRequest& R : Requests)
			{
				FVellmoraFarmerComponentTestAccess::ServerFarm(Farm.OnClient, R);
			}
			// The client sends them in this frame; the server takes them in the next.
			Farm.Session->Step();
			const int64 Before2 = Farm.Session->GetServerDriver()->GetStats().BytesReceived;
			const auto Start = std::chrono::steady_clock::now();
			FrameCpu = MedianCpuSeconds(1, 1, [&](int32) { Farm.Session->Step(); });
			Frame = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
			Received = Farm.Session->GetServerDriver()->GetStats().BytesReceived - Before2;
			// The next frame: the client takes the acknowledgement of all 10,000.
			AckCpu = MedianCpuSeconds(1, 1, [&](int32) { Farm.Session->Step(); });
			Farm.Session->Step(9);
			Answers = RefusalsHeard() - Before;
			// The same requests handed to the server's handler directly, without the network.
			Farm.Session->Step(20);
			Handler = MedianCpuSeconds(1, 1, [&](int32) {
				for (FVellmoraFarmRequest R : Requests)
				{
					R.Field = R.Field ? Farm.Field : nullptr;
					Farm.OnServer->ProcessRequest(R);
				}
			});
			Farm.Session->Step(10);
		}
		Report(S, "f. a frame of 10,000 hostile requests (all machines of the session, wall clock)", "hostile_frame_ms", Frame * 1e3, "%.2f ms");
		Report(S, "f2. the same frame, CPU time of the thread (every machine runs on it)", "hostile_frame_cpu_ms", FrameCpu * 1e3, "%.2f ms");
		Report(S, "f3. the frame after, when the client takes the acknowledgement of them (CPU time)", "hostile_ack_cpu_ms", AckCpu * 1e3, "%.2f ms");
		Report(S, "g. bytes the server received in that frame", "hostile_bytes", (double)Received, "%.0f bytes");
		Report(S, "h. answers the client got for them", "hostile_answers", (double)Answers, "%.0f");
		Report(S, "h2. the same 10,000 handed to the server's handler directly (one core)", "hostile_handler_ms", Handler * 1e3, "%.2f ms");
	}
	BENCHMARK(BM_HostileFrame)->Iterations(5)->Unit(benchmark::kMillisecond);

	// Bytes on the wire for one action from the client: its request (what the client sends in the
	// frame it asks, above an idle frame), and what the server sends back in the frames that follow
	// (the answer, the tool motion, the field's feedback and the changed cells), above idle frames.
	void BM_BytesPerAction(benchmark::State& S)
	{
		FFarm Farm;
		UNetDriver* Client = Farm.Session->GetClientDriver(0);
		UNetDriver* Server = Farm.Session->GetServerDriver();
		UVellmoraCropDefinition* Carrot = LoadObject<UVellmoraCropDefinition>(nullptr, TEXT("/VellmoraFarming/Data/Crops/DA_Crop_Carrot.DA_Crop_Carrot"));
		Farm.Field->AddCellEntry(0).Flags = VellmoraCellFlags::Tilled;
		Farm.Field->AcquireCropSlot(Carrot);
		Farm.Session->Step(30);
		auto Idle = [&](UNetDriver* Driver, int32 Frames) {
			const int64 Before = Driver->GetStats().BytesSent;
			Farm.Session->Step(Frames);
			return double(Driver->GetStats().BytesSent - Before) / Frames;
		};
		struct FAction
		{
			const char* Key;
			const char* Counter;
			EVellmoraFarmTool Tool;
			int32 Cell;
			bool bInteract;
			TFunction<void()> Prepare;
		};
		const FAction Actions[] = {
			{"i. till (radius 0)", "till", EVellmoraFarmTool::Hoe, 64 * 10 + 10, false, nullptr},
			{"j. plant", "plant", EVellmoraFarmTool::Seeds, 64 * 10 + 10, false, nullptr},
			{"k. water", "water", EVellmoraFarmTool::WateringCan, 64 * 10 + 10, false, nullptr},
			{"l. harvest", "harvest", EVellmoraFarmTool::Hands, 64 * 12 + 12, true,
				[&] {
					FVellmoraFarmCell& Cell = Farm.Field->AddCellEntry(64 * 12 + 12);
					Cell.Flags = VellmoraCellFlags::Tilled | VellmoraCellFlags::Ripe;
					Cell.CropSlot = Farm.Field->AcquireCropSlot(Carrot);
					Cell.Growth = 1.0f;
					Farm.Field->SyncCell(Cell, 0.0);
				}},
			{"m. a refusal (till tilled soil)", "refused", EVellmoraFarmTool::Hoe, 64 * 10 + 10, false, nullptr},
		};
		for (auto _ : S)
		{
			Farm.OnServer->bUseInventoryTool = false;
			Farm.OnServer->UseInterval = 0.45f;
			Farm.OnServer->AddItem(FName(TEXT("CarrotSeed")), 1);
			for (const FAction& Action : Actions)
			{
				Farm.OnServer->SetManualTool(Action.Tool, Action.Tool == EVellmoraFarmTool::Seeds ? Carrot : nullptr);
				if (Action.Prepare)
				{
					Action.Prepare();
				}
				Farm.OnServer->GetFarmerPawn()->SetActorLocation(Farm.Field->GetCellLocation(Action.Cell));
				Farm.Session->Step(30);
				const double ClientIdle = Idle(Client, 10);
				const double ServerIdle = Idle(Server, 10);
				FVellmoraFarmRequest Request;
				Request.Field = Farm.ClientField();
				Request.CellIndex = Action.Cell;
				Request.bInteract = Action.bInteract;
				const int64 ClientBefore = Client->GetStats().BytesSent;
				FVellmoraFarmerComponentTestAccess::ServerFarm(Farm.OnClient, Request);
				Farm.Session->Step();
				const double Sent = double(Client->GetStats().BytesSent - ClientBefore) - ClientIdle;
				const int64 ServerBefore = Server->GetStats().BytesSent;
				Farm.Session->Step(3);
				const double Back = double(Server->GetStats().BytesSent - ServerBefore) - 3 * ServerIdle;
				Report(S, (std::string(Action.Key) + ": request").c_str(), (std::string(Action.Counter) + "_request").c_str(), Sent, "%.0f bytes");
				Report(S, (std::string(Action.Key) + ": answer, multicasts and cells").c_str(), (std::string(Action.Counter) + "_back").c_str(), Back, "%.0f bytes");
			}
		}
	}
	BENCHMARK(BM_BytesPerAction)->Iterations(1);

	// One focus update (the trace, the ray lookup over every registered field, the evaluation) of a
	// local player in the demo map, aiming at a starter carrot; then with 60 more fields placed away
	// from the view, 64 in all.
	void BM_FocusUpdate(benchmark::State& S)
	{
		MountContent();
		// The map places the developer module's reports; naming one keeps the module linked.
		AVellmoraDemoFarmerReport::StaticClass();
		FPackageName::RegisterMountPoint(TEXT("/Game/"), FString(VE_SOURCE_DIR) + TEXT("/demo-game/Content/"));
		FTestWorld Test;
		FString Error;
		Test.LoadMap(TEXT("/Game/Maps/VellmoraFarmingExample"), Error);
		ULocalPlayer* Player = Test.AddLocalPlayer();
		APlayerController* PC = Player ? Player->GetPlayerController(Test.GetWorld()) : nullptr;
		APawn* Pawn = PC ? PC->GetPawn() : nullptr;
		if (!Pawn)
		{
			S.SkipWithError("no local player");
			return;
		}
		UVellmoraFarmerComponent* Farmer = AddFarmer(Pawn);
		Pawn->SetActorLocation(FVector(-250.0, -150.0, 0.0));
		PC->SetControlRotation((FVector(-250.0, -300.0, 0.0) - (Pawn->GetActorLocation() + FVector(0.0, 0.0, Pawn->BaseEyeHeight))).Rotation());
		Test.Tick(1.0f / 60.0f, 5);
		double Demo = 0.0, Many = 0.0;
		bool bCell = false;
		for (auto _ : S)
		{
			Demo = MedianCpuSeconds(201, 10, [&](int32) { Farmer->UpdateFocus(); });
			bCell = Farmer->GetFocus().Field != nullptr;
			for (int32 I = 0; I < 60; ++I)
			{
				FActorSpawnParameters Params;
				Params.bDeferConstruction = true;
				AVellmoraFarmField* Extra = Test.GetWorld()->SpawnActor<AVellmoraFarmField>(Params);
				Extra->Field->bFollowGround = false;
				Extra->FinishSpawning(FTransform(FVector(3000.0 + (I % 8) * 1000.0, 3000.0 + (I / 8) * 1000.0, 0.0)));
			}
			Many = MedianCpuSeconds(201, 10, [&](int32) { Farmer->UpdateFocus(); });
		}
		Report(S, "n. one focus update in the demo map (4 fields), on a starter carrot", "focus_demo_us", Demo * 1e6, bCell ? "%.2f us" : "%.2f us (no cell in focus!)");
		Report(S, "o. the same with 64 fields", "focus_64_us", Many * 1e6, "%.2f us");
	}
	BENCHMARK(BM_FocusUpdate)->Iterations(1);
}

int main(int argc, char** argv)
{
	benchmark::Initialize(&argc, argv);
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	std::printf("\n");
	for (const auto& [Key, Line] : Figures())
	{
		std::printf("%-100s %s\n", Key.c_str(), Line.c_str());
	}
	return 0;
}
