/*
 * Keeps many placements of one mesh in a single component. Transforms are stored relative to the
 * component, and custom floats sit in one flat array, a fixed stride per instance, in the same
 * order. Since the float count can differ from the layout in use, the custom data methods and
 * AddInstance first call SyncCustomDataLayout. Changes to instances mark the bounds stale, and the
 * bounds are then built from all instance boxes.
 */
#include "Components/InstancedStaticMeshComponent.h"
#include "Components/StaticMeshBounds.h"

#include "Collision/CollisionGeometry.h"

namespace
{
	bool IsExactIdentity(const FTransform& Transform)
	{
		// Compared exactly, because a nearly identical transform still needs converting or its
		// small offset would be lost.
		return Transform.GetRotation() == FQuat::Identity && Transform.GetTranslation() == FVector::ZeroVector &&
		       Transform.GetScale3D() == FVector(1.f, 1.f, 1.f);
	}
}

UInstancedStaticMeshComponent::UInstancedStaticMeshComponent()
{
	NumCustomDataFloats = 0;
	InstanceStartCullDistance = 0;
	InstanceEndCullDistance = 0;
}

int32 UInstancedStaticMeshComponent::AddInstance(const FTransform& InstanceTransform, bool bWorldSpace)
{
	if (IsBeingDestroyed() || IsPendingKill())
	{
		return INDEX_NONE;
	}
	// Must come before the new transform is added, so that the zeroed floats appended below match
	// both the stride and the instance count.
	SyncCustomDataLayout();
	const int32 Index = InstanceTransforms.Add(bWorldSpace ? InstanceTransform.GetRelativeTransform(GetComponentTransform()) : InstanceTransform);
	PerInstanceCustomData.AddZeroed(CustomDataStride);
	MarkRenderStateDirty();
	return Index;
}

bool UInstancedStaticMeshComponent::UpdateInstanceTransform(int32 InstanceIndex, const FTransform& NewInstanceTransform, bool bWorldSpace,
                                                            bool bMarkRenderStateDirty, bool bTeleport)
{
	if (!InstanceTransforms.IsValidIndex(InstanceIndex))
	{
		return false;
	}
	InstanceTransforms[InstanceIndex] = bWorldSpace ? NewInstanceTransform.GetRelativeTransform(GetComponentTransform()) : NewInstanceTransform;
	// Bounds go stale even when the caller declines the render update, since the instance has
	// moved either way.
	MarkBoundsStale();
	if (bMarkRenderStateDirty)
	{
		MarkRenderStateDirty();
	}
	return true;
}

bool UInstancedStaticMeshComponent::BatchUpdateInstancesTransforms(int32 StartInstanceIndex, const TArray<FTransform>& NewInstancesTransforms,
                                                                   bool bWorldSpace, bool bMarkRenderStateDirty, bool bTeleport)
{
	const int32 Count = NewInstancesTransforms.Num();
	// The batch is applied whole or not at all. With 10 instances, 3 transforms starting at 8 are
	// refused because only 2 slots remain. Subtracting avoids the overflow that adding start and
	// count could cause.
	if (StartInstanceIndex < 0 || Count > InstanceTransforms.Num() - StartInstanceIndex)
	{
		return false;
	}
	const FTransform& ComponentTransform = GetComponentTransform();
	// Relative to an identity component a world transform is itself; pools that keep world
	// transforms stand at the identity, and the full conversion was most of a large batch's cost.
	const bool bConvert = bWorldSpace && !IsExactIdentity(ComponentTransform);
	for (int32 i = 0; i < Count; ++i)
	{
		const FTransform& New = NewInstancesTransforms[i];
		InstanceTransforms[StartInstanceIndex + i] = bConvert ? New.GetRelativeTransform(ComponentTransform) : New;
	}
	MarkBoundsStale();
	if (bMarkRenderStateDirty)
	{
		MarkRenderStateDirty();
	}
	return true;
}

bool UInstancedStaticMeshComponent::GetInstanceTransform(int32 InstanceIndex, FTransform& OutInstanceTransform, bool bWorldSpace) const
{
	if (!InstanceTransforms.IsValidIndex(InstanceIndex))
	{
		return false;
	}
	// The instance transform is applied first and the component's second, which undoes the
	// relative conversion made when storing.
	OutInstanceTransform = bWorldSpace ? InstanceTransforms[InstanceIndex] * GetComponentTransform() : InstanceTransforms[InstanceIndex];
	return true;
}

