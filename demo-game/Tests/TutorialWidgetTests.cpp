/*
 * Tests the tutorial panel by itself, with made-up tours in place of the farm's and a counter map
 * that the test fills. MakeTour builds the steps, and FTutorialFixture puts a panel on a local
 * player's screen and lets time pass. SetSteps starts a tour; from then on each tick animates the
 * card and tests the current step until it completes. The tests cover the texts and layout, the
 * timing of a completed step, the end of a tour, and clicks passing through.
 */
#include "TourTestKit.h"
#include "VellmoraDemoTutorialWidget.h"

#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Engine/LocalPlayer.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "Internationalization/Internationalization.h"
#include "Misc/PackageName.h"
#include "Testing/TestWorld.h"
#include "Testing/WidgetScreen.h"
#include "UObject/SoftObjectPtr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using FAccess = FVellmoraDemoTutorialWidgetTestAccess;

namespace
{
	const char* const CheckMark = "   \u2713";

	// A tour whose step n completes once the counter "Done.<n>" is above 0; with a closing card, its
	// last step has no test. Every test run is counted in Runs.
	FVellmoraDemoTourDefinition MakeTour(int32 Steps, bool bClosingCard, int32* Runs = nullptr)
	{
		FVellmoraDemoTourDefinition Tour;
		for (int32 I = 0; I < Steps; ++I)
		{
			// The reference holds only until the next step is added, as the array may move, so
			// each round takes its own.
			FVellmoraDemoTourStep& Step = Tour.Steps.AddDefaulted_GetRef();
			Step.Title = FText::FromString(FString::Printf(TEXT("Step %d"), I + 1));
			Step.Body = FText::FromString(FString::Printf(TEXT("What to do for step %d."), I + 1));
			if (bClosingCard && I == Steps - 1)
			{
				// Leaves IsComplete empty, which is what marks the closing card.
				continue;
			}
			const FName Key(*FString::Printf(TEXT("Done.%d"), I + 1));
			// Key is copied into the test, but Runs is a pointer, so the integer must outlive
			// every use of the tour, including the widget's copy.
			Step.IsComplete = [Key, Runs](const FVellmoraDemoTourContext& Context)
			{
				if (Runs)
				{
					// Counted before the pawn and the counter are looked at, so an unchanged
					// number proves that the test was not called at all.
					++*Runs;
				}
				const int32* Count = Context.Counters ? Context.Counters->Find(Key) : nullptr;
				return Context.Pawn && Count && *Count > 0;
			};
		}
		return Tour;
	}

	// The tour's panel on a player's screen, following the player's pawn and the counters.
	struct FTutorialFixture
	{
		// Starts an empty world with one player and wires the panel up by hand, as no tour
		// subsystem is relied on here. Widget stays null if creation fails, so tests check it
		// first.
		FTestWorld World{EWorldType::Game};
		ULocalPlayer* Player = nullptr;
		TMap<FName, int32> Counters;
		UVellmoraDemoTutorialWidget* Widget = nullptr;

		explicit FTutorialFixture(TSubclassOf<UUserWidget> Class = UVellmoraDemoTutorialWidget::StaticClass())
		{
			FInternationalization::Get().SetCurrentCulture(TEXT("en"));
			World.CreateEmptyWorld();
			World.StartPlay();
			Player = World.AddLocalPlayer();
			Widget = CreateWidget<UVellmoraDemoTutorialWidget>(Player->PlayerController, Class);
			if (Widget)
			{
				Widget->Counters = &Counters;
				Widget->TourPawn = Player->PlayerController->GetPawn();
				Widget->AddToPlayerScreen(1);
			}
		}
		// Takes the step's number as its title shows it, from 1, while CurrentStep and ShowStep
		// count from 0.
		void Complete(int32 Step) { Counters.Add(FName(*FString::Printf(TEXT("Done.%d"), Step)), 1); }
		// Rounds up to whole frames. A total equal to the frame length gives exactly one frame.
		void Seconds(float Total, float Frame = 1.0f / 60.0f) { World.Tick(Frame, FMath::CeilToInt(Total / Frame)); }
		float Opacity() const { return FAccess::Card(*Widget)->GetRenderOpacity(); }
		// The card's sideways offset from its place: 0 at rest, negative to the left.
		float Slide() const { return FAccess::Card(*Widget)->GetRenderTransform().Translation.X; }
	};

