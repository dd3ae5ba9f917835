/*
 * Drives worlds, actors, components and subsystems through their start and end, mostly checking
 * the order of events against the shared probe log. Fixture tests build a session with StartEmpty,
 * StartMap or an FTestWorld made by hand, act on it, then read the log. The log is static and
 * outlives the session, so a test that wants an exact match clears it just before the step it
 * measures, and teardown lines can still be read after Test.reset(). Two plain TESTs run without
 * the fixture, one of them with no engine at all.
 */
#include "WorldTestHelpers.h"
#include "EngineUtils.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerStart.h"
#include "Kismet/GameplayStatics.h"
#include "UObject/Package.h"

using namespace VeWorldTest;

namespace
{
	// Builds the expected log so that both sides of a comparison go through Join, and a mismatch
	// prints as two readable texts.
	TArray<FString> Lines(std::initializer_list<const TCHAR*> List)
	{
		TArray<FString> Out;
		for (const TCHAR* Line : List)
		{
			Out.Add(Line);
		}
		return Out;
	}
}

class WorldLifecycle : public FWorldTest
{
};

TEST_F(WorldLifecycle, SpawnInPlayingWorldRunsConstructionRegistrationThenBeginPlay)
{
	// Play has begun and the log is empty here, so the lines below come from this spawn alone.
	UWorld* World = StartEmpty();
	FActorSpawnParameters Params;
	Params.Name = TEXT("Spawned");
	AWorldProbeActor* Actor = World->SpawnActor<AWorldProbeActor>(AWorldProbeActor::StaticClass(), Params);
	ASSERT_NE(Actor, nullptr);
	EXPECT_TRUE(Actor->HasActorBegunPlay());
	// The actor logs BeginPlay before it calls Super, which begins its components, so its line
	// comes before the component's.
	EXPECT_EQ(Join(FWorldTestLog::Get()), Join(Lines({TEXT("Spawned.OnConstruction"), TEXT("Probe.OnRegister"), TEXT("Spawned.BeginPlay"), TEXT("Probe.BeginPlay")})));

	FWorldTestLog::Reset();
	// Taken before Destroy: the raw pointer can still be read until garbage collection, while the
	// weak one must already report invalid.
	TWeakObjectPtr<AWorldProbeActor> Weak(Actor);
	EXPECT_TRUE(Actor->Destroy());
	EXPECT_EQ(Join(FWorldTestLog::Get()), Join(Lines({TEXT("Spawned.EndPlay:Destroyed"), TEXT("Probe.EndPlay:Destroyed")})));
	EXPECT_TRUE(Actor->IsPendingKillPending());
	EXPECT_FALSE(TActorIterator<AWorldProbeActor>(World));
	EXPECT_FALSE(Weak.IsValid());
	// Destroying twice ends play once.
	FWorldTestLog::Reset();
	Actor->Destroy();
	EXPECT_EQ(FWorldTestLog::Get().Num(), 0);
}

TEST_F(WorldLifecycle, DeferredSpawnWaitsForFinishSpawning)
{
	UWorld* World = StartEmpty();
	const FTransform Where(FRotator::ZeroRotator, FVector(10, 20, 30));
	// Until FinishSpawning the actor exists but has neither been constructed nor registered, hence
	// the empty log below.
	AWorldProbeActor* Actor = World->SpawnActorDeferred<AWorldProbeActor>(AWorldProbeActor::StaticClass(), Where);
	ASSERT_NE(Actor, nullptr);
	EXPECT_EQ(FWorldTestLog::Get().Num(), 0);
	EXPECT_FALSE(Actor->HasActorBegunPlay());

	Actor->Marker = 5;
	Actor->FinishSpawning(Where);
	// OnConstruction copies Marker. 5 shows it ran after the assignment; 0 would mean it ran too
	// early, and -1 that it never ran.
	EXPECT_EQ(Actor->MarkerAtConstruction, 5);
	EXPECT_TRUE(Actor->HasActorBegunPlay());
	EXPECT_EQ(FWorldTestLog::Get().Last(), FString(TEXT("Probe.BeginPlay")));
	EXPECT_TRUE(Actor->GetActorLocation().Equals(FVector(10, 20, 30)));
}

