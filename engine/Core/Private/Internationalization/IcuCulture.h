/*
 * Turns culture names into ICU locale names and tells whether ICU has data for a culture's
 * language.
 */
#pragma once

// Culture names as ICU knows them, for the culture, the culture list and number formatting.

#include "Containers/UnrealString.h"

#include <unicode/uloc.h>

#include <cstring>
#include <string>

namespace VeCulture
{
inline std::string IcuLocaleFor(const FString& Culture)
{
	std::string Name = Culture.ToUtf8();
	for (char& C : Name)
		if (C == '-')
			C = '_';
	return Name;
}

// Only the language decides: an unlisted region still passes if its language is available.
inline bool IsKnownCulture(const FString& Culture)
{
	if (Culture.IsEmpty())
		return false;
	const std::string Name = IcuLocaleFor(Culture);
	char Language[ULOC_LANG_CAPACITY] = {};
	UErrorCode Status = U_ZERO_ERROR;
	uloc_getLanguage(Name.c_str(), Language, ULOC_LANG_CAPACITY, &Status);
	if (U_FAILURE(Status) || Language[0] == '\0')
		return false;
	const int32 Count = uloc_countAvailable();
	for (int32 I = 0; I < Count; ++I)
	{
		const char* Available = uloc_getAvailable(I);
		const size_t L = std::strlen(Language);
		// The character after the match must end the language part, or "fi" would be found in
		// "fil".
		if (std::strncmp(Available, Language, L) == 0 && (Available[L] == '\0' || Available[L] == '_'))
			return true;
	}
	return false;
}
}
