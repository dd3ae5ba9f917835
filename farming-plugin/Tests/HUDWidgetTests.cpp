#include "FarmWidgetTestKit.h"

#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/HorizontalBox.h"
#include "Components/ProgressBar.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Engine/Texture2D.h"
#include "Content/TextAssetLoader.h"
#include "UObject/SoftObjectPtr.h"

#include <gtest/gtest.h>

using namespace FarmWidgetTest;

namespace
{
	// Ticks the widget Seconds in steps of at most a tenth of a second.
	void Advance(UVellmoraFarmHUDWidget* Hud, float Seconds)
	{
		for (; Seconds > 1e-6f; Seconds -= 0.1f)
		{
			Access::Tick(Hud, FMath::Min(Seconds, 0.1f));
		}
	}

	const UHorizontalBox* RowOf(const FVellmoraFarmPickupLine& Line) { return Cast<UHorizontalBox>(Line.Line->GetContent()); }
}

// The native class works alone: its own tree, every bound widget found, the can panel collapsed
// and the hint clear until used, and nowhere on the screen does it take a click.
TEST(FarmHUD, BuildsItsLayoutWithoutADesignerTreeAndNeverTakesTheMouse)
{
	FWidgetWorld World;
	UVellmoraFarmHUDWidget* Hud = World.Create<UVellmoraFarmHUDWidget>();
	ASSERT_NE(Hud, nullptr);
	EXPECT_EQ(Hud->WidgetTree->RootWidget, Hud->WidgetTree->FindWidget(TEXT("Root")));
	EXPECT_NE(Access::ClockPanel(Hud), nullptr);
	EXPECT_NE(Access::ClockText(Hud), nullptr);
	EXPECT_NE(Access::CanPanel(Hud), nullptr);
	EXPECT_NE(Access::CanBar(Hud), nullptr);
	EXPECT_NE(Access::CanText(Hud), nullptr);
	EXPECT_NE(Access::Pickups(Hud), nullptr);
	ASSERT_NE(Access::HintText(Hud), nullptr);
	EXPECT_EQ(Access::CanPanel(Hud)->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_EQ(Access::HintText(Hud)->GetRenderOpacity(), 0.0f);
	EXPECT_EQ(Hud->GetVisibility(), ESlateVisibility::HitTestInvisible);
	EXPECT_EQ(Access::CanBar(Hud)->FillColorAndOpacity, Hud->WaterColor);

	World.Manager->SetFarmHours(30.5f);
	ASSERT_TRUE(Hud->AddToPlayerScreen(6));
	World.Test.Tick();
	Hud->ShowHint(FText::FromString(TEXT("Till the soil first")));
	Hud->ShowPickup(FText::FromString(TEXT("Carrot")), 2, nullptr);
	World.Test.Tick();
	const FWidgetScreen Screen(World.Test.GetGameInstance()->GetLocalPlayerByIndex(0));
	const FLaidOutWidget* Clock = Screen.FindByName(TEXT("ClockPanel"));
	ASSERT_NE(Clock, nullptr) << Utf8(Screen.Dump());
	EXPECT_NEAR(Clock->Position.X + Clock->Size.X / 2, FWidgetScreen::Width / 2, 0.5f);
	EXPECT_EQ(Clock->Position.Y, 24.0f);
	const FLaidOutWidget* Hint = Screen.FindByName(TEXT("HintText"));
	ASSERT_NE(Hint, nullptr);
	EXPECT_EQ(Hint->Position.Y, FWidgetScreen::Height / 2 + 120);
	EXPECT_EQ(Screen.GetVisibleTexts(), (TArray<FString>{TEXT("Day 2  ·  06:30  ·  Spring, day 2"), TEXT("+2  Carrot"), TEXT("Till the soil first")}));
	for (const FLaidOutWidget& Each : Screen.GetWidgets())
	{
		EXPECT_EQ(Screen.HitTest(Each.Position + Each.Size / 2), nullptr) << Utf8(Each.Widget->GetName());
	}
}

// The clock line: day, time, season, day of the season, rain and a speed-up, with the numbers in
// the current culture's format.
TEST(FarmHUD, ClockLineShowsDayTimeSeasonRainAndSpeed)
{
	const struct
	{
		float Hours;
		int32 DaysPerSeason;
		float Rain;
		float TimeScale;
		const char* Expected;
	} Cases[] = {
		{8 * 24 + 6.999f, 7, 0.0f, 1.0f, "Day 9  ·  06:59  ·  Summer, day 2"},
		{23.99f, 7, 0.0f, 1.01f, "Day 1  ·  23:59  ·  Spring, day 1"},
		{24.0f, 7, 0.3f, 10.0f, "Day 2  ·  00:00  ·  Spring, day 2  ·  Rain  ·  time x10"},
		{12.0f, 7, 0.0f, 59.6f, "Day 1  ·  12:00  ·  Spring, day 1  ·  time x60"},
		{1233 * 24 + 12.0f, 7, 0.0f, 1.0f, "Day 1,234  ·  12:00  ·  Spring, day 2"},
		{5 * 24 + 1.0f, 1, 0.0f, 1.0f, "Day 6  ·  01:00  ·  Summer, day 1"},
		{5 * 24 + 1.0f, 0, 0.0f, 1.0f, "Day 6  ·  01:00  ·  Summer, day 1"},
	};
	for (const auto& Case : Cases)
	{
		FWidgetWorld World;
		World.Settings->DaysPerSeason = Case.DaysPerSeason;
		World.Manager->SetFarmHours(Case.Hours);
		World.Manager->SetRainIntensity(Case.Rain);
		World.Manager->SetTimeScale(Case.TimeScale);
		UVellmoraFarmHUDWidget* Hud = World.Create<UVellmoraFarmHUDWidget>();
		Access::Tick(Hud, 0.016f);
		EXPECT_EQ(Shown(Access::ClockText(Hud)), Case.Expected) << Case.Hours << " h, " << Case.DaysPerSeason << " days per season";
	}
}

// The first tick after creation refreshes the clock; after that, every quarter of a second.
TEST(FarmHUD, ClockRefreshesOnTheFirstTickThenEveryQuarterSecond)
{
	FWidgetWorld World;
	World.Manager->SetFarmHours(10.0f);
	UVellmoraFarmHUDWidget* Hud = World.Create<UVellmoraFarmHUDWidget>();
	EXPECT_EQ(Shown(Access::ClockText(Hud)), "");
	const struct
	{
		float SetHours;  // 0 leaves the clock
		float Tick;
		const char* Time;
	} Steps[] = {
		{0.0f, 0.0625f, "10:00"}, {11.0f, 0.125f, "10:00"}, {0.0f, 0.0625f, "10:00"}, {0.0f, 0.0625f, "11:00"},
		{12.0f, 0.125f, "11:00"}, {0.0f, 0.125f, "12:00"},
	};
	int32 Step = 0;
	for (const auto& Each : Steps)
	{
		if (Each.SetHours > 0.0f)
		{
			World.Manager->SetFarmHours(Each.SetHours);
		}
		Access::Tick(Hud, Each.Tick);
		EXPECT_NE(Shown(Access::ClockText(Hud)).find(Each.Time), std::string::npos) << "step " << Step << ": " << Shown(Access::ClockText(Hud));
		++Step;
	}
}

// No manager, or a farmer that hides the clock: the clock panel takes no room.
TEST(FarmHUD, ClockPanelCollapsesWithoutAManagerOrWhenHidden)
{
	const struct
	{
		bool bManager;
		bool bShowClock;
		ESlateVisibility Expected;
	} Cases[] = {
		{true, true, ESlateVisibility::HitTestInvisible},
		{true, false, ESlateVisibility::Collapsed},
		{false, true, ESlateVisibility::Collapsed},
	};
	for (const auto& Case : Cases)
	{
		FWidgetWorld World(Case.bManager);
		UVellmoraFarmHUDWidget* Hud = World.Create<UVellmoraFarmHUDWidget>();
		Hud->bShowClock = Case.bShowClock;
		Access::Tick(Hud, 0.016f);
		EXPECT_EQ(Access::ClockPanel(Hud)->GetVisibility(), Case.Expected) << Case.bManager << Case.bShowClock;
		EXPECT_EQ(Shown(Access::ClockText(Hud)).empty(), !Case.bManager);
	}
}

// Pickups of one name within their time add up on one line; another name adds a line (with an icon
// box only when it has an icon); a sixth line pushes the oldest out.
TEST(FarmHUD, PickupsMergeByNameAndKeepFiveLines)
{
	FWidgetWorld World;
	UVellmoraFarmHUDWidget* Hud = World.Create<UVellmoraFarmHUDWidget>();
	const FText Carrot = FText::FromString(TEXT("Carrot"));
	for (int32 I = 0; I < 3; ++I)
	{
		Hud->ShowPickup(Carrot, 1, nullptr);
		Advance(Hud, 2.0f);
	}
	const TArray<FVellmoraFarmPickupLine>& Lines = Access::Lines(Hud);
	ASSERT_EQ(Lines.Num(), 1);
	EXPECT_EQ(Lines[0].Count, 3);
	EXPECT_EQ(Shown(Lines[0].Text.Get()), "+3  Carrot");
	EXPECT_EQ(RowOf(Lines[0])->GetChildrenCount(), 1) << "no icon, no icon box";

	UTexture2D* Icon = NewObject<UTexture2D>();
	Hud->ShowPickup(FText::FromString(TEXT("Pumpkin")), 2, Icon);
	ASSERT_EQ(Lines.Num(), 2);
	EXPECT_EQ(Shown(Lines[1].Text.Get()), "+2  Pumpkin");
	EXPECT_EQ(RowOf(Lines[1])->GetChildrenCount(), 2);

	UBorder* Oldest = Lines[0].Line.Get();
	for (const TCHAR* Name : {TEXT("Tomato"), TEXT("Wheat"), TEXT("Pepper"), TEXT("Date")})
	{
		Hud->ShowPickup(FText::FromString(Name), 1, nullptr);
	}
	ASSERT_EQ(Lines.Num(), 5);
	EXPECT_EQ(Access::Pickups(Hud)->GetChildrenCount(), 5);
	EXPECT_EQ(Oldest->GetParent(), nullptr) << "the sixth line pushed the first out";
	EXPECT_EQ(Shown(Lines[0].Text.Get()), "+2  Pumpkin");
	EXPECT_EQ(Access::Pickups(Hud)->GetChildAt(4), Lines[4].Line.Get()) << "newest at the bottom";

	// A carrot now starts a line of its own again.
	Hud->ShowPickup(Carrot, 4, nullptr);
	EXPECT_EQ(Shown(Lines.Last().Text.Get()), "+4  Carrot");

	// A count that would pass the largest integer stays there instead of wrapping to a loss.
	Hud->ShowPickup(Carrot, MAX_int32, nullptr);
	EXPECT_EQ(Lines.Last().Count, MAX_int32);
	EXPECT_EQ(Shown(Lines.Last().Text.Get()), "+2,147,483,647  Carrot");
}

// A pickup line stays opaque until its last 0.6 s, fades, and goes when its time is up; merging
// brings it back to full. A hint stays for 1.8 s and fades over 0.4 s; a new one starts again.
TEST(FarmHUD, PickupLinesAndHintsFadeOutOnTime)
{
	FWidgetWorld World;
	UVellmoraFarmHUDWidget* Hud = World.Create<UVellmoraFarmHUDWidget>();
	const FText Carrot = FText::FromString(TEXT("Carrot"));
	Hud->ShowPickup(Carrot, 1, nullptr);
	UBorder* Line = Access::Lines(Hud)[0].Line.Get();
	const struct
	{
		float Advance;
		float Opacity;  // negative: removed
	} Steps[] = {{1.0f, 1.0f}, {1.0f, 1.0f}, {0.3f, 0.5f}, {0.29f, 0.0167f}, {0.02f, -1.0f}};
	float Elapsed = 0.0f;
	for (const auto& Step : Steps)
	{
		Advance(Hud, Step.Advance);
		Elapsed += Step.Advance;
		if (Step.Opacity < 0.0f)
		{
			EXPECT_EQ(Access::Lines(Hud).Num(), 0) << Elapsed;
			EXPECT_EQ(Line->GetParent(), nullptr) << Elapsed;
		}
		else
		{
			ASSERT_EQ(Access::Lines(Hud).Num(), 1) << Elapsed;
			EXPECT_NEAR(Line->GetRenderOpacity(), Step.Opacity, 1e-3f) << Elapsed;
		}
	}

	Hud->ShowPickup(Carrot, 1, nullptr);
	Advance(Hud, 2.3f);
	Hud->ShowPickup(Carrot, 1, nullptr);
	Advance(Hud, 0.1f);
	EXPECT_EQ(Access::Lines(Hud)[0].Line->GetRenderOpacity(), 1.0f) << "merging restarts the line";

	UTextBlock* Hint = Access::HintText(Hud);
	Hud->ShowHint(FText::FromString(TEXT("No seeds left")));
	EXPECT_EQ(Shown(Hint), "No seeds left");
	Advance(Hud, 1.8f);
	EXPECT_NEAR(Hint->GetRenderOpacity(), 1.0f, 1e-3f);
	Advance(Hud, 0.2f);
	EXPECT_NEAR(Hint->GetRenderOpacity(), 0.5f, 1e-3f);
	Hud->ShowHint(FText::FromString(TEXT("The watering can is full")));
	Advance(Hud, 1.8f);
	EXPECT_EQ(Shown(Hint), "The watering can is full");
	EXPECT_NEAR(Hint->GetRenderOpacity(), 1.0f, 1e-3f) << "a new hint starts its 2.2 s again";
	Advance(Hud, 0.5f);
	EXPECT_EQ(Hint->GetRenderOpacity(), 0.0f);
}

// A designer tree may leave every part out but the hint, or hold a widget of another class under a
// bound name: the hint works, everything else is skipped.
TEST(FarmHUD, DesignerTreeWithOnlyAHintShowsHintsAndNothingElse)
{
	FTempContent Content;
	Content.Write("WBP_HintOnly.vasset", R"(Begin Class Name=WBP_HintOnly_C Parent=/Script/VellmoraFarming.VellmoraFarmHUDWidget
   Begin Object Class=/Script/UMG.WidgetTree Name=WidgetTree
      RootWidget=Root
      Begin Object Class=/Script/UMG.VerticalBox Name=Root
         +Slots=HintSlot
         +Slots=ClockSlot
         Begin Object Class=/Script/UMG.VerticalBoxSlot Name=HintSlot
            Content=HintText
         End Object
         Begin Object Class=/Script/UMG.VerticalBoxSlot Name=ClockSlot
            Content=ClockPanel
         End Object
      End Object
      Begin Object Class=/Script/UMG.TextBlock Name=HintText
      End Object
      Begin Object Class=/Script/UMG.TextBlock Name=ClockPanel
         Text=NSLOCTEXT("Tests", "NotAPanel", "not a panel")
      End Object
   End Object
End Class
)");
	FWidgetWorld World;
	UClass* Class = TSoftClassPtr<UVellmoraFarmHUDWidget>(FSoftObjectPath(TEXT("/VeFarmWidgets/WBP_HintOnly.WBP_HintOnly_C"))).LoadSynchronous();
	ASSERT_NE(Class, nullptr);
	UVellmoraFarmHUDWidget* Hud = World.Create<UVellmoraFarmHUDWidget>(Class);
	ASSERT_NE(Hud, nullptr);
	EXPECT_EQ(Hud->WidgetTree->FindWidget(TEXT("CanPanel")), nullptr) << "no default tree over a designer's";
	EXPECT_EQ(Access::ClockPanel(Hud), nullptr) << "a text block is no clock panel";
	EXPECT_EQ(Access::ClockText(Hud), nullptr);
	EXPECT_EQ(Access::Pickups(Hud), nullptr);
	ASSERT_NE(Access::HintText(Hud), nullptr);
	EXPECT_EQ(Hud->GetVisibility(), ESlateVisibility::HitTestInvisible);

	World.Manager->SetFarmHours(10.0f);
	Hud->ShowPickup(FText::FromString(TEXT("Carrot")), 1, nullptr);
	EXPECT_EQ(Access::Lines(Hud).Num(), 0);
	Hud->ShowHint(FText::FromString(TEXT("Pull weeds")));
	Access::Tick(Hud, 0.1f);
	EXPECT_EQ(Shown(Access::HintText(Hud)), "Pull weeds");
	EXPECT_EQ(Access::HintText(Hud)->GetRenderOpacity(), 1.0f);
	EXPECT_EQ(Shown(Hud->WidgetTree->FindWidget<UTextBlock>(TEXT("ClockPanel"))), "not a panel") << "left as the designer made it";
}

// The classes the settings name by default are the plug-in's own content: they load, derive from the
// native classes, carry no tree and so build the native layouts.
TEST(FarmWidgetContent, DefaultClassesLoadAndBuildTheNativeLayouts)
{
	FWidgetWorld World;
	FTextAssetLoader::ClearLoadErrors();
	UClass* HudClass = World.Settings->HUDWidgetClass.TryLoadClass<UVellmoraFarmHUDWidget>();
	UClass* CardClass = World.Settings->InspectWidgetClass.TryLoadClass<UVellmoraFarmInspectWidget>();
	ASSERT_NE(HudClass, nullptr);
	ASSERT_NE(CardClass, nullptr);
	EXPECT_EQ(FTextAssetLoader::GetLoadErrors().Num(), 0);
	EXPECT_NE(HudClass, UVellmoraFarmHUDWidget::StaticClass());
	EXPECT_NE(CardClass, UVellmoraFarmInspectWidget::StaticClass());
	UVellmoraFarmHUDWidget* Hud = World.Create<UVellmoraFarmHUDWidget>(HudClass);
	UVellmoraFarmInspectWidget* Card = World.Create<UVellmoraFarmInspectWidget>(CardClass);
	ASSERT_NE(Hud, nullptr);
	ASSERT_NE(Card, nullptr);
	EXPECT_NE(Access::ClockText(Hud), nullptr);
	EXPECT_NE(Access::InteractPrompt(Card), nullptr);
}
