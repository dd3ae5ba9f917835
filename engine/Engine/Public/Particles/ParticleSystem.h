#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "ParticleSystem.generated.h"

// Any effect asset: the base of particle systems and of the Niagara module's systems.
UCLASS(Abstract, BlueprintType)
class ENGINE_API UFXSystemAsset : public UObject
{
	GENERATED_BODY()
};

// A particle effect asset. The stand-in simulates no particles; spawns are
// reported to the presentation event sink.
UCLASS(BlueprintType)
class ENGINE_API UParticleSystem : public UFXSystemAsset
{
	GENERATED_BODY()
};
