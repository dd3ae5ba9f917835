/*
 * Keeps elements in one array of slots with a hash index laid over it. Buckets holds the first
 * slot of each chain and HashNext links the rest, both as slot indexes. Adding hashes the key,
 * looks for a match, then appends a slot at the end; removing unlinks the slot and leaves a hole
 * that iteration steps over. Compact and the sorts close the holes, and code that moves slots must
 * call Rehash afterwards, because the links still hold the old indexes. Slots.Num() minus NumAlive
 * is the number of holes.
 */
#pragma once

#include "HAL/Platform.h"
#include "Containers/Array.h"
#include "Containers/ContainerAllocationPolicies.h"
#include "Templates/TypeHash.h"
#include "Templates/UnrealTemplate.h"
#include <initializer_list>
#include <new>
#include <type_traits>

// How a set finds the key of an element, hashes it and matches it.
template <typename ElementType, typename InKeyType, bool bInAllowDuplicateKeys = false>
struct BaseKeyFuncs
{
	typedef InKeyType KeyType;
	typedef const InKeyType& KeyInitType;
	typedef const ElementType& ElementInitType;
	// Read at compile time by TSet: when true, Emplace skips the search for an existing key and
	// Remove goes on until no match is left.
	enum { bAllowDuplicateKeys = bInAllowDuplicateKeys };
};

// The whole element is its own key. Matches and GetKeyHash have to agree: keys that compare equal
// must hash alike, or a lookup walks a different chain and misses the element.
template <typename ElementType, bool bInAllowDuplicateKeys = false>
struct DefaultKeyFuncs : BaseKeyFuncs<ElementType, ElementType, bInAllowDuplicateKeys>
{
	typedef const ElementType& KeyInitType;
	static FORCEINLINE KeyInitType GetSetKey(const ElementType& Element) { return Element; }
	template <typename ComparableKey>
	static FORCEINLINE bool Matches(KeyInitType A, const ComparableKey& B) { return A == B; }
	template <typename ComparableKey>
	static FORCEINLINE uint32 GetKeyHash(const ComparableKey& Key) { return GetTypeHash(Key); }
};

// Index of an element slot in a set; stays valid until the set is compacted or rehashed by growth.
class FSetElementId
{
public:
	FSetElementId() = default;
	static FSetElementId FromInteger(int32 Integer) { FSetElementId Id; Id.Index = Integer; return Id; }
	// True only means that an index was set; TSet::IsValidId tests it against the slots.
	bool IsValidId() const { return Index != INDEX_NONE; }
	int32 AsInteger() const { return Index; }
	friend bool operator==(const FSetElementId& A, const FSetElementId& B) { return A.Index == B.Index; }

private:
	int32 Index = INDEX_NONE;
};

// One slot of a set: the element (alive or not), the next slot in its hash bucket, and whether it
// holds an element. Dead slots keep iteration order stable until Compact.
template <typename ElementType>
struct TSetSlot
{
	// The union keeps Value from being constructed or destroyed automatically, so a dead slot is
	// raw storage and bAlive decides whether a destructor call is due.
	union
	{
		ElementType Value;
	};
	// An index rather than a pointer, so chains survive when the slot array is copied or
	// reallocated.
	int32 HashNext = INDEX_NONE;
	int32 bAlive = 0;

