#pragma once

#include "CoreMinimal.h"
#include "core/VellmoraFarmField.h"
#include "VellmoraFarmLand.generated.h"

// A free-land chunk: a field spawned where a player first tills open ground, covering one square
// chunk of the world and named after it. It exists only through spawning.
UCLASS(NotPlaceable)
class VELLMORAFARMING_API AVellmoraFarmLand : public AVellmoraFarmField
{
	GENERATED_BODY()

public:
	AVellmoraFarmLand();

	// Sent once with the actor, so a client lays out the same grid and id as the server.
	UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Replicated, Category = "Vellmora Farming|Field")
	FIntPoint Chunk = FIntPoint(0, 0);

	// Lays the field out over the chunk and names it after the chunk.
	void InitChunk(FIntPoint NewChunk);

	// "FarmLand_<X>_<Y>": depends on the coordinates only, so the record finds its chunk again.
	static FName MakeFieldId(const FIntPoint& InChunk);

	virtual void BeginPlay() override;
	virtual void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;
};
