/*
 * Saves at a moving offset, overwriting what is there and growing the array past its end.
 */
#include "Serialization/MemoryWriter.h"

FMemoryWriter::FMemoryWriter(TArray<uint8>& InBytes, bool bIsPersistent, bool bSetOffset, const FName InArchiveName) : Bytes(InBytes)
{
	SetIsSaving(true);
	SetIsPersistent(bIsPersistent);
	if (bSetOffset)
		Offset = InBytes.Num();
}

void FMemoryWriter::Serialize(void* Data, int64 Num)
{
	if (Num <= 0)
		return;
	if (Offset < 0 || Offset + Num > MAX_int32)
	{
		SetError();
		return;
	}
	const int64 End = Offset + Num;
	// With 10 bytes, Offset 8 and Num 5, End is 13, so 3 bytes are added.
	if (End > Bytes.Num())
		Bytes.AddZeroed((int32)(End - Bytes.Num()));
	FMemory::Memcpy(Bytes.GetData() + Offset, Data, (SIZE_T)Num);
	Offset = End;
}
