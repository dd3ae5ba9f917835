/*
 * Plays the local sound, effect and flying mesh pieces for a farm action, and pops a mesh that
 * rises and then flies to an actor. PlayFeedback picks assets by action and calls SpawnBurst,
 * which ties each entry in Pieces to an instance in the pool for its burst type. The tick moves
 * those pieces and hands the instances of expired ones to FreeBurstInstances for reuse. Pops work
 * alike with a small set of mesh components. One RandomStream feeds all the random values, so
 * adding, removing or reordering a draw changes every later one.
 */
#include "presentation/VellmoraFarmFeedbackComponent.h"

#include "Components/InstancedStaticMeshComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/Engine.h"
#include "Engine/StaticMesh.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "Kismet/GameplayStatics.h"
#include "NiagaraFunctionLibrary.h"
#include "NiagaraSystem.h"
#include "Particles/ParticleSystem.h"
#include "Sound/SoundBase.h"
#include "core/VellmoraFarmManager.h"
#include "core/VellmoraFarmSettings.h"
#include "core/VellmoraFarmSubsystem.h"

namespace
{
	// Free and newly added pool instances wait here, out of sight.
	const FTransform HiddenInstanceTransform(FQuat::Identity, FVector(0.0f, 0.0f, -100000.0f), FVector(0.0001f));

	// Also the limit on pops running at once: while all 12 components are busy, PlayPop drops a
	// new request.
	constexpr int32 MaxPopComponents = 12;
	// A pop lasts 0.42 s; its progress is Age / 0.42.
	constexpr float PopProgressPerSecond = 2.3809524f;

	const FVector Up(0.0f, 0.0f, 1.0f);
	const FVector Down(0.0f, 0.0f, -1.0f);

	// Cosmetic and local: nothing plays on a dedicated server or outside a game world.
	bool CanPlayIn(const UWorld* World)
	{
		return World && World->GetNetMode() != NM_DedicatedServer && World->IsGameWorld();
	}

	// The result refers into the settings object, so nothing is copied. Any value without its own
	// case gets the Failed assets.
	const FVellmoraFarmFeedbackAssets& AssetsOf(const UVellmoraFarmSettings& Settings, EVellmoraFarmFeedback Feedback)
	{
		switch (Feedback)
		{
		case EVellmoraFarmFeedback::Till: return Settings.Till;
		case EVellmoraFarmFeedback::Plant: return Settings.Plant;
		case EVellmoraFarmFeedback::Water: return Settings.Water;
		case EVellmoraFarmFeedback::Fertilize: return Settings.Fertilize;
		case EVellmoraFarmFeedback::Harvest: return Settings.Harvest;
		case EVellmoraFarmFeedback::Clear: return Settings.Clear;
		case EVellmoraFarmFeedback::Refill: return Settings.Refill;
		default: return Settings.Failed;
		}
	}

	// How a piece of each burst type looks and moves: scale and life ranges, gravity and drag.
	struct FBurstLook
	{
		// LookOf fills these by position, so a change of order here must be made in its lists too.
		// Gravity is subtracted from upward speed: a negative value, as for Sparkle, makes pieces
		// drift up.
		float MinScale, MaxScale, MinLife, MaxLife, Gravity, Drag;
	};

	FBurstLook LookOf(int32 Burst)
	{
		switch (Burst)
		{
		case (int32)EVellmoraFarmBurst::Water: return {0.6f, 1.1f, 0.35f, 0.7f, 980.0f, 0.0f};
		case (int32)EVellmoraFarmBurst::Leaves: return {0.7f, 1.3f, 0.9f, 1.5f, 260.0f, 2.2f};
		case (int32)EVellmoraFarmBurst::Sparkle: return {0.6f, 1.2f, 0.5f, 0.9f, -40.0f, 3.0f};
		default: return {0.6f, 1.3f, 0.5f, 0.9f, 980.0f, 0.0f};
		}
	}

	// Falls back to the world origin when there is no actor or it has no root component.
	FVector RootLocationOf(const AActor* Actor)
	{
		const USceneComponent* Root = Actor ? Actor->GetRootComponent() : nullptr;
		return Root ? Root->GetComponentLocation() : FVector::ZeroVector;
	}
}

