/*
 * Holds a text and the look it is drawn in. The setters store their argument and start no layout
 * or redraw; SetOpacity alone reads before it writes, as it derives the new colour from the
 * current one.
 */
#pragma once

#include "CoreMinimal.h"
#include "Components/Widget.h"
#include "Fonts/SlateFontInfo.h"
#include "Framework/Text/TextLayout.h"
#include "Styling/SlateColor.h"
#include "TextBlock.generated.h"

// A text in one font and colour, with an optional drop shadow; with AutoWrapText it breaks its lines
// at the width it is given.
UCLASS()
class UMG_API UTextBlock : public UWidget
{
	GENERATED_BODY()
public:
	UTextBlock();

	FText GetText() const { return Text; }
	// Virtual, so a subclass can act on a new text; writing Text directly bypasses such an
	// override.
	virtual void SetText(FText InText) { Text = MoveTemp(InText); }
	void SetFont(FSlateFontInfo InFontInfo) { Font = MoveTemp(InFontInfo); }
	void SetColorAndOpacity(FSlateColor InColorAndOpacity) { ColorAndOpacity = InColorAndOpacity; }
	// Keeps red, green and blue and replaces alpha. The new FSlateColor has the specified rule, so
	// a text set to UseForeground() stops following its parent's colour and takes its stored
	// SpecifiedColor, white by default.
	void SetOpacity(float InOpacity) { FLinearColor Color = ColorAndOpacity.GetSpecifiedColor(); Color.A = InOpacity; ColorAndOpacity = FSlateColor(Color); }
	void SetShadowOffset(FVector2D InShadowOffset) { ShadowOffset = InShadowOffset; }
	void SetShadowColorAndOpacity(FLinearColor InShadowColorAndOpacity) { ShadowColorAndOpacity = InShadowColorAndOpacity; }
	void SetJustification(ETextJustify::Type InJustification) { Justification = InJustification; }
	void SetAutoWrapText(bool InAutoTextWrap) { AutoWrapText = InAutoTextWrap; }

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Content")
	FText Text;
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Appearance")
	FSlateColor ColorAndOpacity = FSlateColor(FLinearColor::White);
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Appearance")
	FSlateFontInfo Font;
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Appearance")
	FVector2D ShadowOffset = FVector2D(1.0f, 1.0f);
	// Transparent by default, so the offset above shows no shadow until a colour with some alpha
	// is set.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Appearance")
	FLinearColor ShadowColorAndOpacity = FLinearColor::Transparent;
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Appearance")
	TEnumAsByte<ETextJustify::Type> Justification = ETextJustify::Left;
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Wrapping")
	bool AutoWrapText = false;
};
