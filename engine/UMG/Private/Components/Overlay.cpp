/*
 * Gives overlays their slot type and returns added slots already cast.
 */
#include "Components/Overlay.h"

#include "Components/OverlaySlot.h"

UOverlaySlot* UOverlay::AddChildToOverlay(UWidget* Content)
{
	return Cast<UOverlaySlot>(AddChild(Content));
}

UClass* UOverlay::GetSlotClass() const
{
	return UOverlaySlot::StaticClass();
}
