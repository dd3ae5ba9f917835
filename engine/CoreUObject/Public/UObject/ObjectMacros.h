/*
 * Supplies the vocabulary shared by reflected headers, generated code and the object system:
 * markup, flag sets and construction. The markup macros vanish in compilation, while the
 * GENERATED_BODY family turns into the name of a macro that generated code must already have
 * defined. The flag enums are unscoped with fixed widths, and ENUM_CLASS_FLAGS_VE gives the ones
 * it is applied to typed bit operators. VE_CONSTRUCT_OBJECT_BODY comes last in the flow: it runs a
 * constructor of ThisClass by placement new on memory that the initializer already holds,
 * preferring a constructor that takes the initializer over a default one.
 */
#pragma once

#include "CoreMinimal.h"
#include <cstddef>
#include <new>
#include <type_traits>

// Code between "#if !CPP" and "#endif" is read by the header tool only.
#ifndef CPP
#define CPP 1
#endif

// Reflection markup. The compiler sees these as nothing; the header tool reads them.
#define UCLASS(...)
#define USTRUCT(...)
#define UENUM(...)
#define UINTERFACE(...)
#define UPROPERTY(...)
#define UFUNCTION(...)
// UPARAM stands inside a parameter list and UMETA inside an enumerator list, so the expansion must
// leave no token behind, not even a semicolon.
#define UPARAM(...)
#define UMETA(...)
#define UDELEGATE(...)

// GENERATED_BODY() pastes the per-line macro that <Header>.generated.h defines.
#define VE_BODY_MACRO_COMBINE_INNER(A, B, C, D) A##B##C##D
// The extra level is needed because ## pastes its operands unexpanded. Passing through this macro
// first turns CURRENT_FILE_ID and __LINE__ into their values; pasting directly would produce a
// name containing the text "__LINE__".
#define VE_BODY_MACRO_COMBINE(A, B, C, D) VE_BODY_MACRO_COMBINE_INNER(A, B, C, D)
#define GENERATED_BODY(...) VE_BODY_MACRO_COMBINE(CURRENT_FILE_ID, _, __LINE__, _GENERATED_BODY)
#define GENERATED_UCLASS_BODY(...) VE_BODY_MACRO_COMBINE(CURRENT_FILE_ID, _, __LINE__, _GENERATED_BODY_LEGACY)
// __LINE__ still gives the line of the outermost use when macros are nested, so these aliases look
// up the same name as a direct GENERATED_BODY() there.
#define GENERATED_USTRUCT_BODY(...) GENERATED_BODY()
#define GENERATED_UINTERFACE_BODY(...) GENERATED_UCLASS_BODY()
#define GENERATED_IINTERFACE_BODY(...) GENERATED_BODY()

