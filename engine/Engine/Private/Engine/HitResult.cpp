/*
 * Clears a hit result for reuse, and looks up the actor and component it refers to.
 */
#include "Engine/HitResult.h"

#include "CollisionQueryParams.h"
#include "Components/PrimitiveComponent.h"
#include "Engine/OverlapResult.h"
#include "GameFramework/Actor.h"

void FHitResult::Reset(float InTime, bool bPreserveTraceData)
{
	// Copies are needed because the assignment below overwrites the whole object, trace ends
	// included.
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
	return Actor.Get();
}

UPrimitiveComponent* FHitResult::GetComponent() const
{
	return Component.Get();
}
