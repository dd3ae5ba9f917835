#pragma once

#include "CoreMinimal.h"
#include "Components/SceneComponent.h"
#include "VellmoraFarmCompostComponent.generated.h"

class APawn;

// A compost bin: every ItemsPerCompost compostable items turn into one unit of compost over
// HoursPerCompost farm hours. The server keeps the state; it is replicated for prompts and the card.
UCLASS(ClassGroup = (Farming), meta = (BlueprintSpawnableComponent))
class VELLMORAFARMING_API UVellmoraFarmCompostComponent : public USceneComponent
{
	GENERATED_BODY()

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
};