UVellmoraFarmFeedbackComponent::UVellmoraFarmFeedbackComponent()
{
	// The pieces move after every other tick of the frame.
	PrimaryComponentTick.bCanEverTick = true;
	PrimaryComponentTick.TickGroup = TG_PostUpdateWork;
}

// Lifecycle -------------------------------------------------------------------------------------

void UVellmoraFarmFeedbackComponent::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
	if (Pieces.Num() == 0 && Pops.Num() == 0)
	{
		return;
	}
	TickPieces(DeltaTime);
	TickPops(DeltaTime);
}

void UVellmoraFarmFeedbackComponent::TickPieces(float DeltaTime)
{
	// Each pool's instances are written without a render update; the pool is marked once at the end.
	TArray<int32, TInlineAllocator<8>> Touched;
	// Runs backwards because RemoveAtSwap moves the last piece into the gap. Removing index 2 of 5
	// puts piece 4 there, which this pass has already moved, so no piece is skipped or moved
	// twice.
	for (int32 Index = Pieces.Num() - 1; Index >= 0; --Index)
	{
		FVellmoraFarmBurstPiece& Piece = Pieces[Index];
		Piece.Age += DeltaTime;
		UInstancedStaticMeshComponent* Pool = PoolComponents.IsValidIndex(Piece.Burst) ? PoolComponents[Piece.Burst] : nullptr;
		if (!Pool)
		{
			Pieces.RemoveAtSwap(Index);
			continue;
		}
		if (Piece.Age >= Piece.Life)
		{
			// The instance is hidden rather than removed, because removal could change the indices
			// that other pieces hold in Instance. Its index goes on the free list for SpawnBurst
			// to take.
			Pool->UpdateInstanceTransform(Piece.Instance, HiddenInstanceTransform, true, false, true);
			FreeBurstInstances[Piece.Burst].Add(Piece.Instance);
			Touched.AddUnique(Piece.Burst);
			Pieces.RemoveAtSwap(Index);
			continue;
		}

		Piece.Velocity.Z -= Piece.Gravity * DeltaTime;
		// The floor at 0 matters on a long frame: drag 3 over 0.5 s would give a factor of -0.5
		// and throw the piece backwards.
		Piece.Velocity *= FMath::Max(1.0f - Piece.Drag * DeltaTime, 0.0f);
		Piece.Location += Piece.Velocity * DeltaTime;
		Piece.Rotation.Pitch += Piece.Spin.Pitch * DeltaTime;
		Piece.Rotation.Yaw += Piece.Spin.Yaw * DeltaTime;
		Piece.Rotation.Roll += Piece.Spin.Roll * DeltaTime;

		// Grows in over the first eighth of its life and shrinks to nothing over its last 45 percent.
		const float T = Piece.Age / Piece.Life;
		const float Late = FMath::Max(T - 0.55f, 0.0f);
		// 4.938272 is 1 / 0.45², so the last factor runs from 1 at T = 0.55 to 0 at T = 1. At T =
		// 0.775, Late is 0.225 and the piece has 75 percent of its scale.
		float Size = FMath::Min(8.0f * T, 1.0f) * Piece.Scale * (1.0f - 4.938272f * Late * Late);
		// Keeps the scale above zero at both ends of the life. Written as a negated test so that a
		// NaN is replaced too.
		if (!(Size > 0.001f))
		{
			Size = 0.001f;
		}

		FRotator Orientation = Piece.Rotation;
		if (Piece.Burst == (int32)EVellmoraFarmBurst::Water)
		{
			// A drop points along its flight.
			Orientation = Piece.Velocity.Rotation();
			// Rotation() turns the X axis along the velocity; a further quarter turn down brings
			// the mesh's Z axis there instead. For a drop falling straight down the pitch is -90 -
			// 90 = -180, which points Z downwards.
			Orientation.Pitch -= 90.0f;
		}
		Pool->UpdateInstanceTransform(Piece.Instance, FTransform(Orientation.Quaternion(), Piece.Location, FVector(Size)), true, false, true);
		Touched.AddUnique(Piece.Burst);
	}
	for (const int32 Burst : Touched)
	{
		if (UInstancedStaticMeshComponent* Pool = PoolComponents.IsValidIndex(Burst) ? PoolComponents[Burst] : nullptr)
		{
			Pool->MarkRenderStateDirty();
		}
	}
}

