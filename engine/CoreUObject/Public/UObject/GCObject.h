#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include <type_traits>

class FProperty;

// Receives the object references of one object (or of a native holder).
class COREUOBJECT_API FReferenceCollector
{
public:
	virtual ~FReferenceCollector() = default;

	// The collector may set the reference to null (for a pending-kill object).
	virtual void HandleObjectReference(UObject*& Object, const UObject* ReferencingObject, const FProperty* ReferencingProperty) = 0;
	virtual bool IsIgnoringArchetypeRef() const { return false; }
	virtual bool IsIgnoringTransient() const { return false; }

	template <class T>
	void AddReferencedObject(T*& Object, const UObject* ReferencingObject = nullptr, const FProperty* ReferencingProperty = nullptr)
	{
		UObject* Obj = (UObject*)Object;
		HandleObjectReference(Obj, ReferencingObject, ReferencingProperty);
		Object = (T*)Obj;
	}
	template <class T>
	void AddReferencedObject(const T*& Object, const UObject* ReferencingObject = nullptr, const FProperty* ReferencingProperty = nullptr)
	{
		UObject* Obj = (UObject*)Object;
		HandleObjectReference(Obj, ReferencingObject, ReferencingProperty);
		Object = (const T*)Obj;
	}
	template <class T>
	void AddReferencedObjects(TArray<T*>& Objects, const UObject* ReferencingObject = nullptr, const FProperty* ReferencingProperty = nullptr)
	{
		for (T*& Obj : Objects)
		{
			AddReferencedObject(Obj, ReferencingObject, ReferencingProperty);
		}
	}
};

// A native (non-object) holder of object references: reports them to every
// collection for as long as it lives.
class COREUOBJECT_API FGCObject
{
public:
	FGCObject();
	FGCObject(const FGCObject&);
	FGCObject& operator=(const FGCObject&) { return *this; }
	virtual ~FGCObject();

	virtual void AddReferencedObjects(FReferenceCollector& Collector) = 0;
	virtual FString GetReferencerName() const { return TEXT("FGCObject"); }
};
