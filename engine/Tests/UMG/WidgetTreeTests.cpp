/*
 * Makes widgets in a test world through CreateWidget and checks what the widget tree, the property
 * binding and the screen tick do with them. The classes are native ones or come from the text
 * asset below, which is written to temporary content before it is loaded. The probe widgets count
 * their callbacks, and the tick test reads a shared log that it empties just before the measured
 * tick. The last test stands apart and checks the engine font and the default font style.
 */
#include "WidgetTestKit.h"
#include "WidgetTestTypes.h"

#include "Blueprint/WidgetTree.h"
#include "Components/CanvasPanel.h"
#include "Components/CanvasPanelSlot.h"
#include "Components/VerticalBoxSlot.h"
#include "Engine/Font.h"
#include "Engine/World.h"
#include "Styling/CoreStyle.h"
#include "Stats/Stats.h"
#include "Tickable.h"
#include "UObject/SoftObjectPtr.h"

#include <gtest/gtest.h>

using namespace VeWidgetTest;

namespace
{
	// A designer tree: a canvas holding a card (a border) around a panel (a vertical box) with the
	// title, the panel's slot padded; and a widget no panel holds.
	const char* const DesignerClass = R"(Begin Class Name=WBP_Tree_C Parent=/Script/UMGTests.TreeProbeWidget
	Begin Object Class=/Script/UMG.WidgetTree Name=WidgetTree
		RootWidget=Root
		Begin Object Class=/Script/UMG.CanvasPanel Name=Root
			+Slots=CardSlot
			Begin Object Class=/Script/UMG.CanvasPanelSlot Name=CardSlot
				Content=Card
				bAutoSize=True
				LayoutData=(Offsets=(Left=64,Top=30),Anchors=(Minimum=(X=0.5,Y=0.5),Maximum=(X=0.5,Y=0.5)),Alignment=(X=0,Y=0.5))
			End Object
		End Object
		Begin Object Class=/Script/UMG.Border Name=Card
			BrushColor=(R=0.1,G=0.2,B=0.3,A=0.8)
			+Slots=CardContent
			Begin Object Class=/Script/UMG.BorderSlot Name=CardContent
				Content=Panel
			End Object
		End Object
		Begin Object Class=/Script/UMG.VerticalBox Name=Panel
			+Slots=TitleSlot
			Begin Object Class=/Script/UMG.VerticalBoxSlot Name=TitleSlot
				Content=Title
				Padding=(Left=0,Top=5,Right=0,Bottom=0)
			End Object
		End Object
		Begin Object Class=/Script/UMG.TextBlock Name=Title
			Text=NSLOCTEXT("Tests", "Title", "Carrot")
		End Object
		Begin Object Class=/Script/UMG.TextBlock Name=Loose
		End Object
	End Object
End Class
)";

	// Registers itself with the engine's tickables when constructed and leaves them when
	// destroyed, so a local instance takes part in ticks for the length of one test.
	struct FLogTickable : FTickableGameObject
	{
		virtual void Tick(float) override { TickLog().Add(TEXT("tickable")); }
		// An empty stat id: this tick is not profiled.
		virtual TStatId GetStatId() const override { return TStatId(); }
	};
}

