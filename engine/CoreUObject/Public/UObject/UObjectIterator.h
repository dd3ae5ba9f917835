/*
 * Visits registry objects of one class. Current holds the object under the iterator, and null
 * means the end, which is what the bool tests check. TObjectIterator fixes the class to T so that
 * its casts hold, and TObjectRange adapts it to range-based for loops.
 */
#pragma once

#include "CoreMinimal.h"
#include "UObject/Class.h"

// Walks the object registry in index order, skipping free slots, pending-kill
// objects and (unless asked) objects that are not of the class.
class COREUOBJECT_API FObjectIterator
{
public:
	explicit FObjectIterator(UClass* InClass = UObject::StaticClass(), bool bOnlyGCedObjects = false, EObjectFlags AdditionalExclusionFlags = RF_NoFlags, bool bInIncludeDerivedClasses = true);

	explicit operator bool() const { return Current != nullptr; }
	bool operator!() const { return Current == nullptr; }
	FObjectIterator& operator++()
	{
		Advance();
		return *this;
	}
	UObject* operator*() const { return Current; }
	UObject* operator->() const { return Current; }

protected:
	void Advance();
	UClass* Class;
	EObjectFlags ExclusionFlags;
	bool bIncludeDerivedClasses;
	int32 Index = -1;
	UObject* Current = nullptr;
};

template <class T>
class TObjectIterator : public FObjectIterator
{
public:
	explicit TObjectIterator(EObjectFlags AdditionalExclusionFlags = RF_NoFlags, bool bIncludeDerivedClasses = true)
		: FObjectIterator(T::StaticClass(), false, AdditionalExclusionFlags, bIncludeDerivedClasses) {}
	T* operator*() const { return static_cast<T*>(Current); }
	T* operator->() const { return static_cast<T*>(Current); }
	// Redeclared so that ++ returns the derived type and the typed * and -> stay available on the
	// result.
	TObjectIterator& operator++()
	{
		Advance();
		return *this;
	}
};

template <class T>
struct TObjectRange
{
	struct FIter
	{
		TObjectIterator<T> It;
		T* operator*() const { return *It; }
		FIter& operator++()
		{
			++It;
			return *this;
		}
		// Ignores its argument: the loop ends when this iterator runs out, so the object from
		// end() only supplies the right type.
		bool operator!=(const FIter&) const { return (bool)It; }
	};
	FIter begin() const { return FIter{TObjectIterator<T>(Flags)}; }
	FIter end() const { return FIter{TObjectIterator<T>(Flags)}; }
	EObjectFlags Flags = RF_NoFlags;
};
