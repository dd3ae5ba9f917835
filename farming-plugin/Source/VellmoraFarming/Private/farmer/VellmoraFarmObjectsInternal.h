#pragma once

#include "CoreMinimal.h"
#include "UObject/WeakObjectPtrTemplates.h"

class AVellmoraFarmManager;
class UActorComponent;
class UObject;

// What the water source, the sprinkler and the compost bin share.
namespace VellmoraFarmObjects
{
	// The owning actor exists and has network authority.
	bool HasOwnerAuthority(const UActorComponent* Component);

	// Farm hours since the previous reading, never negative, on the world manager's clock (none is
	// spawned). Without a manager nothing elapses, and the first reading of a manager only anchors:
	// a manager that appears late, or replaces another, would otherwise count its whole clock (a
	// clock parked before a travel among it) as hours the object lived through.
	double TakeElapsedFarmHours(const UObject* Context, double& LastFarmHours, TWeakObjectPtr<AVellmoraFarmManager>& ClockManager);

	// Anchors at the clock now; without a manager the next reading with one anchors again.
	void AnchorFarmClock(const UObject* Context, double& LastFarmHours, TWeakObjectPtr<AVellmoraFarmManager>& ClockManager);
}
