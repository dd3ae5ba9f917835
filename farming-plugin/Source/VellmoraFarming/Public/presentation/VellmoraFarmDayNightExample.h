#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "VellmoraFarmDayNightExample.generated.h"

class ADirectionalLight;
class ASkyLight;

// A sample actor that lights the level by the farm clock: it turns and tints the sun by the hour of
// day, scales the sun and sky light between day and night, and darkens both in the rain. It only
// reads the farm manager; each frame's lighting follows from the hour and the rain alone.
UCLASS(Blueprintable, ClassGroup = (Farming))
class VELLMORAFARMING_API AVellmoraFarmDayNightExample : public AActor
{
	GENERATED_BODY()

public:
	AVellmoraFarmDayNightExample();

	// Found at begin play when empty.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Day and Night")
	ADirectionalLight* Sun = nullptr;

	// Found at begin play when empty.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Day and Night")
	ASkyLight* Sky = nullptr;

	// The sun's yaw in degrees at 12:00.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Day and Night")
	float SunYaw = 140.f;

	// The sun's elevation in degrees at 12:00.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Day and Night")
	float NoonElevation = 58.f;

	// The light factor at night (1 by day).
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Day and Night")
	float NightLight = 0.32f;

protected:
	virtual void BeginPlay() override;
	virtual void Tick(float DeltaTime) override;

private:
	// The lights' intensities at begin play; negative leaves that light's intensity alone.
	float BaseSunIntensity = -1.f;
	float BaseSkyIntensity = -1.f;
};
