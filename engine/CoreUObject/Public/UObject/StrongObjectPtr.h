/*
 * Each pointer owns a heap-allocated FHolder that, as an FGCObject, reports its object to the
 * garbage collector while the pointer lives. Copies share the object but not the holder, so
 * resetting or destroying one leaves the others' references in place.
 */
#pragma once

#include "CoreMinimal.h"
#include "UObject/GCObject.h"

// Keeps one object alive from native code.
template <class T = UObject>
class TStrongObjectPtr
{
public:
	TStrongObjectPtr() : Holder(new FHolder()) {}
	explicit TStrongObjectPtr(T* Object) : Holder(new FHolder()) { Holder->Object = Object; }
	TStrongObjectPtr(const TStrongObjectPtr& Other) : Holder(new FHolder()) { Holder->Object = Other.Get(); }
	TStrongObjectPtr& operator=(const TStrongObjectPtr& Other)
	{
		// Reuses the existing holder and changes only what it reports, so self-assignment leaves
		// the object unchanged.
		Holder->Object = Other.Get();
		return *this;
	}
	~TStrongObjectPtr() { delete Holder; }

	T* Get() const { return Holder->Object; }
	T* operator->() const { return Get(); }
	T& operator*() const { return *Get(); }
	explicit operator bool() const { return Get() != nullptr; }
	bool IsValid() const { return Get() != nullptr; }
	void Reset(T* Object = nullptr) { Holder->Object = Object; }

private:
	struct FHolder : public FGCObject
	{
		T* Object = nullptr;
		virtual void AddReferencedObjects(FReferenceCollector& Collector) override { Collector.AddReferencedObject(Object); }
	};
	FHolder* Holder;
};
