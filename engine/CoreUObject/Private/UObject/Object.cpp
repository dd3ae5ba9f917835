/*
 * Implements what a finished UObject can do: report its identity, change its lifecycle marks, find
 * its archetype and dispatch to functions and interfaces. Most answers come from walking the outer
 * chain or the class chain, or from FUObjectInternals, which finds objects by outer and name and
 * holds the item with the pending-kill, unreachable and root bits. Destruction goes through two
 * guarded steps that must run in order, ConditionalBeginDestroy and then ConditionalFinishDestroy.
 */
#include "UObject/Object.h"

#include "UObject/UObjectInternals.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"
#include "UObject/Package.h"
#include "UObject/PrimaryAssetId.h"

#include <new>
#include <unordered_map>
#include <cstring>

UObject::UObject() = default;
UObject::UObject(const FObjectInitializer&) {}
UObject::~UObject() = default;

void UObject::__DefaultConstructor(const FObjectInitializer& X)
{
	InternalConstructor<UObject>(X);
}

FString UObject::GetName() const
{
	return GetFName().ToString();
}

FString UObject::GetPathName(const UObject* StopOuter) const
{
	if (this == StopOuter)
	{
		return TEXT("None");
	}
	FString Result;
	UObject* Outer = GetOuter();
	if (Outer && Outer != StopOuter)
	{
		Result = Outer->GetPathName(StopOuter);
		UObject* OuterOuter = Outer->GetOuter();
		// A colon marks the step from a package's direct child into that child's contents; other
		// steps use a dot. With package /Game/Map holding World, World holding Level and Level
		// holding Actor, Actor's path is /Game/Map.World:Level.Actor.
		const bool bColon = !Outer->IsA(UPackage::StaticClass()) && OuterOuter && OuterOuter->IsA(UPackage::StaticClass());
		Result += bColon ? TEXT(":") : TEXT(".");
	}
	Result += GetName();
	return Result;
}

FString UObject::GetFullName(const UObject* StopOuter) const
{
	return GetClass()->GetName() + TEXT(" ") + GetPathName(StopOuter);
}

UPackage* UObject::GetOutermost() const
{
	const UObject* Top = this;
	while (Top->GetOuter())
	{
		Top = Top->GetOuter();
	}
	// The topmost object may be something other than a package, for example a class not yet placed
	// in one, so callers must handle null.
	return Top->IsA(UPackage::StaticClass()) ? (UPackage*)Top : nullptr;
}

UObject* UObject::GetTypedOuter(UClass* Target) const
{
	for (UObject* O = GetOuter(); O; O = O->GetOuter())
	{
		if (O->IsA(Target))
		{
			return O;
		}
	}
	return nullptr;
}

bool UObject::IsIn(const UObject* SomeOuter) const
{
	for (UObject* O = GetOuter(); O; O = O->GetOuter())
	{
		if (O == SomeOuter)
		{
			return true;
		}
	}
	return false;
}

bool UObject::IsA(const UClass* SomeBase) const
{
	return SomeBase && GetClass() && GetClass()->IsChildOf(SomeBase);
}

void UObject::MarkPendingKill()
{
	if (FUObjectItem* Item = FUObjectInternals::ItemOf(this))
	{
		Item->bPendingKill = true;
	}
}

void UObject::ClearPendingKill()
{
	if (FUObjectItem* Item = FUObjectInternals::ItemOf(this))
	{
		Item->bPendingKill = false;
	}
}

bool UObject::IsPendingKill() const
{
	FUObjectItem* Item = FUObjectInternals::ItemOf(this);
	// An object without an item counts as dead here and in the two queries below, while IsRooted
	// answers false for it.
	return !Item || Item->bPendingKill;
}

bool UObject::IsUnreachable() const
{
	FUObjectItem* Item = FUObjectInternals::ItemOf(this);
	return !Item || Item->bUnreachable;
}

bool UObject::IsPendingKillOrUnreachable() const
{
	FUObjectItem* Item = FUObjectInternals::ItemOf(this);
	return !Item || Item->bPendingKill || Item->bUnreachable || HasAnyFlags(RF_BeginDestroyed);
}

void UObject::AddToRoot()
{
	if (FUObjectItem* Item = FUObjectInternals::ItemOf(this))
	{
		Item->bRooted = true;
	}
}

void UObject::RemoveFromRoot()
{
	if (FUObjectItem* Item = FUObjectInternals::ItemOf(this))
	{
		Item->bRooted = false;
	}
}

bool UObject::IsRooted() const
{
	FUObjectItem* Item = FUObjectInternals::ItemOf(this);
	return Item && Item->bRooted;
}

bool UObject::Rename(const TCHAR* InName, UObject* NewOuter, uint32 Flags)
{
	UObject* Outer = NewOuter ? NewOuter : GetOuter();
	// With no name given, a move to a new outer keeps the current name, and a call without either
	// argument picks a fresh unique one. A null NewOuter means "stay where you are", so this
	// method cannot detach an object from its outer.
	FName NewName = InName ? FName(InName) : (NewOuter ? GetFName() : MakeUniqueObjectName(Outer, GetClass()));
	if (UObject* Existing = FUObjectInternals::FindByOuterAndName(Outer, NewName, nullptr, false))
	{
		// Finding the object itself is no collision, so renaming to the current name succeeds.
		if (Existing != this)
		{
			return false;
		}
	}
	// Tested after the collision check, so a dry run gives the same answer as a real rename but
	// moves nothing.
	if (Flags & REN_Test)
	{
		return true;
	}
	FUObjectInternals::SetOuterAndName(this, Outer, NewName);
	return true;
}

