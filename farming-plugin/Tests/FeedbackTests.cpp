#include "FeedbackTestKit.h"

#include "Components/InstancedStaticMeshComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/StaticMesh.h"
#include "Engine/StaticMeshActor.h"
#include "EngineUtils.h"
#include "NiagaraSystem.h"
#include "Particles/ParticleSystem.h"
#include "Testing/NetSession.h"
#include "core/VellmoraFarmSettings.h"

using namespace FeedbackTest;

namespace
{
	const FVector Where(100.0f, 200.0f, 50.0f);

	// How pieces of each burst type are drawn and move.
	struct FLookRow
	{
		EVellmoraFarmBurst Burst;
		float MinScale, MaxScale, MinLife, MaxLife, Gravity, Drag;
	};
	const FLookRow Looks[] = {
		{EVellmoraFarmBurst::Soil, 0.6f, 1.3f, 0.5f, 0.9f, 980.0f, 0.0f},
		{EVellmoraFarmBurst::Water, 0.6f, 1.1f, 0.35f, 0.7f, 980.0f, 0.0f},
		{EVellmoraFarmBurst::Leaves, 0.7f, 1.3f, 0.9f, 1.5f, 260.0f, 2.2f},
		{EVellmoraFarmBurst::Sparkle, 0.6f, 1.2f, 0.5f, 0.9f, -40.0f, 3.0f},
	};

	// One burst of a feedback: its type, pieces, top speed, up (+1) or down (-1) and height above the
	// location. A spray row stands for the 14 single drops of a water feedback.
	struct FBurstRow
	{
		EVellmoraFarmBurst Burst;
		int32 Count;
		float Speed;
		float Vertical;
		float Height;
		bool bSpray = false;
	};

	struct FFeedbackRow
	{
		EVellmoraFarmFeedback Feedback;
		const TCHAR* Sound;
		TArray<FBurstRow> Bursts;
	};

	TArray<FFeedbackRow> FeedbackTable()
	{
		using B = EVellmoraFarmBurst;
		using F = EVellmoraFarmFeedback;
		return {
			{F::Till, TEXT("S_VellmoraFarm_Till"), {{B::Soil, 10, 260.0f, 1.0f, 0.0f}}},
			{F::Plant, TEXT("S_VellmoraFarm_Plant"), {{B::Soil, 5, 150.0f, 1.0f, 0.0f}, {B::Leaves, 3, 120.0f, 1.0f, 10.0f}}},
			{F::Water, TEXT("S_VellmoraFarm_Water"), {{B::Water, 14, 60.0f, -1.0f, 90.0f, true}, {B::Water, 10, 170.0f, 1.0f, 4.0f}}},
			{F::Fertilize, TEXT("S_VellmoraFarm_Fertilize"), {{B::Soil, 8, 120.0f, -1.0f, 30.0f}, {B::Sparkle, 4, 70.0f, 1.0f, 15.0f}}},
			{F::Harvest, TEXT("S_VellmoraFarm_Harvest"),
				{{B::Leaves, 9, 230.0f, 1.0f, 25.0f}, {B::Sparkle, 5, 120.0f, 1.0f, 40.0f}, {B::Soil, 4, 160.0f, 1.0f, 0.0f}}},
			{F::Clear, TEXT("S_VellmoraFarm_Clear"), {{B::Leaves, 7, 200.0f, 1.0f, 15.0f}, {B::Soil, 4, 160.0f, 1.0f, 0.0f}}},
			{F::Refill, TEXT("S_VellmoraFarm_Refill"), {{B::Water, 12, 180.0f, 1.0f, 20.0f}}},
			{F::Failed, TEXT("S_VellmoraFarm_Failed"), {}},
			// Values past the last one play the failed feedback.
			{(EVellmoraFarmFeedback)9, TEXT("S_VellmoraFarm_Failed"), {}},
		};
	}

	FTransform InstanceTransform(UVellmoraFarmFeedbackComponent* Feedback, const FVellmoraFarmBurstPiece& Piece)
	{
		FTransform Out;
		EXPECT_TRUE(Access::Pools(Feedback)[Piece.Burst]->GetInstanceTransform(Piece.Instance, Out, true));
		return Out;
	}

