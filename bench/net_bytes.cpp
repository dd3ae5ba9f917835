// Bytes on the wire: a 4,096-item delta-replicated array (its initial replication and one changed
// item) and an idle second of a dedicated server with 8 clients. The figures are printed and also
// reported as benchmark counters.
#include "CoreMinimal.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "Net/BitStream.h"
#include "Net/InProcessNetwork.h"
#include "Net/Serialization/FastArraySerializer.h"
#include "Testing/NetDeltaTesting.h"
#include "UObject/GeneratedCppIncludes.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
	// Shaped like a farm cell: ten one- and two-byte values and three floats.
	struct FBenchCell : public FFastArraySerializerItem
	{
		int32 Index = 0;
		float GroundZ = 0.f;
		uint8 Flags = 0;
		uint8 CropSlot = 0;
		uint8 MoistureQ = 0;
		uint8 FertilityQ = 0;
		uint8 CareQ = 0;
		uint8 HarvestCountQ = 0;
		uint8 Variation = 0;
		uint16 GrowthQ = 0;
		float SyncHours = 0.f;
		float GrowthPerHour = 0.f;
		float MoisturePerHour = 0.f;

		static UScriptStruct* StaticStruct();
	};

	struct FBenchCellArray : public FFastArraySerializer
	{
		TArray<FBenchCell> Items;

		// The template works on the item and array types named here, so the per-item bookkeeping
		// it needs comes from the two engine base structs and this struct adds only the storage.
		bool NetDeltaSerialize(FNetDeltaSerializeInfo& DeltaParms)
		{
			return FFastArraySerializer::FastArrayDeltaSerialize<FBenchCell, FBenchCellArray>(Items, DeltaParms, *this);
		}
	};

	// What the header tool would register for FBenchCell (bench sources are not reflected).
	UScriptStruct* FBenchCell::StaticStruct()
	{
		// Built on the first call and kept for the life of the process, so later calls return the
		// same pointer.
		static UScriptStruct* Struct = nullptr;
		if (!Struct)
		{
			using namespace UE::CoreUObject::Private;
			ConstructNativeStruct(Struct, TEXT("/Script/NetBench"), TEXT("BenchCell"), TBaseStructure<FFastArraySerializerItem>::Get(), MakeCppStructOps<FBenchCell>());
			const EPropertyFlags Flags = CPF_None;
// The type and offset come from the member itself. A field added to FBenchCell also needs a line
// below, or reflection has no property for it.
#define VE_BENCH_MEMBER(M) Struct->AddCppProperty(CreateMemberProperty<decltype(FBenchCell::M)>(Struct, TEXT(#M), STRUCT_OFFSET(FBenchCell, M), Flags))
			VE_BENCH_MEMBER(Index);
			VE_BENCH_MEMBER(GroundZ);
			VE_BENCH_MEMBER(Flags);
			VE_BENCH_MEMBER(CropSlot);
			VE_BENCH_MEMBER(MoistureQ);
			VE_BENCH_MEMBER(FertilityQ);
			VE_BENCH_MEMBER(CareQ);
			VE_BENCH_MEMBER(HarvestCountQ);
			VE_BENCH_MEMBER(Variation);
			VE_BENCH_MEMBER(GrowthQ);
			VE_BENCH_MEMBER(SyncHours);
			VE_BENCH_MEMBER(GrowthPerHour);
			VE_BENCH_MEMBER(MoisturePerHour);
#undef VE_BENCH_MEMBER
			FinishNativeStruct(Struct);
		}
		return Struct;
	}

	// Benchmark functions run several times while the library calibrates; each figure prints once.
	void PrintOnce(const char* What, int64 Bytes)
	{
		// Keyed on the text alone: the first run to finish sets the printed number, and later runs
		// with the same text are dropped even if their bytes differ.
		static std::vector<std::string> Printed;
		for (const std::string& Done : Printed)
		{
			if (Done == What)
			{
				return;
			}
		}
		Printed.push_back(What);
		std::printf("%s: %lld bytes\n", What, (long long)Bytes);
	}

	void FillCells(FBenchCellArray& Array, int32 Count)
	{
		for (int32 I = 0; I < Count; ++I)
		{
			FBenchCell& Cell = Array.Items.AddDefaulted_GetRef();
			Cell.Index = I;
			Cell.GroundZ = 100.f + (float)(I % 7);
			Cell.Flags = (uint8)(I & 3);
			Cell.CropSlot = (uint8)(I % 5);
			// The casts wrap, which spreads the values over the whole range: item 300 gets 2100
			// mod 256 = 52 here, and item 4095 gets a GrowthQ of 126945 mod 65536 = 61409.
			Cell.MoistureQ = (uint8)(I * 7);
			Cell.FertilityQ = 128;
			Cell.CareQ = 191;
			Cell.Variation = (uint8)(I * 13);
			Cell.GrowthQ = (uint16)(I * 31);
			Cell.SyncHours = 6.5f;
			Cell.GrowthPerHour = 0.01f;
			Cell.MoisturePerHour = -0.02f;
			// Marking comes last, while the reference is still good; the next append may move the
			// storage.
			Array.MarkItemDirty(Cell);
		}
	}

	void BM_FastArrayInitial4096(benchmark::State& S)
	{
		FBenchCellArray Array;
		FillCells(Array, 4096);
		int64 Bytes = 0;
		for (auto _ : S)
		{
			// An empty state for each iteration means there is no baseline, so every item is sent.
			// Kept across iterations, it would leave nothing to send after the first.
			TSharedPtr<INetDeltaBaseState> State;
			Bytes = VeTesting::NetDeltaBytes(Array, State);
			benchmark::DoNotOptimize(Bytes);
		}
		S.counters["bytes"] = (double)Bytes;
		PrintOnce("initial replication of a 4096-item array", Bytes);
	}
	BENCHMARK(BM_FastArrayInitial4096)->Unit(benchmark::kMicrosecond);

	void BM_FastArrayOneChanged4096(benchmark::State& S)
	{
		FBenchCellArray Array;
		FillCells(Array, 4096);
		TSharedPtr<INetDeltaBaseState> State;
		// Sends the full array once, untimed, so that State holds a baseline and the loop measures
		// only the difference.
		VeTesting::NetDeltaBytes(Array, State);
		int64 Bytes = 0;
		int32 Step = 0;
		for (auto _ : S)
		{
			// 977 is odd and so shares no factor with 4096: the steps visit 0, 977, 1954, 2931,
			// 3908, 789 and so on, reaching every item before one repeats.
			FBenchCell& Cell = Array.Items[(Step++ * 977) % 4096];
			Cell.GrowthQ++;
			// The delta is found from the item's replication key, not by comparing values, so the
			// new GrowthQ would go unsent without this call.
			Array.MarkItemDirty(Cell);
			Bytes = VeTesting::NetDeltaBytes(Array, State);
			benchmark::DoNotOptimize(Bytes);
		}
		S.counters["bytes"] = (double)Bytes;
		PrintOnce("one changed item of a 4096-item array", Bytes);
	}
	BENCHMARK(BM_FastArrayOneChanged4096)->Unit(benchmark::kMicrosecond);

	struct FMachine
	{
		UGameInstance* GameInstance = nullptr;
		UWorld* World = nullptr;
		UNetDriver* Driver = nullptr;
		TSharedPtr<INetTransport> End;
	};

	// ServerAddress is read only for a client; the server is given 0.
	FMachine MakeMachine(FInProcessNetwork& Network, ENetMode Mode, int32 ServerAddress)
	{
		FMachine M;
		M.GameInstance = NewObject<UGameInstance>(GEngine, UGameInstance::StaticClass());
		M.GameInstance->InitializeForWorldType(EWorldType::Game);
		FString Error;
		if (Mode == NM_Client)
		{
			// The last argument asks for no player controller, as there is no world yet to spawn
			// one in.
			M.GameInstance->CreateLocalPlayer(0, Error, false);
		}
		M.World = UWorld::CreateWorld(EWorldType::Game, false, FName(TEXT("BenchMap")), nullptr, true, M.GameInstance);
		M.World->SetNetMode(Mode);
		M.GameInstance->GetWorldContext()->SetCurrentWorld(M.World);
		if (Mode != NM_Client)
		{
			M.World->SetGameMode();
		}
		M.World->InitializeActorsForPlay();
		if (Mode != NM_Client)
		{
			M.World->BeginPlay();
		}
		M.End = Network.CreateEndpoint();
		M.Driver = NewObject<UNetDriver>(GetTransientPackage(), UNetDriver::StaticClass());
		// FMachine is a plain struct whose pointers the garbage collector does not see, so the
		// root set keeps the driver alive until the teardown removes it.
		M.Driver->AddToRoot();
		if (Mode == NM_Client)
		{
			M.Driver->InitConnect(M.World, M.End, ServerAddress, Error);
		}
		else
		{
			M.Driver->InitListen(M.World, M.End, Error);
		}
		return M;
	}

	// All machines receive, the engine ticks once for all of them, then all send. A packet flushed
	// in one frame is therefore dispatched in the next at the earliest.
	void StepAll(FInProcessNetwork& Network, std::vector<FMachine>& Machines, int32 Frames)
	{
		const float Dt = 1.f / 30.f;
		for (int32 F = 0; F < Frames; ++F)
		{
			Network.AdvanceTime(Dt);
			for (FMachine& M : Machines)
			{
				M.Driver->TickDispatch(Dt);
			}
			GEngine->Tick(Dt);
			for (FMachine& M : Machines)
			{
				M.Driver->TickFlush(Dt);
			}
		}
	}

	void BM_IdleSecondServerAnd8Clients(benchmark::State& S)
	{
		UEngine* Previous = GEngine;
		// MakeMachine creates game instances inside GEngine, so the benchmark's own engine has to
		// be in place first.
		GEngine = NewObject<UEngine>(GetTransientPackage(), UEngine::StaticClass());
		GEngine->AddToRoot();
		GEngine->Init();
		FInProcessNetwork Network(1);
		std::vector<FMachine> Machines;
		// The server goes first because the clients connect to its endpoint's address.
		Machines.push_back(MakeMachine(Network, NM_DedicatedServer, 0));
		for (int32 I = 0; I < 8; ++I)
		{
			Machines.push_back(MakeMachine(Network, NM_Client, Machines[0].End->GetLocalAddress()));
		}
		// Joining and the first acknowledgements settle well within five seconds.
		StepAll(Network, Machines, 150);
		int64 Bytes = 0;
		for (auto _ : S)
		{
			// Drops the traffic of joining and of earlier iterations; the 30 frames of 1/30 s that
			// follow make up the one second.
			Network.ResetCounters();
			StepAll(Network, Machines, 30);
			Bytes = Network.GetBytesSent();
		}
		S.counters["bytes_per_idle_second"] = (double)Bytes;
		PrintOnce("idle second of 1 server + 8 clients", Bytes);
		// Clients leave before the server. Each driver shuts down while its world still exists,
		// and the world pointer is still needed afterwards to find the context to destroy.
		for (auto It = Machines.rbegin(); It != Machines.rend(); ++It)
		{
			It->Driver->Shutdown();
			It->Driver->RemoveFromRoot();
			It->World->DestroyWorld(false, EEndPlayReason::Quit);
			GEngine->DestroyWorldContext(It->World);
			It->GameInstance->Shutdown();
		}
		GEngine->PreExit();
		GEngine->RemoveFromRoot();
		GEngine = Previous;
		// Runs once the roots are released, so this benchmark's objects can be reclaimed now.
		CollectGarbage(RF_NoFlags);
	}
	// A fixed count skips calibration, so the nine machines are built only once for the three
	// measured seconds.
	BENCHMARK(BM_IdleSecondServerAnd8Clients)->Unit(benchmark::kMillisecond)->Iterations(3);
}

int main(int Argc, char** Argv)
{
	// Registers the native classes, which has to happen before a benchmark calls NewObject.
	ProcessNewlyLoadedUObjects();
	benchmark::Initialize(&Argc, Argv);
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	return 0;
}
