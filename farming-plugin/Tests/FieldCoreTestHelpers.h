/*
 * Supplies the fixture for tests that run a farm field in a small world of its own. The fixture
 * saves the shared settings, sets plain values for them, creates an event log and starts play
 * before a test body runs. Spawn then lets the test configure a field before it begins play, and
 * MakeCrop and Plant put crops into it. Settings go back to their saved values when the fixture is
 * destroyed.
 */
#pragma once

#include "CoreMinimal.h"
#include "Engine/World.h"
#include "FieldCoreTestTypes.h"
#include "Misc/PackageName.h"
#include "Testing/TestWorld.h"
#include "core/VellmoraCropDefinition.h"
#include "core/VellmoraFarmFieldComponent.h"
#include "core/VellmoraFarmSettings.h"

#include <gtest/gtest.h>

// Opens the field's internals to tests. The arrays and the last step are returned by reference, so
// a test can change them in place.
class FVellmoraFieldCoreTestAccess
{
public:
	static TArray<FVellmoraFarmCell>& Items(UVellmoraFarmFieldComponent* Field) { return Field->Cells.Items; }
	static TArray<uint8>& Blockers(UVellmoraFarmFieldComponent* Field) { return Field->CellBlockers; }
	static TArray<int16>& Heights(UVellmoraFarmFieldComponent* Field) { return Field->GroundHeights; }
	static void ClampGrid(UVellmoraFarmFieldComponent* Field) { Field->ClampGrid(); }
	static int64& LastStep(UVellmoraFarmFieldComponent* Field) { return Field->LastStep; }
	// Runs the end of play with a chosen reason, without having to destroy the actor or change
	// level.
	static void EndPlay(UVellmoraFarmFieldComponent* Field, EEndPlayReason::Type Reason) { Field->EndPlay(Reason); }
};

namespace FieldCoreTest
{
	using Access = FVellmoraFieldCoreTestAccess;
	using namespace VellmoraCellFlags;

	// The settings these tests change, put back when a test ends.
	class FScopedFieldSettings
	{
	public:
		// Works on the class default object, which the whole process shares, so a value left
		// changed would leak into later tests.
		FScopedFieldSettings() : Settings(GetMutableDefault<UVellmoraFarmSettings>()), Saved(*Settings) {}
		~FScopedFieldSettings()
		{
			Settings->SimulationStepHours = Saved.SimulationStepHours;
			Settings->MaxCatchUpHours = Saved.MaxCatchUpHours;
			Settings->StartHourOfDay = Saved.StartHourOfDay;
			Settings->DryingPerHour = Saved.DryingPerHour;
			Settings->HeatDryingPerDegree = Saved.HeatDryingPerDegree;
			Settings->RainWettingPerHour = Saved.RainWettingPerHour;
			Settings->UntillAfterHours = Saved.UntillAfterHours;
			Settings->BaseFertility = Saved.BaseFertility;
			Settings->IndoorTemperature = Saved.IndoorTemperature;
			Settings->Features = Saved.Features;
		}
		UVellmoraFarmSettings* operator->() const { return Settings; }

	private:
		// Copies single values because a UObject can't be copied whole. A test that changes
		// another setting needs it added here, in the constructor and in the destructor above.
		struct FValues
		{
			explicit FValues(const UVellmoraFarmSettings& S)
				: SimulationStepHours(S.SimulationStepHours), MaxCatchUpHours(S.MaxCatchUpHours), StartHourOfDay(S.StartHourOfDay)
				, DryingPerHour(S.DryingPerHour), HeatDryingPerDegree(S.HeatDryingPerDegree), RainWettingPerHour(S.RainWettingPerHour)
				, UntillAfterHours(S.UntillAfterHours), BaseFertility(S.BaseFertility), IndoorTemperature(S.IndoorTemperature), Features(S.Features)
			{
			}
			float SimulationStepHours, MaxCatchUpHours, StartHourOfDay, DryingPerHour, HeatDryingPerDegree, RainWettingPerHour;
			float UntillAfterHours, BaseFertility, IndoorTemperature;
			FVellmoraFarmFeatures Features;
		};
		// Must stay declared before Saved, which is initialised by reading through this pointer.
		UVellmoraFarmSettings* Settings;
		FValues Saved;
	};