TEST(WidgetTrees, ANativeClassBuildsItsTreeOnceInsideCreation)
{
	FPlayersWorld World;
	UTreeProbeWidget* Widget = CreateWidget<UTreeProbeWidget>(World.PC(0), UTreeProbeWidget::StaticClass());
	ASSERT_NE(Widget, nullptr);
	ASSERT_NE(Widget->WidgetTree, nullptr);
	EXPECT_EQ(Widget->Initializations, 1);
	EXPECT_EQ(Widget->Builds, 1);
	// FindDesignerTree finds nothing for this class, so the binding step searches a tree without a
	// root and leaves Title unset.
	EXPECT_FALSE(Widget->bTitleBoundOnInit) << "a native class's tree starts empty";
	EXPECT_EQ(Widget->WidgetTree->RootWidget, Widget->WidgetTree->FindWidget(TEXT("Root")));
	UTextBlock* Title = Widget->WidgetTree->FindWidget<UTextBlock>(TEXT("Title"));
	ASSERT_NE(Title, nullptr);
	// Here the title sits directly in the card; the designer class has a panel between the two.
	EXPECT_EQ(Title->GetParent(), Widget->WidgetTree->FindWidget(TEXT("Card")));
	EXPECT_EQ(Widget->WidgetTree->FindWidget(TEXT("Nothing")), nullptr);

	// CreateWidgetInstance has already called Initialize, so a second call returns false before it
	// can replace the tree.
	EXPECT_FALSE(Widget->Initialize()) << "initialized once";
	EXPECT_TRUE(Widget->AddToPlayerScreen());
	EXPECT_EQ(Widget->Initializations, 1);
	EXPECT_EQ(Widget->Builds, 1);
	// Creation alone does not construct: NativeConstruct runs at the end of AddToPlayerScreen.
	EXPECT_EQ(Widget->Constructs, 1);

	// A name in use gets a unique one instead of replacing the widget that has it.
	UTextBlock* Second = Widget->WidgetTree->ConstructWidget<UTextBlock>(UTextBlock::StaticClass(), TEXT("Title"));
	ASSERT_NE(Second, nullptr);
	EXPECT_NE(Second, Title);
	EXPECT_NE(Second->GetFName(), Title->GetFName());
	// A border holds one widget: a second child is refused, not added beside the first.
	UPanelWidget* Card = Widget->WidgetTree->FindWidget<UPanelWidget>(TEXT("Card"));
	ASSERT_NE(Card, nullptr);
	// AddChild refuses before it detaches or changes anything, so the card keeps its slot and
	// Title stays at index 0.
	EXPECT_EQ(Card->AddChild(Second), nullptr);
	EXPECT_EQ(Card->GetChildrenCount(), 1);
	EXPECT_EQ(Card->GetChildAt(0), Title);
	EXPECT_EQ(Widget->WidgetTree->ConstructWidget<UPanelWidget>(UPanelWidget::StaticClass()), nullptr) << "an abstract class";
}

