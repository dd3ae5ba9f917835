/*
 * Wraps the C memory routines and declares the allocation functions.
 */
#pragma once

#include "HAL/Platform.h"
#include <cstdlib>
#include <cstring>

struct FMemory
{
	static void* Malloc(SIZE_T Count, uint32 Alignment = 0);
	static void* Realloc(void* Original, SIZE_T Count, uint32 Alignment = 0);
	static void Free(void* Original);

	/* The count is tested first because the C functions require valid pointers even for zero
	   bytes. With these wrappers, an empty range may have null pointers. */
	static FORCEINLINE void* Memcpy(void* Dest, const void* Src, SIZE_T Count) { return Count ? std::memcpy(Dest, Src, Count) : Dest; }
	static FORCEINLINE void* Memmove(void* Dest, const void* Src, SIZE_T Count) { return Count ? std::memmove(Dest, Src, Count) : Dest; }
	static FORCEINLINE void* Memset(void* Dest, uint8 Char, SIZE_T Count) { return Count ? std::memset(Dest, Char, Count) : Dest; }
	static FORCEINLINE void* Memzero(void* Dest, SIZE_T Count) { return Memset(Dest, 0, Count); }
	static FORCEINLINE int32 Memcmp(const void* A, const void* B, SIZE_T Count) { return Count ? std::memcmp(A, B, Count) : 0; }
	/* Clears sizeof(T) bytes of the object itself, so T should be a type for which all-zero bytes
	   are valid. */
	template <typename T>
	static FORCEINLINE void Memzero(T& Value) { Memzero(&Value, sizeof(T)); }
};
