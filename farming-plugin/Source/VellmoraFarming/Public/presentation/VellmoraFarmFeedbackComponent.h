#pragma once

#include "CoreMinimal.h"
#include "Components/SceneComponent.h"
#include "VellmoraFarmFeedbackComponent.generated.h"

// Sounds, effects and mesh bursts of farm actions; the manager carries it as its root.
// Only the class exists so far; playing feedback follows.
UCLASS(ClassGroup = (Farming), meta = (BlueprintSpawnableComponent))
class VELLMORAFARMING_API UVellmoraFarmFeedbackComponent : public USceneComponent
{
	GENERATED_BODY()

public:
	UVellmoraFarmFeedbackComponent();
};
