/*
 * Maps keys to values by keeping pairs in a TSet whose key functions look only at the pair's Key.
 * Additions build a whole pair and hand it to the set, while lookups go from the key to the pair
 * and return its Value. Sorting, iteration and removal are passed on to the set. By default
 * hashing uses GetTypeHash and matching uses ==, so equal keys must hash alike, and a key must not
 * be changed while it is stored.
 */
#pragma once

#include "HAL/Platform.h"
#include "Containers/Array.h"
#include "Containers/Set.h"
#include "Templates/Tuple.h"
#include <initializer_list>

// Since GetSetKey yields the Key alone, two pairs with the same Key and different Values count as
// the same element. Matches and GetKeyHash also accept other key types, which must then hash and
// compare just as KeyType does.
template <typename KeyType, typename ValueType, bool bInAllowDuplicateKeys = false>
struct TDefaultMapKeyFuncs : BaseKeyFuncs<TPair<KeyType, ValueType>, KeyType, bInAllowDuplicateKeys>
{
	typedef const KeyType& KeyInitType;
	typedef const TPair<KeyType, ValueType>& ElementInitType;
	static FORCEINLINE KeyInitType GetSetKey(ElementInitType Element) { return Element.Key; }
	template <typename ComparableKey>
	static FORCEINLINE bool Matches(KeyInitType A, const ComparableKey& B) { return A == B; }
	template <typename ComparableKey>
	static FORCEINLINE uint32 GetKeyHash(const ComparableKey& Key) { return GetTypeHash(Key); }
};
template <typename KeyType, typename ValueType, bool bInAllowDuplicateKeys = false>
struct TDefaultMapHashableKeyFuncs : TDefaultMapKeyFuncs<KeyType, ValueType, bInAllowDuplicateKeys> {};

// Hash map with deterministic iteration in insertion order. Removal leaves a hole (so iterators
// stay valid) until Compact or a later Add tidies up.
template <typename InKeyType, typename InValueType, typename SetAllocator = FDefaultSetAllocator,
	typename KeyFuncs = TDefaultMapHashableKeyFuncs<InKeyType, InValueType, false>>
class TMap
{
public:
	typedef InKeyType KeyType;
	typedef InValueType ValueType;
	typedef TPair<KeyType, ValueType> ElementType;
	typedef const KeyType& KeyInitType;
	typedef TSet<ElementType, KeyFuncs, SetAllocator> ElementSetType;

	TMap() = default;
	TMap(std::initializer_list<ElementType> Init) { for (const ElementType& E : Init) Add(E.Key, E.Value); }

	FORCEINLINE int32 Num() const { return Pairs.Num(); }
	FORCEINLINE bool IsEmpty() const { return Pairs.IsEmpty(); }
	void Empty(int32 ExpectedNumElements = 0) { Pairs.Empty(ExpectedNumElements); }
	void Reset() { Pairs.Reset(); }
	void Compact() { Pairs.Compact(); }
	void CompactStable() { Pairs.Compact(); }
	void Shrink() { Pairs.Shrink(); }
	void Reserve(int32 Number) { Pairs.Reserve(Number); }
	SIZE_T GetAllocatedSize() const { return Pairs.GetAllocatedSize(); }