	// The same draws the component makes for one piece, replayed on a stream of our own.
	FVellmoraFarmBurstPiece ReplayPiece(FRandomStream& Stream, EVellmoraFarmBurst Burst, FVector Location, float Speed, FVector Direction, float Spread)
	{
		const FLookRow& Look = Looks[(int32)Burst];
		FVellmoraFarmBurstPiece Piece;
		const float Y = Stream.FRandRange(-6.0f, 6.0f);
		const float X = Stream.FRandRange(-6.0f, 6.0f);
		Piece.Location = FVector(Location.X + X, Location.Y + Y, Location.Z);
		const float Jz = Stream.FRandRange(-1.0f, 1.0f);
		const float Jy = Stream.FRandRange(-1.0f, 1.0f);
		const float Jx = Stream.FRandRange(-1.0f, 1.0f);
		const FVector Flight = (Direction.GetSafeNormal() + FVector(Jx, Jy, Jz) * Spread).GetSafeNormal();
		Piece.Velocity = Flight * Speed * Stream.FRandRange(0.55f, 1.0f);
		Piece.Rotation.Roll = Stream.FRand() * 360.0f;
		Piece.Rotation.Yaw = Stream.FRand() * 360.0f;
		Piece.Rotation.Pitch = Stream.FRand() * 360.0f;
		Piece.Spin.Roll = Stream.FRandRange(-400.0f, 400.0f);
		Piece.Spin.Yaw = Stream.FRandRange(-400.0f, 400.0f);
		Piece.Spin.Pitch = Stream.FRandRange(-400.0f, 400.0f);
		Piece.Scale = Stream.FRandRange(Look.MinScale, Look.MaxScale);
		Piece.Life = Stream.FRandRange(Look.MinLife, Look.MaxLife);
		return Piece;
	}

	void ExpectSamePiece(const FVellmoraFarmBurstPiece& Actual, const FVellmoraFarmBurstPiece& Expected, const char* What)
	{
		EXPECT_EQ(Actual.Location, Expected.Location) << What;
		EXPECT_EQ(Actual.Velocity, Expected.Velocity) << What;
		EXPECT_EQ(Actual.Rotation, Expected.Rotation) << What;
		EXPECT_EQ(Actual.Spin, Expected.Spin) << What;
		EXPECT_EQ(Actual.Scale, Expected.Scale) << What;
		EXPECT_EQ(Actual.Life, Expected.Life) << What;
	}

	AStaticMeshActor* SpawnTarget(UWorld* World, const FVector& Location)
	{
		AStaticMeshActor* Target = World->SpawnActor<AStaticMeshActor>();
		Target->SetActorLocation(Location);
		return Target;
	}
}

// Every feedback plays its own sound at the location and launches its bursts in order, each piece
// of a type drawn and moving as that type does.
TEST_F(FeedbackWorld, EachFeedbackPlaysItsSoundAndBursts)
{
	for (const FFeedbackRow& Row : FeedbackTable())
	{
		const std::string Name = Row.Sound ? FString(Row.Sound).ToUtf8() : "";
		SCOPED_TRACE(Name + " #" + std::to_string((int32)Row.Feedback));
		FEffectsRecorder::Get().Clear();
		Access::Pieces(Feedback).Reset();

		Feedback->PlayFeedback(Row.Feedback, Where, nullptr);

		const TArray<FSoundEventRecord> Sounds = FEffectsRecorder::Get().GetSounds(ESoundEventKind::PlayAtLocation);
		ASSERT_EQ(Sounds.Num(), 1);
		EXPECT_TRUE(Sounds[0].SoundPath.Contains(Row.Sound)) << Sounds[0].SoundPath.ToUtf8();
		EXPECT_EQ(Sounds[0].Location, Where);
		EXPECT_EQ(Sounds[0].VolumeMultiplier, 1.0f);
		EXPECT_GE(Sounds[0].PitchMultiplier, 0.94f);
		EXPECT_LE(Sounds[0].PitchMultiplier, 1.06f);

		const TArray<FVellmoraFarmBurstPiece>& Pieces = Access::Pieces(Feedback);
		int32 Next = 0;
		for (const FBurstRow& Burst : Row.Bursts)
		{
			for (int32 Each = 0; Each < Burst.Count; ++Each, ++Next)
			{
				ASSERT_LT(Next, Pieces.Num());
				const FVellmoraFarmBurstPiece& Piece = Pieces[Next];
				const FLookRow& Look = Looks[(int32)Burst.Burst];
				EXPECT_EQ(Piece.Burst, (int32)Burst.Burst);
				EXPECT_EQ(Piece.Age, 0.0f);
				EXPECT_GE(Piece.Scale, Look.MinScale);
				EXPECT_LE(Piece.Scale, Look.MaxScale);
				EXPECT_GE(Piece.Life, Look.MinLife);
				EXPECT_LE(Piece.Life, Look.MaxLife);
				EXPECT_EQ(Piece.Gravity, Look.Gravity);
				EXPECT_EQ(Piece.Drag, Look.Drag);
				if (Burst.Burst == EVellmoraFarmBurst::Water)
				{
					EXPECT_EQ(Piece.Rotation, FRotator::ZeroRotator);
					EXPECT_EQ(Piece.Spin, FRotator::ZeroRotator);
				}
				const float Speed = Piece.Velocity.Size();
				EXPECT_GE(Speed, 0.55f * Burst.Speed - 0.01f);
				EXPECT_LE(Speed, Burst.Speed + 0.01f);
				EXPECT_GT(Piece.Velocity.Z * Burst.Vertical, 0.0f) << "the spread never turns a burst around";
				// The spray scatters 8 around its origin before the burst's own 6.
				const float Reach = Burst.bSpray ? 14.0f : 6.0f;
				EXPECT_LE(FMath::Abs(Piece.Location.X - Where.X), Reach);
				EXPECT_LE(FMath::Abs(Piece.Location.Y - Where.Y), Reach);
				if (Burst.bSpray)
				{
					EXPECT_GE(Piece.Location.Z, Where.Z + Burst.Height - 10.0f);
					EXPECT_LE(Piece.Location.Z, Where.Z + Burst.Height + 20.0f);
				}
				else
				{
					EXPECT_EQ(Piece.Location.Z, Where.Z + Burst.Height);
				}
				// Not shown before the next tick.
				EXPECT_EQ(InstanceTransform(Feedback, Piece).GetLocation().Z, -100000.0f);
			}
		}
		EXPECT_EQ(Next, Pieces.Num());
	}
}