	const TCHAR* const DesignerContent = TEXT("/VeTutorialTests/");
	FString DesignerContentDir() { return FString(VE_SOURCE_DIR) + TEXT("/demo-game/Tests/TutorialContent/"); }
}

TEST(TutorialWidget, ShowsTheFirstObjectiveAndTheControlsAfterSetSteps)
{
	FTutorialFixture F;
	ASSERT_NE(F.Widget, nullptr);
	ASSERT_NE(F.Widget->TourPawn.Get(), nullptr);
	// No step is current until SetSteps is called.
	EXPECT_EQ(FAccess::CurrentStep(*F.Widget), -1);
	F.Seconds(1.0f);
	EXPECT_EQ(F.Opacity(), 0.0f) << "nothing shows before the steps come";

	FVellmoraDemoTourDefinition Tour = MakeTour(7, true);
	Tour.Steps[0].Title = FText::FromString(TEXT("Till the soil"));
	for (const TCHAR* Line : {TEXT("WASD  move      Shift  sprint      Space  jump"), TEXT("Left mouse  use      E  harvest / interact      F  eat"),
			 TEXT("1-8 / wheel  hoe, can, seeds, sickle, fertilizer, pesticide"), TEXT("T  time x1 / x10 / x60 / x600      R  rain")})
	{
		Tour.ControlTexts.Add(FText::FromString(Line));
	}
	F.Widget->SetSteps(Tour);
	// Emptying the caller's tour right away shows, in the checks below, that the panel does not
	// read from it.
	Tour.Steps.Reset();
	// Seven steps with a closing card make six objectives; the card is left out of the total.
	EXPECT_EQ(FAccess::StepText(*F.Widget), "OBJECTIVE 1 / 6");
	EXPECT_EQ(FAccess::TitleText(*F.Widget), "Till the soil");
	EXPECT_EQ(FAccess::BodyText(*F.Widget), "What to do for step 1.") << "the widget keeps its own copy of the steps";

	F.Seconds(0.5f);
	const FWidgetScreen Screen(F.Player);
	const FLaidOutWidget* Card = Screen.Find(FAccess::Card(*F.Widget));
	const FLaidOutWidget* Controls = Screen.Find(FAccess::ControlLines(*F.Widget));
	ASSERT_TRUE(Card && Controls);
	EXPECT_EQ(Card->Position, FVector2D(36.0f, 36.0f)) << "slid in to its place";
	EXPECT_FLOAT_EQ(Card->Opacity, 1.0f);
	// The lines end 42 units from the screen's right edge, and start 38 below its top.
	EXPECT_FLOAT_EQ(Controls->Position.X + Controls->Size.X, FWidgetScreen::Width - 28.0f - 14.0f);
	EXPECT_FLOAT_EQ(Controls->Position.Y, 28.0f + 10.0f);
	const TArray<FString> ControlTexts = Screen.GetVisibleTexts(FAccess::ControlLines(*F.Widget));
	// The heading and the four lines given in ControlTexts.
	ASSERT_EQ(ControlTexts.Num(), 5);
	EXPECT_EQ(ControlTexts[0].ToUtf8(), "CONTROLS");
	EXPECT_EQ(ControlTexts[4].ToUtf8(), "T  time x1 / x10 / x60 / x600      R  rain");

	struct FCase
	{
		int32 Index;
		// The closing card, index 6, shows "DEMO" instead of a number. The last case goes back
		// from it to index 1, so ShowStep is not bound to move forward.
		const char* Counter;
	} const Cases[] = {{5, "OBJECTIVE 6 / 6"}, {6, "DEMO"}, {1, "OBJECTIVE 2 / 6"}};
	for (const FCase& Case : Cases)
	{
		F.Widget->ShowStep(Case.Index);
		EXPECT_EQ(FAccess::StepText(*F.Widget), Case.Counter);
		EXPECT_EQ(FAccess::TitleText(*F.Widget), "Step " + std::to_string(Case.Index + 1));
	}

	// Numbers follow the culture.
	F.Widget->SetSteps(MakeTour(1201, true));
	// 1201 steps less the closing card are 1,200 objectives, and index 999 is the thousandth. The
	// English culture set by the fixture supplies the commas.
	F.Widget->ShowStep(999);
	EXPECT_EQ(FAccess::StepText(*F.Widget), "OBJECTIVE 1,000 / 1,200");
}

