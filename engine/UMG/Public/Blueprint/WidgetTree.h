#pragma once

#include "CoreMinimal.h"
#include "Components/Widget.h"
#include "Templates/Function.h"
#include "Templates/SubclassOf.h"
#include "UObject/Object.h"
#include "WidgetTree.generated.h"

// The widgets of one user widget, from its root widget down. A designer tree is a widget tree
// subobject named "WidgetTree" of a widget class's default object; each widget made from the class
// gets a copy of it.
UCLASS()
class UMG_API UWidgetTree : public UObject
{
	GENERATED_BODY()
public:
	UPROPERTY()
	UWidget* RootWidget = nullptr;

	// A widget of WidgetClass (a user widget class gives a user widget of the tree's player) made
	// in this tree, named Name when given and free, else a unique name; null for no class, an
	// abstract one or a user widget without a player.
	template <typename WidgetT>
	WidgetT* ConstructWidget(TSubclassOf<UWidget> WidgetClass = WidgetT::StaticClass(), FName WidgetName = NAME_None)
	{
		static_assert(std::is_base_of_v<UWidget, WidgetT>, "a widget tree holds widgets");
		return Cast<WidgetT>(ConstructWidgetOfClass(WidgetClass.Get(), WidgetName));
	}

	// The first widget with that name, the root first, then each panel's children in order.
	UWidget* FindWidget(const FName& Name) const;
	template <typename WidgetT>
	WidgetT* FindWidget(const FName& Name) const { return Cast<WidgetT>(FindWidget(Name)); }

	// Every widget from the root down, parents before their children.
	void GetAllWidgets(TArray<UWidget*>& Widgets) const;
	void ForEachWidget(TFunctionRef<void(UWidget*)> Predicate) const;
	// Widget and everything inside it, parents first.
	static void ForWidgetAndChildren(UWidget* Widget, TFunctionRef<void(UWidget*)> Predicate);

private:
	UWidget* ConstructWidgetOfClass(UClass* WidgetClass, FName WidgetName);
};
