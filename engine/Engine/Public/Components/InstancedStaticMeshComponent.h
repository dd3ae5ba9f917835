#pragma once

#include "CoreMinimal.h"
#include "Components/StaticMeshComponent.h"
#include "InstancedStaticMeshComponent.generated.h"

// Many copies of one mesh, each with its own transform (kept in component
// space) and NumCustomDataFloats floats of custom data. Instance indices are
// stable. Each instance is a collision shape of its own (the mesh box under
// the instance and component transforms); hits report the instance in Item.
UCLASS(ClassGroup = "Rendering", meta = (BlueprintSpawnableComponent))
class ENGINE_API UInstancedStaticMeshComponent : public UStaticMeshComponent
{
	GENERATED_BODY()
public:
	UInstancedStaticMeshComponent();

	// Floats of custom data per instance. May be set directly: the data is
	// laid out again (keeping each instance's values, new ones 0) on next use.
	UPROPERTY(EditAnywhere, Category = "InstancedStaticMesh")
	int32 NumCustomDataFloats;

	// Distances from the viewer at which instances start fading out and are
	// gone; 0 means never.
	UPROPERTY(EditAnywhere, Category = "Culling")
	int32 InstanceStartCullDistance;
	UPROPERTY(EditAnywhere, Category = "Culling")
	int32 InstanceEndCullDistance;

	// Index of the new instance; INDEX_NONE when the component is being destroyed.
	virtual int32 AddInstance(const FTransform& InstanceTransform, bool bWorldSpace = false);
	// False for an index that is not an instance.
	virtual bool UpdateInstanceTransform(int32 InstanceIndex, const FTransform& NewInstanceTransform, bool bWorldSpace = false,
	                                     bool bMarkRenderStateDirty = false, bool bTeleport = false);
	// Sets instances StartInstanceIndex.. from the array; false (nothing
	// changed) when the range does not lie within the instances.
	virtual bool BatchUpdateInstancesTransforms(int32 StartInstanceIndex, const TArray<FTransform>& NewInstancesTransforms,
	                                            bool bWorldSpace = false, bool bMarkRenderStateDirty = false, bool bTeleport = false);
	bool GetInstanceTransform(int32 InstanceIndex, FTransform& OutInstanceTransform, bool bWorldSpace = false) const;
	int32 GetInstanceCount() const { return InstanceTransforms.Num(); }
	bool IsValidInstance(int32 InstanceIndex) const { return InstanceTransforms.IsValidIndex(InstanceIndex); }

	void SetNumCustomDataFloats(int32 InNumCustomDataFloats);
	// False for an invalid instance or data index.
	virtual bool SetCustomDataValue(int32 InstanceIndex, int32 CustomDataIndex, float CustomDataValue, bool bMarkRenderStateDirty = false);
	// 0 for an invalid instance or data index.
	float GetCustomDataValue(int32 InstanceIndex, int32 CustomDataIndex) const;

	void SetCullDistances(int32 StartCullDistance, int32 EndCullDistance);

	// Also marks the bounds stale: they are computed over every instance when next read (see
	// USceneComponent::Bounds), not on each of the many edits a frame may make.
	virtual void MarkRenderStateDirty() override;

	virtual FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const override;
	virtual int32 GetNumCollisionItems() const override { return InstanceTransforms.Num(); }
	virtual int32 GetCollisionItemIndexForResults(int32 Item) const override { return Item; }
	virtual bool GetCollisionItemBox(int32 Item, FCollisionOrientedBox& OutBox) const override;

private:
	void SyncCustomDataLayout() const;

	TArray<FTransform> InstanceTransforms;
	// NumCustomDataFloats floats per instance, instance after instance.
	mutable TArray<float> PerInstanceCustomData;
	mutable int32 CustomDataStride = 0;
};
