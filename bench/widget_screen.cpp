// Number formatting as widgets do it every frame, and the layout pass with a dump of a full screen
// built from the stand-in's widgets: a clock panel, a watering-can panel with its bar, five pickup
// lines and a hint; an inspect card with icon, two bars and nine lines; a tool bar of eight slots;
// a tutorial card and its controls panel.
#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetTree.h"
#include "Brushes/SlateColorBrush.h"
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
#include "Engine/LocalPlayer.h"
#include "GameFramework/PlayerController.h"
#include "Styling/CoreStyle.h"
#include "Testing/TestWorld.h"
#include "Testing/WidgetScreen.h"
#include "UObject/RuntimeClass.h"

#include <benchmark/benchmark.h>

namespace
{
	// Number formatting depends on the culture. Each benchmark pins English before its loop, so
	// 1234 is written as 1,234 on every machine and timings compare like with like.
	void PinCulture()
	{
		FInternationalization::Get().SetCurrentCulture(TEXT("en"));
	}

	// The can line as the HUD writes it each frame: the same two numbers again and again.
	void BM_CanLineText(benchmark::State& State)
	{
		PinCulture();
		const FText Pattern = NSLOCTEXT("Bench", "CanLine", "Watering can  {0} / {1}");
		for (auto _ : State)
		{
			// The 0.01 is added before rounding down so that a can a hair short of a whole number
			// shows that number: 4.995 becomes 5.005 and then 5, where 4.995 alone would give 4.
			// Only the pattern is made outside the loop; both numbers and the line are made anew
			// in each pass.
			FText Line = FText::Format(Pattern, FText::AsNumber(FMath::FloorToInt(4.995f + 0.01f)), FText::AsNumber(10));
			benchmark::DoNotOptimize(Line);
		}
	}
	BENCHMARK(BM_CanLineText);

	// Formats one unchanging integer, the counterpart to BM_AsNumberNewIntegers: the gap between
	// the two shows what repeating a value saves.
	void BM_AsNumberSameInteger(benchmark::State& State)
	{
		PinCulture();
		for (auto _ : State)
		{
			FText Number = FText::AsNumber(1234);
			benchmark::DoNotOptimize(Number);
		}
	}
	BENCHMARK(BM_AsNumberSameInteger);

	// A new number each time: what ICU itself costs.
	void BM_AsNumberNewIntegers(benchmark::State& State)
	{
		PinCulture();
		// Starts from zero in each run of the function and goes up by one per pass, so no value
		// repeats within a run, and longer runs reach numbers with more digits.
		int32 Value = 0;
		for (auto _ : State)
		{
			FText Number = FText::AsNumber(Value++);
			benchmark::DoNotOptimize(Number);
		}
	}
	BENCHMARK(BM_AsNumberNewIntegers);

	void BM_AsNumberNewFloats(benchmark::State& State)
	{
		PinCulture();
		float Value = 0.0f;
		for (auto _ : State)
		{
			// Steps through 0.37, 0.74, 1.11 and so on, so the fraction digits have to be
			// formatted as well as the whole part.
			FText Number = FText::AsNumber(Value += 0.37f);
			benchmark::DoNotOptimize(Number);
		}
	}
	BENCHMARK(BM_AsNumberNewFloats);

	// Builds screens in the trees of widgets of one concrete run-time class.
	struct FScreenBuilder
	{
		// Borrowed from the widget, and the owner of all that the helpers below construct. The
		// builder itself lives only for the length of one Build function.
		UWidgetTree* Tree = nullptr;
		UCanvasPanel* Root = nullptr;

