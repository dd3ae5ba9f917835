#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/Class.h"
#include "UObject/UObjectGlobals.h"
#include <vector>

class FGCObject;

// One slot of the object registry. A slot's serial number changes whenever its
// object goes away, which is what makes weak pointers go stale.
struct FUObjectItem
{
	UObject* Object = nullptr;
	int32 SerialNumber = 0;
	bool bRooted = false;
	bool bPendingKill = false;
	bool bUnreachable = false;
	bool bMarked = false;
};

struct FUObjectInternals
{
	static std::vector<FUObjectItem>& Items();
	static FUObjectItem* ItemOf(const UObjectBase* Object);
	static FUObjectItem* ItemAt(int32 Index);
	static int32 AllocateIndex(UObject* Object);
	static void FreeIndex(int32 Index);

	static void SetIdentity(UObjectBase* Object, UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags);
	static void SetOuterAndName(UObjectBase* Object, UObject* Outer, FName Name);
	static void SetClass(UObjectBase* Object, UClass* Class) { Object->ClassPrivate = Class; }

	// Name lookup by (outer, name).
	static void HashObject(UObjectBase* Object);
	static void UnhashObject(UObjectBase* Object);
	static UObject* FindByOuterAndName(const UObject* Outer, FName Name, const UClass* Class, bool bExactClass);
	static void ForEachWithOuter(const UObject* Outer, TFunctionRef<void(UObject*)> Visit);
	static void ForEachNamed(FName Name, TFunctionRef<void(UObject*)> Visit);

	// The construction stack.
	static TArray<FObjectInitializer*>& InitializerStack();

	static TArray<FGCObject*>& GCObjects();

	// Allocates zeroed memory for Class and runs its constructor.
	static UObject* ConstructObject(const UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags, UObject* Archetype, bool bIsCDO);
	static void DestroyObject(UObject* Object);

	static UFunction* FindInterfaceFunction(const UClass* Class, FName Name);

	static void SetInitializerTarget(FObjectInitializer& Init, UObject* Obj, UObject* Archetype) { Init.Obj = Obj; Init.Archetype = Archetype; }
	static void SetPending(FObjectInitializer& Init, UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags)
	{
		Init.PendingClass = Class;
		Init.PendingOuter = Outer;
		Init.PendingName = Name;
		Init.PendingFlags = Flags;
	}
	static FObjectInitializer* Top();
	static TArray<UObject*>& CreatedSubobjects(FObjectInitializer& Init) { return Init.CreatedSubobjects; }
	static void ApplyPendingIdentity(UObjectBase* Object, const FObjectInitializer& Init)
	{
		SetIdentity(Object, Init.PendingClass, Init.PendingOuter, Init.PendingName, Init.PendingFlags);
	}
};

// Internal text helpers shared by the property code.
namespace UE::CoreUObject::Private
{
	void SetStructAlignment(UStruct* Struct, int32 Alignment);
	const TCHAR* SkipWhitespace(const TCHAR* P);
	// Reads a bare token up to a delimiter (',', ')', whitespace when delimited).
	const TCHAR* ReadToken(const TCHAR* P, FString& Out, bool bDelimited);
	// Reads a "quoted string" with C escapes; null on a malformed one.
	const TCHAR* ReadQuotedString(const TCHAR* P, FString& Out);
	FString QuoteString(const FString& In);
	bool IsDelimiter(TCHAR C);
	int32 Strlen(const TCHAR* P);
	FString Preview(const TCHAR* P);
	FString FromAscii(const char* S);
}
