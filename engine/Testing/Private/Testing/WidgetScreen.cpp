/*
 * Works out where each shown widget of a screen lies, from the widgets' own properties and
 * estimated text widths, without drawing anything. AddScreenWidget starts FLayout on a user
 * widget; Arrange goes down the tree, asks Measure what each child wants and appends an entry to
 * Widgets, parents before children. That order is also the drawing order: ToSvg and Dump read it
 * forwards, HitTest backwards. The entries keep the geometry of that moment while texts and
 * colours are read from the widgets later, so the widgets must stay alive and a changed screen
 * needs a new object.
 */
#include "Testing/WidgetScreen.h"

#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/CanvasPanel.h"
#include "Components/CanvasPanelSlot.h"
#include "Components/HorizontalBox.h"
#include "Components/HorizontalBoxSlot.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/OverlaySlot.h"
#include "Components/ProgressBar.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Components/VerticalBoxSlot.h"
#include "Engine/GameViewportClient.h"
#include "Engine/LocalPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace
{
	// Padding taken from infinity leaves infinity, and WrapText finds that every line fits, so no
	// text wraps under this limit.
	constexpr float Unbounded = std::numeric_limits<float>::infinity();

	// Points at 96 dpi.
	float PixelSize(const FSlateFontInfo& Font)
	{
		// A 12 point font is 16 pixels high; a negative size counts as zero.
		return FMath::Max(Font.Size, 0.0f) * (96.0f / 72.0f);
	}

	bool IsBold(const FSlateFontInfo& Font)
	{
		return Font.TypefaceFontName.ToString().Contains(TEXT("Bold"));
	}

	struct FRect
	{
		FVector2D Position;
		FVector2D Size;
	};

	// The size stops at zero when the padding is larger than the rectangle: 100 wide with 60 on
	// both sides becomes 0 wide, still starting 60 in.
	FRect Inset(const FRect& Rect, const FMargin& Padding)
	{
		const FVector2D Size(FMath::Max(Rect.Size.X - Padding.Left - Padding.Right, 0.0f), FMath::Max(Rect.Size.Y - Padding.Top - Padding.Bottom, 0.0f));
		return {Rect.Position + FVector2D(Padding.Left, Padding.Top), Size};
	}

	// Desired places a child within Area by its alignments (fill takes the whole length).
	float AlignAlong(float Start, float Length, float Desired, int32 Alignment /* 0 fill, 1 start, 2 centre, 3 end */, float& OutLength)
	{
		if (Alignment == 0)
		{
			OutLength = Length;
			return Start;
		}
		// A child is cut to the area, never placed outside it. With 40 wanted in a length of 100,
		// it starts 30 in when centred and 60 in when aligned to the end.
		OutLength = FMath::Min(Desired, Length);
		if (Alignment == 2)
		{
			return Start + (Length - OutLength) * 0.5f;
		}
		return Alignment == 3 ? Start + Length - OutLength : Start;
	}

	// The casts rely on both enums counting fill, start, centre, end from 0, as AlignAlong
	// expects.
	FRect Align(const FRect& Area, const FVector2D& Desired, EHorizontalAlignment H, EVerticalAlignment V)
	{
		FRect Out;
		Out.Position.X = AlignAlong(Area.Position.X, Area.Size.X, Desired.X, (int32)H, Out.Size.X);
		Out.Position.Y = AlignAlong(Area.Position.Y, Area.Size.Y, Desired.Y, (int32)V, Out.Size.Y);
		return Out;
	}

	// A hidden widget still takes room; only a collapsed or null one does not.
	bool TakesRoom(const UWidget* Widget)
	{
		return Widget && Widget->GetVisibility() != ESlateVisibility::Collapsed;
	}

	// Measure works from the leaves up and changes nothing; Arrange works from the root down and
	// appends to Out, which refers to the caller's list. Arrange measures again at each level, so
	// a deeply nested widget is measured many times. A new kind of panel needs a branch in both,
	// and the two must agree on padding and on which children count.
	struct FLayout
	{
		TArray<FLaidOutWidget>& Out;

		// What a widget asks for when it may be at most MaxWidth wide.
		FVector2D Measure(const UWidget* Widget, float MaxWidth) const
		{
			if (!TakesRoom(Widget))
			{
				return FVector2D::ZeroVector;
			}
			if (const UUserWidget* User = Cast<UUserWidget>(Widget))
			{
				return User->WidgetTree ? Measure(User->WidgetTree->RootWidget, MaxWidth) : FVector2D::ZeroVector;
			}
			if (const UTextBlock* Text = Cast<UTextBlock>(Widget))
			{
				// A wrap width of 0 tells WrapText to break only at newlines.
				const TArray<FString> Lines = FWidgetScreen::WrapText(Text->GetText().ToString(), Text->Font, Text->AutoWrapText ? MaxWidth : 0.0f);
				float LineWidth = 0.0f;
				for (const FString& Line : Lines)
				{
					LineWidth = FMath::Max(LineWidth, FWidgetScreen::GetTextWidth(Line, Text->Font));
				}
				return FVector2D(LineWidth, Lines.Num() * FWidgetScreen::GetLineHeight(Text->Font));
			}
			if (const UProgressBar* Bar = Cast<UProgressBar>(Widget))
			{
				const FVector2D& Back = Bar->WidgetStyle.BackgroundImage.ImageSize;
				const FVector2D& Fill = Bar->WidgetStyle.FillImage.ImageSize;
				// The larger of the two images decides each axis; how full the bar is plays no
				// part.
				return FVector2D(FMath::Max(Back.X, Fill.X), FMath::Max(Back.Y, Fill.Y));
			}
			if (const UImage* Image = Cast<UImage>(Widget))
			{
				return Image->Brush.ImageSize;
			}
			if (const USizeBox* SizeBox = Cast<USizeBox>(Widget))
			{
				// An override narrower than the limit also narrows the child, so its text wraps
				// sooner. The box still asks for its full override: at a limit of 300 with an
				// override of 500, the child is measured in 300 and the box asks for 500.
				const float ChildMax = SizeBox->bOverride_WidthOverride ? FMath::Min(MaxWidth, SizeBox->WidthOverride) : MaxWidth;
				const FVector2D Child = Measure(SizeBox->GetContent(), ChildMax);
				return FVector2D(SizeBox->bOverride_WidthOverride ? SizeBox->WidthOverride : Child.X, SizeBox->bOverride_HeightOverride ? SizeBox->HeightOverride : Child.Y);
			}
			if (const UBorder* Border = Cast<UBorder>(Widget))
			{
				// Padding comes off the limit on the way down and is added again on the way up.
				// With a limit of 200 and 10 on each side, text wraps at 180; if it ends up 150
				// wide, the border asks for 170.
				return Measure(Border->GetContent(), MaxWidth - Border->Padding.Left - Border->Padding.Right) + Border->Padding.GetDesiredSize();
			}
			if (const UCanvasPanel* Canvas = Cast<UCanvasPanel>(Widget))
			{
				// The extent reaches from the canvas corner to the farthest right and bottom edge,
				// so a child at offset 20 that is 100 wide asks for 120. Anchors and alignment are
				// left out, as they depend on a size that is not known yet.
				FVector2D Extent = FVector2D::ZeroVector;
				for (const UPanelSlot* PanelSlot : Canvas->GetSlots())
				{
					const UCanvasPanelSlot* CanvasSlot = Cast<UCanvasPanelSlot>(PanelSlot);
					if (!CanvasSlot || !TakesRoom(CanvasSlot->Content))
					{
						continue;
					}
					const FVector2D Size = CanvasSlot->bAutoSize ? Measure(CanvasSlot->Content, Unbounded) : CanvasSlot->GetSize();
					Extent.X = FMath::Max(Extent.X, CanvasSlot->LayoutData.Offsets.Left + Size.X);
					Extent.Y = FMath::Max(Extent.Y, CanvasSlot->LayoutData.Offsets.Top + Size.Y);
				}
				return Extent;
			}
			// A vertical box stacks its children's heights, a horizontal box their widths, an overlay
			// neither: each takes the largest of the rest.
			if (const UVerticalBox* Box = Cast<UVerticalBox>(Widget))
			{
				return MeasureSlots<UVerticalBoxSlot>(Box->GetSlots(), MaxWidth, false, true);
			}
			if (const UHorizontalBox* Box = Cast<UHorizontalBox>(Widget))
			{
				return MeasureSlots<UHorizontalBoxSlot>(Box->GetSlots(), MaxWidth, true, false);
			}
			if (const UOverlay* Overlay = Cast<UOverlay>(Widget))
			{
				return MeasureSlots<UOverlaySlot>(Overlay->GetSlots(), MaxWidth, false, false);
			}
			// Other kinds of widget ask for no room, though Arrange still gives them an entry.
			return FVector2D::ZeroVector;
		}

		// Adds up along the axes the flags name and takes the largest across the others. Children
		// of 100 x 20 and 60 x 30 without padding give 100 x 50 in a vertical box and 160 x 30 in
		// a horizontal one. Each child is measured against the full width less its own padding,
		// not less its neighbours.
		template <typename SlotT>
		FVector2D MeasureSlots(const TArray<UPanelSlot*>& Slots, float MaxWidth, bool bAddWidths, bool bAddHeights) const
		{
			FVector2D Total = FVector2D::ZeroVector;
			for (const UPanelSlot* PanelSlot : Slots)
			{
				const SlotT* PaddedSlot = Cast<SlotT>(PanelSlot);
				if (PaddedSlot && TakesRoom(PaddedSlot->Content))
				{
					const FMargin& Pad = PaddedSlot->Padding;
					const FVector2D Child = Measure(PaddedSlot->Content, MaxWidth - Pad.Left - Pad.Right) + Pad.GetDesiredSize();
					Total.X = bAddWidths ? Total.X + Child.X : FMath::Max(Total.X, Child.X);
					Total.Y = bAddHeights ? Total.Y + Child.Y : FMath::Max(Total.Y, Child.Y);
				}
			}
			return Total;
		}

		// Widget in Rect (before render translations); its parent's translation, opacity and whether
		// the parent lets clicks reach what is inside it.
		void Arrange(UWidget* Widget, const FRect& Rect, int32 Parent, int32 Depth, const FVector2D& Translation, float Opacity, bool bChildrenTakeClicks, int32 ZOrder)
		{
			// Hidden widgets keep their room (their parent measured them) but are not shown.
			if (!Widget || !Widget->IsVisible())
			{
				// The whole subtree is left out with it, so Find and HitTest know nothing of its
				// children.
				return;
			}
			const ESlateVisibility Visibility = Widget->GetVisibility();
			FLaidOutWidget Entry;
			Entry.Widget = Widget;
			Entry.Parent = Parent;
			Entry.Depth = Depth;
			// A render translation moves the widget and all below it but not its neighbours. Rect
			// stays untranslated and the sum is passed down beside it, so each shift is applied
			// once.
			const FVector2D Moved = Translation + Widget->GetRenderTransform().Translation;
			Entry.Position = Rect.Position + Moved;
			Entry.Size = Rect.Size;
			// Opacity multiplies down the tree: 0.5 inside 0.5 shows at 0.25.
			Entry.Opacity = Opacity * Widget->GetRenderOpacity();
			Entry.bTakesClicks = bChildrenTakeClicks && Visibility == ESlateVisibility::Visible;
			Entry.ZOrder = ZOrder;
			if (const UTextBlock* Text = Cast<UTextBlock>(Widget))
			{
				// Wrapped again at the width the text really got, which may differ from the limit
				// it was measured with.
				Entry.Lines = FWidgetScreen::WrapText(Text->GetText().ToString(), Text->Font, Text->AutoWrapText ? Rect.Size.X : 0.0f);
			}
			// Added before its children, so a parent's index is always lower than theirs. The
			// children grow the array and may move it, so an index and a copied opacity are kept
			// here, not a reference to the entry.
			const int32 Index = Out.Add(MoveTemp(Entry));
			// Self-hit-test-invisible refuses clicks for the widget alone, while
			// hit-test-invisible refuses them for everything inside it too. Once off, clicks stay
			// off further down.
			const bool bInnerClicks = bChildrenTakeClicks && Visibility != ESlateVisibility::HitTestInvisible;
			const float InnerOpacity = Out[Index].Opacity;
			// Children get a ZOrder of 0, since only the root entry carries one. Passing Moved
			// with an untranslated rectangle keeps positions right at every depth.
			const auto Child = [&](UWidget* Content, const FRect& ChildRect) { Arrange(Content, ChildRect, Index, Depth + 1, Moved, InnerOpacity, bInnerClicks, 0); };

			if (const UUserWidget* User = Cast<UUserWidget>(Widget))
			{
				if (User->WidgetTree)
				{
					Child(User->WidgetTree->RootWidget, Rect);
				}
			}
			else if (const USizeBox* SizeBox = Cast<USizeBox>(Widget))
			{
				Child(SizeBox->GetContent(), Rect);
			}
			else if (const UBorder* Border = Cast<UBorder>(Widget))
			{
				const FRect Area = Inset(Rect, Border->Padding);
				if (UWidget* Content = Border->GetContent())
				{
					Child(Content, Align(Area, Measure(Content, Area.Size.X), Border->HorizontalAlignment, Border->VerticalAlignment));
				}
			}
			else if (const UCanvasPanel* Canvas = Cast<UCanvasPanel>(Widget))
			{
				ArrangeCanvas(*Canvas, Rect, Child);
			}
			else if (const UVerticalBox* VBox = Cast<UVerticalBox>(Widget))
			{
				ArrangeBox<UVerticalBoxSlot>(VBox->GetSlots(), Rect, true, Child);
			}
			else if (const UHorizontalBox* HBox = Cast<UHorizontalBox>(Widget))
			{
				ArrangeBox<UHorizontalBoxSlot>(HBox->GetSlots(), Rect, false, Child);
			}
			else if (const UOverlay* Overlay = Cast<UOverlay>(Widget))
			{
				// The children share one rectangle, and a later slot lies over the earlier ones.
				for (const UPanelSlot* PanelSlot : Overlay->GetSlots())
				{
					const UOverlaySlot* OverlaySlot = Cast<UOverlaySlot>(PanelSlot);
					if (OverlaySlot && TakesRoom(OverlaySlot->Content))
					{
						const FRect Area = Inset(Rect, OverlaySlot->Padding);
						Child(OverlaySlot->Content, Align(Area, Measure(OverlaySlot->Content, Area.Size.X), OverlaySlot->HorizontalAlignment, OverlaySlot->VerticalAlignment));
					}
				}
			}
		}

		template <typename ChildFn>
		void ArrangeCanvas(const UCanvasPanel& Canvas, const FRect& Rect, const ChildFn& Child)
		{
			TArray<const UCanvasPanelSlot*> Ordered;
			for (const UPanelSlot* PanelSlot : Canvas.GetSlots())
			{
				const UCanvasPanelSlot* CanvasSlot = Cast<UCanvasPanelSlot>(PanelSlot);
				if (CanvasSlot && TakesRoom(CanvasSlot->Content))
				{
					Ordered.Add(CanvasSlot);
				}
			}
			// The entries are appended in this order, so a higher ZOrder is drawn later and hit
			// first. The sort must be stable to keep slot order among equals: orders 1, 0, 0 give
			// the second, the third, then the first child.
			Ordered.StableSort([](const UCanvasPanelSlot& A, const UCanvasPanelSlot& B) { return A.ZOrder < B.ZOrder; });
			for (const UCanvasPanelSlot* CanvasSlot : Ordered)
			{
				const FAnchorData& Layout = CanvasSlot->LayoutData;
				const FMargin& Offsets = Layout.Offsets;
				// On a pinned axis the right and bottom offsets are the child's width and height;
				// on a stretched one the same fields are margins and Size is not used.
				const FVector2D Size = CanvasSlot->bAutoSize ? Measure(CanvasSlot->Content, Unbounded) : FVector2D(Offsets.Right, Offsets.Bottom);
				const FVector2D AnchorMin = Rect.Position + Layout.Anchors.Minimum * Rect.Size;
				const FVector2D AnchorMax = Rect.Position + Layout.Anchors.Maximum * Rect.Size;
				FRect ChildRect;
				// A stretched axis runs between its anchors, less the offsets; a pinned one puts the
				// child's alignment point at the anchor plus the offset.
				if (Layout.Anchors.IsStretchedHorizontal())
				{
					// In a canvas 800 wide, with anchors at 0 and 1 and offsets of 20 and 30, the
					// child starts at 20 and is 750 wide.
					ChildRect.Position.X = AnchorMin.X + Offsets.Left;
					ChildRect.Size.X = FMath::Max(AnchorMax.X - Offsets.Right - ChildRect.Position.X, 0.0f);
				}
				else
				{
					// In a canvas 800 wide, with the anchor at 0.5, no offset and alignment 0.5, a
					// child of 200 starts at 400 - 100 = 300.
					ChildRect.Position.X = AnchorMin.X + Offsets.Left - Layout.Alignment.X * Size.X;
					ChildRect.Size.X = Size.X;
				}
				if (Layout.Anchors.IsStretchedVertical())
				{
					ChildRect.Position.Y = AnchorMin.Y + Offsets.Top;
					ChildRect.Size.Y = FMath::Max(AnchorMax.Y - Offsets.Bottom - ChildRect.Position.Y, 0.0f);
				}
				else
				{
					ChildRect.Position.Y = AnchorMin.Y + Offsets.Top - Layout.Alignment.Y * Size.Y;
					ChildRect.Size.Y = Size.Y;
				}
				Child(CanvasSlot->Content, ChildRect);
			}
		}

		// A box gives auto children what they ask for along its length and shares what is left
		// among fill children by their values; across, each child is placed by its alignment.
		template <typename SlotT, typename ChildFn>
		void ArrangeBox(const TArray<UPanelSlot*>& Slots, const FRect& Rect, bool bVertical, const ChildFn& Child)
		{
			// Keeps what the first pass measured, so the second can place children without
			// measuring them again.
			struct FItem
			{
				const SlotT* Slot;
				FVector2D Desired;
			};
			TArray<FItem> Items;
			float AutoLength = 0.0f;
			float FillWeight = 0.0f;
			for (const UPanelSlot* PanelSlot : Slots)
			{
				const SlotT* BoxSlot = Cast<SlotT>(PanelSlot);
				if (!BoxSlot || !TakesRoom(BoxSlot->Content))
				{
					continue;
				}
				const FMargin& Pad = BoxSlot->Padding;
				// In a vertical box the width is known and text may wrap in it. A horizontal box
				// has not shared out its width yet, so each child asks for its unwrapped width.
				const FVector2D Desired = Measure(BoxSlot->Content, bVertical ? Rect.Size.X - Pad.Left - Pad.Right : Unbounded);
				Items.Add({BoxSlot, Desired});
				const float PadLength = bVertical ? Pad.Top + Pad.Bottom : Pad.Left + Pad.Right;
				if (BoxSlot->Size.SizeRule == ESlateSizeRule::Fill)
				{
					// A fill child adds only its padding to the fixed length; what it asks for
					// along the box is ignored. Negative values count as 0, so they cannot shrink
					// the shares of others.
					FillWeight += FMath::Max(BoxSlot->Size.Value, 0.0f);
					AutoLength += PadLength;
				}
				else
				{
					AutoLength += (bVertical ? Desired.Y : Desired.X) + PadLength;
				}
			}
			// Stops at zero: auto children that are too long together run past the end of the box
			// instead of being squeezed.
			const float Left = FMath::Max((bVertical ? Rect.Size.Y : Rect.Size.X) - AutoLength, 0.0f);
			float Cursor = bVertical ? Rect.Position.Y : Rect.Position.X;
			for (const FItem& Item : Items)
			{
				const FMargin& Pad = Item.Slot->Padding;
				const bool bFill = Item.Slot->Size.SizeRule == ESlateSizeRule::Fill;
				// With a length of 300, 100 of it taken and fill values 1 and 3, the remaining 200
				// are split into 50 and 150. When all fill values are 0 the children get no
				// length, which also avoids a division by zero.
				const float Inner = bFill ? (FillWeight > 0.0f ? Left * FMath::Max(Item.Slot->Size.Value, 0.0f) / FillWeight : 0.0f) : (bVertical ? Item.Desired.Y : Item.Desired.X);
				const float Outer = Inner + (bVertical ? Pad.Top + Pad.Bottom : Pad.Left + Pad.Right);
				const FRect SlotRect = bVertical ? FRect{FVector2D(Rect.Position.X, Cursor), FVector2D(Rect.Size.X, Outer)} : FRect{FVector2D(Cursor, Rect.Position.Y), FVector2D(Outer, Rect.Size.Y)};
				// The slot includes the padding, so it is taken off again before aligning. Along
				// the box an auto child then fits exactly, while a fill child can still be aligned
				// within its share.
				Child(Item.Slot->Content, Align(Inset(SlotRect, Pad), Item.Desired, Item.Slot->HorizontalAlignment, Item.Slot->VerticalAlignment));
				Cursor += Outer;
			}
		}
	};

	// Up to Decimals (at most 3) decimals, no trailing zeros: "12", "0.5", "921.6".
	std::string Number(float Value, int32 Decimals = 2)
	{
		const int32 Places = FMath::Clamp(Decimals, 0, 3);
		const long long Scale = Places == 0 ? 1 : (Places == 1 ? 10 : (Places == 2 ? 100 : 1000));
		// Rounding to an integer is only defined while the result fits, so huge values, infinity
		// and NaN go to printf. Below the limit, three decimals reach at most about 1e15, which
		// fits in 64 bits.
		if (!std::isfinite(Value) || std::fabs(Value) >= 1.0e12f)
		{
			char Buffer[32];
			std::snprintf(Buffer, sizeof(Buffer), "%g", Value);
			return Buffer;
		}
		// Written by hand: most figures of a screen are whole or short, and printf costs ten times this.
		const long long Scaled = std::llround((double)Value * (double)Scale);
		const unsigned long long Magnitude = (unsigned long long)(Scaled < 0 ? -Scaled : Scaled);
		std::string Text = (Scaled < 0 ? "-" : "") + std::to_string(Magnitude / Scale);
		// Adding Scale keeps the leading zeros of the fraction, and substr drops the extra 1. 1.05
		// gives 105 hundredths, a remainder of 5, then "105" and "05"; 0.5 gives "150", then "50",
		// and ends as "0.5". A value that rounds to 0 has no minus sign.
		std::string Fraction = std::to_string(Magnitude % Scale + Scale).substr(1);
		while (!Fraction.empty() && Fraction.back() == '0') Fraction.pop_back();
		return Fraction.empty() ? Text : Text + "." + Fraction;
	}

	std::string Colour(const FLinearColor& C)
	{
		return "(" + Number(C.R, 3) + ", " + Number(C.G, 3) + ", " + Number(C.B, 3) + ", " + Number(C.A, 3) + ")";
	}

	const char* VisibilityName(ESlateVisibility Visibility)
	{
		switch (Visibility)
		{
		case ESlateVisibility::Visible: return "visible";
		case ESlateVisibility::Collapsed: return "collapsed";
		case ESlateVisibility::Hidden: return "hidden";
		case ESlateVisibility::HitTestInvisible: return "hit-test-invisible";
		case ESlateVisibility::SelfHitTestInvisible: return "self-hit-test-invisible";
		}
		return "?";
	}
}

