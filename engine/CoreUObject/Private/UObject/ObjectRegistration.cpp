// Registration: the script packages and the intrinsic reflection classes made before
// any constructor can run, and the compiled-in registrations generated code defers
// until its module has loaded.
#include "UObject/UObjectInternals.h"

#include "UObject/Object.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"
#include "UObject/Package.h"
#include "UObject/Interface.h"
#include "UObject/GeneratedCppIncludes.h"
#include "Templates/Casts.h"

#include <new>
#include <unordered_map>
#include <cstring>

namespace
{
	// An object whose package could not be created yet, kept with the package path until
	// FindOrCreateScriptPackage can place it.
	struct FDeferredOuter
	{
		UObject* Object;
		FString Package;
	};
	std::vector<FDeferredOuter>& DeferredOuters()
	{
		// Created on first use and never destroyed, so it works during static initialisation,
		// whatever order the source files are initialised in.
		static std::vector<FDeferredOuter>* List = new std::vector<FDeferredOuter>();
		return *List;
	}
	// True while the UPackage class is being obtained and the first package built. A nested
	// request then gets null instead of recursing.
	bool GCreatingScriptPackage = false;

	// Builds a T with the same push, construct and pop sequence as ConstructWithMode, but copies
	// no archetype, needs no default object and does not call PostInitProperties. That makes it
	// usable before the class system stands; Class may even be null, as it is for the very first
	// UClass.
	template <class T>
	T* ConstructRaw(UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags)
	{
		void* Memory = ::operator new(sizeof(T), std::align_val_t(alignof(T) > alignof(std::max_align_t) ? alignof(T) : alignof(std::max_align_t)));
		std::memset(Memory, 0, sizeof(T));
		FObjectInitializer Init;
		FUObjectInternals::SetInitializerTarget(Init, (UObject*)Memory, nullptr);
		FUObjectInternals::SetPending(Init, Class, Outer, Name, Flags);
		FUObjectInternals::InitializerStack().Add(&Init);
		T* Obj = new (Memory) T();
		FUObjectInternals::InitializerStack().Pop();
		return Obj;
	}
}

namespace UE::CoreUObject::Private
{
	// Compares for the exact class because each branch must allocate the matching C++ type.
	// Classes derived from these four, and the other reflection classes, end at the check.
	UObject* ConstructReflectionObject(UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags)
	{
		if (Class == UFunction::StaticClass())
		{
			return ConstructRaw<UFunction>(Class, Outer, Name, Flags);
		}
		if (Class == UScriptStruct::StaticClass())
		{
			return ConstructRaw<UScriptStruct>(Class, Outer, Name, Flags);
		}
		if (Class == UEnum::StaticClass())
		{
			return ConstructRaw<UEnum>(Class, Outer, Name, Flags);
		}
		if (Class == UClass::StaticClass())
		{
			return ConstructRaw<UClass>(Class, Outer, Name, Flags);
		}
		checkf(false, TEXT("not a reflection type"));
		return nullptr;
	}

	UPackage* FindOrCreateScriptPackage(const TCHAR* PackageName)
	{
		FName Name(PackageName);
		if (UObject* Existing = FUObjectInternals::FindByOuterAndName(nullptr, Name, nullptr, false))
		{
			return (UPackage*)Existing;
		}
		if (GCreatingScriptPackage)
		{
			return nullptr;
		}
		GCreatingScriptPackage = true;
		// The first call registers the UPackage class, which needs a script package itself. The
		// flag makes that inner request return null, and the class waits in the deferred list.
		UClass* PackageClass = UPackage::StaticClass();
		UPackage* Package = nullptr;
		if (UObject* Existing = FUObjectInternals::FindByOuterAndName(nullptr, Name, nullptr, false))
		{
			Package = (UPackage*)Existing;
		}
		else
		{
			Package = ConstructRaw<UPackage>(PackageClass, nullptr, Name, RF_Public);
			Package->SetPackageFlags(PKG_CompiledIn);
			Package->AddToRoot();
		}
		GCreatingScriptPackage = false;
		// Runs after the flag is cleared, because a waiting object may need a different package
		// and the recursive call must be able to create it. Each entry is removed before that
		// call, so the nested loop cannot process it twice.
		std::vector<FDeferredOuter>& Deferred = DeferredOuters();
		while (!Deferred.empty())
		{
			FDeferredOuter D = Deferred.back();
			Deferred.pop_back();
			UPackage* P = FindOrCreateScriptPackage(*D.Package);
			FUObjectInternals::SetOuterAndName(D.Object, P, D.Object->GetFName());
		}
		return Package;
	}

	void PlaceInScriptPackage(UObject* Object, const TCHAR* PackageName)
	{
		if (UPackage* Package = FindOrCreateScriptPackage(PackageName))
		{
			FUObjectInternals::SetOuterAndName(Object, Package, Object->GetFName());
		}
		else
		{
			// Until the list is drained, the object keeps the outer it already has, which is null
			// for a class fresh from GetPrivateStaticClassBody.
			DeferredOuters().push_back({Object, FString(PackageName)});
		}
	}
}

