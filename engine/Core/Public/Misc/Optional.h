/*
 * Wraps std::optional behind a checked interface: the value lives inline in Impl, and the
 * dereference operators go through GetValue, which asserts that a value is present. Callers test
 * with IsSet first, or use Get or GetPtrOrNull, which handle the empty state themselves.
 */
#pragma once

#include "HAL/Platform.h"
#include "Templates/UnrealTemplate.h"
#include <optional>

// Value or nothing.
template <typename OptionalType>
class TOptional
{
public:
	TOptional() = default;
	TOptional(const OptionalType& Value) : Impl(Value) {}
	TOptional(OptionalType&& Value) : Impl(MoveTemp(Value)) {}
	TOptional(std::nullopt_t) {}

	template <typename... Args>
	OptionalType& Emplace(Args&&... InArgs) { return Impl.emplace(Forward<Args>(InArgs)...); }
	void Reset() { Impl.reset(); }
	bool IsSet() const { return Impl.has_value(); }
	explicit operator bool() const { return Impl.has_value(); }
	OptionalType& GetValue() { check(Impl); return *Impl; }
	const OptionalType& GetValue() const { check(Impl); return *Impl; }
	OptionalType* operator->() { return &GetValue(); }
	const OptionalType* operator->() const { return &GetValue(); }
	OptionalType& operator*() { return GetValue(); }
	const OptionalType& operator*() const { return GetValue(); }
	// Returns a reference, so when empty the result is DefaultValue itself; a temporary passed
	// here must be used within the same expression.
	const OptionalType& Get(const OptionalType& DefaultValue) const { return Impl ? *Impl : DefaultValue; }
	OptionalType* GetPtrOrNull() { return Impl ? &*Impl : nullptr; }
	const OptionalType* GetPtrOrNull() const { return Impl ? &*Impl : nullptr; }

	// Two empty optionals compare equal; an empty one never equals a set one.
	friend bool operator==(const TOptional& A, const TOptional& B) { return A.Impl == B.Impl; }

private:
	std::optional<OptionalType> Impl;
};

template <typename T>
TOptional<std::decay_t<T>> MakeOptional(T&& Value) { return TOptional<std::decay_t<T>>(Forward<T>(Value)); }