		// The widget must already have its tree, as it is used at once. The new canvas becomes the
		// tree's root, so a second builder on the same widget would replace the first one's
		// screen.
		explicit FScreenBuilder(UUserWidget* Widget) : Tree(Widget->WidgetTree)
		{
			Root = Tree->ConstructWidget<UCanvasPanel>(UCanvasPanel::StaticClass(), TEXT("Root"));
			Tree->RootWidget = Root;
		}
		// Makes a text block that is not attached to anything yet; the caller has to put it into a
		// panel, or it takes no part in the layout.
		UTextBlock* Text(const TCHAR* Value, float Size, bool bBold = true)
		{
			UTextBlock* Block = Tree->ConstructWidget<UTextBlock>();
			Block->SetText(FText::FromString(Value));
			Block->SetFont(FCoreStyle::GetDefaultFontStyle(bBold ? TEXT("Bold") : TEXT("Regular"), Size));
			Block->SetShadowOffset(FVector2D(1.0f, 1.0f));
			Block->SetShadowColorAndOpacity(FLinearColor(0.0f, 0.0f, 0.0f, 0.75f));
			return Block;
		}
		UBorder* Panel(const FMargin& Padding)
		{
			UBorder* Border = Tree->ConstructWidget<UBorder>();
			Border->SetBrushColor(FLinearColor(0.035f, 0.038f, 0.042f, 0.78f));
			Border->SetPadding(Padding);
			return Border;
		}
		UProgressBar* Bar(float Percent)
		{
			UProgressBar* ProgressBar = Tree->ConstructWidget<UProgressBar>();
			// The style setters change WidgetStyle in place and return it, which is why the two
			// calls can be chained.
			ProgressBar->WidgetStyle.SetBackgroundImage(FSlateColorBrush(FLinearColor(0.0f, 0.0f, 0.0f, 0.55f))).SetFillImage(FSlateColorBrush(FLinearColor::White));
			ProgressBar->SetPercent(Percent);
			return ProgressBar;
		}
		// Wraps the content in a box of fixed size. A width or height of zero leaves that side
		// free: Sized(Column, 310, 0) fixes the width at 310 and lets the height follow the
		// content.
		USizeBox* Sized(UWidget* Content, float Width, float Height)
		{
			USizeBox* Box = Tree->ConstructWidget<USizeBox>();
			if (Width > 0.0f) Box->SetWidthOverride(Width);
			if (Height > 0.0f) Box->SetHeightOverride(Height);
			Box->SetContent(Content);
			return Box;
		}
		// Puts the child on the canvas at its own desired size. Anchors pick a point of the
		// screen, Alignment the point of the child that goes there, as a fraction of its size, and
		// Position the offset between them. The can panel uses (1, 1), (1, 1) and (-32, -150), so
		// its bottom right corner lies 32 left of and 150 above that corner of the screen.
		void Place(UWidget* Child, FAnchors Anchors, FVector2D Alignment, FVector2D Position)
		{
			UCanvasPanelSlot* CanvasSlot = Root->AddChildToCanvas(Child);
			CanvasSlot->SetAnchors(Anchors);
			CanvasSlot->SetAlignment(Alignment);
			CanvasSlot->SetPosition(Position);
			CanvasSlot->SetAutoSize(true);
		}
	};

