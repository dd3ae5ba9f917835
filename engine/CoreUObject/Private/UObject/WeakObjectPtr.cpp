/*
 * Refers to an object by registry slot and serial number instead of by address, and checks both on
 * each Get.
 */
#include "UObject/WeakObjectPtr.h"

#include "UObject/UObjectInternals.h"

FWeakObjectPtr& FWeakObjectPtr::operator=(const UObject* Object)
{
	FUObjectItem* Item = FUObjectInternals::ItemOf((const UObjectBase*)Object);
	if (!Item)
	{
		Reset();
		return *this;
	}
	ObjectIndex = ((const UObjectBase*)Object)->GetUniqueID();
	ObjectSerialNumber = Item->SerialNumber;
	return *this;
}

UObject* FWeakObjectPtr::Get(bool bEvenIfPendingKill) const
{
	FUObjectItem* Item = FUObjectInternals::ItemAt(ObjectIndex);
	if (!Item || !Item->Object || Item->SerialNumber != ObjectSerialNumber)
	{
		return nullptr;
	}
	if (!bEvenIfPendingKill && (Item->bPendingKill || Item->bUnreachable))
	{
		return nullptr;
	}
	return Item->Object;
}

bool FWeakObjectPtr::IsStale(bool bIncludingIfPendingKill, bool) const
{
	// Index -1 does not count as stale. The flag is inverted because Get asks whether pending-kill
	// objects are still acceptable.
	return ObjectIndex != -1 && Get(!bIncludingIfPendingKill) == nullptr;
}
