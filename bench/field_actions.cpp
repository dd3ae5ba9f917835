// Cell actions on a large field (256 x 256) on a dedicated server: finding a cell entry with and
// without one, the planting check on a fully planted field, starting crops on every cell, tilling every
// cell and removing every entry. Each figure is printed at the end and reported as a counter.
#include "CoreMinimal.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "Misc/PackageName.h"
#include "Testing/TestWorld.h"
#include "UObject/UObjectGlobals.h"
#include "core/VellmoraCropDefinition.h"
#include "core/VellmoraFarmCell.h"
#include "core/VellmoraFarmFieldComponent.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

// The field keeps its bake and starting state to itself; this program reaches them as the field's own
// tests do.
class FVellmoraFarmFieldComponentTestAccess
{
public:
	static TArray<uint8>& Blockers(UVellmoraFarmFieldComponent* Field) { return Field->CellBlockers; }
	static TArray<int16>& Heights(UVellmoraFarmFieldComponent* Field) { return Field->GroundHeights; }
	static void ApplyStartingCrops(UVellmoraFarmFieldComponent* Field) { Field->ApplyStartingCrops(); }
};

namespace
{
	using Access = FVellmoraFarmFieldComponentTestAccess;
	constexpr int32 Side = 256;
	constexpr int32 CellCount = Side * Side;

	std::map<std::string, std::string>& Figures()
	{
		static std::map<std::string, std::string> Lines;
		return Lines;
	}

	double SecondsSince(std::chrono::steady_clock::time_point Start)
	{
		return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
	}

	// A server world with one empty 256 x 256 field of 100-unit cells and a crop that grows anywhere.
	struct FBigField
	{
		std::unique_ptr<FTestWorld> Test;
		UVellmoraFarmFieldComponent* Field = nullptr;
		UVellmoraCropDefinition* Crop = nullptr;

		FBigField()
		{
			FPackageName::RegisterMountPoint(TEXT("/VellmoraFarming/"), FString(VE_SOURCE_DIR) + TEXT("/farming-plugin/Content/"));
			Test = std::make_unique<FTestWorld>();
			UWorld* World = Test->CreateEmptyWorld();
			World->SetNetMode(NM_DedicatedServer);
			Test->StartPlay();

			FActorSpawnParameters Params;
			Params.bDeferConstruction = true;
			AActor* Actor = World->SpawnActor(AActor::StaticClass(), nullptr, nullptr, Params);
			Actor->SetReplicates(true);
			Field = NewObject<UVellmoraFarmFieldComponent>(Actor, TEXT("Field"));
			Actor->SetRootComponent(Field);
			Field->Columns = Side;
			Field->Rows = Side;
			Field->bFollowGround = false;
			Field->RandomSeed = 1234;
			// A stored bake of the right size keeps begin play from tracing.
			Access::Blockers(Field).SetNumZeroed(CellCount);
			Access::Heights(Field).SetNumZeroed(CellCount);
			Field->RegisterComponent();
			Actor->FinishSpawning(FTransform());

			Crop = NewObject<UVellmoraCropDefinition>();
			Crop->AddToRoot();
			Crop->MinTemperature = -100.0f;
			Crop->MaxTemperature = 100.0f;
			Crop->Seasons.bSpring = Crop->Seasons.bSummer = Crop->Seasons.bAutumn = Crop->Seasons.bWinter = true;
		}

		~FBigField()
		{
			Crop->RemoveFromRoot();
			Test.reset();
		}

		void TillAll()
		{
			for (int32 CellIndex = 0; CellIndex < CellCount; ++CellIndex)
			{
				Field->TillCell(CellIndex, nullptr);
			}
		}

		// Every cell planted except Except, which stays tilled and empty.
		void PlantAllBut(int32 Except)
		{
			const uint8 Slot = Field->AcquireCropSlot(Crop);
			for (int32 CellIndex = 0; CellIndex < CellCount; ++CellIndex)
			{
				FVellmoraFarmCell& Cell = Field->AddCellEntry(CellIndex);
				Cell.Flags = VellmoraCellFlags::Tilled;
				Cell.CropSlot = CellIndex == Except ? 0 : Slot;
			}
		}
	};

	void Report(benchmark::State& S, const char* Key, const char* Counter, double Value, const char* Format)
	{
		S.counters[Counter] = Value;
		char Line[200];
		std::snprintf(Line, sizeof(Line), Format, Value);
		Figures()[Key] = Line;
	}