	// Adding replaces the value of an existing key.
	ValueType& Add(const KeyType& Key, const ValueType& Value) { return Emplace(Key, Value); }
	ValueType& Add(const KeyType& Key, ValueType&& Value) { return Emplace(Key, MoveTemp(Value)); }
	ValueType& Add(KeyType&& Key, const ValueType& Value) { return Emplace(MoveTemp(Key), Value); }
	ValueType& Add(KeyType&& Key, ValueType&& Value) { return Emplace(MoveTemp(Key), MoveTemp(Value)); }
	ValueType& Add(const KeyType& Key) { return Emplace(Key); }
	ValueType& Add(KeyType&& Key) { return Emplace(MoveTemp(Key)); }
	ValueType& Add(const ElementType& Pair) { return Emplace(Pair.Key, Pair.Value); }
	template <typename K, typename V>
	ValueType& Emplace(K&& Key, V&& Value)
	{
		// The pair is built before the set is searched, so rvalue arguments are moved from even if
		// the key is already present. The value is then fetched by Id from where the set put it.
		const FSetElementId Id = Pairs.Emplace(ElementType(Forward<K>(Key), Forward<V>(Value)));
		return Pairs[Id].Value;
	}
	template <typename K>
	ValueType& Emplace(K&& Key)
	{
		// Adding a key without a value stores a fresh ValueType(), which resets the value of a key
		// that already exists. FindOrAdd is the call that keeps it.
		const FSetElementId Id = Pairs.Emplace(ElementType(Forward<K>(Key), ValueType()));
		return Pairs[Id].Value;
	}
	ValueType& FindOrAdd(const KeyType& Key)
	{
		if (ValueType* Found = Find(Key)) return *Found;
		return Emplace(Key);
	}
	ValueType& FindOrAdd(KeyType&& Key)
	{
		// The search comes first, so Key is moved from only when it is missing.
		if (ValueType* Found = Find(Key)) return *Found;
		return Emplace(MoveTemp(Key));
	}
	template <typename V>
	ValueType& FindOrAdd(const KeyType& Key, V&& Value)
	{
		// On a hit Value is ignored and not moved from, though the caller has already paid for
		// computing it.
		if (ValueType* Found = Find(Key)) return *Found;
		return Emplace(Key, Forward<V>(Value));
	}
	void Append(const TMap& Other) { for (const ElementType& E : Other) Add(E.Key, E.Value); }
	void Append(TMap&& Other)
	{
		// Moving the keys out leaves Other's pairs no longer matching their hashes, so Other must
		// be emptied straight after.
		for (ElementType& E : Other) Add(MoveTemp(E.Key), MoveTemp(E.Value));
		Other.Empty();
	}

	// Lookup
	ValueType* Find(KeyInitType Key)
	{
		ElementType* Pair = Pairs.Find(Key);
		return Pair ? &Pair->Value : nullptr;
	}
	const ValueType* Find(KeyInitType Key) const { return const_cast<TMap*>(this)->Find(Key); }
	ValueType FindRef(KeyInitType Key) const
	{
		const ValueType* Found = Find(Key);
		// Returns a copy. A missing key gives ValueType(), 0 for an int32 or null for a pointer,
		// so the caller cannot tell it from a stored zero; use Find when that matters.
		return Found ? *Found : ValueType();
	}
	ValueType& FindChecked(KeyInitType Key)
	{
		ValueType* Found = Find(Key);
		checkf(Found, TEXT("FindChecked: key not in map"));
		return *Found;
	}
	const ValueType& FindChecked(KeyInitType Key) const { return const_cast<TMap*>(this)->FindChecked(Key); }
	bool Contains(KeyInitType Key) const { return Pairs.Contains(Key); }
	const KeyType* FindKey(const ValueType& Value) const
	{
		// Scans the pairs one by one, since only keys are hashed. If several keys hold the value,
		// the first in iteration order is returned.
		for (const ElementType& E : Pairs) if (E.Value == Value) return &E.Key;
		return nullptr;
	}
	// Unlike std::map, this does not insert a missing key; it fails the check in FindChecked.
	ValueType& operator[](KeyInitType Key) { return FindChecked(Key); }
	const ValueType& operator[](KeyInitType Key) const { return FindChecked(Key); }

	// Removing
	int32 Remove(KeyInitType Key) { return Pairs.Remove(Key); }
	bool RemoveAndCopyValue(KeyInitType Key, ValueType& OutRemovedValue)
	{
		// One lookup serves both steps through the Id. The value has to be moved out before the
		// pair is removed, and on a miss OutRemovedValue is left untouched.
		const FSetElementId Id = Pairs.FindId(Key);
		if (!Id.IsValidId()) return false;
		OutRemovedValue = MoveTemp(Pairs[Id].Value);
		Pairs.Remove(Id);
		return true;
	}
	ValueType FindAndRemoveChecked(KeyInitType Key)
	{
		ValueType Result;
		// This needs verifyf and not checkf, because the removal inside the expression must run
		// even where checks are compiled out.
		verifyf(RemoveAndCopyValue(Key, Result), TEXT("FindAndRemoveChecked: key not in map"));
		return Result;
	}

