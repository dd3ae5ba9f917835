/*
 * Runs a sprinkler in two halves on each tick. With authority it looks for the nearest water
 * source in reach, draws the farm hours' worth of water from it and decides whether the sprinkler
 * is supplied; wherever there may be a screen it turns the head and throws spray while the
 * sprinkler is both running and supplied. The two flags replicate, so clients draw from the
 * server's decision and never choose a source themselves. Changes that matter to irrigation also
 * raise a version counter on the subsystem, where each sprinkler is registered between BeginPlay
 * and EndPlay.
 */
#include "farmer/VellmoraFarmSprinklerComponent.h"

#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "Net/UnrealNetwork.h"
#include "core/VellmoraFarmManager.h"
#include "core/VellmoraFarmSubsystem.h"
#include "farmer/VellmoraFarmObjectsInternal.h"
#include "farmer/VellmoraFarmWaterSourceComponent.h"
#include "presentation/VellmoraFarmFeedbackComponent.h"

#define LOCTEXT_NAMESPACE "VellmoraFarming"

namespace
{
	// Degrees per second.
	constexpr float SpinRate = 140.0f;
	// A long frame throws at most this many pairs of bursts; the time owed beyond is dropped, so a
	// stall or a tiny interval never floods the feedback with spray at one head angle.
	constexpr int32 MaxSprayPairsPerFrame = 8;
}

UVellmoraFarmSprinklerComponent::UVellmoraFarmSprinklerComponent()
{
	PrimaryComponentTick.bCanEverTick = true;
	SetIsReplicatedByDefault(true);
}

// Lifecycle -------------------------------------------------------------------------------------

void UVellmoraFarmSprinklerComponent::BeginPlay()
{
	Super::BeginPlay();
	VellmoraFarmObjects::AnchorFarmClock(this, LastFarmHours, ClockManager);
	if (UVellmoraFarmSubsystem* Subsystem = UVellmoraFarmSubsystem::Get(this))
	{
		// Entries are weak and can outlive their components, so dead ones are swept out before
		// this one joins. AddUnique keeps a repeated BeginPlay from listing it twice.
		Subsystem->RegisteredSprinklers.RemoveAll([](const TWeakObjectPtr<UVellmoraFarmSprinklerComponent>& Entry) { return !Entry.IsValid(); });
		Subsystem->RegisteredSprinklers.AddUnique(this);
		BumpIrrigationVersion();
	}
}

void UVellmoraFarmSprinklerComponent::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	if (UVellmoraFarmSubsystem* Subsystem = UVellmoraFarmSubsystem::Get(this))
	{
		Subsystem->RegisteredSprinklers.RemoveAll([this](const TWeakObjectPtr<UVellmoraFarmSprinklerComponent>& Entry) { return Entry.Get() == this; });
		// Raised after the removal, so the new version number already stands for a list without
		// this sprinkler.
		BumpIrrigationVersion();
	}
	Super::EndPlay(EndPlayReason);
}

void UVellmoraFarmSprinklerComponent::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
	if (VellmoraFarmObjects::HasOwnerAuthority(this))
	{
		UpdateSupply();
	}
	const UWorld* World = GetWorld();
	// A listen server passes both tests and does both halves. A dedicated server has no screen and
	// skips the spray.
	if (World && World->GetNetMode() != NM_DedicatedServer)
	{
		UpdateSpray(DeltaTime);
	}
}

void UVellmoraFarmSprinklerComponent::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	// Both flags have to travel, since IsWatering on a client needs the two of them.
	DOREPLIFETIME(UVellmoraFarmSprinklerComponent, bRunning);
	DOREPLIFETIME(UVellmoraFarmSprinklerComponent, bSupplied);
}

// Supply ----------------------------------------------------------------------------------------

