// A saved field of 65,536 planted cells: bytes per cell in a save file, the time to write and to
// read that file, and a map round trip of such a field (park its record, take it back, no catch-up).
#include "CoreMinimal.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "Kismet/GameplayStatics.h"
#include "Testing/TestWorld.h"
#include "UObject/UObjectGlobals.h"
#include "core/VellmoraCropDefinition.h"
#include "core/VellmoraFarmFieldComponent.h"
#include "core/VellmoraFarmSaveGame.h"

#include <benchmark/benchmark.h>

namespace
{
	constexpr int32 Side = 256;
	constexpr int32 NumCells = Side * Side;

	// Builds the crop on the first call and returns the same one after that, so the benchmarks and
	// their repetitions share it. The static pointer alone does not count as a reference to the
	// garbage collector; AddToRoot is what keeps the crop alive through the collections in
	// BM_ReadSavedField.
	UVellmoraCropDefinition* Crop()
	{
		static UVellmoraCropDefinition* Made = [] {
			UVellmoraCropDefinition* C = NewObject<UVellmoraCropDefinition>(nullptr, UVellmoraCropDefinition::StaticClass(), TEXT("DA_Crop_BenchWheat"));
			C->AddToRoot();
			C->MinTemperature = -100.0f;
			C->MaxTemperature = 100.0f;
			return C;
		}();
		return Made;
	}

	// What a planted field's save holds: every cell with a crop and non-zero state.
	UVellmoraFarmSaveGame* MakeSave()
	{
		// The save is held by plain pointers only, so it is rooted here, and each caller must call
		// RemoveFromRoot when it is done.
		UVellmoraFarmSaveGame* Save = Cast<UVellmoraFarmSaveGame>(UGameplayStatics::CreateSaveGameObject(UVellmoraFarmSaveGame::StaticClass()));
		Save->AddToRoot();
		FVellmoraFarmFieldSaveData& Field = Save->Data.Fields.AddDefaulted_GetRef();
		Field.FieldId = TEXT("Bench.Field");
		Field.SimulatedHours = 1234.5;
		Field.Cells.Reserve(NumCells);
		const FSoftObjectPath Path(Crop());
		for (int32 I = 0; I < NumCells; ++I)
		{
			FVellmoraFarmCellSaveData& Cell = Field.Cells.AddDefaulted_GetRef();
			Cell.CellIndex = I;
			// Runs from -40 (I = 0) to 56 (I = 96) and then repeats, so both signs are written.
			Cell.GroundZ = (I % 97) - 40;
			Cell.Flags = 0x01;
			Cell.Crop = Path;
			Cell.CropId = TEXT("BenchWheat");
			Cell.Growth = (I % 1000) / 1000.0f;
			Cell.Moisture = 0.6f;
			Cell.Fertility = 0.5f;
			Cell.DryHours = 1.5f;
			Cell.RipeHours = 0.0f;
			Cell.CareSum = 0.4f;
			Cell.CareWeight = 0.45f;
			Cell.HarvestCount = I % 3;
			// The product is unsigned and wraps at 32 bits, which is well defined: I = 1 gives
			// 2654435761, stored as -1640531535. The factor is odd, so no two cells share a seed.
			Cell.Seed = (int32)(I * 2654435761u);
		}
		return Save;
	}

	void BM_WriteSavedField(benchmark::State& State)
	{
		UVellmoraFarmSaveGame* Save = MakeSave();
		TArray<uint8> Bytes;
		for (auto _ : State)
		{
			UGameplayStatics::SaveGameToMemory(Save, Bytes);
			benchmark::DoNotOptimize(Bytes.GetData());
		}
		// The whole buffer is divided by the cell count, so whatever is written once per save is
		// spread over the cells too.
		State.counters["bytes_per_cell"] = (double)Bytes.Num() / NumCells;
		State.counters["file_bytes"] = (double)Bytes.Num();
		Save->RemoveFromRoot();
	}

	void BM_ReadSavedField(benchmark::State& State)
	{
		UVellmoraFarmSaveGame* Save = MakeSave();
		TArray<uint8> Bytes;
		UGameplayStatics::SaveGameToMemory(Save, Bytes);
		int32 Loaded = 0;
		for (auto _ : State)
		{
			const UVellmoraFarmSaveGame* Read = Cast<UVellmoraFarmSaveGame>(UGameplayStatics::LoadGameFromMemory(Bytes));
			// The count is copied out now because Read is not rooted and the collection below may
			// free it. A failed load shows as -1 in the counter.
			Loaded = Read ? Read->Data.Fields[0].Cells.Num() : -1;
			// Each pass leaves behind a save object of 65,536 cells; collecting it with the clock
			// stopped bounds memory without adding to the read time.
			State.PauseTiming();
			CollectGarbage(RF_NoFlags);
			State.ResumeTiming();
		}
		State.counters["cells"] = Loaded;
		Save->RemoveFromRoot();
	}

	void BM_MapRoundTripOfAPlantedField(benchmark::State& State)
	{
		FTestWorld Test;
		UWorld* World = Test.CreateEmptyWorld();
		World->SetNetMode(NM_DedicatedServer);
		Test.StartPlay();
		FActorSpawnParameters Params;
		Params.bDeferConstruction = true;
		AActor* Actor = World->SpawnActor(AActor::StaticClass(), nullptr, nullptr, Params);
		UVellmoraFarmFieldComponent* Field = NewObject<UVellmoraFarmFieldComponent>(Actor, TEXT("Field"));
		// The id and grid size are set before RegisterComponent and FinishSpawning, so the field
		// never registers or begins play with other values.
		Field->FieldId = TEXT("Bench.Field");
		Field->Columns = Side;
		Field->Rows = Side;
		Field->bFollowGround = false;
		Actor->SetRootComponent(Field);
		Field->RegisterComponent();
		Actor->FinishSpawning(FTransform());
		// Cells refer to their crop by this small number, not by pointer, so it is needed before
		// any cell is filled.
		const uint8 Slot = Field->AcquireCropSlot(Crop());
		for (int32 I = 0; I < NumCells; ++I)
		{
			FVellmoraFarmCell& Cell = Field->AddCellEntry(I);
			Cell.Flags = 0x01;
			Cell.CropSlot = Slot;
		}
		for (auto _ : State)
		{
			// What a level transition parks and the next begin play takes back.
			const FVellmoraFarmFieldSaveData Record = Field->GetFieldSaveData();
			Field->LoadFieldSaveData(Record);
		}
		State.counters["cells"] = Field->GetCellEntries().Num();
	}
}

BENCHMARK(BM_WriteSavedField)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReadSavedField)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_MapRoundTripOfAPlantedField)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
	// Registers the reflected classes first, since the benchmarks create objects of them.
	ProcessNewlyLoadedUObjects();
	benchmark::Initialize(&argc, argv);
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	return 0;
}
