#pragma once

#include "CoreMinimal.h"
#include "Components/Widget.h"
#include "PanelWidget.generated.h"

class UPanelSlot;

// A widget that holds others, each in a slot of the panel's slot class, in the order added.
UCLASS(Abstract)
class UMG_API UPanelWidget : public UWidget
{
	GENERATED_BODY()
public:
	int32 GetChildrenCount() const { return Slots.Num(); }
	UWidget* GetChildAt(int32 Index) const;
	int32 GetChildIndex(const UWidget* Content) const;

	// Takes Content from its parent or its screen first; null for no content, for this panel
	// itself or for a panel that holds this one.
	UPanelSlot* AddChild(UWidget* Content);
	bool RemoveChildAt(int32 Index);
	bool RemoveChild(UWidget* Content);

protected:
	virtual UClass* GetSlotClass() const;

	UPROPERTY(Transient)
	TArray<UPanelSlot*> Slots;
};
