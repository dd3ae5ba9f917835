/*
 * Runs a world from creation to teardown: it keeps the levels, spawns and destroys actors, starts
 * play and ticks each frame. CreateWorld makes the persistent level and its settings before the
 * subsystems. InitializeActorsForPlay and NotifyBeginPlay then take the actors through
 * registration, initialisation and begin play, and AddToWorld repeats those steps for a level that
 * streams in later. The flags bActorsInitialized, bBegunPlay and bIsTearingDown record how far the
 * world has come, and most entry points check them. Tick keeps a fixed order: streaming, clocks,
 * input, tick groups, tickable objects, cleanup.
 */
#include "Engine/World.h"
#include "Engine/Level.h"
#include "Engine/LevelStreaming.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/LocalPlayer.h"
#include "Engine/PlayerInputSource.h"
#include "GameFramework/Actor.h"
#include "GameFramework/WorldSettings.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/GameStateBase.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PhysicsVolume.h"
#include "Components/PrimitiveComponent.h"
#include "Subsystems/WorldSubsystem.h"
#include "Subsystems/SubsystemCollection.h"
#include "Tickable.h"
#include "Misc/PackageName.h"
#include "Misc/ConfigCacheIni.h"
#include "UObject/Package.h"
#include "Map/MapLoader.h"
#include <cmath>

FWorldDelegates::FOnLevelChanged FWorldDelegates::LevelRemovedFromWorld;

FActorSpawnParameters::FActorSpawnParameters()
	: bNoFail(false)
	, bDeferConstruction(false)
{
}

// Holds a pointer to the list, not a copy, so the list must outlive the iterator.
FConstPlayerControllerIterator::FConstPlayerControllerIterator(const TArray<TWeakObjectPtr<APlayerController>>& InList, int32 InIndex)
	: List(&InList)
	, Index(InIndex)
{
	SkipDead();
}

FConstPlayerControllerIterator& FConstPlayerControllerIterator::operator++()
{
	++Index;
	SkipDead();
	return *this;
}

// Leaves the index on a live controller or at the end of the list. With entries dead, live, dead
// it stops first at 1 and, after an increment, at 3, which is the end.
void FConstPlayerControllerIterator::SkipDead()
{
	while (Index < List->Num() && !(*List)[Index].IsValid())
	{
		++Index;
	}
}

UWorld::UWorld()
	: PersistentLevel(nullptr)
	, WorldType(EWorldType::None)
	, AuthorityGameMode(nullptr)
	, GameState(nullptr)
	, OwningGameInstance(nullptr)
	, DefaultPhysicsVolume(nullptr)
{
}

UWorld* UWorld::CreateWorld(EWorldType::Type InWorldType, bool bInformEngineOfWorld, FName WorldName, UPackage* InWorldPackage, bool bAddToRoot, UGameInstance* InGameInstance)
{
	static int32 UntitledCounter = 0;
	if (WorldName.IsNone())
	{
		WorldName = FName(TEXT("Untitled"));
	}
	UPackage* Package = InWorldPackage;
	if (!Package)
	{
		// The counter keeps unnamed worlds apart: the first two without a name or package get
		// /Temp/Untitled_0 and /Temp/Untitled_1.
		const FString PackageName = FString::Printf(TEXT("/Temp/%s_%d"), *WorldName.ToString(), UntitledCounter++);
		Package = CreatePackage(*PackageName);
	}
	UWorld* World = NewObject<UWorld>(Package, UWorld::StaticClass(), WorldName, RF_Public | RF_Transactional);
	World->WorldType = InWorldType;
	World->OwningGameInstance = InGameInstance;
	if (bAddToRoot)
	{
		World->AddToRoot();
	}
	ULevel* Level = NewObject<ULevel>(World, ULevel::StaticClass(), FName(TEXT("PersistentLevel")));
	Level->OwningWorld = World;
	Level->bIsVisible = true;
	// Must be set before the spawn below, which names no level and would return null without a
	// persistent one.
	World->PersistentLevel = Level;
	World->Levels.Add(Level);

	FActorSpawnParameters Params;
	Params.Name = FName(TEXT("WorldSettings"));
	// The settings actor exists before InitWorld creates the subsystems, so they can already ask
	// the world for it.
	Level->SetWorldSettings(World->SpawnActor<AWorldSettings>(AWorldSettings::StaticClass(), Params));
	World->InitWorld();
	return World;
}

