#pragma once

#include "CoreMinimal.h"
#include "Templates/Function.h"

class APawn;

// What a step's completion test looks at.
struct FVellmoraDemoTourContext
{
	// Valid whenever a test runs.
	APawn* Pawn = nullptr;
	// The tour's progress counters, not owned; may be null.
	const TMap<FName, int32>* Counters = nullptr;
};

// One card of the tour: a heading, an instruction and the test that completes it.
struct FVellmoraDemoTourStep
{
	FText Title;
	FText Body;
	// Empty for a step that never completes (the closing card).
	TFunction<bool(const FVellmoraDemoTourContext&)> IsComplete;
};

// The whole tour: its steps in order and the lines of the controls panel.
struct FVellmoraDemoTourDefinition
{
	TArray<FVellmoraDemoTourStep> Steps;
	TArray<FText> ControlTexts;
};
