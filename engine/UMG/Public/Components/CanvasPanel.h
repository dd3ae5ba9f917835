#pragma once

#include "CoreMinimal.h"
#include "Components/PanelWidget.h"
#include "CanvasPanel.generated.h"

class UCanvasPanelSlot;

// Places each child by its slot's anchors, offsets and alignment.
UCLASS()
class UMG_API UCanvasPanel : public UPanelWidget
{
	GENERATED_BODY()
public:
	UCanvasPanel() { Visibility = ESlateVisibility::SelfHitTestInvisible; }

	UCanvasPanelSlot* AddChildToCanvas(UWidget* Content);

protected:
	virtual UClass* GetSlotClass() const override;
};
