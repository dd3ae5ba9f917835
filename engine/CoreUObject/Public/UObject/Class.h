/*
 * Describes structs, enums, functions and classes at run time, so that generic code can build,
 * copy, compare, serialise and call things it knows only by address. UStruct holds the layout and
 * property list that the other struct-like types share. UScriptStruct adds a table of
 * type-specific operations, which MakeCppStructOps fills from a C++ type. UFunction treats its
 * parameters as a struct and runs its body on such a block, while UClass adds functions,
 * interfaces and a default object built on demand.
 */
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/Field.h"
#include "Templates/Function.h"
#include <type_traits>

class FArchive;
class FOutputDevice;
class UPackageMap;
struct FNetDeltaSerializeInfo;

// Declares StaticClass and the typedefs for the hand-registered classes of this
// module (the reflection types themselves).
#define DECLARE_VE_INTRINSIC_CLASS(TClass, TSuperClass, TFlags)                        \
public:                                                                                \
	typedef TClass ThisClass;                                                          \
	typedef TSuperClass Super;                                                         \
	static UClass* StaticClass();                                                      \
	static constexpr EClassFlags StaticClassFlags = (EClassFlags)(TFlags);              \
	static void __DefaultConstructor(const FObjectInitializer& X);                     \
	static constexpr const TCHAR* StaticPackage() { return TEXT("/Script/CoreUObject"); }

class COREUOBJECT_API UField : public UObject
{
	// The macro declares StaticClass and __DefaultConstructor without defining them, so each class
	// that uses it needs both definitions in a source file.
	DECLARE_VE_INTRINSIC_CLASS(UField, UObject, CLASS_Native | CLASS_Abstract)
public:
	UField() = default;
	// The link is stored in the field itself, so a field can be in one such list at a time.
	UField* Next = nullptr;

	UClass* GetOwnerClass() const;
	UStruct* GetOwnerStruct() const;

	bool HasMetaData(const TCHAR* Key) const;
	const FString& GetMetaData(const TCHAR* Key) const;
	void SetMetaData(const TCHAR* Key, const FString& Value);

private:
	TArray<TPair<FName, FString>> MetaData;
};

class COREUOBJECT_API UStruct : public UField
{
	DECLARE_VE_INTRINSIC_CLASS(UStruct, UField, CLASS_Native)
public:
	UStruct() = default;
	virtual ~UStruct();

	UStruct* GetSuperStruct() const { return SuperStruct; }
	// Stores the pointer and nothing else: the super's size and alignment are not taken over, so
	// they have to be set separately.
	void SetSuperStruct(UStruct* InSuper) { SuperStruct = InSuper; }
	bool IsChildOf(const UStruct* SomeBase) const;
	template <class T>
	bool IsChildOf() const { return IsChildOf(T::StaticClass()); }

	int32 GetPropertiesSize() const { return PropertiesSize; }
	int32 GetMinAlignment() const { return MinAlignment; }
	// Rounds the size up to a multiple of the alignment so that neighbouring instances in an array
	// stay aligned. Size 13 with alignment 8 gives (13 + 7) / 8 * 8 = 16, while GetPropertiesSize
	// still reports 13.
	int32 GetStructureSize() const { return (PropertiesSize + MinAlignment - 1) / MinAlignment * MinAlignment; }
	void SetPropertiesSize(int32 Size) { PropertiesSize = Size; }
	// Zero and negative alignments become 1, because GetStructureSize divides by this value.
	void SetMinAlignment(int32 Alignment) { MinAlignment = Alignment < 1 ? 1 : Alignment; }

	// Appends a property; properties keep declaration order.
	void AddCppProperty(FProperty* Property);
	// The properties declared by this struct only (not its supers).
	FField* ChildProperties = nullptr;
	// Functions of a class, in declaration order.
	UField* Children = nullptr;

	FProperty* FindPropertyByName(FName InName) const;

	virtual void InitializeStruct(void* Dest, int32 ArrayDim = 1) const;
	virtual void DestroyStruct(void* Dest, int32 ArrayDim = 1) const;

