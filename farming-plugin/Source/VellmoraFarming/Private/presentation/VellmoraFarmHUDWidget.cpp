/*
 * Draws the farm's on-screen readouts: the clock line, the watering can's level, a column of
 * pickup lines and a short hint. NativeOnInitialized builds a default layout if the widget has
 * none, then looks the widgets up by name, so BuildDefaultTree must run before CacheWidgets and
 * both must agree on the names. ShowHint and ShowPickup put up text with a time left; NativeTick
 * runs that time down and turns it into opacity, and reads the clock and the can from the manager
 * and the farmer. PickupLines mirrors the pickup column, so a line has to leave both together.
 */
#include "presentation/VellmoraFarmHUDWidget.h"

#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/CanvasPanel.h"
#include "Components/HorizontalBox.h"
#include "Components/HorizontalBoxSlot.h"
#include "Components/Image.h"
#include "Components/ProgressBar.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Components/VerticalBoxSlot.h"
#include "Engine/Font.h"
#include "Styling/CoreStyle.h"
#include "UObject/UObjectGlobals.h"
#include "core/VellmoraFarmManager.h"
#include "core/VellmoraFarmSubsystem.h"
#include "core/VellmoraFarmingLibrary.h"
#include "farmer/VellmoraFarmerComponent.h"
#include "presentation/VellmoraFarmWidgetsInternal.h"

#define LOCTEXT_NAMESPACE "VellmoraFarming"

using namespace VellmoraFarmWidgets;

namespace
{
	const TCHAR* const FarmFontPath = TEXT("/Engine/EngineFonts/Roboto.Roboto");
	const FName NAME_Bold(TEXT("Bold"));
	const FName NAME_Regular(TEXT("Regular"));

	constexpr float ClockRefreshSeconds = 0.25f;
	constexpr float HintSeconds = 2.2f;
	// Opacity per second of time left: the hint fades over its last 0.4 s, a pickup over its last 0.6 s.
	constexpr float HintFadeRate = 2.5f;
	constexpr float PickupFadeRate = 1.6666666f;
	constexpr int32 MaxPickupLines = 5;

	FText PickupLineText(int32 Count, const FText& Name)
	{
		return FText::Format(LOCTEXT("PickupLine", "+{0}  {1}"), FText::AsNumber(Count), Name);
	}
}

// Tries the engine font first and falls back to the core style's default font. After a failed load
// Font stays unset, so the next call tries the load again.
FSlateFontInfo GetFarmFont(int32 Size, bool bBold)
{
	// Weak, so a font that was collected is loaded again rather than kept dangling.
	static TWeakObjectPtr<UFont> Font;
	if (!Font.IsValid())
	{
		Font = LoadObject<UFont>(nullptr, FarmFontPath);
	}
	const FName Typeface = bBold ? NAME_Bold : NAME_Regular;
	if (UFont* Loaded = Font.Get())
	{
		return FSlateFontInfo(Loaded, (float)Size, Typeface, FFontOutlineSettings::NoOutline);
	}
	return FCoreStyle::GetDefaultFontStyle(Typeface, (float)Size);
}

UTextBlock* MakeHudText(UWidgetTree* WidgetTree, FName Name, int32 Size, FLinearColor Color, bool bBold)
{
	return MakeText(WidgetTree, Name, Size, Color, bBold, 0.75f);
}

void UVellmoraFarmHUDWidget::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	// A widget blueprint with a layout of its own keeps it; the default tree is for a widget that
	// has no root.
	if (WidgetTree && !WidgetTree->RootWidget)
	{
		BuildDefaultTree(WidgetTree);
	}
	CacheWidgets();
	SetVisibility(ESlateVisibility::HitTestInvisible);
	if (HintText)
	{
		HintText->SetRenderOpacity(0.0f);
	}
	if (CanPanel)
	{
		CanPanel->SetVisibility(ESlateVisibility::Collapsed);
	}
}