void UVellmoraFarmFeedbackComponent::TickPops(float DeltaTime)
{
	for (int32 Index = Pops.Num() - 1; Index >= 0; --Index)
	{
		FVellmoraFarmPop& Pop = Pops[Index];
		Pop.Age += DeltaTime;
		// Progress from 0 to 1: at an age of 0.21 s, D is 0.5.
		const float D = Pop.Age * PopProgressPerSecond;
		if (!Pop.Component)
		{
			Pops.RemoveAtSwap(Index);
			continue;
		}
		if (D >= 1.0f)
		{
			// The component stays for the next pop.
			Pop.Component->SetVisibility(false, true);
			Pops.RemoveAtSwap(Index);
			continue;
		}

		const FVector Start = Pop.Start.GetLocation();
		// Eases out to the full 45 units at D = 0.625, where 1.6 * D reaches 1, and stays there.
		const float Rise = 45.0f * FMath::Sin(FMath::Min(1.6f * D, 1.0f) * PI * 0.5f);
		FVector Position(Start.X, Start.Y, Start.Z + Rise);
		// Without a target actor the mesh stays above its start point.
		if (const AActor* Target = Pop.Target.Get())
		{
			const float Late = FMath::Max(D - 0.35f, 0.0f);
			// 2.366864 is 1 / 0.65², so homing starts at D = 0.35 and reaches 1 at D = 1. At D =
			// 0.675 it is 0.25, a quarter of the way. The goal is read again each tick, so a
			// moving target is followed.
			const float Homing = Late * Late * 2.366864f;
			const FVector Goal = RootLocationOf(Target);
			Position.X = Start.X + (Goal.X - Start.X) * Homing;
			Position.Y = Start.Y + (Goal.Y - Start.Y) * Homing;
			// Blends from the already risen height, not from Start.Z, so the path has no jump when
			// homing begins. It ends 20 units above the target's root.
			Position.Z = Position.Z + (Goal.Z + 20.0f - Position.Z) * Homing;
		}
		// Swells from 1 to 1.15 at D = 0.3, then shrinks in a straight line to 0.05 at D = 1. Both
		// halves give 1.15 where they meet.
		const float Factor = D < 0.3f ? 1.0f + 0.4999999f * D : 1.15f - 1.5714287f * (D - 0.3f);
		Pop.Component->SetWorldTransform(FTransform(Pop.Start.GetRotation(), Position, Pop.Start.GetScale3D() * Factor));
	}
}

// Feedback --------------------------------------------------------------------------------------

