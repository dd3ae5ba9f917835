/*
 * Timers on the steady clock, counted from a start point shared by all of them and set on first
 * use.
 */
#include "HAL/PlatformTime.h"

#include <chrono>
#include <thread>
#include <unistd.h>

namespace
{
const std::chrono::steady_clock::time_point& StartTime()
{
	static const auto Start = std::chrono::steady_clock::now();
	return Start;
}
}

double FPlatformTime::Seconds()
{
	// The added second keeps early readings away from zero.
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - StartTime()).count() + 1.0;
}

uint64 FPlatformTime::Cycles64()
{
	return (uint64)std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - StartTime()).count();
}

// Keeps the low 32 bits of a nanosecond count, so it wraps about every 4.29 seconds.
uint32 FPlatformTime::Cycles() { return (uint32)Cycles64(); }
