/*
 * Checks how a widget tree is laid out, clicked and drawn on a 1920 x 1080 screen. A fixture makes
 * a world with one player and a user widget with a canvas root; a test adds children, sets their
 * slots and then asks for a FWidgetScreen, which answers with rectangles, hits, texts, a dump or
 * an SVG. Expected rectangles are compared as strings, so the numbers in the tables are the
 * results of the layout arithmetic. The tree has to be complete before the screen is taken. The
 * last test hands the SVG to Python's XML parser for an independent reading.
 */
#include "WidgetTestKit.h"
#include "WidgetTestTypes.h"

#include "Blueprint/WidgetTree.h"
#include "Brushes/SlateColorBrush.h"
#include "Components/Border.h"
#include "Components/CanvasPanel.h"
#include "Components/CanvasPanelSlot.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/OverlaySlot.h"
#include "Components/ProgressBar.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Components/VerticalBoxSlot.h"
#include "Styling/CoreStyle.h"
#include "Testing/WidgetScreen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

using namespace VeWidgetTest;

namespace
{
	// A user widget whose tree the test builds: a canvas root, widgets placed on it by hand.
	struct FScreenFixture
	{
		// Declared before Widget, whose initializer asks this world for its first player's
		// controller; members are initialized in the order of their declaration.
		FPlayersWorld World;
		UProbeWidget* Widget = CreateWidget<UProbeWidget>(World.PC(0), UProbeWidget::StaticClass());
		UCanvasPanel* Root = nullptr;

		FScreenFixture()
		{
			Root = Construct<UCanvasPanel>(TEXT("Root"));
			Widget->WidgetTree->RootWidget = Root;
		}
		template <typename T>
		T* Construct(const TCHAR* Name = nullptr)
		{
			// Made through the widget's own tree, which is what lets the click test find widgets
			// by name later. Without a name it passes NAME_None, so several unnamed widgets can be
			// made in one tree.
			return Widget->WidgetTree->ConstructWidget<T>(T::StaticClass(), Name ? FName(Name) : NAME_None);
		}
		UTextBlock* Text(const TCHAR* Name, const TCHAR* Value, float Size = 12.0f, bool bBold = false)
		{
			UTextBlock* Block = Construct<UTextBlock>(Name);
			Block->SetText(FText::FromString(Value));
			Block->SetFont(FCoreStyle::GetDefaultFontStyle(bBold ? TEXT("Bold") : TEXT("Regular"), Size));
			return Block;
		}
		// Puts a child on the canvas root. A zero size, which is the default, turns auto size on,
		// so the child gets the size it asks for; another size is used as given. For example, the
		// 300 x 200 column keeps that size, while the "Panel" border shrinks around its text.
		UCanvasPanelSlot* Place(UWidget* Child, FAnchors Anchors, FVector2D Alignment, FVector2D Position, FVector2D Size = FVector2D::ZeroVector)
		{
			UCanvasPanelSlot* CanvasSlot = Root->AddChildToCanvas(Child);
			CanvasSlot->SetAnchors(Anchors);
			CanvasSlot->SetAlignment(Alignment);
			CanvasSlot->SetPosition(Position);
			CanvasSlot->SetAutoSize(Size.IsZero());
			CanvasSlot->SetSize(Size);
			return CanvasSlot;
		}
		// Builds a new screen from the tree as it stands at the call, so tests change visibility,
		// opacity or translation first and call this afterwards.
		FWidgetScreen Screen() const { return FWidgetScreen(Widget); }
	};

	// "(x, y, w x h)" of a widget as laid out, or "none".
	std::string RectOf(const FWidgetScreen& Screen, const UWidget* Widget)
	{
		// Find gives null for a widget that was not laid out, such as a hidden or collapsed one;
		// the word "none" lets the tables expect that like a rectangle.
		const FLaidOutWidget* Entry = Screen.Find(Widget);
		if (!Entry)
		{
			return "none";
		}
		char Buffer[128];
		// %g writes six significant digits without trailing zeros, so small float errors vanish
		// and a width of 76.8 compares equal as text.
		std::snprintf(Buffer, sizeof(Buffer), "(%g, %g, %g x %g)", Entry->Position.X, Entry->Position.Y, Entry->Size.X, Entry->Size.Y);
		return Buffer;
	}
}

