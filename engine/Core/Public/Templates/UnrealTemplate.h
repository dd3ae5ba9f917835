/*
 * Collects the small building blocks that other templates rely on: moving and forwarding,
 * swapping, alignment, a scope guard and type traits. The traits expose the standard ones as a
 * Value constant, which a type can override by specialization.
 */
#pragma once

#include "HAL/Platform.h"
#include <type_traits>
#include <utility>

// Only a cast. A const object yields a const rvalue, which ordinarily ends up copied instead of
// moved.
template <typename T>
FORCEINLINE constexpr std::remove_reference_t<T>&& MoveTemp(T&& Obj) noexcept
{
	return static_cast<std::remove_reference_t<T>&&>(Obj);
}

template <typename T>
FORCEINLINE constexpr T CopyTemp(const T& Val) { return Val; }

// T cannot be deduced from this parameter and must be written out, as in Forward<F>(Func); it
// carries whether the caller passed an lvalue.
template <typename T>
FORCEINLINE constexpr T&& Forward(std::remove_reference_t<T>& Obj) noexcept { return static_cast<T&&>(Obj); }
template <typename T>
FORCEINLINE constexpr T&& Forward(std::remove_reference_t<T>&& Obj) noexcept { return static_cast<T&&>(Obj); }

template <typename T>
FORCEINLINE void Swap(T& A, T& B)
{
	T Tmp(MoveTemp(A));
	A = MoveTemp(B);
	B = MoveTemp(Tmp);
}

template <typename T>
FORCEINLINE void Exchange(T& A, T& B) { Swap(A, B); }

// Stores the new value and returns the previous one: with Obj at 3, passing 7 leaves 7 and returns
// 3.
template <typename T, typename U = T>
FORCEINLINE T ExchangeValue(T& Obj, U&& NewValue)
{
	T Old = MoveTemp(Obj);
	Obj = Forward<U>(NewValue);
	return Old;
}

// Rounds up to a multiple of Alignment, which must be a power of two for the mask to work. 13 with
// 8 gives (13 + 7) & ~7 = 16, and 16 stays 16.
template <typename T>
constexpr T Align(T Val, uint64 Alignment)
{
	return (T)(((uint64)Val + Alignment - 1) & ~(Alignment - 1));
}

// Meant for sizeof: the result is a reference to N chars, so its size is the element count. A
// plain pointer does not match and fails to compile.
template <typename T, SIZE_T N>
char (&VeArrayCountHelper(const T (&)[N]))[N];

template <typename T>
struct TRemoveReference { typedef std::remove_reference_t<T> Type; };
template <typename T>
struct TDecay { typedef std::decay_t<T> Type; };

// Base for types that must not be copied.
class FNoncopyable
{
protected:
	FNoncopyable() = default;
	~FNoncopyable() = default;

private:
	// Deleting the copies also suppresses the implicit moves, so derived types are not movable by
	// default either.
	FNoncopyable(const FNoncopyable&) = delete;
	FNoncopyable& operator=(const FNoncopyable&) = delete;
};

// Restores a variable to its value at construction when the scope ends.
template <typename T>
struct TGuardValue : private FNoncopyable
{
	// OldValue is copied before the new value is assigned. The guarded variable must outlive the
	// guard, which writes to it again on destruction.
	TGuardValue(T& Reference, const T& NewValue) : RefValue(Reference), OldValue(Reference) { RefValue = NewValue; }
	~TGuardValue() { RefValue = OldValue; }
	// Gives the saved value, not the current one.
	const T& operator*() const { return OldValue; }

private:
	T& RefValue;
	T OldValue;
};

// FName specializes this to true, since its member initializer makes it non-trivial for the
// standard trait.
template <typename T>
struct TIsPODType { enum { Value = std::is_trivial_v<T> && std::is_standard_layout_v<T> }; };
template <typename T>
struct TIsTriviallyDestructible { enum { Value = std::is_trivially_destructible_v<T> }; };
template <typename T>
struct TIsEnum { enum { Value = std::is_enum_v<T> }; };
template <typename T>
struct TIsArithmetic { enum { Value = std::is_arithmetic_v<T> }; };
template <typename T>
struct TIsPointer { enum { Value = std::is_pointer_v<T> }; };
template <typename A, typename B>
struct TIsSame { enum { Value = std::is_same_v<A, B> }; };
template <typename T>
struct TIsIntegral { enum { Value = std::is_integral_v<T> }; };
template <typename T>
struct TIsFloatingPoint { enum { Value = std::is_floating_point_v<T> }; };
// Names std::enable_if itself, so users still have to write ::type.
template <bool B, typename T = void>
using TEnableIf = std::enable_if<B, T>;