// The names given here are the ones CacheWidgets searches for; renaming a widget in one place only
// would cut its readout off from the code that updates it.
void UVellmoraFarmHUDWidget::BuildDefaultTree(UWidgetTree* Tree)
{
	if (!Tree)
	{
		return;
	}
	UCanvasPanel* Root = Tree->ConstructWidget<UCanvasPanel>(UCanvasPanel::StaticClass(), TEXT("Root"));
	Tree->RootWidget = Root;

	// The clock line at the top centre.
	UBorder* Clock = Tree->ConstructWidget<UBorder>(UBorder::StaticClass(), TEXT("ClockPanel"));
	Clock->SetBrushColor(PanelColor);
	Clock->SetPadding(FMargin(16.0f, 6.0f, 16.0f, 7.0f));
	Clock->SetContent(MakeHudText(Tree, TEXT("ClockText"), 12, TextColor, true));
	PlaceOnCanvas(Root, Clock, FVector2D(0.5f, 0.0f), FVector2D(0.5f, 0.0f), FVector2D(0.0f, 24.0f));

	// The watering can at the bottom right: its level in words over a thin bar.
	UBorder* Can = Tree->ConstructWidget<UBorder>(UBorder::StaticClass(), TEXT("CanPanel"));
	Can->SetBrushColor(PanelColor);
	Can->SetPadding(FMargin(14.0f, 8.0f, 14.0f, 10.0f));
	PlaceOnCanvas(Root, Can, FVector2D(1.0f, 1.0f), FVector2D(1.0f, 1.0f), FVector2D(-32.0f, -150.0f));
	UVerticalBox* CanColumn = Tree->ConstructWidget<UVerticalBox>(UVerticalBox::StaticClass(), TEXT("CanColumn"));
	Can->SetContent(CanColumn);
	CanColumn->AddChildToVerticalBox(MakeHudText(Tree, TEXT("CanText"), 11, TextColor, true));
	USizeBox* CanBarBox = Tree->ConstructWidget<USizeBox>(USizeBox::StaticClass(), TEXT("CanBarBox"));
	CanBarBox->SetWidthOverride(190.0f);
	CanBarBox->SetHeightOverride(8.0f);
	CanBarBox->SetContent(MakeBar(Tree, TEXT("CanBar"), WaterColor));
	if (UVerticalBoxSlot* BarSlot = CanColumn->AddChildToVerticalBox(CanBarBox))
	{
		BarSlot->SetPadding(FMargin(0.0f, 5.0f, 0.0f, 0.0f));
	}

	// Pickups stack at the right edge, below the middle.
	UVerticalBox* PickupColumn = Tree->ConstructWidget<UVerticalBox>(UVerticalBox::StaticClass(), TEXT("Pickups"));
	PlaceOnCanvas(Root, PickupColumn, FVector2D(1.0f, 0.5f), FVector2D(1.0f, 0.5f), FVector2D(-40.0f, 60.0f));

	// The hint below the crosshair.
	UTextBlock* Hint = MakeHudText(Tree, TEXT("HintText"), 14, HintColor, true);
	Hint->SetJustification(ETextJustify::Center);
	PlaceOnCanvas(Root, Hint, FVector2D(0.5f, 0.5f), FVector2D(0.5f, 0.0f), FVector2D(0.0f, 120.0f));
}

// Each pointer is tested where it is used, so a custom layout may leave out the widgets it doesn't
// want.
void UVellmoraFarmHUDWidget::CacheWidgets()
{
	ClockPanel = FindBound<UBorder>(WidgetTree, TEXT("ClockPanel"));
	ClockText = FindBound<UTextBlock>(WidgetTree, TEXT("ClockText"));
	CanPanel = FindBound<UBorder>(WidgetTree, TEXT("CanPanel"));
	CanBar = FindBound<UProgressBar>(WidgetTree, TEXT("CanBar"));
	CanText = FindBound<UTextBlock>(WidgetTree, TEXT("CanText"));
	Pickups = FindBound<UVerticalBox>(WidgetTree, TEXT("Pickups"));
	HintText = FindBound<UTextBlock>(WidgetTree, TEXT("HintText"));
}

