#pragma once

#include "CoreMinimal.h"
#include "UObject/UObjectBase.h"
#include <cstddef>

class UObject;

// A reference that does not keep its object alive: the registry slot and the
// serial number the slot had, so a reused slot reads as stale.
struct COREUOBJECT_API FWeakObjectPtr
{
	FWeakObjectPtr() = default;
	FWeakObjectPtr(const UObject* Object) { *this = Object; }
	FWeakObjectPtr(std::nullptr_t) {}
	FWeakObjectPtr& operator=(const UObject* Object);

	void Reset()
	{
		ObjectIndex = -1;
		ObjectSerialNumber = 0;
	}
	// Null once the object is destroyed (or pending kill, unless asked).
	UObject* Get(bool bEvenIfPendingKill = false) const;
	UObject* GetEvenIfUnreachable() const { return Get(true); }
	bool IsValid(bool bEvenIfPendingKill = false, bool bThreadsafeTest = false) const { return Get(bEvenIfPendingKill) != nullptr; }
	// Was set to an object that is gone now.
	bool IsStale(bool bIncludingIfPendingKill = true, bool bThreadsafeTest = false) const;
	bool IsExplicitlyNull() const { return ObjectIndex == -1; }
	bool HasSameIndexAndSerialNumber(const FWeakObjectPtr& Other) const { return ObjectIndex == Other.ObjectIndex && ObjectSerialNumber == Other.ObjectSerialNumber; }

	bool operator==(const FWeakObjectPtr& Other) const
	{
		return HasSameIndexAndSerialNumber(Other) || (!IsValid(true) && !Other.IsValid(true));
	}
	bool operator!=(const FWeakObjectPtr& Other) const { return !(*this == Other); }

	friend uint32 GetTypeHash(const FWeakObjectPtr& P) { return (uint32)P.ObjectIndex ^ (uint32)P.ObjectSerialNumber; }

	int32 GetObjectIndex() const { return ObjectIndex; }
	int32 GetSerialNumber() const { return ObjectSerialNumber; }

private:
	int32 ObjectIndex = -1;
	int32 ObjectSerialNumber = 0;
};
