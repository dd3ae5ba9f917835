#pragma once

#include "CoreMinimal.h"
#include "Layout/Margin.h"
#include "Styling/SlateColor.h"
#include "SlateBrush.generated.h"

UENUM()
namespace ESlateBrushDrawType
{
	enum Type
	{
		NoDrawType,
		Box,
		Border,
		Image,
		RoundedBox,
	};
}

// How a widget paints an area: a tint over an optional resource (a texture), at a desired size.
USTRUCT(BlueprintType)
struct UMG_API FSlateBrush
{
	GENERATED_BODY()

	FSlateBrush() = default;

	UObject* GetResourceObject() const { return ResourceObject; }
	void SetResourceObject(UObject* InResourceObject) { ResourceObject = InResourceObject; }
	FLinearColor GetTint(const FLinearColor& ForegroundColor = FLinearColor::White) const { return TintColor.GetColor(ForegroundColor); }

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Brush")
	FVector2D ImageSize = FVector2D(32.0f, 32.0f);
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Brush")
	FMargin Margin;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Brush")
	FSlateColor TintColor = FSlateColor(FLinearColor::White);
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Brush")
	TEnumAsByte<ESlateBrushDrawType::Type> DrawAs = ESlateBrushDrawType::Image;
	// The texture drawn, if any (SetResourceObject).
	UPROPERTY(EditAnywhere, Category = "Brush")
	UObject* ResourceObject = nullptr;
};
