#pragma once

#include "CoreMinimal.h"
#include "Components/Widget.h"
#include "Delegates/Delegate.h"
#include "Layout/Geometry.h"
#include "Templates/SubclassOf.h"
#include "UserWidget.generated.h"

class APlayerController;
class UGameViewportClient;
class ULevel;
class ULocalPlayer;
class UWidgetTree;
class UWorld;

// A widget made for one local player, shown on that player's screen (AddToPlayerScreen) or inside a
// panel. Widget classes made in content derive from a native user widget class and may carry a
// designer tree.
//
// Creation (CreateWidget) initializes the widget once: it gets a widget tree (a copy of its class's
// designer tree, or an empty one), each object property named like a widget of that tree and of a
// fitting class points at that widget, then NativeOnInitialized runs. On a screen it ticks once an
// engine frame, after the worlds and tickable objects, unless collapsed or hidden.
UCLASS(Abstract)
class UMG_API UUserWidget : public UWidget
{
	GENERATED_BODY()
public:
	UUserWidget() { Visibility = ESlateVisibility::SelfHitTestInvisible; }

	// False without an owning local player or a screen to show it on (a dedicated server has none),
	// when it is in a panel or on the screen already, or while its world ends.
	bool AddToPlayerScreen(int32 ZOrder = 0);
	virtual void RemoveFromParent() override;
	// On a player's screen (not inside a panel).
	bool IsInViewport() const;

	APlayerController* GetOwningPlayer() const { return OwningPlayer.Get(); }
	ULocalPlayer* GetOwningLocalPlayer() const { return OwningLocalPlayer.Get(); }
	// The owning player's world when the widget was made.
	virtual UWorld* GetWorld() const override;

	// Once: the tree, the bound properties, NativeOnInitialized. False when it ran already.
	bool Initialize();
	bool IsInitialized() const { return bInitialized; }

	// What CreateWidget does: null for a null or abstract class, a class that is no user widget, a
	// controller that is not a local player's, or a world that is a dedicated server or ending.
	static UUserWidget* CreateWidgetInstance(APlayerController& OwnerPC, TSubclassOf<UUserWidget> UserWidgetClass, FName WidgetName);

	// The screen's tick of a widget on it (the viewport calls it): NativeTick with the screen's
	// geometry, skipped while collapsed or hidden.
	void TickOnScreen(const FGeometry& ScreenGeometry, float DeltaTime);

	UPROPERTY(Transient)
	UWidgetTree* WidgetTree = nullptr;

protected:
	virtual void NativeOnInitialized() {}
	// On being put on a screen, and on leaving it.
	virtual void NativeConstruct() {}
	virtual void NativeDestruct() {}
	virtual void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) {}

private:
	void OnLevelRemovedFromWorld(ULevel* InLevel, UWorld* InWorld);

	TWeakObjectPtr<APlayerController> OwningPlayer;
	TWeakObjectPtr<ULocalPlayer> OwningLocalPlayer;
	TWeakObjectPtr<UWorld> OwningWorld;
	// The screen it was put on.
	TWeakObjectPtr<UGameViewportClient> ScreenViewport;
	FDelegateHandle WorldEndHandle;
	bool bInitialized = false;
};

template <typename WidgetT = UUserWidget>
WidgetT* CreateWidget(APlayerController* OwningPlayer, TSubclassOf<UUserWidget> UserWidgetClass = WidgetT::StaticClass(), FName WidgetName = NAME_None)
{
	static_assert(std::is_base_of_v<UUserWidget, WidgetT>, "CreateWidget makes user widgets");
	return OwningPlayer ? Cast<WidgetT>(UUserWidget::CreateWidgetInstance(*OwningPlayer, UserWidgetClass, WidgetName)) : nullptr;
}
