#pragma once

#include "CoreMinimal.h"
#include "Components/ActorComponent.h"
#include "MovementComponent.generated.h"

class USceneComponent;
class APhysicsVolume;

// Moves a scene component (its owner's root by default) with a velocity.
UCLASS(Abstract)
class ENGINE_API UMovementComponent : public UActorComponent
{
	GENERATED_BODY()
public:
	UMovementComponent();

	UPROPERTY()
	USceneComponent* UpdatedComponent;

	UPROPERTY(EditAnywhere, Category = "Velocity")
	FVector Velocity;

	virtual void SetUpdatedComponent(USceneComponent* NewUpdatedComponent);
	virtual void InitializeComponent() override;
	virtual void OnRegister() override;
	virtual float GetGravityZ() const;
	virtual float GetMaxSpeed() const { return 0.0f; }
	// The highest-priority physics volume that holds the updated component, else the world's default.
	APhysicsVolume* GetPhysicsVolume() const;
	void UpdateComponentVelocity();
};
