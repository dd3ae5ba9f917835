#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "Info.generated.h"

// An actor with no shape of its own that carries game-wide state.
UCLASS(Abstract)
class ENGINE_API AInfo : public AActor
{
	GENERATED_BODY()
public:
	AInfo();
};
