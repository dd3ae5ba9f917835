// The example tool bar (eight tools with counts, one selected, a pouch line) and the demo's tutorial
// panel (a seven-step tour and four control lines) on a player's screen, as the real widgets build
// them; shared by the benchmarks that lay out a player's screen.
#pragma once

#include "CoreMinimal.h"
#include "Components/TextBlock.h"
#include "Engine/Texture2D.h"
#include "GameFramework/PlayerController.h"
#include "VellmoraDemoTutorialWidget.h"
#include "presentation/VellmoraFarmExampleCharacter.h"
#include "presentation/VellmoraFarmExampleToolbar.h"

inline void AddExampleToolbarAndTutorial(APlayerController* PC)
{
	UVellmoraDemoTutorialWidget* Tutorial = CreateWidget<UVellmoraDemoTutorialWidget>(PC);
	FVellmoraDemoTourDefinition Tour;
	for (int32 I = 0; I < 7; ++I)
	{
		FVellmoraDemoTourStep& Step = Tour.Steps.AddDefaulted_GetRef();
		Step.Title = FText::FromString(TEXT("Plant seeds"));
		Step.Body = FText::FromString(TEXT("Press 3, 4 or 5 for seeds and plant them in tilled soil. The numbers on the toolbar are the seeds left."));
		if (I < 6)
		{
			Step.IsComplete = [](const FVellmoraDemoTourContext&) { return false; };
		}
	}
	for (const TCHAR* Line : {TEXT("WASD  move      Shift  sprint      Space  jump"), TEXT("Left mouse  use      E  harvest / interact      F  eat"),
			 TEXT("1-8 / wheel  hoe, can, seeds, sickle, fertilizer, pesticide"), TEXT("T  time x1 / x10 / x60 / x600      R  rain")})
	{
		Tour.ControlTexts.Add(FText::FromString(Line));
	}
	Tutorial->SetSteps(Tour);
	Tutorial->AddToPlayerScreen(1);

	UVellmoraFarmExampleToolbar* Toolbar = CreateWidget<UVellmoraFarmExampleToolbar>(PC);
	UTexture2D* Icon = NewObject<UTexture2D>();
	Icon->AddToRoot();
	TArray<FVellmoraFarmExampleTool> Tools;
	for (int32 I = 0; I < 8; ++I)
	{
		FVellmoraFarmExampleTool& Tool = Tools.AddDefaulted_GetRef();
		Tool.DisplayName = FText::FromString(TEXT("Carrot seeds"));
		Tool.Icon = Icon;
	}
	Toolbar->SetTools(Tools);
	Toolbar->SetSelected(2);
	for (int32 I = 2; I < 8; ++I)
	{
		Toolbar->SetCount(I, 12);
	}
	Toolbar->PouchText->SetText(FText::FromString(TEXT("Harvest:  Carrot 3   Pumpkin 1   (F to eat)")));
	Toolbar->AddToPlayerScreen(4);
}
