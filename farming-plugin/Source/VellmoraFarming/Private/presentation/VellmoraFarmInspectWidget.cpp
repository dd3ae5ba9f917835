/*
 * Shows a card beside the crosshair about the current target: a field cell, a water source, a
 * compost bin, a sprinkler, free ground or open water. ShowTarget gathers the texts and bars for
 * that kind of target in an FCardContent, then copies them to the widgets and hides the rows left
 * empty. It only decides whether the card should be visible; NativeTick fades and slides it. The
 * widgets are looked up by name after the default layout is built, so the names in
 * BuildDefaultTree and CacheWidgets must match.
 */
#include "presentation/VellmoraFarmInspectWidget.h"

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
#include "InputCoreTypes.h"
#include "core/VellmoraCropDefinition.h"
#include "core/VellmoraFarmFieldComponent.h"
#include "core/VellmoraFarmManager.h"
#include "core/VellmoraFarmSettings.h"
#include "core/VellmoraFarmSubsystem.h"
#include "core/VellmoraFarmingLibrary.h"
#include "farmer/VellmoraFarmCompostComponent.h"
#include "farmer/VellmoraFarmSprinklerComponent.h"
#include "farmer/VellmoraFarmWaterSourceComponent.h"
#include "presentation/VellmoraFarmWidgetsInternal.h"

#define LOCTEXT_NAMESPACE "VellmoraFarming"

using namespace VellmoraFarmWidgets;

namespace
{
	const FLinearColor GoldColor(1.0f, 0.78f, 0.25f, 1.0f);
	const FLinearColor SilverColor(0.78f, 0.82f, 0.88f, 1.0f);
	const FLinearColor DryColor(0.85f, 0.55f, 0.25f, 1.0f);

	// A full fade in or out takes 1/7 s; meanwhile the card slides in from this far to the left.
	constexpr float FadeSpeed = 7.0f;
	constexpr float SlideDistance = 12.0f;
	// A moisture bar below this is drawn in the dry colour.
	constexpr float DryMoisture = 0.25f;

	// What one ShowTarget writes on the card.
	struct FCardContent
	{
		// Empty unless a filler writes it, and an empty text collapses its row, so nothing from
		// the previous target remains.
		FText Title, Stage, Quality, Growth, Moisture, Info, Warning;
		UTexture2D* Icon = nullptr;
		// Governs the bar and the Growth text together; bMoistureBar does the same for Moisture.
		bool bGrowthBar = false;
		float GrowthPercent = 0.0f;
		// Has no default here, like QualityColor: ShowTarget sets both before it calls a filler,
		// as some fillers leave them alone.
		FLinearColor GrowthFill;
		bool bMoistureBar = false;
		float MoisturePercent = 0.0f;
		FLinearColor QualityColor;
	};

	// Empty without a subsystem. Without a manager the season is that of farm hour 0, and looking
	// at a cell doesn't spawn one.
	FText SeasonNameOf(const UVellmoraFarmFieldComponent& Field)
	{
		UVellmoraFarmSubsystem* Subsystem = UVellmoraFarmSubsystem::Get(&Field);
		if (!Subsystem)
		{
			return FText::GetEmpty();
		}
		const AVellmoraFarmManager* Manager = Subsystem->GetManager(false);
		return UVellmoraFarmingLibrary::GetSeasonName(Subsystem->GetSeasonAt(Manager ? Manager->GetFarmHours() : 0.0));
	}

	// The first trouble of a living crop, in the order it matters to the player.
	FText CropWarningOf(const FVellmoraFarmCellInfo& Cell)
	{
		if (Cell.bNeedsWater) return LOCTEXT("WarnDry", "Too dry: water it!");
		if (Cell.bPests) return LOCTEXT("WarnPests", "Pests are eating it");
		if (Cell.bOutOfSeason) return LOCTEXT("WarnSeason", "Out of season: not growing");
		if (Cell.bTooCold) return LOCTEXT("WarnCold", "Too cold to grow");
		if (Cell.bTooHot) return LOCTEXT("WarnHot", "Too hot to grow");
		if (Cell.bWeeds) return LOCTEXT("WarnWeeds", "Weeds slow it down");
		return FText::GetEmpty();
	}

