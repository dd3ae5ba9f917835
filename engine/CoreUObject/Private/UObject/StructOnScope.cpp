/*
 * Owns one heap instance of a reflected struct: the constructor allocates and initialises it, and
 * Reset, which the destructor also calls, destroys and frees it.
 */
#include "UObject/StructOnScope.h"

#include "UObject/Class.h"

#include <cstddef>
#include <cstring>
#include <new>

FStructOnScope::FStructOnScope(const UStruct* InStruct) : ScriptStruct(InStruct), bOwnsMemory(true)
{
	if (!InStruct)
	{
		bOwnsMemory = false;
		return;
	}
	const int32 Size = FMath::Max(InStruct->GetStructureSize(), 1);
	const size_t Align = (size_t)FMath::Max(InStruct->GetMinAlignment(), (int32)alignof(std::max_align_t));
	SampleStructMemory = (uint8*)::operator new((size_t)Size, std::align_val_t(Align));
	std::memset(SampleStructMemory, 0, (size_t)Size);
	InStruct->InitializeStruct(SampleStructMemory);
}

FStructOnScope::~FStructOnScope()
{
	Reset();
}

void FStructOnScope::Reset()
{
	if (bOwnsMemory && ScriptStruct && SampleStructMemory)
	{
		ScriptStruct->DestroyStruct(SampleStructMemory);
		// Aligned delete must get the same alignment as the constructor's new, so the formula is
		// repeated, while ScriptStruct is still set.
		const size_t Align = (size_t)FMath::Max(ScriptStruct->GetMinAlignment(), (int32)alignof(std::max_align_t));
		::operator delete(SampleStructMemory, std::align_val_t(Align));
	}
	SampleStructMemory = nullptr;
	ScriptStruct = nullptr;
	bOwnsMemory = false;
}
