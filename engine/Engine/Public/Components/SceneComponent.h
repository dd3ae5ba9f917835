#pragma once

#include "CoreMinimal.h"
#include "Components/ActorComponent.h"
#include "Math/BoxSphereBounds.h"
#include "SceneComponent.generated.h"

struct FHitResult;

// A component with a transform, attachment to a parent, visibility and mobility.
// The world transform is kept up to date eagerly: every change of a relative
// transform, of the parent or of the absolute flags updates this component and
// its attached children at once.
UCLASS()
class ENGINE_API USceneComponent : public UActorComponent
{
	GENERATED_BODY()
public:
	USceneComponent();

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Transform")
	FVector RelativeLocation;
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Transform")
	FRotator RelativeRotation;
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Transform")
	FVector RelativeScale3D;

	UPROPERTY(EditAnywhere, Category = "Transform")
	uint8 bAbsoluteLocation : 1;
	UPROPERTY(EditAnywhere, Category = "Transform")
	uint8 bAbsoluteRotation : 1;
	UPROPERTY(EditAnywhere, Category = "Transform")
	uint8 bAbsoluteScale : 1;
	UPROPERTY(EditAnywhere, Category = "Rendering")
	uint8 bVisible : 1;
	UPROPERTY(EditAnywhere, Category = "Rendering")
	uint8 bHiddenInGame : 1;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Mobility")
	TEnumAsByte<EComponentMobility::Type> Mobility;

	// Bounds in world space, refreshed whenever the transform changes. A component whose bounds
	// cost a walk over many parts (an instanced mesh) marks them stale on edits instead; they are
	// computed when read: UpdateBounds, ConditionalUpdateBounds, or a query that reports the component.
	FBoxSphereBounds Bounds;
	// Velocity reported by GetVelocity of the owning actor when this is its root.
	FVector ComponentVelocity;

	// Attachment
	void SetupAttachment(USceneComponent* InParent, FName InSocketName = NAME_None);
	bool AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& AttachmentRules, FName SocketName = NAME_None);
	void DetachFromComponent(const FDetachmentTransformRules& DetachmentRules);
	USceneComponent* GetAttachParent() const { return AttachParent; }
	AActor* GetAttachmentRootActor() const;
	FName GetAttachSocketName() const { return AttachSocketName; }
	const TArray<USceneComponent*>& GetAttachChildren() const { return AttachChildren; }
	void GetChildrenComponents(bool bIncludeAllDescendants, TArray<USceneComponent*>& Children) const;
	bool IsAttachedTo(const USceneComponent* TestComp) const;

	// Relative transform
	void SetRelativeLocation(FVector NewLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetRelativeRotation(FRotator NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetRelativeRotation(const FQuat& NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetRelativeScale3D(FVector NewScale3D);
	void SetRelativeLocationAndRotation(FVector NewLocation, FRotator NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetRelativeLocationAndRotation(FVector NewLocation, const FQuat& NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetRelativeTransform(const FTransform& NewTransform, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void AddRelativeLocation(FVector DeltaLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void AddRelativeRotation(FRotator DeltaRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	FVector GetRelativeLocation() const { return RelativeLocation; }
	FRotator GetRelativeRotation() const { return RelativeRotation; }
	FVector GetRelativeScale3D() const { return RelativeScale3D; }
	FTransform GetRelativeTransform() const;

	// World transform
	void SetWorldLocation(FVector NewLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetWorldRotation(FRotator NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetWorldRotation(const FQuat& NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetWorldScale3D(FVector NewScale);
	void SetWorldLocationAndRotation(FVector NewLocation, FRotator NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetWorldLocationAndRotation(FVector NewLocation, const FQuat& NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetWorldTransform(const FTransform& NewTransform, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void AddWorldOffset(FVector DeltaLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	const FTransform& GetComponentTransform() const { return ComponentToWorld; }
	FVector GetComponentLocation() const { return ComponentToWorld.GetLocation(); }
	FRotator GetComponentRotation() const { return ComponentToWorld.Rotator(); }
	FQuat GetComponentQuat() const { return ComponentToWorld.GetRotation(); }
	FVector GetComponentScale() const { return ComponentToWorld.GetScale3D(); }
	FVector GetComponentVelocity() const { return ComponentVelocity; }
	FVector GetForwardVector() const;
	FVector GetRightVector() const;
	FVector GetUpVector() const;
	void SetAbsolute(bool bNewAbsoluteLocation = false, bool bNewAbsoluteRotation = false, bool bNewAbsoluteScale = false);
	bool IsUsingAbsoluteLocation() const { return bAbsoluteLocation; }
	bool IsUsingAbsoluteRotation() const { return bAbsoluteRotation; }
	bool IsUsingAbsoluteScale() const { return bAbsoluteScale; }

	// Recomputes this component's and its children's world transforms.
	void UpdateComponentToWorld();
	virtual void OnUpdateTransform();
	virtual FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const;
	void UpdateBounds();
	// Computes the bounds only when edits left them stale.
	void ConditionalUpdateBounds();
	bool AreBoundsStale() const { return bBoundsStale; }

	// Visibility
	void SetVisibility(bool bNewVisibility, bool bPropagateToChildren = false);
	void ToggleVisibility(bool bPropagateToChildren = false) { SetVisibility(!bVisible, bPropagateToChildren); }
	bool IsVisible() const { return bVisible; }
	void SetHiddenInGame(bool bNewHidden, bool bPropagateToChildren = false);
	bool IsHiddenInGame() const { return bHiddenInGame; }
	// Visible and not hidden in game, and the owner is not hidden.
	bool ShouldRender() const;

	// Mobility
	virtual void SetMobility(EComponentMobility::Type NewMobility);
	bool IsMovable() const { return Mobility == EComponentMobility::Movable; }

	virtual void OnRegister() override;
	virtual void OnUnregister() override;
	virtual void DestroyComponent(bool bPromoteChildren = false) override;
	virtual void PostLoad() override;

protected:
	// Not reflected: the owners' component lists keep these alive, and a
	// subobject copied from its archetype must not take the archetype's links.
	USceneComponent* AttachParent = nullptr;
	FName AttachSocketName;
	TArray<USceneComponent*> AttachChildren;

	FTransform ComponentToWorld;

	void MarkBoundsStale() { bBoundsStale = true; }

private:
	bool bBoundsStale = false;

	void PropagateTransform();
	FTransform CalcNewComponentToWorld(const FTransform& NewRelative) const;
	void SetRelativeTransformInternal(const FVector& Location, const FQuat& Rotation, bool bKeepRotator, const FRotator& Rotator);
	void RemoveFromParentChildren();
};
