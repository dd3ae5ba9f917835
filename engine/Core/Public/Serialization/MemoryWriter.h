#pragma once

#include "Serialization/MemoryArchive.h"

// Writes into a byte array, growing it as needed (from the current position).
class CORE_API FMemoryWriter : public FMemoryArchive
{
public:
	explicit FMemoryWriter(TArray<uint8>& InBytes, bool bIsPersistent = false, bool bSetOffset = false, const FName InArchiveName = NAME_None);
	void Serialize(void* Data, int64 Num) override;
	int64 TotalSize() override { return Bytes.Num(); }
	FString GetArchiveName() const override { return TEXT("FMemoryWriter"); }

protected:
	TArray<uint8>& Bytes;
};
