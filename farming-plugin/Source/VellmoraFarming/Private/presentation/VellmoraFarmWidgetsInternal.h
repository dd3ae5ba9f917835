#pragma once

#include "CoreMinimal.h"
#include "Blueprint/WidgetTree.h"
#include "Brushes/SlateColorBrush.h"
#include "Components/CanvasPanel.h"
#include "Components/CanvasPanelSlot.h"
#include "Components/ProgressBar.h"
#include "Components/TextBlock.h"
#include "presentation/VellmoraFarmHUDWidget.h"

// What the HUD and the inspect card build their trees with.
namespace VellmoraFarmWidgets
{
	// The bound widget of that name, or null when the tree has none of that class.
	template <typename WidgetT>
	WidgetT* FindBound(const UWidgetTree* Tree, const TCHAR* Name)
	{
		return Tree ? Cast<WidgetT>(Tree->FindWidget(FName(Name))) : nullptr;
	}

	// Anchored at one point of the canvas, sized by its content.
	inline UCanvasPanelSlot* PlaceOnCanvas(UCanvasPanel* Canvas, UWidget* Widget, FVector2D Anchor, FVector2D Alignment, FVector2D Position)
	{
		UCanvasPanelSlot* Slot = Canvas && Widget ? Canvas->AddChildToCanvas(Widget) : nullptr;
		if (Slot)
		{
			Slot->SetAnchors(FAnchors(Anchor.X, Anchor.Y, Anchor.X, Anchor.Y));
			Slot->SetAlignment(Alignment);
			Slot->SetPosition(Position);
			Slot->SetAutoSize(true);
		}
		return Slot;
	}

	inline UTextBlock* MakeText(UWidgetTree* Tree, FName Name, int32 Size, FLinearColor Color, bool bBold, float ShadowOpacity)
	{
		UTextBlock* Text = Tree ? Tree->ConstructWidget<UTextBlock>(UTextBlock::StaticClass(), Name) : nullptr;
		if (Text)
		{
			Text->SetFont(GetFarmFont(Size, bBold));
			Text->SetColorAndOpacity(FSlateColor(Color));
			Text->SetShadowOffset(FVector2D(1.0f, 1.0f));
			Text->SetShadowColorAndOpacity(FLinearColor(0.0f, 0.0f, 0.0f, ShadowOpacity));
		}
		return Text;
	}

	// A flat bar: a dark background, the fill in FillColor.
	inline UProgressBar* MakeBar(UWidgetTree* Tree, FName Name, FLinearColor FillColor)
	{
		UProgressBar* Bar = Tree ? Tree->ConstructWidget<UProgressBar>(UProgressBar::StaticClass(), Name) : nullptr;
		if (Bar)
		{
			Bar->WidgetStyle.SetBackgroundImage(FSlateColorBrush(FLinearColor(0.0f, 0.0f, 0.0f, 0.55f)))
				.SetFillImage(FSlateColorBrush(FLinearColor::White))
				.SetMarqueeImage(FSlateColorBrush(FLinearColor::White));
			if (Bar->GetCachedWidget().IsValid())
			{
				Bar->SynchronizeProperties();
			}
			Bar->SetFillColorAndOpacity(FillColor);
			Bar->SetPercent(0.0f);
		}
		return Bar;
	}
}
