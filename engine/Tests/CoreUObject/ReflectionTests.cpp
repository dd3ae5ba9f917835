/*
 * Checks the reflection data against the C++ declarations in ReflectionTestTypes.h and
 * LateTypes.h: classes, properties, structs, enums, functions, casts and interfaces. The tests
 * look things up by name or path and compare what they find with what the compiler knows, such as
 * sizeof, a member's address or an enum value. One test builds chains of structs by hand to reach
 * depths of inheritance that the declared types do not have. Values are changed just on objects
 * the tests create themselves, so the tests can run in any order.
 */
#include "ReflectionTestTypes.h"
#include "UObject/UnrealType.h"
#include "UObject/Package.h"
#include "Templates/Casts.h"
#include "TestPrinting.h"
#include <gtest/gtest.h>

namespace
{
	// Resolves a full path without an outer to narrow the search. Paths carry the class name
	// without its C++ prefix, so UTestSettings is found as TestSettings.
	UClass* FindClassByPath(const TCHAR* Path)
	{
		return FindObject<UClass>(nullptr, Path);
	}
}

TEST(Reflection, ClassIsFoundByPathWithPropertiesInDeclarationOrder)
{
	UClass* Class = FindClassByPath(TEXT("/Script/CoreUObjectTests.TestSettings"));
	ASSERT_EQ(Class, UTestSettings::StaticClass());
	EXPECT_EQ(Class->GetSuperClass(), UObject::StaticClass());
	EXPECT_TRUE(Class->HasAllClassFlags((EClassFlags)(CLASS_Config | CLASS_DefaultConfig | CLASS_Native)));
	EXPECT_EQ(Class->ClassConfigName, FName(TEXT("Game")));
	EXPECT_EQ(Class->GetPathName(), TEXT("/Script/CoreUObjectTests.TestSettings"));
	EXPECT_EQ(Class->GetOutermost()->GetName(), TEXT("/Script/CoreUObjectTests"));

	TArray<FString> Names;
	for (TFieldIterator<FProperty> It(Class); It; ++It)
	{
		Names.Add(It->GetName());
	}
	// Protects the indexing below. Since the first three names alone are compared, properties may
	// be added after TransientValue without touching this test.
	ASSERT_GE(Names.Num(), 3);
	EXPECT_EQ(Names[0], TEXT("Speed"));
	EXPECT_EQ(Names[1], TEXT("Title"));
	EXPECT_EQ(Names[2], TEXT("TransientValue"));
}

// The iterator keeps a usual chain of supers inside itself and a deeper one on the heap: both
// give every property, the root's first.
TEST(Reflection, FieldIteratorWalksSupersRootFirstAtAnyDepth)
{
	for (const int32 Depth : {1, 3, 16, 17, 40})
	{
		TArray<UStruct*> Chain;
		for (int32 I = 0; I < Depth; ++I)
		{
			UStruct* S = NewObject<UStruct>(GetTransientPackage(), UStruct::StaticClass());
			// The first struct is the root and has no super; each later one derives from the one
			// before, so Chain.Last() is the most derived.
			S->SetSuperStruct(I ? Chain.Last() : nullptr);
			// Each level adds one property named after its depth, so the names alone show the
			// order of the walk: a Depth of 3 must give P0, P1, P2.
			S->AddCppProperty(new FIntProperty(FFieldVariant(S), FName(*FString::Printf(TEXT("P%d"), I)), RF_NoFlags, 0, CPF_None, 4));
			Chain.Add(S);
		}
		TArray<FString> Names;
		for (TFieldIterator<FProperty> It(Chain.Last()); It; ++It)
		{
			Names.Add(It->GetName());
		}
		ASSERT_EQ(Names.Num(), Depth);
		for (int32 I = 0; I < Depth; ++I)
		{
			EXPECT_EQ(Names[I], FString::Printf(TEXT("P%d"), I)) << Depth;
		}
		// Without supers just the last struct's own property remains, P2 for a Depth of 3, and a
		// single step must exhaust the iterator.
		TFieldIterator<FProperty> Own(Chain.Last(), EFieldIteratorFlags::ExcludeSuper);
		ASSERT_TRUE(Own);
		EXPECT_EQ(Own->GetName(), FString::Printf(TEXT("P%d"), Depth - 1));
		EXPECT_FALSE(++Own);
	}
}

