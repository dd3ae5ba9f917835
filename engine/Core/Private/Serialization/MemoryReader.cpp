/*
 * Loads from a byte buffer it points at without copying, so the buffer must outlive the reader.
 */
#include "Serialization/MemoryReader.h"

FMemoryReader::FMemoryReader(const TArray<uint8>& InBytes, bool bIsPersistent) : Data(InBytes.GetData()), Num(InBytes.Num())
{
	SetIsLoading(true);
	SetIsPersistent(bIsPersistent);
}

FMemoryReader::FMemoryReader(const uint8* InData, int64 InNum, bool bIsPersistent) : Data(InData), Num(InNum < 0 ? 0 : InNum)
{
	SetIsLoading(true);
	SetIsPersistent(bIsPersistent);
}

void FMemoryReader::Serialize(void* Out, int64 Count)
{
	if (Count <= 0)
		return;
	// Comparing with Num - Offset avoids overflowing Offset + Count; with Num 10 and Offset 8, a
	// Count of 3 fails and Offset stays 8.
	if (IsError() || Offset < 0 || Offset > Num || Count > Num - Offset)
	{
		SetError();
		FMemory::Memzero(Out, (SIZE_T)Count);
		return;
	}
	FMemory::Memcpy(Out, Data + Offset, (SIZE_T)Count);
	Offset += Count;
}

void FMemoryReader::Seek(int64 InPos)
{
	if (InPos < 0 || InPos > Num)
	{
		SetError();
		return;
	}
	Offset = InPos;
}
