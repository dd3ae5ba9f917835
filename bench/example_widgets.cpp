// The layout pass, with and without a dump, of a player's screen showing the example tool bar (eight
// tools with counts, one selected, a pouch line) and the demo's tutorial panel (a seven-step tour with
// its card slid in and four control lines), as the real widgets build them.
#include "CoreMinimal.h"
#include "ExampleScreenWidgets.h"
#include "Engine/LocalPlayer.h"
#include "Internationalization/Internationalization.h"
#include "Testing/TestWorld.h"
#include "Testing/WidgetScreen.h"

#include <benchmark/benchmark.h>

namespace
{
	struct FExampleScreen
	{
		FTestWorld World{EWorldType::Game};
		ULocalPlayer* Player = nullptr;

		FExampleScreen()
		{
			FInternationalization::Get().SetCurrentCulture(TEXT("en"));
			ProcessNewlyLoadedUObjects();
			World.CreateEmptyWorld();
			Player = World.AddLocalPlayer();
			World.StartPlay();
			AddExampleToolbarAndTutorial(Player->PlayerController);

			// The card slides in.
			World.Tick(1.0f / 60.0f, 30);
		}
	};

	void BM_ExampleWidgetsLayoutAndDump(benchmark::State& State)
	{
		FExampleScreen Screen;
		int64 Widgets = 0;
		for (auto _ : State)
		{
			const FWidgetScreen Laid(Screen.Player);
			FString Dump = Laid.Dump();
			Widgets = Laid.GetWidgets().Num();
			benchmark::DoNotOptimize(Dump);
		}
		State.counters["widgets"] = (double)Widgets;
	}
	BENCHMARK(BM_ExampleWidgetsLayoutAndDump)->Unit(benchmark::kMicrosecond);

	void BM_ExampleWidgetsLayout(benchmark::State& State)
	{
		FExampleScreen Screen;
		for (auto _ : State)
		{
			const FWidgetScreen Laid(Screen.Player);
			benchmark::DoNotOptimize(Laid.GetWidgets().Num());
		}
	}
	BENCHMARK(BM_ExampleWidgetsLayout)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