void UWorld::InitWorld()
{
	if (bInitialized)
	{
		return;
	}
	bInitialized = true;
	CreateSubsystems();
}

void UWorld::CreateSubsystems()
{
	TArray<USubsystem*> Created;
	FSubsystemCollectionBase Collection(this, UWorldSubsystem::StaticClass());
	Collection.Initialize(Created);
	for (USubsystem* Subsystem : Created)
	{
		Subsystems.Add(static_cast<UWorldSubsystem*>(Subsystem));
	}
}

void UWorld::DestroySubsystems()
{
	TArray<USubsystem*> ToDeinit;
	for (UWorldSubsystem* Subsystem : Subsystems)
	{
		ToDeinit.Add(Subsystem);
	}
	// The world's own list is emptied only after this call, so GetSubsystemBase still finds
	// entries while they shut down.
	FSubsystemCollectionBase::Deinitialize(ToDeinit);
	Subsystems.Empty();
}

UWorldSubsystem* UWorld::GetSubsystemBase(TSubclassOf<UWorldSubsystem> SubsystemClass) const
{
	UClass* Class = SubsystemClass.Get();
	if (!Class)
	{
		return nullptr;
	}
	// An exact class match wins over a derived one, whatever the order of creation; the second
	// loop accepts a subclass only when no exact match exists.
	for (UWorldSubsystem* Subsystem : Subsystems)
	{
		if (Subsystem && Subsystem->GetClass() == Class)
		{
			return Subsystem;
		}
	}
	for (UWorldSubsystem* Subsystem : Subsystems)
	{
		if (Subsystem && Subsystem->IsA(Class))
		{
			return Subsystem;
		}
	}
	return nullptr;
}

bool UWorld::IsGameWorld() const
{
	return WorldType == EWorldType::Game || WorldType == EWorldType::PIE || WorldType == EWorldType::GamePreview || WorldType == EWorldType::GameRPC;
}

// PIE counts as a game world and an editor world at once, so code that means only the editor
// proper must exclude it, as Tick does.
bool UWorld::IsEditorWorld() const
{
	return WorldType == EWorldType::Editor || WorldType == EWorldType::EditorPreview || WorldType == EWorldType::PIE;
}

bool UWorld::IsPaused() const
{
	const AWorldSettings* Settings = GetWorldSettings();
	return Settings && Settings->bGamePaused;
}

AWorldSettings* UWorld::GetWorldSettings(bool bCheckStreamingPersistent, bool bChecked) const
{
	return PersistentLevel ? PersistentLevel->GetWorldSettings() : nullptr;
}

FString UWorld::GetMapName() const
{
	if (!PersistentLevel)
	{
		return FString();
	}
	// The name comes from the package because the level object itself is called PersistentLevel in
	// each world CreateWorld makes.
	return FPackageName::GetShortName(PersistentLevel->GetOutermost()->GetName());
}

FString UWorld::RemovePIEPrefix(const FString& Source, int32* OutPIEInstanceID)
{
	// Works on short names and on long package names alike.
	const int32 Slash = [&Source]() {
		for (int32 i = Source.Len() - 1; i >= 0; --i)
		{
			if (Source[i] == TEXT('/'))
			{
				return i;
			}
		}
		return -1;
	}();
	if (Slash < 0)
	{
		return FPackageName::RemovePIEPrefix(Source, OutPIEInstanceID);
	}
	// Only the part after the last slash is handed on. In /Game/Maps/Arena that slash is at index
	// 10, so Left(11) keeps /Game/Maps/ and Arena alone is checked for the prefix.
	return Source.Left(Slash + 1) + FPackageName::RemovePIEPrefix(Source.RightChop(Slash + 1), OutPIEInstanceID);
}

