#pragma once

#include "CoreMinimal.h"
#include "Particles/ParticleSystem.h"
#include "NiagaraSystem.generated.h"

// An effect asset of the Niagara effects module. Nothing is simulated; spawns
// are reported to the presentation event sink.
UCLASS(BlueprintType)
class NIAGARA_API UNiagaraSystem : public UFXSystemAsset
{
	GENERATED_BODY()
};
