/*
 * Keeps the water of a barrel or an endless source, which farmers and sprinklers draw from. The
 * amount changes only with authority: by rain measured in farm hours, by adding, by taking or by a
 * saved record, and it replicates to clients. Most changes end in the replication handler, which
 * moves the level mesh and broadcasts the amount, so server and clients show it by the same path.
 * When its level is unloaded, the source leaves a record under its id, and BeginPlay picks up a
 * pending record with that id.
 */
#include "farmer/VellmoraFarmWaterSourceComponent.h"

#include "GameFramework/Pawn.h"
#include "Net/UnrealNetwork.h"
#include "core/VellmoraFarmFieldComponentInternal.h"
#include "core/VellmoraFarmManager.h"
#include "core/VellmoraFarmPersistence.h"
#include "core/VellmoraFarmSaveGame.h"
#include "core/VellmoraFarmSubsystem.h"
#include "farmer/VellmoraFarmObjectsInternal.h"
#include "farmer/VellmoraFarmerComponent.h"

#define LOCTEXT_NAMESPACE "VellmoraFarming"

namespace
{
	// A barrel below this offers nothing: players and sprinklers see it as empty.
	constexpr float MinUsableWater = 0.5f;
	// Rain that adds less than this is not announced; a full tank always is.
	constexpr float AnnouncedChange = 0.05f;
	// The level mesh hides at or below this fill.
	constexpr float ShownFill = 0.02f;
}

FName ResolvedSourceId(const UActorComponent* Component, FName SourceId)
{
	// An id that was set wins. Otherwise one is built from map, actor and component, such as
	// Farm.Barrel_2.Water, so renaming the actor or the component changes the key its saved water
	// is found under.
	if (!SourceId.IsNone())
	{
		return SourceId;
	}
	const AActor* Owner = Component ? Component->GetOwner() : nullptr;
	if (!Owner)
	{
		return NAME_None;
	}
	return FName(*FString::Printf(TEXT("%s.%s.%s"), *VellmoraFieldInternal::MapShortNameOf(Owner), *Owner->GetName(), *Component->GetName()));
}

UVellmoraFarmWaterSourceComponent::UVellmoraFarmWaterSourceComponent()
{
	PrimaryComponentTick.bCanEverTick = true;
	// Rain is worked out from farm hours and not from DeltaTime, so this interval sets how finely
	// the level rises, not how much water falls.
	PrimaryComponentTick.TickInterval = 0.5f;
	SetIsReplicatedByDefault(true);
}

// Lifecycle -------------------------------------------------------------------------------------

void UVellmoraFarmWaterSourceComponent::BeginPlay()
{
	Super::BeginPlay();

	if (UVellmoraFarmSubsystem* Subsystem = UVellmoraFarmSubsystem::Get(this))
	{
		Subsystem->RegisteredWaterSources.RemoveAll([](const TWeakObjectPtr<UVellmoraFarmWaterSourceComponent>& Entry) { return !Entry.IsValid(); });
		Subsystem->RegisteredWaterSources.AddUnique(this);
	}

	if (VellmoraFarmObjects::HasOwnerAuthority(this))
	{
		// The start amount comes first so that a pending record, when there is one, can replace
		// it.
		StoredWater = ClampToTank(StartWater);
		FVellmoraFarmWaterSaveData Record;
		UVellmoraFarmPersistence* Persistence = UVellmoraFarmPersistence::Get(this);
		if (Persistence && Persistence->TakePendingSource(GetResolvedSourceId(), Record))
		{
			ApplySavedRecord(Record);
		}
		VellmoraFarmObjects::AnchorFarmClock(this, LastFarmHours, ClockManager);
	}
	UpdateLevelMesh();
}

