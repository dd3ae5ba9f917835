/*
 * Calls reflected functions by name, through native wrappers and on classes assembled at run time
 * with FRuntimeClassBuilder. A call by name takes one path: FindFunction gives the UFunction,
 * FStructOnScope holds a parameter block laid out for it, ParmRef fills the inputs, ProcessEvent
 * runs the body, and results are read back from the same block. Run-time bodies are lambdas that
 * receive such a block as raw memory and look their function up on Self to address it.
 */
#include "ReflectionTestTypes.h"
#include "UObject/RuntimeClass.h"
#include "UObject/StructOnScope.h"
#include "UObject/Package.h"
#include "Templates/Casts.h"
#include "TestPrinting.h"
#include <gtest/gtest.h>

namespace
{
	// Looks the parameter's property up by name and returns a reference into the block, so callers
	// can read or assign in place. T must be the parameter's real type, since nothing in this
	// helper compares the two; an unknown name fails the check.
	template <class T>
	T& ParmRef(UFunction* Function, void* Parms, const TCHAR* Name)
	{
		FProperty* P = FindFProperty<FProperty>(Function, Name);
		check(P);
		return *P->ContainerPtrToValuePtr<T>(Parms);
	}

	// Shared by all tests here, because their classes go into the same /Game/Tests/Runtime package
	// and need distinct names: run in the order written, they get BP_Owner_C_0, BP_Settings_C_1
	// and so on.
	int32 GUnique = 0;
	FString UniqueName(const TCHAR* Base)
	{
		return FString::Printf(TEXT("%s_%d"), Base, GUnique++);
	}
}

TEST(Functions, ByNameCallWithAParameterBlock)
{
	UTestSettings* Obj = NewObject<UTestSettings>();
	UFunction* F = Obj->FindFunction(FName(TEXT("AddNumbers")));
	ASSERT_NE(F, nullptr);
	FStructOnScope Parms(F);
	ParmRef<int32>(F, Parms.GetStructMemory(), TEXT("A")) = 20;
	ParmRef<int32>(F, Parms.GetStructMemory(), TEXT("B")) = 22;
	ParmRef<FString>(F, Parms.GetStructMemory(), TEXT("Note")) = TEXT("four");
	Obj->ProcessEvent(F, Parms.GetStructMemory());
	EXPECT_EQ(ParmRef<int32>(F, Parms.GetStructMemory(), TEXT("OutSum")), 42);
	// The return value lives in the parameter block too, and is reached here through
	// GetReturnProperty instead of by name.
	EXPECT_EQ(*F->GetReturnProperty()->ContainerPtrToValuePtr<int32>(Parms.GetStructMemory()), 4);
	EXPECT_EQ(Obj->FindFunction(FName(TEXT("NoSuchFunction"))), nullptr);
}

