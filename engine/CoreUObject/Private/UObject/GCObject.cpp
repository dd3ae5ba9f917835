/*
 * Keeps a shared list of live FGCObject instances, which garbage collection asks for their
 * references.
 */
#include "UObject/GCObject.h"

#include "UObject/UObjectInternals.h"

FGCObject::FGCObject()
{
	FUObjectInternals::GCObjects().Add(this);
}

FGCObject::FGCObject(const FGCObject&)
{
	FUObjectInternals::GCObjects().Add(this);
}

FGCObject::~FGCObject()
{
	FUObjectInternals::GCObjects().RemoveSingle(this);
}