TEST_F(WorldLifecycle, ActorsSpawnedBeforeWorldBeginPlayStartWithIt)
{
	// Built by hand because StartEmpty also starts play, which would leave no moment to spawn
	// beforehand.
	Test = std::make_unique<FTestWorld>(EWorldType::Game);
	UWorld* World = Test->CreateEmptyWorld();
	AWorldProbeActor* Actor = World->SpawnActor<AWorldProbeActor>(AWorldProbeActor::StaticClass());
	ASSERT_NE(Actor, nullptr);
	EXPECT_FALSE(Actor->HasActorBegunPlay());
	// The generated name starts with the class name, so this prefix picks the actor's own lines.
	// The component logs as "Probe" and is not counted.
	EXPECT_EQ(FWorldTestLog::Filter(TEXT("WorldProbeActor")).Num(), 1); // construction only
	Test->StartPlay();
	EXPECT_TRUE(World->HasBegunPlay());
	EXPECT_TRUE(Actor->HasActorBegunPlay());
	EXPECT_TRUE(Actor->Probe->HasBegunPlay());
}

TEST_F(WorldLifecycle, TravelEndsPlayWithLevelTransitionAndKeepsTheGameInstance)
{
	UWorld* First = StartMap(TEXT("ProbeA"));
	ASSERT_NE(First, nullptr);
	UGameInstance* GameInstance = Test->GetGameInstance();
	UInstanceProbeSubsystem* Persistent = GameInstance->GetSubsystem<UInstanceProbeSubsystem>();
	ASSERT_NE(Persistent, nullptr);
	EXPECT_EQ(First->GetMapName(), FString(TEXT("ProbeA")));
	AWorldProbeActor* ProbeA = *TActorIterator<AWorldProbeActor>(First);
	ASSERT_NE(ProbeA, nullptr);
	EXPECT_EQ(ProbeA->GetName(), FString(TEXT("ProbeA1")));
	EXPECT_EQ(ProbeA->Marker, 7);
	EXPECT_TRUE(ProbeA->ActorHasTag(TEXT("Probe")));
	EXPECT_TRUE(ProbeA->GetActorLocation().Equals(FVector(100, 0, 0)));
	// The subsystem notices a map only in its own Tick, when the name differs from the last one:
	// empty to ProbeA gives 1.
	Test->Tick();
	EXPECT_EQ(Persistent->MapsSeen, 1);

	FWorldTestLog::Reset();
	// After the travel First may only be compared, not dereferenced; the weak pointer tells
	// whether the world is gone.
	const TWeakObjectPtr<UWorld> FirstWeak(First);
	UGameplayStatics::OpenLevel(ProbeA, TEXT("ProbeB"));
	EXPECT_EQ(Test->GetWorld(), First); // travel waits for the next frame
	Test->Tick();

	UWorld* Second = Test->GetWorld();
	ASSERT_NE(Second, nullptr);
	EXPECT_FALSE(FirstWeak.IsValid()) << "the old world is gone";
	EXPECT_EQ(Second->GetMapName(), FString(TEXT("ProbeB")));
	EXPECT_EQ(Second->GetGameInstance(), GameInstance);
	EXPECT_EQ(GameInstance->GetSubsystem<UInstanceProbeSubsystem>(), Persistent);
	EXPECT_EQ(Persistent->InitializeCount, 1);
	// Already 2 after one frame, so the subsystem ticked with the new world in the same frame that
	// travelled.
	EXPECT_EQ(Persistent->MapsSeen, 2);

	// The old map's actors end with LevelTransition while its world subsystem
	// still exists; then the subsystem goes and the new map begins.
	const TArray<FString> Log = FWorldTestLog::Get();
	const int32 ActorEnd = Log.Find(TEXT("ProbeA1.EndPlay:LevelTransition"));
	const int32 ComponentEnd = Log.Find(TEXT("Probe.EndPlay:LevelTransition"));
	const int32 SubsystemEnd = Log.Find(TEXT("WorldProbeSubsystem_0.Deinitialize"));
	const int32 NewBegin = Log.Find(TEXT("ProbeB1.BeginPlay"));
	// Find gives INDEX_NONE (-1) for a missing line. Once ActorEnd is known to be found, the
	// strict chain of less-than checks also proves that the other three were found.
	EXPECT_NE(ActorEnd, INDEX_NONE) << Join(Log);
	EXPECT_LT(ActorEnd, ComponentEnd);
	EXPECT_LT(ComponentEnd, SubsystemEnd);
	EXPECT_LT(SubsystemEnd, NewBegin);
}

