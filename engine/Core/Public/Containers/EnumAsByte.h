/*
 * Keeps an enum in a single byte, converting to and from the enum implicitly but from raw integers
 * only on request.
 */
#pragma once

#include "HAL/Platform.h"
#include "Templates/TypeHash.h"
#include <type_traits>

// An enum stored in one byte (for old-style namespaced enums used as properties).
template <class TEnum>
class TEnumAsByte
{
public:
	typedef TEnum EnumType;

	TEnumAsByte() = default;
	TEnumAsByte(TEnum InValue) : Value((uint8)InValue) {}
	// Only the low 8 bits survive, so 257 is stored as 1.
	explicit TEnumAsByte(int32 InValue) : Value((uint8)InValue) {}
	explicit TEnumAsByte(uint8 InValue) : Value(InValue) {}

	TEnumAsByte& operator=(TEnum InValue)
	{
		Value = (uint8)InValue;
		return *this;
	}
	operator TEnum() const { return (TEnum)Value; }
	TEnum GetValue() const { return (TEnum)Value; }
	uint8 GetIntValue() const { return Value; }

	friend bool operator==(TEnumAsByte A, TEnumAsByte B) { return A.Value == B.Value; }
	friend bool operator==(TEnumAsByte A, TEnum B) { return A.Value == (uint8)B; }
	friend uint32 GetTypeHash(const TEnumAsByte& E) { return GetTypeHash(E.Value); }

private:
	// Starts at 0 even if the enum declares no such value.
	uint8 Value = 0;
};

// Const-qualified and reference types do not match the specialisation and give false.
template <typename T>
struct TIsTEnumAsByte { enum { Value = false }; };
template <typename T>
struct TIsTEnumAsByte<TEnumAsByte<T>> { enum { Value = true }; };
