#pragma once

#include "CoreMinimal.h"
#include "SlateFontInfo.generated.h"

// An outline drawn around each glyph; size 0 draws none.
USTRUCT(BlueprintType)
struct UMG_API FFontOutlineSettings
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Font")
	int32 OutlineSize = 0;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Font")
	FLinearColor OutlineColor = FLinearColor::Black;

	static const FFontOutlineSettings NoOutline;
};

// A font to draw text with: a font object (a UFont) or, without one, the default font, one of its
// typefaces ("Regular", "Bold") and a size in points.
USTRUCT(BlueprintType)
struct UMG_API FSlateFontInfo
{
	GENERATED_BODY()

	FSlateFontInfo() = default;
	FSlateFontInfo(const UObject* InFontObject, float InSize, const FName& InTypefaceFontName = NAME_None, const FFontOutlineSettings& InOutlineSettings = FFontOutlineSettings())
		: FontObject(const_cast<UObject*>(InFontObject)), OutlineSettings(InOutlineSettings), TypefaceFontName(InTypefaceFontName), Size(InSize)
	{
	}

	bool HasValidFont() const { return FontObject != nullptr || !TypefaceFontName.IsNone(); }

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Font")
	UObject* FontObject = nullptr;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Font")
	FFontOutlineSettings OutlineSettings;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Font")
	FName TypefaceFontName;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Font")
	float Size = 24.0f;
};