	// Needs a cell with a crop, which FillCell checks. A growing or ripe crop gets a bar, a
	// quality and perhaps a warning; a withered or rotten one gets a stage and a fixed warning,
	// with no bar.
	void FillCrop(const FVellmoraFarmCellInfo& Cell, const UVellmoraFarmInspectWidget& Widget, FCardContent& Out)
	{
		Out.Title = Cell.Crop->GetDisplayNameOrId();
		Out.Icon = Cell.Crop->Icon;
		switch (Cell.State)
		{
		case EVellmoraCropState::Ripe:
			// HarvestCount is the number of harvests already taken: 0 reads "Ripe", and 2 reads
			// "harvest 3".
			Out.Stage = Cell.HarvestCount < 1 ? LOCTEXT("StateRipe", "Ripe")
											  : FText::Format(LOCTEXT("StateRipeAgain", "Ripe  ·  harvest {0}"), FText::AsNumber(Cell.HarvestCount + 1));
			Out.bGrowthBar = true;
			Out.GrowthPercent = 1.0f;
			Out.GrowthFill = Widget.RipeColor;
			Out.Growth = LOCTEXT("ReadyToHarvest", "Ready to harvest");
			break;
		case EVellmoraCropState::Withered:
			Out.Stage = LOCTEXT("StateWithered", "Withered");
			Out.Warning = LOCTEXT("WarnWithered", "It died. Clear it to plant again.");
			break;
		case EVellmoraCropState::Rotten:
			Out.Stage = LOCTEXT("StateRotten", "Rotten");
			Out.Warning = LOCTEXT("WarnRotten", "Left too long after it was ripe.");
			break;
		default:
		{
			const FText StageName = Cell.StageName.IsEmpty() ? LOCTEXT("Growing", "Growing") : Cell.StageName;
			// StageIndex counts from 0, so index 2 of 5 reads "stage 3 / 5". A count of 0 is shown
			// as 1.
			Out.Stage = FText::Format(LOCTEXT("StageLine", "{0}  ·  stage {1} / {2}"), StageName, FText::AsNumber(Cell.StageIndex + 1),
				FText::AsNumber(FMath::Max(Cell.StageCount, 1)));
			Out.bGrowthBar = true;
			Out.GrowthPercent = Cell.Growth;
			// Rounded down, so a crop at 99.7% doesn't read 100% while it is still growing.
			const FText Percent = FText::AsNumber(FMath::FloorToInt(Cell.Growth * 100.0f));
			// A negative HoursToRipe stands for a crop that isn't growing now; 0 still counts as a
			// time.
			Out.Growth = Cell.HoursToRipe >= 0.0f
				? FText::Format(LOCTEXT("GrowthLine", "{0}%  ·  ripe in {1}"), Percent, UVellmoraFarmingLibrary::FormatGameDuration(Cell.HoursToRipe))
				: FText::Format(LOCTEXT("GrowthPaused", "{0}%  ·  not growing"), Percent);
			break;
		}
		}
		// The state is tested because the warning is overwritten below: a withered or rotten crop
		// would lose the message set for it above.
		if (Cell.State == EVellmoraCropState::Growing || Cell.State == EVellmoraCropState::Ripe)
		{
			Out.Quality = UVellmoraFarmingLibrary::GetQualityName(Cell.Quality);
			Out.QualityColor = Cell.Quality == EVellmoraCropQuality::Gold ? GoldColor
				: Cell.Quality == EVellmoraCropQuality::Silver			  ? SilverColor
																		  : Widget.MutedColor;
			Out.Warning = CropWarningOf(Cell);
		}
	}

