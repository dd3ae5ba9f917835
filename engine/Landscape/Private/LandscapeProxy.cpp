/*
 * Makes the heightfield component the root, so the actor's transform places the grid.
 */
#include "LandscapeProxy.h"

#include "LandscapeHeightfieldCollisionComponent.h"

ALandscapeProxy::ALandscapeProxy()
{
	CollisionComponent = CreateDefaultSubobject<ULandscapeHeightfieldCollisionComponent>(TEXT("CollisionComponent"));
	SetRootComponent(CollisionComponent);
}
