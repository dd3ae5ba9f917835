/*
 * Answers line traces and box overlaps by testing the world's registered primitives one after
 * another. Each public query fills an FQueryFilter, by channel or by object type, and Evaluate
 * decides how a primitive responds before its collision items are tested. Both line traces share
 * TraceSingle, which keeps the nearest blocking hit; the overlap query collects each touching item
 * instead.
 */
#include "Collision/CollisionGeometry.h"
#include "Components/PrimitiveComponent.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "WorldCollision.h"

namespace
{
	// Who a query sees and how each shape answers it.
	struct FQueryFilter
	{
		// Held by reference, so a filter must not outlive the query call that made it.
		const FCollisionQueryParams& Params;
		// By channel: the shape's response to Channel, limited by the query's
		// response to the shape's object type. By object type: Block for a
		// listed type.
		const FCollisionResponseParams* ResponseParams = nullptr;
		ECollisionChannel Channel = ECC_Visibility;
		const FCollisionObjectQueryParams* ObjectParams = nullptr;

		// Object-type queries skip the channel responses entirely. Channel queries return the
		// weaker of two answers, relying on the order Ignore, Overlap, Block: a shape that blocks
		// the channel gives Overlap when the query only overlaps its object type.
		ECollisionResponse Evaluate(const UPrimitiveComponent* Primitive) const
		{
			if (!IsValid(Primitive) || Primitive->IsBeingDestroyed() || !Primitive->IsQueryCollisionEnabled() || Params.IsIgnored(Primitive))
			{
				return ECR_Ignore;
			}
			if (ObjectParams)
			{
				return ObjectParams->Contains(Primitive->GetCollisionObjectType()) ? ECR_Block : ECR_Ignore;
			}
			const ECollisionResponse Own = Primitive->GetCollisionResponseToChannel(Channel);
			// Without response parameters the query side counts as Block, which leaves the shape's
			// own response unchanged.
			const ECollisionResponse Query = ResponseParams ? ResponseParams->CollisionResponse.GetResponse(Primitive->GetCollisionObjectType()) : ECR_Block;
			return Own < Query ? Own : Query;
		}
	};

	// A null Primitive means nothing was hit yet. Time cannot tell that, because its default of 1
	// is also a valid hit at the very end of the segment.
	struct FBestHit
	{
		const UPrimitiveComponent* Primitive = nullptr;
		int32 Item = INDEX_NONE;
		FCollisionSegmentHit Hit;
	};

	// The first blocking shape along Start..End.
	bool TraceSingle(const UWorld& World, FHitResult& OutHit, const FVector& Start, const FVector& End, const FQueryFilter& Filter)
	{
		OutHit = FHitResult(Start, End);
		FBestHit Best;
		for (const UPrimitiveComponent* Primitive : World.GetRegisteredPrimitives())
		{
			// Shapes that merely overlap the channel do not stop a single trace.
			if (Filter.Evaluate(Primitive) != ECR_Block)
			{
				continue;
			}
			const int32 NumItems = Primitive->GetNumCollisionItems();
			for (int32 Item = 0; Item < NumItems; ++Item)
			{
				FCollisionSegmentHit Hit;
				const bool bHit = Primitive->IntersectCollisionItemSegment(Item, Start, End, Hit);
				// Strictly nearer: on a tie the earlier registered shape stays.
				if (bHit && (!Best.Primitive || Hit.Time < Best.Hit.Time))
				{
					Best.Primitive = Primitive;
					Best.Item = Item;
					Best.Hit = Hit;
				}
			}
		}
		if (!Best.Primitive)
		{
			return false;
		}

		const FVector Delta = End - Start;
		OutHit.bBlockingHit = true;
		OutHit.bStartPenetrating = Best.Hit.bStartInside;
		OutHit.Time = Best.Hit.Time;
		// Time is a fraction of the segment: from X 0 to X 200, a time of 0.25 gives distance 50
		// and location X 50. A start inside a shape has time 0, so the location is Start.
		OutHit.Distance = Delta.Size() * Best.Hit.Time;
		OutHit.Location = Start + Delta * Best.Hit.Time;
		OutHit.Normal = Best.Hit.Normal;
		OutHit.ImpactNormal = Best.Hit.Normal;
		// A line has no thickness, so the point of contact and the trace's own position coincide.
		OutHit.ImpactPoint = OutHit.Location;
		OutHit.Item = Best.Primitive->GetCollisionItemIndexForResults(Best.Item);
		// The world hands out const primitives, while updating bounds and filling the result need
		// a mutable one.
		UPrimitiveComponent* HitComponent = const_cast<UPrimitiveComponent*>(Best.Primitive);
		// Whoever takes the hit may read its bounds.
		HitComponent->ConditionalUpdateBounds();
		OutHit.Component = HitComponent;
		OutHit.Actor = Best.Primitive->GetOwner();
		return true;
	}
}

bool UWorld::LineTraceSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End, ECollisionChannel TraceChannel,
                                      const FCollisionQueryParams& Params, const FCollisionResponseParams& ResponseParam) const
{
	FQueryFilter Filter{Params};
	Filter.Channel = TraceChannel;
	Filter.ResponseParams = &ResponseParam;
	return TraceSingle(*this, OutHit, Start, End, Filter);
}

bool UWorld::LineTraceSingleByObjectType(FHitResult& OutHit, const FVector& Start, const FVector& End,
                                         const FCollisionObjectQueryParams& ObjectQueryParams, const FCollisionQueryParams& Params) const
{
	FQueryFilter Filter{Params};
	Filter.ObjectParams = &ObjectQueryParams;
	return TraceSingle(*this, OutHit, Start, End, Filter);
}

bool UWorld::OverlapMultiByObjectType(TArray<FOverlapResult>& OutOverlaps, const FVector& Pos, const FQuat& Rot,
                                      const FCollisionObjectQueryParams& ObjectQueryParams, const FCollisionShape& CollisionShape,
                                      const FCollisionQueryParams& Params) const
{
	OutOverlaps.Reset();
	FQueryFilter Filter{Params};
	Filter.ObjectParams = &ObjectQueryParams;
	// A sphere of radius 50 is tested as a box of half extents 50, so near the corners it can
	// match shapes up to about 87 units from Pos.
	const FCollisionOrientedBox QueryBox(Pos, Rot, CollisionShape.GetExtent());
	for (const UPrimitiveComponent* Primitive : GetRegisteredPrimitives())
	{
		const ECollisionResponse Response = Filter.Evaluate(Primitive);
		if (Response == ECR_Ignore)
		{
			continue;
		}
		const int32 NumItems = Primitive->GetNumCollisionItems();
		for (int32 Item = 0; Item < NumItems; ++Item)
		{
			// One result is added per touching item, so a component with several items can appear
			// more than once, told apart by ItemIndex.
			if (Primitive->OverlapCollisionItemBox(Item, QueryBox))
			{
				FOverlapResult& Result = OutOverlaps.AddDefaulted_GetRef();
				UPrimitiveComponent* Overlapped = const_cast<UPrimitiveComponent*>(Primitive);
				Overlapped->ConditionalUpdateBounds();
				Result.Component = Overlapped;
				Result.Actor = Primitive->GetOwner();
				Result.ItemIndex = Primitive->GetCollisionItemIndexForResults(Item);
				// The filter holds object types here, so Evaluate answers Block or Ignore and each
				// result is marked as blocking.
				Result.bBlockingHit = Response == ECR_Block;
			}
		}
	}
	return OutOverlaps.Num() > 0;
}
