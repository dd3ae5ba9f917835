/*
 * Keeps one list of widgets, each with its player and ZOrder, and ticks them player by player
 * through a callback shared by all viewport clients. A widget has at most one entry, which goes
 * when the widget or its player is removed.
 */
#include "Engine/GameViewportClient.h"

#include "Engine/LocalPlayer.h"

void UGameViewportClient::AddViewportWidgetForPlayer(ULocalPlayer* Player, UObject* Widget, int32 ZOrder)
{
	if (!Player || !Widget)
	{
		return;
	}
	// Adding a widget again moves it: its old entry goes, even one held by another player, and the
	// new ZOrder counts.
	PlayerWidgets.RemoveAll([Widget](const FViewportPlayerWidget& Entry) { return Entry.Widget == Widget; });
	FViewportPlayerWidget Entry;
	Entry.Player = Player;
	Entry.Widget = Widget;
	Entry.ZOrder = ZOrder;
	PlayerWidgets.Add(Entry);
}

void UGameViewportClient::RemoveViewportWidgetForPlayer(ULocalPlayer* Player, UObject* Widget)
{
	PlayerWidgets.RemoveAll([Player, Widget](const FViewportPlayerWidget& Entry) { return Entry.Player == Player && Entry.Widget == Widget; });
}

void UGameViewportClient::RemoveAllViewportWidgets()
{
	PlayerWidgets.Empty();
}

void UGameViewportClient::NotifyPlayerRemoved(int32 PlayerIndex, ULocalPlayer* RemovedPlayer)
{
	PlayerWidgets.RemoveAll([RemovedPlayer](const FViewportPlayerWidget& Entry) { return Entry.Player == RemovedPlayer; });
}

bool UGameViewportClient::HasViewportWidget(const UObject* Widget) const
{
	for (const FViewportPlayerWidget& Entry : PlayerWidgets)
	{
		if (Widget && Entry.Widget == Widget)
		{
			return true;
		}
	}
	return false;
}

TArray<FViewportPlayerWidget> UGameViewportClient::GetPlayerScreen(const ULocalPlayer* Player) const
{
	TArray<FViewportPlayerWidget> Screen;
	for (const FViewportPlayerWidget& Entry : PlayerWidgets)
	{
		if (Player && Entry.Player == Player && IsValid(Entry.Widget))
		{
			Screen.Add(Entry);
		}
	}
	// Lower ZOrder comes first, and equal values keep the order of adding: widgets A, B, C added
	// with 5, 0, 5 come out as B, A, C.
	Screen.StableSort([](const FViewportPlayerWidget& A, const FViewportPlayerWidget& B) { return A.ZOrder < B.ZOrder; });
	return Screen;
}

namespace
{
	UGameViewportClient::FScreenWidgetTick GScreenWidgetTick = nullptr;
}

void UGameViewportClient::SetScreenWidgetTick(FScreenWidgetTick InTick)
{
	GScreenWidgetTick = InTick;
}

void UGameViewportClient::Tick(float DeltaTime)
{
	if (!GScreenWidgetTick || PlayerWidgets.Num() == 0)
	{
		return;
	}
	// The callback may add or remove widgets, so the loops below run over copies and not over
	// PlayerWidgets itself.
	TArray<const ULocalPlayer*> Players;
	for (const FViewportPlayerWidget& Entry : PlayerWidgets)
	{
		if (Entry.Player && !Players.Contains(Entry.Player))
		{
			Players.Add(Entry.Player);
		}
	}
	FVector2D ScreenSize;
	GetViewportSize(ScreenSize);
	for (const ULocalPlayer* Player : Players)
	{
		for (const FViewportPlayerWidget& Entry : GetPlayerScreen(Player))
		{
			// An earlier callback in this tick may have removed the widget that the copy still
			// lists.
			if (HasViewportWidget(Entry.Widget))
			{
				GScreenWidgetTick(Entry.Widget, ScreenSize, DeltaTime);
			}
		}
	}
}
