// The farm's own widgets at work: a frame of the HUD with the watering can shown and five pickup
// lines fading, the inspect card filled for a growing crop, as the farmer does at every focus
// update, and the layout pass with a dump of a screen holding both, alone and with the example tool
// bar and the tutorial panel.
#include "CoreMinimal.h"
#include "ExampleScreenWidgets.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Internationalization/Internationalization.h"
#include "Testing/TestWorld.h"
#include "Testing/WidgetScreen.h"
#include "core/VellmoraCropDefinition.h"
#include "core/VellmoraFarmField.h"
#include "core/VellmoraFarmFieldComponent.h"
#include "core/VellmoraFarmManager.h"
#include "farmer/VellmoraFarmerComponent.h"
#include "presentation/VellmoraFarmHUDWidget.h"
#include "presentation/VellmoraFarmInspectWidget.h"

#include <benchmark/benchmark.h>

namespace
{
	// A playing world with one local player, a farm manager and a placed field.
	struct FFarmScreen
	{
		FTestWorld Test;
		AVellmoraFarmManager* Manager = nullptr;
		UVellmoraFarmFieldComponent* Field = nullptr;

		FFarmScreen()
		{
			FInternationalization::Get().SetCurrentCulture(TEXT("en"));
			Test.CreateEmptyWorld();
			Test.AddLocalPlayer();
			Test.StartPlay();
			Manager = Test.GetWorld()->SpawnActor<AVellmoraFarmManager>();
			Field = Test.GetWorld()->SpawnActor<AVellmoraFarmField>()->FindComponentByClass<UVellmoraFarmFieldComponent>();
		}
		APlayerController* PC() const { return Test.GetFirstPlayerController(); }

		// The HUD of a farmer holding a watering can at 4.995 of 10, with a hint up.
		UVellmoraFarmHUDWidget* AddHud(float PickupSeconds)
		{
			AActor* Holder = Test.GetWorld()->SpawnActor<AActor>();
			UVellmoraFarmerComponent* Farmer = NewObject<UVellmoraFarmerComponent>(Holder);
			Farmer->RegisterComponent();
			Farmer->SetManualTool(EVellmoraFarmTool::WateringCan, nullptr);
			Farmer->SetWater(4.995f);
			UVellmoraFarmHUDWidget* Hud = CreateWidget<UVellmoraFarmHUDWidget>(PC());
			Hud->OwningFarmer = Farmer;
			Hud->PickupSeconds = PickupSeconds;
			Hud->AddToPlayerScreen(6);
			Hud->ShowHint(NSLOCTEXT("Bench", "Hint", "Till the soil first"));
			return Hud;
		}

		static void ShowFivePickups(UVellmoraFarmHUDWidget* Hud)
		{
			const FText Names[5] = {NSLOCTEXT("Bench", "Carrot", "Carrot"), NSLOCTEXT("Bench", "Pumpkin", "Pumpkin"),
				NSLOCTEXT("Bench", "Wheat", "Wheat"), NSLOCTEXT("Bench", "Tomato", "Tomato"), NSLOCTEXT("Bench", "Pepper", "Pepper")};
			for (const FText& Name : Names)
			{
				Hud->ShowPickup(Name, 1, nullptr);
			}
		}

		// A growing, weedy carrot in a watered cell, with both prompts.
		FVellmoraFarmTarget GrowingCrop(UVellmoraCropDefinition* Crop) const
		{
			FVellmoraFarmTarget Target;
			Target.Field = Field;
			Target.CellIndex = 3;
			Target.UseAction = EVellmoraFarmAction::Water;
			Target.bCanUse = true;
			Target.UsePrompt = NSLOCTEXT("Bench", "Water", "Water (7/10)");
			Target.InteractPrompt = NSLOCTEXT("Bench", "Weeds", "Pull weeds");
			Target.InteractAction = EVellmoraFarmAction::ClearWeeds;
			Target.bCanInteract = true;
			FVellmoraFarmCellInfo& Cell = Target.Cell;
			Cell.bValid = true;
			Cell.CellIndex = 3;
			Cell.bTilled = true;
			Cell.Crop = Crop;
			Cell.State = EVellmoraCropState::Growing;
			Cell.StageName = NSLOCTEXT("Bench", "Sprout", "Sprout");
			Cell.StageIndex = 1;
			Cell.StageCount = 4;
			Cell.Growth = 0.379f;
			Cell.HoursToRipe = 5.0f;
			Cell.Moisture = 0.62f;
			Cell.Fertility = 0.4f;
			Cell.Temperature = 14.2f;
			Cell.bWeeds = true;
			return Target;
		}
	};

