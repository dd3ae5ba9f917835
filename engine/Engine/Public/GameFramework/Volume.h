#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "Volume.generated.h"

class UBrushComponent;

// A region of the level with a box shape (its brush component).
UCLASS()
class ENGINE_API AVolume : public AActor
{
	GENERATED_BODY()
public:
	AVolume();

	UBrushComponent* GetBrushComponent() const { return BrushComponent; }
	bool EncompassesPoint(FVector Point, float SphereRadius = 0.0f, float* OutDistanceToPoint = nullptr) const;

protected:
	UPROPERTY(VisibleAnywhere, Category = "Brush")
	UBrushComponent* BrushComponent;
};