TEST_F(WorldLifecycle, QuittingEndsPlayWithQuit)
{
	StartMap(TEXT("ProbeA"));
	// Destroying the session is the quit. The log survives it and is read afterwards.
	Test.reset();
	EXPECT_NE(FWorldTestLog::Get().Find(TEXT("ProbeA1.EndPlay:Quit")), INDEX_NONE) << Join(FWorldTestLog::Get());
	EXPECT_NE(FWorldTestLog::Get().Find(TEXT("InstanceProbeSubsystem_0.Deinitialize")), INDEX_NONE);
}

TEST_F(WorldLifecycle, StreamingOutEndsPlayWithRemovedFromWorld)
{
	UWorld* World = StartMap(TEXT("ProbeA"));
	// The last argument blocks until the level is loaded, so its actor can be looked up without
	// ticking a frame.
	UGameplayStatics::LoadStreamLevel(World, TEXT("ProbeSub"), true, true);
	AWorldProbeActor* Sub = nullptr;
	for (TActorIterator<AWorldProbeActor> It(World); It; ++It)
	{
		// Searched by name because the persistent level holds a probe actor too.
		if (It->GetName() == TEXT("SubProbe1"))
		{
			Sub = *It;
		}
	}
	ASSERT_NE(Sub, nullptr) << "the streamed level's actor is iterated with the world's";
	EXPECT_TRUE(Sub->HasActorBegunPlay());
	EXPECT_EQ(Sub->GetWorld(), World);
	// The sub-level keeps its own map's package, which names field identities.
	EXPECT_EQ(Sub->GetLevel()->GetOutermost()->GetName(), FString(TEXT("/Game/Maps/Tests/ProbeSub")));

	FWorldTestLog::Reset();
	UGameplayStatics::UnloadStreamLevel(World, TEXT("ProbeSub"), true);
	// An exact match: the persistent level's actor must log nothing while the sub-level leaves.
	EXPECT_EQ(Join(FWorldTestLog::Get()), Join(Lines({TEXT("SubProbe1.EndPlay:RemovedFromWorld"), TEXT("Probe.EndPlay:RemovedFromWorld")})));
	EXPECT_EQ(World->GetLevels().Num(), 1);
	int32 Remaining = 0;
	for (TActorIterator<AWorldProbeActor> It(World); It; ++It)
	{
		++Remaining;
	}
	// The one left is the persistent level's own probe actor.
	EXPECT_EQ(Remaining, 1);
}

TEST_F(WorldLifecycle, PlayInEditorWorldsPrefixTheirPackages)
{
	UWorld* World = StartMap(TEXT("/Game/Maps/Tests/ProbeA"), EWorldType::PIE, 0);
	ASSERT_NE(World, nullptr);
	// Instance 0 gives the prefix UEDPIE_0_. GetCurrentLevelName and RemovePIEPrefix below must
	// both give back the plain name.
	EXPECT_EQ(World->GetMapName(), FString(TEXT("UEDPIE_0_ProbeA")));
	EXPECT_EQ(UGameplayStatics::GetCurrentLevelName(World), FString(TEXT("ProbeA")));
	EXPECT_EQ(UWorld::RemovePIEPrefix(World->PersistentLevel->GetOutermost()->GetName()), FString(TEXT("/Game/Maps/Tests/ProbeA")));
	EXPECT_TRUE(World->IsGameWorld());
	EXPECT_TRUE(World->IsPlayInEditor());
	// The same teardown as in the quit test, but a play-in-editor world must report its own
	// reason.
	Test.reset();
	EXPECT_NE(FWorldTestLog::Get().Find(TEXT("ProbeA1.EndPlay:EndPlayInEditor")), INDEX_NONE) << Join(FWorldTestLog::Get());
}

