#include "FarmObjectTestKit.h"

using namespace FarmObjectTest;

namespace
{
	AVellmoraFarmManager* SpawnManagerAt(UWorld* World, float FarmHours)
	{
		FActorSpawnParameters Params;
		Params.bDeferConstruction = true;
		AVellmoraFarmManager* Manager = Cast<AVellmoraFarmManager>(World->SpawnActor(AVellmoraFarmManager::StaticClass(), nullptr, nullptr, Params));
		Manager->StartFarmHours = FarmHours;
		Manager->FinishSpawning(FTransform());
		Manager->SetClockPaused(true);
		Manager->SetRainIntensity(1.0f);
		return Manager;
	}
}

// Farm objects count farm hours on the manager's clock. Before a manager exists nothing passes, and
// the first reading of a manager (one that appears late, or replaces another, with a clock far
// ahead) only anchors: a barrel does not fill, a sprinkler does not drain it and a bin does not
// compost for hours they never lived through.
TEST(FarmObjectClock, CountsNothingUntilAManagerAnchorsIt)
{
	MountFarmContent();
	FScopedFarmSettings Settings;
	FTestWorld Test;
	Test.CreateEmptyWorld();
	Test.StartPlay();
	UWorld* World = Test.GetWorld();
	UVellmoraFarmWaterSourceComponent* Barrel = SpawnBarrel(World, FVector::ZeroVector, 10.0f);
	UVellmoraFarmSprinklerComponent* Sprinkler = SpawnSprinkler(World, FVector(100, 0, 0), [](UVellmoraFarmSprinklerComponent*) {});
	UVellmoraFarmCompostComponent* Bin = SpawnBin(World, [](UVellmoraFarmCompostComponent*) {});
	Access::Inside(Bin) = 9;
	const auto TickAll = [&]() {
		Access::Tick(Barrel, 0.5f);
		Access::Tick(Sprinkler, 0.5f);
		Access::Tick(Bin, 0.5f);
	};
	const auto State = [&]() {
		return FString::Printf(TEXT("water=%.2f ready=%d progress=%.3f"), Barrel->GetStoredWater(), Bin->GetCompostReady(), Bin->GetProgress());
	};

	TickAll();
	EXPECT_EQ(State(), TEXT("water=10.00 ready=0 progress=0.000")) << "no manager";
	EXPECT_TRUE(Sprinkler->IsWatering()) << "the barrel in reach still supplies";

	AVellmoraFarmManager* First = SpawnManagerAt(World, 500.0f);
	TickAll();
	EXPECT_EQ(State(), TEXT("water=10.00 ready=0 progress=0.000")) << "a manager that appears with 500 hours";

	First->FarmHours += 1.0;
	TickAll();
	EXPECT_EQ(State(), TEXT("water=21.00 ready=0 progress=0.083")) << "an hour of rain, an hour's draw, an hour of compost";

	First->Destroy();
	TickAll();
	SpawnManagerAt(World, 2000.0f);
	TickAll();
	EXPECT_EQ(State(), TEXT("water=21.00 ready=0 progress=0.083")) << "a manager that replaces another";
}
