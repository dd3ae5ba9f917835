/*
 * Declares static process helpers: sleeping, process id and base directory.
 */
#pragma once

#include "HAL/Platform.h"

struct CORE_API FPlatformProcess
{
	static void Sleep(float Seconds);
	static uint32 GetCurrentProcessId();
	static const TCHAR* BaseDir();
};