// On an axis whose two anchors are equal, the offsets are a position and a size, and the alignment
// shifts the child back by that share of its size. Centred: 960 - 0.5 * 100 = 910 and 540 - 0.5 *
// 40 = 520. Bottom right: 1920 - 32 - 100 = 1788 and 1080 - 150 - 40 = 890. On a stretched axis
// the offsets are margins on both sides and the alignment does not matter: 1920 - 10 - 30 = 1880
// wide and 1080 - 20 - 40 = 1020 high.
TEST(WidgetLayout, CanvasChildrenByAnchorsAlignmentAndOffsets)
{
	struct FCase
	{
		const char* What;
		FAnchors Anchors;
		FVector2D Alignment;
		FMargin Offsets;
		const char* Expected;
	};
	const FCase Cases[] = {
		{"top left", FAnchors(0.0f, 0.0f), FVector2D(0.0f, 0.0f), FMargin(10, 20, 100, 40), "(10, 20, 100 x 40)"},
		{"centre, centred", FAnchors(0.5f, 0.5f), FVector2D(0.5f, 0.5f), FMargin(0, 0, 100, 40), "(910, 520, 100 x 40)"},
		{"bottom right, its corner there", FAnchors(1.0f, 1.0f), FVector2D(1.0f, 1.0f), FMargin(-32, -150, 100, 40), "(1788, 890, 100 x 40)"},
		{"top centre", FAnchors(0.5f, 0.0f), FVector2D(0.5f, 0.0f), FMargin(0, 24, 100, 40), "(910, 24, 100 x 40)"},
		{"stretched both ways", FAnchors(0.0f, 0.0f, 1.0f, 1.0f), FVector2D(0.5f, 0.5f), FMargin(10, 20, 30, 40), "(10, 20, 1880 x 1020)"},
		{"stretched along the bottom", FAnchors(0.0f, 1.0f, 1.0f, 1.0f), FVector2D(0.0f, 1.0f), FMargin(10, -50, 10, 40), "(10, 990, 1900 x 40)"},
	};
	for (const FCase& Case : Cases)
	{
		// A new fixture for each case, so that no child or slot setting carries over from the
		// previous one.
		FScreenFixture F;
		UBorder* Child = F.Construct<UBorder>(TEXT("Child"));
		UCanvasPanelSlot* CanvasSlot = F.Root->AddChildToCanvas(Child);
		CanvasSlot->SetAnchors(Case.Anchors);
		CanvasSlot->SetAlignment(Case.Alignment);
		// Offsets are set whole rather than through Place, because right and bottom mean a size or
		// a margin depending on the anchors.
		CanvasSlot->SetOffsets(Case.Offsets);
		EXPECT_EQ(RectOf(F.Screen(), Child), Case.Expected) << Case.What;
		EXPECT_EQ(RectOf(F.Screen(), F.Widget), "(0, 0, 1920 x 1080)") << "a widget on a screen fills it";
	}
}

