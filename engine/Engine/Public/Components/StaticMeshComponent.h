#pragma once

#include "CoreMinimal.h"
#include "Components/PrimitiveComponent.h"
#include "Engine/StaticMesh.h"
#include "StaticMeshComponent.generated.h"

// Shows one static mesh. Its collision shape is the mesh's bounding box under
// the component transform; without a mesh it has none. Defaults to the
// "BlockAllDynamic" preset.
UCLASS(ClassGroup = "Rendering", meta = (BlueprintSpawnableComponent))
class ENGINE_API UStaticMeshComponent : public UPrimitiveComponent
{
	GENERATED_BODY()
public:
	UStaticMeshComponent();

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "StaticMesh")
	UStaticMesh* StaticMesh;

	// False when the mesh is already set; otherwise updates bounds and marks
	// the render state dirty.
	virtual bool SetStaticMesh(UStaticMesh* NewMesh);
	UStaticMesh* GetStaticMesh() const { return StaticMesh; }

	virtual FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const override;
	virtual bool GetCollisionItemBox(int32 Item, FCollisionOrientedBox& OutBox) const override;
};