	// Arg 0: a cell with an entry; arg 1: the one cell without, among 65,535 entries.
	void BM_FindCellEntry(benchmark::State& S)
	{
		const bool bMiss = S.range(0) == 1;
		FBigField Big;
		const int32 Missing = CellCount / 2 + Side / 2;
		for (int32 CellIndex = 0; CellIndex < CellCount; ++CellIndex)
		{
			if (CellIndex != Missing)
			{
				Big.Field->AddCellEntry(CellIndex);
			}
		}
		const int32 Wanted = bMiss ? Missing : Missing + 1;
		constexpr int32 Lookups = 100000;
		double Seconds = 0.0;
		int64 Runs = 0;
		for (auto _ : S)
		{
			const auto Start = std::chrono::steady_clock::now();
			for (int32 Lookup = 0; Lookup < Lookups; ++Lookup)
			{
				benchmark::DoNotOptimize(Big.Field->FindCellEntry(Wanted));
			}
			Seconds += SecondsSince(Start);
			++Runs;
		}
		if ((Big.Field->FindCellEntry(Wanted) == nullptr) != bMiss)
		{
			S.SkipWithError("the lookup found the wrong answer");
			return;
		}
		Report(S, bMiss ? "find_miss" : "find_hit", "us_per_lookup", Seconds * 1e6 / ((double)Runs * Lookups),
			bMiss ? "cell lookup without an entry among 65,535 entries: %.3f us" : "cell lookup with an entry among 65,535 entries: %.3f us");
	}
	BENCHMARK(BM_FindCellEntry)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

	// The tilled empty cell in the middle of a fully planted field: every neighbour in the spacing window
	// holds a crop, none too close, so the whole window is looked at and the check passes.
	void BM_CanPlantFullField(benchmark::State& S)
	{
		FBigField Big;
		const int32 Empty = CellCount / 2 + Side / 2;
		Big.PlantAllBut(Empty);
		constexpr int32 Checks = 10000;
		double Seconds = 0.0;
		int64 Runs = 0;
		bool bPassed = true;
		for (auto _ : S)
		{
			const auto Start = std::chrono::steady_clock::now();
			for (int32 Check = 0; Check < Checks; ++Check)
			{
				FText Reason;
				bPassed &= Big.Field->CanPlant(Empty, Big.Crop, Reason);
			}
			Seconds += SecondsSince(Start);
			++Runs;
		}
		if (!bPassed)
		{
			S.SkipWithError("the check refused the empty cell");
			return;
		}
		Report(S, "canplant", "us_per_check", Seconds * 1e6 / ((double)Runs * Checks), "CanPlant on a fully planted field (whole spacing window): %.2f us");
	}
	BENCHMARK(BM_CanPlantFullField)->Unit(benchmark::kMillisecond);

	// Seconds per run of Timed, each run after an untimed Prepare.
	template <typename FPrepare, typename FTimed>
	double SecondsPerRun(benchmark::State& S, FPrepare Prepare, FTimed Timed)
	{
		double Seconds = 0.0;
		int64 Runs = 0;
		for (auto _ : S)
		{
			Prepare();
			const auto Begin = std::chrono::steady_clock::now();
			Timed();
			Seconds += SecondsSince(Begin);
			++Runs;
		}
		return Seconds / (double)FMath::Max<int64>(Runs, 1);
	}

	// A starting crop for every cell of an empty field: each cell is tilled, then planted.
	void BM_StartingCropsEveryCell(benchmark::State& S)
	{
		FBigField Big;
		FVellmoraFarmStartingCrop Start;
		Start.CellIndex = -1;
		Start.Crop = Big.Crop;
		Big.Field->StartingCrops = {Start};
		const double Seconds = SecondsPerRun(S, [&]() { Big.Field->ResetField(); }, [&]() { Access::ApplyStartingCrops(Big.Field); });
		if (Big.Field->GetPlantCount() != CellCount)
		{
			S.SkipWithError("not every cell was planted");
			return;
		}
		Report(S, "starting", "seconds", Seconds, "starting crops on every cell of 256 x 256: %.3f s");
	}
	BENCHMARK(BM_StartingCropsEveryCell)->Unit(benchmark::kMillisecond)->Iterations(5);

	void BM_TillEveryCell(benchmark::State& S)
	{
		FBigField Big;
		const double Seconds = SecondsPerRun(S, [&]() { Big.Field->ResetField(); }, [&]() { Big.TillAll(); });
		if (Big.Field->GetCellEntries().Num() != CellCount)
		{
			S.SkipWithError("not every cell was tilled");
			return;
		}
		Report(S, "till", "seconds", Seconds, "tilling every cell of 256 x 256: %.3f s");
	}
	BENCHMARK(BM_TillEveryCell)->Unit(benchmark::kMillisecond)->Iterations(5);

	void BM_RemoveEveryEntry(benchmark::State& S)
	{
		FBigField Big;
		const double Seconds = SecondsPerRun(S, [&]() { Big.TillAll(); }, [&]() { Big.Field->ResetField(); });
		if (Big.Field->GetCellEntries().Num() != 0)
		{
			S.SkipWithError("entries were left");
			return;
		}
		Report(S, "remove", "seconds", Seconds, "removing every entry of 256 x 256 (ResetField): %.3f s");
	}
	BENCHMARK(BM_RemoveEveryEntry)->Unit(benchmark::kMillisecond)->Iterations(5);
}

int main(int Argc, char** Argv)
{
	ProcessNewlyLoadedUObjects();
	benchmark::Initialize(&Argc, Argv);
	benchmark::RunSpecifiedBenchmarks();
	for (const auto& Entry : Figures())
	{
		std::printf("%s\n", Entry.second.c_str());
	}
	benchmark::Shutdown();
	return 0;
}
