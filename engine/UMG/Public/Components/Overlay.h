#pragma once

#include "CoreMinimal.h"
#include "Components/PanelWidget.h"
#include "Overlay.generated.h"

class UOverlaySlot;

// Stacks its children on top of each other, later ones over earlier ones.
UCLASS()
class UMG_API UOverlay : public UPanelWidget
{
	GENERATED_BODY()
public:
	UOverlay() { Visibility = ESlateVisibility::SelfHitTestInvisible; }

	UOverlaySlot* AddChildToOverlay(UWidget* Content);

protected:
	virtual UClass* GetSlotClass() const override;
};