// Builds the UClass for a native type. ReturnClass refers to the static variable in the caller's
// StaticClass(), so storing into it early lets nested calls see the class before it is complete.
UClass* GetPrivateStaticClassBody(const TCHAR* PackageName, const TCHAR* Name, UClass*& ReturnClass, uint32 Size, uint32 Alignment, EClassFlags Flags,
	UClass* (*SuperClassFn)(), FClassConstructorType Ctor, UClass* (*WithinClassFn)(), const TCHAR* ConfigName)
{
	if (ReturnClass)
	{
		return ReturnClass;
	}
	static UClass* GClassClass = nullptr;
	// UClass is the one class that cannot name its metaclass yet, so it is built with a null class
	// and pointed at itself afterwards.
	const bool bIsClassClass = !GClassClass && FString(Name) == TEXT("Class") && FString(PackageName) == TEXT("/Script/CoreUObject");
	UClass* Meta = bIsClassClass ? nullptr : UClass::StaticClass();
	// Asking for UClass can already have built this class. If Object is requested first, UClass
	// registers its supers Struct, Field and Object on the way, and the outer call for Object must
	// return that one, not make a second.
	if (ReturnClass)
	{
		return ReturnClass;
	}
	UClass* NewClass = ConstructRaw<UClass>(Meta, nullptr, FName(Name), (EObjectFlags)(RF_Public | RF_Standalone | RF_MarkAsNative));
	// Stored before the superclass is requested, since that chain can come back to this class.
	ReturnClass = NewClass;
	if (bIsClassClass)
	{
		GClassClass = NewClass;
		FUObjectInternals::SetClass(NewClass, NewClass);
	}
	NewClass->AddToRoot();
	UClass* Super = SuperClassFn ? SuperClassFn() : nullptr;
	NewClass->SetSuperStruct(Super);
	NewClass->ClassFlags = Flags | CLASS_Native;
	if (Super)
	{
		// Only the listed flags pass down from the superclass; CLASS_Abstract, for one, does not.
		// The inherited config name and ClassWithin are starting values that the arguments below
		// may override.
		NewClass->ClassFlags |= (EClassFlags)(Super->ClassFlags & (CLASS_Config | CLASS_DefaultConfig | CLASS_Transient | CLASS_GlobalUserConfig | CLASS_PerObjectConfig));
		NewClass->ClassConfigName = Super->ClassConfigName;
		NewClass->ClassWithin = Super->ClassWithin;
	}
	// Naming a config file also makes the class a config class, which LoadConfig requires before
	// it reads anything.
	if (ConfigName && *ConfigName)
	{
		NewClass->ClassConfigName = FName(ConfigName);
		NewClass->ClassFlags |= CLASS_Config;
	}
	if (WithinClassFn)
	{
		NewClass->ClassWithin = WithinClassFn();
	}
	NewClass->SetPropertiesSize((int32)Size);
	// Marks where the C++ object ends; properties at or beyond this offset are treated as runtime
	// properties.
	NewClass->NativePropertiesSize = (int32)Size;
	UE::CoreUObject::Private::SetStructAlignment(NewClass, (int32)Alignment);
	NewClass->ClassConstructor = Ctor;
	// Comes last because it may register the UPackage class and create the package. Lookups made
	// from there find this class already filled in.
	UE::CoreUObject::Private::PlaceInScriptPackage(NewClass, PackageName);
	return NewClass;
}

// Defines StaticClass() for a built-in type. The static starts as a plain null and is filled by
// reference, so a nested call made during registration can read it; initialising it from the
// function's result would make that recursion undefined behaviour.
#define VE_IMPLEMENT_INTRINSIC(TClass, TName, SuperFn)                                                            \
	UClass* TClass::StaticClass()                                                                                 \
	{                                                                                                             \
		static UClass* Class = nullptr;                                                                           \
		if (!Class)                                                                                               \
		{                                                                                                         \
			GetPrivateStaticClassBody(TEXT("/Script/CoreUObject"), TEXT(TName), Class, sizeof(TClass), alignof(TClass), \
				TClass::StaticClassFlags, SuperFn, &TClass::__DefaultConstructor);                                \
		}                                                                                                         \
		return Class;                                                                                             \
	}

UClass* UObject::StaticClass()
{
	static UClass* Class = nullptr;
	if (!Class)
	{
		// Object is the root of the hierarchy, so it passes no superclass function.
		GetPrivateStaticClassBody(TEXT("/Script/CoreUObject"), TEXT("Object"), Class, sizeof(UObject), alignof(UObject), UObject::StaticClassFlags, nullptr, &UObject::__DefaultConstructor);
	}
	return Class;
}

