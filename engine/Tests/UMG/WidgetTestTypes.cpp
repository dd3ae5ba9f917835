/*
 * Records what happens to a probe widget, so that tests can read it back: initialization builds a
 * small tree if there is none, and ticks update counters and a log shared by the whole process.
 */
#include "WidgetTestTypes.h"

#include "Blueprint/WidgetTree.h"
#include "Components/CanvasPanel.h"
#include "Components/CanvasPanelSlot.h"

TArray<FString>& TickLog()
{
	static TArray<FString> Log;
	return Log;
}

void UTreeProbeWidget::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	++Initializations;
	bTitleBoundOnInit = Title != nullptr;
	// A tree that already has a root is kept as it is, and Builds does not go up.
	if (!WidgetTree || WidgetTree->RootWidget)
	{
		return;
	}
	++Builds;
	UCanvasPanel* Root = WidgetTree->ConstructWidget<UCanvasPanel>(UCanvasPanel::StaticClass(), TEXT("Root"));
	WidgetTree->RootWidget = Root;
	UBorder* NewCard = WidgetTree->ConstructWidget<UBorder>(UBorder::StaticClass(), TEXT("Card"));
	Root->AddChildToCanvas(NewCard)->SetAutoSize(true);
	UTextBlock* NewTitle = WidgetTree->ConstructWidget<UTextBlock>(UTextBlock::StaticClass(), TEXT("Title"));
	NewCard->SetContent(NewTitle);
}

void UTreeProbeWidget::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	++Ticks;
	TickedSeconds += InDeltaTime;
	LastGeometry = MyGeometry;
	TickLog().Add(FString(TEXT("widget ")) + GetName());
}