TEST(Reflection, PropertyTypesOffsetsAndFlags)
{
	UClass* Class = UTestSettings::StaticClass();
	struct FCase
	{
		const TCHAR* Name;
		const TCHAR* TypeName;
		// A minimum, not the full set: the listed flags must be present and others may be. 0 means
		// that just the type is checked.
		uint64 RequiredFlags;
	};
	const FCase Cases[] = {
		{TEXT("Speed"), TEXT("IntProperty"), CPF_Config | CPF_Edit},
		{TEXT("Title"), TEXT("StrProperty"), CPF_Config},
		{TEXT("TransientValue"), TEXT("IntProperty"), CPF_Transient},
		{TEXT("Saved"), TEXT("FloatProperty"), CPF_SaveGame | CPF_Net},
		{TEXT("Health"), TEXT("IntProperty"), CPF_Net | CPF_RepNotify | CPF_BlueprintVisible | CPF_BlueprintReadOnly},
		{TEXT("bFlagA"), TEXT("BoolProperty"), CPF_Edit},
		{TEXT("Fixed"), TEXT("FloatProperty"), CPF_Edit},
		{TEXT("Action"), TEXT("EnumProperty"), CPF_Edit},
		{TEXT("OldStyle"), TEXT("ByteProperty"), CPF_Edit},
		{TEXT("Ref"), TEXT("ObjectProperty"), 0},
		{TEXT("RefArray"), TEXT("ArrayProperty"), 0},
		{TEXT("RefMap"), TEXT("MapProperty"), 0},
		{TEXT("Nested"), TEXT("StructProperty"), 0},
		{TEXT("OnChanged"), TEXT("MulticastInlineDelegateProperty"), CPF_BlueprintAssignable},
		{TEXT("Names"), TEXT("SetProperty"), CPF_Protected},
		{TEXT("SoftRef"), TEXT("SoftObjectProperty"), 0},
		{TEXT("ClassRef"), TEXT("ClassProperty"), 0},
		{TEXT("WeakRef"), TEXT("WeakObjectProperty"), 0},
		{TEXT("Caption"), TEXT("TextProperty"), 0},
	};
	for (const FCase& C : Cases)
	{
		FProperty* P = FindFProperty<FProperty>(Class, C.Name);
		ASSERT_NE(P, nullptr) << Utf8(C.Name);
		EXPECT_EQ(P->GetClass()->GetName(), C.TypeName) << Utf8(C.Name);
		EXPECT_TRUE(P->HasAllPropertyFlags(C.RequiredFlags)) << Utf8(C.Name);
	}

	UTestSettings* Obj = NewObject<UTestSettings>();
	FIntProperty* Health = FindFProperty<FIntProperty>(Class, TEXT("Health"));
	// Compares the address computed from the reflected offset with the one the compiler gives the
	// member. If they differed, reads and writes through the property would hit other memory.
	EXPECT_EQ(Health->ContainerPtrToValuePtr<int32>(Obj), &Obj->Health);
	EXPECT_EQ(Health->RepNotifyFunc, FName(TEXT("OnRep_Health")));
	EXPECT_EQ(FindFProperty<FProperty>(Class, TEXT("Fixed"))->ArrayDim, 3);
	EXPECT_EQ(FindFProperty<FByteProperty>(Class, TEXT("OldStyle"))->Enum, StaticEnum<ETestOldStyle::Type>());
	EXPECT_EQ(FindFProperty<FProperty>(Class, TEXT("Speed"))->HasAnyPropertyFlags(CPF_Transient), false);

	// Bitfields share a byte and keep their own masks.
	FBoolProperty* A = FindFProperty<FBoolProperty>(Class, TEXT("bFlagA"));
	FBoolProperty* B = FindFProperty<FBoolProperty>(Class, TEXT("bFlagB"));
	EXPECT_NE(A->GetByteMask(), B->GetByteMask());
	// The constructor leaves bFlagA at 0 and bFlagB at 1. After each write both members are read,
	// which catches a setter that overwrites the shared byte instead of its own bit.
	EXPECT_FALSE(A->GetPropertyValue_InContainer(Obj));
	EXPECT_TRUE(B->GetPropertyValue_InContainer(Obj));
	A->SetPropertyValue_InContainer(Obj, true);
	EXPECT_EQ(Obj->bFlagA, 1);
	EXPECT_EQ(Obj->bFlagB, 1);
	B->SetPropertyValue_InContainer(Obj, false);
	EXPECT_EQ(Obj->bFlagA, 1);
	EXPECT_EQ(Obj->bFlagB, 0);

	FArrayProperty* RefArray = FindFProperty<FArrayProperty>(Class, TEXT("RefArray"));
	// A container property describes its elements through inner properties: Inner for an array,
	// KeyProp and ValueProp for a map.
	EXPECT_EQ(CastField<FObjectProperty>(RefArray->Inner)->PropertyClass, UObject::StaticClass());
	FMapProperty* RefMap = FindFProperty<FMapProperty>(Class, TEXT("RefMap"));
	EXPECT_TRUE(RefMap->KeyProp->IsA<FNameProperty>());
	EXPECT_TRUE(RefMap->ValueProp->IsA<FObjectProperty>());
	EXPECT_EQ(CastField<FStructProperty>(FindFProperty<FProperty>(Class, TEXT("Nested")))->Struct, FTestOuter::StaticStruct());
	// The signature function is named after the delegate type without its F and with a suffix, so
	// FTestOnChanged becomes TestOnChanged__DelegateSignature.
	EXPECT_EQ(CastField<FMulticastInlineDelegateProperty>(FindFProperty<FProperty>(Class, TEXT("OnChanged")))->SignatureFunction->GetName(), TEXT("TestOnChanged__DelegateSignature"));
}

