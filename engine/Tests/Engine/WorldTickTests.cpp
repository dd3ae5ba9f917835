/*
 * Checks when actors, components and tickable objects tick, and with what delta time. SpawnProbe
 * makes probes that log their ticks; a test clears the log, runs frames of a fixed length through
 * Test->Tick and compares the lines. The frame length is always passed in, so the expected times
 * can be worked out by hand.
 */
#include "WorldTestHelpers.h"
#include "Components/SceneComponent.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameFramework/WorldSettings.h"
#include "Kismet/GameplayStatics.h"

using namespace VeWorldTest;

class WorldTick : public FWorldTest
{
protected:
	// Spawns deferred, so the tick groups are in place before FinishSpawning registers the actor
	// and begins its play.
	AWorldProbeActor* SpawnProbe(UWorld* World, const TCHAR* Name, ETickingGroup ActorGroup, ETickingGroup ComponentGroup)
	{
		FActorSpawnParameters Params;
		Params.Name = Name;
		Params.bDeferConstruction = true;
		AWorldProbeActor* Actor = Cast<AWorldProbeActor>(World->SpawnActor(AWorldProbeActor::StaticClass(), &FTransform::Identity, Params));
		Actor->PrimaryActorTick.TickGroup = ActorGroup;
		Actor->Probe->PrimaryComponentTick.TickGroup = ComponentGroup;
		Actor->bLogTicks = true;
		Actor->Probe->bLogTicks = true;
		Actor->FinishSpawning(FTransform::Identity);
		return Actor;
	}
};

TEST_F(WorldTick, GroupsRunInOrderThenTickableObjects)
{
	UWorld* World = StartEmpty();
	// Registered out of group order on purpose.
	AWorldProbeActor* Late = SpawnProbe(World, TEXT("Late"), TG_PostUpdateWork, TG_PostPhysics);
	// Each probe gives two ticks, one for the actor and one for its component, so two probes fill
	// four groups.
	AWorldProbeActor* Early = SpawnProbe(World, TEXT("Early"), TG_PrePhysics, TG_DuringPhysics);
	FWorldTestLog::Reset();
	Test->Tick(0.1f);

	const TArray<FString> Ticks = FWorldTestLog::Get();
	// Must stop the test on a mismatch, since the lines are indexed below.
	ASSERT_EQ(Ticks.Num(), 4) << Join(Ticks);
	// The groups must run as 0, 2, 4, 5. Both components are named Probe, so only the group number
	// tells Early's (2) from Late's (4).
	EXPECT_EQ(Ticks[0], Early->GetName() + TEXT(".Tick:0:0.10"));
	EXPECT_EQ(Ticks[1], FString(TEXT("Probe.Tick:2:0.10")));
	EXPECT_EQ(Ticks[2], FString(TEXT("Probe.Tick:4:0.10")));
	EXPECT_EQ(Ticks[3], Late->GetName() + TEXT(".Tick:5:0.10"));

	// The game-instance tickable ran after the last group of the frame.
	UInstanceProbeSubsystem* Tickable = Test->GetGameInstance()->GetSubsystem<UInstanceProbeSubsystem>();
	ASSERT_NE(Tickable, nullptr);
	EXPECT_EQ(Tickable->TickCount, 1);
	// The subsystem stores the newest log line when it ticks; finding Late's line there proves
	// that it ran after group 5.
	EXPECT_EQ(Tickable->LastGroupSeen, Ticks[3]);
}

TEST_F(WorldTick, IntervalsPassTheTimeSinceTheLastTick)
{
	UWorld* World = StartEmpty();
	AWorldProbeActor* Actor = SpawnProbe(World, TEXT("Slow"), TG_PrePhysics, TG_DuringPhysics);
	// Only the component is measured here, so the actor's own ticks stay out of the log.
	Actor->bLogTicks = false;
	Actor->Probe->SetComponentTickInterval(0.25f);
	FWorldTestLog::Reset();
	Test->Tick(0.1f, 7);
	// 0.1 frames against a 0.25 interval: ticks after 0.3 s, twice in 0.7 s.
	const TArray<FString> Ticks = FWorldTestLog::Filter(TEXT("Probe.Tick"));
	ASSERT_EQ(Ticks.Num(), 2) << Join(Ticks);
	// Frames 1 and 2 reach 0.2 s, and frame 3 passes 0.25 and hands over the full 0.30. The count
	// starts again, frame 6 does the same, and frame 7 leaves 0.1 s waiting.
	EXPECT_EQ(Ticks[0], FString(TEXT("Probe.Tick:2:0.30")));
	EXPECT_EQ(Ticks[1], FString(TEXT("Probe.Tick:2:0.30")));
}

