// Collision settings of primitive components (profile, enabled state, object type,
// channel responses) and the per-item shapes that traces and overlaps test.
#include "Components/PrimitiveComponent.h"

#include "CollisionQueryParams.h"
#include "CollisionShape.h"
#include "Collision/CollisionGeometry.h"
#include "Components/CapsuleComponent.h"
#include "Engine/CollisionProfile.h"
#include "Engine/HitResult.h"
#include "Engine/OverlapResult.h"
#include "Templates/Casts.h"

// Copies the named profile's settings into this component when the name differs from the one
// applied last. It runs lazily from the getters and setters below, so a name written straight into
// CollisionProfileName takes effect on the next access.
void UPrimitiveComponent::ApplyCollisionProfileIfChanged() const
{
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
	// Recorded even when no template was found, so an unknown name leaves the settings as they are
	// and isn't looked up again on each access.
	AppliedCollisionProfileName = CollisionProfileName;
}

void UPrimitiveComponent::SetCollisionProfileName(FName InCollisionProfileName, bool bUpdateOverlaps)
{
	CollisionProfileName = InCollisionProfileName;
	// Re-applies even when the name is unchanged: the preset wins over
	// settings changed by hand since.
	AppliedCollisionProfileName = NAME_None;
	// None clears both names and keeps the current settings; with the two names equal, later
	// accesses apply nothing.
	if (InCollisionProfileName.IsNone())
	{
		return;
	}
	ApplyCollisionProfileIfChanged();
}

FName UPrimitiveComponent::GetCollisionProfileName() const
{
	return CollisionProfileName;
}

// Applies a pending profile first, or it would later overwrite the value set here. A real change
// sets both names to Custom, and equal names stop re-application. With BlockAllDynamic, switching
// to NoCollision keeps the WorldDynamic type and the blocking responses.
void UPrimitiveComponent::SetCollisionEnabled(ECollisionEnabled::Type NewType)
{
	ApplyCollisionProfileIfChanged();
	if (CollisionEnabled != NewType)
	{
		CollisionEnabled = NewType;
		CollisionProfileName = AppliedCollisionProfileName = UCollisionProfile::CustomCollisionProfileName;
	}
}

ECollisionEnabled::Type UPrimitiveComponent::GetCollisionEnabled() const
{
	ApplyCollisionProfileIfChanged();
	return CollisionEnabled;
}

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
	// The call's result decides whether the settings still count as the named profile.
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

// Compares whole containers, so passing the responses already in force keeps the profile name.
void UPrimitiveComponent::SetCollisionResponseToChannels(const FCollisionResponseContainer& NewResponses)
{
	ApplyCollisionProfileIfChanged();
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

// Returns a reference to the live container, so later changes show through it.
const FCollisionResponseContainer& UPrimitiveComponent::GetCollisionResponseToChannels() const
{
	ApplyCollisionProfileIfChanged();
	return CollisionResponses;
}

// Gives the oriented world box that the segment and overlap tests below use; false means there is
// no shape and both tests miss. Item isn't read here.
bool UPrimitiveComponent::GetCollisionItemBox(int32 Item, FCollisionOrientedBox& OutBox) const
{
	// The capsule class lives with the character; its shape is answered here so
	// that it collides whichever primitive class it derives from.
	if (const UCapsuleComponent* Capsule = Cast<UCapsuleComponent>(this))
	{
		const float Radius = Capsule->GetScaledCapsuleRadius();
		// The half height never drops below the radius: radius 40 with half height 30 gives an
		// extent of 40 on each axis.
		const float HalfHeight = FMath::Max(Capsule->GetScaledCapsuleHalfHeight(), Radius);
		OutBox = FCollisionOrientedBox(GetComponentLocation(), GetComponentQuat(), FVector(Radius, Radius, HalfHeight));
		return true;
	}
	return false;
}

bool UPrimitiveComponent::IntersectCollisionItemSegment(int32 Item, const FVector& Start, const FVector& End, FCollisionSegmentHit& OutHit) const
{
	FCollisionOrientedBox Box;
	// The short circuit keeps an unfilled Box away from the geometry test.
	return GetCollisionItemBox(Item, Box) && CollisionGeometry::SegmentBox(Start, End, Box, OutHit);
}

bool UPrimitiveComponent::OverlapCollisionItemBox(int32 Item, const FCollisionOrientedBox& QueryBox) const
{
	FCollisionOrientedBox Box;
	return GetCollisionItemBox(Item, Box) && CollisionGeometry::BoxesIntersect(Box, QueryBox);
}