	void BuildHud(UUserWidget* Widget)
	{
		FScreenBuilder B(Widget);
		UBorder* Clock = B.Panel(FMargin(16, 6, 16, 7));
		Clock->SetContent(B.Text(TEXT("Day 12  \u00B7  06:45  \u00B7  Summer, day 5  \u00B7  Rain  \u00B7  time x60"), 12));
		B.Place(Clock, FAnchors(0.5f, 0.0f), FVector2D(0.5f, 0.0f), FVector2D(0, 24));
		// A border takes a single child, so the text and the bar are stacked in a column and the
		// column becomes the content.
		UBorder* Can = B.Panel(FMargin(14, 8, 14, 10));
		UVerticalBox* CanColumn = B.Tree->ConstructWidget<UVerticalBox>();
		CanColumn->AddChildToVerticalBox(B.Text(TEXT("Watering can  5 / 10"), 11));
		CanColumn->AddChildToVerticalBox(B.Sized(B.Bar(0.5f), 190, 8))->SetPadding(FMargin(0, 5, 0, 0));
		Can->SetContent(CanColumn);
		B.Place(Can, FAnchors(1.0f, 1.0f), FVector2D(1.0f, 1.0f), FVector2D(-32, -150));
		UVerticalBox* Pickups = B.Tree->ConstructWidget<UVerticalBox>();
		for (int32 I = 0; I < 5; ++I)
		{
			UBorder* Line = B.Panel(FMargin(10, 4, 14, 4));
			// Goes from 0.2 for the first line to 1.0 for the fifth, like pickups fading out.
			// Opacity affects painting only, so a faint line still takes its full space in the
			// layout.
			Line->SetRenderOpacity(0.2f * (I + 1));
			UHorizontalBox* Row = B.Tree->ConstructWidget<UHorizontalBox>();
			Row->AddChildToHorizontalBox(B.Sized(B.Tree->ConstructWidget<UImage>(), 30, 30))->SetPadding(FMargin(0, 0, 8, 0));
			Row->AddChildToHorizontalBox(B.Text(TEXT("+3  Carrot"), 13))->SetVerticalAlignment(VAlign_Center);
			Line->SetContent(Row);
			UVerticalBoxSlot* LineSlot = Pickups->AddChildToVerticalBox(Line);
			LineSlot->SetPadding(FMargin(0, 3, 0, 3));
			// Keeps each line at its own width against the right edge; the default would stretch
			// it across the column.
			LineSlot->SetHorizontalAlignment(HAlign_Right);
		}
		B.Place(Pickups, FAnchors(1.0f, 0.5f), FVector2D(1.0f, 0.5f), FVector2D(-40, 60));
		UTextBlock* Hint = B.Text(TEXT("Too dry: water it first"), 14);
		Hint->SetJustification(ETextJustify::Center);
		// Anchored at the centre but aligned by its top edge, so the hint begins 120 below the
		// middle of the screen and grows downwards.
		B.Place(Hint, FAnchors(0.5f, 0.5f), FVector2D(0.5f, 0.0f), FVector2D(0, 120));
	}

	void BuildCard(UUserWidget* Widget)
	{
		FScreenBuilder B(Widget);
		UBorder* Card = B.Panel(FMargin(14, 10, 14, 12));
		UVerticalBox* Column = B.Tree->ConstructWidget<UVerticalBox>();
		UHorizontalBox* Header = B.Tree->ConstructWidget<UHorizontalBox>();
		Header->AddChildToHorizontalBox(B.Sized(B.Tree->ConstructWidget<UImage>(), 40, 40))->SetPadding(FMargin(0, 0, 10, 0));
		UVerticalBox* Titles = B.Tree->ConstructWidget<UVerticalBox>();
		Titles->AddChildToVerticalBox(B.Text(TEXT("Carrot"), 15));
		Titles->AddChildToVerticalBox(B.Text(TEXT("Sprout  \u00B7  stage 2 / 4"), 10, false));
		// The titles take the width that the icon and the quality text leave over, which pushes
		// the quality text to the right edge of the card.
		Header->AddChildToHorizontalBox(Titles)->SetSize(FSlateChildSize(ESlateSizeRule::Fill));
		Header->AddChildToHorizontalBox(B.Text(TEXT("Silver"), 11))->SetVerticalAlignment(VAlign_Top);
		Column->AddChildToVerticalBox(Header);
		// No width is given, so the bar stretches over the column, and only its height is fixed.
		Column->AddChildToVerticalBox(B.Sized(B.Bar(0.379f), 0, 8))->SetPadding(FMargin(0, 9, 0, 2));
		Column->AddChildToVerticalBox(B.Text(TEXT("37%  \u00B7  ripe in 5 h"), 10, false));
		Column->AddChildToVerticalBox(B.Sized(B.Bar(0.62f), 0, 6))->SetPadding(FMargin(0, 7, 0, 2));
		for (const TCHAR* Line : {TEXT("Soil moisture 62%  \u00B7  fertility 80%"), TEXT("18 \u00B0C  \u00B7  Summer  \u00B7  sprinkler"),
				 TEXT("Weeds slow it down"), TEXT("[LMB]  Water"), TEXT("[E]  Inspect the soil of this cell")})
		{
			Column->AddChildToVerticalBox(B.Text(Line, 11, false))->SetPadding(FMargin(0, 3, 0, 0));
		}
		// The content is 310 wide and the border adds 14 on each side, so the card measures 338
		// across.
		Card->SetContent(B.Sized(Column, 310, 0));
		// Aligned by the middle of its left edge, the card stays to the right of the screen's
		// centre whatever its height.
		B.Place(Card, FAnchors(0.5f, 0.5f), FVector2D(0.0f, 0.5f), FVector2D(64, 30));
	}