TEST_F(WorldLifecycle, AMissingOrBrokenMapKeepsTheCurrentWorld)
{
	UWorld* World = StartMap(TEXT("ProbeA"));
	struct FCase
	{
		const TCHAR* Map;
		const char* ErrorPart;
	};
	// The first four fail on the name or on finding the map, the last two on what the map holds.
	// Only a part of each message is matched, so its wording may change around that part.
	const FCase Cases[] = {
		{TEXT("NoSuchMap"), "not found"},
		{TEXT("/Game/Maps/NoSuchMap"), "not found"},
		{TEXT("../Escape"), "characters"},
		{TEXT(""), "No map"},
		{TEXT("BadClass"), "NoSuchActor"},
		{TEXT("TwoNames"), "already holds an actor named Same"},
	};
	// All cases run against the same world, so damage done by any one of them shows in the checks
	// after the loop.
	for (const FCase& Case : Cases)
	{
		FString Error;
		EXPECT_FALSE(Test->LoadMap(Case.Map, Error)) << FString(Case.Map).ToUtf8();
		EXPECT_NE(Error.ToUtf8().find(Case.ErrorPart), std::string::npos) << Error.ToUtf8();
	}
	// The broken map failed before the old world was touched.
	EXPECT_EQ(FWorldTestLog::Filter(TEXT("ProbeA1.EndPlay")).Num(), 0);
	EXPECT_EQ(Test->GetWorld(), World);
}

TEST_F(WorldLifecycle, ALandscapeWithoutCollisionFailsTheMapNamingIt)
{
	// A good map goes first, so the failure below comes from the second map and not from the
	// session.
	ASSERT_NE(StartMap(TEXT("ProbeA")), nullptr);
	FString Error;
	EXPECT_FALSE(Test->LoadMap(TEXT("BadLandscape"), Error));
	const std::string Text = Error.ToUtf8();
	// The message must lead to the exact place: map file, line and actor name.
	EXPECT_NE(Text.find("BadLandscape.vmap:2: Landscape_Short"), std::string::npos) << Text;
	// Two quads along a side need three vertices, so the grid takes 3 x 3 = 9 heights.
	EXPECT_NE(Text.find("CollisionSizeQuads=2 needs 9 heights, not 8"), std::string::npos) << Text;
}

TEST_F(WorldLifecycle, MapLinesThatDoNotApplyAreSkipped)
{
	// StartMap itself expects the load to succeed, so lines that are skipped must not fail the
	// map.
	UWorld* World = StartMap(TEXT("Mischief"));
	ASSERT_NE(World, nullptr);
	AWorldProbeActor* Probe = *TActorIterator<AWorldProbeActor>(World);
	ASSERT_NE(Probe, nullptr);
	// The default is 0, so 11 shows that a valid value was still applied among the skipped lines.
	EXPECT_EQ(Probe->Marker, 11);
	// The root stays the probe component: neither the framework link nor a
	// block of another class replaced it.
	EXPECT_EQ(Probe->GetRootComponent(), Probe->Probe);
	EXPECT_TRUE(Probe->HasActorBegunPlay());
}

TEST_F(WorldLifecycle, EditorWorldsRegisterActorsWithoutPlaying)
{
	// StartEmpty calls StartPlay for this type as well; the checks below show that an editor world
	// does not begin play from it.
	UWorld* World = StartEmpty(EWorldType::Editor);
	AWorldProbeActor* Actor = World->SpawnActor<AWorldProbeActor>(AWorldProbeActor::StaticClass());
	ASSERT_NE(Actor, nullptr);
	EXPECT_FALSE(World->HasBegunPlay());
	EXPECT_FALSE(Actor->HasActorBegunPlay());
	EXPECT_TRUE(Actor->Probe->IsRegistered());
	EXPECT_FALSE(World->IsGameWorld());
	EXPECT_EQ(World->GetAuthGameMode(), nullptr);
}

