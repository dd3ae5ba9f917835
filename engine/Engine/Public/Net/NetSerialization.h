#pragma once

#include "CoreMinimal.h"
#include "Templates/SharedPointer.h"

class FArchive;
class FProperty;
class UPackageMap;
class UStruct;
class UScriptStruct;
class UObject;

// What a sender remembers per connection about a delta-serialised value, so that the next
// update sends only what changed since.
class ENGINE_API INetDeltaBaseState
{
public:
	virtual ~INetDeltaBaseState() = default;
};

// Parameters of NetDeltaSerialize. Writing: Writer is set, OldState is what this connection has
// (null: nothing yet, send everything) and the serializer either stores a new state in *NewState
// or moves OldState forward in place.
// Reading: Reader is set. The return value is false when nothing was written or the read failed.
struct ENGINE_API FNetDeltaSerializeInfo
{
	FArchive* Writer = nullptr;
	FArchive* Reader = nullptr;
	UPackageMap* Map = nullptr;
	INetDeltaBaseState* OldState = nullptr;
	TSharedPtr<INetDeltaBaseState>* NewState = nullptr;
	UObject* Object = nullptr;
	// Set by readers when the data was malformed and dropped.
	bool bOutMalformed = false;
	// Set by readers when part of the data was a delta against a base the receiver does not hold,
	// and was left out.
	bool bOutBaseMismatch = false;
};

namespace UE::Net
{
	// One element of Property (all of its value, not ArrayDim copies) to or from a network
	// archive: numbers at their width, bools as a bit, names and texts as strings, object
	// references through the archive's package map, arrays with a bounded count, structs by their
	// net serializer or member by member, FVector_NetQuantize* in their reduced precision.
	// Returns false when the archive failed.
	ENGINE_API bool NetSerializeValue(const FProperty* Property, FArchive& Ar, UPackageMap* Map, void* Value);

	// Every reflected member of Struct (and its supers) except those marked NotReplicated and those
	// declared in StopAtSuper or above.
	ENGINE_API bool NetSerializeStructMembers(const UStruct* Struct, const UStruct* StopAtSuper, FArchive& Ar, UPackageMap* Map, void* Data);

	// Largest element count an incoming array may claim.
	constexpr int32 MaxNetArrayNum = 64 * 1024;
}