TEST(WidgetTrees, ADesignerClassGetsACopyOfItsTreeAndItsPropertiesBound)
{
	FTempContent Content;
	// The file has to exist before LoadSynchronous below resolves the path that names it.
	Content.Write("WBP_Tree.vasset", DesignerClass);
	FPlayersWorld World;
	UClass* Class = TSoftClassPtr<UTreeProbeWidget>(FSoftObjectPath(TEXT("/VeWidgets/WBP_Tree.WBP_Tree_C"))).LoadSynchronous();
	ASSERT_NE(Class, nullptr);
	// Looks in the same place as FindDesignerTree: a subobject of the class default object with
	// this name.
	const UWidgetTree* Designer = FindObject<UWidgetTree>(Class->GetDefaultObject(), TEXT("WidgetTree"));
	ASSERT_NE(Designer, nullptr);

	// Two widgets of one class show that the copies are separate from each other as well as from
	// the designer tree.
	UTreeProbeWidget* First = CreateWidget<UTreeProbeWidget>(World.PC(0), Class);
	UTreeProbeWidget* Second = CreateWidget<UTreeProbeWidget>(World.PC(0), Class);
	ASSERT_TRUE(First && Second);
	for (UTreeProbeWidget* Widget : {First, Second})
	{
		EXPECT_EQ(Widget->Initializations, 1);
		EXPECT_EQ(Widget->Builds, 0) << "the designer tree is kept";
		EXPECT_TRUE(Widget->bTitleBoundOnInit) << "bound before NativeOnInitialized";
		ASSERT_NE(Widget->Title, nullptr);
		// IsIn follows the chain of outers, so this fails if the property still points at the
		// designer's title.
		EXPECT_TRUE(Widget->Title->IsIn(Widget->WidgetTree)) << "the widget's own copy";
		EXPECT_EQ(Widget->Title->GetText().ToString().ToUtf8(), "Carrot");
		ASSERT_NE(Widget->Card, nullptr);
		EXPECT_EQ(Widget->Card->BrushColor, FLinearColor(0.1f, 0.2f, 0.3f, 0.8f));
		// The names match, so it is the IsA check in Initialize that leaves this property null.
		EXPECT_EQ(Widget->Panel, nullptr) << "a widget of another class than the property's is not bound";
		EXPECT_EQ(Widget->WidgetTree->FindWidget(TEXT("Loose")), nullptr) << "only what the root holds is copied";

		// The copy is joined up within itself: root, slots and parents.
		UCanvasPanel* Root = Cast<UCanvasPanel>(Widget->WidgetTree->RootWidget);
		ASSERT_NE(Root, nullptr);
		EXPECT_TRUE(Root->IsIn(Widget->WidgetTree));
		// Reached from the card upwards, so the child's link to its slot is checked as well as the
		// panel's list of slots.
		const UCanvasPanelSlot* CardSlot = Cast<UCanvasPanelSlot>(Widget->Card->Slot);
		ASSERT_NE(CardSlot, nullptr);
		EXPECT_EQ(CardSlot->Parent, Root);
		EXPECT_TRUE(CardSlot->GetAutoSize());
		// The position is the Left and Top of the slot's Offsets: Left=64, Top=30 gives (64, 30).
		EXPECT_EQ(CardSlot->GetPosition(), FVector2D(64.0f, 30.0f));
		EXPECT_EQ(CardSlot->GetAlignment(), FVector2D(0.0f, 0.5f));
		const UVerticalBoxSlot* TitleSlot = Cast<UVerticalBoxSlot>(Widget->Title->Slot);
		ASSERT_NE(TitleSlot, nullptr);
		// FMargin takes left, top, right, bottom, so the asset's Top=5 is the second value.
		EXPECT_EQ(TitleSlot->Padding, FMargin(0.0f, 5.0f, 0.0f, 0.0f));
		// Two steps up: Title is in Panel, and Panel is in Card.
		EXPECT_EQ(Widget->Title->GetParent()->GetParent(), Widget->Card);
	}
	EXPECT_NE(First->Title, Second->Title);
	// Changes one copy after both were made; a text shared with the designer tree would show the
	// new value there.
	First->Title->SetText(FText::FromString(TEXT("Changed")));
	EXPECT_EQ(Designer->FindWidget<UTextBlock>(TEXT("Title"))->GetText().ToString().ToUtf8(), "Carrot") << "the designer tree is not touched";

	// A class below a designer class inherits its tree.
	FTempContent More;
	// The child class has an empty body, so a tree can come only from its parent class. Content is
	// still in scope, which keeps the parent's file in place during this load.
	More.Write("WBP_TreeChild.vasset", "Begin Class Name=WBP_TreeChild_C Parent=/VeWidgets/WBP_Tree.WBP_Tree_C\nEnd Class\n");
	UClass* Child = TSoftClassPtr<UTreeProbeWidget>(FSoftObjectPath(TEXT("/VeWidgets/WBP_TreeChild.WBP_TreeChild_C"))).LoadSynchronous();
	ASSERT_NE(Child, nullptr);
	UTreeProbeWidget* Inherited = CreateWidget<UTreeProbeWidget>(World.PC(0), Child);
	ASSERT_NE(Inherited, nullptr);
	// No build of its own means that Initialize found the inherited tree and filled the widget
	// from it.
	EXPECT_EQ(Inherited->Builds, 0);
	EXPECT_NE(Inherited->Title, nullptr);
}

