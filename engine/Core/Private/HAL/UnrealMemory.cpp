/*
 * Wraps the C heap so that running out of memory prints a message and aborts instead of returning
 * null.
 */
#include "HAL/UnrealMemory.h"

#include <cstdio>
#include <cstdlib>

// malloc already gives 16-byte alignment, which covers every type the containers hold.
void* FMemory::Malloc(SIZE_T Count, uint32 Alignment)
{
	check(Alignment <= 16);
	// Zero bytes become one, so the result is still a non-null pointer.
	void* Result = std::malloc(Count ? Count : 1);
	if (!Result)
	{
		std::fprintf(stderr, "Out of memory allocating %zu bytes\n", (size_t)Count);
		std::abort();
	}
	return Result;
}

void* FMemory::Realloc(void* Original, SIZE_T Count, uint32 Alignment)
{
	check(Alignment <= 16);
	// Unlike Malloc, a zero Count frees and returns null.
	if (Count == 0)
	{
		std::free(Original);
		return nullptr;
	}
	void* Result = std::realloc(Original, Count);
	if (!Result)
	{
		std::fprintf(stderr, "Out of memory reallocating %zu bytes\n", (size_t)Count);
		std::abort();
	}
	return Result;
}

void FMemory::Free(void* Original)
{
	std::free(Original);
}