// Effects play by their class; with the mesh bursts switched off only the sound and effect play.
TEST_F(FeedbackWorld, EffectsPlayByTheirClassAndBurstsFollowTheSwitch)
{
	UParticleSystem* Emitter = NewObject<UParticleSystem>();
	UNiagaraSystem* System = NewObject<UNiagaraSystem>();
	Settings->Till.Effect = Emitter;
	Settings->Plant.Effect = System;

	Feedback->PlayFeedback(EVellmoraFarmFeedback::Till, Where, nullptr);
	Feedback->PlayFeedback(EVellmoraFarmFeedback::Plant, Where, nullptr);
	const TArray<FEffectEventRecord>& Effects = FEffectsRecorder::Get().GetEffects();
	ASSERT_EQ(Effects.Num(), 2);
	EXPECT_EQ(Effects[0].Kind, EEffectEventKind::Emitter);
	EXPECT_EQ(Effects[0].Asset.Get(), Emitter);
	EXPECT_EQ(Effects[1].Kind, EEffectEventKind::NiagaraSystem);
	EXPECT_EQ(Effects[1].Asset.Get(), System);
	for (const FEffectEventRecord& Effect : Effects)
	{
		EXPECT_EQ(Effect.Location, Where);
		EXPECT_EQ(Effect.Scale, FVector(1.0f));
		EXPECT_TRUE(Effect.bAutoDestroy);
		EXPECT_TRUE(Effect.bAutoActivate);
	}

	Access::Pieces(Feedback).Reset();
	FEffectsRecorder::Get().Clear();
	Settings->bMeshBursts = false;
	Feedback->PlayFeedback(EVellmoraFarmFeedback::Till, Where, nullptr);
	EXPECT_EQ(SoundsNamed(TEXT("S_VellmoraFarm_Till")).Num(), 1);
	EXPECT_EQ(FEffectsRecorder::Get().GetEffects().Num(), 1);
	EXPECT_EQ(Access::Pieces(Feedback).Num(), 0);

	// No sound asset: nothing to hear and no pitch drawn.
	Settings->bMeshBursts = true;
	Settings->Refill.Sound.Reset();
	const int32 SeedBefore = Access::Stream(Feedback).GetCurrentSeed();
	FEffectsRecorder::Get().Clear();
	Settings->BurstMeshes.Reset();
	Feedback->PlayFeedback(EVellmoraFarmFeedback::Refill, Where, nullptr);
	EXPECT_EQ(FEffectsRecorder::Get().GetSounds().Num(), 0);
	EXPECT_EQ(Access::Stream(Feedback).GetCurrentSeed(), SeedBefore);
}

