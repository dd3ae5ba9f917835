/*
 * Builds font styles without a font object, from typeface and size.
 */
#include "Styling/CoreStyle.h"

FSlateFontInfo FCoreStyle::GetDefaultFontStyle(const FName TypefaceName, const float Size, const FFontOutlineSettings& OutlineSettings)
{
	return FSlateFontInfo(nullptr, Size, TypefaceName, OutlineSettings);
}
