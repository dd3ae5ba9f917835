#include "VellmoraFarmFeedbackComponent.h"

UVellmoraFarmFeedbackComponent::UVellmoraFarmFeedbackComponent()
{
}
