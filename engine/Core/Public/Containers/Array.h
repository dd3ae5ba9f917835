/*
 * Owns a contiguous heap block of elements together with a count of live objects and a capacity
 * that may be larger. Additions construct into spare capacity or, when there is too little, move
 * everything to a bigger block through GrowCapacity, Allocate and RelocateTo. Removals close the
 * hole by moving elements, then destroy the leftovers at the end and lower the count. Objects are
 * built and destroyed by hand, so the count must stay in step with what is really alive. Appending
 * may move the block, so element pointers and references last only until then, while indices carry
 * over.
 */
#pragma once

#include "HAL/Platform.h"
#include "HAL/UnrealMemory.h"
#include "Containers/ContainerAllocationPolicies.h"
#include "Templates/UnrealTemplate.h"
#include "Templates/TypeHash.h"
#include <algorithm>
#include <initializer_list>
#include <new>
#include <type_traits>

template <typename T, typename Allocator = FDefaultAllocator>
class TArray;

// Sorting an array of pointers compares what they point at, as the engine does.
template <typename T, typename Pred>
struct TVeDereferencingPredicate
{
	// Held by reference, so this object must not outlive the caller's predicate. Pointer elements
	// are dereferenced, so an array of pointers must hold no nulls when it is sorted.
	const Pred& P;
	bool operator()(const T& A, const T& B) const
	{
		if constexpr (std::is_pointer_v<T>)
			return P(*A, *B);
		else
			return P(A, B);
	}
};

struct FVeLess
{
	template <typename A, typename B>
	bool operator()(const A& L, const B& R) const { return L < R; }
};

// Contiguous array with the engine's interface: a data pointer, a count and a capacity, whatever
// the allocator tag says.
template <typename InElementType, typename InAllocator>
class TArray
{
	// Arrays with another element type or allocator tag are separate classes, so the move
	// constructor across tags needs this to reach the other's private fields.
	template <typename, typename>
	friend class TArray;

public:
	typedef InElementType ElementType;
	typedef InAllocator AllocatorType;
	typedef int32 SizeType;

	TArray() = default;
	TArray(std::initializer_list<ElementType> Init) { Append(Init.begin(), (int32)Init.size()); }
	TArray(const ElementType* Ptr, int32 Count) { Append(Ptr, Count); }
	TArray(const TArray& Other) { Append(Other.Data, Other.ArrayNum); }
	// The source is left null with zero counts, so its destructor destroys nothing and cannot free
	// the block that now belongs here.
	TArray(TArray&& Other) noexcept : Data(Other.Data), ArrayNum(Other.ArrayNum), ArrayMax(Other.ArrayMax)
	{
		Other.Data = nullptr;
		Other.ArrayNum = Other.ArrayMax = 0;
	}
	template <typename OtherElement, typename OtherAllocator>
	explicit TArray(const TArray<OtherElement, OtherAllocator>& Other)
	{
		Reserve(Other.Num());
		for (const OtherElement& E : Other)
			Emplace(E);
	}
	// The block can be taken over although the tags differ, because the tag has no effect on how
	// the memory is held.
	template <typename OtherAllocator>
		requires(!std::is_same_v<OtherAllocator, InAllocator>)
	TArray(TArray<ElementType, OtherAllocator>&& Other) noexcept
		: Data(Other.Data), ArrayNum(Other.ArrayNum), ArrayMax(Other.ArrayMax)
	{
		Other.Data = nullptr;
		Other.ArrayNum = Other.ArrayMax = 0;
	}
	~TArray()
	{
		DestructRange(0, ArrayNum);
		FMemory::Free(Data);
	}