// Picks the class in the order world settings, engine config, game config, then AGameModeBase. The
// result says whether a game mode exists, so a repeated call returns true without spawning
// another.
bool UWorld::SetGameMode()
{
	if (!IsGameWorld() || NetMode == NM_Client || AuthorityGameMode)
	{
		return AuthorityGameMode != nullptr;
	}
	UClass* GameModeClass = nullptr;
	if (AWorldSettings* Settings = GetWorldSettings())
	{
		GameModeClass = Settings->DefaultGameMode.Get();
	}
	if (!GameModeClass && GConfig)
	{
		FString ClassPath;
		const TCHAR* Section = TEXT("/Script/EngineSettings.GameMapsSettings");
		if (GConfig->GetString(Section, TEXT("GlobalDefaultGameMode"), ClassPath, GEngineIni) || GConfig->GetString(Section, TEXT("GlobalDefaultGameMode"), ClassPath, GGameIni))
		{
			GameModeClass = StaticLoadClass(AGameModeBase::StaticClass(), nullptr, *ClassPath);
		}
	}
	// A class that failed to load, is abstract or is no game mode falls back to the base class
	// instead of failing the spawn.
	if (!GameModeClass || !GameModeClass->IsChildOf(AGameModeBase::StaticClass()) || GameModeClass->HasAnyClassFlags(CLASS_Abstract))
	{
		GameModeClass = AGameModeBase::StaticClass();
	}
	FActorSpawnParameters Params;
	Params.ObjectFlags = RF_Transient;
	// The typed nulls select the overload with location and rotation; both being null means the
	// origin without rotation.
	AuthorityGameMode = Cast<AGameModeBase>(SpawnActor(GameModeClass, (const FVector*)nullptr, (const FRotator*)nullptr, Params));
	if (AuthorityGameMode)
	{
		FString Error;
		AuthorityGameMode->InitGame(RemovePIEPrefix(GetMapName()), FString(), Error);
	}
	return AuthorityGameMode != nullptr;
}

void UWorld::InitializeActorsForPlay()
{
	if (bActorsInitialized)
	{
		return;
	}
	// Components of all levels are registered in a pass of their own, so that an actor
	// initialising in the second pass finds those of the others already registered.
	for (int32 LevelIndex = 0; LevelIndex < Levels.Num(); ++LevelIndex)
	{
		ULevel* Level = Levels[LevelIndex];
		for (int32 ActorIndex = 0; ActorIndex < Level->Actors.Num(); ++ActorIndex)
		{
			if (AActor* Actor = Level->Actors[ActorIndex])
			{
				Actor->RegisterAllComponents();
			}
		}
	}
	// Set between the passes, so a nested call made while an actor initialises returns at once
	// instead of starting again.
	bActorsInitialized = true;
	// By index: actors spawned here (the game state) initialise as they spawn.
	for (int32 LevelIndex = 0; LevelIndex < Levels.Num(); ++LevelIndex)
	{
		ULevel* Level = Levels[LevelIndex];
		for (int32 ActorIndex = 0; ActorIndex < Level->Actors.Num(); ++ActorIndex)
		{
			AActor* Actor = Level->Actors[ActorIndex];
			if (Actor && !Actor->IsActorInitialized() && !Actor->IsActorBeingDestroyed() && !Actor->IsDeferredSpawn())
			{
				Actor->PreInitializeComponents();
				Actor->InitializeComponents();
				Actor->PostInitializeComponents();
				Actor->bActorInitialized = true;
			}
		}
	}
}

void UWorld::BeginPlay()
{
	// Editor and preview worlds never play: their actors register and stop there.
	if (bBegunPlay || !IsGameWorld())
	{
		InitializeActorsForPlay();
		return;
	}
	if (AuthorityGameMode)
	{
		AuthorityGameMode->StartPlay();
	}
	// Worlds without a game mode start play here. If StartPlay has already led to this function,
	// bBegunPlay makes the call return.
	NotifyBeginPlay();
}

void UWorld::NotifyBeginPlay()
{
	if (bBegunPlay)
	{
		return;
	}
	InitializeActorsForPlay();
	// Both counts are read again at each step, so actors and levels appended during the loop are
	// reached too.
	for (int32 LevelIndex = 0; LevelIndex < Levels.Num(); ++LevelIndex)
	{
		ULevel* Level = Levels[LevelIndex];
		for (int32 ActorIndex = 0; ActorIndex < Level->Actors.Num(); ++ActorIndex)
		{
			AActor* Actor = Level->Actors[ActorIndex];
			if (Actor && IsValid(Actor) && Actor->IsActorInitialized())
			{
				Actor->DispatchBeginPlay();
			}
		}
	}
	// Set after the loop: until then AddToWorld leaves begin play to the loop above, which also
	// visits a level just added.
	bBegunPlay = true;
}

