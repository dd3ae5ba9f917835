#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "GameViewportClient.generated.h"

class ULocalPlayer;

// One widget on a player's part of the screen.
USTRUCT()
struct ENGINE_API FViewportPlayerWidget
{
	GENERATED_BODY()

	UPROPERTY()
	ULocalPlayer* Player = nullptr;
	// The widget module's object; the viewport only orders and keeps it.
	UPROPERTY()
	UObject* Widget = nullptr;
	UPROPERTY()
	int32 ZOrder = 0;
};

// The game's window: each local player has a screen of widgets on it, drawn in Z-order (higher on
// top, equal orders in the order they were added). A game instance has one as soon as it has a
// local player, so a dedicated server never has one. Nothing is drawn: the screens are records.
UCLASS()
class ENGINE_API UGameViewportClient : public UObject
{
	GENERATED_BODY()
public:
	// Adding a widget that is already on a screen moves it to this player and order, on top of its equals.
	void AddViewportWidgetForPlayer(ULocalPlayer* Player, UObject* Widget, int32 ZOrder);
	void RemoveViewportWidgetForPlayer(ULocalPlayer* Player, UObject* Widget);
	void RemoveAllViewportWidgets();
	// The player's screen goes with the player.
	void NotifyPlayerRemoved(int32 PlayerIndex, ULocalPlayer* RemovedPlayer);

	bool HasViewportWidget(const UObject* Widget) const;
	// Stand-in: what the player's screen shows, bottom first.
	TArray<FViewportPlayerWidget> GetPlayerScreen(const ULocalPlayer* Player) const;

	// Every player's screen is the whole window, 1920 x 1080.
	void GetViewportSize(FVector2D& OutViewportSize) const { OutViewportSize = FVector2D(1920.0f, 1080.0f); }

	// Ticks what the screens show, player by player, bottom first: the engine calls it once a frame
	// after the worlds and tickable objects. A widget taken off during the tick is not ticked.
	virtual void Tick(float DeltaTime);

	// How a widget on a screen ticks; the widget module sets it when it loads.
	using FScreenWidgetTick = void (*)(UObject* Widget, const FVector2D& ScreenSize, float DeltaTime);
	static void SetScreenWidgetTick(FScreenWidgetTick InTick);

private:
	// In the order added; a screen is sorted when read.
	UPROPERTY()
	TArray<FViewportPlayerWidget> PlayerWidgets;
};