TEST(Functions, RuntimeClassWithPropertiesAndFunctions)
{
	FRuntimeClassBuilder Builder(UTestOwner::StaticClass(), TEXT("/Game/Tests/Runtime"), *UniqueName(TEXT("BP_Owner_C")));
	FProperty* Score = Builder.AddProperty<int32>(TEXT("Score"));
	FProperty* Tags = Builder.AddProperty<TArray<FName>>(TEXT("Tags"));
	// Score is captured as a property, not as an address, so the body finds the value inside
	// whichever object it runs on. The parameters are declared only after this lambda, which works
	// because it looks them up when called.
	FRuntimeFunctionBuilder Fn = Builder.AddFunction(TEXT("Multiply"), [Score](UObject* Self, void* Parms) {
		UFunction* F = Self->FindFunction(FName(TEXT("Multiply")));
		const int32 By = ParmRef<int32>(F, Parms, TEXT("By"));
		int32& Stored = *Score->ContainerPtrToValuePtr<int32>(Self);
		Stored *= By;
		// Echo is read as well as written: it arrives as "hey" and leaves as "hey!".
		ParmRef<FString>(F, Parms, TEXT("Echo")) += TEXT("!");
		ParmRef<int32>(F, Parms, TEXT("ReturnValue")) = Stored;
	});
	Fn.AddParam<int32>(TEXT("By"));
	Fn.AddOutParam<FString>(TEXT("Echo"));
	Fn.SetReturn<int32>();
	UClass* Class = Builder.Finalize();

	EXPECT_TRUE(Class->HasAnyClassFlags(CLASS_CompiledFromBlueprint));
	EXPECT_FALSE(Class->IsNative());
	EXPECT_TRUE(Class->IsChildOf(UTestOwner::StaticClass()));
	// An offset at or past the end of UTestOwner keeps the added property from overlapping the
	// native members.
	EXPECT_GE(Score->GetOffset_ForInternal(), (int32)sizeof(UTestOwner));
	// The package path and its dot are 20 characters, so the numbered class name plays no part.
	EXPECT_EQ(Class->GetPathName().Left(20), TEXT("/Game/Tests/Runtime."));

	// The defaults are set before NewObject below because an instance takes its starting values
	// from them.
	UObject* CDO = Class->GetDefaultObject();
	*Score->ContainerPtrToValuePtr<int32>(CDO) = 3;
	Tags->ContainerPtrToValuePtr<TArray<FName>>(CDO)->Add(FName(TEXT("Crop")));
	CastChecked<UTestOwner>(CDO)->Level = 12;

	UTestOwner* Instance = Cast<UTestOwner>(NewObject<UObject>(GetTransientPackage(), Class));
	ASSERT_NE(Instance, nullptr);
	EXPECT_EQ(Instance->GetClass(), Class);
	EXPECT_EQ(*Score->ContainerPtrToValuePtr<int32>(Instance), 3);
	EXPECT_EQ(Tags->ContainerPtrToValuePtr<TArray<FName>>(Instance)->Num(), 1);
	EXPECT_EQ(Instance->Level, 12) << "values set on a run-time class default apply to instances";
	ASSERT_NE(Instance->Component, nullptr);
	// The outer shows that the component belongs to this instance and is not shared with the class
	// default object.
	EXPECT_EQ(Instance->Component->GetOuter(), Instance);

	UFunction* F = Instance->FindFunction(FName(TEXT("Multiply")));
	ASSERT_NE(F, nullptr);
	EXPECT_TRUE(F->HasRuntimeBody());
	// By, Echo and the return value make three.
	EXPECT_EQ(F->NumParms, 3);
	FStructOnScope Parms(F);
	ParmRef<int32>(F, Parms.GetStructMemory(), TEXT("By")) = 5;
	ParmRef<FString>(F, Parms.GetStructMemory(), TEXT("Echo")) = TEXT("hey");
	Instance->ProcessEvent(F, Parms.GetStructMemory());
	// The 3 taken from the defaults, times By = 5, is stored in the instance and also returned.
	EXPECT_EQ(*Score->ContainerPtrToValuePtr<int32>(Instance), 15);
	EXPECT_EQ(ParmRef<FString>(F, Parms.GetStructMemory(), TEXT("Echo")), TEXT("hey!"));
	EXPECT_EQ(ParmRef<int32>(F, Parms.GetStructMemory(), TEXT("ReturnValue")), 15);

	// The run-time part is released with the object.
	TWeakObjectPtr<UObject> Weak(Instance);
	// Nothing roots Instance, and a local raw pointer does not keep it alive, so it must not be
	// used after this call.
	CollectGarbage();
	EXPECT_FALSE(Weak.IsValid());
}

TEST(Functions, NativeEventOverriddenAtRunTime)
{
	UTestSettings* Native = NewObject<UTestSettings>();
	EXPECT_EQ(Native->Describe(2), TEXT("native 2"));

	FRuntimeClassBuilder Builder(UTestSettings::StaticClass(), TEXT("/Game/Tests/Runtime"), *UniqueName(TEXT("BP_Settings_C")));
	UFunction* Override = Builder.OverrideFunction(FName(TEXT("Describe")), [](UObject* Self, void* Parms) {
		UFunction* F = Self->FindFunction(FName(TEXT("Describe")));
		const int32 Level = ParmRef<int32>(F, Parms, TEXT("Level"));
		ParmRef<FString>(F, Parms, TEXT("ReturnValue")) = FString::Printf(TEXT("override %d"), Level);
	});
	ASSERT_NE(Override, nullptr);
	// Only a function that already exists can be overridden; an unknown name gives null, and the
	// builder can still be finalized.
	EXPECT_EQ(Builder.OverrideFunction(FName(TEXT("Missing")), [](UObject*, void*) {}), nullptr);
	UClass* Class = Builder.Finalize();
	UTestSettings* Derived = CastChecked<UTestSettings>(NewObject<UObject>(GetTransientPackage(), Class));
	// The call is made through a UTestSettings pointer, but the object's class picks the body, so
	// Native keeps its own.
	EXPECT_EQ(Derived->Describe(3), TEXT("override 3"));
	EXPECT_EQ(Native->Describe(3), TEXT("native 3"));
}

