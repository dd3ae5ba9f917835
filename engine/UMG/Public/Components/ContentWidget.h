#pragma once

#include "CoreMinimal.h"
#include "Components/PanelWidget.h"
#include "ContentWidget.generated.h"

// A panel of one child, its content.
UCLASS(Abstract)
class UMG_API UContentWidget : public UPanelWidget
{
	GENERATED_BODY()
public:
	UContentWidget() { bCanHaveMultipleChildren = false; }

	// Replaces the content (null empties it); returns the content's slot.
	UPanelSlot* SetContent(UWidget* Content);
	UWidget* GetContent() const { return GetChildAt(0); }
	UPanelSlot* GetContentSlot() const { return Slots.Num() > 0 ? Slots[0] : nullptr; }
};
