/*
 * Layout data for one child of a row, kept in public fields; the setters overwrite them and do no
 * layout work themselves.
 */
#pragma once

#include "CoreMinimal.h"
#include "Components/PanelSlot.h"
#include "Components/SlateWrapperTypes.h"
#include "Layout/Margin.h"
#include "Types/SlateEnums.h"
#include "HorizontalBoxSlot.generated.h"

// One child of a horizontal box: its padding, alignments and how much of the box's length it takes.
UCLASS()
class UMG_API UHorizontalBoxSlot : public UPanelSlot
{
	GENERATED_BODY()
public:
	void SetPadding(FMargin InPadding) { Padding = InPadding; }
	// Replaces the rule and Value together, so a Value set earlier is lost.
	void SetSize(FSlateChildSize InSize) { Size = InSize; }
	void SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment) { HorizontalAlignment = InHorizontalAlignment; }
	void SetVerticalAlignment(EVerticalAlignment InVerticalAlignment) { VerticalAlignment = InVerticalAlignment; }

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Layout")
	FMargin Padding;
	// Automatic overrides FSlateChildSize's own default of Fill, so a new child takes the room it
	// asks for. Value is still 1 and counts once the rule is Fill.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Layout")
	FSlateChildSize Size = FSlateChildSize(ESlateSizeRule::Automatic);
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Layout")
	TEnumAsByte<EHorizontalAlignment> HorizontalAlignment = HAlign_Fill;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Layout")
	TEnumAsByte<EVerticalAlignment> VerticalAlignment = VAlign_Fill;
};
