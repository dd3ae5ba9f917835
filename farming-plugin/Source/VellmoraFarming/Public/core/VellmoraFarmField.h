#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "VellmoraFarmField.generated.h"

// The actor a level designer places to make a farm field. Only the class exists so far.
UCLASS()
class VELLMORAFARMING_API AVellmoraFarmField : public AActor
{
	GENERATED_BODY()
};
