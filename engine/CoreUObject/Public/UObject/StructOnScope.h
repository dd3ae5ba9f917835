/*
 * Pairs a UStruct with a memory block and records whether it owns that block, so code can handle a
 * struct value without knowing its C++ type. Copying is deleted so that a block never gets two
 * owners.
 */
#pragma once

#include "CoreMinimal.h"
#include "UObject/Class.h"

// Owns a block of memory laid out and initialised as a struct (or a
// function's parameters).
class COREUOBJECT_API FStructOnScope
{
public:
	FStructOnScope() = default;
	explicit FStructOnScope(const UStruct* InStruct);
	// Wraps memory that belongs to the caller: bOwnsMemory is false, so InData has to outlive this
	// object.
	FStructOnScope(const UStruct* InStruct, uint8* InData) : ScriptStruct(InStruct), SampleStructMemory(InData), bOwnsMemory(false) {}
	virtual ~FStructOnScope();
	FStructOnScope(const FStructOnScope&) = delete;
	FStructOnScope& operator=(const FStructOnScope&) = delete;

	uint8* GetStructMemory() { return SampleStructMemory; }
	const uint8* GetStructMemory() const { return SampleStructMemory; }
	const UStruct* GetStruct() const { return ScriptStruct; }
	bool IsValid() const { return ScriptStruct && SampleStructMemory; }
	bool OwnsStructMemory() const { return bOwnsMemory; }
	void Reset();

private:
	const UStruct* ScriptStruct = nullptr;
	uint8* SampleStructMemory = nullptr;
	bool bOwnsMemory = false;
};