void UVellmoraFarmFeedbackComponent::PlayFeedback(EVellmoraFarmFeedback Feedback, FVector Location, AActor* Instigator)
{
	if (!CanPlayIn(GetWorld()))
	{
		return;
	}
	const UVellmoraFarmSettings* Settings = UVellmoraFarmSettings::Get();
	const FVellmoraFarmFeedbackAssets& Assets = AssetsOf(*Settings, Feedback);

	// Loads on the calling thread if the asset is not in memory yet, so the first use of an action
	// may stall briefly.
	if (USoundBase* Sound = Assets.Sound.LoadSynchronous())
	{
		// Drawn only when a sound plays.
		const float Pitch = RandomStream.FRandRange(0.94f, 1.06f);
		UGameplayStatics::PlaySoundAtLocation(this, Sound, Location, FRotator::ZeroRotator, 1.0f, Pitch, 0.0f, nullptr, nullptr, nullptr);
	}

	UFXSystemAsset* Effect = Assets.Effect.LoadSynchronous();
	// Cast accepts null, so a missing effect passes through both branches without spawning
	// anything.
	if (UParticleSystem* Emitter = Cast<UParticleSystem>(Effect))
	{
		UGameplayStatics::SpawnEmitterAtLocation(this, Emitter, Location, FRotator::ZeroRotator, FVector(1.0f), true, EPSCPoolMethod::None, true);
	}
	else if (UNiagaraSystem* System = Cast<UNiagaraSystem>(Effect))
	{
		UNiagaraFunctionLibrary::SpawnSystemAtLocation(this, System, Location, FRotator::ZeroRotator, FVector(1.0f), true, true, ENCPoolMethod::None, true);
	}

	if (!Settings->bMeshBursts)
	{
		return;
	}
	const auto Above = [&Location](float Height) { return Location + FVector(0.0f, 0.0f, Height); };
	switch (Feedback)
	{
	case EVellmoraFarmFeedback::Till:
		SpawnBurst(EVellmoraFarmBurst::Soil, Location, 10, 260.0f, Up, 0.75f);
		break;
	case EVellmoraFarmFeedback::Plant:
		SpawnBurst(EVellmoraFarmBurst::Soil, Location, 5, 150.0f, Up, 0.6f);
		SpawnBurst(EVellmoraFarmBurst::Leaves, Above(10.0f), 3, 120.0f, Up, 0.5f);
		break;
	case EVellmoraFarmFeedback::Water:
		// The spray comes before the splash, so when MaxPieces is nearly reached the 14 falling
		// drops take the remaining room first.
		SprayWater(Location, Instigator);
		SpawnBurst(EVellmoraFarmBurst::Water, Above(4.0f), 10, 170.0f, Up, 0.8f);
		break;
	case EVellmoraFarmFeedback::Fertilize:
		SpawnBurst(EVellmoraFarmBurst::Soil, Above(30.0f), 8, 120.0f, Down, 0.7f);
		SpawnBurst(EVellmoraFarmBurst::Sparkle, Above(15.0f), 4, 70.0f, Up, 0.5f);
		break;
	case EVellmoraFarmFeedback::Harvest:
		SpawnBurst(EVellmoraFarmBurst::Leaves, Above(25.0f), 9, 230.0f, Up, 0.8f);
		SpawnBurst(EVellmoraFarmBurst::Sparkle, Above(40.0f), 5, 120.0f, Up, 0.6f);
		SpawnBurst(EVellmoraFarmBurst::Soil, Location, 4, 160.0f, Up, 0.6f);
		break;
	case EVellmoraFarmFeedback::Clear:
		SpawnBurst(EVellmoraFarmBurst::Leaves, Above(15.0f), 7, 200.0f, Up, 0.8f);
		SpawnBurst(EVellmoraFarmBurst::Soil, Location, 4, 160.0f, Up, 0.6f);
		break;
	case EVellmoraFarmFeedback::Refill:
		SpawnBurst(EVellmoraFarmBurst::Water, Above(20.0f), 12, 180.0f, Up, 0.7f);
		break;
	default:
		break;
	}
}

void UVellmoraFarmFeedbackComponent::SprayWater(const FVector& Location, const AActor* Instigator)
{
	// From 90 above the cell, moved 25 back towards whoever waters it.
	FVector Origin = Location + FVector(0.0f, 0.0f, 90.0f);
	if (Instigator)
	{
		// Height is ignored in the direction. For a cell at X = 0 and an instigator at X = -100
		// the direction is +X, so the origin moves to X = -25. If both share the same X and Y, the
		// direction is zero and the origin stays above the cell.
		Origin -= (Location - RootLocationOf(Instigator)).GetSafeNormal2D() * 25.0f;
	}
	for (int32 Drop = 0; Drop < 14; ++Drop)
	{
		// Separate statements: the draws must happen in this order.
		const float Z = RandomStream.FRandRange(-10.0f, 20.0f);
		const float Y = RandomStream.FRandRange(-8.0f, 8.0f);
		const float X = RandomStream.FRandRange(-8.0f, 8.0f);
		// One piece per call gives each drop its own origin; SpawnBurst then adds its own scatter
		// of up to 6 units in X and Y.
		SpawnBurst(EVellmoraFarmBurst::Water, Origin + FVector(X, Y, Z), 1, 60.0f, Down, 0.3f);
	}
}

