/*
 * Mark-and-sweep collection over the object table. CollectGarbage marks rooted objects, default
 * objects and those with the keep flags, lets FGCObject holders report theirs, then drains the
 * collector's work list through VisitObject. Whatever stays unmarked is told to begin destroying,
 * then to finish, and is freed after that, so destroy callbacks run while the other doomed objects
 * still exist.
 */
#include "UObject/UObjectInternals.h"
#include "UObject/GCObject.h"
#include "UObject/UnrealType.h"
#include "UObject/UObjectIterator.h"
#include "UObject/WeakObjectPtr.h"
#include <cstring>
#include <new>

namespace
{
	bool GIsCollecting = false;

	// Marks what it is given; references to pending-kill objects are cleared.
	class FMarkCollector : public FReferenceCollector
	{
	public:
		TArray<UObject*> Work;

		// Setting the mark before queuing means an object is visited once, which ends reference
		// cycles. Pending-kill objects are passed over unless rooted.
		void Mark(UObject* Object)
		{
			FUObjectItem* Item = FUObjectInternals::ItemOf(Object);
			if (!Item || Item->bMarked)
			{
				return;
			}
			if (Item->bPendingKill && !Item->bRooted)
			{
				return;
			}
			Item->bMarked = true;
			Work.Add(Object);
		}

		// Takes the pointer by reference so it can null one whose target has left the table or is
		// pending kill and not rooted.
		virtual void HandleObjectReference(UObject*& Object, const UObject*, const FProperty*) override
		{
			if (!Object)
			{
				return;
			}
			FUObjectItem* Item = FUObjectInternals::ItemOf(Object);
			if (!Item || (Item->bPendingKill && !Item->bRooted))
			{
				Object = nullptr;
				return;
			}
			Mark(Object);
		}
	};

	void VisitObject(UObject* Obj, FMarkCollector& Collector)
	{
		Collector.Mark((UObject*)Obj->GetClass());
		Collector.Mark(Obj->GetOuter());
		if (UClass* Class = Obj->GetClass())
		{
			for (TFieldIterator<FProperty> It(Class); It; ++It)
			{
				FProperty* P = *It;
				if (!P->ContainsObjectReference())
				{
					continue;
				}
				for (int32 i = 0; i < P->ArrayDim; ++i)
				{
					P->AddReferencedObjectsInValue(P->ContainerPtrToValuePtr<void>(Obj, i), Collector);
				}
			}
		}
		Obj->AddReferencedObjectsVirtual(Collector);
	}
}

bool IsGarbageCollecting()
{
	return GIsCollecting;
}

void CollectGarbage(EObjectFlags KeepFlags, bool bPerformFullPurge)
{
	if (GIsCollecting)
	{
		return;
	}
	// Runs before the table is walked, so objects created by registrations take part in this pass.
	ProcessNewlyLoadedUObjects();
	GIsCollecting = true;
	std::vector<FUObjectItem>& Items = FUObjectInternals::Items();
	for (FUObjectItem& Item : Items)
	{
		Item.bMarked = false;
	}
	FMarkCollector Collector;
	for (size_t i = 0; i < Items.size(); ++i)
	{
		UObject* Obj = Items[i].Object;
		if (!Obj)
		{
			continue;
		}
		if (Items[i].bRooted || Obj->HasAnyFlags(RF_ClassDefaultObject) || (KeepFlags != RF_NoFlags && Obj->HasAnyFlags(KeepFlags)))
		{
			Collector.Mark(Obj);
		}
	}
	// Loops over a copy, so the list may grow during the calls.
	TArray<FGCObject*> Holders = FUObjectInternals::GCObjects();
	for (FGCObject* Holder : Holders)
	{
		Holder->AddReferencedObjects(Collector);
	}
	while (Collector.Work.Num())
	{
		UObject* Obj = Collector.Work.Pop();
		VisitObject(Obj, Collector);
	}

	TArray<UObject*> Unreachable;
	for (size_t i = 0; i < Items.size(); ++i)
	{
		if (Items[i].Object && !Items[i].bMarked)
		{
			Items[i].bUnreachable = true;
			Unreachable.Add(Items[i].Object);
		}
	}
	for (UObject* Obj : Unreachable)
	{
		Obj->ConditionalBeginDestroy();
	}
	for (UObject* Obj : Unreachable)
	{
		Obj->ConditionalFinishDestroy();
	}
	// Inner objects were made after their outers: free them first.
	for (int32 i = Unreachable.Num() - 1; i >= 0; --i)
	{
		FUObjectInternals::DestroyObject(Unreachable[i]);
	}
	GIsCollecting = false;
}
