#pragma once

// Classes and functions defined at run time (what content-defined classes are
// built with): a class deriving from a native or run-time class, with extra
// properties laid out after its super's, functions with bodies given as
// callables, overrides of native events and interface functions by name, and
// implemented interfaces.

#include "CoreMinimal.h"
#include "Templates/Function.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"
#include "UObject/PropertyFactory.h"

class UPackage;

typedef TFunction<void(UObject* Self, void* Parms)> FRuntimeFunctionBody;

// Declares the parameters of a run-time function; they are laid out with the
// C++ rules, so a parameter block built from the properties matches a native one.
class COREUOBJECT_API FRuntimeFunctionBuilder
{
public:
	explicit FRuntimeFunctionBuilder(UFunction* InFunction) : Function(InFunction) {}

	template <class T>
	FProperty* AddParam(const TCHAR* Name, EPropertyFlags ExtraFlags = CPF_None)
	{
		return Place(UE::CoreUObject::CreateProperty<T>(Function, FName(Name), 0, (EPropertyFlags)(CPF_Parm | ExtraFlags)));
	}
	// An output parameter, flagged as the header tool flags a plain
	// non-const reference (CPF_ReferenceParm is only for explicit by-ref inputs).
	template <class T>
	FProperty* AddOutParam(const TCHAR* Name)
	{
		return AddParam<T>(Name, CPF_OutParm);
	}
	template <class T>
	FProperty* SetReturn()
	{
		return Place(UE::CoreUObject::CreateProperty<T>(Function, FName(TEXT("ReturnValue")), 0, (EPropertyFlags)(CPF_Parm | CPF_OutParm | CPF_ReturnParm)));
	}
	// A property made elsewhere (e.g. an object property of a run-time class).
	FProperty* AddParamProperty(FProperty* Property) { return Place(Property); }

	UFunction* GetFunction() const { return Function; }

private:
	FProperty* Place(FProperty* Property);
	UFunction* Function;
};

class COREUOBJECT_API FRuntimeClassBuilder
{
public:
	// Package is e.g. "/Game/Widgets/WBP_Hud" and ClassName "WBP_Hud_C".
	FRuntimeClassBuilder(UClass* InSuperClass, const TCHAR* PackageName, const TCHAR* ClassName);
	FRuntimeClassBuilder(UClass* InSuperClass, UObject* Outer, const TCHAR* ClassName);

	UClass* GetClass() const { return Class; }

	template <class T>
	FProperty* AddProperty(const TCHAR* Name, EPropertyFlags Flags = (EPropertyFlags)(CPF_Edit | CPF_BlueprintVisible))
	{
		return PlaceProperty(UE::CoreUObject::CreateProperty<T>(Class, FName(Name), 0, Flags));
	}
	FProperty* AddObjectProperty(const TCHAR* Name, UClass* PropertyClass, EPropertyFlags Flags = (EPropertyFlags)(CPF_Edit | CPF_BlueprintVisible));
	FProperty* AddClassProperty(const TCHAR* Name, UClass* MetaClass, EPropertyFlags Flags = (EPropertyFlags)(CPF_Edit | CPF_BlueprintVisible));
	FProperty* AddStructProperty(const TCHAR* Name, UScriptStruct* Struct, EPropertyFlags Flags = (EPropertyFlags)(CPF_Edit | CPF_BlueprintVisible));
	// Takes ownership of a property built for this class; its offset is assigned here.
	FProperty* PlaceProperty(FProperty* Property);

	// A new function; declare its parameters on the returned builder.
	FRuntimeFunctionBuilder AddFunction(const TCHAR* Name, FRuntimeFunctionBody Body, EFunctionFlags Flags = (EFunctionFlags)(FUNC_Public | FUNC_BlueprintCallable | FUNC_BlueprintEvent));
	// Overrides a native event or an interface function by name, with its parameters.
	UFunction* OverrideFunction(FName Name, FRuntimeFunctionBody Body);

	void AddInterface(UClass* InterfaceClass);

	// Sets flags and makes the class usable; the default object is created on first use.
	UClass* Finalize();

private:
	void Init(UClass* InSuperClass, UObject* Outer, const TCHAR* ClassName);
	UClass* Class = nullptr;
	TArray<TPair<FName, FRuntimeFunctionBody>> PendingOverrides;
	bool bFinalized = false;
};
