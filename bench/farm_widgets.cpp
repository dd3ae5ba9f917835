// The farm's own widgets at work: the inspect card filled for a growing crop, as the farmer does at
// every focus update.
#include "CoreMinimal.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Internationalization/Internationalization.h"
#include "Testing/TestWorld.h"
#include "core/VellmoraCropDefinition.h"
#include "core/VellmoraFarmField.h"
#include "core/VellmoraFarmFieldComponent.h"
#include "core/VellmoraFarmManager.h"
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
	};

	void BM_ShowTargetGrowingCrop(benchmark::State& State)
	{
		FFarmScreen Screen;
		UVellmoraCropDefinition* Crop = NewObject<UVellmoraCropDefinition>();
		Crop->AddToRoot();
		Crop->DisplayName = NSLOCTEXT("Bench", "Carrot", "Carrot");
		UVellmoraFarmInspectWidget* Card = CreateWidget<UVellmoraFarmInspectWidget>(Screen.PC());
		Card->AddToPlayerScreen(6);

		FVellmoraFarmTarget Target;
		Target.Field = Screen.Field;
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
		Cell.Moisture = 0.62f;
		Cell.Fertility = 0.4f;
		Cell.Temperature = 14.2f;
		Cell.bWeeds = true;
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
}

BENCHMARK_MAIN();
