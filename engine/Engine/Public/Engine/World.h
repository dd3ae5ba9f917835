#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/WeakObjectPtrTemplates.h"
#include "Templates/SubclassOf.h"
#include "Engine/EngineTypes.h"
#include "GameFramework/Actor.h"
#include "WorldCollision.h"
#include "World.generated.h"

class ULevel;
class ULevelStreaming;
class UGameInstance;
class AGameModeBase;
class AGameStateBase;
class AWorldSettings;
class APlayerController;
class APhysicsVolume;
class ULocalPlayer;
class UWorldSubsystem;
class UPrimitiveComponent;
class UPackage;
class UGameViewportClient;
struct FTickFunction;
struct FHitResult;
struct FOverlapResult;
struct FCollisionQueryParams;
struct FCollisionResponseParams;
struct FCollisionObjectQueryParams;
struct FCollisionShape;

struct ENGINE_API FActorSpawnParameters
{
	FActorSpawnParameters();

	FName Name;
	AActor* Template = nullptr;
	AActor* Owner = nullptr;
	APawn* Instigator = nullptr;
	ULevel* OverrideLevel = nullptr;
	// Recorded only: spawning never tests for overlaps, so every method spawns.
	ESpawnActorCollisionHandlingMethod SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::Undefined;
	uint8 bNoFail : 1;
	// Construction (OnConstruction, registration, BeginPlay) waits for FinishSpawning.
	uint8 bDeferConstruction : 1;
	EObjectFlags ObjectFlags = RF_Transactional;
};

// Broadcasts about worlds and their levels.
class ENGINE_API FWorldDelegates
{
public:
	DECLARE_MULTICAST_DELEGATE_TwoParams(FOnLevelChanged, ULevel*, UWorld*);
	// A null level means the whole world is ending (after its actors have ended play).
	static FOnLevelChanged LevelRemovedFromWorld;
};

// Iterates the player controllers of a world in login order, skipping dead ones.
class ENGINE_API FConstPlayerControllerIterator
{
public:
	FConstPlayerControllerIterator(const TArray<TWeakObjectPtr<APlayerController>>& InList, int32 InIndex = 0);
	explicit operator bool() const { return Index < List->Num(); }
	FConstPlayerControllerIterator& operator++();
	const TWeakObjectPtr<APlayerController>& operator*() const { return (*List)[Index]; }
	const TWeakObjectPtr<APlayerController>* operator->() const { return &(*List)[Index]; }

private:
	void SkipDead();
	const TArray<TWeakObjectPtr<APlayerController>>* List;
	int32 Index;
};

// One world: its persistent level, streamed levels, game framework actors,
// time, subsystems and the tick of everything in it.
//
// A frame (Tick): level streaming requests are applied, time advances (time
// dilation applies; paused worlds keep game time still), local players' input
// sources feed their controllers, every tick group runs in order with the
// registered tick functions in registration order, then the tickable objects
// of this world tick (after all groups, and not while paused), and destroyed
// actors leave their levels.
UCLASS()
class ENGINE_API UWorld : public UObject
{
	GENERATED_BODY()
public:
	UWorld();

	UPROPERTY()
	ULevel* PersistentLevel;

	TEnumAsByte<EWorldType::Type> WorldType;

	// Creates a world in its own package (Package, or "/Temp/<WorldName>" when null)
	// with a persistent level and world settings, and initialises it (subsystems included).
	static UWorld* CreateWorld(EWorldType::Type InWorldType, bool bInformEngineOfWorld, FName WorldName = NAME_None, UPackage* InWorldPackage = nullptr, bool bAddToRoot = true, UGameInstance* InGameInstance = nullptr);
	// Ends play of every actor with Reason (when play began), deinitialises the
	// subsystems and detaches the world from the engine; the objects are collected later.
	void DestroyWorld(bool bInformEngineOfWorld, EEndPlayReason::Type Reason = EEndPlayReason::Quit);
	void InitWorld();
	// Spawns the game mode (world settings' DefaultGameMode, then the project's
	// global default, then AGameModeBase); only for game and play-in-editor worlds.
	bool SetGameMode();
	// Registers components and initialises the actors loaded so far.
	void InitializeActorsForPlay();
	// Starts the game mode and begins play of every actor (game and
	// play-in-editor worlds; other worlds only initialise their actors).
	void BeginPlay();
	bool HasBegunPlay() const { return bBegunPlay; }
	bool IsTearingDown() const { return bIsTearingDown; }

	void Tick(ELevelTick TickType, float DeltaSeconds);

	// Time
	float GetTimeSeconds() const { return TimeSeconds; }
	float GetUnpausedTimeSeconds() const { return UnpausedTimeSeconds; }
	float GetRealTimeSeconds() const { return RealTimeSeconds; }
	float GetAudioTimeSeconds() const { return AudioTimeSeconds; }
	float GetDeltaSeconds() const { return DeltaTimeSeconds; }
	double TimeSince(double Time) const { return (double)TimeSeconds - Time; }
	bool IsPaused() const;
	uint64 GetFrameNumber() const { return FrameNumber; }