void UInstancedStaticMeshComponent::SyncCustomDataLayout() const
{
	const int32 NewStride = FMath::Max(NumCustomDataFloats, 0);
	const int32 NumInstances = InstanceTransforms.Num();
	// Both tests are needed: the stride may be unchanged while the array length no longer fits the
	// instance count.
	if (NewStride == CustomDataStride && PerInstanceCustomData.Num() == NumInstances * NewStride)
	{
		return;
	}
	TArray<float> NewData;
	// Zero filling gives newly added floats a defined value.
	NewData.SetNumZeroed(NumInstances * NewStride);
	// Growing keeps all old floats of an instance; shrinking drops the last ones.
	const int32 Keep = FMath::Min(NewStride, CustomDataStride);
	for (int32 Instance = 0; Instance < NumInstances; ++Instance)
	{
		for (int32 i = 0; i < Keep; ++i)
		{
			// Going from stride 2 to 3 moves the first float of instance 1 from index 2 to index
			// 3.
			const int32 OldIndex = Instance * CustomDataStride + i;
			if (PerInstanceCustomData.IsValidIndex(OldIndex))
			{
				NewData[Instance * NewStride + i] = PerInstanceCustomData[OldIndex];
			}
		}
	}
	PerInstanceCustomData = MoveTemp(NewData);
	// The stride changes only after copying, because the old positions are computed from it.
	CustomDataStride = NewStride;
}

void UInstancedStaticMeshComponent::SetNumCustomDataFloats(int32 InNumCustomDataFloats)
{
	NumCustomDataFloats = FMath::Max(InNumCustomDataFloats, 0);
	SyncCustomDataLayout();
}

bool UInstancedStaticMeshComponent::SetCustomDataValue(int32 InstanceIndex, int32 CustomDataIndex, float CustomDataValue, bool bMarkRenderStateDirty)
{
	SyncCustomDataLayout();
	if (!InstanceTransforms.IsValidIndex(InstanceIndex) || CustomDataIndex < 0 || CustomDataIndex >= CustomDataStride)
	{
		return false;
	}
	// With stride 3, float 1 of instance 2 is at index 7.
	PerInstanceCustomData[InstanceIndex * CustomDataStride + CustomDataIndex] = CustomDataValue;
	if (bMarkRenderStateDirty)
	{
		MarkRenderStateDirty();
	}
	return true;
}

float UInstancedStaticMeshComponent::GetCustomDataValue(int32 InstanceIndex, int32 CustomDataIndex) const
{
	// Even this const read may rebuild the array, so it is not a pure read.
	SyncCustomDataLayout();
	if (!InstanceTransforms.IsValidIndex(InstanceIndex) || CustomDataIndex < 0 || CustomDataIndex >= CustomDataStride)
	{
		return 0.f;
	}
	return PerInstanceCustomData[InstanceIndex * CustomDataStride + CustomDataIndex];
}

void UInstancedStaticMeshComponent::SetCullDistances(int32 StartCullDistance, int32 EndCullDistance)
{
	// Setting the same distances again causes no render update.
	if (InstanceStartCullDistance != StartCullDistance || InstanceEndCullDistance != EndCullDistance)
	{
		InstanceStartCullDistance = StartCullDistance;
		InstanceEndCullDistance = EndCullDistance;
		MarkRenderStateDirty();
	}
}

void UInstancedStaticMeshComponent::MarkRenderStateDirty()
{
	Super::MarkRenderStateDirty();
	// Every path that dirties the render state therefore refreshes the bounds too, including
	// AddInstance, which does not do so itself.
	MarkBoundsStale();
}

FBoxSphereBounds UInstancedStaticMeshComponent::CalcBounds(const FTransform& LocalToWorld) const
{
	// With nothing to enclose, the bounds shrink to a point at the component's location.
	if (!StaticMesh || InstanceTransforms.Num() == 0)
	{
		return FBoxSphereBounds(LocalToWorld.GetLocation(), FVector::ZeroVector, 0.f);
	}
	// ForceInit starts with an empty box, so the world origin is not drawn into the total.
	FBox Total(ForceInit);
	for (const FTransform& Instance : InstanceTransforms)
	{
		Total += VeStaticMesh::TransformedMeshBox(StaticMesh, Instance * LocalToWorld);
	}
	return FBoxSphereBounds(Total);
}

bool UInstancedStaticMeshComponent::GetCollisionItemBox(int32 Item, FCollisionOrientedBox& OutBox) const
{
	if (!StaticMesh || !InstanceTransforms.IsValidIndex(Item))
	{
		return false;
	}
	const FBox Local = StaticMesh->GetBoundingBox();
	// The mesh's box need not be centred on its origin, so its centre is passed along with the
	// extent. Item is the instance index.
	OutBox = FCollisionOrientedBox::FromLocalBox(InstanceTransforms[Item] * GetComponentTransform(), Local.GetCenter(), Local.GetExtent());
	return true;
}
