#include "presentation/VellmoraFarmFeedbackComponent.h"

UVellmoraFarmFeedbackComponent::UVellmoraFarmFeedbackComponent()
{
}
