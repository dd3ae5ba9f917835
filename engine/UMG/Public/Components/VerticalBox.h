/*
 * A column panel that adds only a typed add call and its own slot class to UPanelWidget.
 */
#pragma once

#include "CoreMinimal.h"
#include "Components/PanelWidget.h"
#include "VerticalBox.generated.h"

class UVerticalBoxSlot;

// Stacks its children from top to bottom.
UCLASS()
class UMG_API UVerticalBox : public UPanelWidget
{
	GENERATED_BODY()
public:
	// The box itself takes no clicks.
	UVerticalBox() { Visibility = ESlateVisibility::SelfHitTestInvisible; }

	UVerticalBoxSlot* AddChildToVerticalBox(UWidget* Content);

protected:
	virtual UClass* GetSlotClass() const override;
};