void UVellmoraFarmWaterSourceComponent::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	// Only a level that goes away leaves a record. A source destroyed during play falls under
	// neither reason and leaves none.
	const bool bLevelGoes = EndPlayReason == EEndPlayReason::LevelTransition || EndPlayReason == EEndPlayReason::RemovedFromWorld;
	if (bLevelGoes && VellmoraFarmObjects::HasOwnerAuthority(this))
	{
		if (UVellmoraFarmPersistence* Persistence = UVellmoraFarmPersistence::Get(this))
		{
			FVellmoraFarmWaterSaveData Record;
			Record.SourceId = GetResolvedSourceId();
			Record.StoredWater = StoredWater;
			Persistence->PendingWaterSources.Add(Record.SourceId, Record);
		}
	}
	if (UVellmoraFarmSubsystem* Subsystem = UVellmoraFarmSubsystem::Get(this))
	{
		Subsystem->RegisteredWaterSources.RemoveAll([this](const TWeakObjectPtr<UVellmoraFarmWaterSourceComponent>& Entry) { return Entry.Get() == this; });
	}
	Super::EndPlay(EndPlayReason);
}

void UVellmoraFarmWaterSourceComponent::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
	if (bInfinite || !VellmoraFarmObjects::HasOwnerAuthority(this))
	{
		return;
	}
	// The hours are taken before rain is looked at. If the early return below came first, the
	// first wet tick would count all the dry hours before it as rain.
	const double Elapsed = VellmoraFarmObjects::TakeElapsedFarmHours(this, LastFarmHours, ClockManager);
	// The call above has just set ClockManager to the current manager, or to null when there is
	// none, so rain and hours come from the same one.
	const AVellmoraFarmManager* Manager = ClockManager.Get();
	if (!Manager || !(Manager->GetRainIntensity() > 0.0f) || !(RainFillPerHour > 0.0f) || StoredWater >= Capacity)
	{
		return;
	}
	const float OldWater = StoredWater;
	// A fill of 20 per hour at intensity 0.5 over 0.25 hours adds 5 * 0.5, which is 2.5, cut off
	// at the tank's capacity.
	StoredWater = ClampToTank(RainFillPerHour * Manager->GetRainIntensity() * (float)Elapsed + StoredWater);
	NotifyStoredWaterChange(OldWater);
}

void UVellmoraFarmWaterSourceComponent::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	DOREPLIFETIME(UVellmoraFarmWaterSourceComponent, StoredWater);
}

// Water -----------------------------------------------------------------------------------------

void UVellmoraFarmWaterSourceComponent::AddWater(float Amount)
{
	if (bInfinite || !VellmoraFarmObjects::HasOwnerAuthority(this))
	{
		return;
	}
	const float OldWater = StoredWater;
	// A negative amount lowers the store, and the clamp stops it at 0.
	StoredWater = ClampToTank(StoredWater + Amount);
	NotifyStoredWaterChange(OldWater);
}

// Gives what there is, up to the amount asked, and returns it: asking 8 of 5 returns 5 and leaves
// 0. The usable minimum is not checked here, so callers that care ask HasWater first.
float UVellmoraFarmWaterSourceComponent::TakeWater(float Amount)
{
	if (!VellmoraFarmObjects::HasOwnerAuthority(this) || !(Amount > 0.0f))
	{
		return 0.0f;
	}
	if (bInfinite)
	{
		// An endless source grants the whole request and leaves StoredWater untouched.
		return Amount;
	}
	const float Given = FMath::Min(StoredWater, Amount);
	StoredWater -= Given;
	// Replication handlers in C++ do not run by themselves on the server, so it is called by hand
	// to update the mesh and the listeners there.
	OnRep_StoredWater();
	return Given;
}

float UVellmoraFarmWaterSourceComponent::GetStoredWater() const
{
	// An endless source reports a full tank, whatever StoredWater holds.
	return bInfinite ? Capacity : StoredWater;
}

bool UVellmoraFarmWaterSourceComponent::HasWater() const
{
	return bInfinite || StoredWater >= MinUsableWater;
}

FName UVellmoraFarmWaterSourceComponent::GetResolvedSourceId() const
{
	return ResolvedSourceId(this, SourceId);
}

void UVellmoraFarmWaterSourceComponent::ApplySavedRecord(const FVellmoraFarmWaterSaveData& Record)
{
	if (!VellmoraFarmObjects::HasOwnerAuthority(this))
	{
		return;
	}
	StoredWater = ClampToTank(Record.StoredWater);
	OnRep_StoredWater();
}

