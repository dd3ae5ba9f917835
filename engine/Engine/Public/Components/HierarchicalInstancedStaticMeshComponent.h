#pragma once

#include "CoreMinimal.h"
#include "Components/InstancedStaticMeshComponent.h"
#include "HierarchicalInstancedStaticMeshComponent.generated.h"

// Instanced meshes culled by a spatial tree in the engine; the stand-in draws
// nothing, so it behaves exactly like its base.
UCLASS(ClassGroup = "Rendering", meta = (BlueprintSpawnableComponent))
class ENGINE_API UHierarchicalInstancedStaticMeshComponent : public UInstancedStaticMeshComponent
{
	GENERATED_BODY()
public:
	UHierarchicalInstancedStaticMeshComponent();
};
