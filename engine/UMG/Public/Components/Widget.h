#pragma once

#include "CoreMinimal.h"
#include "Components/SlateWrapperTypes.h"
#include "Slate/WidgetTransform.h"
#include "Templates/Casts.h"
#include "Templates/SharedPointer.h"
#include "UObject/Object.h"
#include "Widget.generated.h"

class SWidget;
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

	// Appearance.
	ESlateVisibility GetVisibility() const { return Visibility; }
	virtual void SetVisibility(ESlateVisibility InVisibility) { Visibility = InVisibility; }
	// Drawn (not collapsed or hidden) by its own visibility; its parents may still hide it.
	bool IsVisible() const { return Visibility != ESlateVisibility::Collapsed && Visibility != ESlateVisibility::Hidden; }
	float GetRenderOpacity() const { return RenderOpacity; }
	void SetRenderOpacity(float InOpacity) { RenderOpacity = InOpacity; }
	const FWidgetTransform& GetRenderTransform() const { return RenderTransform; }
	void SetRenderTransform(const FWidgetTransform& InTransform) { RenderTransform = InTransform; }
	void SetRenderTranslation(FVector2D Translation) { RenderTransform.Translation = Translation; }

	// The native widget that draws this one. Nothing is drawn here, so there never is one; widgets
	// that would copy their properties to it do so in SynchronizeProperties.
	TSharedPtr<SWidget> GetCachedWidget() const { return TSharedPtr<SWidget>(); }
	virtual void SynchronizeProperties() {}

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Behavior")
	ESlateVisibility Visibility = ESlateVisibility::Visible;
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Rendering")
	float RenderOpacity = 1.0f;
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Rendering")
	FWidgetTransform RenderTransform;
};
