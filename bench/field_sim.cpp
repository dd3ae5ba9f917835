// Farm fields on a server: the cost of one cell-step, a long catch-up, the bytes a growing field puts
// on the wire, and the memory of one cell entry. The figures are printed and also reported as
// benchmark counters.
#include "CoreMinimal.h"
#include "Async/ParallelFor.h"
#include "Async/TaskGraphInterfaces.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "Misc/PackageName.h"
#include "Net/BitStream.h"
#include "Net/Serialization/FastArraySerializer.h"
#include "Testing/NetDeltaTesting.h"
#include "Testing/TestWorld.h"
#include "UObject/UObjectGlobals.h"
#include "core/VellmoraCropDefinition.h"
#include "core/VellmoraFarmCell.h"
#include "core/VellmoraFarmFieldComponent.h"
#include "core/VellmoraFarmSettings.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <future>
#include <memory>
#include <thread>
#include <string>
#include <utility>
#include <vector>

// The field keeps its cells and bake to itself; this program reaches them as the field's own tests do.
class FVellmoraFarmFieldComponentTestAccess
{
public:
	static FVellmoraFarmCellArray& Cells(UVellmoraFarmFieldComponent* Field) { return Field->Cells; }
	static TArray<uint8>& Blockers(UVellmoraFarmFieldComponent* Field) { return Field->CellBlockers; }
	static TArray<int16>& Heights(UVellmoraFarmFieldComponent* Field) { return Field->GroundHeights; }
	static const TMap<int32, int32>& IndexMap(UVellmoraFarmFieldComponent* Field) { return Field->CellIndexMap; }
};

namespace
{
	using Access = FVellmoraFarmFieldComponentTestAccess;

	// Benchmark functions run several times while the library calibrates; the last run of each figure
	// is what gets printed, after all of them.
	std::vector<std::pair<std::string, std::string>>& Figures()
	{
		static std::vector<std::pair<std::string, std::string>> Lines;
		return Lines;
	}

	void SetFigure(const char* Key, const char* Line)
	{
		for (std::pair<std::string, std::string>& Entry : Figures())
		{
			if (Entry.first == Key)
			{
				Entry.second = Line;
				return;
			}
		}
		Figures().emplace_back(Key, Line);
	}

	// A server world holding fully planted fields whose crops keep growing: irrigated (so they never
	// dry out), good in every season and temperature, far from ripe.
	struct FPlantedField
	{
		std::unique_ptr<FTestWorld> Test;
		TArray<UVellmoraFarmFieldComponent*> Fields;
		UVellmoraFarmFieldComponent* Field = nullptr;
		UVellmoraCropDefinition* Crop = nullptr;

		// NumFields fields of Columns x Rows cells each.
		FPlantedField(int32 Columns, int32 Rows, int32 NumFields, float GrowthHours)
		{
			FPackageName::RegisterMountPoint(TEXT("/VellmoraFarming/"), FString(VE_SOURCE_DIR) + TEXT("/farming-plugin/Content/"));
			Test = std::make_unique<FTestWorld>();
			UWorld* World = Test->CreateEmptyWorld();
			World->SetNetMode(NM_DedicatedServer);
			Test->StartPlay();

			Crop = NewObject<UVellmoraCropDefinition>();
			Crop->AddToRoot();
			Crop->GrowthHours = GrowthHours;
			Crop->MinTemperature = -100.0f;
			Crop->MaxTemperature = 100.0f;
			Crop->Seasons.bSpring = Crop->Seasons.bSummer = Crop->Seasons.bAutumn = Crop->Seasons.bWinter = true;
			for (int32 Index = 0; Index < NumFields; ++Index)
			{
				Fields.Add(SpawnPlanted(World, Columns, Rows));
			}
			Field = Fields[0];
		}

		explicit FPlantedField(int32 Side, float GrowthHours = 100000.0f) : FPlantedField(Side, Side, 1, GrowthHours) {}

		UVellmoraFarmFieldComponent* SpawnPlanted(UWorld* World, int32 Columns, int32 Rows)
		{
			FActorSpawnParameters Params;
			Params.bDeferConstruction = true;
			AActor* Actor = World->SpawnActor(AActor::StaticClass(), nullptr, nullptr, Params);
			Actor->SetReplicates(true);
			UVellmoraFarmFieldComponent* Planted = NewObject<UVellmoraFarmFieldComponent>(Actor, TEXT("Field"));
			Actor->SetRootComponent(Planted);
			Planted->Columns = Columns;
			Planted->Rows = Rows;
			Planted->bFollowGround = false;
			Planted->RandomSeed = 1234;
			// A stored bake of the right size keeps begin play from tracing.
			Access::Blockers(Planted).SetNumZeroed(Columns * Rows);
			Access::Heights(Planted).SetNumZeroed(Columns * Rows);
			Planted->RegisterComponent();
			Actor->FinishSpawning(FTransform());

			const uint8 Slot = Planted->AcquireCropSlot(Crop);
			for (int32 I = 0; I < Columns * Rows; ++I)
			{
				FVellmoraFarmCell& Cell = Planted->AddCellEntry(I);
				Cell.Flags = VellmoraCellFlags::Tilled | VellmoraCellFlags::Irrigated;
				Cell.CropSlot = Slot;
				Cell.Moisture = 1.0f;
				Cell.IrrigationLevel = 1.0f;
				Cell.Fertility = 0.5f;
			}
			// Anchors the clock at farm hour 0 and publishes the planted state once.
			Planted->SimulateTo(0.0, true);
			Planted->SimulateTo(0.1, true);
			return Planted;
		}

