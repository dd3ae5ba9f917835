#pragma once

#include "CoreMinimal.h"
#include "UObject/WeakObjectPtrTemplates.h"

class AActor;
class UPrimitiveComponent;

// What a trace found. For a line trace Location and ImpactPoint are the same
// point and Normal equals ImpactNormal.
struct ENGINE_API FHitResult
{
	// Fraction of the way from TraceStart to TraceEnd where the hit lies.
	float Time = 1.f;
	// World distance from TraceStart to the hit.
	float Distance = 0.f;
	FVector Location = FVector::ZeroVector;
	FVector ImpactPoint = FVector::ZeroVector;
	FVector Normal = FVector::ZeroVector;
	FVector ImpactNormal = FVector::ZeroVector;
	FVector TraceStart = FVector::ZeroVector;
	FVector TraceEnd = FVector::ZeroVector;
	float PenetrationDepth = 0.f;
	// Instance index for instanced meshes; INDEX_NONE otherwise.
	int32 Item = INDEX_NONE;
	int32 FaceIndex = INDEX_NONE;
	FName BoneName;
	FName MyBoneName;
	uint8 bBlockingHit : 1;
	// The trace started inside the shape it hit.
	uint8 bStartPenetrating : 1;

	TWeakObjectPtr<AActor> Actor;
	TWeakObjectPtr<UPrimitiveComponent> Component;

	FHitResult() : bBlockingHit(false), bStartPenetrating(false) {}
	explicit FHitResult(float InTime) : Time(InTime), bBlockingHit(false), bStartPenetrating(false) {}
	FHitResult(const FVector& Start, const FVector& End) : TraceStart(Start), TraceEnd(End), bBlockingHit(false), bStartPenetrating(false) {}

	void Reset(float InTime = 1.f, bool bPreserveTraceData = true);
	void Init() { Reset(1.f, false); }
	void Init(const FVector& Start, const FVector& End)
	{
		Reset(1.f, false);
		TraceStart = Start;
		TraceEnd = End;
	}

	AActor* GetActor() const;
	UPrimitiveComponent* GetComponent() const;
	bool IsValidBlockingHit() const { return bBlockingHit && !bStartPenetrating; }
};
