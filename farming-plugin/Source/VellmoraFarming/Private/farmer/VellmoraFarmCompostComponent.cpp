#include "farmer/VellmoraFarmCompostComponent.h"

#include "Net/UnrealNetwork.h"

UVellmoraFarmCompostComponent::UVellmoraFarmCompostComponent()
{
	PrimaryComponentTick.bCanEverTick = true;
	PrimaryComponentTick.TickInterval = 0.5f;
	SetIsReplicatedByDefault(true);
}

// Lifecycle -------------------------------------------------------------------------------------

void UVellmoraFarmCompostComponent::BeginPlay()
{
	Super::BeginPlay();
}

void UVellmoraFarmCompostComponent::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
}

void UVellmoraFarmCompostComponent::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	DOREPLIFETIME(UVellmoraFarmCompostComponent, CompostReady);
	DOREPLIFETIME(UVellmoraFarmCompostComponent, ItemsInside);
	DOREPLIFETIME(UVellmoraFarmCompostComponent, Progress);
}

// Compost ---------------------------------------------------------------------------------------

int32 UVellmoraFarmCompostComponent::AddMaterial(int32 Count)
{
	return 0;
}

int32 UVellmoraFarmCompostComponent::TakeCompost(int32 Max)
{
	return 0;
}

FName UVellmoraFarmCompostComponent::GetResolvedSourceId() const
{
	return NAME_None;
}

// Interaction -----------------------------------------------------------------------------------

bool UVellmoraFarmCompostComponent::VellmoraGetInteraction(APawn* Interactor, FText& Prompt)
{
	return false;
}

void UVellmoraFarmCompostComponent::VellmoraInteract(APawn* Interactor)
{
}