void UWorld::EndPlayOfLevel(ULevel* Level, EEndPlayReason::Type Reason)
{
	// Works on a copy because code run at end of play may spawn or destroy actors and so change
	// the level's array.
	const TArray<AActor*> Actors = Level->Actors;
	for (AActor* Actor : Actors)
	{
		if (Actor && !Actor->IsPendingKill())
		{
			Actor->RouteEndPlay(Reason);
		}
	}
}

void UWorld::DestroyWorld(bool bInformEngineOfWorld, EEndPlayReason::Type Reason)
{
	if (bIsTearingDown)
	{
		return;
	}
	// Actors end play while the world, its game instance and its subsystems still answer.
	if (bBegunPlay)
	{
		// Goes backwards so that levels streamed in later end play before the persistent one at
		// index 0.
		for (int32 LevelIndex = Levels.Num() - 1; LevelIndex >= 0; --LevelIndex)
		{
			EndPlayOfLevel(Levels[LevelIndex], Reason);
		}
	}
	// From here on SpawnActor returns null and RegisterTickFunction ignores its argument, so
	// nothing new enters the world while it is emptied.
	bIsTearingDown = true;
	// What shows this world on a screen leaves now, also what its actors put there while ending play.
	FWorldDelegates::LevelRemovedFromWorld.Broadcast(nullptr, this);
	DestroySubsystems();

	TArray<ULevel*> AllLevels = Levels;
	for (ULevelStreaming* Streaming : StreamingLevels)
	{
		if (Streaming && Streaming->LoadedLevel)
		{
			// A level that is loaded but hidden is not in Levels and would be missed; AddUnique
			// keeps a visible one from being listed twice.
			AllLevels.AddUnique(Streaming->LoadedLevel);
			Streaming->LoadedLevel = nullptr;
		}
	}
	for (ULevel* Level : AllLevels)
	{
		for (AActor* Actor : Level->Actors)
		{
			if (!Actor)
			{
				continue;
			}
			Actor->UnregisterAllComponents();
			Actor->RegisterAllActorTickFunctions(false, true);
			TArray<UActorComponent*> Components;
			Actor->GetComponents(Components);
			for (UActorComponent* Component : Components)
			{
				Component->MarkPendingKill();
			}
			// Marked by hand: DestroyActor would refuse the world settings and would remove
			// entries from the array this loop is walking.
			Actor->bActorIsBeingDestroyed = true;
			Actor->MarkPendingKill();
		}
		Level->Actors.Empty();
	}
	for (FTickFunction* Function : TickFunctions)
	{
		// Clears the link in each function, so that its owner can still call
		// UnregisterTickFunction later and have it do nothing.
		Function->RegisteredWorld = nullptr;
	}
	TickFunctions.Empty();
	RegisteredPrimitives.Empty();
	PlayerControllerList.Empty();
	ControllerList.Empty();
	AuthorityGameMode = nullptr;
	GameState = nullptr;
	DefaultPhysicsVolume = nullptr;

	if (bInformEngineOfWorld && GEngine)
	{
		GEngine->DestroyWorldContext(this);
	}
	// Free the name: the next world of the same map is made in the same package.
	Rename(*MakeUniqueObjectName(GetTransientPackage(), UWorld::StaticClass(), FName(TEXT("DestroyedWorld"))).ToString(), GetTransientPackage());
	MarkPendingKill();
	// Undoes the AddToRoot of CreateWorld; an object left in the root set is never garbage
	// collected.
	RemoveFromRoot();
}

