#pragma once

#include "CoreMinimal.h"
#include "Engine/CollisionTypes.h"

class AActor;
class UPrimitiveComponent;

// How a trace or overlap runs and what it leaves out. Ignored actors and
// components are kept by object id, so the parameters never keep anything alive.
struct ENGINE_API FCollisionQueryParams
{
	// Names the query for debugging; it changes no result.
	FName TraceTag;
	FName OwnerTag;
	// Complex (per-triangle) collision; the stand-in has one representation
	// per shape, so simple and complex answer the same.
	bool bTraceComplex = false;
	bool bFindInitialOverlaps = true;
	bool bReturnFaceIndex = false;
	bool bReturnPhysicalMaterial = false;
	// Drop blocking, or overlapping, responses from multi queries.
	bool bIgnoreBlocks = false;
	bool bIgnoreTouches = false;

	FCollisionQueryParams() = default;
	FCollisionQueryParams(FName InTraceTag, bool bInTraceComplex = false, const AActor* InIgnoreActor = nullptr);

	void AddIgnoredActor(const AActor* InIgnoreActor);
	void AddIgnoredActors(const TArray<AActor*>& InIgnoreActors);
	void AddIgnoredActors(const TArray<const AActor*>& InIgnoreActors);
	void AddIgnoredComponent(const UPrimitiveComponent* InIgnoreComponent);
	void AddIgnoredComponents(const TArray<UPrimitiveComponent*>& InIgnoreComponents);
	void ClearIgnoredActors() { IgnoredActors.Reset(); }
	void ClearIgnoredComponents() { IgnoredComponents.Reset(); }

	const TArray<uint32>& GetIgnoredActors() const { return IgnoredActors; }
	const TArray<uint32>& GetIgnoredComponents() const { return IgnoredComponents; }

	// A component is left out when it, or the actor that owns it, is ignored.
	bool IsIgnored(const UPrimitiveComponent* Component) const;

	static FCollisionQueryParams DefaultQueryParam;

private:
	TArray<uint32> IgnoredActors;
	TArray<uint32> IgnoredComponents;
};
