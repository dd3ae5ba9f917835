/*
 * Lets field tests work on a field component's internal state directly and gives them a quiet,
 * repeatable world to do it in. The access class forwards to the component's own members and
 * methods, mostly handing back references so that a test can write state as well as read it. A
 * test configures its field through a callback that runs before play begins. The fixture sets the
 * simulation settings first, then starts the world, and each field spawned through it is bound to
 * one event log.
 */
#pragma once

#include "CoreMinimal.h"
#include "Engine/World.h"
#include "FarmTestKit.h"
#include "FieldTestTypes.h"
#include "Testing/TestWorld.h"
#include "core/VellmoraCropDefinition.h"
#include "core/VellmoraFarmFieldComponent.h"
#include "core/VellmoraFarmSettings.h"

#include <gtest/gtest.h>

// What the field tests reach inside the field: its replicated state, its bake and climate, its
// simulation anchor and its drawing state.
class FVellmoraFarmFieldComponentTestAccess
{
public:
	static FVellmoraFarmCellArray& Cells(UVellmoraFarmFieldComponent* Field) { return Field->Cells; }
	static TArray<FVellmoraFarmCell>& Items(UVellmoraFarmFieldComponent* Field) { return Field->Cells.Items; }
	static TArray<UVellmoraCropDefinition*>& CropTable(UVellmoraFarmFieldComponent* Field) { return Field->CropTable; }
	static TArray<uint8>& Blockers(UVellmoraFarmFieldComponent* Field) { return Field->CellBlockers; }
	static TArray<int16>& Heights(UVellmoraFarmFieldComponent* Field) { return Field->GroundHeights; }
	static float& TerrainOffset(UVellmoraFarmFieldComponent* Field) { return Field->TerrainOffset; }
	static FName& Biome(UVellmoraFarmFieldComponent* Field) { return Field->Biome; }
	static int64& LastStep(UVellmoraFarmFieldComponent* Field) { return Field->LastStep; }
	static const TArray<int32>& RipeCells(const UVellmoraFarmFieldComponent* Field) { return Field->RipeCells; }
	static const TArray<int32>& WitheredCells(const UVellmoraFarmFieldComponent* Field) { return Field->WitheredCells; }
	static void ClampGrid(UVellmoraFarmFieldComponent* Field) { Field->ClampGrid(); }
	static void EndPlay(UVellmoraFarmFieldComponent* Field, EEndPlayReason::Type Reason) { Field->EndPlay(Reason); }
	static void BakeGround(UVellmoraFarmFieldComponent* Field) { Field->BakeGround(); }

	static void StepCell(UVellmoraFarmFieldComponent* Field, FVellmoraFarmCell& Cell, double Hours, float StepHours, float Rain) { Field->StepCell(Cell, Hours, StepHours, Rain); }
	static float ComputeGrowthRate(const UVellmoraFarmFieldComponent* Field, const FVellmoraFarmCell& Cell, double Hours) { return Field->ComputeGrowthRate(Cell, Hours); }
	static float GetTemperatureAt(const UVellmoraFarmFieldComponent* Field, double Hours) { return Field->GetTemperatureAt(Hours); }
	static float GetFieldRainIntensity(const UVellmoraFarmFieldComponent* Field) { return Field->GetFieldRainIntensity(); }
	static bool NeedsCellSync(const UVellmoraFarmFieldComponent* Field, const FVellmoraFarmCell& Cell, double Hours) { return Field->NeedsCellSync(Cell, Hours); }

	static const TArray<FVellmoraFarmInstancePool>& Pools(const UVellmoraFarmFieldComponent* Field) { return Field->InstancePools; }
	// Null when the cell has no drawing record. The pointer leads into the map, so look it up
	// again after anything that may add or drop records.
	static const FVellmoraFarmCellVisual* Visual(const UVellmoraFarmFieldComponent* Field, int32 CellIndex) { return Field->CellVisuals.Find(CellIndex); }
	static const TSet<int16>& DirtyPools(const UVellmoraFarmFieldComponent* Field) { return Field->DirtyPools; }
	// Redraws one cell at once, whatever its drift, whereas UpdateVisuals goes through cells up to
	// a budget.
	static void Refresh(UVellmoraFarmFieldComponent* Field, int32 CellIndex) { Field->RefreshCellVisual(CellIndex); }
	static void UpdateVisuals(UVellmoraFarmFieldComponent* Field, int32 MaxCells) { Field->UpdateVisuals(MaxCells); }
	static void Flush(UVellmoraFarmFieldComponent* Field) { Field->FlushDirtyPools(); }
};

namespace FieldTest
{
	using Access = FVellmoraFarmFieldComponentTestAccess;
	using namespace VellmoraCellFlags;

