/*
 * Gives horizontal boxes their slot type and returns a new child's slot already cast.
 */
#include "Components/HorizontalBox.h"

#include "Components/HorizontalBoxSlot.h"

UHorizontalBoxSlot* UHorizontalBox::AddChildToHorizontalBox(UWidget* Content)
{
	return Cast<UHorizontalBoxSlot>(AddChild(Content));
}

UClass* UHorizontalBox::GetSlotClass() const
{
	return UHorizontalBoxSlot::StaticClass();
}