void UWorld::Tick(ELevelTick TickType, float DeltaSeconds)
{
	if (bIsTearingDown || bInTick)
	{
		return;
	}
	// The negated comparison also catches NaN, for which >= is false. Negative, NaN and infinite
	// steps all become 0, since a single bad one would spoil the running clocks for good.
	if (!(DeltaSeconds >= 0.0f) || !std::isfinite(DeltaSeconds))
	{
		DeltaSeconds = 0.0f;
	}
	bInTick = true;
	++FrameNumber;

	// Streaming comes first so that a level shown in this frame also ticks in it.
	UpdateLevelStreaming();

	const bool bPaused = IsPaused();
	const AWorldSettings* Settings = GetWorldSettings();
	const float GameDelta = DeltaSeconds * (Settings ? Settings->GetEffectiveTimeDilation() : 1.0f);
	// Real time ignores dilation. At a dilation of 0.5 a frame of 0.02 s adds 0.02 here and 0.01
	// to the game clocks. While paused, only TimeSeconds and AudioTimeSeconds stand still.
	RealTimeSeconds += DeltaSeconds;
	DeltaTimeSeconds = GameDelta;
	UnpausedTimeSeconds += GameDelta;
	if (!bPaused)
	{
		TimeSeconds += GameDelta;
		AudioTimeSeconds += GameDelta;
	}

	// Input is fed before the first tick group, so the ticks of this frame already act on it.
	FeedPlayerInput(GameDelta);
	for (int32 Group = TG_PrePhysics; Group < TG_MAX; ++Group)
	{
		RunTickGroup((ETickingGroup)Group, GameDelta, bPaused);
	}
	FTickableGameObject::TickObjects(this, bPaused, IsEditorWorld() && WorldType != EWorldType::PIE, GameDelta);
	// Entries are swept out after the tick groups and tickable objects have run.
	CleanupDestroyedActors();
	bInTick = false;
}

void UWorld::FeedPlayerInput(float DeltaSeconds)
{
	// Copied because handling input may add or remove controllers; one destroyed meanwhile gives
	// null from its weak pointer and is skipped.
	const TArray<TWeakObjectPtr<APlayerController>> Controllers = PlayerControllerList;
	for (const TWeakObjectPtr<APlayerController>& Weak : Controllers)
	{
		APlayerController* PC = Weak.Get();
		ULocalPlayer* LocalPlayer = PC ? PC->GetLocalPlayer() : nullptr;
		if (LocalPlayer && LocalPlayer->GetInputSource())
		{
			LocalPlayer->GetInputSource()->FeedInput(*PC, DeltaSeconds);
		}
	}
}

void UWorld::RunTickGroup(ETickingGroup Group, float DeltaSeconds, bool bPaused)
{
	// Functions registered while the group runs start next frame.
	TArray<FTickFunction*> Snapshot;
	for (FTickFunction* Function : TickFunctions)
	{
		if (Function->TickGroup == Group)
		{
			Snapshot.Add(Function);
		}
	}
	const bool bDedicated = NetMode == NM_DedicatedServer;
	for (FTickFunction* Function : Snapshot)
	{
		// Checked again for each function, since one that ran earlier in this group may have
		// unregistered or disabled it after the snapshot was taken.
		if (Function->RegisteredWorld != this || !Function->bCanEverTick || !Function->IsTickFunctionEnabled())
		{
			continue;
		}
		// Skipped before the time is added, so a pause does not count towards a tick interval.
		if ((bPaused && !Function->bTickEvenWhenPaused) || (bDedicated && !Function->bAllowTickOnDedicatedServer))
		{
			continue;
		}
		Function->TimeSinceLastTick += DeltaSeconds;
		float TickDelta = DeltaSeconds;
		if (Function->TickInterval > 0.0f)
		{
			// Sums of frame times drift below the interval by rounding; allow for it.
			if (Function->TimeSinceLastTick + 1e-5 < (double)Function->TickInterval)
			{
				continue;
			}
			// Passes the whole time since the last run. With an interval of 0.1 and frames of 0.04
			// the sum goes 0.04, 0.08, 0.12, so it runs in the third frame with 0.12; the extra
			// 0.02 is dropped by the reset below.
			TickDelta = (float)Function->TimeSinceLastTick;
		}
		Function->TimeSinceLastTick = 0.0;
		Function->ExecuteTick(TickDelta, LEVELTICK_All);
		if (bIsTearingDown)
		{
			return;
		}
	}
}

