/*
 * Puts a small clock panel on the screen of each local player. The actor's Tick looks for local
 * controllers without a clock and creates a widget for each; the widget builds its tree once when
 * initialized, then rewrites its text every tick from the world's time.
 */
#include "VeScreenProbe.h"

#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/CanvasPanel.h"
#include "Components/CanvasPanelSlot.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Modules/ModuleManager.h"
#include "Styling/CoreStyle.h"

IMPLEMENT_MODULE(FDefaultModuleImpl, VeScreenGame)

void UVeScreenClock::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	// A tree that already has a root is left as it is.
	if (!WidgetTree || WidgetTree->RootWidget)
	{
		return;
	}
	UCanvasPanel* Root = WidgetTree->ConstructWidget<UCanvasPanel>(UCanvasPanel::StaticClass(), TEXT("Root"));
	WidgetTree->RootWidget = Root;
	UBorder* Panel = WidgetTree->ConstructWidget<UBorder>(UBorder::StaticClass(), TEXT("Panel"));
	Panel->SetBrushColor(FLinearColor(0.035f, 0.038f, 0.042f, 0.78f));
	Panel->SetPadding(FMargin(16.0f, 6.0f, 16.0f, 7.0f));
	UCanvasPanelSlot* PanelSlot = Root->AddChildToCanvas(Panel);
	// Anchor and alignment both use the top centre, so the panel stays centred at any width, 24
	// units below the top edge.
	PanelSlot->SetAnchors(FAnchors(0.5f, 0.0f));
	PanelSlot->SetAlignment(FVector2D(0.5f, 0.0f));
	PanelSlot->SetPosition(FVector2D(0.0f, 24.0f));
	PanelSlot->SetAutoSize(true);
	UVerticalBox* Column = WidgetTree->ConstructWidget<UVerticalBox>(UVerticalBox::StaticClass(), TEXT("Column"));
	Panel->SetContent(Column);
	for (const TCHAR* Name : {TEXT("Label"), TEXT("Clock")})
	{
		UTextBlock* Text = WidgetTree->ConstructWidget<UTextBlock>(UTextBlock::StaticClass(), Name);
		Text->SetFont(FCoreStyle::GetDefaultFontStyle(TEXT("Bold"), 12.0f));
		Text->SetShadowColorAndOpacity(FLinearColor(0.0f, 0.0f, 0.0f, 0.75f));
		Column->AddChildToVerticalBox(Text);
		// Overwritten in each pass, so it ends on the last name, "Clock". Changing the order of
		// the names would make the label tick instead.
		Clock = Text;
	}
	WidgetTree->FindWidget<UTextBlock>(TEXT("Label"))->SetText(NSLOCTEXT("VeScreenGame", "Label", "Screen <probe> & clock"));
	// Lets mouse input pass through the panel and its children.
	SetVisibility(ESlateVisibility::HitTestInvisible);
}

void UVeScreenClock::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	const UWorld* World = GetWorld();
	if (Clock && World)
	{
		// Rounded down, so 2.9 s shows "Second 2".
		Clock->SetText(FText::Format(NSLOCTEXT("VeScreenGame", "Clock", "Second {0}"), FText::AsNumber(FMath::FloorToInt(World->GetTimeSeconds()))));
	}
}

void AVeScreenProbe::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	for (FConstPlayerControllerIterator It = GetWorld()->GetPlayerControllerIterator(); It; ++It)
	{
		APlayerController* Controller = It->Get();
		// Checked every tick, so players who join later get a clock too.
		if (!Controller || !Controller->IsLocalController() || Served.Contains(Controller))
		{
			continue;
		}
		if (UVeScreenClock* Widget = CreateWidget<UVeScreenClock>(Controller, UVeScreenClock::StaticClass()))
		{
			Widget->AddToPlayerScreen(3);
			Clocks.Add(Widget);
			// Recorded only after the widget was created, so a failed attempt is repeated on the
			// next tick.
			Served.Add(Controller);
		}
	}
}
