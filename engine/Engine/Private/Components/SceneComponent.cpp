/*
 * Places components in a tree and derives their world transforms from relative location, rotation
 * and scale. The relative values are the source: the transform setters, including the world-space
 * ones, convert to them and end in UpdateComponentToWorld, which recomputes the world transform,
 * the bounds and then the children. Attachment is held on both sides, AttachParent here and
 * AttachChildren in the parent, so both must change together. Attaching to oneself or to a
 * descendant is refused, which lets the upward walks and the downward recursion end.
 */
#include "Components/SceneComponent.h"
#include "GameFramework/Actor.h"
#include "Engine/World.h"

FAttachmentTransformRules FAttachmentTransformRules::KeepRelativeTransform(EAttachmentRule::KeepRelative, false);
FAttachmentTransformRules FAttachmentTransformRules::KeepWorldTransform(EAttachmentRule::KeepWorld, false);
// The longer form takes the rules for location, rotation and scale in that order, so here only
// scale keeps its world value.
FAttachmentTransformRules FAttachmentTransformRules::SnapToTargetNotIncludingScale(EAttachmentRule::SnapToTarget, EAttachmentRule::SnapToTarget, EAttachmentRule::KeepWorld, false);
FAttachmentTransformRules FAttachmentTransformRules::SnapToTargetIncludingScale(EAttachmentRule::SnapToTarget, false);
FDetachmentTransformRules FDetachmentTransformRules::KeepRelativeTransform(EDetachmentRule::KeepRelative, true);
FDetachmentTransformRules FDetachmentTransformRules::KeepWorldTransform(EDetachmentRule::KeepWorld, true);

USceneComponent::USceneComponent()
	: RelativeLocation(FVector::ZeroVector)
	, RelativeRotation(FRotator::ZeroRotator)
	, RelativeScale3D(FVector(1.0f, 1.0f, 1.0f))
	, bAbsoluteLocation(false)
	, bAbsoluteRotation(false)
	, bAbsoluteScale(false)
	, bVisible(true)
	, bHiddenInGame(false)
	, Mobility(EComponentMobility::Movable)
	, Bounds(FVector::ZeroVector, FVector::ZeroVector, 0.0f)
	, ComponentVelocity(FVector::ZeroVector)
	, ComponentToWorld(FTransform::Identity)
{
}

FTransform USceneComponent::GetRelativeTransform() const
{
	return FTransform(RelativeRotation.Quaternion(), RelativeLocation, RelativeScale3D);
}

// Composes the relative transform with the parent's, child first, then puts back the raw relative
// value for each part flagged absolute. With an unrotated, unscaled parent at X 100, a relative X
// of 10 gives 110, or 10 if bAbsoluteLocation is set. With no parent, the relative transform is
// the world one.
FTransform USceneComponent::CalcNewComponentToWorld(const FTransform& NewRelative) const
{
	if (!AttachParent)
	{
		return NewRelative;
	}
	FTransform World = NewRelative * AttachParent->GetComponentTransform();
	if (bAbsoluteLocation)
	{
		World.SetLocation(NewRelative.GetLocation());
	}
	if (bAbsoluteRotation)
	{
		World.SetRotation(NewRelative.GetRotation());
	}
	if (bAbsoluteScale)
	{
		World.SetScale3D(NewRelative.GetScale3D());
	}
	return World;
}

// Order matters: bounds are computed from the new ComponentToWorld, the hook runs with both
// updated, and the children then compose with the new transform, so one call refreshes the whole
// subtree.
void USceneComponent::UpdateComponentToWorld()
{
	ComponentToWorld = CalcNewComponentToWorld(GetRelativeTransform());
	UpdateBounds();
	OnUpdateTransform();
	PropagateTransform();
}

void USceneComponent::PropagateTransform()
{
	// Copy: a child's transform hook may change attachment.
	const TArray<USceneComponent*> Children = AttachChildren;
	for (USceneComponent* Child : Children)
	{
		// Skips a child that a sibling's hook detached or moved elsewhere during this loop.
		if (Child && Child->AttachParent == this)
		{
			Child->UpdateComponentToWorld();
		}
	}
}

void USceneComponent::OnUpdateTransform()
{
}

FBoxSphereBounds USceneComponent::CalcBounds(const FTransform& LocalToWorld) const
{
	return FBoxSphereBounds(LocalToWorld.GetLocation(), FVector::ZeroVector, 0.0f);
}

void USceneComponent::UpdateBounds()
{
	Bounds = CalcBounds(ComponentToWorld);
	bBoundsStale = false;
}

void USceneComponent::ConditionalUpdateBounds()
{
	if (bBoundsStale)
	{
		UpdateBounds();
	}
}

