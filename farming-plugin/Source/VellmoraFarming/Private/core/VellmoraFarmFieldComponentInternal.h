#pragma once

#include "CoreMinimal.h"
#include "core/VellmoraFarmSettings.h"

class AActor;
class ULevel;

// What the field component's concern files share; not part of the component's interface.
namespace VellmoraFieldInternal
{
	// Farm hours to a simulation step index; INT64_MIN (unanchored) when the value has no int64 form.
	inline int64 StepIndexAt(double Hours, float StepHours)
	{
		const double Step = FMath::FloorToDouble(Hours / (double)StepHours + 0.0000001);
		if (!(Step >= -9.2233720368547758e18 && Step < 9.2233720368547758e18))
		{
			return INT64_MIN;
		}
		return (int64)Step;
	}

	// Short package name of the level that holds Owner, play-in-editor prefix removed; empty without
	// a level. Part of every derived field id, so a map names its fields alike in editor and game.
	FString MapShortNameOf(const ULevel* Level);
	FString MapShortNameOf(const AActor* Owner);

	// Bare soil (and a dead crop's) share of the drying rate.
	constexpr float BareSoilWaterUse = 0.6f;

	// How much faster soil dries in the heat: 1 up to 20 degrees, more for every degree above.
	inline float HeatDryingFactor(float Temperature, const UVellmoraFarmSettings& Settings)
	{
		return FMath::Max(Temperature - 20.0f, 0.0f) * Settings.HeatDryingPerDegree + 1.0f;
	}
}