	TSetSlot() {}
	template <typename... Args>
	explicit TSetSlot(std::in_place_t, Args&&... InArgs) : bAlive(1) { new (&Value) ElementType(Forward<Args>(InArgs)...); }
	TSetSlot(const TSetSlot& Other) : HashNext(Other.HashNext), bAlive(Other.bAlive)
	{
		if (bAlive) new (&Value) ElementType(Other.Value);
	}
	// The source stays alive with a moved-from value, which its own destructor still has to
	// destroy.
	TSetSlot(TSetSlot&& Other) noexcept : HashNext(Other.HashNext), bAlive(Other.bAlive)
	{
		if (bAlive) new (&Value) ElementType(MoveTemp(Other.Value));
	}
	TSetSlot& operator=(const TSetSlot& Other)
	{
		// The self check matters because Kill would destroy the value about to be copied. bAlive
		// is set only after construction, so a copy that throws leaves a dead slot.
		if (this != &Other) { Kill(); HashNext = Other.HashNext; if (Other.bAlive) { new (&Value) ElementType(Other.Value); bAlive = 1; } }
		return *this;
	}
	TSetSlot& operator=(TSetSlot&& Other) noexcept
	{
		if (this != &Other) { Kill(); HashNext = Other.HashNext; if (Other.bAlive) { new (&Value) ElementType(MoveTemp(Other.Value)); bAlive = 1; } }
		return *this;
	}
	~TSetSlot() { Kill(); }
	void Kill()
	{
		if (bAlive) { Value.~ElementType(); bAlive = 0; }
	}
};

template <typename InElementType, typename KeyFuncs = DefaultKeyFuncs<InElementType>, typename Allocator = FDefaultSetAllocator>
class TSet
{
	typedef TSetSlot<InElementType> SlotType;

public:
	typedef InElementType ElementType;
	typedef typename KeyFuncs::KeyInitType KeyInitType;
	typedef typename KeyFuncs::ElementInitType ElementInitType;

	TSet() = default;
	TSet(const TSet&) = default;
	TSet(TSet&& Other) noexcept
		: Slots(MoveTemp(Other.Slots)), Buckets(MoveTemp(Other.Buckets)), NumAlive(Other.NumAlive)
	{
		// An int keeps its value when moved from, so the count is zeroed to match the arrays given
		// away.
		Other.NumAlive = 0;
	}
	TSet& operator=(const TSet&) = default;
	TSet& operator=(TSet&& Other) noexcept
	{
		if (this != &Other)
		{
			Slots = MoveTemp(Other.Slots);
			Buckets = MoveTemp(Other.Buckets);
			NumAlive = Other.NumAlive;
			Other.NumAlive = 0;
		}
		return *this;
	}
	TSet(std::initializer_list<ElementType> Init) { for (const ElementType& E : Init) Add(E); }
	template <typename A>
	explicit TSet(const TArray<ElementType, A>& Array) { Append(Array); }

	// Size
	FORCEINLINE int32 Num() const { return NumAlive; }
	FORCEINLINE bool IsEmpty() const { return NumAlive == 0; }
	SIZE_T GetAllocatedSize() const { return Slots.GetAllocatedSize() + Buckets.GetAllocatedSize(); }
	// With no buckets left, FindIndexByHash returns early, and the next Add builds them again
	// through Rehash.
	void Empty(int32 ExpectedNumElements = 0)
	{
		Slots.Empty(ExpectedNumElements);
		Buckets.Empty();
		NumAlive = 0;
	}
	void Reset()
	{
		Slots.Reset();
		// The bucket count is kept, but the heads must be cleared because they name slots that are
		// gone.
		for (int32& B : Buckets) B = INDEX_NONE;
		NumAlive = 0;
	}
	// Makes room for slots only; the buckets still double as elements arrive.
	void Reserve(int32 Number) { Slots.Reserve(Number); }
	void Shrink() { Compact(); Slots.Shrink(); }
	// Drops the holes left by removals, keeping the order of the remaining elements.
	void Compact()
	{
		if (Slots.Num() == NumAlive)
			return;
		Slots.RemoveAll([](const SlotType& S) { return !S.bAlive; });
		// With live slots 0 and 2 and a hole at 1, slot 2 has just become slot 1 while the links
		// still say 2. Ids past the first hole change in the same way.
		Rehash();
	}
	void CompactStable() { Compact(); }

