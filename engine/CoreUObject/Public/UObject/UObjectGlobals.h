/*
 * Declares how objects are created, found, loaded and collected, with typed templates on top of
 * untyped functions. The NewObject overloads fill an FStaticConstructObjectParameters and pass it
 * to StaticConstructObject_Internal, while the default, find and load templates pass on a class
 * and cast what comes back. Those casts are static_cast, so a class handed in at run time must be
 * T or derive from it. FObjectInitializer carries the identity and archetype of the object being
 * built.
 */
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"

class UObject;
class UClass;
class UPackage;
class UFunction;

// The nonzero values are single bits, so they can be ORed together into the uint32 LoadFlags
// argument: LOAD_NoWarn | LOAD_Quiet is 0x2002.
enum ELoadFlags : uint32
{
	LOAD_None = 0x00000000,
	LOAD_Async = 0x00000001,
	LOAD_NoWarn = 0x00000002,
	LOAD_EditorOnly = 0x00000004,
	LOAD_ResolvingDeferredExports = 0x00000008,
	LOAD_Verify = 0x00000010,
	LOAD_NoVerify = 0x00000080,
	LOAD_IsVerifying = 0x00000100,
	LOAD_DisableDependencyPreloading = 0x00001000,
	LOAD_Quiet = 0x00002000,
	LOAD_FindIfFail = 0x00004000,
	LOAD_MemoryReader = 0x00008000,
	LOAD_NoRedirects = 0x00010000,
};

enum ERenameFlags : uint32
{
	REN_None = 0x0000,
	REN_ForceNoResetLoaders = 0x0001,
	REN_Test = 0x0002,
	REN_DoNotDirty = 0x0004,
	REN_DontCreateRedirectors = 0x0010,
	REN_NonTransactional = 0x0020,
};

// Default argument of CollectGarbage; being RF_NoFlags, it asks for no object to be kept because
// of its flags.
#define GARBAGE_COLLECTION_KEEPFLAGS RF_NoFlags

// Everything needed to build an object; the constructor of the object's class
// runs with this on top of the construction stack, so UObjectBase and
// CreateDefaultSubobject can see who is being built.
class COREUOBJECT_API FObjectInitializer
{
public:
	FObjectInitializer();
	FObjectInitializer(UObject* InObj, UObject* InArchetype, bool bInCopyTransientsFromClassDefaults = false, bool bInShouldInitializeProps = true);
	~FObjectInitializer();

	FObjectInitializer(const FObjectInitializer&) = delete;
	FObjectInitializer& operator=(const FObjectInitializer&) = delete;

	UObject* GetObj() const { return Obj; }
	UClass* GetClass() const;
	UObject* GetArchetype() const { return Archetype; }

	template <class T>
	T* CreateDefaultSubobject(UObject* Outer, FName SubobjectName, bool bTransient = false) const
	{
		return static_cast<T*>(CreateDefaultSubobject(Outer, SubobjectName, T::StaticClass(), T::StaticClass(), bTransient));
	}
	template <class T, class TDefault = T>
	T* CreateDefaultSubobject(UObject* Outer, FName SubobjectName, bool bTransient = false) const
	{
		// TDefault is the class to build and T the type handed back, so TDefault has to derive
		// from T for the unchecked cast to hold.
		return static_cast<T*>(CreateDefaultSubobject(Outer, SubobjectName, T::StaticClass(), TDefault::StaticClass(), bTransient));
	}
	UObject* CreateDefaultSubobject(UObject* Outer, FName SubobjectName, UClass* ReturnType, UClass* ClassToCreate, bool bTransient) const;

	// The initializer of the innermost object under construction (a blank one if none).
	static FObjectInitializer& Get();

private:
	friend struct FUObjectInternals;
	UObject* Obj = nullptr;
	UObject* Archetype = nullptr;
	// Identity applied by UObjectBase's constructor.
	UClass* PendingClass = nullptr;
	UObject* PendingOuter = nullptr;
	FName PendingName;
	EObjectFlags PendingFlags = RF_NoFlags;
	bool bOnStack = false;
	TArray<UObject*> CreatedSubobjects;
};

struct COREUOBJECT_API FStaticConstructObjectParameters
{
	const UClass* Class = nullptr;
	UObject* Outer = nullptr;
	FName Name;
	EObjectFlags SetFlags = RF_NoFlags;
	UObject* Template = nullptr;
	bool bCopyTransientsFromClassDefaults = false;

	// Only the class is required. Outer stays null unless the caller sets it, which the NewObject
	// overloads do.
	explicit FStaticConstructObjectParameters(const UClass* InClass) : Class(InClass) {}
};

COREUOBJECT_API UObject* StaticConstructObject_Internal(const FStaticConstructObjectParameters& Params);
COREUOBJECT_API UPackage* GetTransientPackage();
COREUOBJECT_API UPackage* CreatePackage(const TCHAR* PackageName);
COREUOBJECT_API UPackage* CreatePackage(UObject* Outer, const TCHAR* PackageName);
COREUOBJECT_API FName MakeUniqueObjectName(UObject* Outer, const UClass* Class, FName BaseName = NAME_None);

COREUOBJECT_API UObject* StaticFindObject(UClass* Class, UObject* InOuter, const TCHAR* Name, bool ExactClass = false);
COREUOBJECT_API UObject* StaticFindObjectFast(UClass* Class, UObject* InOuter, FName InName, bool ExactClass = false, bool AnyPackage = false, EObjectFlags ExclusiveFlags = RF_NoFlags);
COREUOBJECT_API UObject* StaticFindObjectFastInternal(const UClass* Class, const UObject* InOuter, FName InName, bool bExactClass = false);