#define VE_INTRINSIC_CTOR(TClass) \
	void TClass::__DefaultConstructor(const FObjectInitializer& X) { InternalConstructor<TClass>(X); }

VE_INTRINSIC_CTOR(UField)
VE_INTRINSIC_CTOR(UStruct)
VE_INTRINSIC_CTOR(UScriptStruct)
VE_INTRINSIC_CTOR(UClass)
VE_INTRINSIC_CTOR(UEnum)
VE_INTRINSIC_CTOR(UFunction)
VE_INTRINSIC_CTOR(UPackage)
VE_INTRINSIC_CTOR(UInterface)

VE_IMPLEMENT_INTRINSIC(UField, "Field", &UE::CoreUObject::Private::StaticClassOf<UObject>)
VE_IMPLEMENT_INTRINSIC(UStruct, "Struct", &UE::CoreUObject::Private::StaticClassOf<UField>)
VE_IMPLEMENT_INTRINSIC(UScriptStruct, "ScriptStruct", &UE::CoreUObject::Private::StaticClassOf<UStruct>)
VE_IMPLEMENT_INTRINSIC(UClass, "Class", &UE::CoreUObject::Private::StaticClassOf<UStruct>)
VE_IMPLEMENT_INTRINSIC(UEnum, "Enum", &UE::CoreUObject::Private::StaticClassOf<UField>)
VE_IMPLEMENT_INTRINSIC(UFunction, "Function", &UE::CoreUObject::Private::StaticClassOf<UStruct>)
VE_IMPLEMENT_INTRINSIC(UPackage, "Package", &UE::CoreUObject::Private::StaticClassOf<UObject>)
VE_IMPLEMENT_INTRINSIC(UInterface, "Interface", &UE::CoreUObject::Private::StaticClassOf<UObject>)

UPackage* GetTransientPackage()
{
	static UPackage* Transient = nullptr;
	if (!Transient)
	{
		Transient = CreatePackage(TEXT("/Engine/Transient"));
		// CreatePackage does not root what it makes, and the cached pointer must outlive garbage
		// collection.
		Transient->AddToRoot();
	}
	return Transient;
}

UPackage* CreatePackage(const TCHAR* PackageName)
{
	return CreatePackage(nullptr, PackageName);
}

UPackage* CreatePackage(UObject* Outer, const TCHAR* PackageName)
{
	if (!PackageName || !*PackageName)
	{
		return nullptr;
	}
	FName Name(PackageName);
	// Asking for an existing package returns it. The lookup is limited to packages, so another
	// kind of object with that name is not mistaken for one.
	if (UObject* Existing = FUObjectInternals::FindByOuterAndName(Outer, Name, UPackage::StaticClass(), false))
	{
		return (UPackage*)Existing;
	}
	UClass* PackageClass = UPackage::StaticClass();
	// ConstructRaw does not create the class default, so it is made here first; this also runs
	// waiting registrations.
	PackageClass->GetDefaultObject(true);
	return ConstructRaw<UPackage>(PackageClass, Outer, Name, RF_Public);
}

// ---------------------------------------------------------------------------
// Compiled-in registration

namespace
{
	std::vector<void (*)()>& PendingRegistrations()
	{
		static std::vector<void (*)()>* List = new std::vector<void (*)()>();
		return *List;
	}
}

// Only queues the function, so it can run during static initialisation, when the classes it would
// register may not be ready.
UE::CoreUObject::Private::FCompiledInDefer::FCompiledInDefer(void (*Register)())
{
	PendingRegistrations().push_back(Register);
}

void ProcessNewlyLoadedUObjects()
{
	static bool bProcessing = false;
	// Registrations may create objects or default objects, and both paths lead back here. The
	// nested call returns at once and the outer loop finishes the list.
	if (bProcessing)
	{
		return;
	}
	bProcessing = true;
	std::vector<void (*)()>& Pending = PendingRegistrations();
	// Uses an index and reads the size each time, because a registration may append more and
	// reallocate the vector, which would invalidate iterators. Added entries run in the same pass.
	for (size_t i = 0; i < Pending.size(); ++i)
	{
		Pending[i]();
	}
	Pending.clear();
	bProcessing = false;
}

// Class lookups for generated code that only saw a forward declaration.
UClass* VeStaticClassOf(const UField*) { return UField::StaticClass(); }
// The overload is chosen by the pointer's static type and its value is never read, so a typed null
// pointer is enough.
UClass* VeStaticClassOf(const UStruct*) { return UStruct::StaticClass(); }
UClass* VeStaticClassOf(const UScriptStruct*) { return UScriptStruct::StaticClass(); }
UClass* VeStaticClassOf(const UFunction*) { return UFunction::StaticClass(); }
UClass* VeStaticClassOf(const UEnum*) { return UEnum::StaticClass(); }
UClass* VeStaticClassOf(const UPackage*) { return UPackage::StaticClass(); }
UClass* VeStaticClassOf(const UInterface*) { return UInterface::StaticClass(); }
