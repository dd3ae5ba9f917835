/*
 * Builds the tour's panel in code and plays its steps one after another. Initialization makes the
 * widgets, SetSteps fills them and opens step 0, and from then on NativeTick does the rest: it
 * tests the step, holds the finished card for a moment, slides it out and calls ShowStep for the
 * next. CardShown, CompletedTime and bLeaving are the whole state of that cycle, and ShowStep
 * resets all three.
 */
#include "VellmoraDemoTutorialWidget.h"

#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/CanvasPanel.h"
#include "Components/CanvasPanelSlot.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Components/VerticalBoxSlot.h"
#include "GameFramework/Pawn.h"
#include "Styling/CoreStyle.h"

#define LOCTEXT_NAMESPACE "VellmoraDemo"

namespace
{
	const FName NAME_Root(TEXT("Root"));
	const FName NAME_ObjectiveCard(TEXT("ObjectiveCard"));
	const FName NAME_ControlsPanel(TEXT("ControlsPanel"));

	const FLinearColor AccentColor(1.0f, 0.6f, 0.22f, 1.0f);
	const FLinearColor TitleColor(0.95f, 0.93f, 0.88f, 1.0f);
	const FLinearColor BodyColor(0.72f, 0.72f, 0.70f, 1.0f);
	const FLinearColor ControlColor(0.88f, 0.87f, 0.84f, 1.0f);

	// How long a completed step's check-marked heading stays before the card leaves.
	constexpr float CompletedSeconds = 1.6f;
	// The card slides a full way in or out in 1 / CardSpeed seconds.
	constexpr float CardSpeed = 2.6f;
	// Enough to clear the left edge: the card starts at 36 and is 400 wide plus 18 and 20 of
	// padding, so its right edge at 474 moves to -46.
	constexpr float CardSlideDistance = 520.0f;
	// The card is opaque from CardShown = 1 / 1.4 on.
	constexpr float CardOpacityGain = 1.4f;
}

void UVellmoraDemoTutorialWidget::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	// Runs inside CreateWidget, so the text blocks and the controls box exist by the time the
	// caller reaches SetSteps.
	BuildTree();
}

UTextBlock* UVellmoraDemoTutorialWidget::MakeText(const FText& Text, int32 Size, const FLinearColor& Color, bool bBold)
{
	UTextBlock* Block = WidgetTree->ConstructWidget<UTextBlock>();
	Block->SetText(Text);
	Block->SetFont(FCoreStyle::GetDefaultFontStyle(bBold ? TEXT("Bold") : TEXT("Regular"), (float)Size, FFontOutlineSettings::NoOutline));
	Block->SetColorAndOpacity(Color);
	Block->SetAutoWrapText(true);
	return Block;
}

// Whatever tree the class brings, the panel shows its own.
void UVellmoraDemoTutorialWidget::BuildTree()
{
	// Without a tree the widget pointers stay null, which is why the methods below test them
	// before use.
	if (!WidgetTree)
	{
		return;
	}
	UCanvasPanel* Root = WidgetTree->ConstructWidget<UCanvasPanel>(UCanvasPanel::StaticClass(), NAME_Root);
	WidgetTree->RootWidget = Root;

	Card = WidgetTree->ConstructWidget<UBorder>(UBorder::StaticClass(), NAME_ObjectiveCard);
	Card->SetBrushColor(FLinearColor(0.04f, 0.045f, 0.05f, 0.82f));
	Card->SetPadding(FMargin(18.0f, 14.0f, 20.0f, 16.0f));
	// Transparent from the start, so the empty card does not flash up before the first tick.
	Card->SetRenderOpacity(0.0f);
	UCanvasPanelSlot* CardSlot = Root->AddChildToCanvas(Card);
	CardSlot->SetAnchors(FAnchors(0.0f, 0.0f));
	CardSlot->SetPosition(FVector2D(36.0f, 36.0f));
	CardSlot->SetSize(FVector2D(430.0f, 10.0f));
	// With auto size the slot follows its content instead of the size set above: the size box
	// fixes the width at which the text wraps, and the height grows with the lines.
	CardSlot->SetAutoSize(true);
	USizeBox* CardWidth = WidgetTree->ConstructWidget<USizeBox>();
	CardWidth->SetWidthOverride(400.0f);
	Card->SetContent(CardWidth);
	UVerticalBox* CardLines = WidgetTree->ConstructWidget<UVerticalBox>();
	CardWidth->SetContent(CardLines);

	StepText = MakeText(FText::GetEmpty(), 11, AccentColor, true);
	TitleText = MakeText(FText::GetEmpty(), 19, TitleColor, true);
	BodyText = MakeText(FText::GetEmpty(), 13, BodyColor, false);
	CardLines->AddChildToVerticalBox(StepText);
	CardLines->AddChildToVerticalBox(TitleText)->SetPadding(FMargin(0.0f, 2.0f, 0.0f, 4.0f));
	CardLines->AddChildToVerticalBox(BodyText);

	UBorder* ControlsPanel = WidgetTree->ConstructWidget<UBorder>(UBorder::StaticClass(), NAME_ControlsPanel);
	ControlsPanel->SetBrushColor(FLinearColor(0.04f, 0.045f, 0.05f, 0.55f));
	ControlsPanel->SetPadding(FMargin(14.0f, 10.0f, 14.0f, 10.0f));
	UCanvasPanelSlot* ControlsSlot = Root->AddChildToCanvas(ControlsPanel);
	ControlsSlot->SetAnchors(FAnchors(1.0f, 0.0f));
	// Pins the panel's own top right corner to the anchor, so longer lines make it grow to the
	// left and stay on screen.
	ControlsSlot->SetAlignment(FVector2D(1.0f, 0.0f));
	ControlsSlot->SetPosition(FVector2D(-28.0f, 28.0f));
	ControlsSlot->SetAutoSize(true);
	ControlLines = WidgetTree->ConstructWidget<UVerticalBox>();
	ControlsPanel->SetContent(ControlLines);

	SetVisibility(ESlateVisibility::HitTestInvisible);
}