	UVellmoraCropDefinition* MakeCarrot()
	{
		UVellmoraCropDefinition* Crop = NewObject<UVellmoraCropDefinition>();
		Crop->AddToRoot();
		Crop->DisplayName = NSLOCTEXT("Bench", "Carrot", "Carrot");
		return Crop;
	}

	// One engine frame of the HUD alone, as the screen ticks it: the can line and bar, five pickup
	// lines in their last 0.6 s and the hint every frame, the clock every quarter second.
	void BM_HudTickCanAndFivePickupsFading(benchmark::State& State)
	{
		FFarmScreen Screen;
		UVellmoraFarmHUDWidget* Hud = Screen.AddHud(0.6f);
		const FGeometry Geometry(FVector2D::ZeroVector, FVector2D(1920.0f, 1080.0f));
		const float Frame = 1.0f / 60.0f;
		int32 Ticks = 0;
		for (auto _ : State)
		{
			if (Ticks++ % 30 == 0)
			{
				// Half a second of frames leaves the lines fading; show them again, untimed.
				State.PauseTiming();
				Screen.ShowFivePickups(Hud);
				State.ResumeTiming();
			}
			Hud->TickOnScreen(Geometry, Frame);
		}
	}
	BENCHMARK(BM_HudTickCanAndFivePickupsFading)->Repetitions(5)->ReportAggregatesOnly(true);

	void BM_ShowTargetGrowingCrop(benchmark::State& State)
	{
		FFarmScreen Screen;
		UVellmoraCropDefinition* Crop = MakeCarrot();
		UVellmoraFarmInspectWidget* Card = CreateWidget<UVellmoraFarmInspectWidget>(Screen.PC());
		Card->AddToPlayerScreen(6);
		FVellmoraFarmTarget Target = Screen.GrowingCrop(Crop);
		FVellmoraFarmCellInfo& Cell = Target.Cell;
		const FVellmoraFarmToolInfo Tool;
		int32 Step = 0;
		for (auto _ : State)
		{
			// The crop grows between focus updates, so its numbers are new ones.
			Cell.Growth = 0.2f + 0.0001f * float(Step % 5000);
			Cell.HoursToRipe = 30.0f - 0.01f * float(Step % 3000);
			++Step;
			Card->ShowTarget(Target, Tool);
		}
		Crop->RemoveFromRoot();
	}
	BENCHMARK(BM_ShowTargetGrowingCrop)->Repetitions(5)->ReportAggregatesOnly(true);

	// The HUD (clock, can, five pickups, hint) and the card of a growing crop, faded in, laid out
	// on the 1920 x 1080 screen and dumped as text; with argument 1 the example tool bar and the
	// tutorial panel share the screen, as in the demo.
	void BM_LayoutAndDumpHudAndCard(benchmark::State& State)
	{
		FFarmScreen Screen;
		UVellmoraCropDefinition* Crop = MakeCarrot();
		UVellmoraFarmHUDWidget* Hud = Screen.AddHud(60.0f);
		FFarmScreen::ShowFivePickups(Hud);
		UVellmoraFarmInspectWidget* Card = CreateWidget<UVellmoraFarmInspectWidget>(Screen.PC());
		Card->AddToPlayerScreen(6);
		Card->ShowTarget(Screen.GrowingCrop(Crop), FVellmoraFarmToolInfo());
		if (State.range(0) == 1)
		{
			ProcessNewlyLoadedUObjects();
			AddExampleToolbarAndTutorial(Screen.PC());
		}
		Screen.Test.Tick(1.0f / 60.0f, 30);
		int64 Widgets = 0;
		for (auto _ : State)
		{
			const FWidgetScreen Laid(Screen.PC()->GetLocalPlayer());
			FString Dump = Laid.Dump();
			Widgets = Laid.GetWidgets().Num();
			benchmark::DoNotOptimize(Dump);
		}
		State.counters["widgets"] = (double)Widgets;
		Crop->RemoveFromRoot();
	}
	BENCHMARK(BM_LayoutAndDumpHudAndCard)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
}

BENCHMARK_MAIN();
