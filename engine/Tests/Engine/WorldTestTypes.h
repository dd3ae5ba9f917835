#pragma once

#include "CoreMinimal.h"
#include "Components/SceneComponent.h"
#include "GameFramework/Actor.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/GameModeBase.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "Subsystems/WorldSubsystem.h"
#include "Tickable.h"
#include "InputCoreTypes.h"
#include "WorldTestTypes.generated.h"

class UInputComponent;

// What the test objects saw, in order ("Owner.What" lines).
struct FWorldTestLog
{
	static TArray<FString>& Get();
	static void Add(const UObject* Who, const FString& What);
	static void Reset() { Get().Reset(); }
	// The lines that start with Prefix, in order.
	static TArray<FString> Filter(const FString& Prefix);
};

const TCHAR* EndPlayReasonName(EEndPlayReason::Type Reason);

// Records its life cycle; ticks in the group and at the interval it is given.
UCLASS()
class UWorldProbeComponent : public USceneComponent
{
	GENERATED_BODY()
public:
	UWorldProbeComponent();

	virtual void OnRegister() override;
	virtual void BeginPlay() override;
	virtual void EndPlay(const EEndPlayReason::Type Reason) override;
	virtual void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;

	bool bLogTicks = false;
};

// Records its life cycle and its components'; a level actor in the test maps.
UCLASS()
class AWorldProbeActor : public AActor
{
	GENERATED_BODY()
public:
	AWorldProbeActor();

	UPROPERTY(EditAnywhere)
	int32 Marker = 0;
	UPROPERTY(EditAnywhere)
	FText Caption;

	UPROPERTY(VisibleAnywhere)
	UWorldProbeComponent* Probe;

	// What scripted waits read: a pure function, one returning a struct, and one that changes things.
	UFUNCTION(BlueprintPure)
	int32 GetTwiceMarker() const { return Marker * 2; }
	UFUNCTION(BlueprintPure)
	FVector GetMarkerSpot() const { return FVector(Marker, 0, 0); }
	UFUNCTION(BlueprintCallable)
	int32 BumpMarker() { return ++Marker; }

	virtual void OnConstruction(const FTransform& Transform) override;
	virtual void BeginPlay() override;
	virtual void EndPlay(const EEndPlayReason::Type Reason) override;
	virtual void Tick(float DeltaSeconds) override;

	bool bLogTicks = false;
	// Marker as OnConstruction saw it (a deferred spawn sets it before).
	int32 MarkerAtConstruction = -1;
};

UCLASS()
class UWorldProbeSubsystem : public UWorldSubsystem
{
	GENERATED_BODY()
public:
	virtual void Initialize(FSubsystemCollectionBase& Collection) override;
	virtual void Deinitialize() override;
};

// Lives with the game instance; counts what happens to it.
UCLASS()
class UInstanceProbeSubsystem : public UGameInstanceSubsystem, public FTickableGameObject
{
	GENERATED_BODY()
public:
	virtual void Initialize(FSubsystemCollectionBase& Collection) override;
	virtual void Deinitialize() override;

	virtual void Tick(float DeltaTime) override;
	virtual bool IsTickable() const override;
	virtual TStatId GetStatId() const override { return TStatId(); }

	int32 InitializeCount = 0;
	int32 TickCount = 0;
	int32 MapsSeen = 0;
	FString LastMapName;
	// The tick group pass that ran last when this ticked (to check it ticks after them).
	FString LastGroupSeen;
};

// A pawn that binds keys when a local player possesses it.
UCLASS()
class AInputProbePawn : public APawn
{
	GENERATED_BODY()
public:
	virtual void SetupPlayerInputComponent(UInputComponent* PlayerInputComponent) override;

	void OnInteract() { FWorldTestLog::Add(this, TEXT("Pawn.E")); }
	void OnTurn(float Value);

	float LastTurn = 0.0f;
	int32 TurnCalls = 0;
};

// Gives every player an input probe pawn.
UCLASS()
class AInputProbeGameMode : public AGameModeBase
{
	GENERATED_BODY()
public:
	AInputProbeGameMode();
};

// Keys as settings hold them.
UCLASS()
class UKeySettingsProbe : public UObject
{
	GENERATED_BODY()
public:
	UPROPERTY(EditAnywhere)
	FKey UseKey;
	UPROPERTY(EditAnywhere)
	TArray<FKey> MoreKeys;
};