	TArray& operator=(const TArray& Other)
	{
		if (this != &Other)
		{
			// Reset keeps the block if it is big enough, so assigning 3 elements over a capacity
			// of 8 allocates nothing.
			Reset(Other.ArrayNum);
			Append(Other.Data, Other.ArrayNum);
		}
		return *this;
	}
	TArray& operator=(TArray&& Other) noexcept
	{
		// Without this test, a self-move would free the block and then adopt the freed pointer.
		if (this != &Other)
		{
			DestructRange(0, ArrayNum);
			FMemory::Free(Data);
			Data = Other.Data;
			ArrayNum = Other.ArrayNum;
			ArrayMax = Other.ArrayMax;
			Other.Data = nullptr;
			Other.ArrayNum = Other.ArrayMax = 0;
		}
		return *this;
	}
	TArray& operator=(std::initializer_list<ElementType> Init)
	{
		Reset((int32)Init.size());
		Append(Init.begin(), (int32)Init.size());
		return *this;
	}

	// Size and access
	FORCEINLINE int32 Num() const { return ArrayNum; }
	FORCEINLINE int32 Max() const { return ArrayMax; }
	FORCEINLINE int32 GetSlack() const { return ArrayMax - ArrayNum; }
	FORCEINLINE bool IsEmpty() const { return ArrayNum == 0; }
	FORCEINLINE ElementType* GetData() { return Data; }
	FORCEINLINE const ElementType* GetData() const { return Data; }
	static constexpr uint32 GetTypeSize() { return sizeof(ElementType); }
	SIZE_T GetAllocatedSize() const { return (SIZE_T)ArrayMax * sizeof(ElementType); }
	FORCEINLINE bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < ArrayNum; }
	FORCEINLINE void RangeCheck(int32 Index) const
	{
		checkf(Index >= 0 && Index < ArrayNum, TEXT("Array index out of bounds: %d from an array of size %d"), Index, ArrayNum);
	}
	FORCEINLINE ElementType& operator[](int32 Index) { RangeCheck(Index); return Data[Index]; }
	FORCEINLINE const ElementType& operator[](int32 Index) const { RangeCheck(Index); return Data[Index]; }
	// With 5 elements, Last() is index 4 and Last(1) is index 3. On an empty array the computed
	// index is -1, which RangeCheck rejects.
	ElementType& Last(int32 IndexFromTheEnd = 0) { RangeCheck(ArrayNum - IndexFromTheEnd - 1); return Data[ArrayNum - IndexFromTheEnd - 1]; }
	const ElementType& Last(int32 IndexFromTheEnd = 0) const { RangeCheck(ArrayNum - IndexFromTheEnd - 1); return Data[ArrayNum - IndexFromTheEnd - 1]; }
	ElementType& Top() { return Last(); }
	const ElementType& Top() const { return Last(); }

	ElementType Pop(bool bAllowShrinking = true)
	{
		RangeCheck(0);
		ElementType Result(MoveTemp(Data[ArrayNum - 1]));
		RemoveAt(ArrayNum - 1, 1, bAllowShrinking);
		return Result;
	}
	void Push(const ElementType& Item) { Add(Item); }
	void Push(ElementType&& Item) { Add(MoveTemp(Item)); }

	// Adding
	template <typename... ArgsType>
	int32 Emplace(ArgsType&&... Args)
	{
		if (ArrayNum < ArrayMax)
		{
			new (Data + ArrayNum) ElementType(Forward<ArgsType>(Args)...);
		}
		else
		{
			// Build the new element before the old buffer goes, so arguments that refer into it stay valid.
			const int32 NewMax = GrowCapacity(ArrayNum + 1);
			ElementType* NewData = Allocate(NewMax);
			new (NewData + ArrayNum) ElementType(Forward<ArgsType>(Args)...);
			RelocateTo(NewData, NewMax);
		}
		// The count rises only now, so that RelocateTo moved just the old elements; the value
		// returned is the new element's index.
		return ArrayNum++;
	}
	// The index is taken first: the call may move the buffer.
	template <typename... ArgsType>
	ElementType& Emplace_GetRef(ArgsType&&... Args)
	{
		const int32 Index = Emplace(Forward<ArgsType>(Args)...);
		return Data[Index];
	}
	int32 Add(const ElementType& Item) { return Emplace(Item); }
	int32 Add(ElementType&& Item) { return Emplace(MoveTemp(Item)); }
	ElementType& Add_GetRef(const ElementType& Item) { return Emplace_GetRef(Item); }
	ElementType& Add_GetRef(ElementType&& Item) { return Emplace_GetRef(MoveTemp(Item)); }
	int32 AddUnique(const ElementType& Item)
	{
		const int32 Index = Find(Item);
		return Index != INDEX_NONE ? Index : Add(Item);
	}
	int32 AddUnique(ElementType&& Item)
	{
		const int32 Index = Find(Item);
		return Index != INDEX_NONE ? Index : Add(MoveTemp(Item));
	}
	// Returns the index of the first new element. The empty parentheses below value-initialise, so
	// int32 elements start at 0 instead of holding leftovers.
	int32 AddDefaulted(int32 Count = 1)
	{
		check(Count >= 0);
		const int32 Index = ArrayNum;
		GrowFor(ArrayNum + Count);
		for (int32 I = 0; I < Count; ++I)
			new (Data + ArrayNum + I) ElementType();
		ArrayNum += Count;
		return Index;
	}
	ElementType& AddDefaulted_GetRef()
	{
		const int32 Index = AddDefaulted(1);
		return Data[Index];
	}
	int32 AddZeroed(int32 Count = 1)
	{
		check(Count >= 0);
		const int32 Index = ArrayNum;
		GrowFor(ArrayNum + Count);
		FMemory::Memzero((void*)(Data + ArrayNum), sizeof(ElementType) * (SIZE_T)Count);
		if constexpr (!std::is_trivially_default_constructible_v<ElementType>)
		{
			// Zero is a valid state for the engine's types; for others start from a real object.
			for (int32 I = 0; I < Count; ++I)
				new (Data + ArrayNum + I) ElementType();
		}
		ArrayNum += Count;
		return Index;
	}
	ElementType& AddZeroed_GetRef()
	{
		const int32 Index = AddZeroed(1);
		return Data[Index];
	}
	int32 AddUninitialized(int32 Count = 1)
	{
		// Only types whose default construction does nothing may be left raw. Others, such as
		// strings, must be real objects before they are assigned to or destroyed.
		if constexpr (std::is_trivially_default_constructible_v<ElementType>)
		{
			check(Count >= 0);
			const int32 Index = ArrayNum;
			GrowFor(ArrayNum + Count);
			ArrayNum += Count;
			return Index;
		}
		else
		{
			return AddDefaulted(Count);
		}
	}

	void Append(const ElementType* Ptr, int32 Count)
	{
		check(Count >= 0);
		if (Count == 0)
			return;
		if (ArrayNum + Count > ArrayMax)
		{
			// As in Emplace, the copies are made before the old block is freed, so Ptr may point
			// into this array, as when an array is appended to itself.
			const int32 NewMax = GrowCapacity(ArrayNum + Count);
			ElementType* NewData = Allocate(NewMax);
			for (int32 I = 0; I < Count; ++I)
				new (NewData + ArrayNum + I) ElementType(Ptr[I]);
			RelocateTo(NewData, NewMax);
		}
		else
		{
			for (int32 I = 0; I < Count; ++I)
				new (Data + ArrayNum + I) ElementType(Ptr[I]);
		}
		ArrayNum += Count;
	}
	template <typename OtherAllocator>
	void Append(const TArray<ElementType, OtherAllocator>& Source) { Append(Source.GetData(), Source.Num()); }
	template <typename OtherAllocator>
	void Append(TArray<ElementType, OtherAllocator>&& Source)
	{
		// Growing once up front keeps the loop free of reallocation. The elements left in Source
		// are moved-from shells, which Empty then destroys along with its block.
		GrowFor(ArrayNum + Source.Num());
		for (ElementType& E : Source)
			new (Data + ArrayNum++) ElementType(MoveTemp(E));
		Source.Empty();
	}
	void Append(std::initializer_list<ElementType> Init) { Append(Init.begin(), (int32)Init.size()); }
	TArray& operator+=(const TArray& Other) { Append(Other); return *this; }
	TArray& operator+=(TArray&& Other) { Append(MoveTemp(Other)); return *this; }
	TArray& operator+=(std::initializer_list<ElementType> Init) { Append(Init); return *this; }

	template <typename... ArgsType>
	void EmplaceAt(int32 Index, ArgsType&&... Args)
	{
		// Built before the gap opens, since the arguments may refer to elements that OpenGap is
		// about to move.
		ElementType Tmp(Forward<ArgsType>(Args)...);
		OpenGap(Index, 1);
		new (Data + Index) ElementType(MoveTemp(Tmp));
	}
	int32 Insert(const ElementType& Item, int32 Index) { EmplaceAt(Index, Item); return Index; }
	int32 Insert(ElementType&& Item, int32 Index) { EmplaceAt(Index, MoveTemp(Item)); return Index; }
	int32 Insert(const TArray& Items, int32 Index)
	{
		// OpenGap would shift the source elements and change Items.Num() if both were the same
		// array.
		check(this != &Items);
		OpenGap(Index, Items.Num());
		for (int32 I = 0; I < Items.Num(); ++I)
			new (Data + Index + I) ElementType(Items.Data[I]);
		return Index;
	}
	int32 Insert(std::initializer_list<ElementType> Items, int32 Index)
	{
		OpenGap(Index, (int32)Items.size());
		int32 I = Index;
		for (const ElementType& E : Items)
			new (Data + I++) ElementType(E);
		return Index;
	}
	void InsertDefaulted(int32 Index, int32 Count = 1)
	{
		OpenGap(Index, Count);
		for (int32 I = 0; I < Count; ++I)
			new (Data + Index + I) ElementType();
	}
	ElementType& InsertDefaulted_GetRef(int32 Index) { InsertDefaulted(Index, 1); return Data[Index]; }
	void InsertZeroed(int32 Index, int32 Count = 1)
	{
		OpenGap(Index, Count);
		FMemory::Memzero((void*)(Data + Index), sizeof(ElementType) * (SIZE_T)Count);
		if constexpr (!std::is_trivially_default_constructible_v<ElementType>)
			for (int32 I = 0; I < Count; ++I)
				new (Data + Index + I) ElementType();
	}
	void Init(const ElementType& Element, int32 Number)
	{
		// Leaves exactly Number slots, so the Adds below never reallocate. Element must not live
		// in this array, whose contents are destroyed here first.
		Empty(Number);
		for (int32 I = 0; I < Number; ++I)
			Add(Element);
	}

	// Searching
	template <typename KeyType>
	int32 IndexOfByKey(const KeyType& Key) const
	{
		// Key may be any type an element can be compared with, so a struct can be found by its id
		// without building a whole struct. The lowest matching index wins.
		for (int32 I = 0; I < ArrayNum; ++I)
			if (Data[I] == Key)
				return I;
		return INDEX_NONE;
	}
	template <typename Predicate>
	int32 IndexOfByPredicate(Predicate Pred) const
	{
		for (int32 I = 0; I < ArrayNum; ++I)
			if (Pred(Data[I]))
				return I;
		return INDEX_NONE;
	}
	int32 Find(const ElementType& Item) const { return IndexOfByKey(Item); }
	bool Find(const ElementType& Item, int32& Index) const
	{
		Index = Find(Item);
		return Index != INDEX_NONE;
	}
	int32 FindLast(const ElementType& Item) const
	{
		for (int32 I = ArrayNum - 1; I >= 0; --I)
			if (Data[I] == Item)
				return I;
		return INDEX_NONE;
	}
	bool FindLast(const ElementType& Item, int32& Index) const
	{
		Index = FindLast(Item);
		return Index != INDEX_NONE;
	}
	template <typename Predicate>
	int32 FindLastByPredicate(Predicate Pred) const
	{
		for (int32 I = ArrayNum - 1; I >= 0; --I)
			if (Pred(Data[I]))
				return I;
		return INDEX_NONE;
	}
	template <typename KeyType>
	ElementType* FindByKey(const KeyType& Key)
	{
		const int32 I = IndexOfByKey(Key);
		// Points into the block, so it is good only until an addition moves the elements or a
		// removal shifts them.
		return I == INDEX_NONE ? nullptr : Data + I;
	}
	template <typename KeyType>
	const ElementType* FindByKey(const KeyType& Key) const { return const_cast<TArray*>(this)->FindByKey(Key); }
	template <typename Predicate>
	ElementType* FindByPredicate(Predicate Pred)
	{
		const int32 I = IndexOfByPredicate(Pred);
		return I == INDEX_NONE ? nullptr : Data + I;
	}
	template <typename Predicate>
	const ElementType* FindByPredicate(Predicate Pred) const { return const_cast<TArray*>(this)->FindByPredicate(Pred); }
	template <typename KeyType>
	bool Contains(const KeyType& Item) const { return IndexOfByKey(Item) != INDEX_NONE; }
	template <typename Predicate>
	bool ContainsByPredicate(Predicate Pred) const { return IndexOfByPredicate(Pred) != INDEX_NONE; }
	template <typename Predicate>
	TArray<ElementType> FilterByPredicate(Predicate Pred) const
	{
		TArray<ElementType> Result;
		for (int32 I = 0; I < ArrayNum; ++I)
			if (Pred(Data[I]))
				Result.Add(Data[I]);
		return Result;
	}

	// Removing
	void RemoveAt(int32 Index, int32 Count = 1, bool bAllowShrinking = true)
	{
		if (Count <= 0)
			return;
		checkf(Index >= 0 && Count >= 0 && Index + Count <= ArrayNum, TEXT("RemoveAt out of bounds: %d+%d of %d"), Index, Count, ArrayNum);
		// Keeps the order. Removing 2 at index 1 from [a b c d e] moves d and e to slots 1 and 2,
		// then destroys slots 3 and 4, leaving [a d e].
		std::move(Data + Index + Count, Data + ArrayNum, Data + Index);
		DestructRange(ArrayNum - Count, ArrayNum);
		ArrayNum -= Count;
	}
	void RemoveAtSwap(int32 Index, int32 Count = 1, bool bAllowShrinking = true)
	{
		if (Count <= 0)
			return;
		checkf(Index >= 0 && Count >= 0 && Index + Count <= ArrayNum, TEXT("RemoveAtSwap out of bounds: %d+%d of %d"), Index, Count, ArrayNum);
		// Fill the hole from the end; elements after the hole that are among the last Count stay put.
		const int32 NumAfterHole = ArrayNum - (Index + Count);
		// With 10 elements, removing 3 at index 2 moves 7, 8 and 9 into the hole. With 6 elements
		// only one follows the hole, so just element 5 moves and the result is 0, 1, 5.
		const int32 NumToMove = Count < NumAfterHole ? Count : NumAfterHole;
		for (int32 I = 0; I < NumToMove; ++I)
			Data[Index + I] = MoveTemp(Data[ArrayNum - NumToMove + I]);
		DestructRange(ArrayNum - Count, ArrayNum);
		ArrayNum -= Count;
	}
	template <typename Predicate>
	int32 RemoveAll(Predicate Pred)
	{
		// Compacts in one pass and keeps the order: Write marks the next slot to keep, Read the
		// one under test. Removing even numbers from [1 2 3 4] moves 3 to slot 1, ends with Write
		// at 2, destroys slots 2 and 3 and returns 2.
		int32 Write = 0;
		for (int32 Read = 0; Read < ArrayNum; ++Read)
		{
			if (!Pred(Data[Read]))
			{
				if (Write != Read)
					Data[Write] = MoveTemp(Data[Read]);
				++Write;
			}
		}
		const int32 Removed = ArrayNum - Write;
		DestructRange(Write, ArrayNum);
		ArrayNum = Write;
		return Removed;
	}
	template <typename Predicate>
	int32 RemoveAllSwap(Predicate Pred, bool bAllowShrinking = true)
	{
		int32 Removed = 0;
		for (int32 I = 0; I < ArrayNum;)
		{
			if (Pred(Data[I]))
			{
				RemoveAtSwap(I);
				++Removed;
			}
			else
			{
				++I;
			}
		}
		return Removed;
	}
	int32 Remove(const ElementType& Item)
	{
		// Copy first: Item may live in this array.
		const ElementType Key(Item);
		return RemoveAll([&Key](const ElementType& E) { return E == Key; });
	}
	int32 RemoveSingle(const ElementType& Item)
	{
		const int32 I = Find(Item);
		if (I == INDEX_NONE)
			return 0;
		RemoveAt(I);
		return 1;
	}
	int32 RemoveSwap(const ElementType& Item)
	{
		// Copied as in Remove, since filling holes could overwrite an Item that lives in this
		// array.
		const ElementType Key(Item);
		return RemoveAllSwap([&Key](const ElementType& E) { return E == Key; });
	}
	int32 RemoveSingleSwap(const ElementType& Item)
	{
		const int32 I = Find(Item);
		if (I == INDEX_NONE)
			return 0;
		RemoveAtSwap(I);
		return 1;
	}

	// Size management
	void Reset(int32 NewSize = 0)
	{
		// Keeps the block for reuse and grows it only if NewSize exceeds the capacity, whereas
		// Empty frees it or resizes it to exactly Slack.
		DestructRange(0, ArrayNum);
		ArrayNum = 0;
		if (NewSize > ArrayMax)
			ResizeCapacity(NewSize);
	}
	void Empty(int32 Slack = 0)
	{
		DestructRange(0, ArrayNum);
		// Must be 0 before ResizeCapacity, which relocates ArrayNum elements and would otherwise
		// move destroyed objects.
		ArrayNum = 0;
		if (Slack != ArrayMax)
			ResizeCapacity(Slack);
	}
	void Reserve(int32 Number)
	{
		// Allocates exactly Number slots, without the spare room that GrowCapacity adds.
		if (Number > ArrayMax)
			ResizeCapacity(Number);
	}
	void Shrink()
	{
		if (ArrayMax != ArrayNum)
			ResizeCapacity(ArrayNum);
	}
	void SetNum(int32 NewNum, bool bAllowShrinking = true)
	{
		check(NewNum >= 0);
		if (NewNum > ArrayNum)
			AddDefaulted(NewNum - ArrayNum);
		else
			RemoveAt(NewNum, ArrayNum - NewNum, bAllowShrinking);
	}
	void SetNumZeroed(int32 NewNum, bool bAllowShrinking = true)
	{
		check(NewNum >= 0);
		if (NewNum > ArrayNum)
			AddZeroed(NewNum - ArrayNum);
		else
			RemoveAt(NewNum, ArrayNum - NewNum, bAllowShrinking);
	}
	void SetNumUninitialized(int32 NewNum, bool bAllowShrinking = true)
	{
		check(NewNum >= 0);
		if (NewNum > ArrayNum)
			AddUninitialized(NewNum - ArrayNum);
		else
			RemoveAt(NewNum, ArrayNum - NewNum, bAllowShrinking);
	}

	// Ordering
	void Sort() { Sort(FVeLess()); }
	// Pred must be a strict ordering (less-than, not less-or-equal), as std::sort requires.
	// Elements that compare equal may change places; StableSort keeps their order.
	template <typename Predicate>
	void Sort(const Predicate& Pred) { std::sort(Data, Data + ArrayNum, TVeDereferencingPredicate<ElementType, Predicate>{Pred}); }
	void StableSort() { StableSort(FVeLess()); }
	template <typename Predicate>
	void StableSort(const Predicate& Pred) { std::stable_sort(Data, Data + ArrayNum, TVeDereferencingPredicate<ElementType, Predicate>{Pred}); }
	void Swap(int32 A, int32 B)
	{
		RangeCheck(A);
		RangeCheck(B);
		if (A != B)
			std::swap(Data[A], Data[B]);
	}
	void SwapMemory(int32 A, int32 B) { Swap(A, B); }

	// Comparison
	friend bool operator==(const TArray& A, const TArray& B)
	{
		if (A.ArrayNum != B.ArrayNum)
			return false;
		for (int32 I = 0; I < A.ArrayNum; ++I)
			if (!(A.Data[I] == B.Data[I]))
				return false;
		return true;
	}

	// Iteration
	FORCEINLINE ElementType* begin() { return Data; }
	// Both ends are plain pointers, so adding or removing elements inside a range-for leaves it
	// walking stale slots. TIndexedIterator is the choice for such loops.
	FORCEINLINE ElementType* end() { return Data + ArrayNum; }
	FORCEINLINE const ElementType* begin() const { return Data; }
	FORCEINLINE const ElementType* end() const { return Data + ArrayNum; }

	// Holds a container reference and an index instead of a pointer, so it keeps working after the
	// block moves. It converts to false once the index leaves the array, which ends a for loop.
	template <typename ContainerType, typename ElemType>
	class TIndexedIterator
	{
	public:
		TIndexedIterator(ContainerType& InContainer, int32 StartIndex = 0) : Container(InContainer), Index(StartIndex) {}
		TIndexedIterator& operator++() { ++Index; return *this; }
		TIndexedIterator& operator--() { --Index; return *this; }
		ElemType& operator*() const { return Container[Index]; }
		ElemType* operator->() const { return &Container[Index]; }
		explicit operator bool() const { return Container.IsValidIndex(Index); }
		int32 GetIndex() const { return Index; }
		void Reset() { Index = 0; }
		// Removes the current element; the next ++ moves to the element that followed it.
		void RemoveCurrent()
		{
			Container.RemoveAt(Index);
			// Removing index 0 leaves -1 here until the loop's ++ brings it back to 0, so do not
			// dereference in between.
			--Index;
		}
		void RemoveCurrentSwap()
		{
			Container.RemoveAtSwap(Index);
			--Index;
		}

	private:
		ContainerType& Container;
		int32 Index;
	};
	typedef TIndexedIterator<TArray, ElementType> TIterator;
	typedef TIndexedIterator<const TArray, const ElementType> TConstIterator;
	TIterator CreateIterator() { return TIterator(*this); }
	TConstIterator CreateConstIterator() const { return TConstIterator(*this); }