// The stream starts at seed 19229 on every machine and is never reseeded: each feedback draws in a
// fixed order and the next one carries on where it stopped.
TEST_F(FeedbackWorld, DrawsFromOneStreamInAFixedOrder)
{
	FRandomStream Replay(19229);
	EXPECT_NEAR(FRandomStream(19229).FRand(), 0.1295607f, 1e-6f);

	const FVector Up(0.0f, 0.0f, 1.0f);
	for (int32 Round = 0; Round < 2; ++Round)
	{
		SCOPED_TRACE(Round);
		FEffectsRecorder::Get().Clear();
		Access::Pieces(Feedback).Reset();
		Feedback->PlayFeedback(EVellmoraFarmFeedback::Till, Where, nullptr);
		const float Pitch = Replay.FRandRange(0.94f, 1.06f);
		ASSERT_EQ(FEffectsRecorder::Get().GetSounds().Num(), 1);
		EXPECT_EQ(FEffectsRecorder::Get().GetSounds()[0].PitchMultiplier, Pitch);
		for (const FVellmoraFarmBurstPiece& Piece : Access::Pieces(Feedback))
		{
			ExpectSamePiece(Piece, ReplayPiece(Replay, EVellmoraFarmBurst::Soil, Where, 260.0f, Up, 0.75f), "soil");
		}
	}

	// The spray draws each drop's offset (Z, Y, X) before that drop's own piece.
	Access::Pieces(Feedback).Reset();
	Settings->Water.Sound.Reset();
	Feedback->PlayFeedback(EVellmoraFarmFeedback::Water, Where, nullptr);
	const FVector Origin = Where + FVector(0.0f, 0.0f, 90.0f);
	ASSERT_EQ(Access::Pieces(Feedback).Num(), 24);
	for (int32 Drop = 0; Drop < 14; ++Drop)
	{
		const float Z = Replay.FRandRange(-10.0f, 20.0f);
		const float Y = Replay.FRandRange(-8.0f, 8.0f);
		const float X = Replay.FRandRange(-8.0f, 8.0f);
		FVellmoraFarmBurstPiece Expected = ReplayPiece(Replay, EVellmoraFarmBurst::Water, Origin + FVector(X, Y, Z), 60.0f, -Up, 0.3f);
		Expected.Rotation = Expected.Spin = FRotator::ZeroRotator;
		ExpectSamePiece(Access::Pieces(Feedback)[Drop], Expected, "drop");
	}
}

// A burst launches as many pieces as the budget allows; expired pieces give their instances back,
// so a pool only grows to the most pieces it had in flight at once.
TEST_F(FeedbackWorld, PiecesStayWithinTheBudgetAndReuseTheirInstances)
{
	const FVector Up(0.0f, 0.0f, 1.0f);
	Feedback->SpawnBurst(EVellmoraFarmBurst::Soil, Where, 595, 100.0f, Up, 0.5f);
	ASSERT_EQ(Access::Pieces(Feedback).Num(), 595);
	Feedback->PlayFeedback(EVellmoraFarmFeedback::Till, Where, nullptr);
	EXPECT_EQ(Access::Pieces(Feedback).Num(), 600) << "a Till adds 5 of its 10";
	Feedback->SpawnBurst(EVellmoraFarmBurst::Leaves, Where, 3, 100.0f, Up, 0.5f);
	EXPECT_EQ(Access::Pieces(Feedback).Num(), 600) << "a full budget adds nothing";

	// Every piece expires; their instances wait hidden for the next burst.
	UInstancedStaticMeshComponent* Pool = Access::Pools(Feedback)[(int32)EVellmoraFarmBurst::Soil];
	ASSERT_EQ(Pool->GetInstanceCount(), 600);
	Access::Tick(Feedback, 2.0f);
	EXPECT_EQ(Access::Pieces(Feedback).Num(), 0);
	EXPECT_EQ(Access::FreeInstances(Feedback)[(int32)EVellmoraFarmBurst::Soil].Num(), 600);
	FTransform Hidden;
	ASSERT_TRUE(Pool->GetInstanceTransform(0, Hidden, true));
	EXPECT_EQ(Hidden.GetLocation(), FVector(0.0f, 0.0f, -100000.0f));
	EXPECT_NEAR(Hidden.GetScale3D().X, 0.0001f, 1e-9f);

	Feedback->PlayFeedback(EVellmoraFarmFeedback::Till, Where, nullptr);
	EXPECT_EQ(Access::Pieces(Feedback).Num(), 10);
	EXPECT_EQ(Pool->GetInstanceCount(), 600) << "instances are reused, not added";

	// A smaller budget set at run time holds too.
	Feedback->MaxPieces = 12;
	Feedback->SpawnBurst(EVellmoraFarmBurst::Soil, Where, 50, 100.0f, Up, 0.5f);
	EXPECT_EQ(Access::Pieces(Feedback).Num(), 12);
}

