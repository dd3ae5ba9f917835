#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "StaticMesh.generated.h"

// A mesh asset. The stand-in keeps no triangles: a mesh is its local bounding
// box, which is also its collision shape.
UCLASS(BlueprintType)
class ENGINE_API UStaticMesh : public UObject
{
	GENERATED_BODY()
public:
	UStaticMesh();

	// Local-space bounds of the geometry, e.g. in a mesh asset:
	// BoundingBox=(Min=(X=-50,Y=-50,Z=0),Max=(X=50,Y=50,Z=80),IsValid=True)
	UPROPERTY(EditAnywhere, Category = "StaticMesh")
	FBox BoundingBox;

	FBox GetBoundingBox() const { return BoundingBox; }
	FBoxSphereBounds GetBounds() const;
};