	// Keys and values
	template <typename A>
	int32 GenerateKeyArray(TArray<KeyType, A>& OutArray) const
	{
		OutArray.Reset(Num());
		for (const ElementType& E : Pairs) OutArray.Add(E.Key);
		return OutArray.Num();
	}
	template <typename A>
	int32 GenerateValueArray(TArray<ValueType, A>& OutArray) const
	{
		OutArray.Reset(Num());
		for (const ElementType& E : Pairs) OutArray.Add(E.Value);
		return OutArray.Num();
	}
	template <typename A>
	int32 GetKeys(TArray<KeyType, A>& OutKeys) const { return GenerateKeyArray(OutKeys); }
	int32 GetKeys(TSet<KeyType>& OutKeys) const
	{
		OutKeys.Reset();
		for (const ElementType& E : Pairs) OutKeys.Add(E.Key);
		return OutKeys.Num();
	}
	// As with arrays, pointer keys or values are compared through what they point at.
	template <typename Predicate>
	void KeySort(const Predicate& Pred)
	{
		// P refers to Pred and is used only during this call. The sort reorders the stored pairs
		// themselves, so iteration follows the new order, but later additions are not sorted in.
		const TVeDereferencingPredicate<KeyType, Predicate> P{Pred};
		Pairs.Sort([&P](const ElementType& A, const ElementType& B) { return P(A.Key, B.Key); });
	}
	template <typename Predicate>
	void KeyStableSort(const Predicate& Pred)
	{
		const TVeDereferencingPredicate<KeyType, Predicate> P{Pred};
		Pairs.StableSort([&P](const ElementType& A, const ElementType& B) { return P(A.Key, B.Key); });
	}
	template <typename Predicate>
	void ValueSort(const Predicate& Pred)
	{
		const TVeDereferencingPredicate<ValueType, Predicate> P{Pred};
		Pairs.Sort([&P](const ElementType& A, const ElementType& B) { return P(A.Value, B.Value); });
	}
	template <typename Predicate>
	void ValueStableSort(const Predicate& Pred)
	{
		const TVeDereferencingPredicate<ValueType, Predicate> P{Pred};
		Pairs.StableSort([&P](const ElementType& A, const ElementType& B) { return P(A.Value, B.Value); });
	}
	template <typename Predicate>
	TMap FilterByPredicate(Predicate Pred) const
	{
		TMap Result;
		for (const ElementType& E : Pairs) if (Pred(E)) Result.Add(E.Key, E.Value);
		return Result;
	}
	bool OrderIndependentCompareEqual(const TMap& Other) const
	{
		// With equal counts and unique keys, finding every pair of this map in Other is enough, so
		// no search the other way is needed. {1:a, 2:b} equals {2:b, 1:a}, while {1:a} and {1:b}
		// differ by value.
		if (Num() != Other.Num()) return false;
		for (const ElementType& E : Pairs)
		{
			const ValueType* V = Other.Find(E.Key);
			if (!V || !(*V == E.Value)) return false;
		}
		return true;
	}

	// Iteration over pairs (.Key, .Value) in insertion order.
	template <bool bConst>
	class TBaseIterator
	{
		// bConst switches the set iterator, map, pair and value types together, so one class
		// serves as both TIterator and TConstIterator.
		typedef typename ElementSetType::template TBaseIterator<bConst> SetIt;
		typedef std::conditional_t<bConst, const TMap, TMap> MapType;
		typedef std::conditional_t<bConst, const ElementType, ElementType> ItElementType;
		typedef std::conditional_t<bConst, const ValueType, ValueType> ItValueType;

	public:
		explicit TBaseIterator(SetIt InIt) : It(InIt) {}
		TBaseIterator& operator++() { ++It; return *this; }
		explicit operator bool() const { return (bool)It; }
		bool operator!() const { return !(bool)It; }
		ItElementType& operator*() const { return *It; }
		ItElementType* operator->() const { return &*It; }
		// Const even on a mutable iterator, because a changed key would no longer match its hash.
		// Value() may be written freely, but keys reached through * or -> must be left alone.
		const KeyType& Key() const { return It->Key; }
		ItValueType& Value() const { return It->Value; }
		FSetElementId GetId() const { return It.GetId(); }
		friend bool operator==(const TBaseIterator& A, const TBaseIterator& B) { return A.It == B.It; }
		// The requires clause removes this method from TConstIterator, so removing through a const
		// map does not compile.
		void RemoveCurrent()
			requires(!bConst)
		{
			It.RemoveCurrent();
		}

	private:
		SetIt It;
	};
	typedef TBaseIterator<false> TIterator;
	typedef TBaseIterator<true> TConstIterator;
	TIterator CreateIterator() { return TIterator(Pairs.CreateIterator()); }
	TConstIterator CreateConstIterator() const { return TConstIterator(Pairs.CreateConstIterator()); }
	TIterator begin() { return TIterator(Pairs.begin()); }
	TIterator end() { return TIterator(Pairs.end()); }
	TConstIterator begin() const { return TConstIterator(Pairs.begin()); }
	TConstIterator end() const { return TConstIterator(Pairs.end()); }

	const ElementSetType& GetPairs() const { return Pairs; }

private:
	ElementSetType Pairs;
};
