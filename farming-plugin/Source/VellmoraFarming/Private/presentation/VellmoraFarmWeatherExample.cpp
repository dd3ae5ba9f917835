#include "presentation/VellmoraFarmWeatherExample.h"

#include "Components/InstancedStaticMeshComponent.h"
#include "Components/LightComponent.h"
#include "Engine/DirectionalLight.h"
#include "Engine/StaticMesh.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Math/RandomStream.h"
#include "core/VellmoraFarmManager.h"
#include "core/VellmoraFarmSettings.h"
#include "core/VellmoraFarmSubsystem.h"

namespace
{
	// The rain box: drops loop through it around the viewer.
	constexpr float BoxHalfWidth = 1000.f;
	constexpr float BoxWidth = 2 * BoxHalfWidth;
	constexpr float BoxHeight = 1200.f;
	// How far below the viewer the box starts.
	constexpr float BoxBelowViewer = 540.f;
	// Units per second.
	const FVector DropVelocity(12.f, 6.f, -1700.f);
	// Drops closer than this to the viewer horizontally would streak across the camera.
	constexpr float ClearRadiusSquared = 180.f * 180.f;
	// Hidden instances wait far below the world, too small to see.
	const FVector HiddenLocation(0.f, 0.f, -100000.f);
	constexpr float HiddenScale = 0.0001f;
	constexpr int32 DropSeed = 77;
	// Shown rain per second.
	constexpr float RainEaseRate = 0.6f;

	// Back into [-half, half) of the box. A frame moves a drop far less than a box width, so one
	// step is enough; the modulo, which cost as much as the rest of a drop's update, is only for a
	// position further out (a very long frame). It is taken non-negative, as a modulo of a position.
	float WrapAcross(float Value)
	{
		if (Value >= -BoxHalfWidth && Value < BoxHalfWidth)
		{
			return Value;
		}
		if (Value >= BoxHalfWidth && Value < 3 * BoxHalfWidth)
		{
			return Value - BoxWidth;
		}
		if (Value < -BoxHalfWidth && Value >= -3 * BoxHalfWidth)
		{
			return Value + BoxWidth;
		}
		float Within = FMath::Fmod(Value + 3 * BoxHalfWidth, BoxWidth);
		if (Within < 0.f)
		{
			Within += BoxWidth;
		}
		// A tiny negative remainder plus the width may round up to the width itself.
		return (Within >= BoxWidth ? 0.f : Within) - BoxHalfWidth;
	}

	// The copy of the box's tile that lies within half a box of the viewer.
	float PlaceAround(float Viewer, float Offset)
	{
		float Value = FMath::FloorToFloat(Viewer * (1.f / BoxWidth) + 0.5f) * BoxWidth + Offset;
		if (Value - Viewer > BoxHalfWidth)
		{
			Value -= BoxWidth;
		}
		if (Viewer - Value > BoxHalfWidth)
		{
			Value += BoxWidth;
		}
		return Value;
	}
}

AVellmoraFarmWeatherExample::AVellmoraFarmWeatherExample()
{
	PrimaryActorTick.bCanEverTick = true;
	bReplicates = false;
	SetRootComponent(CreateDefaultSubobject<USceneComponent>(TEXT("Root")));
}

AVellmoraFarmManager* AVellmoraFarmWeatherExample::FindManager(bool bSpawnIfMissing) const
{
	UVellmoraFarmSubsystem* Subsystem = UVellmoraFarmSubsystem::Get(this);
	return Subsystem ? Subsystem->GetManager(bSpawnIfMissing) : nullptr;
}

bool AVellmoraFarmWeatherExample::IsRaining() const
{
	const AVellmoraFarmManager* Manager = FindManager(false);
	return Manager && Manager->GetRainIntensity() > 0.f;
}

void AVellmoraFarmWeatherExample::SetRaining(bool bRain)
{
	if (!HasAuthority())
	{
		return;
	}
	if (AVellmoraFarmManager* Manager = FindManager(true))
	{
		Manager->SetRainIntensity(bRain ? RainStrength : 0.f);
	}
}

void AVellmoraFarmWeatherExample::ToggleRain()
{
	if (!HasAuthority())
	{
		return;
	}
	const bool bRaining = IsRaining();
	if (AVellmoraFarmManager* Manager = FindManager(true))
	{
		Manager->SetRainIntensity(bRaining ? 0.f : RainStrength);
	}
	bShowerActive = false;
}

void AVellmoraFarmWeatherExample::BeginPlay()
{
	Super::BeginPlay();
	UWorld* World = GetWorld();
	if (World && !World->IsNetMode(NM_DedicatedServer))
	{
		CreateDrops();
	}
	if (Sun && Sun->GetLightComponent())
	{
		BaseSunIntensity = Sun->GetLightComponent()->Intensity;
	}
}

