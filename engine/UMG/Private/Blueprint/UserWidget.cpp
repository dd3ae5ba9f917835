/*
 * Creates user widgets, fills their trees and takes them on and off a player's screen.
 * CreateWidgetInstance checks the owner, makes the object, records its player and world, and calls
 * Initialize, which copies the nearest designer tree, binds properties by name and then runs
 * NativeOnInitialized. AddToPlayerScreen hands the widget to the viewport and listens for the end
 * of the world; RemoveFromParent undoes both. The viewport's tick comes back through a callback
 * registered at static initialization.
 */
#include "Blueprint/UserWidget.h"

#include "Blueprint/WidgetTree.h"
#include "Components/PanelSlot.h"
#include "Components/PanelWidget.h"
#include "Engine/GameViewportClient.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "UObject/UnrealType.h"

namespace
{
	// Names both the designer tree under a class default and the tree of a widget, so the two must
	// stay the same.
	const FName NAME_WidgetTree(TEXT("WidgetTree"));

	// The designer tree of the class or of the nearest class above it that has one.
	UWidgetTree* FindDesignerTree(const UClass* Class)
	{
		// Stops before UUserWidget itself. For WBP_TreeChild_C, which has no tree, the next step
		// up finds the one of WBP_Tree_C.
		for (; Class && Class != UUserWidget::StaticClass(); Class = Class->GetSuperClass())
		{
			UObject* Default = Class->GetDefaultObject(true);
			// The lookup already filters by class, which is what makes the static_cast valid. It
			// searches directly under this default object, not deeper.
			if (UWidgetTree* Tree = Default ? static_cast<UWidgetTree*>(StaticFindObjectFast(UWidgetTree::StaticClass(), Default, NAME_WidgetTree)) : nullptr)
			{
				return Tree;
			}
		}
		return nullptr;
	}

	// Points every object reference of a copy that points into the source tree at its copy; a
	// reference to something of the source tree that was not copied (not reachable from its root)
	// is dropped. References outside it (textures, fonts) stay.
	void RemapReferences(UObject* Copy, const UWidgetTree* Source, const TMap<UObject*, UObject*>& Copies)
	{
		// Three outcomes: null or an outside object is returned as it is, a copied object gives
		// its copy, and an object of the source tree without a copy gives null.
		const auto Remap = [&](UObject* Value) -> UObject* {
			if (!Value || (Value != Source && !Value->IsIn(Source)))
			{
				return Value;
			}
			UObject* const* Found = Copies.Find(Value);
			return Found ? *Found : nullptr;
		};
		// The iterator includes inherited properties, so references declared in base widget
		// classes are redirected too.
		for (TFieldIterator<FProperty> It(Copy->GetClass()); It; ++It)
		{
			if (const FObjectPropertyBase* Object = CastField<FObjectPropertyBase>(*It))
			{
				// A fixed-size array property holds ArrayDim values; a plain property has one, at
				// index 0.
				for (int32 Index = 0; Index < Object->ArrayDim; ++Index)
				{
					Object->SetObjectPropertyValue_InContainer(Copy, Remap(Object->GetObjectPropertyValue_InContainer(Copy, Index)), Index);
				}
			}
			else if (const FArrayProperty* Array = CastField<FArrayProperty>(*It))
			{
				if (const FObjectPropertyBase* Inner = CastField<FObjectPropertyBase>(Array->Inner))
				{
					FScriptArrayHelper Helper(Array, Array->ContainerPtrToValuePtr<void>(Copy));
					for (int32 Index = 0; Index < Helper.Num(); ++Index)
					{
						Inner->SetObjectPropertyValue(Helper.GetRawPtr(Index), Remap(Inner->GetObjectPropertyValue(Helper.GetRawPtr(Index))));
					}
				}
			}
		}
	}

