/*
 * Provides a monotonic clock in seconds or cycles, with conversions that take one cycle as one
 * nanosecond.
 */
#pragma once

#include "HAL/Platform.h"

// Monotonic clock.
struct CORE_API FPlatformTime
{
	// Seconds since an arbitrary start; never goes backwards.
	static double Seconds();
	static uint32 Cycles();
	static uint64 Cycles64();
	static double GetSecondsPerCycle() { return 1e-9; }
	static double GetSecondsPerCycle64() { return 1e-9; }
	// For example, 2,500,000 cycles give 2.5 ms. A uint32 count spans only about 4.29 seconds
	// before it wraps.
	static float ToMilliseconds(uint32 Cycles) { return (float)((double)Cycles * 1e-6); }
	static double ToMilliseconds64(uint64 Cycles) { return (double)Cycles * 1e-6; }
	static double ToSeconds64(uint64 Cycles) { return (double)Cycles * 1e-9; }
};