// Without a player or a viewport the screen stays empty. Layers keep the order in which
// GetPlayerScreen gives them and are not sorted here, so that order decides which is on top.
FWidgetScreen::FWidgetScreen(const ULocalPlayer* Player)
{
	const UGameViewportClient* Viewport = Player ? Player->ViewportClient : nullptr;
	if (!Viewport)
	{
		return;
	}
	for (const FViewportPlayerWidget& Entry : Viewport->GetPlayerScreen(Player))
	{
		if (UUserWidget* Widget = Cast<UUserWidget>(Entry.Widget))
		{
			AddScreenWidget(Widget, Entry.ZOrder);
		}
	}
}

FWidgetScreen::FWidgetScreen(UUserWidget* Widget)
{
	AddScreenWidget(Widget, 0);
}

// The root has parent -1, which ends every walk up the tree. A null or invisible widget adds no
// entry.
void FWidgetScreen::AddScreenWidget(UUserWidget* Widget, int32 ZOrder)
{
	// A widget on a screen fills it.
	FLayout{Widgets}.Arrange(Widget, {FVector2D::ZeroVector, FVector2D(Width, Height)}, -1, 0, FVector2D::ZeroVector, 1.0f, true, ZOrder);
}

float FWidgetScreen::GetLineHeight(const FSlateFontInfo& Font)
{
	// Rounded to whole pixels: a 12 point font gives 16 * 1.2 = 19.2, so 19.
	return FMath::RoundToFloat(PixelSize(Font) * 1.2f);
}

