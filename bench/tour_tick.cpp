// The demo tour subsystem's tick on the demo map with one local player, once the panel is up: the
// per-frame work of following the pawn, the opt-out test and the farm tour's add-unique bindings.
#include "CoreMinimal.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "Internationalization/Internationalization.h"
#include "Misc/PackageName.h"
#include "Testing/TestWorld.h"
#include "VellmoraDemoFieldReport.h"
#include "VellmoraDemoTourSubsystem.h"
#include "farmer/VellmoraFarmerComponent.h"

#include <benchmark/benchmark.h>

namespace
{
	void BM_TourTickOneLocalPlayer(benchmark::State& State)
	{
		FInternationalization::Get().SetCurrentCulture(TEXT("en"));
		ProcessNewlyLoadedUObjects();
		// The map places the developer module's reports; naming one keeps the module linked.
		AVellmoraDemoFieldReport::StaticClass();
		FPackageName::RegisterMountPoint(TEXT("/VellmoraFarming/"), FString(VE_SOURCE_DIR) + TEXT("/farming-plugin/Content/"));
		FPackageName::RegisterMountPoint(TEXT("/Game/"), FString(VE_SOURCE_DIR) + TEXT("/demo-game/Content/"));
		FTestWorld Test;
		FString Error;
		if (!Test.LoadMap(TEXT("/Game/Maps/VellmoraFarmingExample"), Error))
		{
			State.SkipWithError(Error.ToUtf8().c_str());
			return;
		}
		ULocalPlayer* Player = Test.AddLocalPlayer();
		APlayerController* PC = Player ? Player->GetPlayerController(Test.GetWorld()) : nullptr;
		APawn* Pawn = PC ? PC->GetPawn() : nullptr;
		UVellmoraDemoTourSubsystem* Tour = Test.GetGameInstance()->GetSubsystem<UVellmoraDemoTourSubsystem>();
		if (!Pawn || !Tour)
		{
			State.SkipWithError("no local player or no tour");
			return;
		}
		// The tour binds the pawn's farmer; a map whose pawn has none gets one, as the game's does.
		if (!UVellmoraFarmerComponent::FindFarmer(Pawn))
		{
			UVellmoraFarmerComponent* Farmer = NewObject<UVellmoraFarmerComponent>(Pawn);
			Farmer->RegisterComponent();
		}
		// The panel is made and the labels are hidden in the first frames.
		Test.Tick(1.0f / 60.0f, 5);
		for (auto _ : State)
		{
			Tour->Tick(1.0f / 60.0f);
		}
	}
	BENCHMARK(BM_TourTickOneLocalPlayer)->Unit(benchmark::kNanosecond);
}

BENCHMARK_MAIN();
