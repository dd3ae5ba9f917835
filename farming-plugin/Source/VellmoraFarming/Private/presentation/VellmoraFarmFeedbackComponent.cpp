#include "presentation/VellmoraFarmFeedbackComponent.h"

#include "Components/InstancedStaticMeshComponent.h"
#include "Components/StaticMeshComponent.h"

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
}

// Feedback --------------------------------------------------------------------------------------

void UVellmoraFarmFeedbackComponent::PlayFeedback(EVellmoraFarmFeedback Feedback, FVector Location, AActor* Instigator)
{
}

void UVellmoraFarmFeedbackComponent::SpawnBurst(EVellmoraFarmBurst Burst, FVector Location, int32 Count, float Speed, FVector Direction, float Spread)
{
}

void UVellmoraFarmFeedbackComponent::PlayPop(UStaticMesh* Mesh, FTransform Transform, AActor* Target)
{
}

void UVellmoraFarmFeedbackComponent::PlayFeedbackAtLocation(UObject* WorldContext, EVellmoraFarmFeedback Feedback, FVector Location, AActor* Instigator)
{
}

UInstancedStaticMeshComponent* UVellmoraFarmFeedbackComponent::GetBurstPool(int32 Burst)
{
	return nullptr;
}
