/*
 * Builds a tool bar widget in code and keeps it in step with the tools, counts and selection
 * handed to it. A column at the bottom centre holds the pouch line, the selected tool's name and a
 * row of slots. SetTools throws the row away and makes it again, filling Slots and ToolNames in
 * the same order, so one index reaches a tool's border, count and name. SetCount and SetSelected
 * then change existing slots by that index. SelectedIndex outlives a rebuild, so the highlight
 * returns once the new slots exist.
 */
#include "presentation/VellmoraFarmExampleToolbar.h"

#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/CanvasPanel.h"
#include "Components/CanvasPanelSlot.h"
#include "Components/HorizontalBox.h"
#include "Components/HorizontalBoxSlot.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/OverlaySlot.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Components/VerticalBoxSlot.h"
#include "presentation/VellmoraFarmExampleCharacter.h"
#include "presentation/VellmoraFarmHUDWidget.h"

namespace
{
	const FLinearColor SlotColor(0.035f, 0.038f, 0.042f, 0.82f);
	const FLinearColor SelectedSlotColor(1.0f, 0.55f, 0.18f, 0.9f);
	const FLinearColor PouchColor(1.0f, 0.78f, 0.5f, 1.0f);
	const FLinearColor NameColor(0.95f, 0.93f, 0.88f, 1.0f);

	const FName NAME_Root(TEXT("Root"));
	const FName NAME_Column(TEXT("Column"));
	const FName NAME_PouchText(TEXT("PouchText"));
	const FName NAME_NameText(TEXT("NameText"));
	const FName NAME_Row(TEXT("Row"));

	// Size of the square inside the border. With 4 units of border padding per side a slot is 68
	// wide, and the 3 units either side in the row put slots 74 apart.
	constexpr float SlotSize = 60.0f;

	// The slot texts pass NAME_None so the engine makes a unique name for each; a fixed name could
	// not be shared by several slots in one tree.
	UTextBlock* MakeBarText(UWidgetTree& Tree, FName Name, int32 Size, const FText& Text = FText::GetEmpty())
	{
		UTextBlock* Block = Tree.ConstructWidget<UTextBlock>(UTextBlock::StaticClass(), Name);
		Block->SetFont(GetFarmFont(Size, true));
		Block->SetText(Text);
		Block->SetShadowOffset(FVector2D(1.0f, 1.0f));
		return Block;
	}
}

void UVellmoraFarmExampleToolbar::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	// Before anything else: clicks go through the bar to the game whichever tree it shows.
	SetVisibility(ESlateVisibility::HitTestInvisible);
	// A tree that already has a root is kept as it is. Row and NameText may then be unset, which
	// is why SetTools and SetSelected test them.
	if (WidgetTree && !WidgetTree->RootWidget)
	{
		BuildDefaultTree();
	}
}

void UVellmoraFarmExampleToolbar::BuildDefaultTree()
{
	UCanvasPanel* Root = WidgetTree->ConstructWidget<UCanvasPanel>(UCanvasPanel::StaticClass(), NAME_Root);
	WidgetTree->RootWidget = Root;

	// From the bottom centre up: the row 28 units above the edge, then the name, then the pouch line.
	UVerticalBox* Column = WidgetTree->ConstructWidget<UVerticalBox>(UVerticalBox::StaticClass(), NAME_Column);
	UCanvasPanelSlot* ColumnSlot = Root->AddChildToCanvas(Column);
	// Anchor and alignment both name the bottom centre, so the auto-sized column grows upwards and
	// to both sides as its content changes, and its lower edge stays put.
	ColumnSlot->SetAnchors(FAnchors(0.5f, 1.0f));
	ColumnSlot->SetAlignment(FVector2D(0.5f, 1.0f));
	ColumnSlot->SetPosition(FVector2D(0.0f, -28.0f));
	ColumnSlot->SetAutoSize(true);

	const auto AddLine = [Column](UTextBlock* Line, const FLinearColor& Color)
	{
		Line->SetColorAndOpacity(Color);
		UVerticalBoxSlot* LineSlot = Column->AddChildToVerticalBox(Line);
		LineSlot->SetHorizontalAlignment(HAlign_Center);
		LineSlot->SetPadding(FMargin(0.0f, 0.0f, 0.0f, 6.0f));
	};
	PouchText = MakeBarText(*WidgetTree, NAME_PouchText, 11);
	AddLine(PouchText, PouchColor);
	NameText = MakeBarText(*WidgetTree, NAME_NameText, 13);
	AddLine(NameText, NameColor);

	Row = WidgetTree->ConstructWidget<UHorizontalBox>(UHorizontalBox::StaticClass(), NAME_Row);
	// Added last, so the row sits below both text lines.
	Column->AddChildToVerticalBox(Row)->SetHorizontalAlignment(HAlign_Center);
}

