/*
 * Declares a panel for a single widget that stores how its background is painted and how its
 * content is placed. The setters assign the matching property and do nothing more. Children come
 * through the inherited SetContent and AddChild, and the override at the end decides the type of
 * their slot.
 */
#pragma once

#include "CoreMinimal.h"
#include "Components/ContentWidget.h"
#include "Layout/Margin.h"
#include "Styling/SlateBrush.h"
#include "Types/SlateEnums.h"
#include "Border.generated.h"

// A background painted with a brush in BrushColor, holding one widget inside its padding.
UCLASS()
class UMG_API UBorder : public UContentWidget
{
	GENERATED_BODY()
public:
	void SetBrushColor(FLinearColor InBrushColor) { BrushColor = InBrushColor; }
	void SetBrush(const FSlateBrush& InBrush) { Background = InBrush; }
	void SetPadding(FMargin InPadding) { Padding = InPadding; }
	void SetHorizontalAlignment(EHorizontalAlignment InAlignment) { HorizontalAlignment = InAlignment; }
	void SetVerticalAlignment(EVerticalAlignment InAlignment) { VerticalAlignment = InAlignment; }
	void SetContentColorAndOpacity(FLinearColor InColor) { ContentColorAndOpacity = InColor; }

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Content")
	TEnumAsByte<EHorizontalAlignment> HorizontalAlignment = HAlign_Fill;
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Content")
	TEnumAsByte<EVerticalAlignment> VerticalAlignment = VAlign_Fill;
	// The two values are horizontal and vertical: 4 on the left and right, 2 at the top and
	// bottom.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Content")
	FMargin Padding = FMargin(4.0f, 2.0f);
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Appearance")
	FSlateBrush Background;
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Appearance")
	FLinearColor BrushColor = FLinearColor::White;
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Content")
	FLinearColor ContentColorAndOpacity = FLinearColor::White;

protected:
	// Also used by PostLoad, which drops loaded slots that are not of this class.
	virtual UClass* GetSlotClass() const override;
};
