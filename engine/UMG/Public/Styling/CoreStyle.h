#pragma once

#include "CoreMinimal.h"
#include "Fonts/SlateFontInfo.h"

// The core style's fonts: the default font needs no font object.
class UMG_API FCoreStyle
{
public:
	static FSlateFontInfo GetDefaultFontStyle(const FName TypefaceName, const float Size, const FFontOutlineSettings& OutlineSettings = FFontOutlineSettings());
};
