#include "presentation/VellmoraFarmFeedbackComponent.h"

UVellmoraFarmFeedbackComponent::UVellmoraFarmFeedbackComponent()
{
}

void UVellmoraFarmFeedbackComponent::PlayFeedback(EVellmoraFarmFeedback Feedback, FVector Location, AActor* Instigator)
{
}

void UVellmoraFarmFeedbackComponent::PlayPop(UStaticMesh* Mesh, FTransform Transform, AActor* Target)
{
}