	// Writes each non-transient property as a tag (name, type, size) and its
	// value; reading skips unknown or re-typed properties and never reads past
	// the archive's end.
	virtual void SerializeTaggedProperties(FArchive& Ar, uint8* Data, UStruct* DefaultsStruct, uint8* Defaults, const UObject* BreakRecursionIfFullyLoad = nullptr) const;
	virtual void SerializeBin(FArchive& Ar, void* Data) const;

	// Struct text form "(A=1,B=(X=1))". Returns past what was read or null.
	const TCHAR* ImportStructText(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* Owner, FOutputDevice* ErrorText) const;
	void ExportStructText(FString& Out, const void* Data, const void* Defaults, UObject* Parent, int32 PortFlags) const;
	bool CompareProperties(const void* A, const void* B, uint32 PortFlags) const;
	void CopyProperties(void* Dest, const void* Src) const;

	// Aligns and appends a property at the end of this struct (run-time types).
	int32 AppendPropertyLayout(int32 Size, int32 Alignment);

protected:
	// UClass and UFunction cast this pointer to their own type without a check, so a class must
	// have a class as its super and a function must have a function.
	UStruct* SuperStruct = nullptr;
	FProperty* LastChildProperty = nullptr;
	UField* LastChild = nullptr;
	int32 PropertiesSize = 0;
	int32 MinAlignment = 1;

	friend struct FUObjectInternals;
	friend class FRuntimeClassBuilder;
};

// Per-type operations of a native struct, filled from its C++ type.
struct COREUOBJECT_API FCppStructOps
{
	int32 Size = 0;
	int32 Alignment = 1;
	// Expects raw memory of at least Size bytes at the given Alignment. Destruct ends the object's
	// life but does not free that memory.
	void (*Construct)(void* Dest) = nullptr;
	void (*Destruct)(void* Dest) = nullptr;
	// Assigns over an existing value, so Dest must already hold a constructed object; raw memory
	// needs Construct first.
	void (*Copy)(void* Dest, const void* Src) = nullptr;
	// The return value says whether the comparison was handled, and bOutResult carries the answer.
	// This pointer and the ones after it stay null unless the struct's traits enable them, so
	// callers must test before calling.
	bool (*Identical)(const void* A, const void* B, uint32 PortFlags, bool& bOutResult) = nullptr;
	bool (*Serialize)(FArchive& Ar, void* Data) = nullptr;
	bool (*ExportTextItem)(FString& Out, const void* Value, const void* Default, UObject* Parent, int32 PortFlags) = nullptr;
	const TCHAR* (*ImportTextItem)(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* Parent, FOutputDevice* ErrorText) = nullptr;
	bool (*NetSerialize)(void* Data, FArchive& Ar, UPackageMap* Map, bool& bOutSuccess) = nullptr;
	bool (*NetDeltaSerialize)(void* Data, FNetDeltaSerializeInfo& Info) = nullptr;
	bool bIsPlainOldData = false;
	bool bZeroConstructor = false;
	bool bHasNetSerializer = false;
	bool bHasNetDeltaSerializer = false;
	bool bHasNetSharedSerialization = false;
};

template <class CPPSTRUCT>
struct TStructOpsTypeTraitsBase2
{
	// Enumerators give compile-time constants that need no storage. A struct opts in by
	// specialising TStructOpsTypeTraits, deriving from this base and redeclaring the entries it
	// changes; the redeclared names hide the ones here.
	enum
	{
		WithZeroConstructor = false,
		WithNoInitConstructor = false,
		WithNoDestructor = false,
		WithCopy = true,
		WithIdenticalViaEquality = false,
		WithIdentical = false,
		WithExportTextItem = false,
		WithImportTextItem = false,
		WithAddStructReferencedObjects = false,
		WithSerializer = false,
		WithStructuredSerializer = false,
		WithPostSerialize = false,
		WithNetSerializer = false,
		WithNetDeltaSerializer = false,
		WithNetSharedSerialization = false,
		WithSerializeFromMismatchedTag = false,
		WithPostScriptConstruct = false,
		WithPureVirtual = false,
	};
};