float FWidgetScreen::GetTextWidth(const FString& Line, const FSlateFontInfo& Font)
{
	// An estimate that gives every character the same width, so results do not depend on font
	// files. Ten characters at 12 points take 10 * 16 * 0.52 = 83.2 pixels, and a little more in
	// bold.
	return Line.Len() * PixelSize(Font) * (IsBold(Font) ? 0.56f : 0.52f);
}

TArray<FString> FWidgetScreen::WrapText(const FString& Text, const FSlateFontInfo& Font, float WrapWidth)
{
	TArray<FString> Lines;
	TArray<FString> Paragraphs;
	// Empty paragraphs are kept, so a blank line takes up its height.
	Text.ParseIntoArray(Paragraphs, TEXT("\n"), false);
	if (Paragraphs.Num() == 0)
	{
		Paragraphs.Add(Text);
	}
	// The lower bound avoids a division by zero for a font of size 0.
	const float Advance = FMath::Max(GetTextWidth(TEXT("x"), Font), 0.01f);
	for (const FString& Paragraph : Paragraphs)
	{
		// A width of zero or less means no wrapping at all, not one character per line.
		if (WrapWidth <= 0.0f || GetTextWidth(Paragraph, Font) <= WrapWidth)
		{
			Lines.Add(Paragraph);
			continue;
		}
		// At least one character goes on each line, or the loop below would never shorten the
		// rest. A width of 100 at 8.32 per character allows 12.
		const int32 PerLine = FMath::Max(1, (int32)(WrapWidth / Advance));
		FString Rest = Paragraph;
		while (Rest.Len() > PerLine)
		{
			// Break at the last space that fits, else inside the word.
			int32 Break = INDEX_NONE;
			// Index PerLine exists because the rest is longer than that, and a space there means
			// the words before it fit exactly: "HELLO WORLD" at 5 per line breaks into "HELLO" and
			// "WORLD". Index 0 is not tried, since breaking there would give an empty line.
			for (int32 I = PerLine; I > 0; --I)
			{
				if (Rest[I] == TEXT(' '))
				{
					Break = I;
					break;
				}
			}
			if (Break == INDEX_NONE)
			{
				Lines.Add(Rest.Left(PerLine));
				Rest = Rest.RightChop(PerLine);
			}
			else
			{
				Lines.Add(Rest.Left(Break));
				// The space at the break belongs to neither line; other spaces are kept.
				Rest = Rest.RightChop(Break + 1);
			}
		}
		Lines.Add(Rest);
	}
	return Lines;
}

