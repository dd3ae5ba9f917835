#include "presentation/VellmoraFarmInspectWidget.h"

void UVellmoraFarmInspectWidget::ShowTarget_Implementation(const FVellmoraFarmTarget& Target, const FVellmoraFarmToolInfo& Tool)
{
}