void UVellmoraFarmSprinklerComponent::UpdateSupply()
{
	UVellmoraFarmSubsystem* Subsystem = UVellmoraFarmSubsystem::Get(this);
	if (!bNeedsWaterSupply || !Subsystem)
	{
		// A sprinkler that needs no supply counts as supplied; the test keeps the version from
		// rising on every tick.
		if (!bSupplied)
		{
			bSupplied = true;
			BumpIrrigationVersion();
		}
		return;
	}

	// Read on every pass, also while the sprinkler is stopped or finds no water, so those hours
	// are used up here and are not charged when it starts again.
	const double Elapsed = VellmoraFarmObjects::TakeElapsedFarmHours(this, LastFarmHours, ClockManager);
	const FVector Here = GetComponentLocation();
	const float MaxDistanceSquared = SupplyDistance * SupplyDistance;
	UVellmoraFarmWaterSourceComponent* Nearest = nullptr;
	float NearestSquared = 0.0f;
	for (const TWeakObjectPtr<UVellmoraFarmWaterSourceComponent>& Entry : Subsystem->RegisteredWaterSources)
	{
		UVellmoraFarmWaterSourceComponent* Source = Entry.Get();
		// Dry sources are passed over before distance counts. With a reach of 300, an empty barrel
		// at 100 loses to a filled one at 250, as 62500 is within 90000.
		if (!Source || !Source->HasWater())
		{
			continue;
		}
		const float DistanceSquared = FVector::DistSquared(Source->GetComponentLocation(), Here);
		// On equal distances the later source wins.
		if (DistanceSquared <= MaxDistanceSquared && (!Nearest || DistanceSquared <= NearestSquared))
		{
			Nearest = Source;
			NearestSquared = DistanceSquared;
		}
	}

	bool bNowSupplied = Nearest != nullptr;
	// A stopped sprinkler draws nothing but can still be supplied, so it waters as soon as it is
	// switched on.
	if (Nearest && bRunning && Elapsed > 0.0)
	{
		DrawWater(*Nearest, Elapsed * WaterPerHour);
		// Asked again after the draw, because this draw may have brought the source below its
		// usable level; the sprinkler then stops in the same tick. Another source in reach is
		// picked up on the next one.
		bNowSupplied = Nearest->HasWater();
	}
	if (bNowSupplied != bSupplied)
	{
		bSupplied = bNowSupplied;
		BumpIrrigationVersion();
	}
}

// Charges an amount to a source through a running balance in UndrawnWater, which is a double while
// the store is a float. The balance is positive while water is still owed and negative when
// rounding took too much.
void UVellmoraFarmSprinklerComponent::DrawWater(UVellmoraFarmWaterSourceComponent& Source, double Amount)
{
	if (!(Amount > 0.0))
	{
		return;
	}
	if (Source.bInfinite)
	{
		Source.TakeWater((float)Amount);
		UndrawnWater = 0.0;
		return;
	}
	// A frame's share can be smaller than the store's resolution: it would be rounded away, or up to
	// a whole step. What the store really lost is counted, and the rest waits until it registers.
	UndrawnWater += Amount;
	const float Before = Source.GetStoredWater();
	const float Ask = (float)UndrawnWater;
	const float Left = Before - Ask;
	// Waits while the balance is a credit or too small to change the float. With 1000 stored, one
	// float step is about 0.00006: asks of 0.00001 leave 1000 unchanged until the fourth brings
	// the balance to 0.00004, which rounds to a whole step. About -0.00002 is then carried over
	// and worked off before the next draw.
	if (!(Ask > 0.0f) || Left == Before)
	{
		return;
	}
	Source.TakeWater(Ask);
	const float After = Source.GetStoredWater();
	// Charges what the store lost, not what was asked. When the store has run out, the rest is
	// forgotten, so the next source does not pay for this one.
	UndrawnWater = After > 0.0f ? UndrawnWater - ((double)Before - (double)After) : 0.0;
}

void UVellmoraFarmSprinklerComponent::BumpIrrigationVersion()
{
	if (UVellmoraFarmSubsystem* Subsystem = UVellmoraFarmSubsystem::Get(this))
	{
		// The counter moves when a sprinkler joins, leaves, is switched or changes supply. Only a
		// difference from an earlier value has meaning, not the number itself.
		++Subsystem->IrrigationVersion;
	}
}

