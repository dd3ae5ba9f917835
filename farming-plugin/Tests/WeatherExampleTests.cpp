/*
 * Exercises the weather example actor: how its drops fall, wrap and keep clear of the viewer, how
 * shown rain eases, how showers are planned, how the sun dims, and what server and client each do.
 * The single-world tests spawn the actor through a fixture, then either call UpdateDrops with a
 * chosen time step and rain amount, or set the manager's rain and tick the world. ReadDrops turns
 * the instanced mesh into a snapshot for the assertions. Rain set on the manager reaches the
 * picture gradually, through ShownRain, so tests that tick have to allow for that delay.
 */
#include "LightingExampleTestKit.h"

#include "EngineUtils.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "Testing/NetSession.h"

#include <memory>

using namespace LightingTest;
using Access = FVellmoraFarmWeatherExampleTestAccess;

namespace
{
	// World height at which hidden drops are parked. It is compared exactly, so it has to equal
	// the height the actor uses.
	constexpr float HiddenZ = -100000.f;

	// Entries go by instance index: Locations[i] and Shown[i] describe the same drop, so two
	// snapshots can be compared index by index.
	struct FDropView
	{
		TArray<FVector> Locations;
		TArray<bool> Shown;
		int32 NumShown = 0;
	};

	// Weather must have a drop component, so callers assert that Drops is not null first.
	FDropView ReadDrops(const AVellmoraFarmWeatherExample* Weather)
	{
		FDropView View;
		const UInstancedStaticMeshComponent* Drops = Access::Drops(Weather);
		for (int32 i = 0; i < Drops->GetInstanceCount(); ++i)
		{
			FTransform T;
			Drops->GetInstanceTransform(i, T, true);
			// A hidden drop keeps its place in the instance list, and its scale tells it apart:
			// exactly 1 is shown, anything else is hidden.
			const bool bShown = T.GetScale3D().X == 1.f;
			View.Locations.Add(T.GetLocation());
			View.Shown.Add(bShown);
			View.NumShown += bShown ? 1 : 0;
		}
		return View;
	}

	class WeatherExample : public LightingWorld
	{
	protected:
		AVellmoraFarmWeatherExample* Spawn(TFunctionRef<void(AVellmoraFarmWeatherExample&)> Configure = [](AVellmoraFarmWeatherExample&) {})
		{
			return SpawnPlaced<AVellmoraFarmWeatherExample>(World(), Configure);
		}

		// A local player whose pawn stands at Location; the view point the drops gather around.
		FVector PlaceViewer(const FVector& Location)
		{
			// A second call reuses the player and moves the same pawn, which lets a test shift the
			// viewer between two updates.
			if (!Test.GetFirstPlayerController())
			{
				Test.AddLocalPlayer();
			}
			APlayerController* Controller = Test.GetFirstPlayerController();
			APawn* Pawn = Controller->GetPawn();
			// An actor's location is that of its root component; without one SetActorLocation
			// would have nothing to move.
			if (!Pawn->GetRootComponent())
			{
				USceneComponent* Root = NewObject<USceneComponent>(Pawn);
				Pawn->SetRootComponent(Root);
				Root->RegisterComponent();
			}
			Pawn->SetActorLocation(Location);
			FVector View;
			FRotator Rotation;
			// The view point may differ from the pawn's location, so the expectations are measured
			// from what the controller reports.
			Controller->GetPlayerViewPoint(View, Rotation);
			return View;
		}
	};
}

