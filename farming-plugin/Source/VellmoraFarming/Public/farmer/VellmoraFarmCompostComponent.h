#pragma once

#include "CoreMinimal.h"
#include "Components/SceneComponent.h"
#include "UObject/WeakObjectPtrTemplates.h"
#include "core/VellmoraFarmTypes.h"
#include "VellmoraFarmCompostComponent.generated.h"

class APawn;
class AVellmoraFarmManager;
class UVellmoraFarmerComponent;
struct FVellmoraFarmWaterSaveData;

// A compost bin: every ItemsPerCompost compostable items turn into one unit of compost over
// HoursPerCompost farm hours. The server keeps the state; it is replicated for prompts and the card.
UCLASS(ClassGroup = (Farming), meta = (BlueprintSpawnableComponent))
class VELLMORAFARMING_API UVellmoraFarmCompostComponent : public USceneComponent
{
	GENERATED_BODY()

	// Saving and loading read and restore the contents.
	friend class UVellmoraFarmingLibrary;
	// The farmer's use input plays the bin's own use feedback.
	friend class UVellmoraFarmerComponent;
	friend class FVellmoraFarmObjectsTestAccess;

public:
	UVellmoraFarmCompostComponent();

	// Item handed out for each unit of compost.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Compost")
	FName CompostItemId = FName(TEXT("Compost"));

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Compost")
	int32 ItemsPerCompost = 3;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Compost")
	float HoursPerCompost = 12.0f;

	// Most ready units the bin holds; also bounds what it accepts.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Compost")
	int32 MaxStored = 10;

	// None derives one (ResolvedSourceId).
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Compost")
	FName SourceId;

	// Returns the items accepted.
	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Vellmora Farming|Compost")
	int32 AddMaterial(int32 Count);

	// Returns the units taken.
	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Vellmora Farming|Compost")
	int32 TakeCompost(int32 Max);

	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Compost")
	int32 GetCompostReady() const { return CompostReady; }

	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Compost")
	int32 GetItemsInside() const { return ItemsInside; }

	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Compost")
	float GetProgress() const { return Progress; }

	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Compost")
	FName GetResolvedSourceId() const;

	UFUNCTION(BlueprintCallable, Category = "Vellmora Farming|Compost")
	bool VellmoraGetInteraction(APawn* Interactor, FText& Prompt);

	UFUNCTION(BlueprintCallable, Category = "Vellmora Farming|Compost")
	void VellmoraInteract(APawn* Interactor);

	// Server: the contents of a parked or saved record, made safe for this bin (numbers that are not
	// finite read 0; ready units at most MaxStored, items inside at most what the capacity rule lets
	// in beside them; progress 0..1), composting on from the clock now. Whatever a record holds, the
	// bin ends as one its own use could have left.
	void ApplySavedRecord(const FVellmoraFarmWaterSaveData& Record);

protected:
	virtual void BeginPlay() override;
	virtual void TickComponent(float DeltaTime, enum ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;
	virtual void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;

	UPROPERTY(Replicated)
	int32 CompostReady = 0;

	// Items waiting to rot.
	UPROPERTY(Replicated)
	int32 ItemsInside = 0;

	// 0..1, of the unit being made.
	UPROPERTY(Replicated)
	float Progress = 0.0f;

	// Farm hours at the previous tick; composting runs on the elapsed farm hours.
	double LastFarmHours = -1.0;
	// The manager whose clock LastFarmHours was read from.
	TWeakObjectPtr<AVellmoraFarmManager> ClockManager;

private:
	// Turns items into compost over Hours farm hours.
	void Compost(float Hours);
	// Items a unit uses up; a setting below 0 counts as 0, so no unit makes items.
	int32 GetItemsPerUnit() const;
	// Items the bin may hold beside ReadyUnits of compost, so that all of them can still become
	// compost within MaxStored; without overflow for any settings.
	int32 GetCapacityBeside(int32 ReadyUnits) const;
	// The bin's use is played through the acting farmer's multicast, else where the server draws.
	void PlayUseFeedback(UVellmoraFarmerComponent* Farmer, EVellmoraFarmFeedback Feedback, APawn* Interactor);
};
