/*
 * Replaces the single child, keeping the slot when the content is unchanged.
 */
#include "Components/ContentWidget.h"

UPanelSlot* UContentWidget::SetContent(UWidget* Content)
{
	if (Content && Content == GetContent())
	{
		return GetContentSlot();
	}
	ClearChildren();
	return Content ? AddChild(Content) : nullptr;
}
