#pragma once

#include "CoreMinimal.h"
#include "Fonts/SlateFontInfo.h"

class ULocalPlayer;
class UUserWidget;
class UWidget;

// One widget as a screen shows it: where it is, how opaque, whether it takes clicks.
struct TESTING_API FLaidOutWidget
{
	UWidget* Widget = nullptr;
	// Index of the widget that holds it in the screen's list; -1 for a widget on the screen itself.
	int32 Parent = -1;
	int32 Depth = 0;
	// Top-left corner on the screen and size, in slate units; render translations included.
	FVector2D Position = FVector2D::ZeroVector;
	FVector2D Size = FVector2D::ZeroVector;
	// Render opacities multiplied from the screen down.
	float Opacity = 1.0f;
	// Whether a click on it stops here (its own visibility is Visible and nothing above it is
	// hit-test-invisible).
	bool bTakesClicks = false;
	// A text block's lines as laid out, after wrapping.
	TArray<FString> Lines;
	// A user widget's order on the screen.
	int32 ZOrder = 0;
};

// A player's screen laid out as a 1920 x 1080 window would show it, without drawing anything: every
// visible widget gets its rectangle (collapsed ones and what is inside them take no room and are left
// out; hidden ones keep their room but are left out too). Texts are measured with estimated metrics
// (points at 96 dpi, a fixed advance per character, wider for bold) and wrapped where they wrap.
//
// The list is in drawing order: each user widget on the screen bottom first, parents before their
// children, later children over earlier ones, canvas children by their Z-order.
class TESTING_API FWidgetScreen
{
public:
	static constexpr float Width = 1920.0f;
	static constexpr float Height = 1080.0f;

	// What the player's screen shows now.
	explicit FWidgetScreen(const ULocalPlayer* Player);
	// One user widget alone on a screen, as if shown at Z-order 0.
	explicit FWidgetScreen(UUserWidget* Widget);

	const TArray<FLaidOutWidget>& GetWidgets() const { return Widgets; }
	const FLaidOutWidget* Find(const UWidget* Widget) const;
	// The first widget shown with that name: a user widget on the screen or one inside one.
	const FLaidOutWidget* FindByName(FName Name) const;

	// The widget that a click at Point reaches (the topmost that takes clicks), or null when the
	// click passes through to the game.
	UWidget* HitTest(const FVector2D& Point) const;

	// The texts shown (empty ones left out), in drawing order; with Under, only those inside it.
	TArray<FString> GetVisibleTexts(const UWidget* Under = nullptr) const;

	// One line per shown widget, indented by depth: class, name, visibility, effective opacity,
	// rectangle, then what it shows (text, percent, colour).
	FString Dump() const;
	// The screen as an SVG picture: borders, bars and images as rectangles, texts as text.
	FString ToSvg() const;

	// Estimated text metrics.
	static float GetLineHeight(const FSlateFontInfo& Font);
	static float GetTextWidth(const FString& Line, const FSlateFontInfo& Font);
	// Lines of Text, broken at spaces (or inside a word that alone is too long) to fit WrapWidth;
	// a WrapWidth of 0 or less breaks only at line breaks.
	static TArray<FString> WrapText(const FString& Text, const FSlateFontInfo& Font, float WrapWidth);

private:
	void AddScreenWidget(UUserWidget* Widget, int32 ZOrder);

	TArray<FLaidOutWidget> Widgets;
};
