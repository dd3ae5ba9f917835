#pragma once

#include "CoreMinimal.h"
#include "Components/SceneComponent.h"
#include "core/VellmoraFarmTypes.h"
#include "VellmoraFarmFeedbackComponent.generated.h"

class AActor;
class UStaticMesh;

// Sounds, effects and mesh bursts of farm actions; the manager carries it as its root.
// Only the class and the calls the field makes exist so far; playing feedback follows.
UCLASS(ClassGroup = (Farming), meta = (BlueprintSpawnableComponent))
class VELLMORAFARMING_API UVellmoraFarmFeedbackComponent : public USceneComponent
{
	GENERATED_BODY()

public:
	UVellmoraFarmFeedbackComponent();

	// The sound, effect and bursts of one feedback at Location; Instigator (may be null) aims the spray.
	UFUNCTION(BlueprintCallable, Category = "Vellmora Farming|Feedback")
	void PlayFeedback(EVellmoraFarmFeedback Feedback, FVector Location, AActor* Instigator);

	// Shows Mesh at Transform briefly, then flies it into Target when one is given.
	UFUNCTION(BlueprintCallable, Category = "Vellmora Farming|Feedback")
	void PlayPop(UStaticMesh* Mesh, FTransform Transform, AActor* Target);
};
