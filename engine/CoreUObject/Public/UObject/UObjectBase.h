#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"

class UObject;
class UClass;
class UPackage;

// The identity part of every object: class, outer, name, flags and its slot in
// the object registry. Set from the object initializer before any user
// constructor body runs.
class COREUOBJECT_API UObjectBase
{
public:
	UObjectBase();
	virtual ~UObjectBase();

	UObjectBase(const UObjectBase&) = delete;
	UObjectBase& operator=(const UObjectBase&) = delete;

	UClass* GetClass() const { return ClassPrivate; }
	UObject* GetOuter() const { return OuterPrivate; }
	FName GetFName() const { return NamePrivate; }
	EObjectFlags GetFlags() const { return ObjectFlags; }
	int32 GetUniqueID() const { return InternalIndex; }
	int32 GetObjectIndex_Internal() const { return InternalIndex; }

	bool IsValidLowLevel() const;

protected:
	friend struct FUObjectInternals;

	UClass* ClassPrivate;
	UObject* OuterPrivate;
	FName NamePrivate;
	EObjectFlags ObjectFlags;
	int32 InternalIndex;
};
