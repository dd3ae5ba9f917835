/*
 * Finds a widget's parent through its slot; a widget without a slot has none.
 */
#include "Components/Widget.h"

#include "Components/PanelSlot.h"
#include "Components/PanelWidget.h"

UPanelWidget* UWidget::GetParent() const
{
	return Slot ? Slot->Parent : nullptr;
}

void UWidget::RemoveFromParent()
{
	if (UPanelWidget* Parent = GetParent())
	{
		Parent->RemoveChild(this);
	}
}
