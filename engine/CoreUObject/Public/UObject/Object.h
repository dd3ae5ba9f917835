/*
 * Declares the root class of reflected objects, which adds identity, flags, life-cycle hooks,
 * function calls and networking hooks to UObjectBase. The typed templates pass T::StaticClass() to
 * an untyped version, so reflected classes rather than C++ RTTI decide the result. The hooks with
 * inline bodies do nothing or give a neutral answer, such as no world or a local callspace, and
 * subclasses override those they need. The flag helpers all work on the shared ObjectFlags bits.
 */
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "UObject/UObjectBase.h"
#include "UObject/UObjectGlobals.h"

class UFunction;
class FProperty;
class FArchive;
class UWorld;
struct FLifetimeProperty;
struct FOutParmRec;
struct FFrame;
struct FPropertyChangedEvent;
// A forward declaration is enough to declare GetPrimaryAssetId(), even though it returns by value.
// Code that calls or overrides it needs the full type from PrimaryAssetId.h.
struct FPrimaryAssetId;

enum class EDataValidationResult : uint8
{
	// Invalid has the value 0, so zeroed memory reads as a failure and not as NotValidated.
	Invalid,
	Valid,
	NotValidated,
};

// Invalid wins over Valid, Valid over NotValidated.
inline EDataValidationResult CombineDataValidationResults(EDataValidationResult A, EDataValidationResult B)
{
	// Tested first, so one failure decides the result whichever argument holds it.
	if (A == EDataValidationResult::Invalid || B == EDataValidationResult::Invalid) return EDataValidationResult::Invalid;
	if (A == EDataValidationResult::Valid || B == EDataValidationResult::Valid) return EDataValidationResult::Valid;
	// Reached only when both inputs are NotValidated. That makes it the neutral start value for
	// combining many results: NotValidated with Valid gives Valid.
	return EDataValidationResult::NotValidated;
}

class COREUOBJECT_API UObject : public UObjectBase
{
public:
	typedef UObject ThisClass;
	// Super names UObject itself here, not UObjectBase, so a template that climbs the Super
	// typedefs has to stop at UObject or it never ends.
	typedef UObject Super;
	static UClass* StaticClass();
	static constexpr const TCHAR* StaticPackage() { return TEXT("/Script/CoreUObject"); }
	static constexpr EClassFlags StaticClassFlags = CLASS_Native;

	UObject();
	explicit UObject(const FObjectInitializer& ObjectInitializer);
	virtual ~UObject();

	// Identity
	FString GetName() const;
	void GetName(FString& Out) const { Out = GetName(); }
	FString GetPathName(const UObject* StopOuter = nullptr) const;
	FString GetFullName(const UObject* StopOuter = nullptr) const;
	UPackage* GetOutermost() const;
	UPackage* GetPackage() const { return GetOutermost(); }
	UObject* GetTypedOuter(UClass* Target) const;
	template <class T>
	T* GetTypedOuter() const { return static_cast<T*>(GetTypedOuter(T::StaticClass())); }
	bool IsIn(const UObject* SomeOuter) const;
	// Null unless a subclass knows its world, so callers have to handle null.
	virtual UWorld* GetWorld() const { return nullptr; }

	bool IsA(const UClass* SomeBase) const;
	template <class T>
	bool IsA() const { return IsA(T::StaticClass()); }

	// Flags
	bool HasAnyFlags(EObjectFlags Flags) const { return (ObjectFlags & Flags) != 0; }
	// With flags 0101 and a query of 0011, HasAnyFlags is true and this is false. An empty query
	// gives the opposite pair: false there, true here.
	bool HasAllFlags(EObjectFlags Flags) const { return (ObjectFlags & Flags) == Flags; }
	void SetFlags(EObjectFlags Flags) { ObjectFlags |= Flags; }
	void ClearFlags(EObjectFlags Flags) { ObjectFlags &= ~Flags; }
	EObjectFlags GetMaskedFlags(EObjectFlags Mask = RF_AllFlags) const { return ObjectFlags & Mask; }

	void MarkPendingKill();
	void ClearPendingKill();
	bool IsPendingKill() const;
	bool IsPendingKillOrUnreachable() const;
	bool IsUnreachable() const;
	// A rooted object survives garbage collection even when nothing refers to it, so it stays in
	// memory until RemoveFromRoot() is called.
	void AddToRoot();
	void RemoveFromRoot();
	bool IsRooted() const;

	bool Rename(const TCHAR* NewName = nullptr, UObject* NewOuter = nullptr, uint32 Flags = 0);