// A burst type whose mesh is missing spawns nothing while the others work; set later, it is
// loaded then.
TEST_F(FeedbackWorld, AMissingBurstMeshSkipsOnlyItsType)
{
	Settings->BurstMeshes[(int32)EVellmoraFarmBurst::Leaves].Reset();
	Feedback->PlayFeedback(EVellmoraFarmFeedback::Plant, Where, nullptr);
	EXPECT_EQ(CountPieces(Feedback, EVellmoraFarmBurst::Soil), 5);
	EXPECT_EQ(CountPieces(Feedback, EVellmoraFarmBurst::Leaves), 0);
	EXPECT_FALSE(Access::Pools(Feedback).IsValidIndex((int32)EVellmoraFarmBurst::Leaves) && Access::Pools(Feedback)[(int32)EVellmoraFarmBurst::Leaves]);

	// An array too short for a type, and a path that loads nothing, behave alike.
	Settings->BurstMeshes.SetNum(3);
	Settings->BurstMeshes[(int32)EVellmoraFarmBurst::Water] = FSoftObjectPath(TEXT("/VellmoraFarming/Meshes/SM_NoSuchMesh.SM_NoSuchMesh"));
	Feedback->PlayFeedback(EVellmoraFarmFeedback::Fertilize, Where, nullptr);
	Feedback->PlayFeedback(EVellmoraFarmFeedback::Refill, Where, nullptr);
	EXPECT_EQ(CountPieces(Feedback, EVellmoraFarmBurst::Soil), 13);
	EXPECT_EQ(CountPieces(Feedback, EVellmoraFarmBurst::Sparkle), 0);
	EXPECT_EQ(CountPieces(Feedback, EVellmoraFarmBurst::Water), 0);
	EXPECT_GE(Access::FreeInstances(Feedback).Num(), Access::Pools(Feedback).Num());

	UStaticMesh* Leaf = NewObject<UStaticMesh>();
	Settings->BurstMeshes[(int32)EVellmoraFarmBurst::Leaves] = Leaf;
	Feedback->PlayFeedback(EVellmoraFarmFeedback::Plant, Where, nullptr);
	EXPECT_EQ(CountPieces(Feedback, EVellmoraFarmBurst::Leaves), 3);
	UInstancedStaticMeshComponent* Pool = Access::Pools(Feedback)[(int32)EVellmoraFarmBurst::Leaves];
	ASSERT_NE(Pool, nullptr);
	EXPECT_EQ(Pool->GetStaticMesh(), Leaf);
	EXPECT_EQ(Pool->GetOwner(), Manager);
	EXPECT_EQ(Pool->GetAttachParent(), Feedback);
	EXPECT_TRUE(Pool->IsRegistered());
	EXPECT_EQ(Pool->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
}

// Count, direction and spread at their edges.
TEST_F(FeedbackWorld, BurstArgumentsAtTheirEdges)
{
	Feedback->SpawnBurst(EVellmoraFarmBurst::Soil, Where, 0, 100.0f, FVector(0, 0, 1), 0.5f);
	Feedback->SpawnBurst(EVellmoraFarmBurst::Soil, Where, -4, 100.0f, FVector(0, 0, 1), 0.5f);
	EXPECT_EQ(Access::Pieces(Feedback).Num(), 0);

	// No direction: the jitter alone aims the pieces; without spread as well they start at rest.
	Feedback->SpawnBurst(EVellmoraFarmBurst::Soil, Where, 4, 100.0f, FVector::ZeroVector, 0.5f);
	for (const FVellmoraFarmBurstPiece& Piece : Access::Pieces(Feedback))
	{
		EXPECT_GT(Piece.Velocity.Size(), 0.0f);
	}
	Access::Pieces(Feedback).Reset();
	Feedback->SpawnBurst(EVellmoraFarmBurst::Soil, Where, 4, 100.0f, FVector::ZeroVector, 0.0f);
	ASSERT_EQ(Access::Pieces(Feedback).Num(), 4);
	for (const FVellmoraFarmBurstPiece& Piece : Access::Pieces(Feedback))
	{
		EXPECT_EQ(Piece.Velocity, FVector::ZeroVector);
	}

	// A long direction is normalised: the speed stays within its range.
	Access::Pieces(Feedback).Reset();
	Feedback->SpawnBurst(EVellmoraFarmBurst::Soil, Where, 4, 100.0f, FVector(0, 0, 50), 0.0f);
	for (const FVellmoraFarmBurstPiece& Piece : Access::Pieces(Feedback))
	{
		EXPECT_LE(Piece.Velocity.Size(), 100.01f);
		EXPECT_GE(Piece.Velocity.Size(), 54.99f);
	}
}

// A piece grows in over the first eighth of its life, shrinks from 55 percent on and is never drawn
// below 0.001; a drop points along its flight while soil tumbles with its spin; it moves under its
// gravity and drag.
TEST_F(FeedbackWorld, PiecesGrowShrinkTurnAndFall)
{
	Feedback->SpawnBurst(EVellmoraFarmBurst::Soil, Where, 1, 100.0f, FVector(0, 0, 1), 0.0f);
	Feedback->SpawnBurst(EVellmoraFarmBurst::Water, Where, 1, 100.0f, FVector(1, 0, 0), 0.0f);
	ASSERT_EQ(Access::Pieces(Feedback).Num(), 2);
	for (FVellmoraFarmBurstPiece& Piece : Access::Pieces(Feedback))
	{
		Piece.Life = 1.0f;
		Piece.Scale = 2.0f;
	}
	FVellmoraFarmBurstPiece& Soil = Access::Pieces(Feedback)[0];
	Soil.Velocity = FVector(0.0f, 0.0f, 100.0f);
	Soil.Gravity = 0.0f;
	Soil.Drag = 0.5f;
	Soil.Rotation = FRotator::ZeroRotator;
	Soil.Spin = FRotator(10.0f, 20.0f, 30.0f);
	Access::Pieces(Feedback)[1].Velocity = FVector(100.0f, 0.0f, 0.0f);
	Access::Pieces(Feedback)[1].Gravity = 0.0f;
	const FVector SoilStart = Soil.Location;

	struct FRow
	{
		float Age;
		float Size;
	};
	// Sizes for a piece of scale 2 and a life of 1 s.
	const FRow Rows[] = {{0.0625f, 1.0f}, {0.125f, 2.0f}, {0.55f, 2.0f}, {0.775f, 1.5f}};
	float Age = 0.0f;
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(Row.Age);
		Access::Tick(Feedback, Row.Age - Age);
		Age = Row.Age;
		ASSERT_EQ(Access::Pieces(Feedback).Num(), 2);
		for (const FVellmoraFarmBurstPiece& Piece : Access::Pieces(Feedback))
		{
			EXPECT_NEAR(InstanceTransform(Feedback, Piece).GetScale3D().X, Row.Size, 1e-3f);
		}
	}
	const FVellmoraFarmBurstPiece* SoilNow = Access::Pieces(Feedback).FindByPredicate([](const FVellmoraFarmBurstPiece& P) { return P.Burst == 0; });
	const FVellmoraFarmBurstPiece* Drop = Access::Pieces(Feedback).FindByPredicate([](const FVellmoraFarmBurstPiece& P) { return P.Burst == 1; });
	ASSERT_TRUE(SoilNow && Drop);
	// Drag takes half the velocity per second, compounded per tick.
	EXPECT_LT(SoilNow->Velocity.Z, 100.0f * 0.9f);
	EXPECT_GT(SoilNow->Location.Z, SoilStart.Z + 50.0f);
	EXPECT_NEAR(SoilNow->Rotation.Yaw, 20.0f * 0.775f, 1e-3f);
	EXPECT_TRUE(InstanceTransform(Feedback, *SoilNow).GetRotation().Equals(SoilNow->Rotation.Quaternion(), 1e-5f));
	// A drop's mesh points up; flying along +X it is turned to point along X.
	const FVector DropAxis = InstanceTransform(Feedback, *Drop).GetRotation().RotateVector(FVector(0, 0, 1));
	EXPECT_NEAR(DropAxis.X, 1.0f, 1e-4f);

	// However small, a piece is drawn at 0.001 at least.
	for (FVellmoraFarmBurstPiece& Piece : Access::Pieces(Feedback))
	{
		Piece.Scale = 0.0001f;
	}
	Access::Tick(Feedback, 0.1f);
	for (const FVellmoraFarmBurstPiece& Piece : Access::Pieces(Feedback))
	{
		EXPECT_EQ(InstanceTransform(Feedback, Piece).GetScale3D().X, 0.001f);
	}
	Access::Tick(Feedback, 0.2f);
	EXPECT_EQ(Access::Pieces(Feedback).Num(), 0);
}

