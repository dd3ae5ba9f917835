#pragma once

#include "CoreMinimal.h"
#include "UObject/UnrealType.h"
#include "Net/UnrealNetwork.h"

// What replicates of a class: one command per replicated property element, in the order of
// the replication handles (supers first). Built once per class from its reflection and its
// default object's GetLifetimeReplicatedProps.
struct FRepCommand
{
	const FProperty* Property = nullptr;
	int32 ArrayIndex = 0;
	uint8 Condition = COND_None;
	uint8 NotifyCondition = REPNOTIFY_OnChanged;
	// Listed by GetLifetimeReplicatedProps and of a type that can travel.
	bool bEnabled = false;
	// A struct with its own delta serializer (fast arrays).
	bool bDelta = false;
};

struct FRepLayout
{
	TArray<FRepCommand> Commands;

	static const FRepLayout& Get(const UClass* Class);
};

// A heap copy of one property's whole value, used as a shadow or a scratch value.
class FPropertyValueBuffer
{
public:
	explicit FPropertyValueBuffer(const FProperty* InProperty);
	~FPropertyValueBuffer();
	FPropertyValueBuffer(const FPropertyValueBuffer&) = delete;
	FPropertyValueBuffer& operator=(const FPropertyValueBuffer&) = delete;

	void* Get() const { return Data; }
	void* GetElement(int32 Index) const { return (uint8*)Data + (size_t)Property->ElementSize * (size_t)Index; }

private:
	const FProperty* Property;
	void* Data = nullptr;
	size_t Alignment = 16;
};
