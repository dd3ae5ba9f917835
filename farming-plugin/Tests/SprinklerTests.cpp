#include "FarmObjectTestKit.h"

#include "EngineUtils.h"
#include "GameFramework/Pawn.h"
#include "Testing/NetSession.h"

using namespace FarmObjectTest;

// Switching on what runs changes nothing; every real switch, and every arrival or departure of a
// sprinkler, tells the fields to look again.
TEST_F(FarmObjects, SwitchingASprinklerBumpsTheIrrigationVersion)
{
	const int32 Before = IrrigationVersion(World());
	UVellmoraFarmSprinklerComponent* Sprinkler = SpawnSprinkler(World(), FVector::ZeroVector, [](UVellmoraFarmSprinklerComponent* Each) {
		Each->bNeedsWaterSupply = false;
	});
	EXPECT_EQ(IrrigationVersion(World()), Before + 1) << "registering";
	EXPECT_TRUE(UVellmoraFarmSubsystem::Get(World())->RegisteredSprinklers.Contains(Sprinkler));

	Sprinkler->SetRunning(true);
	EXPECT_EQ(IrrigationVersion(World()), Before + 1);
	Sprinkler->SetRunning(false);
	EXPECT_EQ(IrrigationVersion(World()), Before + 2);
	EXPECT_FALSE(Sprinkler->IsWatering());

	FText Prompt;
	EXPECT_FALSE(Sprinkler->VellmoraGetInteraction(nullptr, Prompt));
	APawn* Pawn = World()->SpawnActor<APawn>();
	EXPECT_TRUE(Sprinkler->VellmoraGetInteraction(Pawn, Prompt));
	EXPECT_EQ(Prompt.ToString(), TEXT("Turn the sprinkler on"));
	Sprinkler->VellmoraInteract(Pawn);
	EXPECT_TRUE(Sprinkler->IsWatering());
	EXPECT_TRUE(Sprinkler->VellmoraGetInteraction(Pawn, Prompt));
	EXPECT_EQ(Prompt.ToString(), TEXT("Turn the sprinkler off"));
	EXPECT_EQ(IrrigationVersion(World()), Before + 3);

	Sprinkler->GetOwner()->SetRole(ROLE_SimulatedProxy);
	Sprinkler->SetRunning(false);
	EXPECT_TRUE(Sprinkler->bRunning) << "only the server switches it";
	Sprinkler->GetOwner()->SetRole(ROLE_Authority);

	Sprinkler->GetOwner()->Destroy();
	EXPECT_EQ(IrrigationVersion(World()), Before + 4) << "unregistering";
	EXPECT_EQ(UVellmoraFarmSubsystem::Get(World())->RegisteredSprinklers.Num(), 0);
}