void AVellmoraFarmWeatherExample::CreateDrops()
{
	UStaticMesh* Mesh = UVellmoraFarmSettings::Get()->RainDropMesh.LoadSynchronous();
	if (!Mesh || MaxDrops <= 0)
	{
		return;
	}
	Drops = NewObject<UInstancedStaticMeshComponent>(this, TEXT("RainDrops"), RF_Transient);
	Drops->SetStaticMesh(Mesh);
	Drops->SetMobility(EComponentMobility::Movable);
	Drops->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	Drops->SetCastShadow(false);
	Drops->SetGenerateOverlapEvents(false);
	Drops->SetCanEverAffectNavigation(false);
	// Drop transforms are world transforms.
	Drops->SetAbsolute(true, true, true);
	Drops->SetupAttachment(GetRootComponent());
	Drops->RegisterComponent();
	Drops->SetWorldTransform(FTransform::Identity);

	DropPositions.SetNum(MaxDrops);
	const FTransform Hidden(FQuat::Identity, HiddenLocation, FVector(HiddenScale));
	for (int32 i = 0; i < MaxDrops; ++i)
	{
		Drops->AddInstance(Hidden);
	}
	FRandomStream Stream(DropSeed);
	for (FVector& Position : DropPositions)
	{
		// Three draws per drop, z first.
		Position.Z = Stream.FRand() * BoxHeight;
		Position.Y = Stream.FRand() * BoxWidth - BoxHalfWidth;
		Position.X = Stream.FRand() * BoxWidth - BoxHalfWidth;
	}
}

void AVellmoraFarmWeatherExample::Tick(float DeltaTime)
{
	Super::Tick(DeltaTime);
	AVellmoraFarmManager* Manager = FindManager(HasAuthority());
	if (!Manager)
	{
		return;
	}
	// Not replicated, so a client's copy placed in the level has authority too; the manager ignores
	// its rain calls.
	if (HasAuthority() && bRandomShowers)
	{
		UpdateShowers(*Manager);
	}
	ShownRain = FMath::FInterpConstantTo(ShownRain, Manager->GetRainIntensity(), DeltaTime, RainEaseRate);
	UpdateDrops(DeltaTime, ShownRain);
	if (IsValid(Sun) && Sun->GetLightComponent() && BaseSunIntensity >= 0.f)
	{
		Sun->GetLightComponent()->SetIntensity(BaseSunIntensity * ((RainSunMultiplier - 1.f) * ShownRain + 1.f));
	}
}

void AVellmoraFarmWeatherExample::UpdateShowers(AVellmoraFarmManager& Manager)
{
	const double Now = Manager.GetFarmHours();
	if (NextShowerHours < 0.0)
	{
		NextShowerHours = Now + 0.5 * HoursBetweenShowers;
	}
	if (bShowerActive)
	{
		if (Now >= ShowerEndHours)
		{
			bShowerActive = false;
			Manager.SetRainIntensity(0.f);
		}
	}
	else if (Now >= NextShowerHours)
	{
		bShowerActive = true;
		ShowerEndHours = Now + ShowerHours;
		// Seeded by the hour, so the same clock plans the same showers.
		const FRandomStream Stream((int32)Now);
		NextShowerHours = ShowerEndHours + HoursBetweenShowers * (0.6 + 0.8 * Stream.FRand());
		Manager.SetRainIntensity(RainStrength);
	}
}

void AVellmoraFarmWeatherExample::UpdateDrops(float DeltaTime, float Rain)
{
	if (!Drops || DropPositions.Num() == 0)
	{
		return;
	}
	FVector Viewer = FVector::ZeroVector;
	if (const APlayerController* Controller = GetWorld() ? GetWorld()->GetFirstPlayerController() : nullptr)
	{
		FRotator ViewRotation;
		Controller->GetPlayerViewPoint(Viewer, ViewRotation);
	}

	const int32 NumDrops = DropPositions.Num();
	const int32 Count = FMath::RoundToInt(NumDrops * FMath::Clamp(Rain, 0.f, 1.f));
	if (Count == 0 && Rain <= 0.f && !bDropsVisible)
	{
		return;
	}
	bDropsVisible = Count > 0;

	const FVector Step = DropVelocity * DeltaTime;
	const FQuat Rotation = FRotator(0.f, 30.f, 6.f).Quaternion();
	const FVector Shown(1.f);
	const FVector Hidden(HiddenScale);
	DropTransforms.SetNum(NumDrops, false);
	for (int32 i = 0; i < NumDrops; ++i)
	{
		FVector& Position = DropPositions[i];
		Position += Step;
		if (Position.Z < 0.f)
		{
			Position.Z += BoxHeight;
		}
		Position.X = WrapAcross(Position.X);
		Position.Y = WrapAcross(Position.Y);

		const FVector Location(PlaceAround(Viewer.X, Position.X), PlaceAround(Viewer.Y, Position.Y), Viewer.Z - BoxBelowViewer + Position.Z);
		const bool bVisible = i < Count && FMath::Square(Location.X - Viewer.X) + FMath::Square(Location.Y - Viewer.Y) > ClearRadiusSquared;
		DropTransforms[i] = bVisible ? FTransform(Rotation, Location, Shown) : FTransform(Rotation, HiddenLocation, Hidden);
	}
	Drops->BatchUpdateInstancesTransforms(0, DropTransforms, true, true, true);
}
