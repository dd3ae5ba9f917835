/*
 * Hands around a pointer and a count in place of a container, so code can work on contiguous
 * elements without copying or owning them. Slices are further views of the same memory. The
 * elements must outlive the view, and a TArray that reallocates leaves its views pointing at the
 * old block. Constness lies in the element type, so even a const view of non-const elements lets
 * them be written.
 */
#pragma once

#include "HAL/Platform.h"
#include "Containers/Array.h"
#include <initializer_list>
#include <type_traits>

// Non-owning view of contiguous elements.
template <typename InElementType>
class TArrayView
{
public:
	typedef InElementType ElementType;

	TArrayView() = default;
	TArrayView(ElementType* InData, int32 InNum) : DataPtr(InData), ArrayNum(InNum) { check(InNum >= 0); }
	// Testing pointers to arrays allows adding const, as from int32 to const int32, but rejects
	// derived to base, where a different element size would break the indexing.
	template <typename OtherElement, typename A>
		requires std::is_convertible_v<OtherElement (*)[], ElementType (*)[]>
	TArrayView(TArray<OtherElement, A>& Other) : DataPtr(Other.GetData()), ArrayNum(Other.Num()) {}
	template <typename OtherElement, typename A>
		requires std::is_convertible_v<const OtherElement (*)[], ElementType (*)[]>
	TArrayView(const TArray<OtherElement, A>& Other) : DataPtr(Other.GetData()), ArrayNum(Other.Num()) {}
	// The list's storage normally ends with the full expression, so such a view suits a call
	// argument and not a stored variable.
	TArrayView(std::initializer_list<std::remove_const_t<ElementType>> List)
		requires std::is_const_v<ElementType>
		: DataPtr(List.begin()), ArrayNum((int32)List.size()) {}

	ElementType* GetData() const { return DataPtr; }
	int32 Num() const { return ArrayNum; }
	bool IsEmpty() const { return ArrayNum == 0; }
	bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < ArrayNum; }
	ElementType& operator[](int32 Index) const
	{
		checkf(IsValidIndex(Index), TEXT("Array view index out of bounds: %d of %d"), Index, ArrayNum);
		return DataPtr[Index];
	}
	ElementType& Last(int32 IndexFromTheEnd = 0) const { return (*this)[ArrayNum - IndexFromTheEnd - 1]; }
	TArrayView Slice(int32 Index, int32 InNum) const
	{
		check(Index >= 0 && InNum >= 0 && Index + InNum <= ArrayNum);
		return TArrayView(DataPtr + Index, InNum);
	}
	// Left and RightChop clamp where Slice would fail its check: on 5 elements, Left(9) gives all
	// 5 and RightChop(9) gives an empty view.
	TArrayView Left(int32 Count) const { return Slice(0, Count < 0 ? 0 : (Count > ArrayNum ? ArrayNum : Count)); }
	TArrayView RightChop(int32 Count) const { const int32 C = Count < 0 ? 0 : (Count > ArrayNum ? ArrayNum : Count); return Slice(C, ArrayNum - C); }
	template <typename KeyType>
	int32 Find(const KeyType& Item) const
	{
		for (int32 I = 0; I < ArrayNum; ++I) if (DataPtr[I] == Item) return I;
		return INDEX_NONE;
	}
	template <typename KeyType>
	bool Contains(const KeyType& Item) const { return Find(Item) != INDEX_NONE; }
	template <typename Predicate>
	int32 IndexOfByPredicate(Predicate Pred) const
	{
		for (int32 I = 0; I < ArrayNum; ++I) if (Pred(DataPtr[I])) return I;
		return INDEX_NONE;
	}
	ElementType* begin() const { return DataPtr; }
	ElementType* end() const { return DataPtr + ArrayNum; }

private:
	ElementType* DataPtr = nullptr;
	int32 ArrayNum = 0;
};

template <typename ElementType>
using TConstArrayView = TArrayView<const ElementType>;

template <typename ElementType>
TArrayView<ElementType> MakeArrayView(ElementType* Pointer, int32 Size) { return TArrayView<ElementType>(Pointer, Size); }
template <typename ElementType, typename A>
TArrayView<ElementType> MakeArrayView(TArray<ElementType, A>& Other) { return TArrayView<ElementType>(Other); }
template <typename ElementType, typename A>
TArrayView<const ElementType> MakeArrayView(const TArray<ElementType, A>& Other) { return TArrayView<const ElementType>(Other); }
template <typename ElementType, SIZE_T N>
TArrayView<ElementType> MakeArrayView(ElementType (&Array)[N]) { return TArrayView<ElementType>(Array, (int32)N); }
