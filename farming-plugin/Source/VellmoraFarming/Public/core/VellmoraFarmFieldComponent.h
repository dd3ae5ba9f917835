#pragma once

#include "CoreMinimal.h"
#include "Components/ActorComponent.h"
#include "VellmoraFarmTypes.h"
#include "VellmoraFarmFieldComponent.generated.h"

// One field's grid of cells. Only what other farm code already calls exists so far; the grid,
// simulation and cell actions follow.
UCLASS(ClassGroup = (Farming), meta = (BlueprintSpawnableComponent))
class VELLMORAFARMING_API UVellmoraFarmFieldComponent : public UActorComponent
{
	GENERATED_BODY()

public:
	// Brings the cells up to TargetHours; bNoRain runs the whole stretch dry (a load's catch-up).
	void SimulateTo(double TargetHours, bool bNoRain);

	// Resamples the field's terrain offset and biome from the world's climate source.
	void UpdateClimate();

	// Save identity of the field.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Farm")
	FName FieldId;
};
