/*
 * Typed layer over FWeakObjectPtr, which holds the slot index and serial number. Raw pointers are
 * converted to const UObject* on the way in and cast back to T* on the way out, so the stored
 * state is the same for every T. Each access asks the registry handle again, so a result can turn
 * null between two calls.
 */
#pragma once

#include "CoreMinimal.h"
#include "UObject/WeakObjectPtr.h"
#include <type_traits>

template <class T = UObject, class TWeakObjectPtrBase = FWeakObjectPtr>
struct TWeakObjectPtr
{
	TWeakObjectPtr() = default;
	TWeakObjectPtr(std::nullptr_t) {}
	/* The constraint admits a U* only where it converts to T*, so a derived pointer is accepted
	   and an unrelated one fails to compile. */
	template <class U>
		requires std::is_convertible_v<U*, T*>
	TWeakObjectPtr(U* Object) : Weak((const UObject*)(const T*)Object) {}
	template <class U>
		requires std::is_convertible_v<U*, T*>
	TWeakObjectPtr(const TWeakObjectPtr<U>& Other) : Weak(Other.GetWeakPtr()) {}

	template <class U>
		requires std::is_convertible_v<U*, T*>
	TWeakObjectPtr& operator=(U* Object)
	{
		Weak = (const UObject*)(const T*)Object;
		return *this;
	}
	TWeakObjectPtr& operator=(std::nullptr_t)
	{
		Weak.Reset();
		return *this;
	}

	void Reset() { Weak.Reset(); }
	T* Get(bool bEvenIfPendingKill = false) const { return (T*)Weak.Get(bEvenIfPendingKill); }
	T* GetEvenIfUnreachable() const { return (T*)Weak.GetEvenIfUnreachable(); }
	/* Neither this operator nor the arrow checks for null, so test IsValid() or the result of
	   Get() first. */
	T& operator*() const { return *Get(); }
	T* operator->() const { return Get(); }
	bool IsValid(bool bEvenIfPendingKill = false, bool bThreadsafeTest = false) const { return Weak.IsValid(bEvenIfPendingKill); }
	bool IsStale(bool bIncludingIfPendingKill = true, bool bThreadsafeTest = false) const { return Weak.IsStale(bIncludingIfPendingKill); }
	bool IsExplicitlyNull() const { return Weak.IsExplicitlyNull(); }
	explicit operator bool() const { return IsValid(); }
	bool HasSameIndexAndSerialNumber(const TWeakObjectPtr& Other) const { return Weak.HasSameIndexAndSerialNumber(Other.Weak); }
	const FWeakObjectPtr& GetWeakPtr() const { return Weak; }

	/* Inherits the base rule that two pointers with no live object are equal, even if they were
	   once set to different objects. */
	template <class U>
	bool operator==(const TWeakObjectPtr<U>& Other) const { return Weak == Other.GetWeakPtr(); }
	template <class U>
	bool operator!=(const TWeakObjectPtr<U>& Other) const { return !(Weak == Other.GetWeakPtr()); }
	/* Resolves with pending-kill objects included, so a pointer still matches its object during
	   that phase, while the nullptr comparison below already reports it as null. */
	template <class U>
		requires std::is_convertible_v<U*, const T*> || std::is_convertible_v<const T*, U*>
	bool operator==(const U* Other) const { return Get(true) == Other; }
	template <class U>
		requires std::is_convertible_v<U*, const T*> || std::is_convertible_v<const T*, U*>
	bool operator!=(const U* Other) const { return Get(true) != Other; }
	bool operator==(std::nullptr_t) const { return !IsValid(); }
	bool operator!=(std::nullptr_t) const { return IsValid(); }

	friend uint32 GetTypeHash(const TWeakObjectPtr& P) { return GetTypeHash(P.Weak); }

private:
	FWeakObjectPtr Weak;
};

template <class T>
TWeakObjectPtr<T> MakeWeakObjectPtr(T* Object)
{
	return TWeakObjectPtr<T>(Object);
}
