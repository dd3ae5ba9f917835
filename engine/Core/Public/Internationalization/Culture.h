#pragma once

#include "Containers/UnrealString.h"
#include "Templates/SharedPointer.h"

// The current culture decides number formatting. Tests fix it with SetCurrentCulture.
class CORE_API FCulture
{
public:
	explicit FCulture(const FString& InName) : Name(InName) {}
	const FString& GetName() const { return Name; }
	FString GetDisplayName() const { return Name; }
	FString GetTwoLetterISOLanguageName() const;

private:
	FString Name;
};
typedef TSharedPtr<FCulture> FCulturePtr;
typedef TSharedRef<FCulture> FCultureRef;
