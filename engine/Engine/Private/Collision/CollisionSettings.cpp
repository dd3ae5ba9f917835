/*
 * Collision presets, the per-component settings derived from them, and the filters, shapes and
 * results used by queries. A component stores a preset name and copies the preset's values the
 * first time a getter or setter needs them. Changing a value by hand turns the name into Custom,
 * so the preset does not overwrite it later. Query parameters identify ignored actors and
 * components by unique id, and shapes are reduced to a type plus half extents.
 */
#include "CollisionQueryParams.h"
#include "CollisionShape.h"
#include "Collision/CollisionGeometry.h"
#include "Components/CapsuleComponent.h"
#include "Components/PrimitiveComponent.h"
#include "Engine/CollisionProfile.h"
#include "Engine/HitResult.h"
#include "Engine/OverlapResult.h"
#include "GameFramework/Actor.h"
#include "Templates/Casts.h"
#include "WorldCollision.h"

// ---- Presets -------------------------------------------------------------------

const FName UCollisionProfile::NoCollision_ProfileName(TEXT("NoCollision"));
const FName UCollisionProfile::BlockAll_ProfileName(TEXT("BlockAll"));
const FName UCollisionProfile::OverlapAll_ProfileName(TEXT("OverlapAll"));
const FName UCollisionProfile::BlockAllDynamic_ProfileName(TEXT("BlockAllDynamic"));
const FName UCollisionProfile::OverlapAllDynamic_ProfileName(TEXT("OverlapAllDynamic"));
const FName UCollisionProfile::Pawn_ProfileName(TEXT("Pawn"));
const FName UCollisionProfile::CustomCollisionProfileName(TEXT("Custom"));

namespace
{
	FCollisionResponseTemplate MakeTemplate(const FName& Name, ECollisionEnabled::Type Enabled, ECollisionChannel ObjectType, ECollisionResponse AllChannels)
	{
		FCollisionResponseTemplate Template;
		Template.Name = Name;
		Template.CollisionEnabled = Enabled;
		Template.ObjectType = ObjectType;
		Template.ResponseToChannels.SetAllChannels(AllChannels);
		return Template;
	}

	const TArray<FCollisionResponseTemplate>& GetProfileTable()
	{
		// Built on the first call and shared afterwards. The lambda lets the table be filled step
		// by step and still be const.
		static const TArray<FCollisionResponseTemplate> Table = []() {
			TArray<FCollisionResponseTemplate> Result;
			Result.Add(MakeTemplate(UCollisionProfile::NoCollision_ProfileName, ECollisionEnabled::NoCollision, ECC_WorldStatic, ECR_Ignore));
			Result.Add(MakeTemplate(UCollisionProfile::BlockAll_ProfileName, ECollisionEnabled::QueryAndPhysics, ECC_WorldStatic, ECR_Block));
			Result.Add(MakeTemplate(UCollisionProfile::OverlapAll_ProfileName, ECollisionEnabled::QueryOnly, ECC_WorldStatic, ECR_Overlap));
			Result.Add(MakeTemplate(UCollisionProfile::BlockAllDynamic_ProfileName, ECollisionEnabled::QueryAndPhysics, ECC_WorldDynamic, ECR_Block));
			Result.Add(MakeTemplate(UCollisionProfile::OverlapAllDynamic_ProfileName, ECollisionEnabled::QueryOnly, ECC_WorldDynamic, ECR_Overlap));
			// Kept as a local first because one channel differs from the uniform response that
			// MakeTemplate sets.
			FCollisionResponseTemplate Pawn = MakeTemplate(UCollisionProfile::Pawn_ProfileName, ECollisionEnabled::QueryAndPhysics, ECC_Pawn, ECR_Block);
			// Sight lines pass pawns; what a player aims at is behind them.
			Pawn.ResponseToChannels.SetResponse(ECC_Visibility, ECR_Ignore);
			Result.Add(Pawn);
			return Result;
		}();
		return Table;
	}
}

UCollisionProfile* UCollisionProfile::Get()
{
	static UCollisionProfile Instance;
	return &Instance;
}

// Returns false and leaves OutTemplate untouched for a name that is not in the table. Custom is
// such a name, so it never replaces a component's settings.
bool UCollisionProfile::GetProfileTemplate(FName ProfileName, FCollisionResponseTemplate& OutTemplate) const
{
	for (const FCollisionResponseTemplate& Template : GetProfileTable())
	{
		if (Template.Name == ProfileName)
		{
			OutTemplate = Template;
			return true;
		}
	}
	return false;
}

// ---- Primitive settings --------------------------------------------------------

