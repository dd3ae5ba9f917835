#pragma once

#include "CoreMinimal.h"
#include "Components/ActorComponent.h"
#include "core/VellmoraFarmTypes.h"
#include "VellmoraFarmWaterSourceComponent.generated.h"

// A well or barrel that stores water. Only the class exists so far.
UCLASS(ClassGroup = (Farming), meta = (BlueprintSpawnableComponent))
class VELLMORAFARMING_API UVellmoraFarmWaterSourceComponent : public UActorComponent
{
	GENERATED_BODY()
};
