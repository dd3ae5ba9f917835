/*
 * Small process helpers over the standard library and POSIX; zero or negative sleeps return at
 * once.
 */
#include "HAL/PlatformProcess.h"

#include <chrono>
#include <thread>
#include <unistd.h>

void FPlatformProcess::Sleep(float Seconds)
{
	if (Seconds > 0.f)
		std::this_thread::sleep_for(std::chrono::duration<double>(Seconds));
}

uint32 FPlatformProcess::GetCurrentProcessId() { return (uint32)getpid(); }
const TCHAR* FPlatformProcess::BaseDir() { return TEXT("./"); }
