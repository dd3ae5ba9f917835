#pragma once

#include "Serialization/MemoryArchive.h"

// Reads from bytes it does not own. Reading past the end sets the error and yields zeroes.
class CORE_API FMemoryReader : public FMemoryArchive
{
public:
	explicit FMemoryReader(const TArray<uint8>& InBytes, bool bIsPersistent = false);
	FMemoryReader(const uint8* InData, int64 InNum, bool bIsPersistent = false);
	void Serialize(void* Data, int64 Num) override;
	int64 TotalSize() override { return Num; }
	void Seek(int64 InPos) override;
	FString GetArchiveName() const override { return TEXT("FMemoryReader"); }
	// Reads stop at LimitSize bytes.
	void SetLimitSize(int64 NewLimitSize) { Num = NewLimitSize < Num ? NewLimitSize : Num; }

private:
	const uint8* Data;
	int64 Num;
};

typedef FMemoryReader FMemoryReaderView;
