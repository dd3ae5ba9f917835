/*
 * Gives vertical boxes their slot type and returns added slots, or null when refused.
 */
#include "Components/VerticalBox.h"

#include "Components/VerticalBoxSlot.h"

UVerticalBoxSlot* UVerticalBox::AddChildToVerticalBox(UWidget* Content)
{
	return Cast<UVerticalBoxSlot>(AddChild(Content));
}

UClass* UVerticalBox::GetSlotClass() const
{
	return UVerticalBoxSlot::StaticClass();
}