TEST(Functions, InterfacesNativeAndAtRunTime)
{
	UTestGreeterImpl* Native = NewObject<UTestGreeterImpl>();
	int32 Times = 0;
	EXPECT_EQ(ITestGreeter::Execute_Greet(Native, FName(TEXT("Ann")), Times), 7);
	EXPECT_EQ(Times, 2);
	EXPECT_NE(Native->FindFunction(FName(TEXT("Greet"))), nullptr) << "interface functions are found on implementers";

	FRuntimeClassBuilder Builder(UObject::StaticClass(), TEXT("/Game/Tests/Runtime"), *UniqueName(TEXT("BP_Greeter_C")));
	Builder.AddInterface(UTestGreeter::StaticClass());
	// The parent is plain UObject, so Greet comes from the interface added just above.
	Builder.OverrideFunction(FName(TEXT("Greet")), [](UObject* Self, void* Parms) {
		UFunction* F = Self->FindFunction(FName(TEXT("Greet")));
		ParmRef<int32>(F, Parms, TEXT("OutTimes")) = 5;
		ParmRef<int32>(F, Parms, TEXT("ReturnValue")) = ParmRef<FName>(F, Parms, TEXT("Who")).ToString().Len();
	});
	UClass* Class = Builder.Finalize();
	UObject* Runtime = NewObject<UObject>(GetTransientPackage(), Class);
	EXPECT_TRUE(Class->ImplementsInterface(UTestGreeter::StaticClass()));
	EXPECT_TRUE(Runtime->Implements<ITestGreeter>());
	// With no ITestGreeter base in the object, callers have to go through Execute_Greet instead of
	// a cast pointer.
	EXPECT_EQ(Cast<ITestGreeter>(Runtime), nullptr) << "no native interface part";
	Times = 0;
	// The override returns the length of the name, 6 for Bertha.
	EXPECT_EQ(ITestGreeter::Execute_Greet(Runtime, FName(TEXT("Bertha")), Times), 6);
	EXPECT_EQ(Times, 5);

	// Implementing without an override gives the default result.
	FRuntimeClassBuilder Plain(UObject::StaticClass(), TEXT("/Game/Tests/Runtime"), *UniqueName(TEXT("BP_Plain_C")));
	Plain.AddInterface(UTestGreeter::StaticClass());
	UObject* PlainObj = NewObject<UObject>(GetTransientPackage(), Plain.Finalize());
	// Starting at -1 tells an untouched out argument from one that was reset to 0.
	Times = -1;
	EXPECT_EQ(ITestGreeter::Execute_Greet(PlainObj, FName(TEXT("x")), Times), 0);
	EXPECT_EQ(Times, -1);
}

TEST(Functions, RemoteCallsRouteThroughTheCallspace)
{
	UTestNetObject* Obj = NewObject<UTestNetObject>();
	Obj->ServerAdd(3);
	EXPECT_EQ(Obj->Total, 3);
	EXPECT_TRUE(Obj->Sent.IsEmpty());

	Obj->Callspace = FunctionCallspace::Remote;
	// Remote alone records the call as sent and skips the local body, so Total stays 3.
	Obj->ServerAdd(4);
	EXPECT_EQ(Obj->Total, 3);
	ASSERT_EQ(Obj->Sent.Num(), 1);
	EXPECT_EQ(Obj->Sent[0], TEXT("ServerAdd 4"));

	// The values combine as flags: the ping both runs here and is sent.
	Obj->Callspace = FunctionCallspace::Remote | FunctionCallspace::Local;
	Obj->MulticastPing(TEXT("both"));
	EXPECT_EQ(Obj->Pings, (TArray<FString>{TEXT("both")}));
	EXPECT_EQ(Obj->Sent.Last(), TEXT("MulticastPing both"));

	// Absorbed calls neither run nor get sent, so Total and Sent keep their state.
	Obj->Callspace = FunctionCallspace::Absorbed;
	Obj->ServerAdd(100);
	Obj->MulticastPing(TEXT("lost"));
	EXPECT_EQ(Obj->Total, 3);
	EXPECT_EQ(Obj->Sent.Num(), 2);

	// What the receiving side does: by name, straight to the implementation.
	UFunction* F = Obj->FindFunction(FName(TEXT("ServerAdd")));
	FStructOnScope Parms(F);
	ParmRef<int32>(F, Parms.GetStructMemory(), TEXT("Amount")) = 10;
	// Callspace is still Absorbed, yet the body runs and Total goes from 3 to 13: a call by name
	// does not consult it.
	Obj->ProcessEvent(F, Parms.GetStructMemory());
	EXPECT_EQ(Obj->Total, 13);
}