	// Kind of world
	bool IsGameWorld() const;
	bool IsEditorWorld() const;
	bool IsPlayInEditor() const { return WorldType == EWorldType::PIE; }
	bool IsPreviewWorld() const { return WorldType == EWorldType::EditorPreview || WorldType == EWorldType::GamePreview; }
	ENetMode GetNetMode() const { return NetMode; }
	bool IsNetMode(ENetMode Mode) const { return NetMode == Mode; }
	// Stand-in: the session code sets the mode of server and client worlds.
	void SetNetMode(ENetMode InNetMode) { NetMode = InNetMode; }

	// Game framework
	UGameInstance* GetGameInstance() const { return OwningGameInstance; }
	template <class T>
	T* GetGameInstance() const { return Cast<T>(OwningGameInstance); }
	void SetGameInstance(UGameInstance* NewGameInstance) { OwningGameInstance = NewGameInstance; }
	AGameModeBase* GetAuthGameMode() const { return AuthorityGameMode; }
	template <class T>
	T* GetAuthGameMode() const { return Cast<T>(AuthorityGameMode); }
	AGameStateBase* GetGameState() const { return GameState; }
	template <class T>
	T* GetGameState() const { return Cast<T>(GameState); }
	void SetGameState(AGameStateBase* NewGameState) { GameState = NewGameState; }
	APlayerController* GetFirstPlayerController() const;
	template <class T>
	T* GetFirstPlayerController() const { return Cast<T>(GetFirstPlayerController()); }
	ULocalPlayer* GetFirstLocalPlayerFromController() const;
	// The game instance's viewport; null on a dedicated server and in a world without local players.
	UGameViewportClient* GetGameViewport() const;
	FConstPlayerControllerIterator GetPlayerControllerIterator() const { return FConstPlayerControllerIterator(PlayerControllerList); }
	int32 GetNumPlayerControllers() const { return PlayerControllerList.Num(); }
	void AddController(AController* Controller);
	void RemoveController(AController* Controller);
	AWorldSettings* GetWorldSettings(bool bCheckStreamingPersistent = false, bool bChecked = true) const;
	APhysicsVolume* GetDefaultPhysicsVolume() const;

	// Levels
	ULevel* GetCurrentLevel() const { return PersistentLevel; }
	const TArray<ULevel*>& GetLevels() const { return Levels; }
	// The short name of the persistent level's package ("UEDPIE_0_Farm" in play-in-editor).
	FString GetMapName() const;
	static FString RemovePIEPrefix(const FString& Source, int32* OutPIEInstanceID = nullptr);
	const TArray<ULevelStreaming*>& GetStreamingLevels() const { return StreamingLevels; }
	void AddStreamingLevel(ULevelStreaming* StreamingLevel);
	void RemoveStreamingLevel(ULevelStreaming* StreamingLevel);
	// Loads and unloads streamed levels as their requests say; runs at the start of every tick.
	void UpdateLevelStreaming();
	void FlushLevelStreaming() { UpdateLevelStreaming(); }
	// Adds a loaded level (its actors register, initialise and, in a playing world, begin play).
	void AddToWorld(ULevel* Level);
	// Ends the level's actors with RemovedFromWorld and takes the level out of the world.
	void RemoveFromWorld(ULevel* Level);