// Gives the defaults to types that have no specialisation. A specialisation must be visible before
// MakeCppStructOps is first used for its type, since the language does not allow one after the
// template has been instantiated.
template <class CPPSTRUCT>
struct TStructOpsTypeTraits : public TStructOpsTypeTraitsBase2<CPPSTRUCT>
{
};

template <class T>
FCppStructOps* MakeCppStructOps()
{
	typedef TStructOpsTypeTraits<T> Traits;
	// The table is built on the first call for each T, and initialisation of a local static is
	// thread-safe. Later calls return the same address, so the table is shared and must not be
	// deleted.
	static FCppStructOps Ops = []() {
		FCppStructOps O;
		O.Size = (int32)sizeof(T);
		O.Alignment = (int32)alignof(T);
		// Construct, Destruct and Copy are filled in without asking the traits, so T has to be
		// default-constructible, destructible and copy-assignable to compile here.
		O.Construct = [](void* Dest) { new (Dest) T(); };
		O.Destruct = [](void* Dest) { static_cast<T*>(Dest)->~T(); };
		O.Copy = [](void* Dest, const void* Src) { *static_cast<T*>(Dest) = *static_cast<const T*>(Src); };
		// A disabled branch is discarded at compile time, so T needs an Identical method only when
		// it sets the trait. When both comparison traits are set, the method wins over operator==.
		if constexpr ((bool)Traits::WithIdentical)
		{
			O.Identical = [](const void* A, const void* B, uint32 PortFlags, bool& bOut) {
				bOut = static_cast<const T*>(A)->Identical(static_cast<const T*>(B), PortFlags);
				return true;
			};
		}
		else if constexpr ((bool)Traits::WithIdenticalViaEquality)
		{
			O.Identical = [](const void* A, const void* B, uint32, bool& bOut) {
				bOut = *static_cast<const T*>(A) == *static_cast<const T*>(B);
				return true;
			};
		}
		if constexpr ((bool)Traits::WithSerializer)
		{
			O.Serialize = [](FArchive& Ar, void* Data) -> bool { return static_cast<T*>(Data)->Serialize(Ar); };
		}
		if constexpr ((bool)Traits::WithExportTextItem)
		{
			O.ExportTextItem = [](FString& Out, const void* Value, const void* Default, UObject* Parent, int32 PortFlags) -> bool {
				// The struct's method takes the default by reference and so cannot be given null;
				// without a default, the value stands in for it.
				return static_cast<const T*>(Value)->ExportTextItem(Out, *static_cast<const T*>(Default ? Default : Value), Parent, PortFlags, nullptr);
			};
		}
		if constexpr ((bool)Traits::WithImportTextItem)
		{
			O.ImportTextItem = [](const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* Parent, FOutputDevice* ErrorText) -> const TCHAR* {
				const TCHAR* P = Buffer;
				// The struct's method moves P past the text it reads, while Buffer stays put. If
				// it consumes the five characters of "(X=1)", the result is Buffer + 5; if it
				// fails, the result is null however far P moved.
				return static_cast<T*>(Data)->ImportTextItem(P, PortFlags, Parent, ErrorText) ? P : nullptr;
			};
		}
		if constexpr ((bool)Traits::WithNetSerializer)
		{
			// Set together with the function pointer, so that UScriptStruct can answer
			// HasNetSerializer from the flag.
			O.bHasNetSerializer = true;
			O.NetSerialize = [](void* Data, FArchive& Ar, UPackageMap* Map, bool& bOutSuccess) -> bool {
				return static_cast<T*>(Data)->NetSerialize(Ar, Map, bOutSuccess);
			};
		}
		if constexpr ((bool)Traits::WithNetDeltaSerializer)
		{
			O.bHasNetDeltaSerializer = true;
			O.NetDeltaSerialize = [](void* Data, FNetDeltaSerializeInfo& Info) -> bool {
				return static_cast<T*>(Data)->NetDeltaSerialize(Info);
			};
		}
		O.bHasNetSharedSerialization = (bool)Traits::WithNetSharedSerialization;
		// Worked out from the type itself, not from a trait. A struct of plain integers qualifies;
		// one with an FString member does not, as copying it has to run code.
		O.bIsPlainOldData = std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>;
		O.bZeroConstructor = (bool)Traits::WithZeroConstructor;
		return O;
	}();
	return &Ops;
}

