// Stand-ins until the farmer is built: no actor has a farmer yet, and no request is executed.

#include "farmer/VellmoraFarmerComponent.h"

UVellmoraFarmerComponent::UVellmoraFarmerComponent()
{
}

UVellmoraFarmerComponent* UVellmoraFarmerComponent::FindFarmer(AActor* Actor)
{
	return nullptr;
}

void UVellmoraFarmerComponent::ProcessRequest(const FVellmoraFarmRequest& Request)
{
}
