/*
 * Gives canvas panels their slot type and returns added slots already cast.
 */
#include "Components/CanvasPanel.h"

#include "Components/CanvasPanelSlot.h"

UCanvasPanelSlot* UCanvasPanel::AddChildToCanvas(UWidget* Content)
{
	return Cast<UCanvasPanelSlot>(AddChild(Content));
}

UClass* UCanvasPanel::GetSlotClass() const
{
	return UCanvasPanelSlot::StaticClass();
}
