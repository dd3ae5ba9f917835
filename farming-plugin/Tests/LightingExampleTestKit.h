#pragma once

#include "CoreMinimal.h"
#include "Components/InstancedStaticMeshComponent.h"
#include "Engine/DirectionalLight.h"
#include "Engine/World.h"
#include "FarmTestKit.h"
#include "Testing/TestWorld.h"
#include "core/VellmoraFarmManager.h"
#include "core/VellmoraFarmSubsystem.h"
#include "presentation/VellmoraFarmWeatherExample.h"

#include <gtest/gtest.h>

// What the weather tests reach inside the example: its drops and shower plan.
class FVellmoraFarmWeatherExampleTestAccess
{
public:
	using AExample = AVellmoraFarmWeatherExample;
	static UInstancedStaticMeshComponent* Drops(const AExample* Weather) { return Weather->Drops; }
	static TArray<FVector>& Positions(AExample* Weather) { return Weather->DropPositions; }
	static float ShownRain(const AExample* Weather) { return Weather->ShownRain; }
	static bool ShowerActive(const AExample* Weather) { return Weather->bShowerActive; }
	static double ShowerEnd(const AExample* Weather) { return Weather->ShowerEndHours; }
	static double NextShower(const AExample* Weather) { return Weather->NextShowerHours; }
	static void UpdateDrops(AExample* Weather, float DeltaTime, float Rain) { Weather->UpdateDrops(DeltaTime, Rain); }
};

namespace LightingTest
{
	// Spawns an actor with its properties set before it begins play, as a level places it.
	template <class TActor>
	TActor* SpawnPlaced(UWorld* World, TFunctionRef<void(TActor&)> Configure, const FVector& Location = FVector::ZeroVector)
	{
		FActorSpawnParameters Params;
		Params.bDeferConstruction = true;
		TActor* Actor = World->SpawnActor<TActor>(Location, FRotator::ZeroRotator, Params);
		Configure(*Actor);
		Actor->FinishSpawning(FTransform(Location));
		return Actor;
	}

	inline ADirectionalLight* SpawnSun(UWorld* World, float Intensity)
	{
		ADirectionalLight* Sun = World->SpawnActor<ADirectionalLight>();
		Sun->GetLightComponent()->SetIntensity(Intensity);
		return Sun;
	}

	// A playing game world with the plug-in's content mounted; the manager is made on demand, with
	// its clock paused so the tests set the hour.
	class LightingWorld : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			MountFarmContent();
			Test.CreateEmptyWorld();
			Test.StartPlay();
		}

		UWorld* World() const { return Test.GetWorld(); }

		AVellmoraFarmManager* MakeManager()
		{
			AVellmoraFarmManager* Manager = UVellmoraFarmSubsystem::Get(World())->GetManager(true);
			Manager->SetClockPaused(true);
			return Manager;
		}

		// Moves the paused clock forward to the next time the day shows Hour.
		static void SetHourOfDay(AVellmoraFarmManager* Manager, float Hour)
		{
			const float Ahead = FMath::Fmod(Hour - Manager->GetHourOfDay() + 24.f, 24.f);
			Manager->SetFarmHours(float(Manager->GetFarmHours() + Ahead));
		}

		FScopedFarmSettings Settings;
		FTestWorld Test;
	};
}