	// Target.Field must be set, as it is dereferenced; ShowTarget calls this only then. The soil
	// lines are written before the crop is looked at, so planted and empty cells share them.
	void FillCell(const FVellmoraFarmTarget& Target, const UVellmoraFarmInspectWidget& Widget, FCardContent& Out)
	{
		const FVellmoraFarmCellInfo& Cell = Target.Cell;
		Out.Info = FText::Format(LOCTEXT("InfoLine", "{0} °C  ·  {1}{2}"), FText::AsNumber(FMath::RoundToInt(Cell.Temperature)),
			SeasonNameOf(*Target.Field), Cell.bIrrigated ? LOCTEXT("Irrigated", "  ·  sprinkler") : FText::GetEmpty());
		// Bare ground without a crop hides the moisture bar, and with it the soil line made below.
		Out.bMoistureBar = Cell.bTilled || Cell.Crop;
		Out.MoisturePercent = Cell.Moisture;
		Out.Moisture = FText::Format(LOCTEXT("SoilLine", "Soil moisture {0}%  ·  fertility {1}%"), FText::AsNumber(FMath::RoundToInt(Cell.Moisture * 100.0f)),
			FText::AsNumber(FMath::RoundToInt(Cell.Fertility * 100.0f)));
		if (Cell.Crop)
		{
			FillCrop(Cell, Widget, Out);
			// The titles and warnings below are for empty cells and would overwrite the crop's.
			return;
		}
		Out.Title = Cell.bTilled ? LOCTEXT("TilledSoil", "Tilled soil") : LOCTEXT("Ground", "Ground");
		FText Reason;
		// A tilled cell isn't asked whether it is usable. For untilled ground Reason says why not,
		// and takes the place of the weed warning.
		if (Cell.bTilled || Target.Field->IsCellUsable(Target.CellIndex, Reason))
		{
			Out.Warning = Cell.bWeeds ? LOCTEXT("WarnWeedsSoil", "Weeds: pull them before planting") : FText::GetEmpty();
		}
		else
		{
			Out.Warning = Reason;
		}
		if (Cell.bTilled)
		{
			Out.Stage = LOCTEXT("ReadyToPlant", "Ready for seeds");
		}
	}

	// An infinite source shows its name alone. Otherwise 7.9 stored of 20 reads "Water 7 / 20" and
	// fills the bar to 0.395.
	void FillWaterSource(const UVellmoraFarmWaterSourceComponent& Source, FCardContent& Out)
	{
		Out.Title = Source.DisplayName;
		if (Source.bInfinite)
		{
			return;
		}
		const float Stored = Source.GetStoredWater();
		Out.Moisture = FText::Format(LOCTEXT("Stored", "Water {0} / {1}"), FText::AsNumber(FMath::FloorToInt(Stored)), FText::AsNumber(FMath::RoundToInt(Source.Capacity)));
		Out.bMoistureBar = true;
		// The floor of 0.01 prevents a division by zero for a source without capacity.
		Out.MoisturePercent = Stored / FMath::Max(Source.Capacity, 0.01f);
	}

	void FillCompostBin(const UVellmoraFarmCompostComponent& Bin, FCardContent& Out)
	{
		Out.Title = LOCTEXT("CompostBin", "Compost bin");
		Out.bGrowthBar = Bin.GetItemsInside() > 0;
		Out.GrowthPercent = Bin.GetProgress();
		Out.Growth = FText::Format(LOCTEXT("CompostLine", "{0} ready  ·  {1} inside"), FText::AsNumber(Bin.GetCompostReady()), FText::AsNumber(Bin.GetItemsInside()));
	}

	// Shows the widget that holds Widget (an icon box, a bar's box), or takes it out of the layout.
	void ShowParent(const UWidget* Widget, bool bShow)
	{
		// The parent is hidden, not the widget, because a box of fixed size would keep its space.
		// A custom layout therefore needs a box around the icon and around each bar that holds
		// nothing else, or its neighbours vanish too. Without a parent nothing happens.
		if (UWidget* Parent = Widget ? Widget->GetParent() : nullptr)
		{
			Parent->SetVisibility(bShow ? ESlateVisibility::HitTestInvisible : ESlateVisibility::Collapsed);
		}
	}
}

void UVellmoraFarmInspectWidget::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	if (WidgetTree && !WidgetTree->RootWidget)
	{
		BuildDefaultTree(WidgetTree);
	}
	CacheWidgets();
	SetVisibility(ESlateVisibility::HitTestInvisible);
	if (Card)
	{
		// Invisible until NativeTick draws the fade for a first target.
		Card->SetRenderOpacity(0.0f);
	}
}