TEST_F(WorldTick, PauseStopsGameTimeAndTicksButNotRealTime)
{
	UWorld* World = StartEmpty();
	AWorldProbeActor* Actor = SpawnProbe(World, TEXT("Paused"), TG_PrePhysics, TG_DuringPhysics);
	UInstanceProbeSubsystem* Tickable = Test->GetGameInstance()->GetSubsystem<UInstanceProbeSubsystem>();
	Test->Tick(0.5f);
	ASSERT_TRUE(UGameplayStatics::SetGamePaused(World, true));
	FWorldTestLog::Reset();
	const int32 TicksBefore = Tickable->TickCount;
	// Two paused frames: real time goes from 0.5 to 1.5 s while game time stays at 0.5.
	Test->Tick(0.5f, 2);
	EXPECT_FLOAT_EQ(World->GetTimeSeconds(), 0.5f);
	EXPECT_FLOAT_EQ(World->GetRealTimeSeconds(), 1.5f);
	EXPECT_EQ(FWorldTestLog::Get().Num(), 0) << Join(FWorldTestLog::Get());
	EXPECT_EQ(Tickable->TickCount, TicksBefore);

	UGameplayStatics::SetGamePaused(World, false);
	UGameplayStatics::SetGlobalTimeDilation(World, 2.0f);
	Test->Tick(0.5f);
	// At dilation 2 a frame of 0.5 s counts as 1.0 s of game time: 0.5 + 1.0 = 1.5. The actor gets
	// the dilated delta too.
	EXPECT_FLOAT_EQ(World->GetTimeSeconds(), 1.5f);
	EXPECT_FLOAT_EQ(World->GetDeltaSeconds(), 1.0f);
	EXPECT_EQ(FWorldTestLog::Filter(Actor->GetName()).Last(), Actor->GetName() + TEXT(".Tick:0:1.00"));
}

TEST_F(WorldTick, ComponentsRegisteredAtRunTimeJoinPlayAndLeaveWhenDestroyed)
{
	UWorld* World = StartEmpty();
	// A plain AActor brings no components, so the test builds the whole tree itself and knows
	// exactly what is in it.
	AActor* Owner = World->SpawnActor<AActor>(AActor::StaticClass());
	USceneComponent* Root = NewObject<USceneComponent>(Owner, USceneComponent::StaticClass(), TEXT("Root"));
	Owner->SetRootComponent(Root);
	Root->RegisterComponent();
	Root->SetWorldLocationAndRotation(FVector(100, 0, 0), FRotator(0, 90, 0));

	UWorldProbeComponent* Added = NewObject<UWorldProbeComponent>(Owner, UWorldProbeComponent::StaticClass(), TEXT("Added"));
	Added->SetRelativeLocation(FVector(10, 0, 0));
	Added->SetupAttachment(Root); // before registration, at run time
	FWorldTestLog::Reset();
	Added->RegisterComponent();
	// The owner is already playing, so registration begins the component's play at once.
	EXPECT_EQ(Join(FWorldTestLog::Get()), "Added.OnRegister\nAdded.BeginPlay\n");
	// Attached under a parent turned 90 degrees: the offset points along +Y.
	EXPECT_TRUE(Added->GetComponentLocation().Equals(FVector(100, 10, 0), 1e-3f)) << Added->GetComponentLocation().ToString().ToUtf8();
	Root->SetWorldLocation(FVector(0, 0, 50));
	// The parent's turn is kept, so the offset is still (0, 10, 0), now added to (0, 0, 50).
	EXPECT_TRUE(Added->GetComponentLocation().Equals(FVector(0, 10, 50), 1e-3f));
	Added->SetAbsolute(true, false, false);
	// With an absolute location the relative (10, 0, 0) is taken as a world position, and the
	// parent no longer matters.
	EXPECT_TRUE(Added->GetComponentLocation().Equals(FVector(10, 0, 0), 1e-3f));

	TArray<UActorComponent*> Components;
	Owner->GetComponents(Components);
	// Root and Added, expected in the order in which they were registered.
	ASSERT_EQ(Components.Num(), 2);
	EXPECT_EQ(Components[0], Root);
	EXPECT_EQ(Components[1], Added);
	EXPECT_EQ(Owner->FindComponentByClass<UWorldProbeComponent>(), Added);

	Added->bLogTicks = true;
	Test->Tick(0.1f);
	EXPECT_EQ(FWorldTestLog::Filter(TEXT("Added.Tick")).Num(), 1);
	FWorldTestLog::Reset();
	Added->DestroyComponent();
	EXPECT_EQ(Join(FWorldTestLog::Get()), "Added.EndPlay:Destroyed\n");
	EXPECT_EQ(Owner->FindComponentByClass<UWorldProbeComponent>(), nullptr);
	// One more frame shows that the destroyed component's tick is gone as well, although bLogTicks
	// was on.
	Test->Tick(0.1f);
	EXPECT_EQ(FWorldTestLog::Filter(TEXT("Added.Tick")).Num(), 0);
}

TEST_F(WorldTick, TicksStartAsAskedBeforePlayAndFollowEnabling)
{
	UWorld* World = StartEmpty();
	FActorSpawnParameters Params;
	Params.bDeferConstruction = true;
	AWorldProbeActor* Off = Cast<AWorldProbeActor>(World->SpawnActor(AWorldProbeActor::StaticClass(), &FTransform::Identity, Params));
	Off->bLogTicks = true;
	Off->SetActorTickEnabled(false); // before it plays
	// The actor is switched off by a call and the component by its start flag; both must still
	// hold once FinishSpawning has begun play.
	Off->Probe->PrimaryComponentTick.bStartWithTickEnabled = false;
	Off->Probe->bLogTicks = true;
	Off->FinishSpawning(FTransform::Identity);
	FWorldTestLog::Reset();
	Test->Tick(0.1f);
	EXPECT_EQ(FWorldTestLog::Get().Num(), 0) << Join(FWorldTestLog::Get());

	Off->Probe->SetComponentTickEnabled(true);
	Test->Tick(0.1f);
	// The actor logs its ticks too, so this single line shows that enabling the component did not
	// enable its owner.
	EXPECT_EQ(Join(FWorldTestLog::Get()), "Probe.Tick:2:0.10\n");
	EXPECT_FALSE(Off->IsActorTickEnabled());
}
