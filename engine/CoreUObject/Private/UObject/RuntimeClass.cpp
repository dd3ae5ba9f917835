/*
 * Builds classes and functions at run time on top of an existing super class. Init creates the
 * class and copies the super's constructor, config settings, size and alignment; properties are
 * then laid out one by one behind the inherited ones. AddFunction hands back a builder that lays
 * out parameters in the same way, while OverrideFunction reuses the layout of the function it
 * replaces. Finalize comes last, because properties are refused once it has run or a default
 * object exists. Classes and functions are added to the root set, so garbage collection leaves
 * them alone.
 */
#include "UObject/UObjectInternals.h"
#include "UObject/RuntimeClass.h"
#include "UObject/Package.h"
#include "Logging/LogMacros.h"

DEFINE_LOG_CATEGORY_STATIC(LogRuntimeClass, Log, All);

namespace UE::CoreUObject::Private
{
	UObject* ConstructReflectionObject(UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags);
	void SetStructAlignment(UStruct* Struct, int32 Alignment);
}

using namespace UE::CoreUObject::Private;

FProperty* FRuntimeFunctionBuilder::Place(FProperty* Property)
{
	// The offset has to be set before the property joins the function, and the parameters are
	// finalized again after each addition, so the function's parameter data keeps up with every
	// call.
	const int32 Offset = Function->AppendPropertyLayout(Property->GetSize(), Property->GetMinAlignment());
	Property->SetOffset_Internal(Offset);
	Function->AddCppProperty(Property);
	Function->FinalizeParameters(-1);
	return Property;
}

FRuntimeClassBuilder::FRuntimeClassBuilder(UClass* InSuperClass, const TCHAR* PackageName, const TCHAR* ClassName)
{
	Init(InSuperClass, CreatePackage(PackageName), ClassName);
}

FRuntimeClassBuilder::FRuntimeClassBuilder(UClass* InSuperClass, UObject* Outer, const TCHAR* ClassName)
{
	Init(InSuperClass, Outer, ClassName);
}

void FRuntimeClassBuilder::Init(UClass* Super, UObject* Outer, const TCHAR* ClassName)
{
	checkf(Super, TEXT("a run-time class needs a super class"));
	// A class name can be used once per outer; a second builder with the same name stops here
	// instead of replacing the first class.
	checkf(!StaticFindObjectFast(UClass::StaticClass(), Outer, FName(ClassName)), TEXT("class %s already exists"), ClassName);
	// Makes sure the super's default object exists before anything is derived from it.
	Super->GetDefaultObject(true);
	Class = (UClass*)ConstructReflectionObject(UClass::StaticClass(), Outer, FName(ClassName), (EObjectFlags)(RF_Public | RF_Standalone));
	Class->AddToRoot();
	Class->SetSuperStruct(Super);
	// Only the listed config and transient flags pass down. Other super flags, such as the native
	// or abstract ones, are dropped.
	Class->ClassFlags = (EClassFlags)((Super->ClassFlags & (CLASS_Config | CLASS_DefaultConfig | CLASS_Transient | CLASS_GlobalUserConfig | CLASS_PerObjectConfig)) | CLASS_CompiledFromBlueprint);
	Class->ClassConfigName = Super->ClassConfigName;
	Class->ClassWithin = Super->ClassWithin;
	// Instances are built by the super's constructor, which knows nothing of the properties added
	// later; NativePropertiesSize likewise stays at the super's value.
	Class->ClassConstructor = Super->ClassConstructor;
	Class->NativePropertiesSize = Super->NativePropertiesSize;
	// Starting from the super's size makes the first added property land behind the inherited data
	// instead of on top of it.
	Class->SetPropertiesSize(Super->GetPropertiesSize());
	SetStructAlignment(Class, Super->GetMinAlignment());
}

FProperty* FRuntimeClassBuilder::PlaceProperty(FProperty* Property)
{
	// Existing instances, the default object included, were allocated with the old size, so the
	// layout must not grow after that point.
	checkf(!bFinalized && !Class->ClassDefaultObject, TEXT("properties must be added before the class is finalized"));
	const int32 Offset = Class->AppendPropertyLayout(Property->GetSize(), Property->GetMinAlignment());
	Property->SetOffset_Internal(Offset);
	Class->AddCppProperty(Property);
	return Property;
}

