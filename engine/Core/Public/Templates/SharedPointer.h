/*
 * Builds the engine's shared, non-null and weak pointers on the standard ones. A TSharedRef
 * converts to a TSharedPtr implicitly, while the way back goes through ToSharedRef, which checks
 * for null. A TWeakPtr is made from either and must be pinned to reach the object. Mode is only
 * part of the type: it keeps pointers of different modes from converting to each other but does
 * not change how references are counted.
 */
#pragma once

#include "HAL/Platform.h"
#include "Templates/TypeHash.h"
#include "Templates/UnrealTemplate.h"
#include <memory>

// Fast has the same value as ThreadSafe, so pointers declared with either are the same type.
enum class ESPMode { NotThreadSafe, ThreadSafe, Fast = ThreadSafe };

template <typename T, ESPMode Mode = ESPMode::ThreadSafe>
class TSharedRef;
template <typename T, ESPMode Mode = ESPMode::ThreadSafe>
class TSharedPtr;
template <typename T, ESPMode Mode = ESPMode::ThreadSafe>
class TWeakPtr;

// Nullable shared pointer over std::shared_ptr.
template <typename T, ESPMode Mode>
class TSharedPtr
{
	// Pointers to different types are unrelated classes, so the converting constructors need
	// friendship to reach the other's Impl.
	template <typename, ESPMode>
	friend class TSharedPtr;
	template <typename, ESPMode>
	friend class TSharedRef;
	template <typename, ESPMode>
	friend class TWeakPtr;

public:
	TSharedPtr() = default;
	TSharedPtr(std::nullptr_t) {}
	// Takes ownership and starts a new count. Wrapping the same raw pointer twice gives two counts
	// and a double delete. The deleter is made for U, so the object is destroyed as the type
	// passed in, even when T is a base class.
	template <typename U>
	explicit TSharedPtr(U* Object) : Impl(Object) {}
	template <typename U>
	TSharedPtr(const TSharedPtr<U, Mode>& Other) : Impl(Other.Impl) {}
	template <typename U>
	TSharedPtr(TSharedPtr<U, Mode>&& Other) : Impl(MoveTemp(Other.Impl)) {}
	template <typename U>
	TSharedPtr(const TSharedRef<U, Mode>& Other) : Impl(Other.Impl) {}
	explicit TSharedPtr(std::shared_ptr<T> InImpl) : Impl(MoveTemp(InImpl)) {}

	T* Get() const { return Impl.get(); }
	bool IsValid() const { return (bool)Impl; }
	explicit operator bool() const { return (bool)Impl; }
	T& operator*() const { check(Impl); return *Impl; }
	T* operator->() const { check(Impl); return Impl.get(); }
	void Reset() { Impl.reset(); }
	// Counts strong owners only. A null pointer gives 0, so IsUnique is false for it.
	int32 GetSharedReferenceCount() const { return (int32)Impl.use_count(); }
	bool IsUnique() const { return Impl.use_count() == 1; }
	TSharedRef<T, Mode> ToSharedRef() const;
	const std::shared_ptr<T>& GetStd() const { return Impl; }

	template <typename U>
	friend bool operator==(const TSharedPtr& A, const TSharedPtr<U, Mode>& B) { return A.Get() == B.Get(); }
	friend bool operator==(const TSharedPtr& A, std::nullptr_t) { return !A.Impl; }
	// Hashes the address, in line with operator==, which also compares addresses and not the
	// objects.
	friend uint32 GetTypeHash(const TSharedPtr& P) { return PointerHash(P.Get()); }

private:
	std::shared_ptr<T> Impl;
};

// Shared pointer that is never null.
template <typename T, ESPMode Mode>
class TSharedRef
{
	template <typename, ESPMode>
	friend class TSharedPtr;
	template <typename, ESPMode>
	friend class TSharedRef;
	template <typename, ESPMode>
	friend class TWeakPtr;

public:
	// The null check comes at construction, which is why the accessors below dereference Impl
	// without one.
	template <typename U>
	explicit TSharedRef(U* Object) : Impl(Object) { check(Object); }
	template <typename U>
	TSharedRef(const TSharedRef<U, Mode>& Other) : Impl(Other.Impl) {}
	explicit TSharedRef(std::shared_ptr<T> InImpl) : Impl(MoveTemp(InImpl)) { check(Impl); }

