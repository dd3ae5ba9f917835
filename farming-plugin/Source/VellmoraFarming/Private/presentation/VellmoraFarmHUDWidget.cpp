#include "presentation/VellmoraFarmHUDWidget.h"

#include "Blueprint/WidgetTree.h"
#include "Components/TextBlock.h"
#include "Engine/Font.h"
#include "Styling/CoreStyle.h"
#include "UObject/UObjectGlobals.h"

namespace
{
	const TCHAR* const FarmFontPath = TEXT("/Engine/EngineFonts/Roboto.Roboto");
	const FName NAME_Bold(TEXT("Bold"));
	const FName NAME_Regular(TEXT("Regular"));
}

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
	UTextBlock* Text = WidgetTree ? WidgetTree->ConstructWidget<UTextBlock>(UTextBlock::StaticClass(), Name) : nullptr;
	if (Text)
	{
		Text->SetFont(GetFarmFont(Size, bBold));
		Text->SetColorAndOpacity(FSlateColor(Color));
		Text->SetShadowOffset(FVector2D(1.0f, 1.0f));
		Text->SetShadowColorAndOpacity(FLinearColor(0.0f, 0.0f, 0.0f, 0.75f));
	}
	return Text;
}

void UVellmoraFarmHUDWidget::ShowHint_Implementation(const FText& Hint)
{
}

void UVellmoraFarmHUDWidget::ShowPickup_Implementation(const FText& Name, int32 Count, UTexture2D* Icon)
{
}
