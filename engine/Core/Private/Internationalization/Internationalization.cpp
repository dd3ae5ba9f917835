/*
 * Keeps the process-wide current culture, which number formatting reads, and creates cultures and
 * localized texts. Names are checked with ICU first.
 */
#include "Internationalization/Internationalization.h"

#include "Internationalization/IcuCulture.h"
#include "Internationalization/Text.h"

FInternationalization::FInternationalization()
	: CurrentCulture(MakeShared<FCulture>(FString(TEXT("en"))))
	, InvariantCulture(MakeShared<FCulture>(FString(TEXT("en-US-POSIX"))))
{
}

FInternationalization& FInternationalization::Get()
{
	static FInternationalization Instance;
	return Instance;
}

bool FInternationalization::SetCurrentCulture(const FString& Name)
{
	// An unknown name leaves the current culture in place.
	if (!VeCulture::IsKnownCulture(Name))
		return false;
	CurrentCulture = MakeShared<FCulture>(Name);
	return true;
}

FCulturePtr FInternationalization::GetCulture(const FString& Name)
{
	// Unknown names give a null pointer; known ones a new object on each call.
	if (!VeCulture::IsKnownCulture(Name))
		return FCulturePtr();
	return MakeShared<FCulture>(Name).ToSharedPtr();
}

FText FInternationalization::ForUseOnlyByLocMacroAndGraphNodeTextLiterals_CreateText(const TCHAR* InTextLiteral, const TCHAR* InNamespace, const TCHAR* InKey)
{
	// The literal comes first here but last in VeMakeLocalized.
	return FText::VeMakeLocalized(FString(InNamespace), FString(InKey), FString(InTextLiteral));
}
