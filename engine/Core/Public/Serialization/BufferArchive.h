/*
 * Hands its own array base to the writer base as the destination, so the bytes written end up in
 * the object itself.
 */
#pragma once

#include "Serialization/MemoryWriter.h"

// A writer that owns its bytes.
class FBufferArchive : public FMemoryWriter, public TArray<uint8>
{
public:
	explicit FBufferArchive(bool bIsPersistent = false, const FName InArchiveName = NAME_None)
		: FMemoryWriter((TArray<uint8>&)*this, bIsPersistent, false, InArchiveName) {}
	// The writer base holds a reference to this object's array, so a member-wise copy would go on
	// writing into the source.
	FBufferArchive(const FBufferArchive&) = delete;
	FBufferArchive& operator=(const FBufferArchive&) = delete;
	FString GetArchiveName() const override { return TEXT("FBufferArchive"); }
};