class COREUOBJECT_API UScriptStruct : public UStruct
{
	DECLARE_VE_INTRINSIC_CLASS(UScriptStruct, UStruct, CLASS_Native)
public:
	UScriptStruct() = default;

	EStructFlags StructFlags = STRUCT_NoFlags;

	FCppStructOps* GetCppStructOps() const { return CppStructOps; }
	void SetCppStructOps(FCppStructOps* Ops);

	// A default argument follows the static type of the pointer, not the override that runs. This
	// 1 must therefore stay equal to the one in UStruct, or the same call would mean different
	// counts through the two types.
	virtual void InitializeStruct(void* Dest, int32 ArrayDim = 1) const override;
	virtual void DestroyStruct(void* Dest, int32 ArrayDim = 1) const override;
	void CopyScriptStruct(void* Dest, const void* Src, int32 ArrayDim = 1) const;
	bool CompareScriptStruct(const void* A, const void* B, uint32 PortFlags) const;
	void ClearScriptStruct(void* Dest, int32 ArrayDim = 1) const;

	// A struct without an operations table answers false here instead of failing on the null
	// pointer.
	bool HasNetSerializer() const { return CppStructOps && CppStructOps->bHasNetSerializer; }
	bool HasNetDeltaSerializer() const { return CppStructOps && CppStructOps->bHasNetDeltaSerializer; }

private:
	// Null until SetCppStructOps is called, so code that uses the table must allow for a struct
	// without one.
	FCppStructOps* CppStructOps = nullptr;
};

// Reflected struct of a core type that cannot carry a StaticStruct itself.
template <class T>
struct TBaseStructure
{
	// Serves types that have their own StaticStruct; the specialisations declared below replace it
	// for the listed core types.
	static UScriptStruct* Get() { return T::StaticStruct(); }
};

// Declares the specialisation but not the body of Get, so each type listed below needs one
// definition in a source file, or its uses fail to link.
#define VE_DECLARE_BASE_STRUCTURE(Type)                      \
	template <>                                              \
	struct COREUOBJECT_API TBaseStructure<Type>              \
	{                                                        \
		static UScriptStruct* Get();                         \
	};

// Forward declarations are enough, because naming a type in a specialisation does not need its
// layout. This spares the header from including the full definitions.
struct FVector;
struct FVector2D;
struct FRotator;
struct FQuat;
struct FTransform;
struct FLinearColor;
struct FColor;
struct FIntPoint;
struct FIntVector;
struct FBox;
struct FGuid;
struct FDateTime;
struct FTimespan;
struct FSoftObjectPath;
struct FSoftClassPath;
struct FPrimaryAssetId;
struct FPrimaryAssetType;
VE_DECLARE_BASE_STRUCTURE(FVector)
VE_DECLARE_BASE_STRUCTURE(FVector2D)
VE_DECLARE_BASE_STRUCTURE(FRotator)
VE_DECLARE_BASE_STRUCTURE(FQuat)
VE_DECLARE_BASE_STRUCTURE(FTransform)
VE_DECLARE_BASE_STRUCTURE(FLinearColor)
VE_DECLARE_BASE_STRUCTURE(FColor)
VE_DECLARE_BASE_STRUCTURE(FIntPoint)
VE_DECLARE_BASE_STRUCTURE(FIntVector)
VE_DECLARE_BASE_STRUCTURE(FBox)
VE_DECLARE_BASE_STRUCTURE(FGuid)
VE_DECLARE_BASE_STRUCTURE(FDateTime)
VE_DECLARE_BASE_STRUCTURE(FTimespan)
VE_DECLARE_BASE_STRUCTURE(FSoftObjectPath)
VE_DECLARE_BASE_STRUCTURE(FSoftClassPath)
VE_DECLARE_BASE_STRUCTURE(FPrimaryAssetId)
VE_DECLARE_BASE_STRUCTURE(FPrimaryAssetType)