	void BuildToolBar(UUserWidget* Widget)
	{
		FScreenBuilder B(Widget);
		UVerticalBox* Column = B.Tree->ConstructWidget<UVerticalBox>();
		Column->AddChildToVerticalBox(B.Text(TEXT("Carrot 3  Pumpkin 1"), 11))->SetHorizontalAlignment(HAlign_Center);
		Column->AddChildToVerticalBox(B.Text(TEXT("Watering can"), 13))->SetHorizontalAlignment(HAlign_Center);
		UHorizontalBox* Row = B.Tree->ConstructWidget<UHorizontalBox>();
		for (int32 I = 0; I < 8; ++I)
		{
			UBorder* SlotBorder = B.Panel(FMargin(4));
			UOverlay* Layers = B.Tree->ConstructWidget<UOverlay>();
			// An overlay paints its children in the order they were added, so the icon goes in
			// first and the key number and count end up on top of it.
			UOverlaySlot* Icon = Layers->AddChildToOverlay(B.Tree->ConstructWidget<UImage>());
			Icon->SetHorizontalAlignment(HAlign_Fill);
			Icon->SetVerticalAlignment(VAlign_Fill);
			// The string made here is a temporary that lasts until the end of this statement; that
			// is enough, because Text copies the characters before it returns.
			Layers->AddChildToOverlay(B.Text(*FText::AsNumber(I + 1).ToString(), 9));
			UOverlaySlot* Count = Layers->AddChildToOverlay(B.Text(TEXT("12"), 10));
			Count->SetHorizontalAlignment(HAlign_Right);
			Count->SetVerticalAlignment(VAlign_Bottom);
			// With the border's padding of 4 a slot is 68 wide, and with 3 on each side in the row
			// it takes 74, so the eight slots span 592.
			SlotBorder->SetContent(B.Sized(Layers, 60, 60));
			Row->AddChildToHorizontalBox(SlotBorder)->SetPadding(FMargin(3, 0, 3, 0));
		}
		Column->AddChildToVerticalBox(Row)->SetHorizontalAlignment(HAlign_Center);
		B.Place(Column, FAnchors(0.5f, 1.0f), FVector2D(0.5f, 1.0f), FVector2D(0, -28));
	}

