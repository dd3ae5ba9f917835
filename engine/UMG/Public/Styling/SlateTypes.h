/*
 * Groups the brushes a progress bar is painted with; UProgressBar holds one such set as
 * WidgetStyle.
 */
#pragma once

#include "CoreMinimal.h"
#include "Styling/SlateBrush.h"
#include "SlateTypes.generated.h"

// How a progress bar is painted: its background, the filled part and the moving marquee.
USTRUCT(BlueprintType)
struct UMG_API FProgressBarStyle
{
	GENERATED_BODY()

	FProgressBarStyle& SetBackgroundImage(const FSlateBrush& InBrush) { BackgroundImage = InBrush; return *this; }
	// Copies the brush, so later changes to InBrush do not reach the style, and returns the style
	// itself so that calls can be chained.
	FProgressBarStyle& SetFillImage(const FSlateBrush& InBrush) { FillImage = InBrush; return *this; }
	FProgressBarStyle& SetMarqueeImage(const FSlateBrush& InBrush) { MarqueeImage = InBrush; return *this; }

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Appearance")
	FSlateBrush BackgroundImage;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Appearance")
	FSlateBrush FillImage;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Appearance")
	FSlateBrush MarqueeImage;
};
