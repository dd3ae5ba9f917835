/*
 * Gives borders their own slot type, which AddChild then creates.
 */
#include "Components/Border.h"

#include "Components/BorderSlot.h"

UClass* UBorder::GetSlotClass() const
{
	return UBorderSlot::StaticClass();
}