TEST_F(WeatherExample, HalfRainShowsHalfTheDropsExceptNearTheViewer)
{
	AVellmoraFarmWeatherExample* Weather = Spawn();
	ASSERT_NE(Access::Drops(Weather), nullptr);
	ASSERT_EQ(Access::Drops(Weather)->GetInstanceCount(), 2200);
	const FVector Viewer = PlaceViewer(FVector(337.f, -1250.f, 90.f));

	// Rain 0.5 of 2,200 drops gives the 1,100 that the checks below use as index limit.
	Access::UpdateDrops(Weather, 1.f / 60.f, 0.5f);
	const FDropView View = ReadDrops(Weather);
	int32 NearViewer = 0;
	for (int32 i = 0; i < View.Locations.Num(); ++i)
	{
		const FVector& At = View.Locations[i];
		const float Across = FVector::Dist2D(At, Viewer);
		if (View.Shown[i])
		{
			// Shown drops are the first 1,100, inside the box around the viewer and clear of it.
			EXPECT_LT(i, 1100);
			EXPECT_GT(Across, 180.f);
			EXPECT_LE(FMath::Abs(At.X - Viewer.X), 1000.f);
			EXPECT_LE(FMath::Abs(At.Y - Viewer.Y), 1000.f);
			// The box is 1,200 high but not centred on the viewer: 540 below and 660 above.
			EXPECT_GE(At.Z, Viewer.Z - 540.f);
			EXPECT_LT(At.Z, Viewer.Z + 660.f);
		}
		else
		{
			EXPECT_EQ(At.Z, HiddenZ);
		}
		// A hidden drop among the first 1,100 is taken to be one in the gap, so shown and gap
		// drops must add up to 1,100.
		NearViewer += i < 1100 && !View.Shown[i] ? 1 : 0;
	}
	// The gap is a disc of radius 180 in a 2,000-wide box: a few dozen of 1,100.
	EXPECT_GT(NearViewer, 5);
	// By area the gap takes pi * 180² / 2,000², about 2.5 %, so some 28 drops are expected; the
	// bounds leave room for scatter.
	EXPECT_LT(NearViewer, 80);
	EXPECT_EQ(View.NumShown, 1100 - NearViewer);

	FTransform Any;
	// The last drop is hidden at half rain, yet it must already have the common slant.
	Access::Drops(Weather)->GetInstanceTransform(2199, Any, true);
	EXPECT_TRUE(Any.Rotator().Equals(FRotator(0.f, 30.f, 6.f), 1e-2f)) << TCHAR_TO_UTF8(*Any.Rotator().ToString());
}

TEST_F(WeatherExample, DropsFallAndWrapWithinTheBox)
{
	AVellmoraFarmWeatherExample* Weather = Spawn();
	ASSERT_NE(Access::Drops(Weather), nullptr);
	struct FRow
	{
		FVector Start;
		// The first row gives the speed: 12 and 6 units a second sideways and 1,700 down, so 600 -
		// 17 = 583.
		FVector After; // 0.01 s later
	};
	// X and Y stay within -1,000 to 1,000 and Z within 0 to 1,200. 10 - 17 = -7 comes back as
	// 1,193, and 1,000.07 as -999.93. The last row needs several widths at once: 4,600.12 - 2 *
	// 2,000 = 600.12 and -5,499.94 + 3 * 2,000 = 500.06.
	const FRow Rows[] = {
		{FVector(0.f, 0.f, 600.f), FVector(0.12f, 0.06f, 583.f)},
		// Below the bottom: back 1,200 higher.
		{FVector(0.f, 0.f, 10.f), FVector(0.12f, 0.06f, 1193.f)},
		// Past the far sides: back in from the near ones.
		{FVector(999.95f, 999.97f, 600.f), FVector(-999.93f, -999.97f, 583.f)},
		// Far outside (a position set from outside): taken back in by whole box widths.
		{FVector(4600.f, -5500.f, 600.f), FVector(600.12f, 500.06f, 583.f)},
	};
	// A reference to the actor's own array: the rows written here are the ones UpdateDrops moves.
	TArray<FVector>& Positions = Access::Positions(Weather);
	for (int32 i = 0; i < (int32)UE_ARRAY_COUNT(Rows); ++i)
	{
		Positions[i] = Rows[i].Start;
	}
	Access::UpdateDrops(Weather, 0.01f, 1.f);
	for (int32 i = 0; i < (int32)UE_ARRAY_COUNT(Rows); ++i)
	{
		EXPECT_TRUE(Positions[i].Equals(Rows[i].After, 0.01f)) << i << ": " << TCHAR_TO_UTF8(*Positions[i].ToString());
	}
}