void UVellmoraFarmInspectWidget::BuildDefaultTree(UWidgetTree* Tree)
{
	if (!Tree)
	{
		return;
	}
	UCanvasPanel* Root = Tree->ConstructWidget<UCanvasPanel>(UCanvasPanel::StaticClass(), TEXT("Root"));
	Tree->RootWidget = Root;

	// The card's left edge sits right of the screen centre, beside the crosshair.
	UBorder* CardBorder = Tree->ConstructWidget<UBorder>(UBorder::StaticClass(), TEXT("Card"));
	CardBorder->SetBrushColor(PanelColor);
	CardBorder->SetPadding(FMargin(14.0f, 10.0f, 14.0f, 12.0f));
	PlaceOnCanvas(Root, CardBorder, FVector2D(0.5f, 0.5f), FVector2D(0.0f, 0.5f), FVector2D(64.0f, 30.0f));
	USizeBox* CardWidth = Tree->ConstructWidget<USizeBox>(USizeBox::StaticClass(), TEXT("CardWidth"));
	// A fixed width, so the card doesn't grow and shrink with its texts.
	CardWidth->SetWidthOverride(310.0f);
	CardBorder->SetContent(CardWidth);
	UVerticalBox* Column = Tree->ConstructWidget<UVerticalBox>(UVerticalBox::StaticClass(), TEXT("Column"));
	CardWidth->SetContent(Column);
	const auto AddLine = [Column](UWidget* Line, const FMargin& Padding)
	{
		if (UVerticalBoxSlot* LineSlot = Column->AddChildToVerticalBox(Line))
		{
			LineSlot->SetPadding(Padding);
		}
	};

	// Header: icon, name over stage, quality.
	UHorizontalBox* Header = Tree->ConstructWidget<UHorizontalBox>(UHorizontalBox::StaticClass(), TEXT("Header"));
	AddLine(Header, FMargin());
	USizeBox* IconBox = Tree->ConstructWidget<USizeBox>(USizeBox::StaticClass(), TEXT("IconBox"));
	IconBox->SetWidthOverride(40.0f);
	IconBox->SetHeightOverride(40.0f);
	IconBox->SetContent(Tree->ConstructWidget<UImage>(UImage::StaticClass(), TEXT("CropIcon")));
	if (UHorizontalBoxSlot* IconSlot = Header->AddChildToHorizontalBox(IconBox))
	{
		IconSlot->SetPadding(FMargin(0.0f, 0.0f, 10.0f, 0.0f));
		IconSlot->SetVerticalAlignment(VAlign_Center);
	}
	UVerticalBox* Titles = Tree->ConstructWidget<UVerticalBox>(UVerticalBox::StaticClass(), TEXT("Titles"));
	if (UHorizontalBoxSlot* TitlesSlot = Header->AddChildToHorizontalBox(Titles))
	{
		// Takes the width the icon and the quality leave, which pushes the quality to the right
		// edge.
		TitlesSlot->SetSize(FSlateChildSize(ESlateSizeRule::Fill));
		TitlesSlot->SetVerticalAlignment(VAlign_Center);
	}
	Titles->AddChildToVerticalBox(MakeCardText(Tree, TEXT("CropName"), 15, TextColor, true));
	Titles->AddChildToVerticalBox(MakeCardText(Tree, TEXT("StageText"), 10, MutedColor, false));
	if (UHorizontalBoxSlot* QualitySlot = Header->AddChildToHorizontalBox(MakeCardText(Tree, TEXT("QualityText"), 11, AccentColor, true)))
	{
		QualitySlot->SetVerticalAlignment(VAlign_Top);
	}

	USizeBox* GrowthBarBox = Tree->ConstructWidget<USizeBox>(USizeBox::StaticClass(), TEXT("GrowthBarBox"));
	GrowthBarBox->SetHeightOverride(8.0f);
	GrowthBarBox->SetContent(MakeCardBar(Tree, TEXT("GrowthBar"), GrowthColor));
	AddLine(GrowthBarBox, FMargin(0.0f, 9.0f, 0.0f, 2.0f));
	AddLine(MakeCardText(Tree, TEXT("GrowthText"), 10, TextColor, false), FMargin());

	USizeBox* MoistureBarBox = Tree->ConstructWidget<USizeBox>(USizeBox::StaticClass(), TEXT("MoistureBarBox"));
	MoistureBarBox->SetHeightOverride(6.0f);
	MoistureBarBox->SetContent(MakeCardBar(Tree, TEXT("MoistureBar"), WaterColor));
	AddLine(MoistureBarBox, FMargin(0.0f, 7.0f, 0.0f, 2.0f));
	AddLine(MakeCardText(Tree, TEXT("MoistureText"), 10, TextColor, false), FMargin());

	AddLine(MakeCardText(Tree, TEXT("InfoText"), 10, MutedColor, false), FMargin(0.0f, 3.0f, 0.0f, 0.0f));
	AddLine(MakeCardText(Tree, TEXT("WarningText"), 11, WarningColor, true), FMargin(0.0f, 4.0f, 0.0f, 0.0f));
	AddLine(MakeCardText(Tree, TEXT("UsePrompt"), 12, TextColor, true), FMargin(0.0f, 8.0f, 0.0f, 0.0f));
	AddLine(MakeCardText(Tree, TEXT("InteractPrompt"), 12, AccentColor, true), FMargin());
}

