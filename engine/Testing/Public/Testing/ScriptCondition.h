#pragma once

#include "CoreMinimal.h"
#include "UObject/WeakObjectPtrTemplates.h"

class UClass;
class UObject;
class UWorld;

// What a scripted player waits for: "<Class>:<Member>[.<Field>...] <op> <value>" holds when some
// actor, or some actor's component, of that class in the world has the member compare so to the
// value. The member is a reflected property or a const or pure function without inputs (its
// result); ".Field" reads a field of a struct. The op is ==, !=, <, <=, > or >=; numbers compare
// as numbers, anything else as its text form (a text as it reads) without case, with == and != only.
struct TESTING_API FScriptCondition
{
	enum class EOp : uint8
	{
		Equal,
		NotEqual,
		Less,
		LessEqual,
		Greater,
		GreaterEqual,
	};

	FString ClassName;
	TArray<FString> MemberPath;
	EOp Op = EOp::Equal;
	FString Value;

	// From the words of a script line; false with a reason.
	static bool Parse(const TArray<FString>& Words, FScriptCondition& Out, FString& OutError);
	FString ToString() const;

	// OutSeen tells the last value read, or why none was.
	bool Evaluate(const UWorld* World, FString& OutSeen) const;

	static constexpr int32 MaxPathDepth = 8;
	static constexpr int32 MaxNameLength = 256;

private:
	bool Holds(UObject* Object, FString& OutSeen) const;
	bool Compare(const FString& Seen) const;

	mutable TWeakObjectPtr<UClass> CachedClass;
};