TEST_F(WeatherExample, AViewerMovedByABoxWidthSeesTheSamePattern)
{
	AVellmoraFarmWeatherExample* Weather = Spawn();
	ASSERT_NE(Access::Drops(Weather), nullptr);
	const FVector First = PlaceViewer(FVector(-640.f, 410.f, 120.f));
	// With a time step of 0 nothing falls, so only the viewer's move can change the picture.
	Access::UpdateDrops(Weather, 0.f, 1.f);
	const FDropView Before = ReadDrops(Weather);

	const FVector Second = PlaceViewer(FVector(-640.f + 2000.f, 410.f, 120.f));
	ASSERT_NEAR(Second.X - First.X, 2000.f, 1e-3f);
	Access::UpdateDrops(Weather, 0.f, 1.f);
	const FDropView After = ReadDrops(Weather);

	// Full rain less the gap leaves about 2,144 of 2,200; this also keeps the comparison below
	// from passing on an empty picture.
	EXPECT_GT(Before.NumShown, 2000);
	EXPECT_EQ(After.Shown, Before.Shown);
	for (int32 i = 0; i < Before.Locations.Num(); ++i)
	{
		if (Before.Shown[i])
		{
			ASSERT_TRUE(After.Locations[i].Equals(Before.Locations[i] + FVector(2000.f, 0.f, 0.f), 0.05f)) << i;
		}
	}
}

TEST_F(WeatherExample, ShownRainEasesAndTheDropsStopOnceGone)
{
	AVellmoraFarmWeatherExample* Weather = Spawn();
	AVellmoraFarmManager* Manager = MakeManager();
	UInstancedStaticMeshComponent* Drops = Access::Drops(Weather);
	ASSERT_NE(Drops, nullptr);

	// Dry from the start: nothing is shown, so nothing is written.
	const int32 DryWrites = Drops->GetRenderStateDirtyCount();
	Test.Tick(0.1f, 5);
	// The dirty count stands for writes to the instances; an unchanged count means the idle frames
	// left them alone.
	EXPECT_EQ(Drops->GetRenderStateDirtyCount(), DryWrites);

	Manager->SetRainIntensity(1.f);
	Test.Tick(0.5f);
	// Shown rain moves by 0.6 a second, so half a second brings it to 0.3 although the manager
	// already says 1.
	EXPECT_NEAR(Access::ShownRain(Weather), 0.3f, 1e-4f);
	EXPECT_NEAR(ReadDrops(Weather).NumShown, 660, 40);
	// Three more steps would reach 1.2; the value stops at exactly 1.
	Test.Tick(0.5f, 3);
	EXPECT_EQ(Access::ShownRain(Weather), 1.f);

	Manager->SetRainIntensity(0.f);
	int32 Previous = ReadDrops(Weather).NumShown;
	// Shown rain goes 0.7, 0.4, 0.1, so each frame shows fewer drops and none of the three reaches
	// 0.
	for (int32 Frame = 0; Frame < 3; ++Frame)
	{
		Test.Tick(0.5f);
		const int32 Now = ReadDrops(Weather).NumShown;
		EXPECT_LT(Now, Previous);
		Previous = Now;
	}
	// From 0.1 the next step ends at 0. This frame still has to write, to hide the last drops;
	// only after it may the writes stop.
	Test.Tick(0.5f);
	EXPECT_EQ(Access::ShownRain(Weather), 0.f);
	EXPECT_EQ(ReadDrops(Weather).NumShown, 0);
	const int32 LastWrite = Drops->GetRenderStateDirtyCount();
	Test.Tick(0.5f, 4);
	EXPECT_EQ(Drops->GetRenderStateDirtyCount(), LastWrite);
}