// A step whose test passes on its first frame still slides fully in, shows its check mark for 1.6 s
// and only then leaves; the next step slides in, and is not tested while the pawn is gone.
TEST(TutorialWidget, ACompletedStepIsCheckMarkedAndLeavesOnlyAfterItsTime)
{
	int32 Runs = 0;
	FTutorialFixture F;
	ASSERT_NE(F.Widget, nullptr);
	F.Widget->SetSteps(MakeTour(3, true, &Runs));
	// Set before the first frame, so the step completes while its card has barely begun to appear.
	F.Complete(1);
	F.Seconds(1.0f / 60.0f);
	EXPECT_EQ(Runs, 1);
	EXPECT_EQ(FAccess::TitleText(*F.Widget), std::string("Step 1") + CheckMark);
	EXPECT_LT(F.Opacity(), 0.1f);

	F.Seconds(0.5f);
	EXPECT_EQ(Runs, 1) << "a completed step is not tested again";
	EXPECT_FLOAT_EQ(F.Opacity(), 1.0f);
	EXPECT_FLOAT_EQ(F.Slide(), 0.0f);
	EXPECT_FALSE(FAccess::IsLeaving(*F.Widget));

	// A pawn that goes stops the tests but not the animation.
	F.Widget->TourPawn = nullptr;
	// The second step's counter is ready, so once that step is shown only the missing pawn keeps
	// it from completing.
	F.Complete(2);
	// With the frame and the half second before, about 1.72 s have passed since completion: past
	// 1.6, and the card is still on its way out.
	F.Seconds(1.2f);
	EXPECT_TRUE(FAccess::IsLeaving(*F.Widget));
	EXPECT_LT(F.Slide(), 0.0f) << "sliding out to the left";
	F.Seconds(0.5f);
	EXPECT_EQ(FAccess::CurrentStep(*F.Widget), 1);
	EXPECT_EQ(FAccess::StepText(*F.Widget), "OBJECTIVE 2 / 2");
	EXPECT_EQ(FAccess::TitleText(*F.Widget), "Step 2");
	F.Seconds(3.0f);
	EXPECT_EQ(Runs, 1) << "no test runs without a pawn";
	EXPECT_FLOAT_EQ(F.Opacity(), 1.0f);
	EXPECT_EQ(FAccess::CurrentStep(*F.Widget), 1);
}

// Feeds the panel hand-picked frame lengths to pin the limit. The frame in which the step
// completes counts towards the time, and exactly 1.6 s is not yet enough.
TEST(TutorialWidget, LeavesOnTheFirstFrameStrictlyAfterOnePointSixSeconds)
{
	struct FCase
	{
		const char* What;
		std::vector<float> Frames;
		bool bLeaving;
	} const Cases[] = {
		{"1.6 s in one frame", {1.6f}, false},
		{"1.6 s in two frames", {0.8f, 0.8f}, false},
		{"a moment more", {1.6f, 0.001f}, true},
		{"a moment more after two frames", {0.8f, 0.8f, 0.001f}, true},
	};
	for (const FCase& Case : Cases)
	{
		FTutorialFixture F;
		ASSERT_NE(F.Widget, nullptr);
		F.Widget->SetSteps(MakeTour(2, false));
		F.Complete(1);
		for (const float Frame : Case.Frames)
		{
			F.World.Tick(Frame);
		}
		EXPECT_EQ(FAccess::IsLeaving(*F.Widget), Case.bLeaving) << Case.What;
		EXPECT_EQ(F.Slide() < 0.0f, Case.bLeaving) << Case.What;
		EXPECT_EQ(FAccess::TitleText(*F.Widget), std::string("Step 1") + CheckMark) << Case.What;
	}
}