	// A field test actor in World, configured before it begins play, with a flat bake of the right
	// size unless Configure gives one.
	inline AFieldTestActor* SpawnField(UWorld* World, TFunctionRef<void(UVellmoraFarmFieldComponent*)> Configure, const FTransform& Where = FTransform())
	{
		FActorSpawnParameters Params;
		// Deferred, so that Configure and the bake are in place before FinishSpawning lets the
		// field begin play.
		Params.bDeferConstruction = true;
		AFieldTestActor* Actor = Cast<AFieldTestActor>(World->SpawnActor(AFieldTestActor::StaticClass(), nullptr, nullptr, Params));
		UVellmoraFarmFieldComponent* Field = Actor->Field;
		Configure(Field);
		// A size of zero or less counts as one: 0 columns by 6 rows gives 6 cells.
		const int32 Count = FMath::Clamp(Field->Columns, 1, 65536) * FMath::Clamp(Field->Rows, 1, 65536);
		// Looks at the length of the blockers alone, so a Configure that brings its own bake must
		// size both arrays to Count.
		if (Access::Blockers(Field).Num() != Count && Count <= 65536)
		{
			Access::Blockers(Field).SetNumZeroed(Count);
			Access::Heights(Field).SetNumZeroed(Count);
		}
		Actor->FinishSpawning(Where);
		return Actor;
	}

	// The field tests' simulation: 0.1-hour steps, 1,000 catch-up hours, no drying, wetting,
	// reverting soil or seasons unless a test turns them on.
	inline void UseQuietSimulation(FScopedFarmSettings& Settings)
	{
		Settings->SimulationStepHours = 0.1f;
		Settings->MaxCatchUpHours = 1000.0f;
		Settings->StartHourOfDay = 6.0f;
		Settings->DryingPerHour = 0.0f;
		Settings->RainWettingPerHour = 0.0f;
		Settings->UntillAfterHours = 0.0f;
		Settings->Features.bSeasons = false;
	}

	// A world with one field at the origin (or at Where), no bake and no manager: farm hour 0.
	class FieldComponent : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			MountFarmContent();
			// Set before the world and its fields exist, so nothing begins play under other
			// values.
			UseQuietSimulation(Settings);
			Log = NewObject<UFieldTestEventLog>();
			// The fixture holds a raw pointer that the garbage collector does not see; rooting
			// keeps the log alive until TearDown.
			Log->AddToRoot();
			Test.CreateEmptyWorld();
			Test.StartPlay();
		}

		void TearDown() override { Log->RemoveFromRoot(); }

		UVellmoraFarmFieldComponent* Spawn(TFunctionRef<void(UVellmoraFarmFieldComponent*)> Configure, const FTransform& Where = FTransform())
		{
			UVellmoraFarmFieldComponent* Field = SpawnField(Test.GetWorld(), Configure, Where)->Field;
			// Bound after the field has begun play, so events raised while spawning are not in the
			// log.
			Log->Bind(Field);
			return Field;
		}

		UVellmoraFarmFieldComponent* Spawn()
		{
			return Spawn([](UVellmoraFarmFieldComponent*) {});
		}

		// Grows in every season and temperature; only water and time matter.
		UVellmoraCropDefinition* MakeCrop(float GrowthHours = 48.0f)
		{
			UVellmoraCropDefinition* Crop = NewObject<UVellmoraCropDefinition>();
			// Rooted because a test may hold the crop by a raw pointer alone.
			Crop->AddToRoot();
			Crop->GrowthHours = GrowthHours;
			Crop->MinTemperature = -100.0f;
			Crop->MaxTemperature = 100.0f;
			Crop->Seasons.bWinter = true;
			return Crop;
		}

		FVellmoraFarmCell& Plant(UVellmoraFarmFieldComponent* Field, int32 CellIndex, UVellmoraCropDefinition* Crop, float Moisture = 1.0f)
		{
			const uint8 Slot = Field->AcquireCropSlot(Crop);
			// Finish with the returned reference before adding or removing cells: entries live in
			// an array whose growth can move them.
			FVellmoraFarmCell& Cell = Field->AddCellEntry(CellIndex);
			Cell.Flags = Tilled;
			Cell.CropSlot = Slot;
			Cell.Moisture = Moisture;
			// No fertility unless the test sets it. The values are written straight into the entry
			// without a sync or a redraw, so a test that needs either must ask for it.
			Cell.Fertility = 0.0f;
			return Cell;
		}

		// Declared before the world, so it is destroyed after it: the world is still torn down
		// under the test's settings.
		FScopedFarmSettings Settings;
		FTestWorld Test;
		UFieldTestEventLog* Log = nullptr;
	};
}
