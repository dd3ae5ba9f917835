/*
 * Static readers give the tests a panel's card, texts and step, and the tour subsystem's counters,
 * widgets and farm tour. The texts come back as UTF-8 std::string, so gtest can compare and print
 * them.
 */
#pragma once

#include "CoreMinimal.h"
#include "Components/TextBlock.h"
#include "VellmoraDemoTourSubsystem.h"
#include "VellmoraDemoTutorialWidget.h"

#include <string>

// What the demo's tests read inside the tutorial panel.
class FVellmoraDemoTutorialWidgetTestAccess
{
public:
	static UBorder* Card(const UVellmoraDemoTutorialWidget& Widget) { return Widget.Card; }
	// The text readers dereference their text block unchecked, so the panel must have built its
	// widgets first.
	static std::string StepText(const UVellmoraDemoTutorialWidget& Widget) { return Widget.StepText->GetText().ToString().ToUtf8(); }
	static std::string TitleText(const UVellmoraDemoTutorialWidget& Widget) { return Widget.TitleText->GetText().ToString().ToUtf8(); }
	static std::string BodyText(const UVellmoraDemoTutorialWidget& Widget) { return Widget.BodyText->GetText().ToString().ToUtf8(); }
	static UVerticalBox* ControlLines(const UVellmoraDemoTutorialWidget& Widget) { return Widget.ControlLines; }
	static int32 CurrentStep(const UVellmoraDemoTutorialWidget& Widget) { return Widget.CurrentStep; }
	static bool IsLeaving(const UVellmoraDemoTutorialWidget& Widget) { return Widget.bLeaving; }
};

// And inside the tour subsystem.
class FVellmoraDemoTourTestAccess
{
public:
	// Hands out the subsystem's live map, not a copy, so a read after each tick sees new counts.
	static TMap<FName, int32>& Counters(UVellmoraDemoTourSubsystem& Tour) { return Tour.ProgressCounters; }
	static int32 NumWidgets(const UVellmoraDemoTourSubsystem& Tour) { return Tour.TutorialWidgets.Num(); }
	static UObject* FarmTour(const UVellmoraDemoTourSubsystem& Tour) { return Tour.FarmTour; }
};
