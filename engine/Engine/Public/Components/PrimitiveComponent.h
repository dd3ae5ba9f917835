#pragma once

#include "CoreMinimal.h"
#include "Components/SceneComponent.h"
#include "PrimitiveComponent.generated.h"

class APawn;

// A scene component that has a shape in the world: it can be drawn, cast
// shadows and take part in collision. The world keeps a list of registered
// primitives for its queries (UWorld::GetRegisteredPrimitives).
UCLASS(Abstract)
class ENGINE_API UPrimitiveComponent : public USceneComponent
{
	GENERATED_BODY()
public:
	UPrimitiveComponent();

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Lighting")
	uint8 CastShadow : 1;
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Rendering")
	uint8 bOnlyOwnerSee : 1;
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Rendering")
	uint8 bOwnerNoSee : 1;

	TEnumAsByte<ECanBeCharacterBase> CanCharacterStepUpOn;

	void SetCastShadow(bool NewCastShadow);
	void SetOnlyOwnerSee(bool bNewOnlyOwnerSee);
	void SetOwnerNoSee(bool bNewOwnerNoSee);
	// Whether Pawn may step up onto this primitive.
	bool CanCharacterStepUp(APawn* Pawn) const;

	virtual void OnRegister() override;
	virtual void OnUnregister() override;

	// BEGIN COLLISION (collision helper)
	// The collision preset by name ("BlockAll", "NoCollision", ...; see
	// Engine/CollisionProfile.h). Maps and assets may set it directly: the
	// preset is applied the next time the collision settings are read.
	// "Custom" keeps the current settings.
	UPROPERTY(EditAnywhere, Category = "Collision")
	FName CollisionProfileName;

	void SetCollisionProfileName(FName InCollisionProfileName, bool bUpdateOverlaps = true);
	FName GetCollisionProfileName() const;
	void SetCollisionEnabled(ECollisionEnabled::Type NewType);
	ECollisionEnabled::Type GetCollisionEnabled() const;
	bool IsCollisionEnabled() const { return GetCollisionEnabled() != ECollisionEnabled::NoCollision; }
	bool IsQueryCollisionEnabled() const { return CollisionEnabledHasQuery(GetCollisionEnabled()); }
	void SetCollisionObjectType(ECollisionChannel Channel);
	ECollisionChannel GetCollisionObjectType() const;
	void SetCollisionResponseToAllChannels(ECollisionResponse NewResponse);
	void SetCollisionResponseToChannel(ECollisionChannel Channel, ECollisionResponse NewResponse);
	void SetCollisionResponseToChannels(const FCollisionResponseContainer& NewResponses);
	ECollisionResponse GetCollisionResponseToChannel(ECollisionChannel Channel) const;
	const FCollisionResponseContainer& GetCollisionResponseToChannels() const;
	// Overlap events are recorded as a setting only; nothing sends them.
	void SetGenerateOverlapEvents(bool bInGenerateOverlapEvents) { bGenerateOverlapEvents = bInGenerateOverlapEvents; }
	bool GetGenerateOverlapEvents() const { return bGenerateOverlapEvents; }

	// The shapes the world's traces and overlaps see, in world space. A
	// primitive has GetNumCollisionItems() shapes (instanced meshes: one per
	// instance); each is an oriented box unless the intersect functions are
	// overridden (heightfields).
	virtual int32 GetNumCollisionItems() const { return 1; }
	// Item index reported in hits and overlaps; INDEX_NONE for single shapes.
	virtual int32 GetCollisionItemIndexForResults(int32 Item) const { return INDEX_NONE; }
	// None by default; capsules answer their box (R, R, HalfHeight) oriented like the component.
	virtual bool GetCollisionItemBox(int32 Item, struct FCollisionOrientedBox& OutBox) const;
	virtual bool IntersectCollisionItemSegment(int32 Item, const FVector& Start, const FVector& End, struct FCollisionSegmentHit& OutHit) const;
	virtual bool OverlapCollisionItemBox(int32 Item, const struct FCollisionOrientedBox& Box) const;

private:
	void ApplyCollisionProfileIfChanged() const;

	// Settings of the applied preset, updated lazily when CollisionProfileName
	// was set by property import.
	mutable FName AppliedCollisionProfileName;
	mutable ECollisionEnabled::Type CollisionEnabled = ECollisionEnabled::QueryAndPhysics;
	mutable ECollisionChannel CollisionObjectType = ECC_WorldStatic;
	mutable FCollisionResponseContainer CollisionResponses;
	bool bGenerateOverlapEvents = true;

public:
	// END COLLISION
};