// Common end of the location and rotation setters. A caller with a rotator passes bKeepRotator so
// the angles are stored as given; a trip through a quaternion may return equivalent ones, such as
// -90 for a yaw of 270. Scale isn't touched.
void USceneComponent::SetRelativeTransformInternal(const FVector& Location, const FQuat& Rotation, bool bKeepRotator, const FRotator& Rotator)
{
	RelativeLocation = Location;
	RelativeRotation = bKeepRotator ? Rotator : Rotation.Rotator();
	UpdateComponentToWorld();
}

void USceneComponent::SetRelativeLocation(FVector NewLocation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	SetRelativeTransformInternal(NewLocation, FQuat::Identity, true, RelativeRotation);
}

void USceneComponent::SetRelativeRotation(FRotator NewRotation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	SetRelativeTransformInternal(RelativeLocation, FQuat::Identity, true, NewRotation);
}

void USceneComponent::SetRelativeRotation(const FQuat& NewRotation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	SetRelativeTransformInternal(RelativeLocation, NewRotation, false, FRotator::ZeroRotator);
}

void USceneComponent::SetRelativeScale3D(FVector NewScale3D)
{
	RelativeScale3D = NewScale3D;
	UpdateComponentToWorld();
}

void USceneComponent::SetRelativeLocationAndRotation(FVector NewLocation, FRotator NewRotation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	SetRelativeTransformInternal(NewLocation, FQuat::Identity, true, NewRotation);
}

void USceneComponent::SetRelativeLocationAndRotation(FVector NewLocation, const FQuat& NewRotation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	SetRelativeTransformInternal(NewLocation, NewRotation, false, FRotator::ZeroRotator);
}

void USceneComponent::SetRelativeTransform(const FTransform& NewTransform, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	// Scale is stored first so that the single update inside SetRelativeTransformInternal covers
	// all three parts.
	RelativeScale3D = NewTransform.GetScale3D();
	SetRelativeTransformInternal(NewTransform.GetLocation(), NewTransform.GetRotation(), false, FRotator::ZeroRotator);
}

void USceneComponent::AddRelativeLocation(FVector DeltaLocation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	SetRelativeLocation(RelativeLocation + DeltaLocation);
}

// Adds the angles axis by axis; it doesn't compose the two rotations.
void USceneComponent::AddRelativeRotation(FRotator DeltaRotation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	SetRelativeRotation(RelativeRotation + DeltaRotation);
}

// Inverse of CalcNewComponentToWorld: makes the target relative to the parent, but stores parts
// flagged absolute in world terms, since those bypass the parent there.
void USceneComponent::SetWorldTransform(const FTransform& NewTransform, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	FTransform NewRelative = NewTransform;
	if (AttachParent)
	{
		const FTransform& ParentToWorld = AttachParent->GetComponentTransform();
		NewRelative = NewTransform.GetRelativeTransform(ParentToWorld);
		if (bAbsoluteLocation)
		{
			NewRelative.SetLocation(NewTransform.GetLocation());
		}
		if (bAbsoluteRotation)
		{
			NewRelative.SetRotation(NewTransform.GetRotation());
		}
		if (bAbsoluteScale)
		{
			NewRelative.SetScale3D(NewTransform.GetScale3D());
		}
	}
	SetRelativeTransform(NewRelative);
}

// Changes only the relative location. The parent's inverse transform undoes its offset, rotation
// and scale: an unrotated parent at X 100 with scale 2 turns world X 120 into relative 10.
void USceneComponent::SetWorldLocation(FVector NewLocation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	if (!AttachParent || bAbsoluteLocation)
	{
		SetRelativeLocation(NewLocation);
		return;
	}
	SetRelativeLocation(AttachParent->GetComponentTransform().InverseTransformPosition(NewLocation));
}

void USceneComponent::SetWorldRotation(FRotator NewRotation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	if (!AttachParent || bAbsoluteRotation)
	{
		SetRelativeRotation(NewRotation);
		return;
	}
	SetWorldRotation(NewRotation.Quaternion());
}

// Starts from the current world transform so that location and scale carry over, then lets
// SetWorldTransform derive the relative values.
void USceneComponent::SetWorldRotation(const FQuat& NewRotation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	FTransform T = ComponentToWorld;
	T.SetRotation(NewRotation);
	SetWorldTransform(T);
}

void USceneComponent::SetWorldScale3D(FVector NewScale)
{
	FTransform T = ComponentToWorld;
	T.SetScale3D(NewScale);
	SetWorldTransform(T);
}

void USceneComponent::SetWorldLocationAndRotation(FVector NewLocation, FRotator NewRotation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	if (!AttachParent)
	{
		SetRelativeLocationAndRotation(NewLocation, NewRotation);
		return;
	}
	SetWorldLocationAndRotation(NewLocation, NewRotation.Quaternion());
}