// A sprinkler that needs a supply draws from the nearest source with water in reach.
TEST_F(FarmObjects, ASprinklerDrawsFromTheNearestSourceWithWater)
{
	struct FSource
	{
		float Distance;
		bool bInfinite;
		float Water;
	};
	struct FRow
	{
		const char* What;
		TArray<FSource> Sources;
		double Hours;
		float WaterPerHour;
		// Which source is drawn from (-1: none), the water it keeps, whether the sprinkler ends
		// supplied and how often the version moved.
		int32 Drawn;
		float Left;
		bool bSupplied;
		int32 Bumps;
	};
	const TArray<FRow> Rows = {
		{"a barrel that runs low in the step", {{100.0f, false, 0.6f}}, 0.2, 1.0f, 0, 0.4f, false, 1},
		{"a well exactly at the supply distance", {{800.0f, true, 0.0f}}, 1.0, 1.0f, 0, 40.0f, true, 0},
		{"a well just beyond it", {{800.5f, true, 0.0f}}, 1.0, 1.0f, -1, 0.0f, false, 1},
		{"a nearly empty barrel near, a full one far", {{100.0f, false, 0.4f}, {500.0f, false, 40.0f}}, 2.0, 1.0f, 1, 38.0f, true, 0},
		{"two at the same distance: the later one", {{300.0f, false, 10.0f}, {300.0f, false, 10.0f}}, 2.0, 1.0f, 1, 8.0f, true, 0},
		{"a clock that stands still", {{100.0f, false, 10.0f}}, 0.0, 1.0f, -1, 10.0f, true, 0},
		{"no source at all", {}, 1.0, 1.0f, -1, 0.0f, false, 1},
	};
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(Row.What);
		// Each row far from the others.
		static float Offset = 0.0f;
		Offset += 100000.0f;
		const FVector Here(Offset, 0.0f, 0.0f);
		TArray<UVellmoraFarmWaterSourceComponent*> Sources;
		for (const FSource& Each : Row.Sources)
		{
			const FVector There = Here + FVector(0.0f, Each.Distance * 0.6f, Each.Distance * 0.8f);
			Sources.Add(Each.bInfinite ? SpawnWell(World(), There) : SpawnBarrel(World(), There, Each.Water));
		}
		UVellmoraFarmSprinklerComponent* Sprinkler = SpawnSprinkler(World(), Here, [&](UVellmoraFarmSprinklerComponent* Each) { Each->WaterPerHour = Row.WaterPerHour; });
		const int32 Before = IrrigationVersion(World());
		AdvanceHours(Row.Hours);
		Access::Tick(Sprinkler, 0.016f);
		EXPECT_EQ(Sprinkler->IsWatering(), Row.bSupplied);
		EXPECT_EQ(IrrigationVersion(World()) - Before, Row.Bumps);
		for (int32 Index = 0; Index < Sources.Num(); ++Index)
		{
			const float Expected = Index == Row.Drawn ? Row.Left : (Row.Sources[Index].bInfinite ? 40.0f : Row.Sources[Index].Water);
			EXPECT_NEAR(Sources[Index]->GetStoredWater(), Expected, 1e-5f) << "source " << Index;
		}
	}
}

// A frame's share of an hour's water can be smaller than a barrel's single-precision store resolves:
// what was not drawn is carried until it registers, so an hour draws an hour's water at any frame
// rate and from any barrel.
TEST_F(FarmObjects, ASprinklerDrawsAnHoursWaterAtAnyFrameRate)
{
	struct FRow
	{
		float Capacity;
		int32 FramesPerSecond;
	};
	const FRow Rows[] = {{40.0f, 60}, {40.0f, 144}, {40.0f, 240}, {200.0f, 60}};
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(std::to_string(Row.Capacity) + " at " + std::to_string(Row.FramesPerSecond) + " fps");
		// A tenth of a farm hour in real time: 360 seconds of frames.
		const double HoursPerFrame = 1.0 / (3600.0 * Row.FramesPerSecond);
		const int32 Frames = 360 * Row.FramesPerSecond;
		static float Offset = 0.0f;
		Offset += 100000.0f;
		UVellmoraFarmWaterSourceComponent* Barrel = SpawnBarrel(World(), FVector(Offset, 0, 0), Row.Capacity, Row.Capacity);
		UVellmoraFarmSprinklerComponent* Sprinkler = SpawnSprinkler(World(), FVector(Offset, 100, 0), [](UVellmoraFarmSprinklerComponent*) {});
		const double Start = Manager->FarmHours;
		for (int32 Frame = 1; Frame <= Frames; ++Frame)
		{
			Manager->FarmHours = Start + Frame * HoursPerFrame;
			Access::Tick(Sprinkler, 1.0f / Row.FramesPerSecond);
		}
		EXPECT_NEAR(Row.Capacity - Barrel->GetStoredWater(), 0.1f, 2e-5f);
	}
}

