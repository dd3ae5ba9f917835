/*
 * Walks the object registry by slot index and stops at objects that pass the liveness, flag and
 * class filters; Current is null once the slots run out.
 */
#include "UObject/UObjectIterator.h"

#include "UObject/UObjectInternals.h"

FObjectIterator::FObjectIterator(UClass* InClass, bool, EObjectFlags AdditionalExclusionFlags, bool bInIncludeDerivedClasses)
	: Class(InClass), ExclusionFlags(AdditionalExclusionFlags), bIncludeDerivedClasses(bInIncludeDerivedClasses)
{
	ProcessNewlyLoadedUObjects();
	Advance();
}

void FObjectIterator::Advance()
{
	std::vector<FUObjectItem>& Items = FUObjectInternals::Items();
	Current = nullptr;
	// The size is read again on each step, so objects registered in higher slots during the walk
	// are visited too.
	while (++Index < (int32)Items.size())
	{
		const FUObjectItem& Item = Items[(size_t)Index];
		UObject* Obj = Item.Object;
		if (!Obj || Item.bPendingKill || Item.bUnreachable || Obj->HasAnyFlags(ExclusionFlags))
		{
			continue;
		}
		if (Class && !(bIncludeDerivedClasses ? Obj->IsA(Class) : Obj->GetClass() == Class))
		{
			continue;
		}
		Current = Obj;
		return;
	}
}