	// Adding. An element whose key is already present replaces the existing one in place.
	FSetElementId Add(const ElementType& Element, bool* bIsAlreadyInSetPtr = nullptr) { return Emplace(Element, bIsAlreadyInSetPtr); }
	FSetElementId Add(ElementType&& Element, bool* bIsAlreadyInSetPtr = nullptr) { return Emplace(MoveTemp(Element), bIsAlreadyInSetPtr); }
	template <typename ArgType>
	FSetElementId Emplace(ArgType&& Arg, bool* bIsAlreadyInSetPtr = nullptr)
	{
		// The element is built before Slots is touched, so Arg may refer to an element of this
		// set: its value is taken before compaction or growth moves anything.
		SlotType NewSlot(std::in_place, Forward<ArgType>(Arg));
		const uint32 Hash = KeyFuncs::GetKeyHash(KeyFuncs::GetSetKey(NewSlot.Value));
		if constexpr (!KeyFuncs::bAllowDuplicateKeys)
		{
			const int32 Existing = FindIndexByHash(Hash, KeyFuncs::GetSetKey(NewSlot.Value));
			if (Existing != INDEX_NONE)
			{
				// Matching keys share a hash, so the slot can stay in its chain, with the same id
				// and place in the iteration order.
				Slots[Existing].Value = MoveTemp(NewSlot.Value);
				if (bIsAlreadyInSetPtr) *bIsAlreadyInSetPtr = true;
				return FSetElementId::FromInteger(Existing);
			}
		}
		if (bIsAlreadyInSetPtr) *bIsAlreadyInSetPtr = false;
		// 17 holes with 16 live elements compacts, 17 with 17 does not. An Add can therefore
		// change ids held across it, and this must run before Index is taken.
		if (Slots.Num() - NumAlive > 16 && Slots.Num() - NumAlive > NumAlive)
			Compact();
		const int32 Index = Slots.Add(MoveTemp(NewSlot));
		++NumAlive;
		// Keeps at least one bucket per slot, holes included: the ninth slot on 8 buckets rebuilds
		// with 16. Rehash already links the new slot; linking it again would make it point at
		// itself.
		if (Slots.Num() > Buckets.Num())
			Rehash();
		else
			LinkSlot(Index, Hash);
		return FSetElementId::FromInteger(Index);
	}
	template <typename A>
	void Append(const TArray<ElementType, A>& Array) { for (const ElementType& E : Array) Add(E); }
	void Append(const TSet& Other) { for (const ElementType& E : Other) Add(E); }
	void Append(std::initializer_list<ElementType> Init) { for (const ElementType& E : Init) Add(E); }

	// Lookup
	FSetElementId FindId(KeyInitType Key) const
	{
		return FSetElementId::FromInteger(FindIndexByHash(KeyFuncs::GetKeyHash(Key), Key));
	}
	// The pointer goes into the slot array, so it must not be kept across an Add. Don't change the
	// key through it either, as the slot would stay in the chain of its old hash.
	ElementType* Find(KeyInitType Key)
	{
		const int32 I = FindIndexByHash(KeyFuncs::GetKeyHash(Key), Key);
		return I == INDEX_NONE ? nullptr : &Slots[I].Value;
	}
	const ElementType* Find(KeyInitType Key) const { return const_cast<TSet*>(this)->Find(Key); }
	bool Contains(KeyInitType Key) const { return FindIndexByHash(KeyFuncs::GetKeyHash(Key), Key) != INDEX_NONE; }
	// Holes are not reused, so the id of a removed element fails here until the slots are
	// compacted, sorted or refilled; then the same number may name another element.
	bool IsValidId(FSetElementId Id) const { return Slots.IsValidIndex(Id.AsInteger()) && Slots[Id.AsInteger()].bAlive; }
	ElementType& operator[](FSetElementId Id) { check(IsValidId(Id)); return Slots[Id.AsInteger()].Value; }
	const ElementType& operator[](FSetElementId Id) const { check(IsValidId(Id)); return Slots[Id.AsInteger()].Value; }
	ElementType& Get(FSetElementId Id) { return (*this)[Id]; }
	const ElementType& Get(FSetElementId Id) const { return (*this)[Id]; }
	ElementType& FindOrAdd(const ElementType& Element)
	{
		// An existing element is returned untouched, whereas Add would overwrite it.
		if (ElementType* Existing = Find(KeyFuncs::GetSetKey(Element)))
			return *Existing;
		const FSetElementId Id = Add(Element);
		return Slots[Id.AsInteger()].Value;
	}

