// Irrigation of a tilled 64 x 64 field on a dedicated server among 256 running sprinklers, 16 of
// which reach it: a refresh that finds nothing changed (what a version bump from a sprinkler far away
// costs every field), and one in which every reached cell changes level and is published.
#include "CoreMinimal.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "Math/RandomStream.h"
#include "Testing/TestWorld.h"
#include "UObject/UObjectGlobals.h"
#include "core/VellmoraFarmCell.h"
#include "core/VellmoraFarmFieldComponent.h"
#include "farmer/VellmoraFarmSprinklerComponent.h"

#include <benchmark/benchmark.h>
#include <memory>

// The field keeps its bake to itself; this program reaches it as the field's own tests do.
class FVellmoraFarmFieldComponentTestAccess
{
public:
	static TArray<uint8>& Blockers(UVellmoraFarmFieldComponent* Field) { return Field->CellBlockers; }
	static TArray<int16>& Heights(UVellmoraFarmFieldComponent* Field) { return Field->GroundHeights; }
};

namespace
{
	using Access = FVellmoraFarmFieldComponentTestAccess;
	constexpr int32 Side = 64;
	constexpr int32 CellCount = Side * Side;
	constexpr int32 SprinklerCount = 256;
	constexpr int32 Reaching = 16;

	// A server world with the field at the origin (6,400 units across) and the sprinklers: 16 over
	// the field, 240 on a ring from 10,000 to 40,000 units away.
	struct FIrrigatedField
	{
		std::unique_ptr<FTestWorld> Test;
		UVellmoraFarmFieldComponent* Field = nullptr;
		TArray<UVellmoraFarmSprinklerComponent*> Sprinklers;

		FIrrigatedField()
		{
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
			Field->bPreTilled = true;
			Access::Blockers(Field).SetNumZeroed(CellCount);
			Access::Heights(Field).SetNumZeroed(CellCount);
			Field->RegisterComponent();
			Actor->FinishSpawning(FTransform());

			FRandomStream Stream(2024);
			for (int32 Index = 0; Index < SprinklerCount; ++Index)
			{
				FVector Where;
				if (Index < Reaching)
				{
					Where = FVector(Stream.FRandRange(-3000.0f, 3000.0f), Stream.FRandRange(-3000.0f, 3000.0f), 50.0f);
				}
				else
				{
					const float Angle = Stream.FRandRange(0.0f, 2.0f * PI);
					const float Distance = Stream.FRandRange(10000.0f, 40000.0f);
					Where = FVector(FMath::Cos(Angle) * Distance, FMath::Sin(Angle) * Distance, 50.0f);
				}
				AActor* Owner = World->SpawnActor(AActor::StaticClass(), nullptr, nullptr, Params);
				UVellmoraFarmSprinklerComponent* Sprinkler = NewObject<UVellmoraFarmSprinklerComponent>(Owner, TEXT("Sprinkler"));
				Owner->SetRootComponent(Sprinkler);
				Sprinkler->Radius = Stream.FRandRange(200.0f, 600.0f);
				Sprinkler->MoistureLevel = Stream.FRandRange(0.3f, 0.9f);
				Sprinkler->RegisterComponent();
				Owner->FinishSpawning(FTransform(Where));
				Sprinklers.Add(Sprinkler);
			}
			Field->RefreshIrrigation();
		}

		int32 CountIrrigated() const
		{
			int32 Count = 0;
			for (const FVellmoraFarmCell& Cell : Field->GetCellEntries())
			{
				Count += Cell.HasFlag(VellmoraCellFlags::Irrigated) ? 1 : 0;
			}
			return Count;
		}
	};

	void BM_RefreshUnchanged(benchmark::State& S)
	{
		FIrrigatedField Farm;
		if (Farm.Field->GetCellEntries().Num() != CellCount || Farm.CountIrrigated() == 0)
		{
			S.SkipWithError("the field is not tilled and irrigated");
			return;
		}
		for (auto _ : S)
		{
			Farm.Field->RefreshIrrigation();
		}
		S.counters["irrigated_cells"] = Farm.CountIrrigated();
	}
	BENCHMARK(BM_RefreshUnchanged)->Unit(benchmark::kMicrosecond);

	// Each run moves every reaching sprinkler's level, so every reached cell is published again.
	void BM_RefreshEveryReachedCellChanged(benchmark::State& S)
	{
		FIrrigatedField Farm;
		int32 Run = 0;
		for (auto _ : S)
		{
			S.PauseTiming();
			for (int32 Index = 0; Index < Reaching; ++Index)
			{
				Farm.Sprinklers[Index]->MoistureLevel = (Run % 2 == 0) ? 0.95f : 0.25f;
			}
			++Run;
			S.ResumeTiming();
			Farm.Field->RefreshIrrigation();
		}
		S.counters["irrigated_cells"] = Farm.CountIrrigated();
	}
	BENCHMARK(BM_RefreshEveryReachedCellChanged)->Unit(benchmark::kMicrosecond);
}

int main(int Argc, char** Argv)
{
	ProcessNewlyLoadedUObjects();
	benchmark::Initialize(&Argc, Argv);
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	return 0;
}
