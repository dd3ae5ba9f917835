// The weather example's drop update with its default 2,200 drops: one frame moves every drop, places
// it around the viewer and writes all transforms in one batch update of the instanced mesh. Measured
// at full rain (every drop placed and shown), at half rain, and at full rain with the instanced
// mesh's bounds computed after each frame, as every redraw computed them before they were left to
// be computed when read.
#include "CoreMinimal.h"
#include "Components/InstancedStaticMeshComponent.h"
#include "Engine/World.h"
#include "Misc/PackageName.h"
#include "Testing/TestWorld.h"
#include "presentation/VellmoraFarmWeatherExample.h"

#include <benchmark/benchmark.h>
#include <memory>

// The example keeps its drop update to itself; this program reaches it as the example's tests do.
class FVellmoraFarmWeatherExampleTestAccess
{
public:
	static UInstancedStaticMeshComponent* Drops(const AVellmoraFarmWeatherExample* Weather) { return Weather->Drops; }
	static void UpdateDrops(AVellmoraFarmWeatherExample* Weather, float DeltaTime, float Rain) { Weather->UpdateDrops(DeltaTime, Rain); }
};

namespace
{
	using Access = FVellmoraFarmWeatherExampleTestAccess;

	// A playing game world with one local player (the viewer) and the example with its drops.
	struct FRainWorld
	{
		std::unique_ptr<FTestWorld> Test;
		AVellmoraFarmWeatherExample* Weather = nullptr;

		FRainWorld()
		{
			FPackageName::RegisterMountPoint(TEXT("/VellmoraFarming/"), FString(VE_SOURCE_DIR) + TEXT("/farming-plugin/Content/"));
			Test = std::make_unique<FTestWorld>();
			Test->CreateEmptyWorld();
			Test->StartPlay();
			Test->AddLocalPlayer();
			Weather = Test->GetWorld()->SpawnActor<AVellmoraFarmWeatherExample>();
		}
	};

	FRainWorld& Rain()
	{
		static FRainWorld World;
		return World;
	}

	void RunFrames(benchmark::State& State, float RainAmount, bool bComputeBounds)
	{
		AVellmoraFarmWeatherExample* Weather = Rain().Weather;
		UInstancedStaticMeshComponent* Drops = Access::Drops(Weather);
		if (!Drops || Drops->GetInstanceCount() != 2200)
		{
			State.SkipWithError("the example made no 2,200 drops");
			return;
		}
		for (auto _ : State)
		{
			Access::UpdateDrops(Weather, 1.f / 60.f, RainAmount);
			if (bComputeBounds)
			{
				Drops->UpdateBounds();
			}
			benchmark::ClobberMemory();
		}
		State.counters["drops"] = Drops->GetInstanceCount();
	}

	void BM_UpdateDropsFullRain(benchmark::State& State) { RunFrames(State, 1.f, false); }
	void BM_UpdateDropsHalfRain(benchmark::State& State) { RunFrames(State, 0.5f, false); }
	void BM_UpdateDropsFullRainBoundsEveryFrame(benchmark::State& State) { RunFrames(State, 1.f, true); }
}

BENCHMARK(BM_UpdateDropsFullRain)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(BM_UpdateDropsHalfRain)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(BM_UpdateDropsFullRainBoundsEveryFrame)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
