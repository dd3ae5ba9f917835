/*
 * Connects tick functions to the world that runs them. A tick function is registered with at most
 * one world at a time and leaves it when destroyed; the actor and component versions pass the tick
 * on to their target only while it is valid and not being destroyed.
 */
#include "Engine/EngineBaseTypes.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "Components/ActorComponent.h"

FTickFunction::FTickFunction()
	: bTickEvenWhenPaused(false)
	, bCanEverTick(false)
	, bStartWithTickEnabled(true)
	, bAllowTickOnDedicatedServer(true)
{
}

FTickFunction::~FTickFunction()
{
	UnRegisterTickFunction();
}

void FTickFunction::RegisterTickFunction(UWorld* World)
{
	// A null world is ignored and leaves the present registration alone.
	if (RegisteredWorld == World || !World)
	{
		return;
	}
	UnRegisterTickFunction();
	World->RegisterTickFunction(this);
}

void FTickFunction::UnRegisterTickFunction()
{
	if (RegisteredWorld)
	{
		RegisteredWorld->UnregisterTickFunction(this);
	}
}

void FTickFunction::SetTickFunctionEnable(bool bInEnabled)
{
	// Before registration the choice is also kept here, apart from bTickEnabled.
	if (!RegisteredWorld)
	{
		EnableBeforeRegistration = bInEnabled ? 1 : 0;
	}
	if (bInEnabled && !bTickEnabled)
	{
		// A re-enabled interval tick waits a whole interval again.
		TimeSinceLastTick = 0.0;
	}
	bTickEnabled = bInEnabled;
}

void FTickFunction::UpdateTickIntervalAndCoolDown(float NewTickInterval)
{
	TickInterval = NewTickInterval;
	TimeSinceLastTick = 0.0;
}

void FActorTickFunction::ExecuteTick(float DeltaTime, ELevelTick TickType)
{
	if (Target && IsValid(Target) && !Target->IsActorBeingDestroyed())
	{
		Target->TickActor(DeltaTime, TickType, *this);
	}
}

void FActorComponentTickFunction::ExecuteTick(float DeltaTime, ELevelTick TickType)
{
	if (Target && IsValid(Target) && !Target->IsBeingDestroyed() && Target->IsRegistered())
	{
		// A component can outlive the start of its owner's destruction, so the owner is checked as
		// well.
		AActor* Owner = Target->GetOwner();
		if (Owner && Owner->IsActorBeingDestroyed())
		{
			return;
		}
		Target->TickComponent(DeltaTime, TickType, this);
	}
}
