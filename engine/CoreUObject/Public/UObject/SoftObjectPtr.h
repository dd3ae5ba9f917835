/*
 * Refers to an object by path while remembering, weakly, the object itself. FSoftObjectPtr holds
 * the path and the cache; the two templates wrap one each and filter by T whenever the object is
 * read, not when a path is assigned. The path alone is the identity, so comparisons and hashes
 * ignore the cache. A pointer with a path but no usable object counts as pending, and
 * LoadSynchronous is the call that may load it.
 */
#pragma once

#include "CoreMinimal.h"
#include "UObject/SoftObjectPath.h"
#include "UObject/WeakObjectPtrTemplates.h"
#include <type_traits>

// A soft path plus a weak cache of the object it resolved to.
struct COREUOBJECT_API FSoftObjectPtr
{
	FSoftObjectPtr() = default;
	FSoftObjectPtr(const FSoftObjectPath& InPath) : Path(InPath) {}
	FSoftObjectPtr(const UObject* Object) { *this = Object; }

	FSoftObjectPtr& operator=(const UObject* Object)
	{
		Path = FSoftObjectPath(Object);
		Cached = Object;
		return *this;
	}
	FSoftObjectPtr& operator=(const FSoftObjectPath& InPath)
	{
		Path = InPath;
		// The cached object belonged to the old path and must not answer for the new one.
		Cached.Reset();
		return *this;
	}

	UObject* Get() const;
	UObject* LoadSynchronous() const;
	const FSoftObjectPath& ToSoftObjectPath() const { return Path; }
	// Writing through this reference leaves Cached as it was; assigning a path is what clears it.
	FSoftObjectPath& GetUniqueID() { return Path; }
	const FSoftObjectPath& GetUniqueID() const { return Path; }
	FString ToString() const { return Path.ToString(); }
	bool IsNull() const { return Path.IsNull(); }
	bool IsValid() const { return Get() != nullptr; }
	bool IsPending() const { return !IsNull() && !IsValid(); }
	void Reset()
	{
		Path.Reset();
		Cached.Reset();
	}
	bool operator==(const FSoftObjectPtr& Other) const { return Path == Other.Path; }
	bool operator!=(const FSoftObjectPtr& Other) const { return !(Path == Other.Path); }
	friend uint32 GetTypeHash(const FSoftObjectPtr& P) { return GetTypeHash(P.Path); }

private:
	FSoftObjectPath Path;
	// Mutable so that const lookups can update it, and weak so that the cache does not keep the
	// object alive.
	mutable FWeakObjectPtr Cached;
};

template <class T = UObject>
struct TSoftObjectPtr
{
	TSoftObjectPtr() = default;
	TSoftObjectPtr(std::nullptr_t) {}
	TSoftObjectPtr(const FSoftObjectPath& InPath) : Ptr(InPath) {}
	// Converts to const T* first, the conversion the constraint has checked, and only then to
	// UObject.
	template <class U>
		requires std::is_convertible_v<U*, T*>
	TSoftObjectPtr(const U* Object) : Ptr((const UObject*)(const T*)Object) {}
	// Only the path crosses between pointer types; the new cache starts empty. Copying a pointer
	// of the same T uses the implicit copy constructor and keeps the cache.
	template <class U>
		requires std::is_convertible_v<U*, T*>
	TSoftObjectPtr(const TSoftObjectPtr<U>& Other) : Ptr(Other.ToSoftObjectPath()) {}

	template <class U>
		requires std::is_convertible_v<U*, T*>
	TSoftObjectPtr& operator=(const U* Object)
	{
		Ptr = (const UObject*)(const T*)Object;
		return *this;
	}
	TSoftObjectPtr& operator=(const FSoftObjectPath& InPath)
	{
		Ptr = InPath;
		return *this;
	}

