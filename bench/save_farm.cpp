// Saving and loading a whole farm through a slot on a dedicated server: a field of 65,536 planted
// cells written and read back at the saved clock (time and bytes per saved cell), and a load of a
// save whose clock lies far ahead beside a plain catch-up of the same field (a load catches each
// field up once, from its record).
#include "CoreMinimal.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "HAL/FileManager.h"
#include "Kismet/GameplayStatics.h"
#include "Misc/PackageName.h"
#include "Misc/Paths.h"
#include "Testing/TestWorld.h"
#include "UObject/UObjectGlobals.h"
#include "core/VellmoraCropDefinition.h"
#include "core/VellmoraFarmCell.h"
#include "core/VellmoraFarmFieldComponent.h"
#include "core/VellmoraFarmManager.h"
#include "core/VellmoraFarmSettings.h"
#include "core/VellmoraFarmSubsystem.h"
#include "core/VellmoraFarmingLibrary.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace
{
	const FString Slot(TEXT("BenchFarm"));

	// A dedicated-server world with its manager and one square field whose every cell holds a
	// growing, irrigated crop with state of its own; saves go to a folder of this run's.
	struct FPlantedFarm
	{
		std::unique_ptr<FTestWorld> Test;
		UVellmoraFarmFieldComponent* Field = nullptr;
		AVellmoraFarmManager* Manager = nullptr;
		UVellmoraCropDefinition* Crop = nullptr;
		std::filesystem::path Saves;

		explicit FPlantedFarm(int32 Side)
		{
			Saves = std::filesystem::temp_directory_path() / ("vellmora-bench-save-farm-" + std::to_string(::getpid()));
			FPaths::SetProjectDir(FString::FromUtf8(Saves.string().c_str()) + TEXT("/"));
			FPackageName::RegisterMountPoint(TEXT("/VellmoraFarming/"), FString(VE_SOURCE_DIR) + TEXT("/farming-plugin/Content/"));
			Test = std::make_unique<FTestWorld>();
			UWorld* World = Test->CreateEmptyWorld();
			World->SetNetMode(NM_DedicatedServer);
			Test->StartPlay();
			Manager = UVellmoraFarmSubsystem::Get(World)->GetManager(true);

			FActorSpawnParameters Params;
			Params.bDeferConstruction = true;
			AActor* Actor = World->SpawnActor(AActor::StaticClass(), nullptr, nullptr, Params);
			Actor->SetReplicates(true);
			Field = NewObject<UVellmoraFarmFieldComponent>(Actor, TEXT("Field"));
			Actor->SetRootComponent(Field);
			Field->FieldId = TEXT("Bench.Field");
			Field->Columns = Side;
			Field->Rows = Side;
			Field->bFollowGround = false;
			Field->RegisterComponent();
			Actor->FinishSpawning(FTransform());

			Crop = NewObject<UVellmoraCropDefinition>(nullptr, UVellmoraCropDefinition::StaticClass(), TEXT("DA_Crop_BenchWheat"));
			Crop->AddToRoot();
			Crop->GrowthHours = 100000.0f;
			Crop->MinTemperature = -100.0f;
			Crop->MaxTemperature = 100.0f;
			Crop->Seasons.bSpring = Crop->Seasons.bSummer = Crop->Seasons.bAutumn = Crop->Seasons.bWinter = true;
			const uint8 CropSlot = Field->AcquireCropSlot(Crop);
			for (int32 I = 0; I < Side * Side; ++I)
			{
				FVellmoraFarmCell& Cell = Field->AddCellEntry(I);
				Cell.Flags = VellmoraCellFlags::Tilled | VellmoraCellFlags::Irrigated;
				Cell.CropSlot = CropSlot;
				Cell.Growth = (I % 1000) / 10000.0f;
				Cell.Moisture = 1.0f;
				Cell.Fertility = 0.5f;
				Cell.DryHours = 1.5f;
				Cell.CareSum = 0.4f;
				Cell.CareWeight = 0.45f;
				Cell.HarvestCount = I % 3;
			}
			Manager->SetFarmHours(0.1f);
		}

		~FPlantedFarm()
		{
			Crop->RemoveFromRoot();
			Test.reset();
			std::error_code Ignored;
			std::filesystem::remove_all(Saves, Ignored);
		}

		int64 SlotBytes() const { return IFileManager::Get().FileSize(*UGameplayStatics::GetSaveGameFilePath(Slot, 0)); }
	};

	void BM_SaveFarmToSlot65536(benchmark::State& State)
	{
		FPlantedFarm Farm(256);
		for (auto _ : State)
		{
			if (!UVellmoraFarmingLibrary::SaveFarmToSlot(Farm.Field, Slot, 0))
			{
				State.SkipWithError("the save failed");
				return;
			}
		}
		State.counters["bytes_per_cell"] = (double)Farm.SlotBytes() / Farm.Field->GetCellEntries().Num();
		State.counters["file_bytes"] = (double)Farm.SlotBytes();
	}

	void BM_LoadFarmFromSlot65536(benchmark::State& State)
	{
		FPlantedFarm Farm(256);
		UVellmoraFarmingLibrary::SaveFarmToSlot(Farm.Field, Slot, 0);
		for (auto _ : State)
		{
			if (!UVellmoraFarmingLibrary::LoadFarmFromSlot(Farm.Field, Slot, 0))
			{
				State.SkipWithError("the load failed");
				return;
			}
			State.PauseTiming();
			CollectGarbage(RF_NoFlags);
			State.ResumeTiming();
		}
		State.counters["cells"] = Farm.Field->GetCellEntries().Num();
	}

	// Whether every cell still holds a growing crop: one that died would stop stepping early.
	bool AllGrowing(const UVellmoraFarmFieldComponent* Field)
	{
		for (const FVellmoraFarmCell& Cell : Field->GetCellEntries())
		{
			if (!Cell.HasLivingCrop() || Cell.HasFlag(VellmoraCellFlags::Ripe) || !(Cell.Growth > 0.0f))
			{
				return false;
			}
		}
		return true;
	}

	// The field simulation's catch-up figure for 16,384 growing cells, measured here beside a load
	// whose clock is 10,000 hours ahead of the same field's record: one catch-up each. The soil does
	// not dry, so no crop dies on the way (a load recomputes irrigation, and no sprinkler stands here).
	void BM_CatchUp16384(benchmark::State& State)
	{
		GetMutableDefault<UVellmoraFarmSettings>()->DryingPerHour = 0.0f;
		FPlantedFarm Farm(128);
		double Hours = 0.1;
		for (auto _ : State)
		{
			Hours += 10000.0;
			Farm.Field->SimulateTo(Hours, true);
		}
		if (!AllGrowing(Farm.Field))
		{
			State.SkipWithError("a cell stopped growing");
			return;
		}
		State.counters["steps_per_cell"] = (double)UVellmoraFarmSettings::Get()->MaxCatchUpHours / Farm.Field->GetStepHours();
	}

	void BM_LoadFarAhead16384(benchmark::State& State)
	{
		GetMutableDefault<UVellmoraFarmSettings>()->DryingPerHour = 0.0f;
		FPlantedFarm Farm(128);
		FVellmoraFarmSaveData Data = UVellmoraFarmingLibrary::GetFarmSaveData(Farm.Field);
		for (auto _ : State)
		{
			Data.FarmHours += 10000.0;
			if (!UVellmoraFarmingLibrary::LoadFarmSaveData(Farm.Field, Data))
			{
				State.SkipWithError("the load failed");
				return;
			}
		}
		if (!AllGrowing(Farm.Field))
		{
			State.SkipWithError("a cell stopped growing");
			return;
		}
		State.counters["cells"] = Farm.Field->GetCellEntries().Num();
	}
}

BENCHMARK(BM_SaveFarmToSlot65536)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadFarmFromSlot65536)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CatchUp16384)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadFarAhead16384)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
	ProcessNewlyLoadedUObjects();
	benchmark::Initialize(&argc, argv);
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	return 0;
}