void UObject::PostInitProperties() {}
void UObject::PostLoad() {}
void UObject::BeginDestroy() {}
void UObject::FinishDestroy() {}

void UObject::Serialize(FArchive& Ar)
{
	GetClass()->SerializeTaggedProperties(Ar, (uint8*)this, GetClass(), nullptr);
}

bool UObject::ConditionalBeginDestroy()
{
	if (HasAnyFlags(RF_BeginDestroyed))
	{
		return false;
	}
	// The flag is set before the virtual call, so a nested call returns false and BeginDestroy
	// runs once.
	SetFlags(RF_BeginDestroyed);
	BeginDestroy();
	return true;
}

bool UObject::ConditionalFinishDestroy()
{
	if (!HasAnyFlags(RF_BeginDestroyed) || HasAnyFlags(RF_FinishDestroyed))
	{
		return false;
	}
	SetFlags(RF_FinishDestroyed);
	FinishDestroy();
	return true;
}

bool UObject::IsTemplate(EObjectFlags TemplateTypes) const
{
	// The walk starts at the object itself and goes outwards, so a subobject of a default object
	// counts as a template even if it lacks the flag.
	for (const UObject* O = this; O; O = O->GetOuter())
	{
		if (O->HasAnyFlags(TemplateTypes))
		{
			return true;
		}
	}
	return false;
}

UObject* UObject::GetArchetype() const
{
	if (HasAnyFlags(RF_ClassDefaultObject))
	{
		UClass* Super = GetClass()->GetSuperClass();
		return Super ? Super->GetDefaultObject() : nullptr;
	}
	// A default subobject's archetype is the object of the same name inside its outer's archetype.
	// Mesh inside an instance of Foo resolves to Mesh inside Default__Foo; if there is none, the
	// subobject's own class default is used.
	if (HasAnyFlags(RF_DefaultSubObject) && GetOuter())
	{
		if (UObject* OuterArchetype = GetOuter()->GetArchetype())
		{
			if (UObject* Sub = FUObjectInternals::FindByOuterAndName(OuterArchetype, GetFName(), nullptr, false))
			{
				return Sub;
			}
		}
	}
	return GetClass()->GetDefaultObject();
}

UObject* UObject::GetDefaultObject() const
{
	return GetClass()->GetDefaultObject();
}

UObject* UObject::GetDefaultSubobjectByName(FName Name) const
{
	UObject* Sub = FUObjectInternals::FindByOuterAndName(this, Name, nullptr, false);
	return Sub && Sub->HasAnyFlags(RF_DefaultSubObject) ? Sub : nullptr;
}

UFunction* UObject::FindFunction(FName Name) const
{
	return GetClass()->FindFunctionByName(Name);
}

UFunction* UObject::FindFunctionChecked(FName Name) const
{
	UFunction* Function = FindFunction(Name);
	checkf(Function, TEXT("function %s not found on %s"), *Name.ToString(), *GetFullName());
	return Function;
}

void UObject::ProcessEvent(UFunction* Function, void* Parms)
{
	if (!Function || HasAnyFlags(RF_BeginDestroyed))
	{
		return;
	}
	Function->Invoke(this, Parms);
}

bool UObject::IsSupportedForNetworking() const
{
	return IsNameStableForNetworking();
}

bool UObject::IsNameStableForNetworking() const
{
	return HasAnyFlags((EObjectFlags)(RF_WasLoaded | RF_DefaultSubObject)) || IsA(UClass::StaticClass()) || HasAnyFlags(RF_ClassDefaultObject);
}

bool UObject::IsFullNameStableForNetworking() const
{
	if (GetOuter() && !GetOuter()->IsNameStableForNetworking())
	{
		return false;
	}
	return IsNameStableForNetworking();
}

void* UObject::GetInterfaceAddress(UClass* InterfaceClass)
{
	if (!InterfaceClass)
	{
		return nullptr;
	}
	// Searches from the most derived class upwards, so a subclass's entry is found before an
	// inherited one. Entries without a cast function are passed over, because the interface
	// address can only be computed through it.
	for (const UClass* C = GetClass(); C; C = C->GetSuperClass())
	{
		for (const FImplementedInterface& I : C->Interfaces)
		{
			if (I.Class && I.Class->IsChildOf(InterfaceClass) && I.CastToInterface)
			{
				return I.CastToInterface(this);
			}
		}
	}
	return nullptr;
}

bool UObject::Implements(UClass* InterfaceClass) const
{
	return GetClass()->ImplementsInterface(InterfaceClass);
}

FPrimaryAssetId UObject::GetPrimaryAssetId() const
{
	return FPrimaryAssetId();
}

bool IsValid(const UObject* Test)
{
	// Checks for null and pending kill only; IsPendingKillOrUnreachable also covers unreachable
	// objects and those whose destruction has begun.
	return Test && !Test->IsPendingKill();
}
