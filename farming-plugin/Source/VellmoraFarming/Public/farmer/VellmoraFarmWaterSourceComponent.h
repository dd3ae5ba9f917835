#pragma once

#include "CoreMinimal.h"
#include "Components/SceneComponent.h"
#include "Engine/EngineTypes.h"
#include "UObject/WeakObjectPtrTemplates.h"
#include "core/VellmoraFarmTypes.h"
#include "VellmoraFarmWaterSourceComponent.generated.h"

class APawn;
class AVellmoraFarmManager;
class UActorComponent;
struct FVellmoraFarmWaterSaveData;

// The save identity of a water source or compost bin: SourceId when set, else one derived from the
// map, the owner actor and the component.
VELLMORAFARMING_API FName ResolvedSourceId(const UActorComponent* Component, FName SourceId);

// A well or barrel that stores water. A well never runs dry; a barrel (bInfinite off) fills with rain
// and empties as players and sprinklers take from it. The server owns the amount.
UCLASS(ClassGroup = (Farming), meta = (BlueprintSpawnableComponent))
class VELLMORAFARMING_API UVellmoraFarmWaterSourceComponent : public USceneComponent
{
	GENERATED_BODY()

	// Saving and loading read and restore the amount and the clock anchor.
	friend class UVellmoraFarmingLibrary;
	friend class FVellmoraFarmObjectsTestAccess;

public:
	UVellmoraFarmWaterSourceComponent();

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Water")
	FText DisplayName = NSLOCTEXT("VellmoraFarming", "Well", "Well");

	// An infinite source is not saved.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Water")
	bool bInfinite = true;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Water")
	float Capacity = 40.0f;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Water")
	float StartWater = 20.0f;

	// At rain intensity 1.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Water")
	float RainFillPerHour = 12.0f;

	// A farmer uses the larger of this and its own range.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Water")
	float UseDistance = 320.0f;

	// None derives one (ResolvedSourceId).
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Water")
	FName SourceId;

	// The scene component on the owner that shows the water surface.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Water")
	FComponentReference WaterLevelMesh;

	// Relative height of the surface when empty (X) and full (Y).
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Water")
	FVector2D WaterLevelRange = FVector2D(10.0f, 80.0f);

	UPROPERTY(BlueprintAssignable, Category = "Vellmora Farming|Water")
	FVellmoraFarmWaterSourceSignature OnWaterChanged;

	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Vellmora Farming|Water")
	void AddWater(float Amount);

	// Returns the water given.
	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Vellmora Farming|Water")
	float TakeWater(float Amount);

	// Capacity for an infinite source.
	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Water")
	float GetStoredWater() const;

	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Water")
	bool HasWater() const;

	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Water")
	FName GetResolvedSourceId() const;

	UFUNCTION(BlueprintCallable, Category = "Vellmora Farming|Water")
	bool VellmoraGetInteraction(APawn* Interactor, FText& Prompt);

	UFUNCTION(BlueprintCallable, Category = "Vellmora Farming|Water")
	void VellmoraInteract(APawn* Interactor);

	// Places the level mesh for the current amount; the load calls it too.
	void UpdateLevelMesh();

	// Server: the amount of a parked or saved record, clamped to the tank, shown and announced.
	void ApplySavedRecord(const FVellmoraFarmWaterSaveData& Record);

protected:
	virtual void BeginPlay() override;
	virtual void EndPlay(const EEndPlayReason::Type EndPlayReason) override;
	virtual void TickComponent(float DeltaTime, enum ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;
	virtual void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;

	UFUNCTION()
	void OnRep_StoredWater();

	UPROPERTY(ReplicatedUsing = OnRep_StoredWater)
	float StoredWater = 0.0f;

	// Farm hours at the previous tick; rain fills by the elapsed farm hours.
	double LastFarmHours = -1.0;
	// The manager whose clock LastFarmHours was read from.
	TWeakObjectPtr<AVellmoraFarmManager> ClockManager;

private:
	// Below 0 (or not a number) reads 0, above Capacity reads Capacity.
	float ClampToTank(float Value) const;
	// Server: announces a change of the stored amount when it is worth showing.
	void NotifyStoredWaterChange(float OldWater);
};