	// Copies a widget and what it holds, parents first, and records each source with its copy. The
	// Contains check ends loops and keeps a widget held twice from being copied twice; the depth
	// limit bounds the recursion.
	void CopyWidget(UWidget* Source, UObject* NewOuter, TMap<UObject*, UObject*>& Copies, int32 Depth = 0)
	{
		if (!Source || Copies.Contains(Source) || Depth > UPanelWidget::MaxDesignerDepth)
		{
			return;
		}
		// Source is the template, so the copy starts with its property values, including
		// references that still point into the source tree until RemapReferences runs. The name
		// can be kept because the outer is new.
		UWidget* Copy = NewObject<UWidget>(NewOuter, Source->GetClass(), Source->GetFName(), RF_Transactional, Source);
		Copies.Add(Source, Copy);
		if (const UPanelWidget* Panel = Cast<UPanelWidget>(Source))
		{
			for (UPanelSlot* PanelSlot : Panel->GetSlots())
			{
				if (PanelSlot)
				{
					// A slot belongs to its panel's copy, while the widgets all belong directly to
					// the target tree.
					Copies.Add(PanelSlot, NewObject<UPanelSlot>(Copy, PanelSlot->GetClass(), PanelSlot->GetFName(), RF_Transactional, PanelSlot));
					CopyWidget(PanelSlot->Content, NewOuter, Copies, Depth + 1);
				}
			}
		}
	}

	// The designer tree's widgets and slots, reachable from its root, copied into Target.
	void CopyDesignerTree(const UWidgetTree* Source, UWidgetTree* Target)
	{
		TMap<UObject*, UObject*> Copies;
		CopyWidget(Source->RootWidget, Target, Copies);
		// Runs after the whole tree is copied, since a reference may point at a widget that is
		// copied later than its holder.
		for (const TPair<UObject*, UObject*>& Pair : Copies)
		{
			RemapReferences(Pair.Value, Source, Copies);
		}
		// An empty designer tree has a null root, which was never added to the map, so the
		// target's root becomes null.
		UObject* const* Root = Copies.Find(Source->RootWidget);
		Target->RootWidget = Root ? Cast<UWidget>(*Root) : nullptr;
	}

	// The screens' tick reaches widgets through the viewport, which knows them only as objects.
	void TickScreenWidget(UObject* Widget, const FVector2D& ScreenSize, float DeltaTime)
	{
		if (UUserWidget* UserWidget = Cast<UUserWidget>(Widget))
		{
			UserWidget->TickOnScreen(FGeometry(FVector2D::ZeroVector, ScreenSize), DeltaTime);
		}
	}
	// The comma expression registers the callback while the module's statics are set up, and its
	// value only serves to initialize the constant.
	const bool GScreenTickRegistered = (UGameViewportClient::SetScreenWidgetTick(&TickScreenWidget), true);
}

UUserWidget* UUserWidget::CreateWidgetInstance(APlayerController& OwnerPC, TSubclassOf<UUserWidget> UserWidgetClass, FName WidgetName)
{
	UClass* Class = UserWidgetClass.Get();
	ULocalPlayer* LocalPlayer = OwnerPC.GetLocalPlayer();
	UWorld* World = OwnerPC.GetWorld();
	if (!Class || Class->HasAnyClassFlags(CLASS_Abstract) || !IsValid(&OwnerPC) || !OwnerPC.IsLocalController() || !LocalPlayer)
	{
		return nullptr;
	}
	if (!World || World->IsTearingDown() || World->IsNetMode(NM_DedicatedServer))
	{
		return nullptr;
	}
	// A name in use would replace what has it (or stop the program for another class).
	if (!WidgetName.IsNone() && StaticFindObjectFast(nullptr, &OwnerPC, WidgetName))
	{
		// Keeps the requested name as the base of the unique one.
		WidgetName = MakeUniqueObjectName(&OwnerPC, Class, WidgetName);
	}
	UUserWidget* Widget = NewObject<UUserWidget>(&OwnerPC, Class, WidgetName, RF_Transactional);
	if (!Widget)
	{
		return nullptr;
	}
	// Set before Initialize, because NativeOnInitialized may ask for the player or the world, and
	// building a nested user widget in the tree needs the owning player.
	Widget->OwningPlayer = &OwnerPC;
	Widget->OwningLocalPlayer = LocalPlayer;
	Widget->OwningWorld = World;
	Widget->Initialize();
	return Widget;
}

