#pragma once

#include "CoreMinimal.h"
#include "core/VellmoraFarmField.h"
#include "VellmoraFarmLand.generated.h"

// A free-land chunk: a field spawned where a player first tills open ground. Only the chunk
// coordinates exist so far.
UCLASS(NotPlaceable)
class VELLMORAFARMING_API AVellmoraFarmLand : public AVellmoraFarmField
{
	GENERATED_BODY()

public:
	UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Field")
	FIntPoint Chunk = FIntPoint(0, 0);
};