TEST_F(WeatherExample, RandomShowersFollowTheFarmClock)
{
	AVellmoraFarmManager* Manager = MakeManager();
	AVellmoraFarmWeatherExample* Weather = Spawn([](AVellmoraFarmWeatherExample& W) { W.bRandomShowers = true; });
	const double Start = Manager->GetFarmHours();
	// Just past the hour asked for: the clock takes a float.
	auto SetHours = [&](double Hours) {
		Manager->SetFarmHours(float(Hours + 1e-3));
		// The actor notices a new hour only when it ticks, so each jump is followed by one short
		// frame.
		Test.Tick(1.f / 60.f);
	};

	Test.Tick(1.f / 60.f);
	EXPECT_DOUBLE_EQ(Access::NextShower(Weather), Start + 15.0);
	// The 0.01 margin is wider than the 0.001 SetHours adds, so the clock is still before the
	// shower.
	SetHours(Start + 14.99);
	EXPECT_EQ(Manager->GetRainIntensity(), 0.f);
	SetHours(Start + 15.0);
	EXPECT_FLOAT_EQ(Manager->GetRainIntensity(), 0.8f);
	EXPECT_TRUE(Access::ShowerActive(Weather));

	// Several showers: each lasts 3 hours, the next starts 18 to 42 hours after one ends.
	TSet<int32> Gaps;
	// Each pass starts inside a shower and ends just after the next has begun, with that next one
	// already planned.
	for (int32 Shower = 0; Shower < 6; ++Shower)
	{
		const double End = Access::ShowerEnd(Weather);
		const double Next = Access::NextShower(Weather);
		// The end counts from the clock at which the shower began: measured from the planned hour,
		// 0.001 earlier, it would miss this tolerance.
		EXPECT_NEAR(End - Manager->GetFarmHours(), 3.0, 1e-4) << Shower;
		EXPECT_GE(Next - End, 18.0) << Shower;
		EXPECT_LT(Next - End, 42.0) << Shower;
		// Gaps are kept in hundredths of an hour; more than three different ones in six show that
		// the wait varies.
		Gaps.Add(FMath::FloorToInt((Next - End) * 100.0));

		SetHours(End - 0.01);
		EXPECT_GT(Manager->GetRainIntensity(), 0.f) << Shower;
		SetHours(End);
		EXPECT_EQ(Manager->GetRainIntensity(), 0.f) << Shower;
		EXPECT_FALSE(Access::ShowerActive(Weather));
		SetHours(Next - 0.01);
		EXPECT_EQ(Manager->GetRainIntensity(), 0.f) << Shower;
		SetHours(Next);
		EXPECT_GT(Manager->GetRainIntensity(), 0.f) << Shower;
	}
	EXPECT_GT(Gaps.Num(), 3);

	// A manual toggle during a shower stops it and waits for the planned next one.
	const double Planned = Access::NextShower(Weather);
	// The toggle ends the shower early but must leave the planned hour alone.
	Weather->ToggleRain();
	EXPECT_EQ(Manager->GetRainIntensity(), 0.f);
	EXPECT_FALSE(Access::ShowerActive(Weather));
	SetHours(Planned - 0.01);
	EXPECT_EQ(Manager->GetRainIntensity(), 0.f);
	SetHours(Planned);
	EXPECT_GT(Manager->GetRainIntensity(), 0.f);
}

TEST_F(WeatherExample, RainCallsWithAndWithoutAManager)
{
	AVellmoraFarmWeatherExample* Weather = Spawn([](AVellmoraFarmWeatherExample& W) { W.RainStrength = 0.6f; });
	EXPECT_FALSE(Weather->IsRaining());
	EXPECT_EQ(UVellmoraFarmSubsystem::Get(World())->GetManager(false), nullptr) << "asking spawns no manager";

	// Unlike IsRaining, switching rain on needs a manager and brings one into the world.
	Weather->ToggleRain();
	AVellmoraFarmManager* Manager = UVellmoraFarmSubsystem::Get(World())->GetManager(false);
	ASSERT_NE(Manager, nullptr);
	EXPECT_FLOAT_EQ(Manager->GetRainIntensity(), 0.6f);
	EXPECT_TRUE(Weather->IsRaining());
	Weather->ToggleRain();
	EXPECT_FALSE(Weather->IsRaining());
	Weather->SetRaining(true);
	EXPECT_FLOAT_EQ(Manager->GetRainIntensity(), 0.6f);
	Weather->SetRaining(false);
	EXPECT_FALSE(Weather->IsRaining());
}

