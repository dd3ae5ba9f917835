/*
 * Shared helpers that check authority and measure passing farm time; each caller owns its last
 * reading and the manager it came from, and both helpers that touch the clock rewrite that pair
 * together.
 */
#include "farmer/VellmoraFarmObjectsInternal.h"

#include "Components/ActorComponent.h"
#include "GameFramework/Actor.h"
#include "core/VellmoraFarmManager.h"
#include "core/VellmoraFarmSubsystem.h"

namespace VellmoraFarmObjects
{
	namespace
	{
		AVellmoraFarmManager* FindManager(const UObject* Context)
		{
			UVellmoraFarmSubsystem* Subsystem = UVellmoraFarmSubsystem::Get(Context);
			return Subsystem ? Subsystem->GetManager(false) : nullptr;
		}
	}

	bool HasOwnerAuthority(const UActorComponent* Component)
	{
		const AActor* Owner = Component ? Component->GetOwner() : nullptr;
		return Owner && Owner->HasAuthority();
	}

	double TakeElapsedFarmHours(const UObject* Context, double& LastFarmHours, TWeakObjectPtr<AVellmoraFarmManager>& ClockManager)
	{
		AVellmoraFarmManager* Manager = FindManager(Context);
		if (!Manager || Manager != ClockManager.Get())
		{
			AnchorFarmClock(Context, LastFarmHours, ClockManager);
			return 0.0;
		}
		const double Now = Manager->GetFarmHours();
		// The anchor moves even when the clock ran backwards: from 10 to 8 gives 0 hours and
		// stores 8, so a later 9 gives 1 hour instead of waiting to pass 10 again.
		const double Elapsed = FMath::Max(Now - LastFarmHours, 0.0);
		LastFarmHours = Now;
		return Elapsed;
	}

	void AnchorFarmClock(const UObject* Context, double& LastFarmHours, TWeakObjectPtr<AVellmoraFarmManager>& ClockManager)
	{
		AVellmoraFarmManager* Manager = FindManager(Context);
		ClockManager = Manager;
		LastFarmHours = Manager ? Manager->GetFarmHours() : 0.0;
	}
}