	// Removing
	int32 Remove(KeyInitType Key)
	{
		int32 Removed = 0;
		for (;;)
		{
			const int32 I = FindIndexByHash(KeyFuncs::GetKeyHash(Key), Key);
			if (I == INDEX_NONE)
				break;
			RemoveSlot(I);
			++Removed;
			if constexpr (!KeyFuncs::bAllowDuplicateKeys)
				break;
		}
		return Removed;
	}
	void Remove(FSetElementId Id)
	{
		if (IsValidId(Id))
			RemoveSlot(Id.AsInteger());
	}

	// Whole-set operations
	TArray<ElementType> Array() const
	{
		TArray<ElementType> Result;
		Result.Reserve(NumAlive);
		for (const ElementType& E : *this) Result.Add(E);
		return Result;
	}
	TSet Intersect(const TSet& Other) const
	{
		TSet Result;
		for (const ElementType& E : *this) if (Other.Contains(KeyFuncs::GetSetKey(E))) Result.Add(E);
		return Result;
	}
	TSet Union(const TSet& Other) const
	{
		TSet Result(*this);
		// Append overwrites on a matching key, so with unique keys the result holds Other's
		// element at this set's position.
		Result.Append(Other);
		return Result;
	}
	TSet Difference(const TSet& Other) const
	{
		TSet Result;
		for (const ElementType& E : *this) if (!Other.Contains(KeyFuncs::GetSetKey(E))) Result.Add(E);
		return Result;
	}
	bool Includes(const TSet& Other) const
	{
		for (const ElementType& E : Other) if (!Contains(KeyFuncs::GetSetKey(E))) return false;
		return true;
	}
	template <typename Predicate>
	void Sort(const Predicate& Pred) { SortImpl([&Pred](TArray<ElementType>& Values) { Values.Sort(Pred); }); }
	template <typename Predicate>
	void StableSort(const Predicate& Pred) { SortImpl([&Pred](TArray<ElementType>& Values) { Values.StableSort(Pred); }); }

	// Iteration in insertion order, skipping removed slots.
	template <bool bConst>
	class TBaseIterator
	{
		typedef std::conditional_t<bConst, const TSet, TSet> SetType;
		typedef std::conditional_t<bConst, const ElementType, ElementType> ItElementType;

	public:
		TBaseIterator(SetType& InSet, int32 StartIndex) : Set(&InSet), Index(StartIndex) { Skip(); }
		TBaseIterator& operator++() { ++Index; Skip(); return *this; }
		explicit operator bool() const { return Index < Set->Slots.Num(); }
		bool operator!() const { return !(bool)*this; }
		ItElementType& operator*() const { return Set->Slots[Index].Value; }
		ItElementType* operator->() const { return &Set->Slots[Index].Value; }
		FSetElementId GetId() const { return FSetElementId::FromInteger(Index); }
		friend bool operator==(const TBaseIterator& A, const TBaseIterator& B) { return A.Set == B.Set && A.Index == B.Index; }
		// Removes the current element; iteration continues with the one after it.
		void RemoveCurrent()
			requires(!bConst)
		{
			// Slots don't move, so Index stays right, but it now names a dead slot: advance before
			// dereferencing again.
			Set->RemoveSlot(Index);
		}