	void BuildTutorial(UUserWidget* Widget)
	{
		FScreenBuilder B(Widget);
		UBorder* Card = B.Panel(FMargin(18, 14, 20, 16));
		UVerticalBox* Column = B.Tree->ConstructWidget<UVerticalBox>();
		Column->AddChildToVerticalBox(B.Text(TEXT("OBJECTIVE 1 / 6"), 11));
		Column->AddChildToVerticalBox(B.Text(TEXT("Till the soil   \u2713"), 19))->SetPadding(FMargin(0, 2, 0, 4));
		UTextBlock* Body = B.Text(TEXT("Pick the hoe with 1 and hold the left mouse button on the bare field in front of you until a row of cells is tilled."), 13, false);
		// Wrapping breaks the text at the width it is given, here the 400 of the box made around
		// the column below.
		Body->SetAutoWrapText(true);
		Column->AddChildToVerticalBox(Body);
		Card->SetContent(B.Sized(Column, 400, 0));
		B.Place(Card, FAnchors(0.0f, 0.0f), FVector2D::ZeroVector, FVector2D(36, 36));
		UBorder* Controls = B.Panel(FMargin(14, 10, 14, 10));
		UVerticalBox* Lines = B.Tree->ConstructWidget<UVerticalBox>();
		Lines->AddChildToVerticalBox(B.Text(TEXT("CONTROLS"), 10))->SetPadding(FMargin(0, 0, 0, 4));
		for (const TCHAR* Line : {TEXT("WASD  move"), TEXT("LMB  use the tool"), TEXT("E  interact"), TEXT("1-8  pick a tool")})
		{
			Lines->AddChildToVerticalBox(B.Text(Line, 11, false));
		}
		Controls->SetContent(Lines);
		B.Place(Controls, FAnchors(1.0f, 0.0f), FVector2D(1.0f, 0.0f), FVector2D(-28, 28));
	}

	// Puts four widgets on one local player's screen. The player comes before the widgets because
	// each is created for its controller. All of this runs before a benchmark's loop, so none of
	// it is timed.
	struct FFullScreen
	{
		FTestWorld World{EWorldType::Game};
		ULocalPlayer* Player = nullptr;

		FFullScreen()
		{
			ProcessNewlyLoadedUObjects();
			// The class is built once and kept, although each run of a benchmark makes a new
			// FFullScreen. UUserWidget itself is abstract, so CreateWidget needs a concrete class
			// derived from it. Rooting keeps the class alive between screens.
			static UClass* Class = []
			{
				FRuntimeClassBuilder Builder(UUserWidget::StaticClass(), TEXT("/Temp/BenchWidgets"), TEXT("BenchWidget_C"));
				UClass* Built = Builder.Finalize();
				Built->AddToRoot();
				return Built;
			}();
			World.CreateEmptyWorld();
			Player = World.AddLocalPlayer();
			World.StartPlay();
			int32 ZOrder = 1;
			// Each function fills a widget of its own, and the list order sets the stacking: the
			// tutorial gets 1 and the card 4, on top.
			for (void (*Build)(UUserWidget*) : {&BuildTutorial, &BuildToolBar, &BuildHud, &BuildCard})
			{
				UUserWidget* Widget = CreateWidget<UUserWidget>(Player->PlayerController, Class);
				// The tree is filled before the widget goes on screen, since the Slate widgets are
				// made from the tree as it stands then.
				Build(Widget);
				// The widgets are still laid out and painted, but neither they nor their children
				// take mouse input.
				Widget->SetVisibility(ESlateVisibility::HitTestInvisible);
				Widget->AddToPlayerScreen(ZOrder++);
			}
		}
	};

	void BM_LayoutAndDumpFullScreen(benchmark::State& State)
	{
		PinCulture();
		FFullScreen Screen;
		int64 Widgets = 0;
		for (auto _ : State)
		{
			const FWidgetScreen Laid(Screen.Player);
			FString Dump = Laid.Dump();
			// Laid ends with each pass, so the count is kept outside the loop for the counter.
			Widgets = Laid.GetWidgets().Num();
			benchmark::DoNotOptimize(Dump);
		}
		State.counters["widgets"] = (double)Widgets;
	}
	BENCHMARK(BM_LayoutAndDumpFullScreen)->Unit(benchmark::kMicrosecond);

	// The same pass without the dump; subtracting its time from that of BM_LayoutAndDumpFullScreen
	// gives the cost of the dump.
	void BM_LayoutFullScreen(benchmark::State& State)
	{
		PinCulture();
		FFullScreen Screen;
		for (auto _ : State)
		{
			const FWidgetScreen Laid(Screen.Player);
			benchmark::DoNotOptimize(Laid.GetWidgets().Num());
		}
	}
	BENCHMARK(BM_LayoutFullScreen)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
