#pragma once

#include "Serialization/Archive.h"

// An archive over memory with a position.
class CORE_API FMemoryArchive : public FArchive
{
public:
	int64 Tell() override { return Offset; }
	void Seek(int64 InPos) override { Offset = InPos; }
	FString GetArchiveName() const override { return TEXT("FMemoryArchive"); }

protected:
	FMemoryArchive() = default;
	int64 Offset = 0;
};