// The head spins and the spray flies only while the sprinkler waters, on machines that draw. Time
// towards the spray counts only while it can be thrown, a frame throws a bounded number of pairs,
// and an interval that is not positive throws nothing.
TEST_F(FarmObjects, TheSprayFollowsTheFramesWithinBounds)
{
	using Burst = FeedbackTest::Access;
	struct FStep
	{
		float Seconds;
		int32 Frames;
	};
	struct FRow
	{
		const char* What;
		float Interval;
		TArray<FStep> Steps;
		int32 Pairs;
		float TimerLeft;
	};
	const TArray<FRow> Rows = {
		{"a second at 60 fps", 0.12f, {{1.0f / 60.0f, 60}}, 8, 1.0f - 8 * 0.12f},
		{"one long frame", 0.12f, {{0.5f, 1}}, 4, 0.02f},
		{"a stall of five seconds", 0.12f, {{5.0f, 1}}, 8, FMath::Fmod(5.0f - 8 * 0.12f, 0.12f)},
		{"an interval of zero", 0.0f, {{0.1f, 10}}, 0, 0.0f},
		{"a negative interval", -1.0f, {{0.1f, 10}}, 0, 0.0f},
	};
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(Row.What);
		Burst::Pieces(Feedback).Reset();
		UVellmoraFarmSprinklerComponent* Sprinkler = SpawnSprinkler(World(), FVector(0, 0, 50), [&](UVellmoraFarmSprinklerComponent* Each) {
			Each->bNeedsWaterSupply = false;
			Each->bShowSpray = true;
			Each->SprayInterval = Row.Interval;
		});
		float Seconds = 0.0f;
		for (const FStep& Step : Row.Steps)
		{
			for (int32 Frame = 0; Frame < Step.Frames; ++Frame)
			{
				Access::Tick(Sprinkler, Step.Seconds);
				Seconds += Step.Seconds;
			}
		}
		// Two bursts of two drops per pair.
		EXPECT_EQ(Burst::Pieces(Feedback).Num(), Row.Pairs * 4);
		EXPECT_NEAR(Access::SprayTimer(Sprinkler), Row.TimerLeft, 1e-4f);
		EXPECT_NEAR(Access::SpinAngle(Sprinkler), FMath::Fmod(Seconds * 140.0f, 360.0f), 1e-2f) << "the head spins regardless";
		const USceneComponent* Head = Cast<ASprinklerTestActor>(Sprinkler->GetOwner())->Head;
		EXPECT_NEAR(Head->GetRelativeRotation().Yaw, Access::SpinAngle(Sprinkler), 1e-3f);
		for (const FVellmoraFarmBurstPiece& Piece : Burst::Pieces(Feedback))
		{
			EXPECT_EQ(Piece.Burst, (int32)EVellmoraFarmBurst::Water);
			EXPECT_GT(Piece.Velocity.Z, 0.0f);
			EXPECT_LE(Piece.Velocity.Size(), 260.0f * 1.25f + 0.01f);
		}
		Sprinkler->GetOwner()->Destroy();
	}

	// Switched off, it neither spins nor sprays.
	Burst::Pieces(Feedback).Reset();
	UVellmoraFarmSprinklerComponent* Off = SpawnSprinkler(World(), FVector::ZeroVector, [](UVellmoraFarmSprinklerComponent* Each) {
		Each->bNeedsWaterSupply = false;
		Each->bShowSpray = true;
		Each->bRunning = false;
	});
	Access::Tick(Off, 1.0f);
	EXPECT_EQ(Access::SpinAngle(Off), 0.0f);
	EXPECT_EQ(Burst::Pieces(Feedback).Num(), 0);
}

