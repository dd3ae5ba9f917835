#pragma once

#include "CoreMinimal.h"
#include "Containers/EnumAsByte.h"

class UWorld;
class AActor;
class UActorComponent;

// Tick groups run in this order every frame. Groups between the named ones
// exist so code written against the engine compiles; the world runs every
// group in enum order.
enum ETickingGroup
{
	TG_PrePhysics,
	TG_StartPhysics,
	TG_DuringPhysics,
	TG_EndPhysics,
	TG_PostPhysics,
	TG_PostUpdateWork,
	TG_LastDemotable,
	TG_NewlySpawned,
	TG_MAX,
};

enum ELevelTick
{
	LEVELTICK_TimeOnly = 0,
	LEVELTICK_ViewportsOnly = 1,
	LEVELTICK_All = 2,
	LEVELTICK_PauseTick = 3,
};

enum ENetMode
{
	NM_Standalone,
	NM_DedicatedServer,
	NM_ListenServer,
	NM_Client,
	NM_MAX,
};

enum EInputEvent
{
	IE_Pressed = 0,
	IE_Released = 1,
	IE_Repeat = 2,
	IE_DoubleClick = 3,
	IE_Axis = 4,
	IE_MAX = 5,
};

// One registered tick. The world keeps the registered functions of each tick
// group in registration order and calls ExecuteTick with the game time since
// the function last ran (a whole interval when TickInterval is set).
struct ENGINE_API FTickFunction
{
	FTickFunction();
	virtual ~FTickFunction();
	FTickFunction(const FTickFunction&) = delete;
	FTickFunction& operator=(const FTickFunction&) = delete;

	TEnumAsByte<ETickingGroup> TickGroup = TG_PrePhysics;
	uint8 bTickEvenWhenPaused : 1;
	uint8 bCanEverTick : 1;
	uint8 bStartWithTickEnabled : 1;
	uint8 bAllowTickOnDedicatedServer : 1;
	// Seconds of game time between ticks; 0 or less ticks every frame.
	float TickInterval = 0.0f;

	virtual void ExecuteTick(float DeltaTime, ELevelTick TickType) = 0;

	void RegisterTickFunction(UWorld* World);
	void UnRegisterTickFunction();
	bool IsTickFunctionRegistered() const { return RegisteredWorld != nullptr; }
	void SetTickFunctionEnable(bool bInEnabled);
	bool IsTickFunctionEnabled() const { return bTickEnabled; }
	void UpdateTickIntervalAndCoolDown(float NewTickInterval);

	// Used by the world's tick loop.
	double TimeSinceLastTick = 0.0;
	int64 RegistrationSerial = 0;

private:
	friend class UWorld;
	UWorld* RegisteredWorld = nullptr;
	bool bTickEnabled = true;
	// Enable or disable asked for before registration (-1: none); registration
	// otherwise starts the function as bStartWithTickEnabled says.
	int8 EnableBeforeRegistration = -1;
};

struct ENGINE_API FActorTickFunction : public FTickFunction
{
	AActor* Target = nullptr;
	virtual void ExecuteTick(float DeltaTime, ELevelTick TickType) override;
};

struct ENGINE_API FActorComponentTickFunction : public FTickFunction
{
	UActorComponent* Target = nullptr;
	virtual void ExecuteTick(float DeltaTime, ELevelTick TickType) override;
};
