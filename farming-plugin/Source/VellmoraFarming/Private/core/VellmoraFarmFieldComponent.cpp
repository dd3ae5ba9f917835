#include "VellmoraFarmFieldComponent.h"

void UVellmoraFarmFieldComponent::SimulateTo(double TargetHours, bool bNoRain)
{
}

void UVellmoraFarmFieldComponent::UpdateClimate()
{
}