void UVellmoraFarmHUDWidget::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	const UVellmoraFarmerComponent* Farmer = OwningFarmer.Get();

	// The clock's text is rebuilt about four times a second instead of each frame; at 60 frames a
	// second that is every 15th frame or so.
	ClockRefreshTimer += InDeltaTime;
	if (ClockRefreshTimer >= ClockRefreshSeconds)
	{
		ClockRefreshTimer = 0.0f;
		RefreshClock();
	}
	RefreshCan(Farmer);
	FadePickups(InDeltaTime);
	if (HintText)
	{
		// Held at zero, so the time doesn't run on below it after the hint is gone. With 0.2 s
		// left the opacity is 0.2 * 2.5 = 0.5.
		HintTimeLeft = FMath::Max(HintTimeLeft - InDeltaTime, 0.0f);
		HintText->SetRenderOpacity(FMath::Clamp(HintTimeLeft * HintFadeRate, 0.0f, 1.0f));
	}
}

void UVellmoraFarmHUDWidget::RefreshClock()
{
	UVellmoraFarmSubsystem* Subsystem = UVellmoraFarmSubsystem::Get(this);
	// False asks for the manager without spawning one, so drawing the HUD doesn't create a farm.
	const AVellmoraFarmManager* Manager = Subsystem ? Subsystem->GetManager(false) : nullptr;
	if (ClockPanel)
	{
		ClockPanel->SetVisibility(bShowClock && Manager ? ESlateVisibility::HitTestInvisible : ESlateVisibility::Collapsed);
	}
	if (!ClockText || !Manager)
	{
		return;
	}
	// Rain and scale bring their own separator, so an empty one leaves no stray dot. On day 5 of a
	// season, with rain and a scale of 10, the line ends in "day 5  ·  Rain  ·  time x10".
	const FText Rain = Manager->GetRainIntensity() > 0.0f ? LOCTEXT("Rain", "  ·  Rain") : FText::GetEmpty();
	const float TimeScale = Manager->GetTimeScale();
	// The margin over 1 keeps a normal speed with a little float error from being announced.
	const FText Scale = TimeScale > 1.01f ? FText::Format(LOCTEXT("Scale", "  ·  time x{0}"), FText::AsNumber(FMath::RoundToInt(TimeScale)))
										  : FText::GetEmpty();
	ClockText->SetText(FText::Format(LOCTEXT("Clock", "Day {0}  ·  {1}  ·  {2}, day {3}{4}{5}"), FText::AsNumber(Manager->GetDay()),
		UVellmoraFarmingLibrary::FormatTimeOfDay(Manager->GetHourOfDay()), UVellmoraFarmingLibrary::GetSeasonName(Manager->GetSeason()),
		FText::AsNumber(Manager->GetDayOfSeason()), Rain, Scale));
}

// Capacity doubles as the switch: it stays 0 without a farmer or with another tool in hand, and
// that collapses the panel.
void UVellmoraFarmHUDWidget::RefreshCan(const UVellmoraFarmerComponent* Farmer)
{
	float Capacity = 0.0f;
	if (Farmer)
	{
		const FVellmoraFarmToolInfo Tool = Farmer->GetCurrentTool();
		if (Tool.Tool == EVellmoraFarmTool::WateringCan)
		{
			Capacity = Tool.WaterCapacity;
		}
	}
	if (CanPanel)
	{
		CanPanel->SetVisibility(Capacity > 0.0f ? ESlateVisibility::HitTestInvisible : ESlateVisibility::Collapsed);
	}
	// Past this point Farmer is not null, since Capacity rises above 0 only in the branch that
	// tested it, and the division below has a positive divisor. The negated test also returns on
	// NaN.
	if (!(Capacity > 0.0f))
	{
		return;
	}
	const float Water = Farmer->GetWater();
	if (CanBar)
	{
		CanBar->SetPercent(FMath::Clamp(Water / Capacity, 0.0f, 1.0f));
	}
	if (CanText)
	{
		// Rounded down so a part unit doesn't count as a whole one; the 0.01 absorbs float error,
		// so 4.995 shows as 5 while 4.9 shows as 4.
		CanText->SetText(FText::Format(LOCTEXT("CanLine", "Watering can  {0} / {1}"), FText::AsNumber(FMath::FloorToInt(Water + 0.01f)),
			FText::AsNumber(FMath::RoundToInt(Capacity))));
	}
}