// Null means the widget is not shown on this screen, not just that it is unknown: hidden and
// collapsed widgets have no entry.
const FLaidOutWidget* FWidgetScreen::Find(const UWidget* Widget) const
{
	for (const FLaidOutWidget& Entry : Widgets)
	{
		if (Entry.Widget == Widget)
		{
			return &Entry;
		}
	}
	return nullptr;
}

// Names may repeat between user widgets; the first in drawing order is returned.
const FLaidOutWidget* FWidgetScreen::FindByName(FName Name) const
{
	for (const FLaidOutWidget& Entry : Widgets)
	{
		if (Entry.Widget->GetFName() == Name)
		{
			return &Entry;
		}
	}
	return nullptr;
}

UWidget* FWidgetScreen::HitTest(const FVector2D& Point) const
{
	// Backwards, because the last entry drawn lies on top. Widgets that take no clicks are passed
	// over, so a click falls through to what is beneath them.
	for (int32 Index = Widgets.Num() - 1; Index >= 0; --Index)
	{
		const FLaidOutWidget& Entry = Widgets[Index];
		const FVector2D End = Entry.Position + Entry.Size;
		// The left and top edges belong to the widget, the right and bottom ones do not, so two
		// widgets side by side never both claim the line between them. Opacity is not considered:
		// a transparent widget can still be hit.
		if (Entry.bTakesClicks && Point.X >= Entry.Position.X && Point.X < End.X && Point.Y >= Entry.Position.Y && Point.Y < End.Y)
		{
			return Entry.Widget;
		}
	}
	return nullptr;
}

