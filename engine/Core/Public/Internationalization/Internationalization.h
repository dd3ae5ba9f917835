/*
 * Keeps the current and the invariant culture behind one accessor, and declares the factory that
 * the NSLOCTEXT and LOCTEXT macros call.
 */
#pragma once

#include "Internationalization/Culture.h"

// Text.h includes this header, so the class can only be forward declared here.
class FText;

class CORE_API FInternationalization
{
public:
	static FInternationalization& Get();
	static bool IsAvailable() { return true; }

	// False (and no change) when ICU does not know the culture.
	bool SetCurrentCulture(const FString& Name);
	FCultureRef GetCurrentCulture() const { return CurrentCulture; }
	FCulturePtr GetCulture(const FString& Name);
	FCultureRef GetInvariantCulture() const { return InvariantCulture; }

	static FText ForUseOnlyByLocMacroAndGraphNodeTextLiterals_CreateText(const TCHAR* InTextLiteral, const TCHAR* InNamespace, const TCHAR* InKey);

private:
	FInternationalization();
	FCultureRef CurrentCulture;
	FCultureRef InvariantCulture;
};
