#pragma once

#include "CoreMinimal.h"
#include "Components/SceneComponent.h"
#include "Engine/EngineTypes.h"
#include "UObject/WeakObjectPtrTemplates.h"
#include "VellmoraFarmSprinklerComponent.generated.h"

class APawn;
class AVellmoraFarmManager;
class UVellmoraFarmWaterSourceComponent;

// A sprinkler: while it runs and has water, the fields keep every cell whose centre it reaches at
// least as moist as MoistureLevel. The server decides bRunning and bSupplied.
UCLASS(ClassGroup = (Farming), meta = (BlueprintSpawnableComponent))
class VELLMORAFARMING_API UVellmoraFarmSprinklerComponent : public USceneComponent
{
	GENERATED_BODY()

	// A load anchors the supply's clock again.
	friend class UVellmoraFarmingLibrary;
	friend class FVellmoraFarmObjectsTestAccess;
	// The inspect card tells a sprinkler that is off from one without supply.
	friend class UVellmoraFarmInspectWidget;

public:
	UVellmoraFarmSprinklerComponent();

	// Horizontal reach, measured to each cell's centre.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Sprinkler")
	float Radius = 260.0f;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Sprinkler")
	float MoistureLevel = 0.7f;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, ReplicatedUsing = OnRep_Running, Category = "Vellmora Farming|Sprinkler")
	bool bRunning = true;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Sprinkler")
	bool bNeedsWaterSupply = false;

	// Farthest water source used (3D distance).
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Sprinkler")
	float SupplyDistance = 800.0f;

	// Drawn from the source per farm hour while running.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Sprinkler")
	float WaterPerHour = 1.0f;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Sprinkler")
	bool bShowSpray = true;

	// Seconds between spray bursts.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Sprinkler")
	float SprayInterval = 0.12f;

	// The scene component on the owner that spins while watering.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Sprinkler")
	FComponentReference SpinningHead;

	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Vellmora Farming|Sprinkler")
	void SetRunning(bool bRun);

	// Running and supplied.
	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Sprinkler")
	bool IsWatering() const;

	UFUNCTION(BlueprintCallable, Category = "Vellmora Farming|Sprinkler")
	bool VellmoraGetInteraction(APawn* Interactor, FText& Prompt);

	UFUNCTION(BlueprintCallable, Category = "Vellmora Farming|Sprinkler")
	void VellmoraInteract(APawn* Interactor);

protected:
	virtual void BeginPlay() override;
	virtual void EndPlay(const EEndPlayReason::Type EndPlayReason) override;
	virtual void TickComponent(float DeltaTime, enum ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;
	virtual void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;

	UFUNCTION()
	void OnRep_Running();

	// Always true without bNeedsWaterSupply.
	UPROPERTY(Replicated)
	bool bSupplied = true;

	// Farm hours at the previous supply step.
	double LastFarmHours = -1.0;
	// The manager whose clock LastFarmHours was read from.
	TWeakObjectPtr<AVellmoraFarmManager> ClockManager;
	// Water owed to the source but not yet taken: a frame's share can be too small for the source's
	// single-precision store to register.
	double UndrawnWater = 0.0;
	// Seconds towards the next burst.
	float SprayTimer = 0.0f;
	// The head's yaw in degrees, 0 to 360.
	float SpinAngle = 0.0f;

private:
	// Server: follows the water sources in reach and draws from the nearest one.
	void UpdateSupply();
	// Takes the water owed, carrying what the source cannot register yet.
	void DrawWater(UVellmoraFarmWaterSourceComponent& Source, double Amount);
	// Machines that draw: spins the head and throws the spray.
	void UpdateSpray(float DeltaTime);
	void BumpIrrigationVersion();
};