void UVellmoraFarmHUDWidget::FadePickups(float DeltaTime)
{
	// Newest first, so removing an entry leaves the ones still to visit where they are.
	for (int32 Index = PickupLines.Num() - 1; Index >= 0; --Index)
	{
		FVellmoraFarmPickupLine& Entry = PickupLines[Index];
		Entry.TimeLeft -= DeltaTime;
		UBorder* Line = Entry.Line.Get();
		if (!Line)
		{
			PickupLines.RemoveAt(Index);
		}
		else if (Entry.TimeLeft > 0.0f)
		{
			Line->SetRenderOpacity(FMath::Clamp(Entry.TimeLeft * PickupFadeRate, 0.0f, 1.0f));
		}
		else
		{
			Line->RemoveFromParent();
			PickupLines.RemoveAt(Index);
		}
	}
}

void UVellmoraFarmHUDWidget::ShowHint_Implementation(const FText& Hint)
{
	// A new hint replaces the current one and restarts its time; NativeTick makes it visible.
	if (HintText)
	{
		HintText->SetText(Hint);
		HintTimeLeft = HintSeconds;
	}
}

void UVellmoraFarmHUDWidget::ShowPickup_Implementation(const FText& Name, int32 Count, UTexture2D* Icon)
{
	if (!Pickups || !WidgetTree)
	{
		return;
	}
	for (FVellmoraFarmPickupLine& Entry : PickupLines)
	{
		// Lines are matched by their shown name: 3 and then 2 of one item become a single "+5"
		// line. The line keeps its place and its icon, and its fresh time makes it opaque again at
		// the next FadePickups.
		if (Entry.Name.EqualTo(Name) && Entry.Text.IsValid())
		{
			// Saturated: a count that wrapped would show a loss.
			Entry.Count = (int32)FMath::Clamp<int64>(int64(Entry.Count) + Count, MIN_int32, MAX_int32);
			Entry.TimeLeft = PickupSeconds;
			Entry.Text->SetText(PickupLineText(Entry.Count, Name));
			return;
		}
	}

	UBorder* Line = WidgetTree->ConstructWidget<UBorder>();
	UHorizontalBox* Row = WidgetTree->ConstructWidget<UHorizontalBox>();
	// No fixed name: the engine then makes a unique one, so several lines can exist at once.
	UTextBlock* Text = MakeHudText(WidgetTree, NAME_None, 13, TextColor, true);
	if (!Line || !Row || !Text)
	{
		return;
	}
	Line->SetBrushColor(PanelColor);
	Line->SetPadding(FMargin(10.0f, 4.0f, 14.0f, 4.0f));
	Line->SetContent(Row);
	if (Icon)
	{
		USizeBox* IconBox = WidgetTree->ConstructWidget<USizeBox>();
		UImage* Image = WidgetTree->ConstructWidget<UImage>();
		IconBox->SetWidthOverride(30.0f);
		IconBox->SetHeightOverride(30.0f);
		Image->SetBrushFromTexture(Icon, false);
		IconBox->SetContent(Image);
		UHorizontalBoxSlot* IconSlot = Row->AddChildToHorizontalBox(IconBox);
		IconSlot->SetPadding(FMargin(0.0f, 0.0f, 8.0f, 0.0f));
		IconSlot->SetVerticalAlignment(VAlign_Center);
	}
	Text->SetText(PickupLineText(Count, Name));
	Row->AddChildToHorizontalBox(Text)->SetVerticalAlignment(VAlign_Center);
	if (UVerticalBoxSlot* LineSlot = Pickups->AddChildToVerticalBox(Line))
	{
		LineSlot->SetPadding(FMargin(0.0f, 3.0f, 0.0f, 3.0f));
		LineSlot->SetHorizontalAlignment(HAlign_Right);
	}

	FVellmoraFarmPickupLine& Added = PickupLines.AddDefaulted_GetRef();
	Added.Line = Line;
	Added.Text = Text;
	Added.Name = Name;
	Added.Count = Count;
	Added.TimeLeft = PickupSeconds;
	while (PickupLines.Num() > MaxPickupLines)
	{
		// The widget has to leave the column as well: without its record nothing would fade or
		// remove it. A sixth line pushes out the first one added, whatever time that has left.
		if (UBorder* Oldest = PickupLines[0].Line.Get())
		{
			Oldest->RemoveFromParent();
		}
		PickupLines.RemoveAt(0);
	}
}

#undef LOCTEXT_NAMESPACE
