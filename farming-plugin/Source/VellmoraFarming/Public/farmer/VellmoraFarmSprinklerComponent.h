#pragma once

#include "CoreMinimal.h"
#include "Components/ActorComponent.h"
#include "VellmoraFarmSprinklerComponent.generated.h"

// A sprinkler that irrigates the cells in its radius. Only the class exists so far.
UCLASS(ClassGroup = (Farming), meta = (BlueprintSpawnableComponent))
class VELLMORAFARMING_API UVellmoraFarmSprinklerComponent : public UActorComponent
{
	GENERATED_BODY()
};
