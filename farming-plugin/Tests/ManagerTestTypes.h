#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "core/VellmoraFarmSubsystem.h"
#include "core/VellmoraFarmTypes.h"
#include "ManagerTestTypes.generated.h"

// Reads the farm clock in its own begin play, as fields and farm objects do to anchor on it.
UCLASS()
class AManagerTestClockReader : public AActor
{
	GENERATED_BODY()

public:
	virtual void BeginPlay() override
	{
		Super::BeginPlay();
		AnchoredHours = UVellmoraFarmSubsystem::GetFarmHoursNow(this);
	}

	double AnchoredHours = -1.0;
};

// Collects the manager's clock and rain events in the order they were raised.
UCLASS()
class UManagerTestEventLog : public UObject
{
	GENERATED_BODY()

public:
	UFUNCTION()
	void OnHour(int32 HourOfDay) { Hours.Add(HourOfDay); }

	UFUNCTION()
	void OnDay(int32 Day) { Days.Add(Day); }

	UFUNCTION()
	void OnSeason(EVellmoraFarmSeason Season) { Seasons.Add(Season); }

	UFUNCTION()
	void OnRain(float Intensity) { Rains.Add(Intensity); }

	TArray<int32> Hours;
	TArray<int32> Days;
	TArray<EVellmoraFarmSeason> Seasons;
	TArray<float> Rains;
};