TEST(WidgetLayout, AutoSizePaddingSizeBoxesAndFill)
{
	FScreenFixture F;
	// Texts of size 12 are 16 units high in points at 96 dpi, a line 19; bold "Day 1" is 5 x 8.96 wide.
	UBorder* Panel = F.Construct<UBorder>(TEXT("Panel"));
	Panel->SetPadding(FMargin(16, 6, 16, 7));
	UTextBlock* Clock = F.Text(TEXT("Clock"), TEXT("Day 1"), 12.0f, true);
	Panel->SetContent(Clock);
	// The panel's size comes from its text and padding: 44.8 + 16 + 16 = 76.8 wide and 19 + 6 + 7
	// = 32 high. Centred on 960 it starts at 960 - 38.4 = 921.6, and the text lies 16 further
	// right and 6 further down, at (937.6, 30).
	F.Place(Panel, FAnchors(0.5f, 0.0f), FVector2D(0.5f, 0.0f), FVector2D(0.0f, 24.0f));

	UVerticalBox* Column = F.Construct<UVerticalBox>(TEXT("Column"));
	// The column starts at y = 100 and stacks downwards: the text takes 19, the bar box comes
	// after 5 of padding at 124 and takes 8, and the wide box takes 10 from 132. The text with the
	// Fill rule starts at 142 and gets what is left up to 300, which is 158.
	F.Place(Column, FAnchors(0.0f, 0.0f), FVector2D::ZeroVector, FVector2D(100.0f, 100.0f), FVector2D(300.0f, 200.0f));
	UTextBlock* Top = F.Text(TEXT("Top"), TEXT("abc"));
	Column->AddChildToVerticalBox(Top)->SetHorizontalAlignment(HAlign_Left);
	USizeBox* BarBox = F.Construct<USizeBox>(TEXT("BarBox"));
	BarBox->SetWidthOverride(190.0f);
	BarBox->SetHeightOverride(8.0f);
	UProgressBar* Bar = F.Construct<UProgressBar>(TEXT("Bar"));
	BarBox->SetContent(Bar);
	UVerticalBoxSlot* BarSlot = Column->AddChildToVerticalBox(BarBox);
	BarSlot->SetPadding(FMargin(0, 5, 0, 0));
	// Left alignment keeps the box at its own width of 190. The "Wide" box below sets no alignment
	// and is stretched to the column's 300.
	BarSlot->SetHorizontalAlignment(HAlign_Left);
	USizeBox* Wide = F.Construct<USizeBox>(TEXT("Wide"));
	Wide->SetHeightOverride(10.0f);
	Column->AddChildToVerticalBox(Wide);
	UTextBlock* Rest = F.Text(TEXT("Rest"), TEXT("rest"));
	Column->AddChildToVerticalBox(Rest)->SetSize(FSlateChildSize(ESlateSizeRule::Fill));
	// A wrapping text breaks at the width it gets: 12 characters of 8.32 in 100.
	USizeBox* Narrow = F.Construct<USizeBox>(TEXT("Narrow"));
	Narrow->SetWidthOverride(100.0f);
	// All 14 characters would need 116.48, but the first nine need 74.88, so the break falls
	// before "cccc". Two lines of 19 make the box 38 high.
	UTextBlock* Wrapped = F.Text(TEXT("Wrapped"), TEXT("aaaa bbbb cccc"));
	Wrapped->SetAutoWrapText(true);
	Narrow->SetContent(Wrapped);
	F.Place(Narrow, FAnchors(0.0f, 0.0f), FVector2D::ZeroVector, FVector2D(500.0f, 0.0f));

	const FWidgetScreen Screen = F.Screen();
	struct FCase
	{
		const UWidget* Widget;
		const char* Expected;
	};
	const FCase Cases[] = {
		{Panel, "(921.6, 24, 76.8 x 32)"},
		{Clock, "(937.6, 30, 44.8 x 19)"},
		{Top, "(100, 100, 24.96 x 19)"},
		{BarBox, "(100, 124, 190 x 8)"},
		{Bar, "(100, 124, 190 x 8)"},
		{Wide, "(100, 132, 300 x 10)"},
		{Rest, "(100, 142, 300 x 158)"},
		{Narrow, "(500, 0, 100 x 38)"},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(RectOf(Screen, Case.Widget), Case.Expected) << Case.Widget->GetName().ToUtf8();
	}
	// Stops the test here if the text was not laid out, since the next line dereferences the
	// entry.
	ASSERT_NE(Screen.Find(Wrapped), nullptr);
	EXPECT_EQ(FString::Join(Screen.Find(Wrapped)->Lines, TEXT("|")).ToUtf8(), "aaaa bbbb|cccc");
}

// Three texts of 19 are stacked from the top. A hidden middle one still pushes the last to 38, a
// collapsed one lets it move up to 19, and in both cases the middle one has no rectangle and its
// text is not listed.
TEST(WidgetLayout, CollapsedTakesNoRoomHiddenKeepsItsRoomNeitherIsShown)
{
	struct FCase
	{
		ESlateVisibility Middle;
		const char* MiddleRect;
		const char* LastRect;
	};
	const FCase Cases[] = {
		{ESlateVisibility::Visible, "(0, 19, 24.96 x 19)", "(0, 38, 24.96 x 19)"},
		{ESlateVisibility::Hidden, "none", "(0, 38, 24.96 x 19)"},
		{ESlateVisibility::Collapsed, "none", "(0, 19, 24.96 x 19)"},
	};
	for (const FCase& Case : Cases)
	{
		FScreenFixture F;
		UVerticalBox* Column = F.Construct<UVerticalBox>(TEXT("Column"));
		F.Place(Column, FAnchors(0.0f, 0.0f), FVector2D::ZeroVector, FVector2D::ZeroVector);
		UTextBlock* Texts[] = {F.Text(TEXT("A"), TEXT("aaa")), F.Text(TEXT("B"), TEXT("bbb")), F.Text(TEXT("C"), TEXT("ccc"))};
		for (UTextBlock* Text : Texts)
		{
			Column->AddChildToVerticalBox(Text)->SetHorizontalAlignment(HAlign_Left);
		}
		// Set after the text has joined the column and before the screen is taken, so the layout
		// sees the new visibility.
		Texts[1]->SetVisibility(Case.Middle);
		const FWidgetScreen Screen = F.Screen();
		EXPECT_EQ(RectOf(Screen, Texts[1]), Case.MiddleRect) << (int32)Case.Middle;
		EXPECT_EQ(RectOf(Screen, Texts[2]), Case.LastRect) << (int32)Case.Middle;
		EXPECT_EQ(Screen.GetVisibleTexts().Contains(TEXT("bbb")), Case.Middle == ESlateVisibility::Visible);
	}
}