// Twelve pops fly at once and a thirteenth is dropped; a pop rises, homes into its target and ends
// hidden, leaving its component to the next one. A pop whose target goes finishes above its start.
TEST_F(FeedbackWorld, PopsRiseHomeAndReuseTheirComponents)
{
	UStaticMesh* Mesh = NewObject<UStaticMesh>();
	const FTransform Start(FRotator(0, 90, 0).Quaternion(), FVector(0, 0, 100), FVector(2.0f));
	AStaticMeshActor* Target = SpawnTarget(Test.GetWorld(), FVector(300, 0, 0));

	Feedback->PlayPop(nullptr, Start, Target);
	EXPECT_EQ(Access::Pops(Feedback).Num(), 0) << "no mesh, no pop";
	for (int32 Each = 0; Each < 13; ++Each)
	{
		Feedback->PlayPop(Mesh, Start, Each == 0 ? Target : nullptr);
	}
	ASSERT_EQ(Access::Pops(Feedback).Num(), 12);
	ASSERT_EQ(Access::PopComponents(Feedback).Num(), 12);
	UStaticMeshComponent* First = Access::PopComponents(Feedback)[0];
	UStaticMeshComponent* Second = Access::PopComponents(Feedback)[1];
	EXPECT_TRUE(First->IsVisible());
	EXPECT_EQ(First->GetStaticMesh(), Mesh);
	EXPECT_EQ(First->GetComponentLocation(), Start.GetLocation());

	// At 62.5 percent of its 0.42 s the pop is at the top of its rise and shrinking.
	Access::Tick(Feedback, 0.2625f);
	EXPECT_NEAR(Second->GetComponentLocation().Z, 145.0f, 1e-3f);
	EXPECT_NEAR(Second->GetComponentLocation().X, 0.0f, 1e-3f);
	EXPECT_NEAR(Second->GetComponentScale().X, 2.0f * (1.15f - 1.5714287f * 0.325f), 1e-4f);
	EXPECT_TRUE(Second->GetComponentQuat().Equals(Start.GetRotation(), 1e-5f));
	const float Homing = (0.625f - 0.35f) * (0.625f - 0.35f) * 2.366864f;
	EXPECT_NEAR(First->GetComponentLocation().X, 300.0f * Homing, 1e-2f);
	EXPECT_NEAR(First->GetComponentLocation().Z, 145.0f + (20.0f - 145.0f) * Homing, 1e-2f);

	// The target goes mid-flight: the pop stops homing.
	Target->Destroy();
	Access::Tick(Feedback, 0.1f);
	EXPECT_NEAR(First->GetComponentLocation().X, 0.0f, 1e-3f);
	EXPECT_GT(First->GetComponentLocation().Z, 100.0f);

	Access::Tick(Feedback, 0.1f);
	EXPECT_EQ(Access::Pops(Feedback).Num(), 0);
	EXPECT_FALSE(First->IsVisible());
	Feedback->PlayPop(Mesh, Start, nullptr);
	ASSERT_EQ(Access::Pops(Feedback).Num(), 1);
	EXPECT_EQ(Access::Pops(Feedback)[0].Component, First);
	EXPECT_EQ(Access::PopComponents(Feedback).Num(), 12);
	EXPECT_TRUE(First->IsVisible());
}

