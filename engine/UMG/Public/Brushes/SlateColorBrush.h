#pragma once

#include "CoreMinimal.h"
#include "Styling/SlateBrush.h"

// A brush that paints its area in one flat colour.
struct FSlateColorBrush : public FSlateBrush
{
	FSlateColorBrush(const FLinearColor& InColor)
	{
		TintColor = FSlateColor(InColor);
		DrawAs = ESlateBrushDrawType::Image;
	}
	FSlateColorBrush(const FColor& InColor) : FSlateColorBrush(FLinearColor::FromSRGBColor(InColor)) {}
};