	// Life cycle
	virtual void PostInitProperties();
	virtual void PostLoad();
	// Destruction has two phases: BeginDestroy starts the release of resources and FinishDestroy
	// completes it later. An override of either must call the Super version.
	virtual void BeginDestroy();
	virtual void FinishDestroy();
	virtual void Serialize(FArchive& Ar);
	virtual void PostEditChangeProperty(FPropertyChangedEvent& Event) {}
	// Asked by the map loader once content has set the object's values; Invalid adds why.
	virtual EDataValidationResult IsDataValid(TArray<FText>& ValidationErrors) { return EDataValidationResult::NotValidated; }
	bool ConditionalBeginDestroy();
	bool ConditionalFinishDestroy();

	// Defaults and archetypes
	bool IsTemplate(EObjectFlags TemplateTypes = (EObjectFlags)(RF_ArchetypeObject | RF_ClassDefaultObject)) const;
	UObject* GetArchetype() const;
	UObject* GetDefaultObject() const;
	UObject* GetDefaultSubobjectByName(FName Name) const;

	// Functions
	UFunction* FindFunction(FName Name) const;
	UFunction* FindFunctionChecked(FName Name) const;
	// Parms is untyped, so the caller must pass a block laid out exactly as the function's
	// parameters.
	virtual void ProcessEvent(UFunction* Function, void* Parms);

	// Remote calls: generated stubs ask for the callspace and route accordingly.
	virtual int32 GetFunctionCallspace(UFunction* Function, FFrame* Stack) { return FunctionCallspace::Local; }
	// False reports that nothing was sent, which matches the Local default of
	// GetFunctionCallspace. A class that answers with a remote callspace needs to override this as
	// well, or its remote calls go nowhere.
	virtual bool CallRemoteFunction(UFunction* Function, void* Parms, FOutParmRec* OutParms, FFrame* Stack) { return false; }

	// Networking
	virtual bool IsSupportedForNetworking() const;
	virtual bool IsNameStableForNetworking() const;
	virtual bool IsFullNameStableForNetworking() const;
	// Overrides append to the array. The base adds nothing, so by default no property is
	// replicated.
	virtual void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const {}

	// Interfaces
	void* GetInterfaceAddress(UClass* InterfaceClass);
	// Reuses the non-const lookup and makes the result const again through the return type.
	const void* GetInterfaceAddress(UClass* InterfaceClass) const { return const_cast<UObject*>(this)->GetInterfaceAddress(InterfaceClass); }
	bool Implements(UClass* InterfaceClass) const;
	// InterfaceType is the I-side class. Its UClassType typedef leads to the U-side, which holds
	// the reflected class to look for.
	template <class InterfaceType>
	bool Implements() const { return Implements(InterfaceType::UClassType::StaticClass()); }

	// Config: the definitions live with the config code.
	void LoadConfig(UClass* ConfigClass = nullptr, const TCHAR* Filename = nullptr, uint32 PropagationFlags = 0, FProperty* PropertyToLoad = nullptr);
	void SaveConfig(uint64 Flags = CPF_Config, const TCHAR* Filename = nullptr, class FConfigCacheIni* Config = nullptr, bool bAllowCopyToDefaultObject = true);

	// Asset identity for the asset manager; invalid unless a class says otherwise.
	virtual FPrimaryAssetId GetPrimaryAssetId() const;

	// Reports objects held outside reflected properties to the collector.
	virtual void AddReferencedObjectsVirtual(class FReferenceCollector& Collector) {}

	// Meant to be called from a constructor, with a name unique within the object. T serves both
	// as the expected type and as the class to create, whereas the internal version takes the two
	// separately.
	template <class T>
	T* CreateDefaultSubobject(FName SubobjectName, bool bTransient = false)
	{
		return static_cast<T*>(CreateDefaultSubobjectInternal(SubobjectName, T::StaticClass(), T::StaticClass(), bTransient));
	}
	UObject* CreateDefaultSubobjectInternal(FName SubobjectName, UClass* ReturnType, UClass* ClassToCreate, bool bTransient);

	static void __DefaultConstructor(const FObjectInitializer& X);
	static void __VTableCtorCaller() {}
};

// True for a non-null object that is not pending kill.
COREUOBJECT_API bool IsValid(const UObject* Test);

// Names that read "None" for a null object.
inline FString GetNameSafe(const UObject* Object) { return Object ? Object->GetName() : FString(TEXT("None")); }
// As in the other two helpers, only null is handled, so any other pointer must refer to a live
// object.
inline FString GetPathNameSafe(const UObject* Object) { return Object ? Object->GetPathName() : FString(TEXT("None")); }
inline FString GetFullNameSafe(const UObject* Object) { return Object ? Object->GetFullName() : FString(TEXT("None")); }
