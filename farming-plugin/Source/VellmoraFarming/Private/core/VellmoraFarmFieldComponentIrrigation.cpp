// Irrigation from the world's sprinklers; a stub until it is built.

#include "core/VellmoraFarmFieldComponent.h"

void UVellmoraFarmFieldComponent::RefreshIrrigation()
{
}

void UVellmoraFarmFieldComponent::UpdateCellIrrigation(FVellmoraFarmCell& Cell)
{
}