// Loading: the content code defines these.
COREUOBJECT_API UObject* StaticLoadObject(UClass* Class, UObject* InOuter, const TCHAR* Name, const TCHAR* Filename = nullptr, uint32 LoadFlags = LOAD_None, void* Sandbox = nullptr, bool bAllowObjectReconciliation = true, void* InstancingContext = nullptr);
COREUOBJECT_API UClass* StaticLoadClass(UClass* BaseClass, UObject* InOuter, const TCHAR* Name, const TCHAR* Filename = nullptr, uint32 LoadFlags = LOAD_None, void* Sandbox = nullptr);

COREUOBJECT_API void CollectGarbage(EObjectFlags KeepFlags = GARBAGE_COLLECTION_KEEPFLAGS, bool bPerformFullPurge = true);
COREUOBJECT_API bool IsGarbageCollecting();

// Class default object of a class, created on first use.
COREUOBJECT_API UObject* GetClassDefaultObject_Internal(const UClass* Class, bool bCreateIfNeeded);

// Registers every type whose library is loaded but not yet built.
COREUOBJECT_API void ProcessNewlyLoadedUObjects();

// Name, flags and template keep their defaults. The transient package is used only when Outer is
// omitted; an explicit null is passed on as null, unlike in the overload below.
template <class T>
T* NewObject(UObject* Outer = (UObject*)GetTransientPackage())
{
	FStaticConstructObjectParameters Params(T::StaticClass());
	Params.Outer = Outer;
	return static_cast<T*>(StaticConstructObject_Internal(Params));
}

template <class T>
T* NewObject(UObject* Outer, const UClass* Class, FName Name = NAME_None, EObjectFlags Flags = RF_NoFlags, UObject* Template = nullptr, bool bCopyTransientsFromClassDefaults = false)
{
	// A null Class falls back to T and a null Outer to the transient package, so a caller who only
	// wants to set a name or flags may pass null for both.
	FStaticConstructObjectParameters Params(Class ? Class : T::StaticClass());
	Params.Outer = Outer ? Outer : (UObject*)GetTransientPackage();
	Params.Name = Name;
	Params.SetFlags = Flags;
	Params.Template = Template;
	Params.bCopyTransientsFromClassDefaults = bCopyTransientsFromClassDefaults;
	return static_cast<T*>(StaticConstructObject_Internal(Params));
}

template <class T>
T* NewObject(UObject* Outer, FName Name, EObjectFlags Flags = RF_NoFlags, UObject* Template = nullptr, bool bCopyTransientsFromClassDefaults = false)
{
	return NewObject<T>(Outer, T::StaticClass(), Name, Flags, Template, bCopyTransientsFromClassDefaults);
}

// Passing true creates the default object if the class has none yet, so the first call for a class
// may construct an object.
template <class T>
const T* GetDefault()
{
	return static_cast<const T*>(GetClassDefaultObject_Internal(T::StaticClass(), true));
}

// Returns the same object as GetDefault, but writable. It is shared by the whole class, so a
// change made through it is seen by every later reader.
template <class T>
T* GetMutableDefault()
{
	return static_cast<T*>(GetClassDefaultObject_Internal(T::StaticClass(), true));
}

// Reads the defaults of Class, not of T. T only names the C++ type to view them as, so values
// changed by a subclass are the ones returned.
template <class T>
const T* GetDefault(const UClass* Class)
{
	return static_cast<const T*>(GetClassDefaultObject_Internal(Class, true));
}

template <class T>
T* GetMutableDefault(const UClass* Class)
{
	return static_cast<T*>(GetClassDefaultObject_Internal(Class, true));
}

template <class T>
T* FindObject(UObject* Outer, const TCHAR* Name, bool ExactClass = false)
{
	return static_cast<T*>(StaticFindObject(T::StaticClass(), Outer, Name, ExactClass));
}

// For lookups that must succeed: a miss trips the check here instead of surfacing later as a null
// dereference. Use FindObject where a miss is normal.
template <class T>
T* FindObjectChecked(UObject* Outer, const TCHAR* Name, bool ExactClass = false)
{
	T* Result = FindObject<T>(Outer, Name, ExactClass);
	check(Result);
	return Result;
}

template <class T>
T* FindObjectFast(UObject* Outer, FName Name, bool ExactClass = false)
{
	return static_cast<T*>(StaticFindObjectFast(T::StaticClass(), Outer, Name, ExactClass));
}

template <class T>
T* LoadObject(UObject* Outer, const TCHAR* Name, const TCHAR* Filename = nullptr, uint32 LoadFlags = LOAD_None, void* Sandbox = nullptr)
{
	return static_cast<T*>(StaticLoadObject(T::StaticClass(), Outer, Name, Filename, LoadFlags, Sandbox));
}

// T is the required base class, not the result type, so the UClass pointer is returned without a
// cast.
template <class T>
UClass* LoadClass(UObject* Outer, const TCHAR* Name, const TCHAR* Filename = nullptr, uint32 LoadFlags = LOAD_None, void* Sandbox = nullptr)
{
	return StaticLoadClass(T::StaticClass(), Outer, Name, Filename, LoadFlags, Sandbox);
}