TArray<FString> FWidgetScreen::GetVisibleTexts(const UWidget* Under) const
{
	TArray<FString> Texts;
	for (int32 Index = 0; Index < Widgets.Num(); ++Index)
	{
		const UTextBlock* Text = Cast<UTextBlock>(Widgets[Index].Widget);
		if (!Text || Text->GetText().IsEmpty())
		{
			continue;
		}
		bool bInside = Under == nullptr;
		// Climbs the parent indices until Under or the root is passed. The walk starts at the text
		// itself, so Under may be the text block; a null Under accepts every text.
		for (int32 At = Index; !bInside && At >= 0; At = Widgets[At].Parent)
		{
			bInside = Widgets[At].Widget == Under;
		}
		if (bInside)
		{
			Texts.Add(Text->GetText().ToString());
		}
	}
	return Texts;
}

FString FWidgetScreen::Dump() const
{
	std::string Out;
	for (const FLaidOutWidget& Entry : Widgets)
	{
		const UWidget* Widget = Entry.Widget;
		std::string Line(2 * Entry.Depth, ' ');
		Line += Widget->GetClass()->GetName().ToUtf8() + " " + Widget->GetName().ToUtf8() + " " + VisibilityName(Widget->GetVisibility());
		if (Entry.Parent < 0)
		{
			Line += " z=" + std::to_string(Entry.ZOrder);
		}
		Line += " opacity=" + Number(Entry.Opacity);
		Line += " rect=(" + Number(Entry.Position.X) + ", " + Number(Entry.Position.Y) + ", " + Number(Entry.Size.X) + " x " + Number(Entry.Size.Y) + ")";
		if (const UTextBlock* Text = Cast<UTextBlock>(Widget))
		{
			// Escaping turns a newline in the text into visible characters, so each widget stays
			// on one line of the dump.
			Line += " text=\"" + Text->GetText().ToString().ReplaceCharWithEscapedChar().ToUtf8() + "\" colour=" + Colour(Text->ColorAndOpacity.GetColor());
		}
		else if (const UProgressBar* Bar = Cast<UProgressBar>(Widget))
		{
			Line += " percent=" + Number(Bar->Percent) + " colour=" + Colour(Bar->FillColorAndOpacity);
		}
		else if (const UBorder* Border = Cast<UBorder>(Widget))
		{
			Line += " colour=" + Colour(Border->BrushColor);
		}
		else if (const UImage* Image = Cast<UImage>(Widget))
		{
			Line += " colour=" + Colour(Image->ColorAndOpacity);
			if (const UObject* Resource = Image->Brush.GetResourceObject())
			{
				Line += " texture=" + Resource->GetName().ToUtf8();
			}
		}
		Out += Line + "\n";
	}
	return FString::FromUtf8(Out);
}

