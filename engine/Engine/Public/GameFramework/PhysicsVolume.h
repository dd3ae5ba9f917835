#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Volume.h"
#include "PhysicsVolume.generated.h"

// A volume that changes how things move inside it; pawns ask for the one they are in.
UCLASS()
class ENGINE_API APhysicsVolume : public AVolume
{
	GENERATED_BODY()
public:
	APhysicsVolume();

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "PhysicsVolume")
	uint8 bWaterVolume : 1;
	// Where volumes overlap, the higher priority wins.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "PhysicsVolume")
	int32 Priority;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "PhysicsVolume")
	float TerminalVelocity;

	virtual float GetGravityZ() const;
	// The highest-priority volume of World holding Location, else World's default volume.
	static APhysicsVolume* FindVolumeAt(const UWorld* World, const FVector& Location);
	virtual bool IsOverlapInVolume(const class USceneComponent& TestComponent) const;
};

// The volume of every place that is in no other physics volume.
UCLASS(Transient)
class ENGINE_API ADefaultPhysicsVolume : public APhysicsVolume
{
	GENERATED_BODY()
public:
	ADefaultPhysicsVolume();
	virtual bool IsOverlapInVolume(const class USceneComponent& TestComponent) const override { return true; }
};