TEST(Reflection, StructsAndCoreStructs)
{
	UScriptStruct* Inner = FTestInner::StaticStruct();
	EXPECT_EQ(Inner->GetName(), TEXT("TestInner"));
	// Code that handles the struct through reflection goes by this size, so it must match sizeof
	// with all padding included.
	EXPECT_EQ(Inner->GetStructureSize(), (int32)sizeof(FTestInner));
	FStructProperty* Where = FindFProperty<FStructProperty>(Inner, TEXT("Where"));
	ASSERT_NE(Where, nullptr);
	EXPECT_EQ(Where->Struct, TBaseStructure<FVector>::Get());
	EXPECT_EQ(TBaseStructure<FVector>::Get()->GetName(), TEXT("Vector"));
	EXPECT_NE(FindFProperty<FFloatProperty>(TBaseStructure<FVector>::Get(), TEXT("Z")), nullptr);
	EXPECT_EQ(FindObject<UScriptStruct>(nullptr, TEXT("/Script/CoreUObject.IntPoint")), TBaseStructure<FIntPoint>::Get());

	FTestInner A, B;
	A.Count = 3;
	B.Count = 3;
	EXPECT_TRUE(Inner->CompareScriptStruct(&A, &B, 0));
	B.Label = TEXT("x");
	EXPECT_FALSE(Inner->CompareScriptStruct(&A, &B, 0));
	// The destination comes first: A takes the label "x" from B.
	Inner->CopyScriptStruct(&A, &B);
	EXPECT_EQ(A.Label, TEXT("x"));
}