// Without a manager the spray waits without saving up: once the manager comes, the first frame throws
// only what that frame owes.
TEST(SprinklerSpray, NothingPilesUpWhileThereIsNoManager)
{
	MountFarmContent();
	FScopedFarmSettings Settings;
	FTestWorld Test;
	Test.CreateEmptyWorld();
	Test.StartPlay();
	UVellmoraFarmSprinklerComponent* Sprinkler = SpawnSprinkler(Test.GetWorld(), FVector::ZeroVector, [](UVellmoraFarmSprinklerComponent* Each) {
		Each->bNeedsWaterSupply = false;
		Each->bShowSpray = true;
	});
	for (int32 Frame = 0; Frame < 600; ++Frame)
	{
		Access::Tick(Sprinkler, 1.0f / 60.0f);
	}
	EXPECT_GT(Access::SpinAngle(Sprinkler), 0.0f) << "the head still spins";
	EXPECT_EQ(Access::SprayTimer(Sprinkler), 0.0f);

	AVellmoraFarmManager* Manager = UVellmoraFarmSubsystem::Get(Test.GetWorld())->GetManager(true);
	Access::Tick(Sprinkler, 1.0f / 60.0f);
	EXPECT_EQ(FeedbackTest::Access::Pieces(Manager->GetFeedback()).Num(), 0);
	for (int32 Frame = 0; Frame < 7; ++Frame)
	{
		Access::Tick(Sprinkler, 1.0f / 60.0f);
	}
	EXPECT_EQ(FeedbackTest::Access::Pieces(Manager->GetFeedback()).Num(), 4) << "one pair after 0.12 s";
}

// The server decides; clients spin and spray from what it replicates, a dedicated server draws nothing.
TEST(SprinklerNet, ClientsSprayFromTheReplicatedState)
{
	MountFarmContent();
	FScopedFarmSettings Settings;
	FNetSessionOptions Options;
	Options.bDedicatedServer = true;
	FNetSession Session(Options);
	FString Error;
	ASSERT_TRUE(Session.Start(Error)) << Error.ToUtf8();
	UWorld* Server = Session.GetServerWorld();
	AVellmoraFarmManager* ServerManager = UVellmoraFarmSubsystem::Get(Server)->GetManager(true);
	UVellmoraFarmSprinklerComponent* Sprinkler = SpawnSprinkler(Server, FVector::ZeroVector, [](UVellmoraFarmSprinklerComponent* Each) {
		Each->bNeedsWaterSupply = false;
		Each->bShowSpray = true;
	});
	const auto ClientSprinkler = [&]() -> UVellmoraFarmSprinklerComponent* {
		ASprinklerTestActor* Actor = FeedbackTest::FirstActorOf<ASprinklerTestActor>(Session.GetClientWorld(0));
		return Actor ? Actor->Sprinkler : nullptr;
	};
	const auto ClientFeedback = [&]() -> UVellmoraFarmFeedbackComponent* {
		AVellmoraFarmManager* Manager = FeedbackTest::FirstActorOf<AVellmoraFarmManager>(Session.GetClientWorld(0));
		return Manager ? Manager->GetFeedback() : nullptr;
	};
	ASSERT_TRUE(Session.StepUntil([&]() { return ClientSprinkler() && ClientFeedback(); }));
	Session.Step(30);
	EXPECT_EQ(Access::SpinAngle(Sprinkler), 0.0f) << "a dedicated server spins nothing";
	EXPECT_EQ(FeedbackTest::Access::Pieces(ServerManager->GetFeedback()).Num(), 0);
	EXPECT_GT(Access::SpinAngle(ClientSprinkler()), 0.0f);
	EXPECT_GT(FeedbackTest::Access::Pieces(ClientFeedback()).Num(), 0);

	const int32 ClientVersion = IrrigationVersion(Session.GetClientWorld(0));
	Sprinkler->SetRunning(false);
	ASSERT_TRUE(Session.StepUntil([&]() { return !ClientSprinkler()->bRunning; }));
	EXPECT_GT(IrrigationVersion(Session.GetClientWorld(0)), ClientVersion) << "clients look at their fields again";
	const float Angle = Access::SpinAngle(ClientSprinkler());
	Session.Step(10);
	EXPECT_EQ(Access::SpinAngle(ClientSprinkler()), Angle);
}