	private:
		void Skip()
		{
			while (Index < Set->Slots.Num() && !Set->Slots[Index].bAlive) ++Index;
		}
		SetType* Set;
		int32 Index;
	};
	typedef TBaseIterator<false> TIterator;
	typedef TBaseIterator<true> TConstIterator;
	TIterator CreateIterator() { return TIterator(*this, 0); }
	TConstIterator CreateConstIterator() const { return TConstIterator(*this, 0); }
	TIterator begin() { return TIterator(*this, 0); }
	TIterator end() { return TIterator(*this, Slots.Num()); }
	TConstIterator begin() const { return TConstIterator(*this, 0); }
	TConstIterator end() const { return TConstIterator(*this, Slots.Num()); }

protected:
	template <typename SortFunc>
	void SortImpl(SortFunc&& Sorter)
	{
		TArray<ElementType> Values;
		Values.Reserve(NumAlive);
		for (SlotType& S : Slots)
			if (S.bAlive)
				Values.Add(MoveTemp(S.Value));
		Sorter(Values);
		// Destroys the moved-from values, which are still marked alive. NumAlive needs no change,
		// as each live value comes back as one slot.
		Slots.Reset();
		for (ElementType& V : Values)
			Slots.Emplace(std::in_place, MoveTemp(V));
		Rehash();
	}

	template <typename ComparableKey>
	int32 FindIndexByHash(uint32 Hash, const ComparableKey& Key) const
	{
		// With no buckets the mask below would be all ones and index an empty array.
		if (Buckets.Num() == 0)
			return INDEX_NONE;
		// The bucket count is a power of two, so the mask works as a modulo: hash 13 with 8
		// buckets gives 13 & 7 = 5. Chains run from the highest slot index down, so among
		// duplicate keys the latest added is found first.
		for (int32 I = Buckets[(int32)(Hash & (uint32)(Buckets.Num() - 1))]; I != INDEX_NONE; I = Slots[I].HashNext)
			if (Slots[I].bAlive && KeyFuncs::Matches(KeyFuncs::GetSetKey(Slots[I].Value), Key))
				return I;
		return INDEX_NONE;
	}
	void LinkSlot(int32 Index, uint32 Hash)
	{
		int32& Head = Buckets[(int32)(Hash & (uint32)(Buckets.Num() - 1))];
		Slots[Index].HashNext = Head;
		Head = Index;
	}
	void RemoveSlot(int32 Index)
	{
		check(Slots.IsValidIndex(Index) && Slots[Index].bAlive);
		// Hashed before Kill, because the key lives in the element.
		const uint32 Hash = KeyFuncs::GetKeyHash(KeyFuncs::GetSetKey(Slots[Index].Value));
		// Link points at whichever index leads to the slot, bucket head or HashNext, so the first
		// slot of a chain needs no special case.
		int32* Link = &Buckets[(int32)(Hash & (uint32)(Buckets.Num() - 1))];
		while (*Link != Index)
		{
			check(*Link != INDEX_NONE);
			Link = &Slots[*Link].HashNext;
		}
		*Link = Slots[Index].HashNext;
		Slots[Index].HashNext = INDEX_NONE;
		Slots[Index].Kill();
		--NumAlive;
	}
	void Rehash()
	{
		// Doubling from 8 keeps the power of two that the mask relies on: 9 slots give 16 buckets.
		int32 NumBuckets = 8;
		while (NumBuckets < Slots.Num()) NumBuckets *= 2;
		Buckets.SetNumUninitialized(NumBuckets);
		for (int32& B : Buckets) B = INDEX_NONE;
		for (int32 I = 0; I < Slots.Num(); ++I)
		{
			Slots[I].HashNext = INDEX_NONE;
			if (Slots[I].bAlive)
				LinkSlot(I, KeyFuncs::GetKeyHash(KeyFuncs::GetSetKey(Slots[I].Value)));
		}
	}

	TArray<SlotType> Slots;
	TArray<int32> Buckets;
	int32 NumAlive = 0;
};

// Uses the elements' own GetTypeHash rather than KeyFuncs, so holes and bucket count have no
// effect. An empty set hashes to 0.
template <typename T, typename K, typename A>
uint32 GetTypeHash(const TSet<T, K, A>& Set)
{
	uint32 Hash = 0;
	for (const T& E : Set) Hash += GetTypeHash(E); // order-independent
	return Hash;
}