	// A world with one field at the origin (or at Where), no bake and no manager: farm hour 0.
	class FieldCore : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			FPackageName::RegisterMountPoint(TEXT("/VellmoraFarming/"), FString(VE_SOURCE_DIR) + TEXT("/farming-plugin/Content/"));
			// A step of 0.1 hours gives ten steps per farm hour. Drying, rain and untilling are
			// switched off below, so a test sees only the effects it turns on itself.
			Settings->SimulationStepHours = 0.1f;
			Settings->MaxCatchUpHours = 1000.0f;
			Settings->StartHourOfDay = 6.0f;
			Settings->DryingPerHour = 0.0f;
			Settings->RainWettingPerHour = 0.0f;
			Settings->UntillAfterHours = 0.0f;
			Settings->Features.bSeasons = false;
			Log = NewObject<UFieldCoreEventLog>();
			// The fixture is not a UObject, so its pointer doesn't keep the log alive; rooting
			// does until TearDown.
			Log->AddToRoot();
			Test.CreateEmptyWorld();
			Test.StartPlay();
		}

		void TearDown() override { Log->RemoveFromRoot(); }

		UVellmoraFarmFieldComponent* Spawn(TFunctionRef<void(UVellmoraFarmFieldComponent*)> Configure, const FTransform& Where = FTransform())
		{
			FActorSpawnParameters Params;
			// Holds back begin play until FinishSpawning, so that Configure and the stored bake
			// come first.
			Params.bDeferConstruction = true;
			AFieldCoreTestActor* Actor = Cast<AFieldCoreTestActor>(Test.GetWorld()->SpawnActor(AFieldCoreTestActor::StaticClass(), nullptr, nullptr, Params));
			UVellmoraFarmFieldComponent* Field = Actor->Field;
			Field->bFollowGround = false;
			Configure(Field);
			// A stored bake of the right size keeps begin play from tracing.
			const int32 Count = FMath::Clamp(Field->Columns, 1, 65536) * FMath::Clamp(Field->Rows, 1, 65536);
			// Arrays that Configure has already sized for the grid are kept, so a test can supply
			// its own blockers and heights.
			if (Access::Blockers(Field).Num() != Count && Count <= 65536)
			{
				Access::Blockers(Field).SetNumZeroed(Count);
				Access::Heights(Field).SetNumZeroed(Count);
			}
			Actor->FinishSpawning(Where);
			// Bound after the spawn has finished, so events raised during begin play are not in
			// the log.
			Field->OnCellChanged.AddDynamic(Log, &UFieldCoreEventLog::HandleChanged);
			Field->OnCropRipe.AddDynamic(Log, &UFieldCoreEventLog::HandleRipe);
			Field->OnCropWithered.AddDynamic(Log, &UFieldCoreEventLog::HandleWithered);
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
			// Rooted because a test usually holds the crop in a local pointer, which garbage
			// collection doesn't see.
			Crop->AddToRoot();
			Crop->GrowthHours = GrowthHours;
			Crop->MinTemperature = -100.0f;
			Crop->MaxTemperature = 100.0f;
			Crop->Seasons.bWinter = true;
			return Crop;
		}

		// Writes the entry directly, so no planting rules apply and no starting care is given. The
		// returned reference points into the entry array and may dangle once another cell is added
		// or removed.
		FVellmoraFarmCell& Plant(UVellmoraFarmFieldComponent* Field, int32 CellIndex, UVellmoraCropDefinition* Crop, float Moisture = 1.0f)
		{
			const uint8 Slot = Field->AcquireCropSlot(Crop);
			FVellmoraFarmCell& Cell = Field->AddCellEntry(CellIndex);
			// Replaces all flags, so replanting a cell also clears an earlier ripe mark.
			Cell.Flags = Tilled;
			Cell.CropSlot = Slot;
			Cell.Moisture = Moisture;
			Cell.Fertility = 0.0f;
			return Cell;
		}

		// Declared first and therefore destroyed last: the world is torn down while the test's
		// settings still apply.
		FScopedFieldSettings Settings;
		FTestWorld Test;
		UFieldCoreEventLog* Log = nullptr;
	};

}