namespace EGetByNameFlags
{
	// The values are separate bits, so both options together make 3. The surrounding namespace
	// keeps a common name such as None out of the outer scope.
	enum Type
	{
		None = 0,
		ErrorIfNotFound = 1,
		CaseSensitive = 2,
	};
}

class COREUOBJECT_API UEnum : public UField
{
	DECLARE_VE_INTRINSIC_CLASS(UEnum, UField, CLASS_Native)
public:
	enum class ECppForm
	{
		Regular,
		Namespaced,
		EnumClass
	};

	UEnum() = default;

	// Names are full ("E::Value") for namespaced and enum-class enums.
	void SetEnums(const TArray<TPair<FName, int64>>& InNames, ECppForm InForm, bool bAddMaxKeyIfMissing = true);
	ECppForm GetCppForm() const { return CppForm; }
	const FString& CppType() const { return CppTypeName; }
	void SetCppType(const FString& In) { CppTypeName = In; }

	int32 NumEnums() const { return Names.Num(); }
	FName GetNameByIndex(int32 Index) const;
	FName GetNameByValue(int64 Value) const;
	FString GetNameStringByIndex(int32 Index) const;
	FString GetNameStringByValue(int64 Value) const;
	FString GetAuthoredNameStringByValue(int64 Value) const { return GetNameStringByValue(Value); }
	int64 GetValueByIndex(int32 Index) const;
	int32 GetIndexByValue(int64 Value) const;
	int32 GetIndexByName(FName Name, EGetByNameFlags::Type Flags = EGetByNameFlags::None) const;
	int32 GetIndexByNameString(const FString& Name, EGetByNameFlags::Type Flags = EGetByNameFlags::None) const;
	// Accept both the short ("Till") and the full ("E::Till") form; INDEX_NONE if unknown.
	int64 GetValueByName(FName Name, EGetByNameFlags::Type Flags = EGetByNameFlags::None) const;
	int64 GetValueByNameString(const FString& Name, EGetByNameFlags::Type Flags = EGetByNameFlags::None) const;
	FText GetDisplayNameTextByIndex(int32 Index) const;
	FText GetDisplayNameTextByValue(int64 Value) const;
	bool IsValidEnumValue(int64 Value) const { return GetIndexByValue(Value) != INDEX_NONE; }
	// Tests the index rather than the value. An enumerator whose own value is -1 would look like a
	// failed lookup in GetValueByName, but its index is still valid.
	bool IsValidEnumName(FName Name) const { return GetIndexByName(Name) != INDEX_NONE; }
	int64 GetMaxEnumValue() const;
	FString GenerateFullEnumName(const TCHAR* InEnumName) const;
	bool HasMetaData(const TCHAR* Key, int32 NameIndex = INDEX_NONE) const;
	FString GetMetaData(const TCHAR* Key, int32 NameIndex = INDEX_NONE) const;
	void SetMetaData(const TCHAR* Key, const TCHAR* InValue, int32 NameIndex = INDEX_NONE);

	template <typename T>
	static FString GetValueAsString(const T EnumValue);
	template <typename T>
	static FName GetValueAsName(const T EnumValue);
	template <typename T>
	static FText GetDisplayValueAsText(const T EnumValue);

private:
	TArray<TPair<FName, int64>> Names;
	TArray<TArray<TPair<FName, FString>>> ValueMetaData;
	ECppForm CppForm = ECppForm::Regular;
	FString CppTypeName;
};

// The reflected enum of a C++ enum type; specialised by generated code.
template <typename T>
UEnum* StaticEnum();

