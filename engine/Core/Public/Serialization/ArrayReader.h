/*
 * Loads data by copying it out of a byte array that is the archive itself, so one object is first
 * filled and then read.
 */
#pragma once

#include "Serialization/MemoryReader.h"

// A reader that owns its bytes.
class FArrayReader : public TArray<uint8>, public FMemoryArchive
{
public:
	explicit FArrayReader(bool bIsPersistent = false) { SetIsLoading(true); SetIsPersistent(bIsPersistent); }
	void Serialize(void* Data, int64 Count) override
	{
		if (Count <= 0) return;
		// Comparing with the bytes left avoids overflow in Offset + Count: with 10 bytes and
		// Offset 8, a Count of 3 exceeds 2 and fails.
		if (IsError() || Offset < 0 || Count > (int64)Num() - Offset)
		{
			SetError();
			FMemory::Memzero(Data, (SIZE_T)Count);
			return;
		}
		FMemory::Memcpy(Data, GetData() + Offset, (SIZE_T)Count);
		Offset += Count;
	}
	int64 TotalSize() override { return Num(); }
};