void USceneComponent::SetWorldLocationAndRotation(FVector NewLocation, const FQuat& NewRotation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	FTransform T = ComponentToWorld;
	T.SetLocation(NewLocation);
	T.SetRotation(NewRotation);
	SetWorldTransform(T);
}

void USceneComponent::AddWorldOffset(FVector DeltaLocation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	SetWorldLocation(GetComponentLocation() + DeltaLocation);
}

FVector USceneComponent::GetForwardVector() const
{
	return ComponentToWorld.GetRotation().GetAxisX();
}

FVector USceneComponent::GetRightVector() const
{
	return ComponentToWorld.GetRotation().GetAxisY();
}

FVector USceneComponent::GetUpVector() const
{
	return ComponentToWorld.GetRotation().GetAxisZ();
}

// The relative values aren't converted, so switching a flag reinterprets them and can move the
// component: relative X 10 under an unrotated, unscaled parent at X 100 goes from world 110 to 10.
void USceneComponent::SetAbsolute(bool bNewAbsoluteLocation, bool bNewAbsoluteRotation, bool bNewAbsoluteScale)
{
	bAbsoluteLocation = bNewAbsoluteLocation;
	bAbsoluteRotation = bNewAbsoluteRotation;
	bAbsoluteScale = bNewAbsoluteScale;
	UpdateComponentToWorld();
}

// Links to a parent before registration without touching transforms; OnRegister computes them. A
// null parent unlinks while unregistered and does nothing afterwards. This component and its
// descendants are refused as parents, since a cycle would make the upward walks endless.
void USceneComponent::SetupAttachment(USceneComponent* InParent, FName InSocketName)
{
	if (InParent == this || (InParent && InParent->IsAttachedTo(this)))
	{
		return;
	}
	if (bRegistered)
	{
		// Too late for set-up: attach for real.
		if (InParent)
		{
			AttachToComponent(InParent, FAttachmentTransformRules::KeepRelativeTransform, InSocketName);
		}
		return;
	}
	RemoveFromParentChildren();
	AttachParent = InParent;
	AttachSocketName = InSocketName;
	if (AttachParent)
	{
		AttachParent->AttachChildren.AddUnique(this);
	}
}

// Reparents, then picks each relative part by its rule. For a component at world X 150 and an
// unrotated, unscaled parent at X 100, KeepWorld stores 50, SnapToTarget stores 0 and KeepRelative
// leaves the stored value. Returns false and changes nothing for a null parent, itself or a
// descendant.
bool USceneComponent::AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& AttachmentRules, FName SocketName)
{
	if (!Parent || Parent == this || Parent->IsAttachedTo(this))
	{
		return false;
	}
	const FTransform OldWorld = ComponentToWorld;
	RemoveFromParentChildren();
	AttachParent = Parent;
	AttachSocketName = SocketName;
	Parent->AttachChildren.AddUnique(this);

	const FTransform& ParentToWorld = Parent->GetComponentTransform();
	const FTransform WorldRelative = OldWorld.GetRelativeTransform(ParentToWorld);
	// The three candidates must share one type, since the lambda's return type is deduced from all
	// its returns.
	auto Pick = [](EAttachmentRule Rule, auto Kept, auto World, auto Snapped) {
		switch (Rule)
		{
		case EAttachmentRule::KeepWorld:
			return World;
		case EAttachmentRule::SnapToTarget:
			return Snapped;
		default:
			return Kept;
		}
	};
	const FVector NewLocation = Pick(AttachmentRules.LocationRule, RelativeLocation, WorldRelative.GetLocation(), FVector::ZeroVector);
	const FRotator NewRotation = Pick(AttachmentRules.RotationRule, RelativeRotation, WorldRelative.Rotator(), FRotator::ZeroRotator);
	const FVector NewScale = Pick(AttachmentRules.ScaleRule, RelativeScale3D, WorldRelative.GetScale3D(), FVector(1.0f, 1.0f, 1.0f));
	RelativeLocation = NewLocation;
	RelativeRotation = NewRotation;
	RelativeScale3D = NewScale;
	UpdateComponentToWorld();
	return true;
}

// Parts under KeepWorld take the old world value, because without a parent relative and world mean
// the same; the others keep their numbers and may jump. Does nothing when unattached.
void USceneComponent::DetachFromComponent(const FDetachmentTransformRules& DetachmentRules)
{
	if (!AttachParent)
	{
		return;
	}
	const FTransform OldWorld = ComponentToWorld;
	RemoveFromParentChildren();
	AttachParent = nullptr;
	AttachSocketName = NAME_None;
	if (DetachmentRules.LocationRule == EDetachmentRule::KeepWorld)
	{
		RelativeLocation = OldWorld.GetLocation();
	}
	if (DetachmentRules.RotationRule == EDetachmentRule::KeepWorld)
	{
		RelativeRotation = OldWorld.Rotator();
	}
	if (DetachmentRules.ScaleRule == EDetachmentRule::KeepWorld)
	{
		RelativeScale3D = OldWorld.GetScale3D();
	}
	UpdateComponentToWorld();
}