// DestroyActor takes its actor out of the level itself; this removes null slots and actors marked
// as pending kill in other ways, then controllers whose weak pointers have gone stale.
void UWorld::CleanupDestroyedActors()
{
	for (ULevel* Level : Levels)
	{
		Level->Actors.RemoveAll([](AActor* Actor) { return Actor == nullptr || Actor->IsPendingKill(); });
	}
	PlayerControllerList.RemoveAll([](const TWeakObjectPtr<APlayerController>& PC) { return !PC.IsValid(); });
	ControllerList.RemoveAll([](const TWeakObjectPtr<AController>& C) { return !C.IsValid(); });
}

void UWorld::RegisterTickFunction(FTickFunction* Function)
{
	// A function already registered here is left as it is, since a second pass would reset its
	// gathered time and enabled state.
	if (!Function || Function->RegisteredWorld == this || bIsTearingDown)
	{
		return;
	}
	Function->RegisteredWorld = this;
	// A negative EnableBeforeRegistration means nobody chose before registration, so the start
	// default applies; 0 turns the tick off and a positive value turns it on.
	Function->bTickEnabled = Function->EnableBeforeRegistration >= 0 ? Function->EnableBeforeRegistration != 0 : (bool)Function->bStartWithTickEnabled;
	Function->RegistrationSerial = NextTickSerial++;
	Function->TimeSinceLastTick = 0.0;
	TickFunctions.Add(Function);
}

void UWorld::UnregisterTickFunction(FTickFunction* Function)
{
	if (Function && Function->RegisteredWorld == this)
	{
		TickFunctions.Remove(Function);
		Function->RegisteredWorld = nullptr;
	}
}

void UWorld::AddRegisteredPrimitive(UPrimitiveComponent* Primitive)
{
	if (Primitive)
	{
		RegisteredPrimitives.AddUnique(Primitive);
	}
}

void UWorld::RemoveRegisteredPrimitive(UPrimitiveComponent* Primitive)
{
	RegisteredPrimitives.Remove(Primitive);
}

APlayerController* UWorld::GetFirstPlayerController() const
{
	for (const TWeakObjectPtr<APlayerController>& PC : PlayerControllerList)
	{
		if (APlayerController* Found = PC.Get())
		{
			return Found;
		}
	}
	return nullptr;
}

UGameViewportClient* UWorld::GetGameViewport() const
{
	if (NetMode == NM_DedicatedServer || !OwningGameInstance)
	{
		return nullptr;
	}
	return OwningGameInstance->GetGameViewportClient();
}

// Differs from GetFirstPlayerController in passing over controllers without a local player, so the
// result may belong to a later entry.
ULocalPlayer* UWorld::GetFirstLocalPlayerFromController() const
{
	for (const TWeakObjectPtr<APlayerController>& PC : PlayerControllerList)
	{
		if (PC.IsValid() && PC->GetLocalPlayer())
		{
			return PC->GetLocalPlayer();
		}
	}
	return nullptr;
}

// A player controller goes into both lists, and RemoveController must take it out of both. Adding
// one twice has no effect.
void UWorld::AddController(AController* Controller)
{
	if (!Controller)
	{
		return;
	}
	ControllerList.AddUnique(Controller);
	if (APlayerController* PC = Cast<APlayerController>(Controller))
	{
		PlayerControllerList.AddUnique(PC);
	}
}

void UWorld::RemoveController(AController* Controller)
{
	ControllerList.Remove(Controller);
	if (APlayerController* PC = Cast<APlayerController>(Controller))
	{
		PlayerControllerList.Remove(PC);
	}
}

// Spawns the volume on first use, hence the const_cast in a const getter. After teardown has
// cleared it no new one is made and callers get null.
APhysicsVolume* UWorld::GetDefaultPhysicsVolume() const
{
	if (!DefaultPhysicsVolume && PersistentLevel && !bIsTearingDown)
	{
		FActorSpawnParameters Params;
		Params.ObjectFlags = RF_Transient;
		DefaultPhysicsVolume = const_cast<UWorld*>(this)->SpawnActor<APhysicsVolume>(ADefaultPhysicsVolume::StaticClass(), Params);
	}
	return DefaultPhysicsVolume;
}

AActor* UWorld::SpawnActor(UClass* Class, FVector const* Location, FRotator const* Rotation, const FActorSpawnParameters& SpawnParameters)
{
	const FTransform Transform(Rotation ? *Rotation : FRotator::ZeroRotator, Location ? *Location : FVector::ZeroVector, FVector(1.0f, 1.0f, 1.0f));
	return SpawnActor(Class, &Transform, SpawnParameters);
}