	T& Get() const { return *Impl; }
	T& operator*() const { return *Impl; }
	T* operator->() const { return Impl.get(); }
	bool IsValid() const { return true; }
	int32 GetSharedReferenceCount() const { return (int32)Impl.use_count(); }
	bool IsUnique() const { return Impl.use_count() == 1; }
	TSharedPtr<T, Mode> ToSharedPtr() const { return TSharedPtr<T, Mode>(Impl); }
	const std::shared_ptr<T>& GetStd() const { return Impl; }

	template <typename U>
	friend bool operator==(const TSharedRef& A, const TSharedRef<U, Mode>& B) { return &A.Get() == &B.Get(); }
	friend uint32 GetTypeHash(const TSharedRef& P) { return PointerHash(P.Impl.get()); }

private:
	std::shared_ptr<T> Impl;
};

// Defined down here because the body needs TSharedRef to be complete.
template <typename T, ESPMode Mode>
TSharedRef<T, Mode> TSharedPtr<T, Mode>::ToSharedRef() const
{
	check(Impl);
	return TSharedRef<T, Mode>(Impl);
}

// Observes an object without keeping it alive, which breaks ownership cycles.
template <typename T, ESPMode Mode>
class TWeakPtr
{
public:
	TWeakPtr() = default;
	TWeakPtr(std::nullptr_t) {}
	template <typename U>
	TWeakPtr(const TSharedPtr<U, Mode>& Shared) : Impl(Shared.Impl) {}
	template <typename U>
	TWeakPtr(const TSharedRef<U, Mode>& Shared) : Impl(Shared.Impl) {}

	// lock takes a strong reference in one step or returns null. Pin once and test the result;
	// testing IsValid first and pinning later leaves a gap in which the last owner may let go.
	TSharedPtr<T, Mode> Pin() const { return TSharedPtr<T, Mode>(Impl.lock()); }
	bool IsValid() const { return !Impl.expired(); }
	void Reset() { Impl.reset(); }
	// An expired or empty weak pointer pins to null, so it matches when Other is null.
	bool HasSameObject(const void* Other) const { return Pin().Get() == Other; }

private:
	std::weak_ptr<T> Impl;
};

// make_shared puts the object and its counts in one block, so remaining weak pointers hold on to
// the memory, though not the object, after the last owner is gone.
template <typename T, ESPMode Mode = ESPMode::ThreadSafe, typename... Args>
TSharedRef<T, Mode> MakeShared(Args&&... InArgs)
{
	return TSharedRef<T, Mode>(std::make_shared<T>(Forward<Args>(InArgs)...));
}
// Adopts an object already created with new, so the counts get a separate allocation. Object must
// not be null or already owned.
template <typename T, ESPMode Mode = ESPMode::ThreadSafe, typename... Args>
TSharedRef<T, Mode> MakeShareable(T* Object)
{
	return TSharedRef<T, Mode>(Object);
}

// The result shares the count of In. The cast has no run-time check, so the caller must know that
// the object really is a To.
template <typename To, typename From, ESPMode Mode>
TSharedPtr<To, Mode> StaticCastSharedPtr(const TSharedPtr<From, Mode>& In)
{
	return TSharedPtr<To, Mode>(std::static_pointer_cast<To>(In.GetStd()));
}
template <typename To, typename From, ESPMode Mode>
TSharedRef<To, Mode> StaticCastSharedRef(const TSharedRef<From, Mode>& In)
{
	return TSharedRef<To, Mode>(std::static_pointer_cast<To>(In.GetStd()));
}

// Lets an object hand out shared pointers to itself.
template <typename T, ESPMode Mode = ESPMode::ThreadSafe>
class TSharedFromThis : public std::enable_shared_from_this<T>
{
public:
	// Works only once a shared pointer owns the object. In a constructor, or for an object on the
	// stack, shared_from_this throws std::bad_weak_ptr.
	TSharedRef<T, Mode> AsShared() { return TSharedRef<T, Mode>(this->shared_from_this()); }
	TSharedRef<const T, Mode> AsShared() const { return TSharedRef<const T, Mode>(this->shared_from_this()); }
};