void UPrimitiveComponent::ApplyCollisionProfileIfChanged() const
{
	// Matching names mean the values are already current, which makes the call cheap enough for
	// every getter. It also protects hand-made changes, since the setters make both names Custom.
	if (CollisionProfileName == AppliedCollisionProfileName)
	{
		return;
	}
	FCollisionResponseTemplate Template;
	if (UCollisionProfile::Get()->GetProfileTemplate(CollisionProfileName, Template))
	{
		CollisionEnabled = Template.CollisionEnabled;
		CollisionObjectType = Template.ObjectType;
		CollisionResponses = Template.ResponseToChannels;
	}
	// Recorded even when the lookup failed, so an unknown name keeps the current values and is not
	// searched for again on each access.
	AppliedCollisionProfileName = CollisionProfileName;
}

void UPrimitiveComponent::SetCollisionProfileName(FName InCollisionProfileName, bool bUpdateOverlaps)
{
	CollisionProfileName = InCollisionProfileName;
	// Re-applies even when the name is unchanged: the preset wins over
	// settings changed by hand since.
	AppliedCollisionProfileName = NAME_None;
	// Both names are now None and therefore match, so later getters leave the existing values as
	// they are.
	if (InCollisionProfileName.IsNone())
	{
		return;
	}
	ApplyCollisionProfileIfChanged();
}

// Returns the requested name, whether or not its preset has been applied yet.
FName UPrimitiveComponent::GetCollisionProfileName() const
{
	return CollisionProfileName;
}

void UPrimitiveComponent::SetCollisionEnabled(ECollisionEnabled::Type NewType)
{
	// A pending preset has to be applied before the change. Otherwise the comparison would use old
	// values, and the preset's other settings would be lost once the name becomes Custom.
	ApplyCollisionProfileIfChanged();
	if (CollisionEnabled != NewType)
	{
		CollisionEnabled = NewType;
		// Setting both names together stops the next getter from looking up a preset. A component
		// on BlockAll switched to QueryOnly becomes Custom but keeps BlockAll's object type and
		// responses. Passing the value already in force keeps the preset name.
		CollisionProfileName = AppliedCollisionProfileName = UCollisionProfile::CustomCollisionProfileName;
	}
}

ECollisionEnabled::Type UPrimitiveComponent::GetCollisionEnabled() const
{
	ApplyCollisionProfileIfChanged();
	return CollisionEnabled;
}

// Follows the same order as SetCollisionEnabled: apply the pending preset, compare, then detach
// from it only if the type really differs.
void UPrimitiveComponent::SetCollisionObjectType(ECollisionChannel Channel)
{
	ApplyCollisionProfileIfChanged();
	if (CollisionObjectType != Channel)
	{
		CollisionObjectType = Channel;
		CollisionProfileName = AppliedCollisionProfileName = UCollisionProfile::CustomCollisionProfileName;
	}
}

ECollisionChannel UPrimitiveComponent::GetCollisionObjectType() const
{
	ApplyCollisionProfileIfChanged();
	return CollisionObjectType;
}

void UPrimitiveComponent::SetCollisionResponseToAllChannels(ECollisionResponse NewResponse)
{
	ApplyCollisionProfileIfChanged();
	// The container's return value decides whether the component leaves its preset, so no separate
	// comparison is made here.
	if (CollisionResponses.SetAllChannels(NewResponse))
	{
		CollisionProfileName = AppliedCollisionProfileName = UCollisionProfile::CustomCollisionProfileName;
	}
}

void UPrimitiveComponent::SetCollisionResponseToChannel(ECollisionChannel Channel, ECollisionResponse NewResponse)
{
	ApplyCollisionProfileIfChanged();
	if (CollisionResponses.SetResponse(Channel, NewResponse))
	{
		CollisionProfileName = AppliedCollisionProfileName = UCollisionProfile::CustomCollisionProfileName;
	}
}

void UPrimitiveComponent::SetCollisionResponseToChannels(const FCollisionResponseContainer& NewResponses)
{
	ApplyCollisionProfileIfChanged();
	// Compares whole containers, so assigning an identical set keeps the preset name.
	if (CollisionResponses != NewResponses)
	{
		CollisionResponses = NewResponses;
		CollisionProfileName = AppliedCollisionProfileName = UCollisionProfile::CustomCollisionProfileName;
	}
}

ECollisionResponse UPrimitiveComponent::GetCollisionResponseToChannel(ECollisionChannel Channel) const
{
	ApplyCollisionProfileIfChanged();
	return CollisionResponses.GetResponse(Channel);
}

// Returns a reference to the component's own container, so its contents change with later setters
// or a newly applied preset. Copy it to keep a snapshot.
const FCollisionResponseContainer& UPrimitiveComponent::GetCollisionResponseToChannels() const
{
	ApplyCollisionProfileIfChanged();
	return CollisionResponses;
}