AActor* UWorld::SpawnActorAbsolute(UClass* Class, FTransform const& AbsoluteTransform, const FActorSpawnParameters& SpawnParameters)
{
	return SpawnActor(Class, &AbsoluteTransform, SpawnParameters);
}

// The other spawn functions end up here. Null is returned for an unusable class, a world being
// torn down, a taken name, a template of another class, or an actor that dies while initialising.
AActor* UWorld::SpawnActor(UClass* Class, FTransform const* UserTransformPtr, const FActorSpawnParameters& SpawnParameters)
{
	if (!Class || !Class->IsChildOf(AActor::StaticClass()) || Class->HasAnyClassFlags(CLASS_Abstract) || bIsTearingDown)
	{
		return nullptr;
	}
	ULevel* Level = SpawnParameters.OverrideLevel ? SpawnParameters.OverrideLevel : PersistentLevel;
	if (!Level)
	{
		return nullptr;
	}
	FName Name = SpawnParameters.Name;
	if (!Name.IsNone() && StaticFindObjectFast(nullptr, Level, Name))
	{
		// A name already taken in the level fails the spawn.
		return nullptr;
	}
	if (Name.IsNone())
	{
		Name = MakeUniqueObjectName(Level, Class);
	}
	AActor* Template = SpawnParameters.Template;
	if (Template && !Template->IsA(Class))
	{
		return nullptr;
	}
	AActor* Actor = NewObject<AActor>(Level, Class, Name, SpawnParameters.ObjectFlags, Template);
	if (!Actor)
	{
		return nullptr;
	}
	// Listed before it is initialised, so code run by PostSpawnInitialize already finds the actor
	// in its level.
	Level->Actors.Add(Actor);
	const FTransform SpawnTransform = UserTransformPtr ? *UserTransformPtr : FTransform::Identity;
	Actor->PostSpawnInitialize(SpawnTransform, SpawnParameters.Owner, SpawnParameters.Instigator, SpawnParameters.bDeferConstruction);
	return Actor->IsPendingKill() ? nullptr : Actor;
}

// True means the actor is gone or on its way out, which includes null and an actor destroyed
// before. Only the world settings are refused, since pause state and time dilation are read from
// them.
bool UWorld::DestroyActor(AActor* Actor, bool bNetForce, bool bShouldModifyLevel)
{
	if (!Actor || Actor->IsPendingKill())
	{
		return true;
	}
	if (Actor->bActorIsBeingDestroyed)
	{
		return true;
	}
	if (PersistentLevel && Actor == PersistentLevel->GetWorldSettings())
	{
		return false;
	}
	// Set before any callback, so a DestroyActor call from inside Destroyed or end play returns
	// early instead of recursing.
	Actor->bActorIsBeingDestroyed = true;
	Actor->Destroyed();
	// A subclass that forgot its base's Destroyed still ends play.
	Actor->RouteEndPlay(EEndPlayReason::Destroyed);

	if (USceneComponent* Root = Actor->GetRootComponent())
	{
		Root->DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
	}
	Actor->UnregisterAllComponents();
	TArray<UActorComponent*> Components;
	Actor->GetComponents(Components);
	for (UActorComponent* Component : Components)
	{
		Component->MarkPendingKill();
	}
	if (AController* Controller = Cast<AController>(Actor))
	{
		RemoveController(Controller);
	}
	if (ULevel* Level = Actor->GetLevel())
	{
		Level->Actors.Remove(Actor);
	}
	// Marked last, so that the actor still counts as valid in the callbacks above.
	Actor->MarkPendingKill();
	return true;
}

void UWorld::AddStreamingLevel(ULevelStreaming* StreamingLevel)
{
	if (StreamingLevel)
	{
		StreamingLevels.AddUnique(StreamingLevel);
	}
}

void UWorld::RemoveStreamingLevel(ULevelStreaming* StreamingLevel)
{
	if (!StreamingLevel)
	{
		return;
	}
	if (StreamingLevel->LoadedLevel)
	{
		// Ends play and unregisters components if the level is visible; for a hidden one the call
		// returns without doing anything.
		RemoveFromWorld(StreamingLevel->LoadedLevel);
		StreamingLevel->LoadedLevel = nullptr;
	}
	StreamingLevels.Remove(StreamingLevel);
}