// ---- The screen as a picture ----

namespace
{
	// Text for XML: markup characters escaped; what XML 1.0 cannot hold at all (control characters,
	// unpaired surrogates, U+FFFE and U+FFFF) left out.
	std::string XmlText(const FString& Text)
	{
		FString Clean;
		for (int32 I = 0; I < Text.Len(); ++I)
		{
			const TCHAR C = Text[I];
			// A valid surrogate pair is copied whole and the index skips its second half. A half
			// without its partner falls through to the test below and is dropped.
			if (C >= 0xD800 && C <= 0xDBFF && I + 1 < Text.Len() && Text[I + 1] >= 0xDC00 && Text[I + 1] <= 0xDFFF)
			{
				Clean.AppendChar(C);
				Clean.AppendChar(Text[++I]);
				continue;
			}
			// A tab is the only control character kept. Line breaks go too, but the lines given
			// here were already split at them.
			if ((C < 0x20 && C != '\t') || (C >= 0xD800 && C <= 0xDFFF) || C == 0xFFFE || C == 0xFFFF)
			{
				continue;
			}
			Clean.AppendChar(C);
		}
		std::string Out;
		// Going byte by byte works because every byte of a longer UTF-8 character is 0x80 or above
		// and cannot match a markup character. One pass also means an ampersand added here is not
		// escaped again.
		for (const char C : Clean.ToUtf8())
		{
			switch (C)
			{
			case '&': Out += "&amp;"; break;
			case '<': Out += "&lt;"; break;
			case '>': Out += "&gt;"; break;
			case '"': Out += "&quot;"; break;
			case '\'': Out += "&apos;"; break;
			default: Out += C;
			}
		}
		return Out;
	}