// Supplies the box that the segment and overlap tests below work on. A capsule is represented by
// its enclosing box, and other primitives return false here, leaving OutBox untouched.
bool UPrimitiveComponent::GetCollisionItemBox(int32 Item, FCollisionOrientedBox& OutBox) const
{
	// The capsule class lives with the character; its shape is answered here so
	// that it collides whichever primitive class it derives from.
	if (const UCapsuleComponent* Capsule = Cast<UCapsuleComponent>(this))
	{
		const float Radius = Capsule->GetScaledCapsuleRadius();
		// The half height includes the round ends, so it cannot be less than the radius: radius 40
		// with half height 30 gives 40.
		const float HalfHeight = FMath::Max(Capsule->GetScaledCapsuleHalfHeight(), Radius);
		OutBox = FCollisionOrientedBox(GetComponentLocation(), GetComponentQuat(), FVector(Radius, Radius, HalfHeight));
		return true;
	}
	return false;
}

bool UPrimitiveComponent::IntersectCollisionItemSegment(int32 Item, const FVector& Start, const FVector& End, FCollisionSegmentHit& OutHit) const
{
	FCollisionOrientedBox Box;
	// The box is filled only when the first call succeeds, and the short circuit keeps an unfilled
	// one out of the geometry test. A primitive without a box is therefore a miss.
	return GetCollisionItemBox(Item, Box) && CollisionGeometry::SegmentBox(Start, End, Box, OutHit);
}

bool UPrimitiveComponent::OverlapCollisionItemBox(int32 Item, const FCollisionOrientedBox& QueryBox) const
{
	FCollisionOrientedBox Box;
	return GetCollisionItemBox(Item, Box) && CollisionGeometry::BoxesIntersect(Box, QueryBox);
}

// ---- Query parameters ----------------------------------------------------------

FCollisionQueryParams FCollisionQueryParams::DefaultQueryParam;
FCollisionResponseParams FCollisionResponseParams::DefaultResponseParam;
FCollisionObjectQueryParams FCollisionObjectQueryParams::DefaultObjectQueryParam;
FCollisionShape FCollisionShape::LineShape;

FCollisionQueryParams::FCollisionQueryParams(FName InTraceTag, bool bInTraceComplex, const AActor* InIgnoreActor)
	: TraceTag(InTraceTag), bTraceComplex(bInTraceComplex)
{
	AddIgnoredActor(InIgnoreActor);
}

// Null is ignored, so callers can pass an optional actor directly. Keeping the id rather than the
// pointer means the later check does not touch the ignored actor, and AddUnique drops repeats.
void FCollisionQueryParams::AddIgnoredActor(const AActor* InIgnoreActor)
{
	if (InIgnoreActor)
	{
		IgnoredActors.AddUnique(static_cast<uint32>(InIgnoreActor->GetUniqueID()));
	}
}

void FCollisionQueryParams::AddIgnoredActors(const TArray<AActor*>& InIgnoreActors)
{
	for (const AActor* Actor : InIgnoreActors)
	{
		AddIgnoredActor(Actor);
	}
}

// A separate overload is needed because an array of AActor* does not convert to an array of const
// AActor*.
void FCollisionQueryParams::AddIgnoredActors(const TArray<const AActor*>& InIgnoreActors)
{
	for (const AActor* Actor : InIgnoreActors)
	{
		AddIgnoredActor(Actor);
	}
}

void FCollisionQueryParams::AddIgnoredComponent(const UPrimitiveComponent* InIgnoreComponent)
{
	if (InIgnoreComponent)
	{
		IgnoredComponents.AddUnique(static_cast<uint32>(InIgnoreComponent->GetUniqueID()));
	}
}

void FCollisionQueryParams::AddIgnoredComponents(const TArray<UPrimitiveComponent*>& InIgnoreComponents)
{
	for (const UPrimitiveComponent* Component : InIgnoreComponents)
	{
		AddIgnoredComponent(Component);
	}
}

// A missing component counts as ignored, so callers need no null check of their own. An ignored
// actor excludes every component it owns, while an ignored component excludes only itself.
bool FCollisionQueryParams::IsIgnored(const UPrimitiveComponent* Component) const
{
	if (!Component)
	{
		return true;
	}
	if (IgnoredComponents.Contains(static_cast<uint32>(Component->GetUniqueID())))
	{
		return true;
	}
	const AActor* Owner = Component->GetOwner();
	return Owner && IgnoredActors.Contains(static_cast<uint32>(Owner->GetUniqueID()));
}