bool UUserWidget::Initialize()
{
	if (bInitialized)
	{
		return false;
	}
	// Set before the work, so a call to Initialize from inside NativeOnInitialized returns false
	// instead of starting again.
	bInitialized = true;
	// A tree copied from the class default would be the default's own.
	WidgetTree = NewObject<UWidgetTree>(this, NAME_WidgetTree, RF_Transient);
	if (const UWidgetTree* Designer = FindDesignerTree(GetClass()))
	{
		CopyDesignerTree(Designer, WidgetTree);
	}
	for (TFieldIterator<FProperty> It(GetClass()); It; ++It)
	{
		const FObjectPropertyBase* Property = CastField<FObjectPropertyBase>(*It);
		// Fixed arrays of pointers are passed over: one name can stand for one widget only.
		UWidget* Bound = Property && Property->ArrayDim == 1 ? WidgetTree->FindWidget(Property->GetFName()) : nullptr;
		// A property without a fitting widget keeps the value it had.
		if (Bound && Property->PropertyClass && Bound->IsA(Property->PropertyClass))
		{
			Property->SetObjectPropertyValue_InContainer(this, Bound);
		}
	}
	// Last, so that overrides find the tree filled and the properties bound.
	NativeOnInitialized();
	return true;
}

UWorld* UUserWidget::GetWorld() const
{
	return OwningWorld.Get();
}

bool UUserWidget::AddToPlayerScreen(int32 ZOrder)
{
	ULocalPlayer* Player = GetOwningLocalPlayer();
	UWorld* World = GetWorld();
	UGameViewportClient* Viewport = World && !World->IsTearingDown() ? World->GetGameViewport() : nullptr;
	// The player must be shown by this very viewport, and a widget has one place at a time: a
	// panel or a screen.
	if (!Player || !Viewport || Player->ViewportClient != Viewport || GetParent() || IsInViewport())
	{
		return false;
	}
	Viewport->AddViewportWidgetForPlayer(Player, this, ZOrder);
	ScreenViewport = Viewport;
	// A handle left from an earlier showing is still registered, and adding another would call the
	// widget twice.
	if (!WorldEndHandle.IsValid())
	{
		// Captured weakly, so the delegate neither keeps the widget alive nor reaches it after it
		// is destroyed.
		const TWeakObjectPtr<UUserWidget> Self(this);
		WorldEndHandle = FWorldDelegates::LevelRemovedFromWorld.AddLambda([Self](ULevel* InLevel, UWorld* InWorld) {
			if (UUserWidget* Widget = Self.Get())
			{
				Widget->OnLevelRemovedFromWorld(InLevel, InWorld);
			}
		});
	}
	NativeConstruct();
	return true;
}

void UUserWidget::RemoveFromParent()
{
	// Read first: once the viewport has let go of the widget, IsInViewport is false and
	// NativeDestruct would be skipped.
	const bool bWasOnScreen = IsInViewport();
	if (UGameViewportClient* Viewport = ScreenViewport.Get())
	{
		Viewport->RemoveViewportWidgetForPlayer(GetOwningLocalPlayer(), this);
	}
	ScreenViewport.Reset();
	if (WorldEndHandle.IsValid())
	{
		FWorldDelegates::LevelRemovedFromWorld.Remove(WorldEndHandle);
		WorldEndHandle.Reset();
	}
	// Detaches it from a panel, if it is in one; that case does not run NativeDestruct.
	Super::RemoveFromParent();
	if (bWasOnScreen)
	{
		NativeDestruct();
	}
}

bool UUserWidget::IsInViewport() const
{
	const UGameViewportClient* Viewport = ScreenViewport.Get();
	// The stored pointer alone is not enough, since the viewport may have dropped the widget by
	// itself.
	return Viewport && Viewport->HasViewportWidget(this);
}

void UUserWidget::TickOnScreen(const FGeometry& ScreenGeometry, float DeltaTime)
{
	if (IsVisible())
	{
		NativeTick(ScreenGeometry, DeltaTime);
	}
}

void UUserWidget::OnLevelRemovedFromWorld(ULevel* InLevel, UWorld* InWorld)
{
	// A null level: the whole world ends.
	if (!InLevel && InWorld && InWorld == GetWorld())
	{
		RemoveFromParent();
	}
}