private:
	static int32 GrowCapacity(int32 Needed)
	{
		checkf(Needed >= 0 && Needed < MAX_int32, TEXT("Array size overflow"));
		// Half as much again plus 4: needing 1 gives 5 slots, needing 6 gives 13. The sum is
		// 64-bit so that it cannot wrap before the clamp; 1500000000 would give 2250000004 and is
		// cut to MAX_int32.
		const int64 Grown = (int64)Needed + (int64)Needed / 2 + 4;
		return Grown > MAX_int32 ? MAX_int32 : (int32)Grown;
	}
	static ElementType* Allocate(int32 Count)
	{
		static_assert(alignof(ElementType) <= 16, "over-aligned element types are not supported");
		return (ElementType*)FMemory::Malloc((SIZE_T)Count * sizeof(ElementType), alignof(ElementType));
	}
	// Moves the live elements into NewData (capacity NewMax) and frees the old buffer.
	void RelocateTo(ElementType* NewData, int32 NewMax)
	{
		// Trivially copyable types need no destructor call, so one byte copy does. Others are
		// moved and their old object destroyed one by one, leaving only raw memory to free.
		if constexpr (std::is_trivially_copyable_v<ElementType>)
		{
			FMemory::Memcpy((void*)NewData, (const void*)Data, (SIZE_T)ArrayNum * sizeof(ElementType));
		}
		else
		{
			for (int32 I = 0; I < ArrayNum; ++I)
			{
				new (NewData + I) ElementType(MoveTemp(Data[I]));
				Data[I].~ElementType();
			}
		}
		FMemory::Free(Data);
		Data = NewData;
		ArrayMax = NewMax;
	}
	void GrowFor(int32 Needed)
	{
		if (Needed > ArrayMax)
			ResizeCapacity(GrowCapacity(Needed));
	}
	void ResizeCapacity(int32 NewMax)
	{
		// RelocateTo moves ArrayNum elements whatever the new capacity, so a smaller block would
		// be overrun.
		check(NewMax >= ArrayNum);
		if (NewMax == 0)
		{
			FMemory::Free(Data);
			Data = nullptr;
			ArrayMax = 0;
			return;
		}
		RelocateTo(Allocate(NewMax), NewMax);
	}
	// Leaves ArrayNum alone. The caller must lower it afterwards, or the same objects would be
	// destroyed twice.
	void DestructRange(int32 From, int32 To)
	{
		if constexpr (!std::is_trivially_destructible_v<ElementType>)
			for (int32 I = From; I < To; ++I)
				Data[I].~ElementType();
	}
	// Leaves Count uninitialised slots at Index, shifting the tail up.
	void OpenGap(int32 Index, int32 Count)
	{
		checkf(Index >= 0 && Index <= ArrayNum && Count >= 0, TEXT("Insert out of bounds: %d of %d"), Index, ArrayNum);
		if (Count == 0)
			return;
		GrowFor(ArrayNum + Count);
		// Runs from the back so that each target slot is raw or already vacated. For [a b c d]
		// with a gap of 2 at index 1, d goes to slot 5, c to 4 and b to 3; going forwards, b would
		// land on the live d.
		for (int32 I = ArrayNum - 1; I >= Index; --I)
		{
			new (Data + I + Count) ElementType(MoveTemp(Data[I]));
			Data[I].~ElementType();
		}
		// The count now includes the raw slots, so the caller must construct all Count of them
		// before anything else reads, moves or destroys the elements.
		ArrayNum += Count;
	}

	// Slots 0 to ArrayNum - 1 hold live objects and the rest, up to ArrayMax, are raw memory.
	// ArrayNum never exceeds ArrayMax, and Data is null while ArrayMax is 0.
	ElementType* Data = nullptr;
	int32 ArrayNum = 0;
	int32 ArrayMax = 0;
};

template <typename T, typename A>
uint32 GetTypeHash(const TArray<T, A>& Array)
{
	// Elements are folded in from first to last, so arrays that compare equal hash alike if their
	// elements do. An empty array gives 0.
	uint32 Hash = 0;
	for (const T& E : Array)
		Hash = HashCombine(Hash, GetTypeHash(E));
	return Hash;
}

// Only the plain array type matches the specialisation below; a const TArray or a reference to one
// falls back to this and gives false.
template <typename T>
struct TIsTArray { enum { Value = false }; };
template <typename T, typename A>
struct TIsTArray<TArray<T, A>> { enum { Value = true }; };

template <typename T, typename A>
FORCEINLINE T* GetData(TArray<T, A>& Array) { return Array.GetData(); }
template <typename T, typename A>
FORCEINLINE const T* GetData(const TArray<T, A>& Array) { return Array.GetData(); }
template <typename T, typename A>
FORCEINLINE int32 GetNum(const TArray<T, A>& Array) { return Array.Num(); }
