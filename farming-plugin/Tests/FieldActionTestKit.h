#pragma once

#include "CoreMinimal.h"
#include "FieldActionTestTypes.h"
#include "FieldTestKit.h"
#include "GameFramework/Pawn.h"
#include "Internationalization/Text.h"
#include "core/VellmoraFarmManager.h"
#include "core/VellmoraFarmSubsystem.h"
#include "farmer/VellmoraFarmTestInventory.h"

#include <gtest/gtest.h>

namespace FieldActionTest
{
	using FieldTest::Access;
	using namespace VellmoraCellFlags;

	inline std::string Str(const FText& Text) { return Text.ToString().ToUtf8(); }
	inline std::string Str(const FString& Text) { return Text.ToUtf8(); }

	// The field world of the field tests with its manager's clock paused at farm hour 100, an event
	// log for the cell actions and crops with a display name.
	class FieldActions : public FieldTest::FieldComponent
	{
	protected:
		void SetUp() override
		{
			FieldComponent::SetUp();
			Events = NewObject<UFieldActionEventLog>();
			Events->AddToRoot();
			Manager = UVellmoraFarmSubsystem::Get(Test.GetWorld())->GetManager(true);
			ASSERT_NE(Manager, nullptr);
			Manager->SetClockPaused(true);
			Manager->SetFarmHours(100.0f);
		}

		void TearDown() override
		{
			Events->RemoveFromRoot();
			FieldComponent::TearDown();
		}

		UVellmoraFarmFieldComponent* SpawnLogged(TFunctionRef<void(UVellmoraFarmFieldComponent*)> Configure = [](UVellmoraFarmFieldComponent*) {})
		{
			UVellmoraFarmFieldComponent* Field = Spawn(Configure);
			Events->Bind(Field);
			return Field;
		}

		// A field whose feedback calls are noted, configured before it begins play.
		UFieldFeedbackField* SpawnNoted(TFunctionRef<void(UVellmoraFarmFieldComponent*)> Configure = [](UVellmoraFarmFieldComponent*) {})
		{
			FActorSpawnParameters Params;
			Params.bDeferConstruction = true;
			AFieldFeedbackTestActor* Actor = Cast<AFieldFeedbackTestActor>(Test.GetWorld()->SpawnActor(AFieldFeedbackTestActor::StaticClass(), nullptr, nullptr, Params));
			Configure(Actor->Field);
			const int32 Count = Actor->Field->Columns * Actor->Field->Rows;
			Access::Blockers(Actor->Field).SetNumZeroed(Count);
			Access::Heights(Actor->Field).SetNumZeroed(Count);
			Actor->FinishSpawning(FTransform());
			Events->Bind(Actor->Field);
			return Actor->Field;
		}

		UVellmoraCropDefinition* MakeNamedCrop(const TCHAR* Name, float GrowthHours = 48.0f)
		{
			UVellmoraCropDefinition* Crop = MakeCrop(GrowthHours);
			Crop->DisplayName = FText::FromString(Name);
			return Crop;
		}

		// A ripe crop on a tilled cell, the way the simulation leaves it.
		FVellmoraFarmCell& Ripe(UVellmoraFarmFieldComponent* Field, int32 CellIndex, UVellmoraCropDefinition* Crop)
		{
			FVellmoraFarmCell& Cell = Plant(Field, CellIndex, Crop);
			Cell.Growth = 1.0f;
			Cell.SetFlag(VellmoraCellFlags::Ripe, true);
			return Cell;
		}

		// Moves the clock on without running any field, as time passes between their runs.
		void Pend(double Hours) { Manager->FarmHours += Hours; }

		double Now() const { return Manager->GetFarmHours(); }

		// A pawn looking straight down at a world point from 200 above it.
		APawn* SpawnPawnAbove(const FVector& Target)
		{
			APawn* Pawn = Test.GetWorld()->SpawnActor<AFieldHandTestPawn>();
			Pawn->SetActorLocationAndRotation(Target + FVector(0, 0, 200), FRotator(-90.0f, 0.0f, 0.0f));
			return Pawn;
		}

		UVellmoraFarmTestInventory* GiveInventory(AActor* Actor, int32 FreeSpace)
		{
			UVellmoraFarmTestInventory* Inventory = NewObject<UVellmoraFarmTestInventory>(Actor);
			Inventory->FreeSpace = FreeSpace;
			return Inventory;
		}

		AVellmoraFarmManager* Manager = nullptr;
		UFieldActionEventLog* Events = nullptr;
	};
}
