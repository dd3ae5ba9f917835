#pragma once

#include "CoreMinimal.h"
#include "UObject/WeakObjectPtrTemplates.h"

class AActor;
class UPrimitiveComponent;

// One shape found by an overlap query.
struct ENGINE_API FOverlapResult
{
	TWeakObjectPtr<AActor> Actor;
	TWeakObjectPtr<UPrimitiveComponent> Component;
	// Instance index for instanced meshes; INDEX_NONE otherwise.
	int32 ItemIndex = INDEX_NONE;
	// The shape's response to the query is Block (always true for object-type queries).
	uint32 bBlockingHit : 1;

	FOverlapResult() : bBlockingHit(false) {}

	AActor* GetActor() const;
	UPrimitiveComponent* GetComponent() const;
};