TEST(WorldSubsystems, AreCreatedForGameEditorAndPlayInEditorWorldsOnly)
{
	struct FCase
	{
		EWorldType::Type Type;
		bool bCreated;
	};
	// Each world type with whether UWorldProbeSubsystem should exist in it. A new type needs a row
	// here to be covered.
	const FCase Cases[] = {
		{EWorldType::Game, true},
		{EWorldType::Editor, true},
		{EWorldType::PIE, true},
		{EWorldType::EditorPreview, false},
		{EWorldType::GamePreview, false},
		{EWorldType::Inactive, false},
	};
	for (const FCase& Case : Cases)
	{
		// The log is shared by all rounds; without this the second created subsystem would count 4
		// lines instead of 2.
		FWorldTestLog::Reset();
		UWorld* World = UWorld::CreateWorld(Case.Type, false);
		UWorldProbeSubsystem* Subsystem = World->GetSubsystem<UWorldProbeSubsystem>();
		EXPECT_EQ(Subsystem != nullptr, Case.bCreated) << (int)Case.Type;
		// Must come before the count, since it causes the Deinitialize line. Initialize and
		// Deinitialize make the 2 lines expected for a created subsystem.
		World->DestroyWorld(false);
		EXPECT_EQ(FWorldTestLog::Filter(TEXT("WorldProbeSubsystem")).Num(), Case.bCreated ? 2 : 0) << Join(FWorldTestLog::Get());
	}
	// Without an engine there is no world from a context: callers get null.
	EXPECT_EQ(GEngine, nullptr);
}

// A world already destroyed still names its context, and a game instance shut down after its world
// is collected without the engine keeping a pointer to it: the engine's frame reaches every context's
// game instance, so a dangling one would be read on the next tick.
TEST(WorldContexts, ADestroyedWorldTakesItsContextAndTheEngineFrameSurvivesCollection)
{
	// Provides GEngine for the test. The instance and world below are made by hand, so the test
	// controls the order in which they go.
	FTestWorld Session;
	UGameInstance* Instance = NewObject<UGameInstance>(GEngine, UGameInstance::StaticClass());
	Instance->InitializeForWorldType(EWorldType::Game);
	UWorld* World = UWorld::CreateWorld(EWorldType::Game, false, FName(TEXT("ContextProbe")), nullptr, true, Instance);
	Instance->GetWorldContext()->SetCurrentWorld(World);
	// Counted after the instance has its context, so removing that one context must give Before -
	// 1.
	const int32 Before = GEngine->GetWorldContexts().Num();

	// The world goes first and its context second, so the engine must find the context by a world
	// that is already destroyed.
	World->DestroyWorld(false, EEndPlayReason::Quit);
	GEngine->DestroyWorldContext(World);
	EXPECT_EQ(GEngine->GetWorldContexts().Num(), Before - 1);
	EXPECT_EQ(GEngine->GetWorldContextFromGameInstance(Instance), nullptr);

	Instance->Shutdown();
	// RF_NoFlags keeps no object alive by its flags, so the unreferenced instance can be
	// collected. Neither Instance nor World may be used after this.
	CollectGarbage(RF_NoFlags);
	// The check is that this frame runs to its end; no expectation follows.
	GEngine->Tick(1.f / 30.f);
}

TEST_F(WorldLifecycle, APlayerStartsViewKeepsItsPitchButNotItsRoll)
{
	Test = std::make_unique<FTestWorld>(EWorldType::Game);
	UWorld* World = Test->CreateEmptyWorld();
	// FRotator takes pitch, yaw, roll: pitch -30 and yaw 50 must reach the control rotation, while
	// roll 10 becomes 0.
	World->SpawnActor<APlayerStart>(APlayerStart::StaticClass(), FVector(100, 0, 150), FRotator(-30.0f, 50.0f, 10.0f));
	// The start and the player both exist before StartPlay, so the player has a pawn as soon as
	// play begins.
	Test->AddLocalPlayer();
	Test->StartPlay();
	APlayerController* PC = Test->GetFirstPlayerController();
	ASSERT_NE(PC, nullptr);
	ASSERT_NE(PC->GetPawn(), nullptr);
	EXPECT_TRUE(PC->GetControlRotation().Equals(FRotator(-30.0f, 50.0f, 0.0f), 1e-3f)) << PC->GetControlRotation().ToString().ToUtf8();
}