// The water spray leans 25 units back towards whoever waters; without anyone it sprays from 90
// straight above the cell.
TEST_F(FeedbackWorld, TheSprayLeansTowardsTheInstigator)
{
	Settings->Water.Sound.Reset();
	struct FRow
	{
		const char* What;
		bool bInstigator;
		FVector Lean;
	};
	const FRow Rows[] = {
		{"nobody", false, FVector::ZeroVector},
		{"from the west, far below", true, FVector(-25.0f, 0.0f, 0.0f)},
	};
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(Row.What);
		Access::Pieces(Feedback).Reset();
		AActor* Instigator = Row.bInstigator ? SpawnTarget(Test.GetWorld(), Where + FVector(-400.0f, 0.0f, -3000.0f)) : nullptr;
		Feedback->PlayFeedback(EVellmoraFarmFeedback::Water, Where, Instigator);
		ASSERT_EQ(Access::Pieces(Feedback).Num(), 24);
		for (int32 Drop = 0; Drop < 14; ++Drop)
		{
			const FVector Offset = Access::Pieces(Feedback)[Drop].Location - (Where + FVector(0, 0, 90) + Row.Lean);
			EXPECT_LE(FMath::Abs(Offset.X), 14.0f);
			EXPECT_LE(FMath::Abs(Offset.Y), 14.0f);
			EXPECT_GE(Offset.Z, -10.0f);
			EXPECT_LE(Offset.Z, 20.0f);
		}
	}
}

