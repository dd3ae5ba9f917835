#pragma once

#include "CoreMinimal.h"
#include <ostream>
#include <string>

// Readable gtest output for the engine's UTF-16 strings.
inline std::string Utf8(const TCHAR* S)
{
	return FString(S).ToUtf8();
}

inline void PrintTo(const FString& S, std::ostream* Os)
{
	*Os << '"' << S.ToUtf8() << '"';
}

inline void PrintTo(const FName& N, std::ostream* Os)
{
	*Os << N.ToString().ToUtf8();
}