	// fill="#rrggbb" fill-opacity="a": the colour in sRGB, its alpha times the widget's opacity.
	std::string Fill(const FLinearColor& Color, float Opacity)
	{
		// Alpha goes into fill-opacity alone, as the hex form holds only three channels. An alpha
		// of 0.5 on a widget of opacity 0.5 gives 0.25.
		const FColor S = FLinearColor(Color.R, Color.G, Color.B, 1.0f).ToFColor(true);
		char Buffer[64];
		std::snprintf(Buffer, sizeof(Buffer), "fill=\"#%02x%02x%02x\" fill-opacity=\"%s\"", S.R, S.G, S.B, Number(FMath::Clamp(Color.A * Opacity, 0.0f, 1.0f)).c_str());
		return Buffer;
	}

	std::string Rect(const FVector2D& Position, const FVector2D& Size, const FLinearColor& Color, float Opacity)
	{
		return "<rect x=\"" + Number(Position.X) + "\" y=\"" + Number(Position.Y) + "\" width=\"" + Number(FMath::Max(Size.X, 0.0f)) + "\" height=\"" +
			Number(FMath::Max(Size.Y, 0.0f)) + "\" " + Fill(Color, Opacity) + "/>\n";
	}
}

// SVG paints later elements over earlier ones, so writing the entries in order gives the layers of
// the screen. Only borders, bars, images and texts leave a mark; panels and user widgets show
// through their children.
FString FWidgetScreen::ToSvg() const
{
	std::string Out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
	Out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Number(Width) + "\" height=\"" + Number(Height) + "\" viewBox=\"0 0 " + Number(Width) + " " +
		Number(Height) + "\">\n";
	// The game behind the widgets: a plain backdrop, so that light texts stay readable.
	Out += Rect(FVector2D::ZeroVector, FVector2D(Width, Height), FLinearColor(0.18f, 0.24f, 0.16f, 1.0f), 1.0f);
	for (const FLaidOutWidget& Entry : Widgets)
	{
		const UWidget* Widget = Entry.Widget;
		if (const UBorder* Border = Cast<UBorder>(Widget))
		{
			// A border without a brush paints nothing, but its children have their own entries and
			// still appear.
			if (Border->Background.DrawAs != ESlateBrushDrawType::NoDrawType)
			{
				const FLinearColor Tint = Border->Background.GetTint();
				Out += Rect(Entry.Position, Entry.Size, Border->BrushColor * Tint, Entry.Opacity);
			}
		}
		else if (const UProgressBar* Bar = Cast<UProgressBar>(Widget))
		{
			const FProgressBarStyle& Style = Bar->WidgetStyle;
			Out += Rect(Entry.Position, Entry.Size, Style.BackgroundImage.GetTint(), Entry.Opacity);
			const float Percent = FMath::Clamp(Bar->Percent, 0.0f, 1.0f);
			FVector2D FillPosition = Entry.Position;
			FVector2D FillSize = Entry.Size;
			// For a bar 200 wide at 0.25 the fill is 50 wide: it starts at 0 by default, at 150
			// from the right and at 75 from the centre. The position moves by the empty part, so
			// the fill stays inside the bar.
			switch (Bar->BarFillType)
			{
			case EProgressBarFillType::RightToLeft: FillPosition.X += Entry.Size.X * (1.0f - Percent); FillSize.X *= Percent; break;
			case EProgressBarFillType::FillFromCenter: FillPosition.X += Entry.Size.X * (1.0f - Percent) * 0.5f; FillSize.X *= Percent; break;
			case EProgressBarFillType::TopToBottom: FillSize.Y *= Percent; break;
			case EProgressBarFillType::BottomToTop: FillPosition.Y += Entry.Size.Y * (1.0f - Percent); FillSize.Y *= Percent; break;
			default: FillSize.X *= Percent; break;
			}
			Out += Rect(FillPosition, FillSize, Style.FillImage.GetTint() * Bar->FillColorAndOpacity, Entry.Opacity);
		}
		else if (const UImage* Image = Cast<UImage>(Widget))
		{
			Out += Rect(Entry.Position, Entry.Size, Image->Brush.GetTint() * Image->ColorAndOpacity, Entry.Opacity);
		}
		else if (const UTextBlock* Text = Cast<UTextBlock>(Widget))
		{
			const float LineHeight = GetLineHeight(Text->Font);
			const float FontSize = PixelSize(Text->Font);
			// Anchor and X must be chosen together: "middle" makes X the centre of the line and
			// "end" its right edge. Aligned text then stays in place even if the viewer's font is
			// wider or narrower than the estimate.
			const char* Anchor = Text->Justification == ETextJustify::Center ? "middle" : (Text->Justification == ETextJustify::Right ? "end" : "start");
			const float X = Text->Justification == ETextJustify::Center ? Entry.Position.X + Entry.Size.X * 0.5f
				: (Text->Justification == ETextJustify::Right ? Entry.Position.X + Entry.Size.X : Entry.Position.X);
			// Without xml:space, runs of spaces in a text would collapse into one.
			const std::string Font = "font-family=\"Roboto, Arial, sans-serif\" font-size=\"" + Number(FontSize) + "\" font-weight=\"" + (IsBold(Text->Font) ? "bold" : "normal") +
				"\" text-anchor=\"" + Anchor + "\" xml:space=\"preserve\"";
			const auto Lines = [&](const FVector2D& Offset, const FLinearColor& Color) {
				std::string Block;
				// Each stored line becomes its own element, which keeps the breaks Arrange found.
				// At 16 pixels with a line height of 19, the first two baselines are 15.2 and 34.2
				// below the top.
				for (int32 I = 0; I < Entry.Lines.Num(); ++I)
				{
					// The baseline sits about four fifths of a line down.
					const float Y = Entry.Position.Y + I * LineHeight + FontSize * 0.95f;
					Block += "<text x=\"" + Number(X + Offset.X) + "\" y=\"" + Number(Y + Offset.Y) + "\" " + Font + " " + Fill(Color, Entry.Opacity) + ">" +
						XmlText(Entry.Lines[I]) + "</text>\n";
				}
				return Block;
			};
			// The shadow is written first so that the text covers it. Without an offset it would
			// lie hidden behind the text, so it is left out.
			if (Text->ShadowColorAndOpacity.A > 0.0f && !Text->ShadowOffset.IsZero())
			{
				Out += Lines(Text->ShadowOffset, Text->ShadowColorAndOpacity);
			}
			Out += Lines(FVector2D::ZeroVector, Text->ColorAndOpacity.GetColor());
		}
	}
	Out += "</svg>\n";
	return FString::FromUtf8(Out);
}