TEST_F(WeatherExample, TheSunDimsWithTheShownRain)
{
	ADirectionalLight* Sun = SpawnSun(World(), 8.f);
	AVellmoraFarmWeatherExample* Weather = Spawn([&](AVellmoraFarmWeatherExample& W) { W.Sun = Sun; });
	AVellmoraFarmManager* Manager = MakeManager();
	Manager->SetRainIntensity(1.f);
	Test.Tick(1.f);
	// After one second shown rain is 0.6, and full rain takes 55 % of the light: 8 * (1 - 0.33) =
	// 5.36, then 3.6 at full rain.
	EXPECT_NEAR(Sun->GetLightComponent()->Intensity, 8.f * (1.f - 0.55f * 0.6f), 1e-4f);
	Test.Tick(1.f);
	EXPECT_NEAR(Sun->GetLightComponent()->Intensity, 8.f * 0.45f, 1e-4f);
	EXPECT_EQ(Access::ShownRain(Weather), 1.f);
}

TEST_F(WeatherExample, NoDropsWithoutAMeshOrACount)
{
	for (const bool bNoMesh : {true, false})
	{
		SCOPED_TRACE(bNoMesh ? "no mesh" : "no drops");
		if (bNoMesh)
		{
			Settings->RainDropMesh.Reset();
		}
		AVellmoraFarmWeatherExample* Weather = Spawn([&](AVellmoraFarmWeatherExample& W) { W.MaxDrops = bNoMesh ? 2200 : 0; });
		EXPECT_EQ(Access::Drops(Weather), nullptr);
		EXPECT_EQ(Access::Positions(Weather).Num(), 0);
		MakeManager()->SetRainIntensity(1.f);
		Test.Tick(0.5f);
		// With no component and no positions, a direct update at full rain must simply return.
		Access::UpdateDrops(Weather, 0.5f, 1.f);
	}
}

// A dedicated server and a client, each with its own copy of the example as a level places it.
TEST(WeatherExampleNet, TheServerRunsShowersAndOnlyTheClientDrawsThem)
{
	MountFarmContent();
	FScopedFarmSettings Settings;
	FNetSessionOptions Options;
	Options.bDedicatedServer = true;
	Options.NumClients = 1;
	FNetSession Session(Options);
	FString Error;
	ASSERT_TRUE(Session.Start(Error)) << Error.ToUtf8();

	AVellmoraFarmManager* ServerManager = UVellmoraFarmSubsystem::Get(Session.GetServerWorld())->GetManager(true);
	// With the clock paused, hours change only through SetFarmHours, so the shower cannot run out
	// while the session steps.
	ServerManager->SetClockPaused(true);
	auto Place = [](UWorld* World) {
		return SpawnPlaced<AVellmoraFarmWeatherExample>(World, [](AVellmoraFarmWeatherExample& W) { W.bRandomShowers = true; });
	};
	AVellmoraFarmWeatherExample* OnServer = Place(Session.GetServerWorld());
	AVellmoraFarmWeatherExample* OnClient = Place(Session.GetClientWorld(0));
	EXPECT_EQ(Access::Drops(OnServer), nullptr);
	ASSERT_NE(Access::Drops(OnClient), nullptr);

	// The client's manager arrives by replication, some steps after the server has made its own.
	ASSERT_TRUE(Session.StepUntil([&]() { return UVellmoraFarmSubsystem::Get(Session.GetClientWorld(0))->GetManager(false) != nullptr; }));
	ServerManager->SetFarmHours(float(Access::NextShower(OnServer)));
	// Over 1,000 of 2,200 drops needs shown rain above 0.45, so the server's rain has arrived and
	// eased in on the client.
	ASSERT_TRUE(Session.StepUntil([&]() { return ReadDrops(OnClient).NumShown > 1000; }));
	EXPECT_FLOAT_EQ(ServerManager->GetRainIntensity(), 0.8f);
	EXPECT_TRUE(Access::ShowerActive(OnServer));

	// The client's copy plans showers on its own clock too, and its calls change nothing.
	AVellmoraFarmManager* ClientManager = UVellmoraFarmSubsystem::Get(Session.GetClientWorld(0))->GetManager(false);
	OnClient->SetRaining(false);
	OnClient->ToggleRain();
	// The steps give a wrongly accepted client call time to show up on either side.
	Session.Step(2);
	EXPECT_FLOAT_EQ(ClientManager->GetRainIntensity(), 0.8f);
	EXPECT_FLOAT_EQ(ServerManager->GetRainIntensity(), 0.8f);
}