void UVellmoraFarmFeedbackComponent::SpawnBurst(EVellmoraFarmBurst Burst, FVector Location, int32 Count, float Speed, FVector Direction, float Spread)
{
	if (!CanPlayIn(GetWorld()) || Count <= 0)
	{
		return;
	}
	const int32 Type = (int32)Burst;
	const FBurstLook Look = LookOf(Type);
	// A zero direction stays zero, leaving the jitter alone to choose the flight.
	const FVector Along = Direction.GetSafeNormal();
	// The limit is shared by all burst types. A burst that meets it is cut short: with room for 5,
	// a request for 10 makes 5.
	for (int32 Made = 0; Made < Count && Pieces.Num() < MaxPieces; ++Made)
	{
		// Must come before FreeBurstInstances is indexed, because creating the pool is what makes
		// that array long enough. Growing it could also move the lists, so the reference below is
		// taken afterwards.
		UInstancedStaticMeshComponent* Pool = GetBurstPool(Type);
		if (!Pool)
		{
			return;
		}
		TArray<int32>& Free = FreeBurstInstances[Type];
		// A reused instance was hidden when its last piece expired and a new one starts hidden, so
		// the piece first appears when TickPieces next moves it.
		const int32 Instance = Free.Num() > 0 ? Free.Pop() : Pool->AddInstance(HiddenInstanceTransform);
		if (Instance == INDEX_NONE)
		{
			return;
		}

		// Every value comes from the stream in this exact order.
		FVellmoraFarmBurstPiece Piece;
		Piece.Burst = Type;
		Piece.Instance = Instance;
		const float ScatterY = RandomStream.FRandRange(-6.0f, 6.0f);
		const float ScatterX = RandomStream.FRandRange(-6.0f, 6.0f);
		Piece.Location = FVector(Location.X + ScatterX, Location.Y + ScatterY, Location.Z);
		const float JitterZ = RandomStream.FRandRange(-1.0f, 1.0f);
		const float JitterY = RandomStream.FRandRange(-1.0f, 1.0f);
		const float JitterX = RandomStream.FRandRange(-1.0f, 1.0f);
		// Spread sets how wide the pieces fan out. With Up and 0.75, Z lies between 0.25 and 1.75
		// before normalising, so every piece leaves upwards. Normalising keeps the jitter out of
		// the speed: 260 gives 143 to 260.
		const FVector Flight = (Along + FVector(JitterX, JitterY, JitterZ) * Spread).GetSafeNormal();
		Piece.Velocity = Flight * Speed * RandomStream.FRandRange(0.55f, 1.0f);
		Piece.Rotation.Roll = RandomStream.FRand() * 360.0f;
		Piece.Rotation.Yaw = RandomStream.FRand() * 360.0f;
		Piece.Rotation.Pitch = RandomStream.FRand() * 360.0f;
		Piece.Spin.Roll = RandomStream.FRandRange(-400.0f, 400.0f);
		Piece.Spin.Yaw = RandomStream.FRandRange(-400.0f, 400.0f);
		Piece.Spin.Pitch = RandomStream.FRandRange(-400.0f, 400.0f);
		Piece.Scale = RandomStream.FRandRange(Look.MinScale, Look.MaxScale);
		Piece.Life = RandomStream.FRandRange(Look.MinLife, Look.MaxLife);
		Piece.Gravity = Look.Gravity;
		Piece.Drag = Look.Drag;
		// Cleared after the draws rather than skipping them, so a piece of any type uses the same
		// 14 values from the stream.
		if (Burst == EVellmoraFarmBurst::Water)
		{
			// A drop is aimed along its velocity instead.
			Piece.Rotation = FRotator::ZeroRotator;
			Piece.Spin = FRotator::ZeroRotator;
		}
		Pieces.Add(Piece);
	}
}

void UVellmoraFarmFeedbackComponent::PlayPop(UStaticMesh* Mesh, FTransform Transform, AActor* Target)
{
	AActor* Owner = GetOwner();
	if (!CanPlayIn(GetWorld()) || !Mesh || !Owner)
	{
		return;
	}
	UStaticMeshComponent* Chosen = nullptr;
	for (UStaticMeshComponent* Candidate : PopComponents)
	{
		// A component is free when no running pop refers to it; there is no separate free list to
		// keep in step.
		if (Candidate && !Pops.ContainsByPredicate([Candidate](const FVellmoraFarmPop& Pop) { return Pop.Component == Candidate; }))
		{
			Chosen = Candidate;
			break;
		}
	}
	if (!Chosen)
	{
		if (PopComponents.Num() >= MaxPopComponents)
		{
			return;
		}
		// Transient, so these runtime components are never saved with the owner.
		Chosen = NewObject<UStaticMeshComponent>(Owner, NAME_None, RF_Transient);
		Chosen->SetCollisionEnabled(ECollisionEnabled::NoCollision);
		Chosen->SetGenerateOverlapEvents(false);
		Chosen->SetCanEverAffectNavigation(false);
		// Must be movable, since the mesh and the transform both change after registration.
		Chosen->SetMobility(EComponentMobility::Movable);
		// Location, rotation and scale are all absolute, so a pop keeps its own path even if the
		// owner moves or is scaled.
		Chosen->SetAbsolute(true, true, true);
		Chosen->SetupAttachment(this);
		Chosen->RegisterComponent();
		PopComponents.Add(Chosen);
	}
	// Set on every use, as a reused component still carries the mesh of its previous pop.
	Chosen->SetStaticMesh(Mesh);
	Chosen->SetWorldTransform(Transform);
	Chosen->SetVisibility(true, true);

	FVellmoraFarmPop Pop;
	Pop.Component = Chosen;
	Pop.Start = Transform;
	Pop.Target = Target;
	Pops.Add(Pop);
}