// Feedback is cosmetic: it plays where someone watches (a listen host, clients, a standalone game)
// and nowhere else (a dedicated server, a world that is not a game). Through the manager it plays
// only where the manager has its feedback component.
TEST(FeedbackMachines, PlaysWhereSomeoneWatches)
{
	MountFarmContent();
	FScopedFarmSettings Settings;
	UStaticMesh* Mesh = NewObject<UStaticMesh>();
	Mesh->AddToRoot();
	const auto PlayAll = [Mesh](UWorld* World, UVellmoraFarmFeedbackComponent* Feedback) {
		FEffectsRecorder::Get().Clear();
		Feedback->PlayFeedback(EVellmoraFarmFeedback::Harvest, Where, nullptr);
		Feedback->SpawnBurst(EVellmoraFarmBurst::Soil, Where, 3, 100.0f, FVector(0, 0, 1), 0.5f);
		Feedback->PlayPop(Mesh, FTransform(Where), nullptr);
		UVellmoraFarmFeedbackComponent::PlayFeedbackAtLocation(World, EVellmoraFarmFeedback::Till, Where, nullptr);
		return FString::Printf(TEXT("sounds=%d pieces=%d pops=%d"), SoundsIn(World), Access::Pieces(Feedback).Num(), Access::Pops(Feedback).Num());
	};
	const auto ManagerIn = [](UWorld* World) { return FirstActorOf<AVellmoraFarmManager>(World); };

	for (const bool bDedicated : {false, true})
	{
		SCOPED_TRACE(bDedicated ? "dedicated server" : "listen server");
		FNetSessionOptions Options;
		Options.bDedicatedServer = bDedicated;
		FNetSession Session(Options);
		FString Error;
		ASSERT_TRUE(Session.Start(Error)) << Error.ToUtf8();
		UWorld* Server = Session.GetServerWorld();
		ASSERT_NE(UVellmoraFarmSubsystem::Get(Server)->GetManager(true), nullptr);
		ASSERT_TRUE(Session.StepUntil([&]() { return ManagerIn(Session.GetClientWorld(0)) != nullptr; }));

		const FString Host = PlayAll(Server, ManagerIn(Server)->GetFeedback());
		EXPECT_EQ(Host, bDedicated ? TEXT("sounds=0 pieces=0 pops=0") : TEXT("sounds=2 pieces=31 pops=1")) << Host.ToUtf8();
		UWorld* Client = Session.GetClientWorld(0);
		const FString Seen = PlayAll(Client, ManagerIn(Client)->GetFeedback());
		EXPECT_EQ(Seen, TEXT("sounds=2 pieces=31 pops=1")) << Seen.ToUtf8();
	}

	{
		SCOPED_TRACE("editor preview world");
		FTestWorld Preview(EWorldType::EditorPreview);
		UWorld* World = Preview.CreateEmptyWorld();
		AVellmoraFarmManager* Manager = World->SpawnActor<AVellmoraFarmManager>();
		ASSERT_NE(Manager, nullptr);
		EXPECT_EQ(PlayAll(World, Manager->GetFeedback()), TEXT("sounds=0 pieces=0 pops=0"));
	}
	{
		SCOPED_TRACE("no manager, no context");
		FTestWorld Standalone;
		Standalone.CreateEmptyWorld();
		Standalone.StartPlay();
		FEffectsRecorder::Get().Clear();
		UVellmoraFarmFeedbackComponent::PlayFeedbackAtLocation(Standalone.GetWorld(), EVellmoraFarmFeedback::Till, Where, nullptr);
		UVellmoraFarmFeedbackComponent::PlayFeedbackAtLocation(nullptr, EVellmoraFarmFeedback::Till, Where, nullptr);
		EXPECT_EQ(FEffectsRecorder::Get().GetSounds().Num(), 0);
		EXPECT_EQ(UVellmoraFarmSubsystem::Get(Standalone.GetWorld())->GetManager(false), nullptr) << "playing spawns no manager";
	}
	Mesh->RemoveFromRoot();
	FEffectsRecorder::Get().Clear();
}
