#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "PanelSlot.generated.h"

class UPanelWidget;
class UWidget;

// Where one child sits in its panel; panels with layout give their slots more to say.
UCLASS()
class UMG_API UPanelSlot : public UObject
{
	GENERATED_BODY()
public:
	UPROPERTY(Transient)
	UPanelWidget* Parent = nullptr;
	UPROPERTY()
	UWidget* Content = nullptr;
};
