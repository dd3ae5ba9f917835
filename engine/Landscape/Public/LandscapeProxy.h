#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "LandscapeHeightfieldCollisionComponent.h"
#include "LandscapeProxy.generated.h"

// Terrain: a heightfield collision component as root, at static mobility.
UCLASS(Abstract)
class LANDSCAPE_API ALandscapeProxy : public AActor
{
	GENERATED_BODY()
public:
	ALandscapeProxy();

	// Named "CollisionComponent".
	ULandscapeHeightfieldCollisionComponent* GetCollisionComponent() const { return CollisionComponent; }

protected:
	UPROPERTY(VisibleAnywhere, Category = "Landscape")
	ULandscapeHeightfieldCollisionComponent* CollisionComponent;
};
