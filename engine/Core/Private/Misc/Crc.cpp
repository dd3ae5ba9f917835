#include "Misc/Crc.h"

namespace
{
struct FCrcTable
{
	uint32 Table[256];
	FCrcTable()
	{
		for (uint32 I = 0; I < 256; ++I)
		{
			uint32 C = I;
			for (int32 K = 0; K < 8; ++K)
				C = (C & 1) ? (0xEDB88320u ^ (C >> 1)) : (C >> 1);
			Table[I] = C;
		}
	}
};

const FCrcTable& GetTable()
{
	static const FCrcTable T;
	return T;
}

FORCEINLINE uint32 Step(uint32 Crc, uint8 Byte) { return (Crc >> 8) ^ GetTable().Table[(Crc ^ Byte) & 0xFF]; }
}

uint32 FCrc::MemCrc32(const void* InData, int32 Length, uint32 CRC)
{
	const uint8* Data = (const uint8*)InData;
	CRC = ~CRC;
	for (int32 I = 0; I < Length; ++I)
		CRC = Step(CRC, Data[I]);
	return ~CRC;
}

uint32 FCrc::StrCrc32(const TCHAR* Data, uint32 CRC)
{
	CRC = ~CRC;
	if (Data)
	{
		for (; *Data; ++Data)
		{
			// Each character counts as a 32-bit little-endian value.
			const uint32 C = (uint32)*Data;
			CRC = Step(CRC, (uint8)(C & 0xFF));
			CRC = Step(CRC, (uint8)((C >> 8) & 0xFF));
			CRC = Step(CRC, 0);
			CRC = Step(CRC, 0);
		}
	}
	return ~CRC;
}

uint32 FCrc::StrCrc32(const ANSICHAR* Data, uint32 CRC)
{
	CRC = ~CRC;
	if (Data)
	{
		for (; *Data; ++Data)
		{
			CRC = Step(CRC, (uint8)*Data);
			CRC = Step(CRC, 0);
			CRC = Step(CRC, 0);
			CRC = Step(CRC, 0);
		}
	}
	return ~CRC;
}
