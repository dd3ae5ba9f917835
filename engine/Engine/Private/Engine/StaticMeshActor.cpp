/*
 * Builds an actor whose root is a mesh component with the block-all profile and static mobility,
 * both set before it becomes root.
 */
#include "Engine/StaticMeshActor.h"

#include "Components/StaticMeshComponent.h"
#include "Engine/CollisionProfile.h"

AStaticMeshActor::AStaticMeshActor()
{
	StaticMeshComponent = CreateDefaultSubobject<UStaticMeshComponent>(TEXT("StaticMeshComponent0"));
	StaticMeshComponent->SetCollisionProfileName(UCollisionProfile::BlockAll_ProfileName);
	StaticMeshComponent->SetMobility(EComponentMobility::Static);
	SetRootComponent(StaticMeshComponent);
}
