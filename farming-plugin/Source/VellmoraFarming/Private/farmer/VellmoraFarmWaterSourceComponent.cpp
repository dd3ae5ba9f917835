#include "farmer/VellmoraFarmWaterSourceComponent.h"

#include "Net/UnrealNetwork.h"

FName ResolvedSourceId(const UActorComponent* Component, FName SourceId)
{
	return NAME_None;
}

UVellmoraFarmWaterSourceComponent::UVellmoraFarmWaterSourceComponent()
{
	PrimaryComponentTick.bCanEverTick = true;
	PrimaryComponentTick.TickInterval = 0.5f;
	SetIsReplicatedByDefault(true);
}

// Lifecycle -------------------------------------------------------------------------------------

void UVellmoraFarmWaterSourceComponent::BeginPlay()
{
	Super::BeginPlay();
}

void UVellmoraFarmWaterSourceComponent::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	Super::EndPlay(EndPlayReason);
}

void UVellmoraFarmWaterSourceComponent::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
}

void UVellmoraFarmWaterSourceComponent::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	DOREPLIFETIME(UVellmoraFarmWaterSourceComponent, StoredWater);
}

// Water -----------------------------------------------------------------------------------------

void UVellmoraFarmWaterSourceComponent::AddWater(float Amount)
{
}

float UVellmoraFarmWaterSourceComponent::TakeWater(float Amount)
{
	return 0.0f;
}

float UVellmoraFarmWaterSourceComponent::GetStoredWater() const
{
	return 0.0f;
}

bool UVellmoraFarmWaterSourceComponent::HasWater() const
{
	return false;
}

FName UVellmoraFarmWaterSourceComponent::GetResolvedSourceId() const
{
	return NAME_None;
}

void UVellmoraFarmWaterSourceComponent::UpdateLevelMesh()
{
}

void UVellmoraFarmWaterSourceComponent::OnRep_StoredWater()
{
}

// Interaction -----------------------------------------------------------------------------------

bool UVellmoraFarmWaterSourceComponent::VellmoraGetInteraction(APawn* Interactor, FText& Prompt)
{
	return false;
}

void UVellmoraFarmWaterSourceComponent::VellmoraInteract(APawn* Interactor)
{
}