// With a closing card the tour ends on it and it stays; when the last step has a test too, every
// step is an objective and the widget stops once the last one has left.
TEST(TutorialWidget, EndsOnTheClosingCardOrAfterALastStepWithATest)
{
	struct FCase
	{
		bool bClosingCard;
		const char* LastCounter;
		// One past the last index, 2 for two steps, means that the tour has run out.
		int32 FinalStep;
		float FinalOpacity;
	} const Cases[] = {{true, "DEMO", 1, 1.0f}, {false, "OBJECTIVE 2 / 2", 2, 0.0f}};
	for (const FCase& Case : Cases)
	{
		FTutorialFixture F;
		ASSERT_NE(F.Widget, nullptr);
		F.Widget->SetSteps(MakeTour(2, Case.bClosingCard));
		F.Complete(1);
		F.Seconds(2.5f);
		ASSERT_EQ(FAccess::CurrentStep(*F.Widget), 1) << Case.LastCounter;
		EXPECT_EQ(FAccess::StepText(*F.Widget), Case.LastCounter);
		// Finishes the second step only where it has a test; a closing card does not look at
		// counters.
		F.Complete(2);
		// A full minute shows that the closing card does not leave after some longer time either.
		F.Seconds(60.0f);
		EXPECT_EQ(FAccess::CurrentStep(*F.Widget), Case.FinalStep) << Case.LastCounter;
		EXPECT_EQ(F.Opacity(), Case.FinalOpacity) << Case.LastCounter;
		// After the last objective has faded out, its title and check mark are still in the text
		// block, just not visible.
		EXPECT_EQ(FAccess::TitleText(*F.Widget), Case.bClosingCard ? "Step 2" : std::string("Step 2") + CheckMark);
	}
}

// The panel shows its own tree whatever its class brings, and never takes a click.
TEST(TutorialWidget, ClicksPassThroughItsOwnTreeWhichReplacesADesignerTree)
{
	FPackageName::RegisterMountPoint(DesignerContent, DesignerContentDir());
	// The asset can be loaded only after the mount above, and the name ending in _C is the class
	// that the widget blueprint generates.
	UClass* Designer = TSoftClassPtr<UVellmoraDemoTutorialWidget>(FSoftObjectPath(TEXT("/VeTutorialTests/WBP_DesignerTutorial.WBP_DesignerTutorial_C"))).LoadSynchronous();
	ASSERT_NE(Designer, nullptr);
	for (UClass* Class : {UVellmoraDemoTutorialWidget::StaticClass(), Designer})
	{
		const std::string Label = Class->GetName().ToUtf8();
		FTutorialFixture F(Class);
		ASSERT_NE(F.Widget, nullptr) << Label;
		FVellmoraDemoTourDefinition Tour = MakeTour(2, true);
		Tour.ControlTexts.Add(FText::FromString(TEXT("WASD  move")));
		F.Widget->SetSteps(Tour);
		F.Seconds(1.0f);
		EXPECT_EQ(F.Widget->GetVisibility(), ESlateVisibility::HitTestInvisible) << Label;
		// Looks the card up by name in the widget's tree; it must be the very one the panel made,
		// also for the designer's class.
		EXPECT_EQ(F.Widget->WidgetTree->FindWidget(TEXT("ObjectiveCard")), FAccess::Card(*F.Widget)) << Label;

		const FWidgetScreen Screen(F.Player);
		// The whole list is compared, in order, so any text left over from the designer's tree
		// would fail it.
		EXPECT_EQ(Screen.GetVisibleTexts(), (TArray<FString>{TEXT("OBJECTIVE 1 / 1"), TEXT("Step 1"), TEXT("What to do for step 1."),
												TEXT("CONTROLS"), TEXT("WASD  move")}))
			<< Label;
		for (const FName Panel : {FName(TEXT("ObjectiveCard")), FName(TEXT("ControlsPanel"))})
		{
			const FLaidOutWidget* Laid = Screen.FindByName(Panel);
			ASSERT_NE(Laid, nullptr) << Label;
			// Tests the middle of each panel, where a widget that took clicks would be found.
			EXPECT_EQ(Screen.HitTest(Laid->Position + Laid->Size / 2.0f), nullptr) << Label << " " << Panel.ToString().ToUtf8();
		}
	}
	FPackageName::UnRegisterMountPoint(DesignerContent, DesignerContentDir());
}