// Declared here so that TEnumOf can be specialised for it without its full definition.
template <class T>
class TEnumAsByte;

namespace UE::CoreUObject::Private
{
	// Unwraps TEnumAsByte, so that TEnumAsByte<EMode> leads to EMode, the type StaticEnum is
	// specialised for. Other types pass through unchanged.
	template <typename T>
	struct TEnumOf
	{
		using Type = T;
	};
	template <typename T>
	struct TEnumOf<TEnumAsByte<T>>
	{
		using Type = T;
	};
}

template <typename T>
FString UEnum::GetValueAsString(const T EnumValue)
{
	using E = typename UE::CoreUObject::Private::TEnumOf<T>::Type;
	// Gives the stored name, which is the full "E::Value" form for namespaced and enum-class
	// enums. It needs a StaticEnum specialisation for E that returns a non-null enum, as the
	// result is used without a test.
	return StaticEnum<E>()->GetNameByValue((int64)EnumValue).ToString();
}

template <typename T>
FName UEnum::GetValueAsName(const T EnumValue)
{
	using E = typename UE::CoreUObject::Private::TEnumOf<T>::Type;
	return StaticEnum<E>()->GetNameByValue((int64)EnumValue);
}

template <typename T>
FText UEnum::GetDisplayValueAsText(const T EnumValue)
{
	using E = typename UE::CoreUObject::Private::TEnumOf<T>::Type;
	return StaticEnum<E>()->GetDisplayNameTextByValue((int64)EnumValue);
}

// Native function body: reads the inputs from the parameter block, calls the
// C++ function and writes the outputs back.
typedef void (*FNativeFuncPtr)(UObject* Context, void* Parms);

class COREUOBJECT_API UFunction : public UStruct
{
	DECLARE_VE_INTRINSIC_CLASS(UFunction, UStruct, CLASS_Native)
public:
	UFunction() = default;

	EFunctionFlags FunctionFlags = FUNC_None;
	uint8 NumParms = 0;
	// Sixteen bits limit the parameter block to 65535 bytes, and NumParms limits the count to 255.
	uint16 ParmsSize = 0;
	// Starts at 0xFFFF rather than 0, because 0 is a usable offset: it is the start of the block.
	uint16 ReturnValueOffset = 0xFFFF;
	uint16 RPCId = 0;
	uint16 RPCResponseId = 0;

	FNativeFuncPtr GetNativeFunc() const { return Func; }
	void SetNativeFunc(FNativeFuncPtr InFunc) { Func = InFunc; }
	// A body supplied at run time instead of a native thunk.
	void SetRuntimeBody(TFunction<void(UObject* Self, void* Parms)> InBody) { RuntimeBody = MoveTemp(InBody); }
	bool HasRuntimeBody() const { return (bool)RuntimeBody; }

	bool HasAnyFunctionFlags(EFunctionFlags Flags) const { return (FunctionFlags & Flags) != 0; }
	// Differs from the test above when several bits are asked for: with only bit 2 set, a query
	// for 6 is true for "any" and false for "all". A query for no bits gives false for "any" and
	// true for "all".
	bool HasAllFunctionFlags(EFunctionFlags Flags) const { return (FunctionFlags & Flags) == Flags; }
	FProperty* GetReturnProperty() const;
	UClass* GetOwnerClass() const;
	UFunction* GetSuperFunction() const { return static_cast<UFunction*>(SuperStruct); }

	// Runs the body on Obj with the parameter block.
	void Invoke(UObject* Obj, void* Parms) const;

	// Computes NumParms, ParmsSize, ReturnValueOffset and FUNC_HasOutParms from the properties.
	void FinalizeParameters(int32 NativeParmsSize = -1);

private:
	// The two bodies are stored independently: setting one through its setter does not clear the
	// other.
	FNativeFuncPtr Func = nullptr;
	TFunction<void(UObject*, void*)> RuntimeBody;
};

