// Irrigation from the world's sprinklers; a stub until it is built.

#include "VellmoraFarmFieldComponent.h"

void UVellmoraFarmFieldComponent::RefreshIrrigation()
{
}
