// Stand-ins until the farmer is built: no actor has a farmer yet, and no request is executed.

#include "farmer/VellmoraFarmerComponent.h"

UVellmoraFarmerComponent::UVellmoraFarmerComponent()
{
}

UVellmoraFarmerComponent* UVellmoraFarmerComponent::FindFarmer(AActor* Actor)
{
	return nullptr;
}

FVellmoraFarmToolInfo UVellmoraFarmerComponent::GetCurrentTool() const
{
	return FVellmoraFarmToolInfo();
}

int32 UVellmoraFarmerComponent::AddItem(FName ItemId, int32 Count)
{
	return 0;
}

int32 UVellmoraFarmerComponent::RemoveItem(FName ItemId, int32 Count)
{
	return 0;
}

float UVellmoraFarmerComponent::GetWaterCapacity() const
{
	return 0.0f;
}

void UVellmoraFarmerComponent::SetWater(float NewWater)
{
}

void UVellmoraFarmerComponent::ProcessRequest(const FVellmoraFarmRequest& Request)
{
}

void UVellmoraFarmerComponent::MulticastFeedbackAt_Implementation(EVellmoraFarmFeedback Feedback, FVector_NetQuantize Location)
{
}

void UVellmoraFarmerComponent::ClientItemsHarvested_Implementation(FName ItemId, int32 Count)
{
}
