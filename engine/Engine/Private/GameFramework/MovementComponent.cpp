/*
 * Ties a movement component to the scene component it moves and copies Velocity to it on request.
 * The target defaults to the owner's root, and one that is already set is kept. Gravity comes from
 * the physics volume found at the target's location.
 */
#include "GameFramework/MovementComponent.h"

#include "GameFramework/PhysicsVolume.h"
#include "Engine/World.h"
#include "Engine/HitResult.h"
#include "CollisionQueryParams.h"

UMovementComponent::UMovementComponent()
	: UpdatedComponent(nullptr)
	, Velocity(FVector::ZeroVector)
{
	// Without this flag the engine does not call InitializeComponent.
	bWantsInitializeComponent = true;
}

void UMovementComponent::SetUpdatedComponent(USceneComponent* NewUpdatedComponent)
{
	UpdatedComponent = NewUpdatedComponent;
}

void UMovementComponent::InitializeComponent()
{
	Super::InitializeComponent();
	// Still null when the owner had no root component at registration.
	if (!UpdatedComponent)
	{
		if (AActor* Owner = GetOwner())
		{
			SetUpdatedComponent(Owner->GetRootComponent());
		}
	}
}

void UMovementComponent::OnRegister()
{
	Super::OnRegister();
	if (!UpdatedComponent)
	{
		if (AActor* Owner = GetOwner())
		{
			SetUpdatedComponent(Owner->GetRootComponent());
		}
	}
}

float UMovementComponent::GetGravityZ() const
{
	const APhysicsVolume* Volume = GetPhysicsVolume();
	return Volume ? Volume->GetGravityZ() : -980.0f;
}

APhysicsVolume* UMovementComponent::GetPhysicsVolume() const
{
	UWorld* World = GetWorld();
	if (!World)
	{
		return nullptr;
	}
	// Falls back from the component to the owner, then to the world origin.
	const FVector Location = UpdatedComponent ? UpdatedComponent->GetComponentLocation() : (GetOwner() ? GetOwner()->GetActorLocation() : FVector::ZeroVector);
	return APhysicsVolume::FindVolumeAt(World, Location);
}

void UMovementComponent::UpdateComponentVelocity()
{
	if (UpdatedComponent)
	{
		UpdatedComponent->ComponentVelocity = Velocity;
	}
}