void UWorld::UpdateLevelStreaming()
{
	// Copied because begin play or end play of a level's actors may add or remove streaming
	// requests.
	const TArray<ULevelStreaming*> Requests = StreamingLevels;
	for (ULevelStreaming* Streaming : Requests)
	{
		if (!Streaming)
		{
			continue;
		}
		const FString PackageName = Streaming->PackageName.ToString();
		if (Streaming->bShouldBeLoaded && !Streaming->LoadedLevel)
		{
			// A failed map is not read again until the request names another one.
			if (Streaming->LastFailedPackage == PackageName)
			{
				continue;
			}
			FString Error;
			ULevel* Level = FMapLoader::LoadLevel(this, PackageName, Error);
			if (!Level)
			{
				Streaming->LastLoadError = Error;
				Streaming->LastFailedPackage = PackageName;
				continue;
			}
			Streaming->LastLoadError.Empty();
			Streaming->LastFailedPackage.Empty();
			Streaming->LoadedLevel = Level;
		}
		if (ULevel* Level = Streaming->LoadedLevel)
		{
			// Clearing bShouldBeLoaded also hides the level, so an unload passes through
			// RemoveFromWorld before the actors are dropped below.
			const bool bWantVisible = Streaming->bShouldBeLoaded && Streaming->bShouldBeVisible;
			if (bWantVisible && !Levels.Contains(Level))
			{
				AddToWorld(Level);
			}
			else if (!bWantVisible && Levels.Contains(Level))
			{
				RemoveFromWorld(Level);
			}
			if (!Streaming->bShouldBeLoaded)
			{
				for (AActor* Actor : Level->Actors)
				{
					if (Actor)
					{
						Actor->bActorIsBeingDestroyed = true;
						Actor->MarkPendingKill();
					}
				}
				Level->Actors.Empty();
				Streaming->LoadedLevel = nullptr;
			}
		}
	}
}

// Brings the level only as far as the world has come. Before initialisation it just registers
// components, and the world's own passes over Levels do the rest later.
void UWorld::AddToWorld(ULevel* Level)
{
	if (!Level || Levels.Contains(Level))
	{
		return;
	}
	Level->OwningWorld = this;
	Level->bIsVisible = true;
	Levels.Add(Level);
	for (int32 Index = 0; Index < Level->Actors.Num(); ++Index)
	{
		if (AActor* Actor = Level->Actors[Index])
		{
			Actor->RegisterAllComponents();
		}
	}
	if (bActorsInitialized)
	{
		for (int32 Index = 0; Index < Level->Actors.Num(); ++Index)
		{
			AActor* Actor = Level->Actors[Index];
			// An actor still flagged as initialised from an earlier showing is not initialised
			// again; only its components are registered anew.
			if (Actor && !Actor->IsActorInitialized() && !Actor->IsActorBeingDestroyed())
			{
				Actor->PreInitializeComponents();
				Actor->InitializeComponents();
				Actor->PostInitializeComponents();
				Actor->bActorInitialized = true;
			}
		}
	}
	if (bBegunPlay)
	{
		for (int32 Index = 0; Index < Level->Actors.Num(); ++Index)
		{
			AActor* Actor = Level->Actors[Index];
			if (Actor && IsValid(Actor) && Actor->IsActorInitialized())
			{
				Actor->DispatchBeginPlay();
			}
		}
	}
}

// Hides a level without unloading it: its actors stay in the level, so AddToWorld can show it
// again without reading the map. The persistent level cannot be removed.
void UWorld::RemoveFromWorld(ULevel* Level)
{
	if (!Level || Level == PersistentLevel || !Levels.Contains(Level))
	{
		return;
	}
	if (bBegunPlay)
	{
		// Play ends while the components are still registered and the level is still listed, so
		// end-play code finds both in place.
		EndPlayOfLevel(Level, EEndPlayReason::RemovedFromWorld);
	}
	for (AActor* Actor : Level->Actors)
	{
		if (Actor)
		{
			Actor->UnregisterAllComponents();
		}
	}
	Levels.Remove(Level);
	Level->bIsVisible = false;
}