		// Whether every cell still holds a growing crop (a dead or ripe cell would stop stepping early).
		bool AllGrowing() const
		{
			for (const UVellmoraFarmFieldComponent* Each : Fields)
			{
				for (const FVellmoraFarmCell& Cell : Each->GetCellEntries())
				{
					if (!Cell.HasLivingCrop() || Cell.HasFlag(VellmoraCellFlags::Ripe) || !(Cell.Growth > 0.0f))
					{
						return false;
					}
				}
			}
			return true;
		}

		~FPlantedField()
		{
			Crop->RemoveFromRoot();
			Test.reset();
		}
	};

	// For the one-core figures: a loop on another thread holds the worker pool, so ParallelFor on the
	// benchmark's thread runs every index there, in order, as it does whenever the pool is taken.
	class FOneCore
	{
	public:
		FOneCore()
		{
			std::promise<void> Holding;
			std::future<void> Held = Holding.get_future();
			Holder = std::thread([this, &Holding]() {
				ParallelFor(2, [&](int32 Index) {
					if (Index == 0)
					{
						Holding.set_value();
						Released.get_future().wait();
					}
				});
			});
			Held.wait();
		}
		~FOneCore()
		{
			Released.set_value();
			Holder.join();
		}

	private:
		std::promise<void> Released;
		std::thread Holder;
	};

	// Threads a catch-up may use: the workers and the calling thread.
	int32 CatchUpThreads()
	{
		return FTaskGraphInterface::Get().GetNumWorkerThreads() + 1;
	}

	// CPU time of the calling thread: on a shared machine the one-core figure should not count the
	// time other processes held the core.
	double ThreadSeconds()
	{
		timespec Now;
		clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
		return (double)Now.tv_sec + (double)Now.tv_nsec * 1e-9;
	}

	void BM_CellStep64x64(benchmark::State& S)
	{
		constexpr int32 Steps = 1000;
		FPlantedField Planted(64);
		const FOneCore OneCore;
		const double Step = Planted.Field->GetStepHours();
		double Hours = 0.1;
		std::vector<double> PerRun;
		for (auto _ : S)
		{
			Hours += Steps * Step;
			const double Start = ThreadSeconds();
			Planted.Field->SimulateTo(Hours, false);
			PerRun.push_back((ThreadSeconds() - Start) * 1e9 / (4096.0 * Steps));
		}
		if (!Planted.AllGrowing())
		{
			S.SkipWithError("a cell stopped growing");
			return;
		}
		std::sort(PerRun.begin(), PerRun.end());
		const double Median = PerRun[PerRun.size() / 2];
		S.counters["ns_per_cell_step"] = Median;
		char Line[200];
		std::snprintf(Line, sizeof(Line), "64 x 64 growing field, 1000 steps per run, one core: %.2f ns per cell-step (median of %d runs, thread CPU time)", Median,
			(int)PerRun.size());
		SetFigure("step", Line);
	}
	BENCHMARK(BM_CellStep64x64)->Unit(benchmark::kMillisecond)->MinTime(1.0);

	// A load or a map round trip: fields far behind catch up to the clock, each spread over the cores.
	// Arg: 1 for one core, 0 for all.
	void BM_CatchUp100000(benchmark::State& S)
	{
		const bool bOneCore = S.range(0) != 0;
		// 100,000 cells: two fields of 250 x 200.
		FPlantedField Planted(250, 200, 2, 100000.0f);
		std::unique_ptr<FOneCore> OneCore(bOneCore ? new FOneCore() : nullptr);
		const double CatchUp = UVellmoraFarmSettings::Get()->MaxCatchUpHours;
		double Hours = 0.1;
		double Seconds = 0.0;
		int64 Runs = 0;
		for (auto _ : S)
		{
			Hours += CatchUp;
			const auto Start = std::chrono::steady_clock::now();
			for (UVellmoraFarmFieldComponent* Field : Planted.Fields)
			{
				Field->SimulateTo(Hours, true);
			}
			Seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
			++Runs;
		}
		if (!Planted.AllGrowing())
		{
			S.SkipWithError("a cell stopped growing");
			return;
		}
		const double Per = Seconds / (double)Runs;
		const int32 Threads = bOneCore ? 1 : CatchUpThreads();
		S.counters["seconds"] = Per;
		S.counters["threads"] = Threads;
		char Key[32];
		char Line[200];
		std::snprintf(Key, sizeof(Key), "catchup %d", Threads);
		std::snprintf(Line, sizeof(Line), "catch-up of 100000 growing cells (2 fields) over %.0f hours on %d thread%s: %.2f s", CatchUp, Threads,
			Threads == 1 ? "" : "s", Per);
		SetFigure(Key, Line);
	}
	BENCHMARK(BM_CatchUp100000)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

