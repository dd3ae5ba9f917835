/*
 * Builds the filters that say what a collision query may hit. One filter is a list of things to
 * skip, kept as the unique ids of actors and components rather than pointers, so it keeps no
 * object alive. The other is a bit mask with one bit per object channel, filled from a preset and
 * then adjusted a channel at a time. The ignore lists are filled first and then consulted for a
 * component through IsIgnored.
 */
#include "CollisionQueryParams.h"

#include "Components/PrimitiveComponent.h"
#include "Engine/HitResult.h"
#include "Engine/OverlapResult.h"
#include "GameFramework/Actor.h"
#include "WorldCollision.h"

FCollisionQueryParams FCollisionQueryParams::DefaultQueryParam;
FCollisionResponseParams FCollisionResponseParams::DefaultResponseParam;
FCollisionObjectQueryParams FCollisionObjectQueryParams::DefaultObjectQueryParam;

FCollisionQueryParams::FCollisionQueryParams(FName InTraceTag, bool bInTraceComplex, const AActor* InIgnoreActor)
	: TraceTag(InTraceTag), bTraceComplex(bInTraceComplex)
{
	AddIgnoredActor(InIgnoreActor);
}

void FCollisionQueryParams::AddIgnoredActor(const AActor* InIgnoreActor)
{
	// Null is accepted and adds nothing, so the constructor can pass its argument on unchecked.
	// AddUnique keeps one entry however often the same actor is given.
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

bool FCollisionQueryParams::IsIgnored(const UPrimitiveComponent* Component) const
{
	// A null component counts as ignored, so a caller that skips ignored components never goes on
	// to use it.
	if (!Component)
	{
		return true;
	}
	if (IgnoredComponents.Contains(static_cast<uint32>(Component->GetUniqueID())))
	{
		return true;
	}
	// Ignoring an actor covers the components it owns. One without an owner can only be ignored by
	// its own id.
	const AActor* Owner = Component->GetOwner();
	return Owner && IgnoredActors.Contains(static_cast<uint32>(Owner->GetUniqueID()));
}

FCollisionObjectQueryParams::FCollisionObjectQueryParams(InitType QueryType)
{
	switch (QueryType)
	{
	case AllObjects:
		// This is the dynamic preset plus WorldStatic. No preset includes the game trace channels;
		// those have to be added with AddObjectTypesToQuery.
		ObjectTypesToQuery = ECC_TO_BITFIELD(ECC_WorldStatic) | ECC_TO_BITFIELD(ECC_WorldDynamic) | ECC_TO_BITFIELD(ECC_Pawn) |
		                     ECC_TO_BITFIELD(ECC_PhysicsBody) | ECC_TO_BITFIELD(ECC_Vehicle) | ECC_TO_BITFIELD(ECC_Destructible);
		break;
	case AllStaticObjects:
		ObjectTypesToQuery = ECC_TO_BITFIELD(ECC_WorldStatic);
		break;
	case AllDynamicObjects:
		ObjectTypesToQuery = ECC_TO_BITFIELD(ECC_WorldDynamic) | ECC_TO_BITFIELD(ECC_Pawn) | ECC_TO_BITFIELD(ECC_PhysicsBody) |
		                     ECC_TO_BITFIELD(ECC_Vehicle) | ECC_TO_BITFIELD(ECC_Destructible);
		break;
	}
}

void FCollisionObjectQueryParams::AddObjectTypesToQuery(ECollisionChannel QueryChannel)
{
	// The range check comes before the shift, since shifting by a negative or too large number is
	// undefined. Channel 3, for example, sets the bit worth 8.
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
	// The range tests must stay to the left of the mask test: short-circuiting keeps an
	// out-of-range channel from being shifted.
	return Channel >= 0 && Channel < FCollisionResponseContainer::NumChannels && (ObjectTypesToQuery & ECC_TO_BITFIELD(Channel)) != 0;
}

bool FCollisionObjectQueryParams::IsValidObjectQuery(ECollisionChannel QueryChannel)
{
	// The range test at the end relies on the game trace channels being numbered consecutively.
	return QueryChannel == ECC_WorldStatic || QueryChannel == ECC_WorldDynamic || QueryChannel == ECC_Pawn || QueryChannel == ECC_PhysicsBody ||
	       QueryChannel == ECC_Vehicle || QueryChannel == ECC_Destructible ||
	       (QueryChannel >= ECC_GameTraceChannel1 && QueryChannel <= ECC_GameTraceChannel18);
}
