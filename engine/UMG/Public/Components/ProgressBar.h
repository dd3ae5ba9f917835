/*
 * Holds the state of a progress bar: its style, fill, direction and marquee flag. The setters
 * store what they are given and paint nothing.
 */
#pragma once

#include "CoreMinimal.h"
#include "Components/Widget.h"
#include "Styling/SlateTypes.h"
#include "ProgressBar.generated.h"

// The namespace keeps short names such as LeftToRight from clashing with others; a field holds the
// value through TEnumAsByte.
UENUM(BlueprintType)
namespace EProgressBarFillType
{
	enum Type
	{
		LeftToRight,
		RightToLeft,
		FillFromCenter,
		TopToBottom,
		BottomToTop,
	};
}

// A bar filled to Percent (0..1) in FillColorAndOpacity over its style's background.
UCLASS()
class UMG_API UProgressBar : public UWidget
{
	GENERATED_BODY()
public:
	float GetPercent() const { return Percent; }
	// Stores the number as given, without clamping: 1.5 reads back from GetPercent as 1.5, so
	// callers keep it within 0..1.
	void SetPercent(float InPercent) { Percent = InPercent; }
	void SetFillColorAndOpacity(FLinearColor InColor) { FillColorAndOpacity = InColor; }
	void SetIsMarquee(bool InbIsMarquee) { bIsMarquee = InbIsMarquee; }

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Style")
	FProgressBarStyle WidgetStyle;
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Progress")
	float Percent = 0.0f;
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Progress")
	TEnumAsByte<EProgressBarFillType::Type> BarFillType = EProgressBarFillType::LeftToRight;
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Progress")
	bool bIsMarquee = false;
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Appearance")
	FLinearColor FillColorAndOpacity = FLinearColor::White;
};