	// Arg: the crop's growth hours. A very slow crop shows the periodic resync alone; a crop that ripens
	// in five days also crosses growth stages within the window.
	void BM_WireGrowing64x64(benchmark::State& S)
	{
		constexpr int32 Hours = 96;
		const float GrowthHours = (float)S.range(0);
		int64 Initial = 0;
		int64 Growing = 0;
		int64 Busiest = 0;
		for (auto _ : S)
		{
			FPlantedField Planted(64, GrowthHours);
			TSharedPtr<INetDeltaBaseState> State;
			Initial = VeTesting::NetDeltaBytes(Access::Cells(Planted.Field), State);
			Growing = 0;
			Busiest = 0;
			// Whole farm hours, stepped as a server would between replication passes.
			for (int32 H = 1; H <= Hours; ++H)
			{
				for (int32 Tick = 1; Tick <= 10; ++Tick)
				{
					Planted.Field->SimulateTo(0.1 + H - 1 + Tick * 0.1, false);
				}
				const int64 Bytes = VeTesting::NetDeltaBytes(Access::Cells(Planted.Field), State);
				Growing += Bytes;
				Busiest = FMath::Max(Busiest, Bytes);
			}
			if (!Planted.AllGrowing())
			{
				S.SkipWithError("a cell stopped growing");
				return;
			}
		}
		const double PerHour = (double)Growing / Hours;
		const double PerCellHour = PerHour / 4096.0;
		const double BusiestToAverage = (double)Busiest / PerHour;
		S.counters["initial_bytes"] = (double)Initial;
		S.counters["bytes_per_farm_hour"] = PerHour;
		S.counters["bytes_per_cell_farm_hour"] = PerCellHour;
		S.counters["busiest_hour_bytes"] = (double)Busiest;
		S.counters["busiest_to_average"] = BusiestToAverage;
		char Key[64];
		char Line[240];
		std::snprintf(Key, sizeof(Key), "initial %g", GrowthHours);
		std::snprintf(Line, sizeof(Line), "initial replication of a planted 64 x 64 field (%g-hour crop): %lld bytes", GrowthHours, (long long)Initial);
		SetFigure(Key, Line);
		std::snprintf(Key, sizeof(Key), "perhour %g", GrowthHours);
		std::snprintf(Line, sizeof(Line),
			"growing untouched (%g-hour crop), over %d farm hours: %.1f bytes per farm hour (%.2f per cell), busiest hour %lld bytes (%.2f x the average)",
			GrowthHours, Hours, PerHour, PerCellHour, (long long)Busiest, BusiestToAverage);
		SetFigure(Key, Line);
	}
	BENCHMARK(BM_WireGrowing64x64)->Arg(100000)->Arg(120)->Unit(benchmark::kMillisecond)->Iterations(1);

	void BM_MemoryPerCell(benchmark::State& S)
	{
		double PerEntry = 0.0;
		double MapPerEntry = 0.0;
		for (auto _ : S)
		{
			FPlantedField Planted(64);
			// A lookup brings the index map up to date with the entries.
			benchmark::DoNotOptimize(Planted.Field->FindCellEntry(0));
			const TMap<int32, int32>& Map = Access::IndexMap(Planted.Field);
			MapPerEntry = (double)Map.GetAllocatedSize() / (double)Map.Num();
			PerEntry = (double)sizeof(FVellmoraFarmCell) + MapPerEntry;
		}
		S.counters["bytes_per_entry"] = PerEntry;
		S.counters["cell_record_bytes"] = (double)sizeof(FVellmoraFarmCell);
		S.counters["index_map_bytes_per_entry"] = MapPerEntry;
		char Line[200];
		std::snprintf(Line, sizeof(Line), "server memory per cell entry: %.1f bytes (record %d + index map %.1f, 4096 entries)", PerEntry,
			(int)sizeof(FVellmoraFarmCell), MapPerEntry);
		SetFigure("memory", Line);
	}
	BENCHMARK(BM_MemoryPerCell)->Iterations(1);
}

int main(int Argc, char** Argv)
{
	ProcessNewlyLoadedUObjects();
	benchmark::Initialize(&Argc, Argv);
	benchmark::RunSpecifiedBenchmarks();
	for (const std::pair<std::string, std::string>& Entry : Figures())
	{
		std::printf("%s\n", Entry.second.c_str());
	}
	benchmark::Shutdown();
	return 0;
}
