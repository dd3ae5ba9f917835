#pragma once

#include "CoreMinimal.h"

class UObject;
class UClass;
class FArchive;

// Maps object references to network ids for one connection. Writing a reference the peer cannot
// know yet sends its id (and, for objects both sides can find by name, the name); reading an id
// the receiver cannot resolve yet gives null and records the id as unmapped.
class ENGINE_API UPackageMap
{
public:
	virtual ~UPackageMap() = default;
	// False when the stream is broken; Obj is null when the reference is unknown or unresolvable.
	virtual bool SerializeObject(FArchive& Ar, UClass* InClass, UObject*& Obj) = 0;
};