void UVellmoraFarmExampleToolbar::SetTools(const TArray<FVellmoraFarmExampleTool>& Tools)
{
	if (!Row || !WidgetTree)
	{
		return;
	}
	// The three are emptied together, since an index must mean the same tool in the row, in Slots
	// and in ToolNames.
	Row->ClearChildren();
	Slots.Reset();
	ToolNames.Reset();

	for (int32 Index = 0; Index < Tools.Num(); ++Index)
	{
		const FVellmoraFarmExampleTool& Tool = Tools[Index];
		UBorder* SlotBorder = WidgetTree->ConstructWidget<UBorder>();
		SlotBorder->SetBrushColor(SlotColor);
		SlotBorder->SetPadding(FMargin(4.0f));
		USizeBox* Square = WidgetTree->ConstructWidget<USizeBox>();
		Square->SetWidthOverride(SlotSize);
		Square->SetHeightOverride(SlotSize);
		SlotBorder->SetContent(Square);
		UOverlay* Layers = WidgetTree->ConstructWidget<UOverlay>();
		Square->SetContent(Layers);

		// A tool without an icon still gets a slot, with its number and count.
		if (Tool.Icon)
		{
			UImage* Icon = WidgetTree->ConstructWidget<UImage>();
			// False keeps the brush from taking the texture's own size; the fill alignment below
			// stretches the icon over the square.
			Icon->SetBrushFromTexture(Tool.Icon, false);
			UOverlaySlot* IconSlot = Layers->AddChildToOverlay(Icon);
			IconSlot->SetHorizontalAlignment(HAlign_Fill);
			IconSlot->SetVerticalAlignment(VAlign_Fill);
		}

		// Overlay children draw in the order they are added, so the number and the count lie on
		// top of the icon. Numbers start at 1: index 0 shows "1".
		UOverlaySlot* KeySlot = Layers->AddChildToOverlay(MakeBarText(*WidgetTree, NAME_None, 9, FText::AsNumber(Index + 1)));
		KeySlot->SetHorizontalAlignment(HAlign_Left);
		KeySlot->SetVerticalAlignment(VAlign_Top);

		UTextBlock* CountText = MakeBarText(*WidgetTree, NAME_None, 10);
		UOverlaySlot* CountSlot = Layers->AddChildToOverlay(CountText);
		CountSlot->SetHorizontalAlignment(HAlign_Right);
		CountSlot->SetVerticalAlignment(VAlign_Bottom);

		Row->AddChildToHorizontalBox(SlotBorder)->SetPadding(FMargin(3.0f, 0.0f, 3.0f, 0.0f));
		Slots.Add({SlotBorder, CountText});
		ToolNames.Add(Tool.DisplayName);
	}
	// New borders start in the plain colour, so the remembered selection is applied again. If it
	// lies past the end of a shorter list, no slot lights up and the name is blank.
	SetSelected(SelectedIndex);
}

void UVellmoraFarmExampleToolbar::SetCount(int32 Index, int32 Count)
{
	if (!Slots.IsValidIndex(Index))
	{
		return;
	}
	if (UTextBlock* CountText = Slots[Index].CountText.Get())
	{
		// A negative count means the tool has none to show and blanks the text; 0 is shown as "0".
		CountText->SetText(Count < 0 ? FText::GetEmpty() : FText::AsNumber(Count));
	}
}

void UVellmoraFarmExampleToolbar::SetSelected(int32 Index)
{
	// Stored without a range check, so a selection made before SetTools takes effect when the
	// slots arrive. An index such as -1 clears the highlight and the name.
	SelectedIndex = Index;
	for (int32 SlotIndex = 0; SlotIndex < Slots.Num(); ++SlotIndex)
	{
		if (UBorder* SlotBorder = Slots[SlotIndex].SlotBorder.Get())
		{
			SlotBorder->SetBrushColor(SlotIndex == Index ? SelectedSlotColor : SlotColor);
		}
	}
	if (NameText)
	{
		NameText->SetText(ToolNames.IsValidIndex(Index) ? ToolNames[Index] : FText::GetEmpty());
	}
}
