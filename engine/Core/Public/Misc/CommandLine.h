#pragma once

#include "HAL/Platform.h"

// The program's command line as one string.
struct CORE_API FCommandLine
{
	static const TCHAR* Get();
	static const TCHAR* GetOriginal();
	static bool IsInitialized();
	static bool Set(const TCHAR* NewCommandLine);
	// Appends as is (include a leading space to separate).
	static void Append(const TCHAR* AppendString);
};
