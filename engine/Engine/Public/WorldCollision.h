#pragma once

#include "CoreMinimal.h"
#include "Engine/CollisionTypes.h"
#include "CollisionQueryParams.h"
#include "CollisionShape.h"
#include "Engine/HitResult.h"
#include "Engine/OverlapResult.h"

// The object types an object-type query looks for, as a bit mask of channels.
struct ENGINE_API FCollisionObjectQueryParams
{
	enum InitType
	{
		AllObjects,
		AllStaticObjects,
		AllDynamicObjects,
	};

	int32 ObjectTypesToQuery = 0;

	FCollisionObjectQueryParams() = default;
	FCollisionObjectQueryParams(ECollisionChannel QueryChannel) { AddObjectTypesToQuery(QueryChannel); }
	explicit FCollisionObjectQueryParams(int32 InObjectTypesToQuery) : ObjectTypesToQuery(InObjectTypesToQuery) {}
	explicit FCollisionObjectQueryParams(InitType QueryType);

	void AddObjectTypesToQuery(ECollisionChannel QueryChannel);
	void RemoveObjectTypesToQuery(ECollisionChannel QueryChannel);
	int32 GetQueryBitfield() const { return ObjectTypesToQuery; }
	bool IsValid() const { return ObjectTypesToQuery != 0; }
	bool Contains(ECollisionChannel Channel) const;
	// Trace-only channels (Visibility, Camera) are no object types.
	static bool IsValidObjectQuery(ECollisionChannel QueryChannel);

	static FCollisionObjectQueryParams DefaultObjectQueryParam;
};

// The query's own response to each object type; a trace by channel stops at a
// shape only when both the shape and the query answer Block.
struct ENGINE_API FCollisionResponseParams
{
	FCollisionResponseContainer CollisionResponse;

	FCollisionResponseParams(ECollisionResponse DefaultResponse = ECR_Block) : CollisionResponse(DefaultResponse) {}
	FCollisionResponseParams(const FCollisionResponseContainer& ResponseContainer) : CollisionResponse(ResponseContainer) {}

	static FCollisionResponseParams DefaultResponseParam;
};