void UVellmoraFarmWaterSourceComponent::UpdateLevelMesh()
{
	USceneComponent* Mesh = Cast<USceneComponent>(WaterLevelMesh.GetComponent(GetOwner()));
	if (!Mesh)
	{
		return;
	}
	// The floor of 0.01 keeps a tank without capacity from dividing by zero.
	const float Fill = bInfinite ? 1.0f : FMath::Clamp(StoredWater / FMath::Max(Capacity, 0.01f), 0.0f, 1.0f);
	FVector Location = Mesh->GetRelativeLocation();
	// X is the height when empty and Y when full: with a range of 10 to 50, a tank a quarter full
	// puts the mesh at 20.
	Location.Z = WaterLevelRange.X + (WaterLevelRange.Y - WaterLevelRange.X) * Fill;
	Mesh->SetRelativeLocationAndRotation(Location, Mesh->GetRelativeRotation());
	Mesh->SetVisibility(Fill > ShownFill, true);
}

void UVellmoraFarmWaterSourceComponent::OnRep_StoredWater()
{
	UpdateLevelMesh();
	OnWaterChanged.Broadcast(this, GetStoredWater());
}

float UVellmoraFarmWaterSourceComponent::ClampToTank(float Value) const
{
	// Written as a negated comparison so that NaN, which fails every comparison, becomes 0
	// together with the negative values.
	if (!(Value >= 0.0f))
	{
		Value = 0.0f;
	}
	return Value > Capacity ? Capacity : Value;
}

void UVellmoraFarmWaterSourceComponent::NotifyStoredWaterChange(float OldWater)
{
	// A rise from 40 to 40.03 is kept in StoredWater but not announced on this machine; a rise to
	// 40.1 is.
	if (FMath::Abs(StoredWater - OldWater) > AnnouncedChange || StoredWater >= Capacity)
	{
		OnRep_StoredWater();
	}
}

// Interaction -----------------------------------------------------------------------------------

bool UVellmoraFarmWaterSourceComponent::VellmoraGetInteraction(APawn* Interactor, FText& Prompt)
{
	const UVellmoraFarmerComponent* Farmer = UVellmoraFarmerComponent::FindFarmer(Interactor);
	if (!Farmer)
	{
		return false;
	}
	// Only a farmer holding a watering can that can hold water gets a prompt. An empty source
	// still returns true, so the player reads why nothing flows.
	const FVellmoraFarmToolInfo Tool = Farmer->GetCurrentTool();
	if (Tool.Tool != EVellmoraFarmTool::WateringCan || !(Tool.WaterCapacity > 0.0f))
	{
		return false;
	}
	Prompt = HasWater()
		? FText::Format(LOCTEXT("FillAt", "Fill the watering can ({0})"), DisplayName)
		: FText::Format(LOCTEXT("SourceEmpty", "{0} is empty"), DisplayName);
	return true;
}

void UVellmoraFarmWaterSourceComponent::VellmoraInteract(APawn* Interactor)
{
	UVellmoraFarmerComponent* Farmer = UVellmoraFarmerComponent::FindFarmer(Interactor);
	if (!Farmer || !VellmoraFarmObjects::HasOwnerAuthority(this))
	{
		return;
	}
	// Only the missing part is asked for, so nothing is drawn in vain. A can with 7 of 10 asks for
	// 3; if the source holds 2, the can ends at 9 and the source at 0.
	const float Room = Farmer->GetWaterCapacity() - Farmer->GetWater();
	if (!(Room > 0.01f) || !HasWater())
	{
		return;
	}
	const float Given = TakeWater(Room);
	Farmer->SetWater(Farmer->GetWater() + Given);
	// Through the farmer's multicast, so the acting player and everyone near see and hear it.
	Farmer->MulticastFeedbackAt(EVellmoraFarmFeedback::Refill, GetComponentLocation());
}

#undef LOCTEXT_NAMESPACE
