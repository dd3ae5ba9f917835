#include "Components/PanelWidget.h"

#include "Components/PanelSlot.h"

UWidget* UPanelWidget::GetChildAt(int32 Index) const
{
	return Slots.IsValidIndex(Index) && Slots[Index] ? Slots[Index]->Content : nullptr;
}

int32 UPanelWidget::GetChildIndex(const UWidget* Content) const
{
	for (int32 Index = 0; Content && Index < Slots.Num(); ++Index)
	{
		if (Slots[Index] && Slots[Index]->Content == Content)
		{
			return Index;
		}
	}
	return INDEX_NONE;
}

UPanelSlot* UPanelWidget::AddChild(UWidget* Content)
{
	if (!Content)
	{
		return nullptr;
	}
	// A widget inside itself would make its parents a loop.
	for (const UWidget* Ancestor = this; Ancestor; Ancestor = Ancestor->GetParent())
	{
		if (Ancestor == Content)
		{
			return nullptr;
		}
	}
	Content->RemoveFromParent();
	UPanelSlot* PanelSlot = NewObject<UPanelSlot>(this, GetSlotClass());
	PanelSlot->Parent = this;
	PanelSlot->Content = Content;
	Content->Slot = PanelSlot;
	Slots.Add(PanelSlot);
	return PanelSlot;
}

bool UPanelWidget::RemoveChildAt(int32 Index)
{
	if (!Slots.IsValidIndex(Index))
	{
		return false;
	}
	UPanelSlot* PanelSlot = Slots[Index];
	Slots.RemoveAt(Index);
	if (PanelSlot)
	{
		if (PanelSlot->Content && PanelSlot->Content->Slot == PanelSlot)
		{
			PanelSlot->Content->Slot = nullptr;
		}
		PanelSlot->Parent = nullptr;
		PanelSlot->Content = nullptr;
	}
	return true;
}

bool UPanelWidget::RemoveChild(UWidget* Content)
{
	return RemoveChildAt(GetChildIndex(Content));
}

UClass* UPanelWidget::GetSlotClass() const
{
	return UPanelSlot::StaticClass();
}
