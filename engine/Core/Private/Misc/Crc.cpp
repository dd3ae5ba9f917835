/*
 * Computes CRC-32 checksums of memory blocks and zero-terminated strings, using tables built on
 * first use. The value is inverted on entry and on exit, so an earlier result passed as CRC
 * continues that checksum.
 */
#include "Misc/Crc.h"
#include <cstring>

namespace
{
// Table[0] is the byte-wise table; Table[K][B] is the CRC of byte B followed by K zero bytes, so
// eight bytes can be folded in at once.
struct FCrcTable
{
	uint32 Table[8][256];
	FCrcTable()
	{
		for (uint32 I = 0; I < 256; ++I)
		{
			uint32 C = I;
			for (int32 K = 0; K < 8; ++K)
				C = (C & 1) ? (0xEDB88320u ^ (C >> 1)) : (C >> 1);
			Table[0][I] = C;
		}
		for (uint32 I = 0; I < 256; ++I)
		{
			// Row K feeds one more zero byte into row K - 1, so row 0 must be complete before this
			// loop starts.
			for (int32 K = 1; K < 8; ++K)
				Table[K][I] = (Table[K - 1][I] >> 8) ^ Table[0][Table[K - 1][I] & 0xFF];
		}
	}
};

const FCrcTable& GetTable()
{
	static const FCrcTable T;
	return T;
}

FORCEINLINE uint32 Step(const FCrcTable& T, uint32 Crc, uint8 Byte) { return (Crc >> 8) ^ T.Table[0][(Crc ^ Byte) & 0xFF]; }
FORCEINLINE uint32 Step(uint32 Crc, uint8 Byte) { return Step(GetTable(), Crc, Byte); }
}

uint32 FCrc::MemCrc32(const void* InData, int32 Length, uint32 CRC)
{
	const FCrcTable& T = GetTable();
	const uint8* Data = (const uint8*)InData;
	CRC = ~CRC;
	for (; Length >= 8; Data += 8, Length -= 8)
	{
		uint8 B[8];
		std::memcpy(B, Data, 8);
		// The running CRC mixes into the first four bytes only. Byte 0 has seven bytes after it
		// and uses Table[7]; byte 7 uses Table[0].
		const uint32 Low = CRC ^ ((uint32)B[0] | ((uint32)B[1] << 8) | ((uint32)B[2] << 16) | ((uint32)B[3] << 24));
		CRC = T.Table[7][Low & 0xFF] ^ T.Table[6][(Low >> 8) & 0xFF] ^ T.Table[5][(Low >> 16) & 0xFF] ^ T.Table[4][Low >> 24] ^
			T.Table[3][B[4]] ^ T.Table[2][B[5]] ^ T.Table[1][B[6]] ^ T.Table[0][B[7]];
	}
	for (; Length > 0; ++Data, --Length)
		CRC = Step(T, CRC, *Data);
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
			// Three zero bytes widen the character to 32 bits, so ASCII text gets the same
			// checksum here as in the TCHAR version.
			CRC = Step(CRC, 0);
			CRC = Step(CRC, 0);
			CRC = Step(CRC, 0);
		}
	}
	return ~CRC;
}
