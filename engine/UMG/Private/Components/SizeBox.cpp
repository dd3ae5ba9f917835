/*
 * Gives size boxes their own slot type for AddChild to create.
 */
#include "Components/SizeBox.h"

#include "Components/SizeBoxSlot.h"

UClass* USizeBox::GetSlotClass() const
{
	return USizeBoxSlot::StaticClass();
}
