#pragma once

#include "CoreMinimal.h"
#include "Components/Widget.h"
#include "PanelWidget.generated.h"

class UPanelSlot;

// A widget that holds others, each in a slot of the panel's slot class, in the order added.
//
// In content (a designer tree) a panel lists its slots, each a subobject of the panel that names the
// widget it holds: `+Slots=Slot_0` and `Begin Object Class=/Script/UMG.VerticalBoxSlot Name=Slot_0`
// with `Content=Title` and the slot's layout; the widgets themselves are subobjects of the tree.
UCLASS(Abstract)
class UMG_API UPanelWidget : public UWidget
{
	GENERATED_BODY()
public:
	int32 GetChildrenCount() const { return Slots.Num(); }
	UWidget* GetChildAt(int32 Index) const;
	TArray<UWidget*> GetAllChildren() const;
	int32 GetChildIndex(const UWidget* Content) const;
	bool HasAnyChildren() const { return GetChildrenCount() > 0; }
	const TArray<UPanelSlot*>& GetSlots() const { return Slots; }
	// False for panels that hold one widget (borders, size boxes).
	bool CanHaveMultipleChildren() const { return bCanHaveMultipleChildren; }

	// Takes Content from its parent or its screen first; null for no content, for this panel
	// itself, for a panel that holds this one, or when a one-child panel is full.
	UPanelSlot* AddChild(UWidget* Content);
	bool RemoveChildAt(int32 Index);
	bool RemoveChild(UWidget* Content);
	void ClearChildren();

	virtual void PostLoad() override;

	// Content deeper than this is cut off where it is loaded and copied: a designer tree must not
	// nest without bound.
	static constexpr int32 MaxDesignerDepth = 256;

protected:
	virtual UClass* GetSlotClass() const;

	UPROPERTY()
	TArray<UPanelSlot*> Slots;

	bool bCanHaveMultipleChildren = true;
};