void UVellmoraDemoTutorialWidget::SetSteps(const FVellmoraDemoTourDefinition& Definition)
{
	Steps = Definition.Steps;
	if (ControlLines)
	{
		// Lets SetSteps be called again without doubling the lines.
		ControlLines->ClearChildren();
		ControlLines->AddChildToVerticalBox(MakeText(LOCTEXT("ControlsTitle", "CONTROLS"), 10, AccentColor, true))->SetPadding(FMargin(0.0f, 0.0f, 0.0f, 4.0f));
		for (const FText& Control : Definition.ControlTexts)
		{
			UTextBlock* Line = MakeText(Control, 11, ControlColor, false);
			// Its blanks line the keys up: a control line is never broken.
			Line->SetAutoWrapText(false);
			ControlLines->AddChildToVerticalBox(Line);
		}
	}
	ShowStep(0);
}

void UVellmoraDemoTutorialWidget::ShowStep(int32 Index)
{
	// Set before the index is checked: after the last step CurrentStep is out of range, NativeTick
	// returns early and the card keeps the zero opacity it left with.
	CurrentStep = Index;
	CardShown = 0.0f;
	CompletedTime = -1.0f;
	bLeaving = false;
	if (!Steps.IsValidIndex(Index))
	{
		return;
	}
	// A last step without a test is the closing card, not an objective.
	const int32 Objectives = Steps.Num() - (Steps.Last().IsComplete ? 0 : 1);
	const FVellmoraDemoTourStep& Step = Steps[Index];
	if (StepText)
	{
		// With seven steps and no test on the last, Objectives is 6: index 0 reads 1 / 6, index 5
		// reads 6 / 6 and index 6 gets the closing label.
		StepText->SetText(Index < Objectives
				? FText::Format(LOCTEXT("StepFormat", "OBJECTIVE {0} / {1}"), FText::AsNumber(Index + 1), FText::AsNumber(Objectives))
				: LOCTEXT("Finished", "DEMO"));
	}
	if (TitleText)
	{
		TitleText->SetText(Step.Title);
	}
	if (BodyText)
	{
		BodyText->SetText(Step.Body);
	}
}

void UVellmoraDemoTutorialWidget::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	if (!Card || !Steps.IsValidIndex(CurrentStep))
	{
		return;
	}
	const FVellmoraDemoTourStep& Step = Steps[CurrentStep];

	// A completed step is not tested again.
	if (CompletedTime < 0.0f && TourPawn.IsValid() && Step.IsComplete)
	{
		FVellmoraDemoTourContext Context;
		Context.Pawn = TourPawn.Get();
		Context.Counters = Counters;
		if (Step.IsComplete(Context))
		{
			// Zero starts the clock, and the block below adds this same frame's time to it.
			CompletedTime = 0.0f;
			if (TitleText)
			{
				TitleText->SetText(FText::Format(LOCTEXT("DoneFormat", "{0}   \u2713"), Step.Title));
			}
		}
	}
	if (CompletedTime >= 0.0f)
	{
		CompletedTime += InDeltaTime;
		bLeaving = CompletedTime > CompletedSeconds;
	}

	// Moves at constant speed and lands exactly on its target, so the test for 0 below is sure to
	// be met.
	CardShown = FMath::FInterpConstantTo(CardShown, bLeaving ? 0.0f : 1.0f, InDeltaTime, CardSpeed);
	// The square makes the card come in fast and settle gently: at CardShown 0.5 it is 520 * 0.25
	// = 130 units to the left, with an opacity of 0.7.
	Card->SetRenderTranslation(FVector2D(-CardSlideDistance * FMath::Square(1.0f - CardShown), 0.0f));
	Card->SetRenderOpacity(FMath::Clamp(CardOpacityGain * CardShown, 0.0f, 1.0f));

	if (bLeaving && CardShown <= 0.0f)
	{
		// Only once the card is fully out, so the change of text is not seen.
		ShowStep(CurrentStep + 1);
	}
}

#undef LOCTEXT_NAMESPACE
