/*
 * Lets ICU take the language part out of a culture's name, so "en-US" gives "en".
 */
#include "Internationalization/Culture.h"

#include "Internationalization/IcuCulture.h"

FString FCulture::GetTwoLetterISOLanguageName() const
{
	const std::string Locale = VeCulture::IcuLocaleFor(Name);
	char Language[ULOC_LANG_CAPACITY] = {};
	UErrorCode Status = U_ZERO_ERROR;
	uloc_getLanguage(Locale.c_str(), Language, ULOC_LANG_CAPACITY, &Status);
	return FString(Language);
}
