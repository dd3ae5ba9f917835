/*
 * Declares the calls generated code uses to build enums, structs, functions and classes at run
 * time, with templates that map C++ member types and interfaces to their reflected form. Structs
 * and functions have separate calls for creating and finishing them. A member property is given
 * its owner, name, offset and flags when it is created.
 */
#pragma once

// What generated .gen.cpp files need to build and register reflected types.

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"
#include "UObject/PropertyFactory.h"
#include "UObject/Interface.h"
#include "UObject/Package.h"
#include "UObject/SoftObjectPath.h"
#include "UObject/PrimaryAssetId.h"
#include "Delegates/DelegateCombinations.h"
#include <initializer_list>
#include <type_traits>

namespace UE::CoreUObject::Private
{
	// Queues a type builder to run when the reflection system next looks
	// types up (after the library has loaded).
	struct COREUOBJECT_API FCompiledInDefer
	{
		// Takes a plain function pointer, so a lambda passed here cannot capture anything.
		explicit FCompiledInDefer(void (*Register)());
	};

	struct FEnumEntry
	{
		const TCHAR* Name;
		int64 Value;
	};

	struct FEnumMetaEntry
	{
		int32 Index;
		const TCHAR* Key;
		const TCHAR* Value;
	};

	COREUOBJECT_API UEnum* ConstructNativeEnum(const TCHAR* Package, const TCHAR* Name, const TCHAR* CppType, UEnum::ECppForm Form,
		std::initializer_list<FEnumEntry> Entries, std::initializer_list<FEnumMetaEntry> Meta);
	COREUOBJECT_API void ConstructNativeStruct(UScriptStruct*& Out, const TCHAR* Package, const TCHAR* Name, UScriptStruct* Super, FCppStructOps* Ops);
	COREUOBJECT_API void FinishNativeStruct(UScriptStruct* Struct);
	COREUOBJECT_API UFunction* CreateNativeFunction(UObject* Outer, const TCHAR* Name, EFunctionFlags Flags, FNativeFuncPtr Thunk);
	COREUOBJECT_API void FinishNativeFunction(UFunction* Function, int32 ParmsSize);
	COREUOBJECT_API void AddNativeInterface(UClass* Class, UClass* InterfaceClass, void* (*CastToInterface)(UObject*));
	COREUOBJECT_API void FinishNativeClass(UClass* Class);
	COREUOBJECT_API UPackage* FindOrCreateScriptPackage(const TCHAR* PackageName);

	template <class T>
	FProperty* CreateMemberProperty(FFieldVariant Owner, const TCHAR* Name, int32 Offset, EPropertyFlags Flags)
	{
		// A C array becomes one property of its element type plus a count. All dimensions are
		// flattened: for int32[2][3] the element is int32 and the count is 24 / 4 = 6.
		if constexpr (std::is_array_v<T>)
		{
			using E = std::remove_all_extents_t<T>;
			return UE::CoreUObject::CreateProperty<E>(Owner, FName(Name), Offset, Flags, (int32)(sizeof(T) / sizeof(E)));
		}
		else
		{
			return UE::CoreUObject::CreateProperty<T>(Owner, FName(Name), Offset, Flags, 1);
		}
	}

	template <class TClass, class TInterface>
	void AddNativeInterfaceIfReflected(UClass* Class)
	{
		// An interface without a UClassType typedef has no reflected class, so for it the function
		// compiles to nothing.
		if constexpr (requires { typename TInterface::UClassType; })
		{
			// An interface base can sit at an offset inside the object, so the address has to be
			// adjusted by casting down to TClass and then up to TInterface. Object must really be
			// a TClass, as nothing is tested here.
			AddNativeInterface(Class, TInterface::UClassType::StaticClass(), [](UObject* Object) -> void* {
				return static_cast<TInterface*>(static_cast<TClass*>(Object));
			});
		}
	}

	template <class T>
	UClass* StaticClassOf()
	{
		return T::StaticClass();
	}
}
