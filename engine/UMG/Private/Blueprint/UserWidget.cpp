#include "Blueprint/UserWidget.h"

#include "Engine/GameViewportClient.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"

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
		WidgetName = MakeUniqueObjectName(&OwnerPC, Class, WidgetName);
	}
	UUserWidget* Widget = NewObject<UUserWidget>(&OwnerPC, Class, WidgetName, RF_Transactional);
	if (!Widget)
	{
		return nullptr;
	}
	Widget->OwningPlayer = &OwnerPC;
	Widget->OwningLocalPlayer = LocalPlayer;
	Widget->OwningWorld = World;
	return Widget;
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
	if (!Player || !Viewport || Player->ViewportClient != Viewport || GetParent() || IsInViewport())
	{
		return false;
	}
	Viewport->AddViewportWidgetForPlayer(Player, this, ZOrder);
	ScreenViewport = Viewport;
	if (!WorldEndHandle.IsValid())
	{
		const TWeakObjectPtr<UUserWidget> Self(this);
		WorldEndHandle = FWorldDelegates::LevelRemovedFromWorld.AddLambda([Self](ULevel* InLevel, UWorld* InWorld) {
			if (UUserWidget* Widget = Self.Get())
			{
				Widget->OnLevelRemovedFromWorld(InLevel, InWorld);
			}
		});
	}
	return true;
}

void UUserWidget::RemoveFromParent()
{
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
	Super::RemoveFromParent();
}

bool UUserWidget::IsInViewport() const
{
	const UGameViewportClient* Viewport = ScreenViewport.Get();
	return Viewport && Viewport->HasViewportWidget(this);
}

void UUserWidget::OnLevelRemovedFromWorld(ULevel* InLevel, UWorld* InWorld)
{
	// A null level: the whole world ends.
	if (!InLevel && InWorld && InWorld == GetWorld())
	{
		RemoveFromParent();
	}
}
