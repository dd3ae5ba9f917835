#include "presentation/VellmoraFarmHUDWidget.h"

void UVellmoraFarmHUDWidget::ShowHint_Implementation(const FText& Hint)
{
}

void UVellmoraFarmHUDWidget::ShowPickup_Implementation(const FText& Name, int32 Count, UTexture2D* Icon)
{
}