FCollisionObjectQueryParams::FCollisionObjectQueryParams(InitType QueryType)
{
	switch (QueryType)
	{
	case AllObjects:
		ObjectTypesToQuery = ECC_TO_BITFIELD(ECC_WorldStatic) | ECC_TO_BITFIELD(ECC_WorldDynamic) | ECC_TO_BITFIELD(ECC_Pawn) |
		                     ECC_TO_BITFIELD(ECC_PhysicsBody) | ECC_TO_BITFIELD(ECC_Vehicle) | ECC_TO_BITFIELD(ECC_Destructible);
		break;
	case AllStaticObjects:
		ObjectTypesToQuery = ECC_TO_BITFIELD(ECC_WorldStatic);
		break;
	case AllDynamicObjects:
		// The same set as AllObjects without ECC_WorldStatic.
		ObjectTypesToQuery = ECC_TO_BITFIELD(ECC_WorldDynamic) | ECC_TO_BITFIELD(ECC_Pawn) | ECC_TO_BITFIELD(ECC_PhysicsBody) |
		                     ECC_TO_BITFIELD(ECC_Vehicle) | ECC_TO_BITFIELD(ECC_Destructible);
		break;
	}
}

void FCollisionObjectQueryParams::AddObjectTypesToQuery(ECollisionChannel QueryChannel)
{
	// Channels outside the container's range are dropped silently, as they have no bit in the
	// mask.
	if (QueryChannel >= 0 && QueryChannel < FCollisionResponseContainer::NumChannels)
	{
		ObjectTypesToQuery |= ECC_TO_BITFIELD(QueryChannel);
	}
}

void FCollisionObjectQueryParams::RemoveObjectTypesToQuery(ECollisionChannel QueryChannel)
{
	if (QueryChannel >= 0 && QueryChannel < FCollisionResponseContainer::NumChannels)
	{
		ObjectTypesToQuery &= ~ECC_TO_BITFIELD(QueryChannel);
	}
}

bool FCollisionObjectQueryParams::Contains(ECollisionChannel Channel) const
{
	// The range test comes first so that the bit is formed only for a valid channel.
	return Channel >= 0 && Channel < FCollisionResponseContainer::NumChannels && (ObjectTypesToQuery & ECC_TO_BITFIELD(Channel)) != 0;
}

// Accepts the six built-in object types and the game channels. Others, such as ECC_Visibility, are
// refused.
bool FCollisionObjectQueryParams::IsValidObjectQuery(ECollisionChannel QueryChannel)
{
	return QueryChannel == ECC_WorldStatic || QueryChannel == ECC_WorldDynamic || QueryChannel == ECC_Pawn || QueryChannel == ECC_PhysicsBody ||
	       QueryChannel == ECC_Vehicle || QueryChannel == ECC_Destructible ||
	       (QueryChannel >= ECC_GameTraceChannel1 && QueryChannel <= ECC_GameTraceChannel18);
}

FCollisionShape FCollisionShape::MakeBox(const FVector& BoxHalfExtent)
{
	FCollisionShape Shape;
	Shape.ShapeType = ECollisionShape::Box;
	// Negative sizes are mirrored to positive, so the stored half extents are not negative.
	Shape.HalfExtent = BoxHalfExtent.GetAbs();
	return Shape;
}

FCollisionShape FCollisionShape::MakeSphere(float SphereRadius)
{
	FCollisionShape Shape;
	Shape.ShapeType = ECollisionShape::Sphere;
	const float R = FMath::Abs(SphereRadius);
	// A sphere is stored as the half extents of its enclosing cube, which lets every shape share
	// one field.
	Shape.HalfExtent = FVector(R, R, R);
	return Shape;
}

FCollisionShape FCollisionShape::MakeCapsule(float CapsuleRadius, float CapsuleHalfHeight)
{
	FCollisionShape Shape;
	Shape.ShapeType = ECollisionShape::Capsule;
	const float R = FMath::Abs(CapsuleRadius);
	// Raising the half height to at least the radius keeps the shape possible: radius 50 with half
	// height 20 becomes 50, which is a sphere.
	Shape.HalfExtent = FVector(R, R, FMath::Max(FMath::Abs(CapsuleHalfHeight), R));
	return Shape;
}

// A line counts as zero-sized whatever its extents hold.
bool FCollisionShape::IsNearlyZero() const
{
	return ShapeType == ECollisionShape::Line || HalfExtent.IsNearlyZero();
}

// ---- Results -------------------------------------------------------------------

void FHitResult::Reset(float InTime, bool bPreserveTraceData)
{
	// Saved first because the assignment below replaces the whole object, including both trace
	// ends.
	const FVector SavedStart = TraceStart;
	const FVector SavedEnd = TraceEnd;
	*this = FHitResult(InTime);
	if (bPreserveTraceData)
	{
		TraceStart = SavedStart;
		TraceEnd = SavedEnd;
	}
}

AActor* FHitResult::GetActor() const
{
	// Resolved on each call, so check the result for null at the point of use.
	return Actor.Get();
}

UPrimitiveComponent* FHitResult::GetComponent() const
{
	return Component.Get();
}

AActor* FOverlapResult::GetActor() const
{
	return Actor.Get();
}

UPrimitiveComponent* FOverlapResult::GetComponent() const
{
	return Component.Get();
}