// Finds the feedback component through the world's farm manager, for callers that hold just a
// world context. If any link from context to component is missing, nothing plays.
void UVellmoraFarmFeedbackComponent::PlayFeedbackAtLocation(UObject* WorldContext, EVellmoraFarmFeedback Feedback, FVector Location, AActor* Instigator)
{
	if (!WorldContext || !GEngine)
	{
		return;
	}
	// ReturnNull makes a context without a world a quiet no-op instead of a logged error.
	UWorld* World = GEngine->GetWorldFromContextObject(WorldContext, EGetWorldErrorMode::ReturnNull);
	UVellmoraFarmSubsystem* Subsystem = World ? World->GetSubsystem<UVellmoraFarmSubsystem>() : nullptr;
	const AVellmoraFarmManager* Manager = Subsystem ? Subsystem->GetManager(false) : nullptr;
	if (UVellmoraFarmFeedbackComponent* Component = Manager ? Manager->GetFeedback() : nullptr)
	{
		Component->PlayFeedback(Feedback, Location, Instigator);
	}
}

// Creates the instanced mesh component for a burst type on first use and returns the same one
// afterwards. The burst's enum value is the index into BurstMeshes, PoolComponents and
// FreeBurstInstances alike, so their orders must agree.
UInstancedStaticMeshComponent* UVellmoraFarmFeedbackComponent::GetBurstPool(int32 Burst)
{
	if (PoolComponents.IsValidIndex(Burst) && PoolComponents[Burst])
	{
		return PoolComponents[Burst];
	}
	const UVellmoraFarmSettings* Settings = UVellmoraFarmSettings::Get();
	// The mesh list in the settings may be shorter than the enum; a type beyond its end spawns no
	// pieces.
	if (!Settings->BurstMeshes.IsValidIndex(Burst))
	{
		return nullptr;
	}
	// Not kept when it fails: the next burst tries again.
	UStaticMesh* Mesh = Settings->BurstMeshes[Burst].LoadSynchronous();
	AActor* Owner = GetOwner();
	if (!Mesh || !Owner)
	{
		return nullptr;
	}
	if (PoolComponents.Num() <= Burst)
	{
		// Growing leaves null entries for types not used yet. If type 2 comes first, 0 and 1 stay
		// null until their own first burst, and the check at the top treats them as not created.
		PoolComponents.SetNum(Burst + 1);
	}
	if (FreeBurstInstances.Num() <= Burst)
	{
		FreeBurstInstances.SetNum(Burst + 1);
	}

	UInstancedStaticMeshComponent* Pool = NewObject<UInstancedStaticMeshComponent>(Owner, NAME_None, RF_Transient);
	Pool->SetStaticMesh(Mesh);
	Pool->SetMobility(EComponentMobility::Movable);
	Pool->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	Pool->SetGenerateOverlapEvents(false);
	Pool->SetCanEverAffectNavigation(false);
	Pool->SetCastShadow(false);
	// Instance transforms are world transforms.
	Pool->SetAbsolute(true, true, true);
	Pool->SetupAttachment(this);
	Pool->RegisterComponent();
	// With the pool at identity, local and world space are the same, so the local transform given
	// to AddInstance and the world transforms written by TickPieces agree.
	Pool->SetWorldTransform(FTransform::Identity);
	PoolComponents[Burst] = Pool;
	return Pool;
}
