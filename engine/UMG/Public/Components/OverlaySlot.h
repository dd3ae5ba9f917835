/*
 * Layout data for one overlay layer, kept in public fields that the setters overwrite with no
 * further work.
 */
#pragma once

#include "CoreMinimal.h"
#include "Components/PanelSlot.h"
#include "Layout/Margin.h"
#include "Types/SlateEnums.h"
#include "OverlaySlot.generated.h"

// One layer of an overlay: its padding and alignments within the overlay.
UCLASS()
class UMG_API UOverlaySlot : public UPanelSlot
{
	GENERATED_BODY()
public:
	void SetPadding(FMargin InPadding) { Padding = InPadding; }
	void SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment) { HorizontalAlignment = InHorizontalAlignment; }
	void SetVerticalAlignment(EVerticalAlignment InVerticalAlignment) { VerticalAlignment = InVerticalAlignment; }

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Layout")
	FMargin Padding;
	// Left and top, where a horizontal box slot defaults to Fill on both axes: a layer is not
	// stretched over the overlay until its alignments are set to Fill.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Layout")
	TEnumAsByte<EHorizontalAlignment> HorizontalAlignment = HAlign_Left;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Layout")
	TEnumAsByte<EVerticalAlignment> VerticalAlignment = VAlign_Top;
};
