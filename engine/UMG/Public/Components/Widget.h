#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Widget.generated.h"

class UPanelSlot;
class UPanelWidget;

// Something shown on a screen: either inside a panel, through the slot that holds it, or at the top
// of a player's screen (user widgets).
UCLASS(Abstract)
class UMG_API UWidget : public UObject
{
	GENERATED_BODY()
public:
	// The slot of the panel that holds this widget; null when no panel does.
	UPROPERTY(Transient)
	UPanelSlot* Slot = nullptr;

	UPanelWidget* GetParent() const;
	// Leaves the panel that holds it; a user widget also leaves its player's screen.
	virtual void RemoveFromParent();
};