TEST(WidgetLayout, ClicksReachTheTopmostWidgetThatTakesThem)
{
	// A button (border) at the top left with an icon inside its padding and a label over both.
	struct FCase
	{
		const char* What;
		std::function<void(FScreenFixture&)> Setup;
		FVector2D Point;
		const char* Expected;
	};
	// Looks widgets up by name when a case's Setup runs, because the table is built before any
	// case's widgets exist. The Setup functions hold this lambda by reference, which works as both
	// live until the test ends.
	const auto Find = [](FScreenFixture& F, const TCHAR* Name) { return F.Widget->WidgetTree->FindWidget(FName(Name)); };
	const FCase Cases[] = {
		{"on the icon", [](FScreenFixture&) {}, FVector2D(50, 20), "Icon"},
		{"on the button's padding", [](FScreenFixture&) {}, FVector2D(1, 1), "Button"},
		{"outside: through to the game", [](FScreenFixture&) {}, FVector2D(500, 500), "none"},
		{"a self-hit-test-invisible button", [&](FScreenFixture& F) { Find(F, TEXT("Button"))->SetVisibility(ESlateVisibility::SelfHitTestInvisible); }, FVector2D(1, 1), "none"},
		{"its icon still takes clicks", [&](FScreenFixture& F) { Find(F, TEXT("Button"))->SetVisibility(ESlateVisibility::SelfHitTestInvisible); }, FVector2D(50, 20), "Icon"},
		{"a hit-test-invisible button", [&](FScreenFixture& F) { Find(F, TEXT("Button"))->SetVisibility(ESlateVisibility::HitTestInvisible); }, FVector2D(50, 20), "none"},
		{"a hit-test-invisible widget", [](FScreenFixture& F) { F.Widget->SetVisibility(ESlateVisibility::HitTestInvisible); }, FVector2D(50, 20), "none"},
		{"a hidden icon", [&](FScreenFixture& F) { Find(F, TEXT("Icon"))->SetVisibility(ESlateVisibility::Hidden); }, FVector2D(50, 20), "Button"},
		{"moved by its render translation", [&](FScreenFixture& F) { Find(F, TEXT("Button"))->SetRenderTranslation(FVector2D(200, 0)); }, FVector2D(250, 20), "Icon"},
	};
	for (const FCase& Case : Cases)
	{
		// The button covers (0, 0) to (100, 40). The point (1, 1) falls into its padding, while
		// (50, 20) falls on the icon, which fills the inside. Self-hit-test-invisible lets clicks
		// through the button itself but not through its icon; hit-test-invisible takes the
		// children out as well. Moved by 200, the button spans x from 200 to 300, so the icon is
		// hit at 250.
		FScreenFixture F;
		UBorder* Button = F.Construct<UBorder>(TEXT("Button"));
		F.Place(Button, FAnchors(0.0f, 0.0f), FVector2D::ZeroVector, FVector2D::ZeroVector, FVector2D(100, 40));
		UOverlay* Layers = F.Construct<UOverlay>(TEXT("Layers"));
		Button->SetContent(Layers);
		UOverlaySlot* IconSlot = Layers->AddChildToOverlay(F.Construct<UImage>(TEXT("Icon")));
		// Filling both ways stretches the icon over the whole inside of the button, so that (50,
		// 20) is on it whatever size the image asks for.
		IconSlot->SetHorizontalAlignment(HAlign_Fill);
		IconSlot->SetVerticalAlignment(VAlign_Fill);
		Layers->AddChildToOverlay(F.Text(TEXT("Label"), TEXT("Go")));
		// Runs on the finished tree, so the names it looks up exist, and before the screen is
		// taken, so the hit test sees its change.
		Case.Setup(F);
		// The screen is a temporary, but the widget it returns belongs to the fixture's tree and
		// can still be used on the next line.
		const UWidget* Hit = F.Screen().HitTest(Case.Point);
		EXPECT_EQ(Hit ? Hit->GetName().ToUtf8() : "none", Case.Expected) << Case.What;
	}
}

