/*
 * Finds the physics volume that governs a point in the world. FindVolumeAt scans the volumes that
 * contain the point and picks the one with the highest Priority.
 */
#include "GameFramework/PhysicsVolume.h"

#include "GameFramework/Pawn.h"
#include "EngineUtils.h"

APhysicsVolume::APhysicsVolume()
	: bWaterVolume(false)
	, Priority(0)
	, TerminalVelocity(4000.0f)
{
}

float APhysicsVolume::GetGravityZ() const
{
	return -980.0f;
}

bool APhysicsVolume::IsOverlapInVolume(const USceneComponent& TestComponent) const
{
	// Tests the component's location only, not its extent.
	return EncompassesPoint(TestComponent.GetComponentLocation());
}

APhysicsVolume* APhysicsVolume::FindVolumeAt(const UWorld* World, const FVector& Location)
{
	if (!World)
	{
		return nullptr;
	}
	APhysicsVolume* Best = nullptr;
	for (TActorIterator<APhysicsVolume> It(World); It; ++It)
	{
		APhysicsVolume* Volume = *It;
		// The default volume takes no part in the contest; it is the answer when no other volume
		// matches.
		if (Volume->IsA(ADefaultPhysicsVolume::StaticClass()) || !Volume->EncompassesPoint(Location))
		{
			continue;
		}
		// Ties keep the first in level order.
		if (!Best || Volume->Priority > Best->Priority)
		{
			Best = Volume;
		}
	}
	return Best ? Best : World->GetDefaultPhysicsVolume();
}

ADefaultPhysicsVolume::ADefaultPhysicsVolume()
{
}
