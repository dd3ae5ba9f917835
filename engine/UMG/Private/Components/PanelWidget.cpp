#include "Components/PanelWidget.h"

#include "Components/PanelSlot.h"

UWidget* UPanelWidget::GetChildAt(int32 Index) const
{
	return Slots.IsValidIndex(Index) && Slots[Index] ? Slots[Index]->Content : nullptr;
}

TArray<UWidget*> UPanelWidget::GetAllChildren() const
{
	TArray<UWidget*> Children;
	for (const UPanelSlot* PanelSlot : Slots)
	{
		if (PanelSlot && PanelSlot->Content)
		{
			Children.Add(PanelSlot->Content);
		}
	}
	return Children;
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
	if (!Content || (!bCanHaveMultipleChildren && Slots.Num() > 0))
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

void UPanelWidget::ClearChildren()
{
	while (Slots.Num() > 0)
	{
		RemoveChildAt(Slots.Num() - 1);
	}
}

void UPanelWidget::PostLoad()
{
	Super::PostLoad();
	// Content names its slots and each slot the widget it holds: join them up, dropping what
	// cannot be a child here (no slot, a slot of another panel, no widget, a widget of another tree,
	// a widget held twice, one more child than the panel takes).
	TArray<UPanelSlot*> Listed = MoveTemp(Slots);
	Slots.Reset();
	for (UPanelSlot* PanelSlot : Listed)
	{
		if (!PanelSlot || !PanelSlot->IsA(GetSlotClass()) || PanelSlot->GetOuter() != this || !PanelSlot->Content || PanelSlot->Content->Slot
			|| PanelSlot->Content->GetOuter() != GetOuter()
			|| Slots.Contains(PanelSlot) || (!bCanHaveMultipleChildren && Slots.Num() > 0))
		{
			continue;
		}
		// A loop, or a chain of parents too long to follow.
		bool bRefused = false;
		int32 Depth = 0;
		for (const UWidget* Ancestor = this; Ancestor && !bRefused; Ancestor = Ancestor->GetParent())
		{
			bRefused = Ancestor == PanelSlot->Content || ++Depth > MaxDesignerDepth;
		}
		if (bRefused)
		{
			continue;
		}
		PanelSlot->Parent = this;
		PanelSlot->Content->Slot = PanelSlot;
		Slots.Add(PanelSlot);
	}
}

UClass* UPanelWidget::GetSlotClass() const
{
	return UPanelSlot::StaticClass();
}