FProperty* FRuntimeClassBuilder::AddObjectProperty(const TCHAR* Name, UClass* PropertyClass, EPropertyFlags Flags)
{
	// The offset 0 given here and in the two methods below is a placeholder that PlaceProperty
	// replaces.
	return PlaceProperty(new FObjectProperty(Class, FName(Name), RF_Public, 0, Flags, PropertyClass));
}

FProperty* FRuntimeClassBuilder::AddClassProperty(const TCHAR* Name, UClass* MetaClass, EPropertyFlags Flags)
{
	return PlaceProperty(new FClassProperty(Class, FName(Name), RF_Public, 0, Flags, MetaClass));
}

FProperty* FRuntimeClassBuilder::AddStructProperty(const TCHAR* Name, UScriptStruct* Struct, EPropertyFlags Flags)
{
	return PlaceProperty(new FStructProperty(Class, FName(Name), RF_Public, 0, Flags, Struct));
}

FRuntimeFunctionBuilder FRuntimeClassBuilder::AddFunction(const TCHAR* Name, FRuntimeFunctionBody Body, EFunctionFlags Flags)
{
	UFunction* F = (UFunction*)ConstructReflectionObject(UFunction::StaticClass(), Class, FName(Name), RF_Public);
	F->AddToRoot();
	F->FunctionFlags = Flags;
	F->SetRuntimeBody(MoveTemp(Body));
	// The layout starts with the smallest alignment, and finalizing at once completes a function
	// that never gets a parameter.
	SetStructAlignment(F, 1);
	F->FinalizeParameters(-1);
	Class->AddNativeFunction(F);
	return FRuntimeFunctionBuilder(F);
}

UFunction* FRuntimeClassBuilder::OverrideFunction(FName Name, FRuntimeFunctionBody Body)
{
	// The function must already be known to the class; an unknown name is logged and returns null,
	// which the caller has to expect.
	UFunction* Base = Class->FindFunctionByName(Name);
	if (!Base)
	{
		UE_LOG(LogRuntimeClass, Error, TEXT("%s: no function %s to override"), *Class->GetName(), *Name.ToString());
		return nullptr;
	}
	UFunction* F = (UFunction*)ConstructReflectionObject(UFunction::StaticClass(), Class, Name, RF_Public);
	F->AddToRoot();
	// The override adds no parameters of its own. It takes the base as super struct and copies its
	// alignment, size and ParmsSize below, so a parameter block laid out for the base fits the
	// override too.
	F->SetSuperStruct(Base);
	// The native flag is cleared because the run-time body, not the base's native code, is to run.
	F->FunctionFlags = (EFunctionFlags)((Base->FunctionFlags & ~FUNC_Native) | FUNC_BlueprintEvent);
	F->SetRuntimeBody(MoveTemp(Body));
	SetStructAlignment(F, Base->GetMinAlignment());
	F->SetPropertiesSize(Base->GetPropertiesSize());
	F->FinalizeParameters(Base->ParmsSize);
	Class->AddNativeFunction(F);
	return F;
}

void FRuntimeClassBuilder::AddInterface(UClass* InterfaceClass)
{
	if (!InterfaceClass || !InterfaceClass->HasAnyClassFlags(CLASS_Interface))
	{
		UE_LOG(LogRuntimeClass, Error, TEXT("%s: AddInterface needs an interface class"), *Class->GetName());
		return;
	}
	FImplementedInterface I;
	I.Class = InterfaceClass;
	// Marks the interface as implemented without C++ inheritance, so instances have no native
	// interface pointer to cast to.
	I.bImplementedByK2 = true;
	Class->Interfaces.Add(I);
}

UClass* FRuntimeClassBuilder::Finalize()
{
	bFinalized = true;
	Class->ClassFlags = (EClassFlags)(Class->ClassFlags | CLASS_Constructed);
	return Class;
}