// Offsets of members of non-standard-layout classes (every UObject): fine on the
// compilers we use as long as there is no virtual inheritance.
#define STRUCT_OFFSET(Struct, Member)                                        \
	([]() -> int32 {                                                         \
		_Pragma("GCC diagnostic push")                                       \
		_Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")             \
		return static_cast<int32>(offsetof(Struct, Member));                 \
		_Pragma("GCC diagnostic pop")                                        \
	}())

#if defined(__clang__)
// Turns off the sanitizer's dynamic type check, which reads an object's vtable pointer, for the
// function it marks. Other compilers get an empty macro.
#define VE_NO_SANITIZE_VPTR __attribute__((no_sanitize("vptr")))
#else
#define VE_NO_SANITIZE_VPTR
#endif

// Each operand is cast to the underlying integer first, so the built-in operator runs instead of
// this overload calling itself, and the result is cast back so that flags keep their type. The
// complement also sets bits that have no enumerator: ~RF_Public is 0xFFFFFFFE. Use it to mask
// flags out with &, not as a set of flags. The compound forms assign through the reference and are
// not constexpr.
#define ENUM_CLASS_FLAGS_VE(Enum)                                                                                \
	inline constexpr Enum operator|(Enum A, Enum B) { return (Enum)((__underlying_type(Enum))A | (__underlying_type(Enum))B); } \
	inline constexpr Enum operator&(Enum A, Enum B) { return (Enum)((__underlying_type(Enum))A & (__underlying_type(Enum))B); } \
	inline constexpr Enum operator^(Enum A, Enum B) { return (Enum)((__underlying_type(Enum))A ^ (__underlying_type(Enum))B); } \
	inline constexpr Enum operator~(Enum A) { return (Enum)~(__underlying_type(Enum))A; }                        \
	inline Enum& operator|=(Enum& A, Enum B) { return A = A | B; }                                                 \
	inline Enum& operator&=(Enum& A, Enum B) { return A = A & B; }                                                 \
	inline Enum& operator^=(Enum& A, Enum B) { return A = A ^ B; }

enum EObjectFlags : uint32
{
	// Zero has no bit to test, so check for it by comparison; (Flags & RF_NoFlags) is zero
	// whatever Flags holds.
	RF_NoFlags = 0x00000000,
	// CreateProperty gives this flag to the properties it builds. It is also part of
	// RF_PropagateToSubObjects, which adds up to 0x01 | 0x08 | 0x20 | 0x40 = 0x69.
	RF_Public = 0x00000001,
	RF_Standalone = 0x00000002,
	RF_MarkAsNative = 0x00000004,
	RF_Transactional = 0x00000008,
	// Not in RF_PropagateToSubObjects, although RF_ArchetypeObject is. That mask therefore carries
	// the archetype mark to a nested object without also calling it a class default object.
	RF_ClassDefaultObject = 0x00000010,
	RF_ArchetypeObject = 0x00000020,
	RF_Transient = 0x00000040,
	RF_MarkAsRootSet = 0x00000080,
	RF_TagGarbageTemp = 0x00000100,
	RF_NeedInitialization = 0x00000200,
	RF_NeedLoad = 0x00000400,
	RF_KeepForCooker = 0x00000800,
	RF_NeedPostLoad = 0x00001000,
	RF_NeedPostLoadSubobjects = 0x00002000,
	RF_NewerVersionExists = 0x00004000,
	RF_BeginDestroyed = 0x00008000,
	RF_FinishDestroyed = 0x00010000,
	RF_BeingRegenerated = 0x00020000,
	RF_DefaultSubObject = 0x00040000,
	RF_WasLoaded = 0x00080000,
	RF_TextExportTransient = 0x00100000,
	RF_LoadCompleted = 0x00200000,
	RF_InheritableComponentTemplate = 0x00400000,
	RF_DuplicateTransient = 0x00800000,
	RF_StrongRefOnFrame = 0x01000000,
	RF_NonPIEDuplicateTransient = 0x02000000,
	RF_Dynamic = 0x04000000,
	// Highest bit in use. The flags fill bits 0 to 27 without a gap, which is exactly what
	// RF_AllFlags (0x0fffffff) covers; a new flag at 0x10000000 would need that mask widened too.
	RF_WillBeLoaded = 0x08000000,
};
ENUM_CLASS_FLAGS_VE(EObjectFlags)

#define RF_AllFlags ((EObjectFlags)0x0fffffff)

// Flags an object created inside another object's constructor inherits from it.
#define RF_PropagateToSubObjects ((EObjectFlags)(RF_Public | RF_ArchetypeObject | RF_Transactional | RF_Transient))

enum EClassFlags : uint32
{
	CLASS_None = 0x00000000u,
	CLASS_Abstract = 0x00000001u,
	CLASS_DefaultConfig = 0x00000002u,
	CLASS_Config = 0x00000004u,
	CLASS_Transient = 0x00000008u,
	CLASS_Parsed = 0x00000010u,
	CLASS_MatchedSerializers = 0x00000020u,
	CLASS_ProjectUserConfig = 0x00000040u,
	CLASS_Native = 0x00000080u,
	CLASS_NoExport = 0x00000100u,
	CLASS_NotPlaceable = 0x00000200u,
	CLASS_PerObjectConfig = 0x00000400u,
	CLASS_ReplicationDataIsSetUp = 0x00000800u,
	CLASS_EditInlineNew = 0x00001000u,
	CLASS_CollapseCategories = 0x00002000u,
	CLASS_Interface = 0x00004000u,
	CLASS_CustomConstructor = 0x00008000u,
	CLASS_Const = 0x00010000u,
	CLASS_LayoutChanging = 0x00020000u,
	CLASS_CompiledFromBlueprint = 0x00040000u,
	CLASS_MinimalAPI = 0x00080000u,
	CLASS_RequiredAPI = 0x00100000u,
	CLASS_DefaultToInstanced = 0x00200000u,
	CLASS_TokenStreamAssembled = 0x00400000u,
	CLASS_HasInstancedReference = 0x00800000u,
	CLASS_Hidden = 0x01000000u,
	CLASS_Deprecated = 0x02000000u,
	CLASS_HideDropDown = 0x04000000u,
	CLASS_GlobalUserConfig = 0x08000000u,
	CLASS_Intrinsic = 0x10000000u,
	CLASS_Constructed = 0x20000000u,
	CLASS_ConfigDoNotCheckDefaults = 0x40000000u,
	// The top bit fits only because the underlying type is unsigned. All 32 bits are now taken, so
	// one more class flag means a wider type here and wherever the value is stored.
	CLASS_NewerVersionExists = 0x80000000u,
};
ENUM_CLASS_FLAGS_VE(EClassFlags)

enum EClassCastFlags : uint64
{
	CASTCLASS_None = 0,
};

// As wide as EPropertyFlags, so a mask can be held as a plain integer without losing its upper
// half.
typedef uint64 EPropertyFlags_t;
enum EPropertyFlags : uint64
{
	// The bits below are not contiguous: 0x1000 and 0x8000, for example, have no name here. Don't
	// derive a flag from its position in the list.
	CPF_None = 0,
	CPF_Edit = 0x0000000000000001ull,
	CPF_ConstParm = 0x0000000000000002ull,
	CPF_BlueprintVisible = 0x0000000000000004ull,
	CPF_ExportObject = 0x0000000000000008ull,
	CPF_BlueprintReadOnly = 0x0000000000000010ull,
	CPF_Net = 0x0000000000000020ull,
	CPF_EditFixedSize = 0x0000000000000040ull,
	CPF_Parm = 0x0000000000000080ull,
	CPF_OutParm = 0x0000000000000100ull,
	CPF_ZeroConstructor = 0x0000000000000200ull,
	// A return value carries this together with CPF_Parm and CPF_OutParm, 0x80 | 0x100 | 0x400 =
	// 0x580, as SetReturn in the run-time function builder does. Code that collects output
	// parameters by CPF_OutParm alone will therefore pick up the return value as well.
	CPF_ReturnParm = 0x0000000000000400ull,
	CPF_DisableEditOnTemplate = 0x0000000000000800ull,
	CPF_Transient = 0x0000000000002000ull,
	CPF_Config = 0x0000000000004000ull,
	CPF_DisableEditOnInstance = 0x0000000000010000ull,
	CPF_EditConst = 0x0000000000020000ull,
	CPF_GlobalConfig = 0x0000000000040000ull,
	CPF_InstancedReference = 0x0000000000080000ull,
	CPF_DuplicateTransient = 0x0000000000200000ull,
	CPF_SaveGame = 0x0000000001000000ull,
	CPF_NoClear = 0x0000000002000000ull,
	CPF_ReferenceParm = 0x0000000008000000ull,
	CPF_BlueprintAssignable = 0x0000000010000000ull,
	CPF_Deprecated = 0x0000000020000000ull,
	CPF_IsPlainOldData = 0x0000000040000000ull,
	CPF_RepSkip = 0x0000000080000000ull,
	// First flag above 32 bits. Passing property flags through a uint32 would silently drop this
	// one and those after it.
	CPF_RepNotify = 0x0000000100000000ull,
	CPF_Interp = 0x0000000200000000ull,
	CPF_NonTransactional = 0x0000000400000000ull,
	CPF_EditorOnly = 0x0000000800000000ull,
	CPF_NoDestructor = 0x0000001000000000ull,
	CPF_AutoWeak = 0x0000004000000000ull,
	CPF_ContainsInstancedReference = 0x0000008000000000ull,
	CPF_AssetRegistrySearchable = 0x0000010000000000ull,
	CPF_SimpleDisplay = 0x0000020000000000ull,
	CPF_AdvancedDisplay = 0x0000040000000000ull,
	CPF_Protected = 0x0000080000000000ull,
	CPF_BlueprintCallable = 0x0000100000000000ull,
	CPF_BlueprintAuthorityOnly = 0x0000200000000000ull,
	CPF_TextExportTransient = 0x0000400000000000ull,
	CPF_NonPIEDuplicateTransient = 0x0000800000000000ull,
	CPF_ExposeOnSpawn = 0x0001000000000000ull,
	CPF_PersistentInstance = 0x0002000000000000ull,
	// CreateProperty adds this for TSubclassOf, weak, soft and script interface members, whose
	// value is a wrapper type. Raw object pointers don't get it from there.
	CPF_UObjectWrapper = 0x0004000000000000ull,
	// CreateProperty sets this on map keys and set elements, the values a container has to hash.
	CPF_HasGetValueTypeHash = 0x0008000000000000ull,
	CPF_NativeAccessSpecifierPublic = 0x0010000000000000ull,
	CPF_NativeAccessSpecifierProtected = 0x0020000000000000ull,
	CPF_NativeAccessSpecifierPrivate = 0x0040000000000000ull,
	CPF_SkipSerialization = 0x0080000000000000ull,
};
ENUM_CLASS_FLAGS_VE(EPropertyFlags)

enum EFunctionFlags : uint32
{
	FUNC_None = 0x00000000,
	FUNC_Final = 0x00000001,
	FUNC_RequiredAPI = 0x00000002,
	FUNC_BlueprintAuthorityOnly = 0x00000004,
	FUNC_BlueprintCosmetic = 0x00000008,
	// FUNC_NetFuncFlags joins this with the reliable, server, client and multicast bits, giving
	// 0x012040C0. FUNC_NetRequest, FUNC_NetResponse and FUNC_NetValidate are outside that mask and
	// have to be tested separately.
	FUNC_Net = 0x00000040,
	FUNC_NetReliable = 0x00000080,
	FUNC_NetRequest = 0x00000100,
	FUNC_Exec = 0x00000200,
	FUNC_Native = 0x00000400,
	FUNC_Event = 0x00000800,
	FUNC_NetResponse = 0x00001000,
	FUNC_Static = 0x00002000,
	FUNC_NetMulticast = 0x00004000,
	FUNC_UbergraphFunction = 0x00008000,
	FUNC_MulticastDelegate = 0x00010000,
	FUNC_Public = 0x00020000,
	FUNC_Private = 0x00040000,
	FUNC_Protected = 0x00080000,
	FUNC_Delegate = 0x00100000,
	FUNC_NetServer = 0x00200000,
	FUNC_HasOutParms = 0x00400000,
	FUNC_HasDefaults = 0x00800000,
	FUNC_NetClient = 0x01000000,
	FUNC_DLLImport = 0x02000000,
	FUNC_BlueprintCallable = 0x04000000,
	FUNC_BlueprintEvent = 0x08000000,
	FUNC_BlueprintPure = 0x10000000,
	FUNC_EditorOnly = 0x20000000,
	FUNC_Const = 0x40000000,
	FUNC_NetValidate = 0x80000000,
	// Sets every bit, including 0x10 and 0x20, which have no enumerator in this list.
	FUNC_AllFlags = 0xFFFFFFFF,
};
ENUM_CLASS_FLAGS_VE(EFunctionFlags)

#define FUNC_NetFuncFlags ((EFunctionFlags)(FUNC_Net | FUNC_NetReliable | FUNC_NetServer | FUNC_NetClient | FUNC_NetMulticast))

enum EStructFlags : uint32
{
	STRUCT_NoFlags = 0x00000000,
	STRUCT_Native = 0x00000001,
	STRUCT_IdenticalNative = 0x00000002,
	STRUCT_HasInstancedReference = 0x00000004,
	STRUCT_NoExport = 0x00000008,
	STRUCT_Atomic = 0x00000010,
	STRUCT_Immutable = 0x00000020,
	STRUCT_AddStructReferencedObjects = 0x00000040,
	// Values jump from 0x40 to 0x200 here, and again from 0x20000 to 0x400000 further down, so the
	// numbering can't be continued by counting entries.
	STRUCT_RequiredAPI = 0x00000200,
	STRUCT_NetSerializeNative = 0x00000400,
	STRUCT_SerializeNative = 0x00000800,
	STRUCT_CopyNative = 0x00001000,
	STRUCT_IsPlainOldData = 0x00002000,
	STRUCT_NoDestructor = 0x00004000,
	STRUCT_ZeroConstructor = 0x00008000,
	STRUCT_ExportTextItemNative = 0x00010000,
	STRUCT_ImportTextItemNative = 0x00020000,
	STRUCT_NetDeltaSerializeNative = 0x00400000,
};
ENUM_CLASS_FLAGS_VE(EStructFlags)

// Text import/export flags.
enum EPropertyPortFlags : uint32
{
	// This enum gets no ENUM_CLASS_FLAGS_VE, so combining two values with | gives a plain uint32
	// that must be cast back before it can be passed as EPropertyPortFlags.
	PPF_None = 0,
	PPF_Localized = 0x00000001,
	PPF_Delimited = 0x00000002,
	PPF_CheckReferences = 0x00000004,
	PPF_ExportsNotFullyQualified = 0x00000008,
	PPF_AttemptNonQualifiedSearch = 0x00000010,
	PPF_RestrictImportTypes = 0x00000020,
	PPF_Copy = 0x00000400,
	PPF_IncludeTransient = 0x00000800,
	PPF_ExternalEditor = 0x00080000,
	PPF_SimpleObjectText = 0x00200000,
};

namespace EFieldIteratorFlags
{
	// Three separate enum types rather than three bools: passing the options in the wrong order
	// fails to compile, and the call site shows what was chosen. Each exclude value is 0 and each
	// include value 1, so they also work as conditions.
	enum SuperClassFlags
	{
		ExcludeSuper = 0,
		IncludeSuper
	};
	enum DeprecatedPropertyFlags
	{
		ExcludeDeprecated = 0,
		IncludeDeprecated
	};
	enum InterfaceClassFlags
	{
		ExcludeInterfaces = 0,
		IncludeInterfaces
	};
}

namespace FunctionCallspace
{
	enum Type
	{
		// Absorbed is the absence of both bits, so compare for equality instead of testing with &.
		// Remote and Local are independent bits, and 0x1 | 0x2 = 0x3 expresses both at once.
		Absorbed = 0x0,
		Remote = 0x1,
		Local = 0x2
	};
}

// Argument for StaticFindObject meaning "in any package".
#define ANY_PACKAGE ((UObject*)-1)

// Constructs the object of class ThisClass under construction with whichever
// constructor the class has.
#define VE_CONSTRUCT_OBJECT_BODY(X)                                                          \
	[](const FObjectInitializer& Init, auto* Tag) {                                           \
		using T = std::remove_pointer_t<decltype(Tag)>;                                       \
		if constexpr (std::is_abstract_v<T>)                                                  \
		{                                                                                     \
			checkf(false, TEXT("cannot construct an abstract C++ class"));                    \
		}                                                                                     \
		else if constexpr (requires { T(Init); })                                             \
		{                                                                                     \
			new ((void*)Init.GetObj()) T(Init);                                               \
		}                                                                                     \
		else                                                                                  \
		{                                                                                     \
			new ((void*)Init.GetObj()) T();                                                   \
		}                                                                                     \
	}(X, (ThisClass*)nullptr)
