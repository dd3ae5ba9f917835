#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "VellmoraFarmWeatherExample.generated.h"

class ADirectionalLight;
class AVellmoraFarmManager;
class UInstancedStaticMeshComponent;

// A sample actor that shows the farm manager's rain: falling drops around the viewer, a sun that
// dims while it rains, and (on the server) random showers on the farm clock. The rain itself is the
// manager's; this actor only drives and shows it.
UCLASS(Blueprintable, ClassGroup = (Farming))
class VELLMORAFARMING_API AVellmoraFarmWeatherExample : public AActor
{
	GENERATED_BODY()

	friend class FVellmoraFarmWeatherExampleTestAccess;

public:
	AVellmoraFarmWeatherExample();

	// Rain intensity set when rain starts.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Weather")
	float RainStrength = 0.8f;

	// Start showers on the farm clock (server).
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Weather")
	bool bRandomShowers = false;

	// Mean farm hours from one shower's end to the next start.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Weather")
	float HoursBetweenShowers = 30.f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Weather")
	float ShowerHours = 3.f;

	// Drop instances; 0 means no drops.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Weather")
	int32 MaxDrops = 2200;

	// Dimmed while it rains.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Weather")
	ADirectionalLight* Sun = nullptr;

	// Sun intensity factor at full rain.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Weather")
	float RainSunMultiplier = 0.45f;

	// A manager exists (none is spawned) and it rains.
	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Weather")
	bool IsRaining() const;

	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Vellmora Farming|Weather")
	void SetRaining(bool bRain);

	// Also ends a running random shower's hold on the rain; the next shower stays planned.
	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Vellmora Farming|Weather")
	void ToggleRain();

protected:
	virtual void BeginPlay() override;
	virtual void Tick(float DeltaTime) override;

	// Moves every drop by DeltaTime, places it around the viewer and shows as many as Rain (0..1)
	// asks for, in one batch update.
	void UpdateDrops(float DeltaTime, float Rain);

	UPROPERTY(Transient)
	UInstancedStaticMeshComponent* Drops = nullptr;

private:
	void CreateDrops();
	void UpdateShowers(AVellmoraFarmManager& Manager);
	AVellmoraFarmManager* FindManager(bool bSpawnIfMissing) const;

	// Each drop's place in the rain box: x and y in -1000..1000, z in 0..1200.
	TArray<FVector> DropPositions;
	// Kept between frames so a frame allocates nothing.
	TArray<FTransform> DropTransforms;
	// Eased towards the manager's intensity.
	float ShownRain = 0.f;
	// Some drop was visible after the last update.
	bool bDropsVisible = false;
	// The sun's intensity at begin play; negative means no dimming.
	float BaseSunIntensity = -1.f;
	bool bShowerActive = false;
	double ShowerEndHours = 0.0;
	// Negative until the first tick plans the first shower.
	double NextShowerHours = -1.0;
};
