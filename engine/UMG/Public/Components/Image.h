#pragma once

#include "CoreMinimal.h"
#include "Components/Widget.h"
#include "Styling/SlateBrush.h"
#include "Image.generated.h"

class UTexture2D;

// A brush (a texture or a flat tint) drawn in ColorAndOpacity.
UCLASS()
class UMG_API UImage : public UWidget
{
	GENERATED_BODY()
public:
	void SetBrush(const FSlateBrush& InBrush) { Brush = InBrush; }
	// With bMatchSize the brush takes the texture's size; a null texture leaves no resource.
	void SetBrushFromTexture(UTexture2D* Texture, bool bMatchSize = false);
	void SetColorAndOpacity(FLinearColor InColorAndOpacity) { ColorAndOpacity = InColorAndOpacity; }
	void SetOpacity(float InOpacity) { ColorAndOpacity.A = InOpacity; }

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Appearance")
	FSlateBrush Brush;
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Appearance")
	FLinearColor ColorAndOpacity = FLinearColor::White;
};
