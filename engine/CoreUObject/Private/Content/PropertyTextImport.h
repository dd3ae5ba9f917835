#pragma once

#include "CoreMinimal.h"
#include "UObject/UnrealType.h"

// Property text import shared by config and content: one value of text into
// one property, with the same rules everywhere.
namespace VeContent
{
	// Dynamic arrays grown by an index or '+' lines stop here: a hostile file
	// must not make us allocate without bound.
	constexpr int32 MaxImportedArrayElements = 1 << 16;

	// A scratch copy of a property's whole value, so that a failed import can
	// leave the real value untouched.
	class FTempPropertyValue
	{
	public:
		FTempPropertyValue(const FProperty* InProperty, const void* CopyFrom);
		~FTempPropertyValue();
		FTempPropertyValue(const FTempPropertyValue&) = delete;
		FTempPropertyValue& operator=(const FTempPropertyValue&) = delete;

		void* Get() const { return Data; }
		void CopyTo(void* Dest) const { Property->CopyCompleteValue(Dest, Data); }

	private:
		const FProperty* Property;
		void* Data;
		size_t Alignment;
	};

	// Imports in place (no rollback; callers work on a FTempPropertyValue).
	bool ImportValueInPlace(const FProperty* Property, void* PropertyValue, int32 Index, bool bAppend, const FString& Text, UObject* Owner, FString& OutReason);
	// Dynamic array: drops every element (for "!Key=" and before '+' lines replace the defaults).
	void EmptyArrayValue(const FProperty* Property, void* PropertyValue);
}
