#pragma once

#include "CoreMinimal.h"
#include "Sound/SoundBase.h"
#include "SoundWave.generated.h"

// A recorded sound, e.g. as a content asset:
//   Duration=2.5
//   bLooping=True
UCLASS(BlueprintType)
class ENGINE_API USoundWave : public USoundBase
{
	GENERATED_BODY()
public:
	USoundWave();

	UPROPERTY(EditAnywhere, Category = "Sound")
	uint8 bLooping : 1;

	virtual float GetDuration() const override;
};