// Spray -----------------------------------------------------------------------------------------

void UVellmoraFarmSprinklerComponent::UpdateSpray(float DeltaTime)
{
	if (!IsWatering())
	{
		return;
	}
	// The angle stays below 360: from 350, half a second at 140 degrees per second gives 420,
	// which wraps to 60. It advances even without a head component, because the spray direction
	// uses it too.
	SpinAngle = FMath::Fmod(DeltaTime * SpinRate + SpinAngle, 360.0f);
	if (USceneComponent* Head = Cast<USceneComponent>(SpinningHead.GetComponent(GetOwner())))
	{
		Head->SetRelativeRotation(FRotator(0.0f, SpinAngle, 0.0f));
	}

	if (!bShowSpray || !(SprayInterval > 0.0f))
	{
		return;
	}
	// Time counts only while spray can be thrown, so nothing piles up to be thrown at once later.
	UVellmoraFarmSubsystem* Subsystem = UVellmoraFarmSubsystem::Get(this);
	const AVellmoraFarmManager* Manager = Subsystem ? Subsystem->GetManager(false) : nullptr;
	UVellmoraFarmFeedbackComponent* Feedback = Manager ? Manager->GetFeedback() : nullptr;
	if (!Feedback)
	{
		return;
	}
	SprayTimer += DeltaTime;
	const FVector Nozzle = GetComponentLocation() + FVector(0.0f, 0.0f, 10.0f);
	// With an interval of 0.25 and 2.6 seconds owed, eight pairs use up 2.0; the 0.6 left is cut
	// to 0.1 below, which keeps the rhythm without the backlog.
	for (int32 Pair = 0; Pair < MaxSprayPairsPerFrame && SprayTimer >= SprayInterval; ++Pair)
	{
		SprayTimer -= SprayInterval;
		for (int32 Side = 0; Side < 2; ++Side)
		{
			// Side 0 throws along the head's angle and side 1 half a turn away. The upward 0.55
			// against a horizontal length of 1 tilts both by about 29 degrees.
			const float Angle = Side * PI + FMath::DegreesToRadians(SpinAngle);
			const FVector Direction = FVector(FMath::Cos(Angle), FMath::Sin(Angle), 0.55f).GetSafeNormal();
			Feedback->SpawnBurst(EVellmoraFarmBurst::Water, Nozzle, 2, Radius * 1.25f, Direction, 0.12f);
		}
	}
	if (SprayTimer >= SprayInterval)
	{
		SprayTimer = FMath::Fmod(SprayTimer, SprayInterval);
	}
}

// Running ---------------------------------------------------------------------------------------

void UVellmoraFarmSprinklerComponent::SetRunning(bool bRun)
{
	// Calls without authority change nothing; the new state reaches clients through replication.
	// Setting the same value again does not raise the version.
	if (!VellmoraFarmObjects::HasOwnerAuthority(this) || bRunning == bRun)
	{
		return;
	}
	bRunning = bRun;
	BumpIrrigationVersion();
}

bool UVellmoraFarmSprinklerComponent::IsWatering() const
{
	return bRunning && bSupplied;
}

void UVellmoraFarmSprinklerComponent::OnRep_Running()
{
	// SetRunning raised the counter on the server only, so a client raises that of its own
	// subsystem when the flag arrives.
	BumpIrrigationVersion();
}

// Interaction -----------------------------------------------------------------------------------

bool UVellmoraFarmSprinklerComponent::VellmoraGetInteraction(APawn* Interactor, FText& Prompt)
{
	// The prompt names what the interaction will do, not the present state.
	Prompt = bRunning ? LOCTEXT("SprinklerOff", "Turn the sprinkler off") : LOCTEXT("SprinklerOn", "Turn the sprinkler on");
	return Interactor != nullptr;
}

void UVellmoraFarmSprinklerComponent::VellmoraInteract(APawn* Interactor)
{
	SetRunning(!bRunning);
}

#undef LOCTEXT_NAMESPACE