TEST(Reflection, EnumNamesAndLookup)
{
	UEnum* Enum = StaticEnum<ETestFarmAction>();
	ASSERT_NE(Enum, nullptr);
	EXPECT_EQ(Enum->GetNameStringByValue((int64)ETestFarmAction::Till), TEXT("Till"));
	// The FName form carries the enum's name as a qualifier, while the string form above is the
	// short name. Lookup by string accepts both spellings, as the next checks show.
	EXPECT_EQ(Enum->GetNameByValue((int64)ETestFarmAction::Harvest), FName(TEXT("ETestFarmAction::Harvest")));
	EXPECT_EQ(Enum->GetValueByNameString(TEXT("Harvest")), 5);
	EXPECT_EQ(Enum->GetValueByNameString(TEXT("ETestFarmAction::Water")), 1);
	// INDEX_NONE is -1, so for an enum that really has an entry of value -1 this result would not
	// tell the two apart.
	EXPECT_EQ(Enum->GetValueByName(FName(TEXT("Nope"))), INDEX_NONE);
	EXPECT_EQ(Enum->NumEnums(), 4); // with the generated _MAX
	// Indices count entries and not values: Till, Water and Harvest take 0 to 2, and the generated
	// entry follows at 3 although Harvest has the value 5.
	EXPECT_EQ(Enum->GetNameStringByIndex(3), TEXT("ETestFarmAction_MAX"));
	// Water has DisplayName metadata, which wins over its name; Till has none and shows the name
	// itself.
	EXPECT_EQ(Enum->GetDisplayNameTextByValue(1).ToString(), TEXT("Water it"));
	EXPECT_EQ(Enum->GetDisplayNameTextByValue(0).ToString(), TEXT("Till"));
	EXPECT_EQ(UEnum::GetValueAsString(ETestFarmAction::Harvest), TEXT("ETestFarmAction::Harvest"));

	UEnum* Old = StaticEnum<ETestOldStyle::Type>();
	EXPECT_EQ(Old->GetName(), TEXT("ETestOldStyle"));
	EXPECT_EQ(Old->GetNameStringByValue(ETestOldStyle::Second), TEXT("Second"));
	EXPECT_EQ(Old->GetValueByNameString(TEXT("ETestOldStyle::Second")), 1);
}

TEST(Reflection, FunctionParametersAndFlags)
{
	UFunction* F = UTestSettings::StaticClass()->FindFunctionByName(FName(TEXT("AddNumbers")));
	ASSERT_NE(F, nullptr);
	EXPECT_TRUE(F->HasAllFunctionFlags((EFunctionFlags)(FUNC_Native | FUNC_BlueprintCallable | FUNC_Const | FUNC_HasOutParms)));
	// Four declared parameters plus the return value, which is itself a parameter property and
	// comes last in the list below.
	EXPECT_EQ(F->NumParms, 5);
	EXPECT_GE(F->ParmsSize, 1);
	TArray<FString> Names;
	for (TFieldIterator<FProperty> It(F); It; ++It)
	{
		Names.Add(It->GetName());
		EXPECT_TRUE(It->HasAnyPropertyFlags(CPF_Parm));
	}
	EXPECT_EQ(Names, (TArray<FString>{TEXT("A"), TEXT("B"), TEXT("OutSum"), TEXT("Note"), TEXT("ReturnValue")}));
	EXPECT_TRUE(FindFProperty<FProperty>(F, TEXT("OutSum"))->HasAnyPropertyFlags(CPF_OutParm));
	EXPECT_TRUE(FindFProperty<FProperty>(F, TEXT("Note"))->HasAnyPropertyFlags(CPF_ConstParm));
	// OutSum and Note are both references in C++, but a const reference is an input: it gets
	// CPF_ConstParm and not CPF_OutParm.
	EXPECT_FALSE(FindFProperty<FProperty>(F, TEXT("Note"))->HasAnyPropertyFlags(CPF_OutParm));
	EXPECT_EQ(F->GetReturnProperty()->GetName(), TEXT("ReturnValue"));
	EXPECT_EQ(F->GetOwnerClass(), UTestSettings::StaticClass());

	UFunction* Server = UTestSettings::StaticClass()->FindFunctionByName(FName(TEXT("ServerDoThing")));
	EXPECT_TRUE(Server->HasAllFunctionFlags((EFunctionFlags)(FUNC_Net | FUNC_NetServer | FUNC_NetReliable)));
	UFunction* Ping = UTestNetObject::StaticClass()->FindFunctionByName(FName(TEXT("MulticastPing")));
	EXPECT_TRUE(Ping->HasAllFunctionFlags((EFunctionFlags)(FUNC_Net | FUNC_NetMulticast)));
	// Unreliable has no flag of its own in this check; it shows as the absence of
	// FUNC_NetReliable.
	EXPECT_FALSE(Ping->HasAnyFunctionFlags(FUNC_NetReliable));
	UFunction* NoParms = UTestSettings::StaticClass()->FindFunctionByName(FName(TEXT("OnRep_Health")));
	// A function without parameters still reports a size of 1, like an empty C++ struct. To find
	// out whether there are parameters, use NumParms.
	EXPECT_EQ(NoParms->ParmsSize, 1);
	EXPECT_EQ(NoParms->NumParms, 0);
}