TEST(WidgetTick, OnlyWidgetsOnAScreenTickAfterTheWorldsAndTickablesUnlessCollapsedOrHidden)
{
	FPlayersWorld World;
	// Logs "actor" when the world ticks, which marks the world's place in the order.
	World.Test->GetWorld()->SpawnActor<ATickOrderProbe>(ATickOrderProbe::StaticClass());
	FLogTickable Tickable;
	UTreeProbeWidget* Shown = CreateWidget<UTreeProbeWidget>(World.PC(0), UTreeProbeWidget::StaticClass(), TEXT("Shown"));
	UTreeProbeWidget* Under = CreateWidget<UTreeProbeWidget>(World.PC(0), UTreeProbeWidget::StaticClass(), TEXT("Under"));
	// Never added to a screen, so it must stay at zero ticks although it has the same owner as the
	// others.
	UTreeProbeWidget* Offscreen = CreateWidget<UTreeProbeWidget>(World.PC(0), UTreeProbeWidget::StaticClass(), TEXT("Offscreen"));
	// The widget with the higher order is added first, so a tick in order of adding would log
	// Shown before Under and fail.
	ASSERT_TRUE(Shown->AddToPlayerScreen(5));
	ASSERT_TRUE(Under->AddToPlayerScreen(1));
	// Drops whatever setup logged, so that the comparison below covers exactly one engine tick.
	TickLog().Reset();
	World.Test->Tick(0.25f);
	EXPECT_EQ(FString::Join(TickLog(), TEXT(", ")).ToUtf8(), "actor, tickable, widget Under, widget Shown") << "worlds, tickables, then the screen bottom first";
	EXPECT_EQ(Shown->Ticks, 1);
	EXPECT_FLOAT_EQ(Shown->TickedSeconds, 0.25f);
	// A widget on the screen is given the whole screen as its geometry, whatever its own content
	// measures.
	EXPECT_EQ(Shown->LastGeometry.GetLocalSize(), FVector2D(1920.0f, 1080.0f));
	EXPECT_EQ(Offscreen->Ticks, 0);

	struct FCase
	{
		ESlateVisibility Visibility;
		bool bTicks;
	};
	const FCase Cases[] = {
		{ESlateVisibility::Collapsed, false},
		{ESlateVisibility::Hidden, false},
		{ESlateVisibility::HitTestInvisible, true},
		{ESlateVisibility::SelfHitTestInvisible, true},
		{ESlateVisibility::Visible, true},
	};
	// Only Shown changes. Under stays visible throughout and so counts all the ticks for the sum
	// at the end.
	for (const FCase& Case : Cases)
	{
		Shown->SetVisibility(Case.Visibility);
		// Ticks adds up over the cases, so the count is taken anew and the difference is 0 or 1.
		const int32 Before = Shown->Ticks;
		World.Test->Tick();
		EXPECT_EQ(Shown->Ticks - Before, Case.bTicks ? 1 : 0) << (int32)Case.Visibility;
	}

	Shown->RemoveFromParent();
	const int32 Before = Shown->Ticks;
	World.Test->Tick();
	EXPECT_EQ(Shown->Ticks, Before) << "off the screen";
	// One first tick, one for each of the five cases and one after the removal: 1 + 5 + 1 = 7.
	EXPECT_EQ(Under->Ticks, 1 + (int32)UE_ARRAY_COUNT(Cases) + 1);
}

// Loads the font by its content path and checks its typeface names, then compares it with the
// default style, which carries no font object.
TEST(EngineContent, TheEngineFontIsThereWithItsTwoTypefaces)
{
	FPlayersWorld World;
	const UFont* Font = LoadObject<UFont>(nullptr, TEXT("/Engine/EngineFonts/Roboto.Roboto"));
	ASSERT_NE(Font, nullptr) << "test worlds mount the engine's content";
	EXPECT_TRUE(Font->HasTypeface(TEXT("Regular")));
	EXPECT_TRUE(Font->HasTypeface(TEXT("Bold")));
	EXPECT_FALSE(Font->HasTypeface(TEXT("Italic")));
	const FSlateFontInfo Info(Font, 12, TEXT("Bold"));
	EXPECT_EQ(Info.FontObject, Font);
	EXPECT_EQ(Info.OutlineSettings.OutlineSize, 0);
	// GetDefaultFontStyle passes a null font, so the typeface name and the size are all that
	// describe this style.
	const FSlateFontInfo Default = FCoreStyle::GetDefaultFontStyle(TEXT("Regular"), 11);
	EXPECT_EQ(Default.FontObject, nullptr);
	EXPECT_EQ(Default.TypefaceFontName, FName(TEXT("Regular")));
	EXPECT_EQ(Default.Size, 11.0f);
}
