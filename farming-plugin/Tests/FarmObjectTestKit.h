/*
 * Spawns single farm objects for tests, drives their components by hand and holds the farm clock
 * still, so that water, spray and compost change only by amounts a test chooses. The spawn helpers
 * build an actor from FarmObjectTestTypes.h through SpawnObject and return its component, whose
 * hidden state the access class then exposes. FarmObjects supplies the world and the manager they
 * work with.
 */
#pragma once

#include "CoreMinimal.h"
#include "Engine/World.h"
#include "FarmObjectTestTypes.h"
#include "FeedbackTestKit.h"
#include "Templates/Function.h"
#include "core/VellmoraFarmManager.h"
#include "core/VellmoraFarmSubsystem.h"

#include <gtest/gtest.h>

// What the farm object tests reach inside the water source, the sprinkler and the compost bin.
class FVellmoraFarmObjectsTestAccess
{
public:
	// These accessors return references, so a test can set the state as well as read it. A write
	// goes straight to the field and runs none of the component's own code.
	static float& StoredWater(UVellmoraFarmWaterSourceComponent* Source) { return Source->StoredWater; }
	static bool& Supplied(UVellmoraFarmSprinklerComponent* Sprinkler) { return Sprinkler->bSupplied; }
	static float& SprayTimer(UVellmoraFarmSprinklerComponent* Sprinkler) { return Sprinkler->SprayTimer; }
	static float& SpinAngle(UVellmoraFarmSprinklerComponent* Sprinkler) { return Sprinkler->SpinAngle; }
	static int32& Ready(UVellmoraFarmCompostComponent* Bin) { return Bin->CompostReady; }
	static int32& Inside(UVellmoraFarmCompostComponent* Bin) { return Bin->ItemsInside; }
	static float& Progress(UVellmoraFarmCompostComponent* Bin) { return Bin->Progress; }

	// One tick of the component, whatever its interval.
	static void Tick(UActorComponent* Component, float DeltaTime)
	{
		// Calls TickComponent directly, which is why the interval plays no part. A component of
		// another class, or null, matches no cast and is ignored.
		if (auto* Source = Cast<UVellmoraFarmWaterSourceComponent>(Component))
		{
			Source->TickComponent(DeltaTime, LEVELTICK_All, nullptr);
		}
		else if (auto* Sprinkler = Cast<UVellmoraFarmSprinklerComponent>(Component))
		{
			Sprinkler->TickComponent(DeltaTime, LEVELTICK_All, nullptr);
		}
		else if (auto* Bin = Cast<UVellmoraFarmCompostComponent>(Component))
		{
			Bin->TickComponent(DeltaTime, LEVELTICK_All, nullptr);
		}
	}
	// Ends play for the component alone, with whatever reason the test passes; the actor is not
	// destroyed.
	static void EndPlay(UVellmoraFarmWaterSourceComponent* Source, EEndPlayReason::Type Reason) { Source->EndPlay(Reason); }
};

namespace FarmObjectTest
{
	using Access = FVellmoraFarmObjectsTestAccess;

	// An actor of a test class at Location, configured before it begins play.
	template <class TActor>
	TActor* SpawnObject(UWorld* World, const FVector& Location, TFunctionRef<void(TActor*)> Configure)
	{
		FActorSpawnParameters Params;
		// Deferring holds the actor back until FinishSpawning, so BeginPlay already sees what
		// Configure set. Location is applied there too, so Configure must not rely on the actor's
		// position.
		Params.bDeferConstruction = true;
		TActor* Actor = Cast<TActor>(World->SpawnActor(TActor::StaticClass(), nullptr, nullptr, Params));
		Configure(Actor);
		Actor->FinishSpawning(FTransform(Location));
		return Actor;
	}

	// A finite source: with the default capacity, a Water of 10 starts it at 10 of 40.
	inline UVellmoraFarmWaterSourceComponent* SpawnBarrel(UWorld* World, const FVector& Location, float Water, float Capacity = 40.0f)
	{
		return SpawnObject<AWaterSourceTestActor>(World, Location, [&](AWaterSourceTestActor* Actor) {
			Actor->Source->bInfinite = false;
			Actor->Source->Capacity = Capacity;
			Actor->Source->StartWater = Water;
		})->Source;
	}

	// Configures nothing, so the source keeps its class defaults, bInfinite included.
	inline UVellmoraFarmWaterSourceComponent* SpawnWell(UWorld* World, const FVector& Location)
	{
		return SpawnObject<AWaterSourceTestActor>(World, Location, [](AWaterSourceTestActor*) {})->Source;
	}

	// A sprinkler that needs a supply and throws no spray unless asked.
	inline UVellmoraFarmSprinklerComponent* SpawnSprinkler(UWorld* World, const FVector& Location, TFunctionRef<void(UVellmoraFarmSprinklerComponent*)> Configure)
	{
		return SpawnObject<ASprinklerTestActor>(World, Location, [&](ASprinklerTestActor* Actor) {
			// Set before Configure runs, so a test's own values win over these two.
			Actor->Sprinkler->bNeedsWaterSupply = true;
			Actor->Sprinkler->bShowSpray = false;
			Configure(Actor->Sprinkler);
		})->Sprinkler;
	}

	inline UVellmoraFarmCompostComponent* SpawnBin(UWorld* World, TFunctionRef<void(UVellmoraFarmCompostComponent*)> Configure)
	{
		return SpawnObject<ACompostTestActor>(World, FVector::ZeroVector, [&](ACompostTestActor* Actor) { Configure(Actor->Bin); })->Bin;
	}

	// Meant to be read before and after an action and compared.
	inline int32 IrrigationVersion(UWorld* World)
	{
		return UVellmoraFarmSubsystem::Get(World)->IrrigationVersion;
	}

	// A playing game world whose manager's clock stands still at farm hour 100 until a test moves it.
	class FarmObjects : public FeedbackTest::FeedbackWorld
	{
	protected:
		void SetUp() override
		{
			// The base goes first because the lines below need Manager. Pausing before setting the
			// hour leaves no moment for the clock to run on from 100.
			FeedbackWorld::SetUp();
			Manager->SetClockPaused(true);
			Manager->SetFarmHours(100.0f);
		}

		UWorld* World() const { return Test.GetWorld(); }

		// Adds to the field itself, so it works while the clock is paused: 2.5 takes hour 100 to
		// 102.5.
		void AdvanceHours(double Hours) { Manager->FarmHours += Hours; }
	};
}