	// Actors
	AActor* SpawnActor(UClass* Class, FVector const* Location = nullptr, FRotator const* Rotation = nullptr, const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters());
	AActor* SpawnActor(UClass* Class, FTransform const* Transform, const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters());
	AActor* SpawnActorAbsolute(UClass* Class, FTransform const& AbsoluteTransform, const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters());
	template <class T>
	T* SpawnActor(const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
	{
		return Cast<T>(SpawnActor(T::StaticClass(), nullptr, nullptr, SpawnParameters));
	}
	template <class T>
	T* SpawnActor(FVector const& Location, FRotator const& Rotation, const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
	{
		return Cast<T>(SpawnActor(T::StaticClass(), &Location, &Rotation, SpawnParameters));
	}
	template <class T>
	T* SpawnActor(UClass* Class, FVector const& Location, FRotator const& Rotation, const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
	{
		return Cast<T>(SpawnActor(Class, &Location, &Rotation, SpawnParameters));
	}
	template <class T>
	T* SpawnActor(UClass* Class, FTransform const& Transform, const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
	{
		return Cast<T>(SpawnActor(Class, &Transform, SpawnParameters));
	}
	template <class T>
	T* SpawnActor(UClass* Class, const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
	{
		return Cast<T>(SpawnActor(Class, (FVector const*)nullptr, (FRotator const*)nullptr, SpawnParameters));
	}
	template <class T>
	T* SpawnActorDeferred(UClass* Class, FTransform const& Transform, AActor* Owner = nullptr, APawn* Instigator = nullptr,
		ESpawnActorCollisionHandlingMethod CollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::Undefined)
	{
		if (Owner)
		{
			check(this == Owner->GetWorld());
		}
		FActorSpawnParameters SpawnInfo;
		SpawnInfo.SpawnCollisionHandlingOverride = CollisionHandlingOverride;
		SpawnInfo.Owner = Owner;
		SpawnInfo.Instigator = Instigator;
		SpawnInfo.bDeferConstruction = true;
		return (Class != nullptr) ? Cast<T>(SpawnActor(Class, &Transform, SpawnInfo)) : nullptr;
	}
	bool DestroyActor(AActor* Actor, bool bNetForce = false, bool bShouldModifyLevel = true);

	// Subsystems
	UWorldSubsystem* GetSubsystemBase(TSubclassOf<UWorldSubsystem> SubsystemClass) const;
	template <class TSubsystemClass>
	TSubsystemClass* GetSubsystem() const
	{
		return static_cast<TSubsystemClass*>(GetSubsystemBase(TSubsystemClass::StaticClass()));
	}
	const TArray<UWorldSubsystem*>& GetSubsystemArray() const { return Subsystems; }

	// Ticking: tick functions register here when their actor or component begins play.
	void RegisterTickFunction(FTickFunction* Function);
	void UnregisterTickFunction(FTickFunction* Function);

	// Primitives registered in this world, in registration order (for collision queries).
	const TArray<UPrimitiveComponent*>& GetRegisteredPrimitives() const { return RegisteredPrimitives; }
	void AddRegisteredPrimitive(UPrimitiveComponent* Primitive);
	void RemoveRegisteredPrimitive(UPrimitiveComponent* Primitive);

	virtual UWorld* GetWorld() const override { return const_cast<UWorld*>(this); }

	// BEGIN COLLISION QUERIES (collision helper)
	// Queries scan the registered primitives in registration order; a shape
	// takes part when its collision is enabled for queries and it is not
	// ignored by the query parameters (component or owning actor). Ties in
	// distance go to the earlier registered primitive. Definitions in
	// Private/WorldCollision.cpp.

	// First shape along the segment that blocks TraceChannel: its response to
	// the channel and the query's response to its object type are both Block.
	// Overlap responses never stop the trace.
	bool LineTraceSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End, ECollisionChannel TraceChannel,
	                              const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam,
	                              const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;
	// First shape along the segment whose object type is in ObjectQueryParams.
	bool LineTraceSingleByObjectType(FHitResult& OutHit, const FVector& Start, const FVector& End,
	                                 const FCollisionObjectQueryParams& ObjectQueryParams,
	                                 const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam) const;
	// Every shape of a listed object type that the shape (as a box rotated by
	// Rot at Pos) touches; one result per instance of an instanced mesh.
	bool OverlapMultiByObjectType(TArray<FOverlapResult>& OutOverlaps, const FVector& Pos, const FQuat& Rot,
	                              const FCollisionObjectQueryParams& ObjectQueryParams, const FCollisionShape& CollisionShape,
	                              const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam) const;
	// END COLLISION QUERIES

	// Stand-in: play-in-editor instance number for package names ("UEDPIE_<n>_"), -1 otherwise.
	int32 PIEInstanceID = -1;
	// Actors' components are initialised (InitializeActorsForPlay ran): new actors initialise as they spawn.
	bool bActorsInitialized = false;
	// Begins play of every actor not yet playing, including actors spawned meanwhile.
	void NotifyBeginPlay();

private:
	friend class ULevel;
	friend class AActor;
	friend class UEngine;

	void CreateSubsystems();
	void DestroySubsystems();
	void RunTickGroup(ETickingGroup Group, float DeltaSeconds, bool bPaused);
	void CleanupDestroyedActors();
	void FeedPlayerInput(float DeltaSeconds);
	void EndPlayOfLevel(ULevel* Level, EEndPlayReason::Type Reason);

	UPROPERTY()
	TArray<ULevel*> Levels;
	UPROPERTY()
	TArray<ULevelStreaming*> StreamingLevels;
	UPROPERTY()
	AGameModeBase* AuthorityGameMode;
	UPROPERTY()
	AGameStateBase* GameState;
	UPROPERTY()
	UGameInstance* OwningGameInstance;
	UPROPERTY()
	TArray<UWorldSubsystem*> Subsystems;
	UPROPERTY()
	mutable APhysicsVolume* DefaultPhysicsVolume;

	TArray<TWeakObjectPtr<APlayerController>> PlayerControllerList;
	TArray<TWeakObjectPtr<AController>> ControllerList;
	TArray<FTickFunction*> TickFunctions;
	int64 NextTickSerial = 0;
	TArray<UPrimitiveComponent*> RegisteredPrimitives;
	TArray<AActor*> PendingDestroyActors;

	float TimeSeconds = 0.0f;
	float UnpausedTimeSeconds = 0.0f;
	float RealTimeSeconds = 0.0f;
	float AudioTimeSeconds = 0.0f;
	float DeltaTimeSeconds = 0.0f;
	uint64 FrameNumber = 0;
	ENetMode NetMode = NM_Standalone;
	bool bBegunPlay = false;
	bool bIsTearingDown = false;
	bool bInitialized = false;
	bool bInTick = false;
};
