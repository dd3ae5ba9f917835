/*
 * Turns basic values, pointers and enums into 32-bit hashes through overloads of GetTypeHash, with
 * helpers that merge hashes for compound keys. The rule to keep is that values comparing equal
 * must hash equal. Other types join in by declaring their own GetTypeHash, as TTuple and FName do.
 */
#pragma once

#include "HAL/Platform.h"
#include <cstring>
#include <type_traits>

// Combines two hashes; order matters.
inline constexpr uint32 HashCombine(uint32 A, uint32 C)
{
	// The mixing relies on unsigned wraparound. Any change to the shifts or the order of steps
	// changes the resulting hashes.
	uint32 B = 0x9e3779b9;
	A += B;
	A -= B; A -= C; A ^= (C >> 13);
	B -= C; B -= A; B ^= (A << 8);
	C -= A; C -= B; C ^= (B >> 13);
	A -= B; A -= C; A ^= (C >> 12);
	B -= C; B -= A; B ^= (A << 16);
	C -= A; C -= B; C ^= (B >> 5);
	A -= B; A -= C; A ^= (C >> 3);
	B -= C; B -= A; B ^= (A << 10);
	C -= A; C -= B; C ^= (B >> 15);
	return C;
}

// Cheaper than HashCombine but gives different results, so one key type must stick to one of them.
inline constexpr uint32 HashCombineFast(uint32 A, uint32 B) { return A ^ (B + 0x9e3779b9 + (A << 6) + (A >> 2)); }

inline uint32 PointerHash(const void* Key)
{
	// Drops four low bits that are zero for 16-byte aligned objects: 0x1000 and 0x1010 give 0x100
	// and 0x101. Addresses within one 16-byte block collide.
	const UPTRINT PtrInt = reinterpret_cast<UPTRINT>(Key) >> 4;
	return (uint32)(PtrInt ^ (PtrInt >> 32));
}

inline constexpr uint32 GetTypeHash(const uint8 A) { return A; }
// Going through uint8 prevents sign extension, so -1 hashes to 255.
inline constexpr uint32 GetTypeHash(const int8 A) { return (uint32)(uint8)A; }
inline constexpr uint32 GetTypeHash(const uint16 A) { return A; }
inline constexpr uint32 GetTypeHash(const int16 A) { return (uint32)(uint16)A; }
inline constexpr uint32 GetTypeHash(const int32 A) { return (uint32)A; }
inline constexpr uint32 GetTypeHash(const uint32 A) { return A; }
// Folds the upper half in: 0x100000002 gives 2 + 1 * 23 = 25. Values below 2^32 hash as their
// uint32 form does.
inline constexpr uint32 GetTypeHash(const uint64 A) { return (uint32)A + ((uint32)(A >> 32) * 23); }
inline constexpr uint32 GetTypeHash(const int64 A) { return GetTypeHash((uint64)A); }
inline constexpr uint32 GetTypeHash(const char A) { return (uint32)(uint8)A; }
inline constexpr uint32 GetTypeHash(const char16_t A) { return (uint32)A; }
inline constexpr uint32 GetTypeHash(const char32_t A) { return (uint32)A; }
inline constexpr uint32 GetTypeHash(const wchar_t A) { return (uint32)A; }
inline constexpr uint32 GetTypeHash(const bool A) { return A ? 1u : 0u; }
inline uint32 GetTypeHash(const float Value)
{
	uint32 Bits;
	const float V = Value == 0.0f ? 0.0f : Value; // -0 and +0 compare equal
	std::memcpy(&Bits, &V, sizeof(Bits));
	return Bits;
}
inline uint32 GetTypeHash(const double Value)
{
	uint64 Bits;
	const double V = Value == 0.0 ? 0.0 : Value;
	std::memcpy(&Bits, &V, sizeof(Bits));
	return GetTypeHash(Bits);
}
inline uint32 GetTypeHash(const void* A) { return PointerHash(A); }
inline uint32 GetTypeHash(void* A) { return PointerHash(A); }
// Catches typed pointers, including C strings, so two equal texts at different addresses usually
// hash differently.
template <typename T>
inline uint32 GetTypeHash(T* A) { return PointerHash(A); }
inline uint32 GetTypeHash(std::nullptr_t) { return 0; }

// Scoped enums do not convert to integers implicitly, so the cast selects the overload of the
// underlying type.
template <typename E>
	requires std::is_enum_v<E>
inline constexpr uint32 GetTypeHash(E Value)
{
	return GetTypeHash((std::underlying_type_t<E>)Value);
}
