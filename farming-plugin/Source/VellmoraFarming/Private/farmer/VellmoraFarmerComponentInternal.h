#pragma once

#include "CoreMinimal.h"
#include "Components/SceneComponent.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PhysicsVolume.h"
#include "farmer/VellmoraFarmTarget.h"

// What the farmer's concern files share.
namespace VellmoraFarmerInternal
{
	// Field, cell, objects and flags: two targets alike in these are the same focus.
	inline bool HaveSameIdentity(const FVellmoraFarmTarget& A, const FVellmoraFarmTarget& B)
	{
		return A.Field == B.Field && A.CellIndex == B.CellIndex && A.bFreeGround == B.bFreeGround && A.WaterSource == B.WaterSource &&
			A.CompostBin == B.CompostBin && A.Sprinkler == B.Sprinkler && A.bWaterVolume == B.bWaterVolume;
	}

	// No field, no object and neither flag.
	inline bool IsEmptyTarget(const FVellmoraFarmTarget& Target)
	{
		return !Target.Field && !Target.bFreeGround && !Target.WaterSource && !Target.CompostBin && !Target.Sprinkler && !Target.bWaterVolume;
	}

	// An actor's root location, zero without a root.
	inline FVector RootLocationOf(const AActor* Actor)
	{
		const USceneComponent* Root = Actor ? Actor->GetRootComponent() : nullptr;
		return Root ? Root->GetComponentLocation() : FVector::ZeroVector;
	}

	inline bool IsInWater(const APawn* Pawn)
	{
		const APhysicsVolume* Volume = Pawn ? Pawn->GetPawnPhysicsVolume() : nullptr;
		return Volume && Volume->bWaterVolume;
	}
}
