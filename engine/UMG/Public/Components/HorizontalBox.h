/*
 * A row panel that adds only a typed add call and its own slot class to UPanelWidget.
 */
#pragma once

#include "CoreMinimal.h"
#include "Components/PanelWidget.h"
#include "HorizontalBox.generated.h"

class UHorizontalBoxSlot;

// Lines its children up from left to right.
UCLASS()
class UMG_API UHorizontalBox : public UPanelWidget
{
	GENERATED_BODY()
public:
	// The box itself takes no clicks.
	UHorizontalBox() { Visibility = ESlateVisibility::SelfHitTestInvisible; }

	UHorizontalBoxSlot* AddChildToHorizontalBox(UWidget* Content);

protected:
	virtual UClass* GetSlotClass() const override;
};