// A layout may leave out widgets: SetCardLine, ShowParent and the tests in ShowTarget and
// NativeTick accept a null pointer.
void UVellmoraFarmInspectWidget::CacheWidgets()
{
	Card = FindBound<UBorder>(WidgetTree, TEXT("Card"));
	CropIcon = FindBound<UImage>(WidgetTree, TEXT("CropIcon"));
	CropName = FindBound<UTextBlock>(WidgetTree, TEXT("CropName"));
	StageText = FindBound<UTextBlock>(WidgetTree, TEXT("StageText"));
	GrowthBar = FindBound<UProgressBar>(WidgetTree, TEXT("GrowthBar"));
	GrowthText = FindBound<UTextBlock>(WidgetTree, TEXT("GrowthText"));
	MoistureBar = FindBound<UProgressBar>(WidgetTree, TEXT("MoistureBar"));
	MoistureText = FindBound<UTextBlock>(WidgetTree, TEXT("MoistureText"));
	QualityText = FindBound<UTextBlock>(WidgetTree, TEXT("QualityText"));
	InfoText = FindBound<UTextBlock>(WidgetTree, TEXT("InfoText"));
	WarningText = FindBound<UTextBlock>(WidgetTree, TEXT("WarningText"));
	UsePrompt = FindBound<UTextBlock>(WidgetTree, TEXT("UsePrompt"));
	InteractPrompt = FindBound<UTextBlock>(WidgetTree, TEXT("InteractPrompt"));
}

void UVellmoraFarmInspectWidget::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	// Constant speed from the present alpha, so a target lost and found again mid-fade turns the
	// card round without a jump. One frame at 60 per second moves it by about 0.12.
	CardAlpha = FMath::FInterpConstantTo(CardAlpha, bCardVisible ? 1.0f : 0.0f, InDeltaTime, FadeSpeed);
	if (Card)
	{
		Card->SetRenderOpacity(CardAlpha);
		// At an alpha of 0.25 the card sits 12 * 0.75 = 9 units left of its place; at 1 it is on
		// it.
		Card->SetRenderTranslation(FVector2D(-SlideDistance * (1.0f - CardAlpha), 0.0f));
	}
}

