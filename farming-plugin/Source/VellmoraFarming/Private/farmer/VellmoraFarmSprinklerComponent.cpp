#include "farmer/VellmoraFarmSprinklerComponent.h"

#include "Net/UnrealNetwork.h"

UVellmoraFarmSprinklerComponent::UVellmoraFarmSprinklerComponent()
{
	PrimaryComponentTick.bCanEverTick = true;
	SetIsReplicatedByDefault(true);
}

// Lifecycle -------------------------------------------------------------------------------------

void UVellmoraFarmSprinklerComponent::BeginPlay()
{
	Super::BeginPlay();
}

void UVellmoraFarmSprinklerComponent::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	Super::EndPlay(EndPlayReason);
}

void UVellmoraFarmSprinklerComponent::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
}

void UVellmoraFarmSprinklerComponent::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	DOREPLIFETIME(UVellmoraFarmSprinklerComponent, bRunning);
	DOREPLIFETIME(UVellmoraFarmSprinklerComponent, bSupplied);
}

// Running ---------------------------------------------------------------------------------------

void UVellmoraFarmSprinklerComponent::SetRunning(bool bRun)
{
}

bool UVellmoraFarmSprinklerComponent::IsWatering() const
{
	return false;
}

void UVellmoraFarmSprinklerComponent::OnRep_Running()
{
}

// Interaction -----------------------------------------------------------------------------------

bool UVellmoraFarmSprinklerComponent::VellmoraGetInteraction(APawn* Interactor, FText& Prompt)
{
	return false;
}

void UVellmoraFarmSprinklerComponent::VellmoraInteract(APawn* Interactor)
{
}