TEST(Reflection, CastsAndInterfaces)
{
	UTestGreeterImpl* Impl = NewObject<UTestGreeterImpl>();
	UObject* AsObject = Impl;
	EXPECT_EQ(Cast<UTestGreeterImpl>(AsObject), Impl);
	EXPECT_EQ(Cast<UTestSettings>(AsObject), nullptr);
	// Impl is a UObject, but its class is UTestGreeterImpl, and ExactCast demands the very class
	// that was asked for.
	EXPECT_EQ(ExactCast<UObject>(AsObject), nullptr);
	ITestGreeter* Greeter = Cast<ITestGreeter>(AsObject);
	ASSERT_NE(Greeter, nullptr);
	// The interface is a second base and can sit at another address than the UObject part, so the
	// cast must adjust the pointer as static_cast does. _getUObject leads back to the object.
	EXPECT_EQ(Greeter, static_cast<ITestGreeter*>(Impl));
	EXPECT_EQ(Greeter->_getUObject(), AsObject);
	EXPECT_TRUE(Impl->GetClass()->ImplementsInterface(UTestGreeter::StaticClass()));
	EXPECT_TRUE(UTestGreeter::StaticClass()->HasAnyClassFlags(CLASS_Interface));
	EXPECT_EQ(Cast<ITestGreeter>(NewObject<UTestSettings>()), nullptr);
	TSubclassOf<UObject> Sub = UTestSettings::StaticClass();
	EXPECT_EQ(Sub.Get(), UTestSettings::StaticClass());
	// UTestComponent does not derive from UTestSettings. The assignment compiles, and the mismatch
	// shows at run time as a null class.
	TSubclassOf<UTestSettings> Wrong = UTestComponent::StaticClass();
	EXPECT_EQ(Wrong.Get(), nullptr);
}

#include "LateTypes.h"

// The header of UTestOwner knows ULateTarget by forward declaration alone, yet its properties must
// refer to the real class: the raw pointer directly, the array of soft pointers through its inner
// property.
TEST(Reflection, PropertiesOfForwardDeclaredClasses)
{
	FObjectProperty* Late = FindFProperty<FObjectProperty>(UTestOwner::StaticClass(), TEXT("Late"));
	ASSERT_NE(Late, nullptr);
	EXPECT_EQ(Late->PropertyClass, ULateTarget::StaticClass());
	FArrayProperty* LateSoft = FindFProperty<FArrayProperty>(UTestOwner::StaticClass(), TEXT("LateSoft"));
	ASSERT_NE(LateSoft, nullptr);
	EXPECT_EQ(CastField<FSoftObjectProperty>(LateSoft->Inner)->PropertyClass, ULateTarget::StaticClass());
}
