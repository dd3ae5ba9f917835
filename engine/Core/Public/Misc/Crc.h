#pragma once

#include "HAL/Platform.h"

struct CORE_API FCrc
{
	// Standard CRC-32 (reflected 0xEDB88320, value inverted before and after).
	static uint32 MemCrc32(const void* Data, int32 Length, uint32 CRC = 0);
	static uint32 MemCrc_DEPRECATED(const void* Data, int32 Length, uint32 CRC = 0) { return MemCrc32(Data, Length, CRC); }
	// CRC-32 of a string where every UTF-16 code unit counts as four little-endian bytes
	// (the unit, then two zero bytes).
	static uint32 StrCrc32(const TCHAR* Data, uint32 CRC = 0);
	static uint32 StrCrc32(const ANSICHAR* Data, uint32 CRC = 0);
	template <typename T>
	static uint32 TypeCrc32(const T& Data, uint32 CRC = 0) { return MemCrc32(&Data, (int32)sizeof(T), CRC); }
};