// Clears only the parent's side of the link, so callers must set AttachParent right after, as
// those above do.
void USceneComponent::RemoveFromParentChildren()
{
	if (AttachParent)
	{
		AttachParent->AttachChildren.Remove(this);
	}
}

// Climbs to the topmost component, which may belong to another actor, and returns that component's
// owner.
AActor* USceneComponent::GetAttachmentRootActor() const
{
	const USceneComponent* Top = this;
	while (Top->AttachParent)
	{
		Top = Top->AttachParent;
	}
	return Top->GetOwner();
}

// Walks the tree breadth first, with Pending as a queue that grows while it is read, so a parent
// comes before its children. Without bIncludeAllDescendants only this component is ever queued.
// Earlier contents of Children are dropped.
void USceneComponent::GetChildrenComponents(bool bIncludeAllDescendants, TArray<USceneComponent*>& Children) const
{
	Children.Reset();
	TArray<const USceneComponent*> Pending;
	Pending.Add(this);
	for (int32 i = 0; i < Pending.Num(); ++i)
	{
		for (USceneComponent* Child : Pending[i]->AttachChildren)
		{
			if (Child)
			{
				Children.Add(Child);
				if (bIncludeAllDescendants)
				{
					Pending.Add(Child);
				}
			}
		}
	}
}

// Tests for a strict ancestor: a component isn't attached to itself, so the attach methods check
// that case separately.
bool USceneComponent::IsAttachedTo(const USceneComponent* TestComp) const
{
	for (const USceneComponent* P = AttachParent; P; P = P->AttachParent)
	{
		if (P == TestComp)
		{
			return true;
		}
	}
	return false;
}

void USceneComponent::SetVisibility(bool bNewVisibility, bool bPropagateToChildren)
{
	if (bVisible != bNewVisibility)
	{
		bVisible = bNewVisibility;
		MarkRenderStateDirty();
	}
	// Runs even when this component's own flag didn't change. The list already holds all
	// descendants, so flags are set directly rather than by recursion.
	if (bPropagateToChildren)
	{
		TArray<USceneComponent*> Children;
		GetChildrenComponents(true, Children);
		for (USceneComponent* Child : Children)
		{
			if (Child->bVisible != bNewVisibility)
			{
				Child->bVisible = bNewVisibility;
				Child->MarkRenderStateDirty();
			}
		}
	}
}

void USceneComponent::SetHiddenInGame(bool bNewHidden, bool bPropagateToChildren)
{
	if (bHiddenInGame != bNewHidden)
	{
		bHiddenInGame = bNewHidden;
		MarkRenderStateDirty();
	}
	if (bPropagateToChildren)
	{
		TArray<USceneComponent*> Children;
		GetChildrenComponents(true, Children);
		for (USceneComponent* Child : Children)
		{
			Child->bHiddenInGame = bNewHidden;
		}
	}
}

// An attached parent's visibility plays no part here; without an owner, only the component's own
// flags count.
bool USceneComponent::ShouldRender() const
{
	const AActor* Owner = GetOwner();
	return bVisible && !bHiddenInGame && !(Owner && Owner->IsHidden());
}

void USceneComponent::SetMobility(EComponentMobility::Type NewMobility)
{
	Mobility = NewMobility;
}

void USceneComponent::OnRegister()
{
	Super::OnRegister();
	if (AttachParent)
	{
		// AddUnique, because SetupAttachment may have listed this component already.
		AttachParent->AttachChildren.AddUnique(this);
	}
	UpdateComponentToWorld();
}

void USceneComponent::OnUnregister()
{
	Super::OnUnregister();
}

// Lets go of children before leaving its own parent: they move to that parent if promotion is
// asked for and one exists, otherwise they become unattached. Both paths use KeepWorld so that
// they stay in place.
void USceneComponent::DestroyComponent(bool bPromoteChildren)
{
	if (bIsBeingDestroyed)
	{
		return;
	}
	USceneComponent* OldParent = AttachParent;
	// Copied because re-attaching or detaching a child removes it from AttachChildren.
	const TArray<USceneComponent*> Children = AttachChildren;
	for (USceneComponent* Child : Children)
	{
		if (!Child || Child->AttachParent != this)
		{
			continue;
		}
		if (bPromoteChildren && OldParent)
		{
			Child->AttachToComponent(OldParent, FAttachmentTransformRules::KeepWorldTransform);
		}
		else
		{
			Child->DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
		}
	}
	DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
	Super::DestroyComponent(bPromoteChildren);
}

// The world transform is derived again from the loaded relative values.
void USceneComponent::PostLoad()
{
	Super::PostLoad();
	UpdateComponentToWorld();
}