void UVellmoraFarmInspectWidget::ShowTarget_Implementation(const FVellmoraFarmTarget& Target, const FVellmoraFarmToolInfo& Tool)
{
	const bool bHasPrompt = !Target.UsePrompt.IsEmpty() || !Target.InteractPrompt.IsEmpty();
	const bool bObject = Target.bFreeGround || Target.WaterSource || Target.CompostBin || Target.Sprinkler || Target.bWaterVolume;
	// A field cell is shown even if nothing can be done with it. Other targets need at least one
	// prompt, so plain ground with nothing to do there brings up no card.
	if (!Target.Field && !(bObject && bHasPrompt))
	{
		// The card fades out with what it showed last.
		bCardVisible = false;
		return;
	}
	bCardVisible = true;

	FCardContent Content;
	Content.GrowthFill = GrowthColor;
	Content.QualityColor = AccentColor;
	// The order decides when several are set: a field comes first, free ground after the objects.
	if (Target.Field)
	{
		FillCell(Target, *this, Content);
	}
	else if (Target.WaterSource)
	{
		FillWaterSource(*Target.WaterSource, Content);
	}
	else if (Target.CompostBin)
	{
		FillCompostBin(*Target.CompostBin, Content);
	}
	else if (Target.Sprinkler)
	{
		Content.Title = LOCTEXT("Sprinkler", "Sprinkler");
		// Off is tested first, so a stopped sprinkler doesn't report on its supply.
		Content.Stage = !Target.Sprinkler->bRunning ? LOCTEXT("SprinklerOffState", "Off")
			: !Target.Sprinkler->bSupplied			? LOCTEXT("SprinklerDry", "No water supply")
													: LOCTEXT("SprinklerRunning", "Watering");
	}
	else if (Target.bFreeGround)
	{
		Content.Title = LOCTEXT("PlainGround", "Ground");
	}
	else
	{
		// Just a water volume can get here: the test at the top let through no other kind.
		Content.Title = LOCTEXT("Water", "Water");
	}

	if (CropIcon)
	{
		if (Content.Icon)
		{
			CropIcon->SetBrushFromTexture(Content.Icon, false);
		}
		ShowParent(CropIcon, Content.Icon != nullptr);
	}
	SetCardLine(CropName, Content.Title);
	SetCardLine(StageText, Content.Stage);
	SetCardLine(QualityText, Content.Quality);
	if (QualityText)
	{
		QualityText->SetColorAndOpacity(FSlateColor(Content.QualityColor));
	}
	if (GrowthBar)
	{
		ShowParent(GrowthBar, Content.bGrowthBar);
		GrowthBar->SetPercent(Content.GrowthPercent);
		GrowthBar->SetFillColorAndOpacity(Content.GrowthFill);
	}
	SetCardLine(GrowthText, Content.bGrowthBar ? Content.Growth : FText::GetEmpty());
	if (MoistureBar)
	{
		ShowParent(MoistureBar, Content.bMoistureBar);
		MoistureBar->SetPercent(Content.MoisturePercent);
		// The bar also serves water sources, so one holding 4 of 20 (0.2) is drawn in the dry
		// colour, and one at exactly 0.25 isn't.
		MoistureBar->SetFillColorAndOpacity(Content.MoisturePercent >= DryMoisture ? WaterColor : DryColor);
	}
	SetCardLine(MoistureText, Content.bMoistureBar ? Content.Moisture : FText::GetEmpty());
	SetCardLine(InfoText, Content.Info);
	SetCardLine(WarningText, Content.Warning);

	// The settings' keys label the prompts, also for a farmer that binds keys of its own.
	const UVellmoraFarmSettings* Settings = UVellmoraFarmSettings::Get();
	if (UsePrompt)
	{
		SetCardLine(UsePrompt, Target.UsePrompt.IsEmpty() ? FText::GetEmpty()
														  : FText::Format(LOCTEXT("UseLine", "[{0}]  {1}"), GetKeyLabel(Settings->UseKey), Target.UsePrompt));
		// A prompt that can't be carried out now is still shown, but muted.
		UsePrompt->SetColorAndOpacity(FSlateColor(Target.bCanUse ? TextColor : MutedColor));
	}
	if (InteractPrompt)
	{
		// One line is enough when both keys do the same thing. Action and text must both match;
		// the same words for another action keep their own line.
		const bool bRepeatsUse = Target.InteractAction == Target.UseAction && Target.InteractPrompt.EqualTo(Target.UsePrompt);
		SetCardLine(InteractPrompt, Target.InteractPrompt.IsEmpty() || bRepeatsUse
				? FText::GetEmpty()
				: FText::Format(LOCTEXT("InteractLine", "[{0}]  {1}"), GetKeyLabel(Settings->InteractKey), Target.InteractPrompt));
		InteractPrompt->SetColorAndOpacity(FSlateColor(Target.bCanInteract ? AccentColor : MutedColor));
	}
}

UTextBlock* UVellmoraFarmInspectWidget::MakeCardText(UWidgetTree* Tree, const TCHAR* Name, int32 Size, FLinearColor Color, bool bBold)
{
	return MakeText(Tree, FName(Name), Size, Color, bBold, 0.7f);
}

UProgressBar* UVellmoraFarmInspectWidget::MakeCardBar(UWidgetTree* Tree, const TCHAR* Name, FLinearColor FillColor)
{
	return MakeBar(Tree, FName(Name), FillColor);
}

// Collapsed rather than blank, so an unused row takes no height and the card shrinks to its
// content.
void UVellmoraFarmInspectWidget::SetCardLine(UTextBlock* TextBlock, const FText& Text)
{
	if (!TextBlock)
	{
		return;
	}
	TextBlock->SetText(Text);
	TextBlock->SetVisibility(Text.IsEmpty() ? ESlateVisibility::Collapsed : ESlateVisibility::HitTestInvisible);
}

// Short labels for the two main mouse buttons; other keys use the engine's long display name.
FText UVellmoraFarmInspectWidget::GetKeyLabel(const FKey& Key)
{
	if (Key == EKeys::LeftMouseButton)
	{
		return LOCTEXT("KeyLMB", "LMB");
	}
	if (Key == EKeys::RightMouseButton)
	{
		return LOCTEXT("KeyRMB", "RMB");
	}
	return Key.GetDisplayName(true);
}

#undef LOCTEXT_NAMESPACE
