/*
 * Makes widgets inside a tree and walks the tree from its root. The searches and listings all go
 * through ForWidgetAndChildren, which visits a parent before its children, so a widget that is
 * made but not yet placed under the root is not found by name.
 */
#include "Blueprint/WidgetTree.h"

#include "Blueprint/UserWidget.h"
#include "Components/PanelWidget.h"

UWidget* UWidgetTree::ConstructWidgetOfClass(UClass* WidgetClass, FName WidgetName)
{
	if (!WidgetClass || !WidgetClass->IsChildOf(UWidget::StaticClass()) || WidgetClass->HasAnyClassFlags(CLASS_Abstract))
	{
		return nullptr;
	}
	if (WidgetClass->IsChildOf(UUserWidget::StaticClass()))
	{
		// A nested user widget is owned by the same player as the widget around this tree, so a
		// tree outside a user widget cannot make one.
		const UUserWidget* Owner = Cast<UUserWidget>(GetOuter());
		APlayerController* Player = Owner ? Owner->GetOwningPlayer() : nullptr;
		return Player ? UUserWidget::CreateWidgetInstance(*Player, WidgetClass, WidgetName) : nullptr;
	}
	// A name in use would replace what has it.
	if (!WidgetName.IsNone() && StaticFindObjectFast(nullptr, this, WidgetName))
	{
		WidgetName = MakeUniqueObjectName(this, WidgetClass, WidgetName);
	}
	return NewObject<UWidget>(this, WidgetClass, WidgetName, RF_Transactional);
}

void UWidgetTree::ForWidgetAndChildren(UWidget* Widget, TFunctionRef<void(UWidget*)> Predicate)
{
	if (!Widget)
	{
		return;
	}
	Predicate(Widget);
	if (const UPanelWidget* Panel = Cast<UPanelWidget>(Widget))
	{
		for (int32 Index = 0; Index < Panel->GetChildrenCount(); ++Index)
		{
			// An empty slot gives a null child, which the check at the top ignores.
			ForWidgetAndChildren(Panel->GetChildAt(Index), Predicate);
		}
	}
}

void UWidgetTree::ForEachWidget(TFunctionRef<void(UWidget*)> Predicate) const
{
	ForWidgetAndChildren(RootWidget, Predicate);
}

void UWidgetTree::GetAllWidgets(TArray<UWidget*>& Widgets) const
{
	ForEachWidget([&Widgets](UWidget* Widget) { Widgets.Add(Widget); });
}

UWidget* UWidgetTree::FindWidget(const FName& Name) const
{
	UWidget* Found = nullptr;
	if (!Name.IsNone())
	{
		ForEachWidget([&](UWidget* Widget) {
			// The walk cannot be stopped early, so later matches are ignored to keep the first.
			if (!Found && Widget->GetFName() == Name)
			{
				Found = Widget;
			}
		});
	}
	return Found;
}
