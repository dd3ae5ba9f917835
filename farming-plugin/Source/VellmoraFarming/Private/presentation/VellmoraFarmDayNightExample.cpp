/*
 * Turns, tints and dims a directional light and a sky light by the farm's hour and rain. BeginPlay
 * finds lights that were not assigned and records their intensities; Tick scales those recorded
 * values, not the current ones, so dimming does not build up from frame to frame. The actor does
 * not replicate: each machine works out its own lighting from the manager it sees.
 */
#include "presentation/VellmoraFarmDayNightExample.h"

#include "Components/LightComponent.h"
#include "Components/SkyLightComponent.h"
#include "Engine/DirectionalLight.h"
#include "Engine/SkyLight.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "core/VellmoraFarmManager.h"
#include "core/VellmoraFarmSubsystem.h"

namespace
{
	// Radians per hour: the sun goes round once a day.
	constexpr float RadiansPerHour = 0.2617994f;
	// The sun never sinks below this elevation, so the level is never lit from underneath.
	constexpr float MinSunElevation = 12.f;
	// Degrees of yaw, counted from noon: 6:00 lies 54 degrees to one side of SunYaw and 18:00 as
	// far to the other.
	constexpr float YawPerHour = 9.f;
	const FLinearColor NightColour(0.55f, 0.65f, 1.0f, 1.f);
	const FLinearColor DayColour(1.0f, 0.93f, 0.82f, 1.f);

	// 0 below Low, 1 from High, a smooth ramp between.
	float SmoothRamp(float Low, float High, float Value)
	{
		if (Value < Low)
		{
			return 0.f;
		}
		if (Value >= High)
		{
			return 1.f;
		}
		// With the limits -0.15 and 0.35, a height of 0 is a fraction of 0.3 and gives 0.09 * 2.4
		// = 0.216, so there is already some daylight at 6:00.
		const float Fraction = (Value - Low) / (High - Low);
		return Fraction * Fraction * (3.f - 2.f * Fraction);
	}

	template <class TActor>
	TActor* FindFirst(UWorld* World)
	{
		for (TActorIterator<TActor> It(World); It; ++It)
		{
			return *It;
		}
		return nullptr;
	}
}

AVellmoraFarmDayNightExample::AVellmoraFarmDayNightExample()
{
	PrimaryActorTick.bCanEverTick = true;
	bReplicates = false;
	SetRootComponent(CreateDefaultSubobject<USceneComponent>(TEXT("Root")));
}

void AVellmoraFarmDayNightExample::BeginPlay()
{
	Super::BeginPlay();
	UWorld* World = GetWorld();
	// An assigned light is kept. With several in the level the search takes whichever the iterator
	// meets first, so assign one where it matters.
	if (!Sun && World)
	{
		Sun = FindFirst<ADirectionalLight>(World);
	}
	if (!Sky && World)
	{
		Sky = FindFirst<ASkyLight>(World);
	}
	if (Sun && Sun->GetLightComponent())
	{
		BaseSunIntensity = Sun->GetLightComponent()->Intensity;
	}
	if (IsValid(Sky) && Sky->GetLightComponent())
	{
		BaseSkyIntensity = Sky->GetLightComponent()->Intensity;
	}
}

void AVellmoraFarmDayNightExample::Tick(float DeltaTime)
{
	Super::Tick(DeltaTime);
	UVellmoraFarmSubsystem* Subsystem = UVellmoraFarmSubsystem::Get(this);
	const AVellmoraFarmManager* Manager = Subsystem ? Subsystem->GetManager(false) : nullptr;
	if (!Manager || !IsValid(Sun))
	{
		return;
	}
	const float Hour = Manager->GetHourOfDay();
	const float Rain = Manager->GetRainIntensity();

	// 1 at noon, 0 at 6:00 and 18:00, -1 at midnight.
	const float SunHeight = FMath::Sin((Hour - 6.f) * RadiansPerHour);
	const float Day = SmoothRamp(-0.15f, 0.35f, SunHeight);

	// Negative pitch aims the light downwards. With a NoonElevation of 60, noon gives -60, 7:00
	// about -15.5, and 6:00 would give 0 but is held at -12.
	const float Pitch = -FMath::Max(FMath::Max(SunHeight, -0.25f) * NoonElevation, MinSunElevation);
	Sun->SetActorRotation(FRotator(Pitch, (Hour - 12.f) * YawPerHour + SunYaw, 0.f));

	ULightComponent* SunLight = Sun->GetLightComponent();
	if (!SunLight)
	{
		return;
	}
	SunLight->SetLightColor(FLinearColor::Lerp(NightColour, DayColour, SmoothRamp(-0.1f, 0.3f, SunHeight)), true);

	// Runs from NightLight at night to 1 by day.
	const float Light = NightLight + (1.f - NightLight) * Day;
	if (BaseSunIntensity >= 0.f)
	{
		SunLight->SetIntensity(BaseSunIntensity * Light * (1.f - 0.5f * Rain));
	}
	if (IsValid(Sky) && Sky->GetLightComponent() && BaseSkyIntensity >= 0.f)
	{
		// The sky light fades less than the sun: it keeps at least 35 percent of its base in the
		// dark, and full rain takes a quarter from it, against half from the sun.
		Sky->GetLightComponent()->SetIntensity(BaseSkyIntensity * (0.35f + 0.65f * Light) * (1.f - 0.25f * Rain));
	}
}