// A child's opacity is multiplied by its parent's, 0.5 * 0.5 = 0.25, and a parent's translation
// moves the child along. The card's left edge is 960 + 64 - 12 = 1012, so its text starts at 1016.
// The text is centred on 540 + 30 = 570, which puts its top at 570 - 9.5 = 560.5, and "Carrot" is
// 6 * 8.32 = 49.92 wide.
TEST(WidgetLayout, OpacityMultipliesAndTranslationMovesWhatIsInside)
{
	FScreenFixture F;
	UBorder* Card = F.Construct<UBorder>(TEXT("Card"));
	F.Place(Card, FAnchors(0.5f, 0.5f), FVector2D(0.0f, 0.5f), FVector2D(64.0f, 30.0f));
	UTextBlock* Name = F.Text(TEXT("Name"), TEXT("Carrot"));
	Card->SetContent(Name);
	Card->SetRenderOpacity(0.5f);
	Card->SetRenderTranslation(FVector2D(-12.0f, 0.0f));
	Name->SetRenderOpacity(0.5f);
	const FWidgetScreen Screen = F.Screen();
	// Both entries are dereferenced below, so a missing one has to end the test here.
	ASSERT_TRUE(Screen.Find(Card) && Screen.Find(Name));
	EXPECT_FLOAT_EQ(Screen.Find(Name)->Opacity, 0.25f);
	EXPECT_FLOAT_EQ(Screen.Find(Card)->Position.X, 960.0f + 64.0f - 12.0f);
	EXPECT_FLOAT_EQ(Screen.Find(Name)->Position.X, 960.0f + 64.0f - 12.0f + 4.0f) << "the border's default padding is 4 across";

	// The dump gives the text its multiplied opacity of 0.25. The leading spaces in the searches
	// are a minimum, as a line indented more deeply contains them too.
	const std::string Dump = Screen.Dump().ToUtf8();
	EXPECT_NE(Dump.find("ProbeWidget"), std::string::npos) << Dump;
	EXPECT_NE(Dump.find("    TextBlock Name self-hit-test-invisible opacity=0.25 rect=(1016, 560.5, 49.92 x 19) text=\"Carrot\" colour=(1, 1, 1, 1)"), std::string::npos) << Dump;
	EXPECT_NE(Dump.find("  Border Card visible opacity=0.5"), std::string::npos) << Dump;
}