struct FImplementedInterface
{
	UClass* Class = nullptr;
	// Offset of the interface's I-class inside the object; -1 if not native.
	int32 PointerOffset = -1;
	// Finds the I-class inside a native implementer; null for run-time ones.
	void* (*CastToInterface)(UObject* Object) = nullptr;
	bool bImplementedByK2 = false;
};

namespace EIncludeSuperFlag
{
	enum Type
	{
		ExcludeSuper,
		IncludeSuper
	};
}

// The memory to construct in is not a parameter; a constructor function takes it from the
// initializer, as InternalConstructor does with GetObj.
typedef void (*FClassConstructorType)(const FObjectInitializer&);

class COREUOBJECT_API UClass : public UStruct
{
	DECLARE_VE_INTRINSIC_CLASS(UClass, UStruct, CLASS_Native)
public:
	UClass() = default;

	EClassFlags ClassFlags = CLASS_None;
	UClass* ClassWithin = nullptr;
	FName ClassConfigName;
	// Mutable so that GetDefaultObject, which is const, can build the object on first request and
	// keep it.
	mutable UObject* ClassDefaultObject = nullptr;
	TArray<FImplementedInterface> Interfaces;
	FClassConstructorType ClassConstructor = nullptr;
	// Size of the first native class on the super chain (run-time classes add after it).
	int32 NativePropertiesSize = 0;

	UClass* GetSuperClass() const { return static_cast<UClass*>(SuperStruct); }
	bool HasAnyClassFlags(EClassFlags Flags) const { return (ClassFlags & Flags) != 0; }
	bool HasAllClassFlags(EClassFlags Flags) const { return (ClassFlags & Flags) == Flags; }
	bool IsNative() const { return HasAnyClassFlags(CLASS_Native); }
	UClass* GetNativeClass() const;
	FName GetConfigName() const { return ClassConfigName; }

	// Pass false to look without building; the result can then be null.
	UObject* GetDefaultObject(bool bCreateIfNeeded = true) const;
	// The cast is unchecked, so T must be the C++ type of this class or one of its bases.
	template <class T>
	T* GetDefaultObject() const { return static_cast<T*>(GetDefaultObject(true)); }
	// Drops the default object so the next request builds (and configures) it again.
	void ResetDefaultObject();

	bool ImplementsInterface(const UClass* SomeInterface) const;
	UFunction* FindFunctionByName(FName InName, EIncludeSuperFlag::Type IncludeSuper = EIncludeSuperFlag::IncludeSuper) const;
	void AddFunctionToFunctionMap(UFunction* Function, FName FuncName);
	void AddNativeFunction(UFunction* Function);
	UClass* GetAuthoritativeClass() { return this; }

private:
	TMap<FName, UFunction*> FuncMap;
};

template <class T>
T* FindField(const UStruct* Owner, FName FieldName);

// Intrinsic class registration for this module's own reflection types.
COREUOBJECT_API UClass* GetPrivateStaticClassBody(const TCHAR* PackageName, const TCHAR* Name, UClass*& ReturnClass,
	uint32 Size, uint32 Alignment, EClassFlags Flags, UClass* (*SuperClassFn)(), FClassConstructorType Ctor, UClass* (*WithinClassFn)() = nullptr,
	const TCHAR* ConfigName = nullptr);

template <class T>
void InternalConstructor(const FObjectInitializer& X)
{
	// Chosen at compile time, because a new expression for an abstract T would not compile. The
	// function still exists for such classes, so its address can be taken, but calling it fails
	// the check.
	if constexpr (std::is_abstract_v<T>)
	{
		checkf(false, TEXT("cannot construct an abstract C++ class"));
	}
	else if constexpr (std::is_constructible_v<T, const FObjectInitializer&>)
	{
		// The cast to void* selects placement new: nothing is allocated, and T is built at the
		// address the initializer holds. That memory must already be large enough and aligned for
		// T.
		new ((void*)X.GetObj()) T(X);
	}
	else
	{
		// Reached by classes whose constructor does not take an initializer; these must be
		// default-constructible.
		new ((void*)X.GetObj()) T();
	}
}
