/*
 * Looks a typeface name up among the font's default typeface entries.
 */
#include "Engine/Font.h"

bool UFont::HasTypeface(FName Name) const
{
	for (const FTypefaceEntry& Entry : CompositeFont.DefaultTypeface.Fonts)
	{
		if (Entry.Name == Name)
		{
			return true;
		}
	}
	return false;
}