TEST(WidgetPicture, TheSvgIsWellFormedAndShowsEveryVisibleText)
{
	FScreenFixture F;
	UVerticalBox* Column = F.Construct<UVerticalBox>(TEXT("Column"));
	F.Place(Column, FAnchors(0.5f, 0.0f), FVector2D(0.5f, 0.0f), FVector2D(0.0f, 24.0f));
	// Texts that are hard to carry in XML: characters outside ASCII, runs of spaces, markup
	// characters with both kinds of quotes, and a control character that XML 1.0 does not allow.
	const TCHAR* Shown[] = {
		TEXT("Day 1  \u00B7  06:00  \u00B7  Spring, day 1"),
		TEXT("<b>Tom & \"Jerry\" 'say' </b>"),
		TEXT("Till the soil   \u2713"),
		TEXT("control\u0001 char"),
	};
	for (const TCHAR* Text : Shown)
	{
		// Made without a name, since one name for the four blocks of this loop would clash.
		UTextBlock* Block = F.Text(nullptr, Text, 14.0f, true);
		Block->SetShadowColorAndOpacity(FLinearColor(0, 0, 0, 0.75f));
		Block->SetJustification(ETextJustify::Center);
		Column->AddChildToVerticalBox(Block);
	}
	UTextBlock* Hidden = F.Text(TEXT("Hidden"), TEXT("not shown"));
	Hidden->SetVisibility(ESlateVisibility::Hidden);
	Column->AddChildToVerticalBox(Hidden);
	UBorder* Card = F.Construct<UBorder>(TEXT("Card"));
	Card->SetBrushColor(FLinearColor(0.035f, 0.038f, 0.042f, 0.86f));
	F.Place(Card, FAnchors(0.5f, 0.5f), FVector2D(0.0f, 0.5f), FVector2D(64.0f, 30.0f));
	USizeBox* CardWidth = F.Construct<USizeBox>();
	// At 8.32 a character, 310 holds 37. "Weeds: pull them before planting," has 33 and fits, but
	// with " then" it would have 38, so "then sow" goes to a second line.
	CardWidth->SetWidthOverride(310.0f);
	Card->SetContent(CardWidth);
	UVerticalBox* Lines = F.Construct<UVerticalBox>(TEXT("Lines"));
	CardWidth->SetContent(Lines);
	USizeBox* BarBox = F.Construct<USizeBox>();
	BarBox->SetHeightOverride(8.0f);
	UProgressBar* Bar = F.Construct<UProgressBar>();
	Bar->WidgetStyle.SetBackgroundImage(FSlateColorBrush(FLinearColor(0, 0, 0, 0.55f))).SetFillImage(FSlateColorBrush(FLinearColor::White));
	Bar->SetPercent(0.379f);
	BarBox->SetContent(Bar);
	Lines->AddChildToVerticalBox(BarBox);
	UTextBlock* Wrapped = F.Text(TEXT("Wrapped"), TEXT("Weeds: pull them before planting, then sow"));
	Wrapped->SetAutoWrapText(true);
	Lines->AddChildToVerticalBox(Wrapped);

	const FWidgetScreen Screen = F.Screen();
	// The folder and both files in it are removed by the destructor when the test ends, after
	// Python has read them.
	FTempContent Folder;
	const std::filesystem::path Svg = Folder.Dir / "screen.svg";
	const std::filesystem::path Expected = Folder.Dir / "expected.txt";
	// The stream is a temporary that closes at the end of this statement, so the picture is
	// completely written before Python opens it.
	std::ofstream(Svg) << Screen.ToSvg().ToUtf8();
	{
		// The braces close this file before the command runs; otherwise its last lines might still
		// be in the buffer.
		std::ofstream Out(Expected);
		for (const FLaidOutWidget& Entry : Screen.GetWidgets())
		{
			for (const FString& Line : Entry.Lines)
			{
				// The expected lines leave out the control character, because the picture has to
				// drop it to stay well-formed.
				Out << Line.Replace(TEXT("\u0001"), TEXT("")).ToUtf8() << "\n";
			}
		}
	}
	// Four texts from the loop and the wrapped one, which counts once here however many lines it
	// has. The hidden text is not among them.
	EXPECT_EQ(Screen.GetVisibleTexts().Num(), 5);
	EXPECT_GT(Screen.Find(Wrapped)->Lines.Num(), 1) << "the card's width wraps it";

	// Python's XML parser reads the picture and lists its texts; every line shown must be there.
	const std::string Command = std::string(VE_PYTHON) + " -c \"import sys, xml.etree.ElementTree as E\n"
		"root = E.parse(sys.argv[1]).getroot()\n"
		"assert root.tag == '{http://www.w3.org/2000/svg}svg', root.tag\n"
		"texts = {t.text or '' for t in root.iter('{http://www.w3.org/2000/svg}text')}\n"
		"missing = [l for l in open(sys.argv[2], encoding='utf-8').read().split(chr(10)) if l and l not in texts]\n"
		"assert 'not shown' not in texts\n"
		"assert not missing, missing\n"
		"print(len(texts))\" " + Svg.string() + " " + Expected.string() + " 2>&1";
	// The command sends its error output into the same pipe, so a failed Python assertion shows up
	// in the test's message.
	FILE* Pipe = popen(Command.c_str(), "r");
	ASSERT_NE(Pipe, nullptr);
	std::string Output;
	char Buffer[512];
	while (size_t Read = fread(Buffer, 1, sizeof(Buffer), Pipe))
	{
		Output.append(Buffer, Read);
	}
	// pclose waits for Python and returns its exit status, which is not zero when the parser or
	// one of the assertions fails.
	EXPECT_EQ(pclose(Pipe), 0) << Output;
	// Python prints the size of a set, so a string drawn more than once in the picture counts
	// once.
	EXPECT_EQ(Output, "6\n") << "four texts and two wrapped lines";
}
