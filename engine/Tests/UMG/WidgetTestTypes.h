#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "Components/PanelWidget.h"
#include "WidgetTestTypes.generated.h"

UCLASS()
class UProbeWidget : public UUserWidget
{
	GENERATED_BODY()
};

UCLASS()
class UOtherProbeWidget : public UUserWidget
{
	GENERATED_BODY()
};

UCLASS(Abstract)
class UAbstractProbeWidget : public UUserWidget
{
	GENERATED_BODY()
};

UCLASS()
class UProbePanel : public UPanelWidget
{
	GENERATED_BODY()
};
