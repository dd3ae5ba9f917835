/*
 * Provides tuples in two layouts: the general one keeps its elements in a std::tuple, and the pair
 * keeps them as named members. Get works by index on both, so generic code need not tell them
 * apart. The specializations and get functions at the end let a pair be unpacked with structured
 * bindings.
 */
#pragma once

#include "HAL/Platform.h"
#include "Templates/TypeHash.h"
#include "Templates/UnrealTemplate.h"
#include <tuple>

// General tuple; the two-element form also has Key and Value, which is what TPair and TMap use.
template <typename... Types>
struct TTuple
{
	std::tuple<Types...> Storage;

	TTuple() = default;
	// The count must match exactly, and the zero-element form is excluded so that it does not
	// compete with the default constructor.
	template <typename... Args>
		requires(sizeof...(Args) == sizeof...(Types) && sizeof...(Types) > 0)
	explicit TTuple(Args&&... InArgs) : Storage(Forward<Args>(InArgs)...) {}

	template <int32 Index>
	auto& Get() { return std::get<Index>(Storage); }
	template <int32 Index>
	const auto& Get() const { return std::get<Index>(Storage); }

	// Passes just the stored elements, in order and as const, to Func and returns whatever it
	// returns.
	template <typename F>
	decltype(auto) ApplyAfter(F&& Func) const { return std::apply(Forward<F>(Func), Storage); }

	friend bool operator==(const TTuple& A, const TTuple& B) { return A.Storage == B.Storage; }
	friend bool operator<(const TTuple& A, const TTuple& B) { return A.Storage < B.Storage; }
};

template <typename KeyType, typename ValueType>
struct TTuple<KeyType, ValueType>
{
	KeyType Key;
	ValueType Value;

	TTuple() = default;
	template <typename K, typename V>
	TTuple(K&& InKey, V&& InValue) : Key(Forward<K>(InKey)), Value(Forward<V>(InValue)) {}

	template <int32 Index>
	auto& Get()
	{
		static_assert(Index == 0 || Index == 1);
		// if constexpr drops the branch not taken; with both present, auto could not deduce one
		// return type when Key and Value differ.
		if constexpr (Index == 0) return Key; else return Value;
	}
	template <int32 Index>
	const auto& Get() const
	{
		static_assert(Index == 0 || Index == 1);
		if constexpr (Index == 0) return Key; else return Value;
	}

	friend bool operator==(const TTuple& A, const TTuple& B) { return A.Key == B.Key && A.Value == B.Value; }
	// Orders by Key, then Value, using nothing but operator<. (1,5) is below (2,0) since 1 < 2;
	// for (1,5) and (1,7) neither key is less, so 5 < 7 decides.
	friend bool operator<(const TTuple& A, const TTuple& B) { return A.Key < B.Key || (!(B.Key < A.Key) && A.Value < B.Value); }
	friend uint32 GetTypeHash(const TTuple& T) { return HashCombine(GetTypeHash(T.Key), GetTypeHash(T.Value)); }
};

template <typename KeyType, typename ValueType>
using TPair = TTuple<KeyType, ValueType>;

// Decaying the types makes the tuple store values, not references; a string literal is stored as a
// pointer. Two arguments give the form with Key and Value.
template <typename... Types>
TTuple<std::decay_t<Types>...> MakeTuple(Types&&... Args)
{
	return TTuple<std::decay_t<Types>...>(Forward<Types>(Args)...);
}

template <typename K, typename V>
struct std::tuple_size<TTuple<K, V>> : std::integral_constant<std::size_t, 2> {};
template <std::size_t I, typename K, typename V>
struct std::tuple_element<I, TTuple<K, V>> { using type = std::conditional_t<I == 0, K, V>; };

template <std::size_t I, typename K, typename V>
decltype(auto) get(TTuple<K, V>& T) { return T.template Get<(int32)I>(); }
template <std::size_t I, typename K, typename V>
decltype(auto) get(const TTuple<K, V>& T) { return T.template Get<(int32)I>(); }
// Returns a reference into the tuple, cast to an rvalue. Nothing is moved until the caller
// constructs or assigns from it.
template <std::size_t I, typename K, typename V>
decltype(auto) get(TTuple<K, V>&& T) { return MoveTemp(T.template Get<(int32)I>()); }