	T* Get() const { return CastResolved(Ptr.Get()); }
	T* operator->() const { return Get(); }
	// The caller must know that Get is not null, for instance by testing IsValid first.
	T& operator*() const { return *Get(); }
	// Null when loading fails; a later call tries again.
	T* LoadSynchronous() const { return CastResolved(Ptr.LoadSynchronous()); }
	const FSoftObjectPath& ToSoftObjectPath() const { return Ptr.ToSoftObjectPath(); }
	FString ToString() const { return Ptr.ToString(); }
	FString GetLongPackageName() const { return ToSoftObjectPath().GetLongPackageName(); }
	FString GetAssetName() const { return ToSoftObjectPath().GetAssetName(); }
	bool IsNull() const { return Ptr.IsNull(); }
	bool IsValid() const { return Get() != nullptr; }
	// Also true for an object in memory that is not a T: the path is set, yet CastResolved turns
	// the object into null, so IsValid is false.
	bool IsPending() const { return !IsNull() && !IsValid(); }
	explicit operator bool() const { return IsValid(); }
	void Reset() { Ptr.Reset(); }
	bool operator==(const TSoftObjectPtr& Other) const { return Ptr == Other.Ptr; }
	bool operator!=(const TSoftObjectPtr& Other) const { return Ptr != Other.Ptr; }
	friend uint32 GetTypeHash(const TSoftObjectPtr& P) { return GetTypeHash(P.Ptr); }

private:
	static T* CastResolved(UObject* Object)
	{
		// A path can name an object of any class, so the type is checked on each read; a mismatch
		// gives null.
		return Object && Object->IsA(T::StaticClass()) ? static_cast<T*>(Object) : nullptr;
	}
	FSoftObjectPtr Ptr;
};

// Here T limits which class may be referred to: the object behind the path is itself a UClass, and
// Get returns it only if it derives from T.
template <class T = UObject>
struct TSoftClassPtr
{
	TSoftClassPtr() = default;
	TSoftClassPtr(std::nullptr_t) {}
	TSoftClassPtr(const FSoftObjectPath& InPath) : Ptr(InPath) {}
	TSoftClassPtr(const UClass* Class) : Ptr((const UObject*)Class) {}

	TSoftClassPtr& operator=(const UClass* Class)
	{
		Ptr = (const UObject*)Class;
		return *this;
	}
	TSoftClassPtr& operator=(const FSoftObjectPath& InPath)
	{
		Ptr = InPath;
		return *this;
	}

	UClass* Get() const { return CastResolved(Ptr.Get()); }
	UClass* LoadSynchronous() const
	{
		if (UClass* Existing = Get())
		{
			return Existing;
		}
		// Goes through text because FSoftClassPath has no constructor taking a FSoftObjectPath.
		// The load works on that temporary path, so it does not touch the cache in Ptr.
		return CastResolved(FSoftClassPath(Ptr.ToSoftObjectPath().ToString()).TryLoadClass());
	}
	const FSoftObjectPath& ToSoftObjectPath() const { return Ptr.ToSoftObjectPath(); }
	FString ToString() const { return Ptr.ToString(); }
	FString GetAssetName() const { return ToSoftObjectPath().GetAssetName(); }
	bool IsNull() const { return Ptr.IsNull(); }
	bool IsValid() const { return Get() != nullptr; }
	bool IsPending() const { return !IsNull() && !IsValid(); }
	explicit operator bool() const { return IsValid(); }
	void Reset() { Ptr.Reset(); }
	bool operator==(const TSoftClassPtr& Other) const { return Ptr == Other.Ptr; }
	bool operator!=(const TSoftClassPtr& Other) const { return Ptr != Other.Ptr; }
	friend uint32 GetTypeHash(const TSoftClassPtr& P) { return GetTypeHash(P.Ptr); }

private:
	static UClass* CastResolved(UObject* Object)
	{
		// Two checks in order: the object must be a class at all before it can be asked about its
		// parents. A path to an ordinary object stops here with null; a class outside T's
		// hierarchy stops at the next line.
		UClass* AsClass = Object && Object->IsA(UClass::StaticClass()) ? static_cast<UClass*>(Object) : nullptr;
		return AsClass && AsClass->IsChildOf(T::StaticClass()) ? AsClass : nullptr;
	}
	FSoftObjectPtr Ptr;
};
