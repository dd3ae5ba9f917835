#pragma once

#include "CoreMinimal.h"
#include "SlateColor.generated.h"

UENUM()
enum class ESlateColorStylingMode : uint8
{
	UseColor_Specified,
	UseColor_Foreground,
};

// A colour a widget is drawn in: one given here, or the foreground colour its parent passes down
// (white on the stand-in's screens).
USTRUCT(BlueprintType)
struct UMG_API FSlateColor
{
	GENERATED_BODY()

	FSlateColor() = default;
	FSlateColor(const FLinearColor& InColor) : SpecifiedColor(InColor), ColorUseRule(ESlateColorStylingMode::UseColor_Specified) {}

	static FSlateColor UseForeground()
	{
		FSlateColor Color;
		Color.ColorUseRule = ESlateColorStylingMode::UseColor_Foreground;
		return Color;
	}

	bool IsColorSpecified() const { return ColorUseRule == ESlateColorStylingMode::UseColor_Specified; }
	const FLinearColor& GetSpecifiedColor() const { return SpecifiedColor; }
	// The colour drawn with ForegroundColor passed down.
	FLinearColor GetColor(const FLinearColor& ForegroundColor = FLinearColor::White) const { return IsColorSpecified() ? SpecifiedColor : ForegroundColor; }
	bool operator==(const FSlateColor& Other) const
	{
		return ColorUseRule == Other.ColorUseRule && (!IsColorSpecified() || SpecifiedColor == Other.SpecifiedColor);
	}

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Color")
	FLinearColor SpecifiedColor = FLinearColor::White;
	UPROPERTY(EditAnywhere, Category = "Color")
	ESlateColorStylingMode ColorUseRule = ESlateColorStylingMode::UseColor_Specified;
};
