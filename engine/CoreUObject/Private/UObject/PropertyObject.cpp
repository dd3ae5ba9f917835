// Object references: hard, weak, soft, class and interface properties, exported as
// object paths and resolved on import.
#include "UObject/UnrealType.h"

#include "UObject/UObjectInternals.h"
#include "UObject/Package.h"
#include "UObject/PropertyFactory.h"
#include "UObject/GCObject.h"
#include "UObject/ScriptDelegates.h"
#include "UObject/SoftObjectPtr.h"
#include "UObject/ScriptInterface.h"
#include "Serialization/Archive.h"
#include "Misc/OutputDevice.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

using namespace UE::CoreUObject::Private;

// Stores references to objects in several forms and turns them into paths and back. Import reads a
// path token, looks the object up in memory, loads it if the path is absolute, checks its type and
// only then writes the value; soft references stop after the token and keep the path. Hard and
// weak references check the type again after loading from an archive and become null on a
// mismatch. Interface properties borrow the static path helpers but hold a pair, the object and
// its interface address, which have to be updated together.
FObjectPropertyBase::FObjectPropertyBase(FFieldVariant InOwner, FName InName, EObjectFlags InObjFlags, int32 InOffset, EPropertyFlags InFlags, UClass* InClass, int32 InElementSize, int32 InArrayDim)
	: FProperty(InOwner, InName, InObjFlags, InOffset, InFlags, InElementSize, InArrayDim), PropertyClass(InClass)
{
}

FString FObjectPropertyBase::GetTypeTag() const
{
	// Begins with the name of the property's own class, so kinds of reference that share this
	// method still get different tags for the same target class.
	return FString::Printf(TEXT("%s(%s)"), *GetClass()->GetName(), PropertyClass ? *PropertyClass->GetName() : TEXT("None"));
}

void FObjectPropertyBase::ExportTextItem(FString& ValueStr, const void* PropertyValue, const void*, UObject*, int32 PortFlags, UObject*) const
{
	// Goes through the accessor, so one body serves different storage forms. A reference that
	// resolves to nothing exports as None.
	UObject* Obj = GetObjectPropertyValue(PropertyValue);
	ValueStr += Obj ? Obj->GetPathName() : FString(TEXT("None"));
}

// Accepts three forms: a quoted string, a bare path and Class'path'. Returns the position after
// the token, or null for an unclosed quote. An empty token is not an error here; the importers
// treat it as None.
const TCHAR* FObjectPropertyBase::ReadObjectPathToken(const TCHAR* Buffer, FString& OutPath, int32 PortFlags)
{
	const TCHAR* P = SkipWhitespace(Buffer);
	if (*P == TEXT('"'))
	{
		P = ReadQuotedString(P, OutPath);
		if (!P)
		{
			return nullptr;
		}
	}
	else
	{
		const TCHAR* Start = P;
		// A bare path ends at whitespace or a delimiter, which lets it sit inside a list or
		// struct. An apostrophe also stops it, as the text so far was then a class prefix.
		while (*P && !IsDelimiter(*P) && *P != TEXT(' ') && *P != TEXT('\t') && *P != TEXT('\r') && *P != TEXT('\n') && *P != TEXT('\''))
		{
			++P;
		}
		if (*P == TEXT('\''))
		{
			// Class'/Path/To.Obj'
			const TCHAR* Quote = ++P;
			while (*P && *P != TEXT('\''))
			{
				++P;
			}
			// The text ended before the closing apostrophe.
			if (*P != TEXT('\''))
			{
				return nullptr;
			}
			// The class prefix is dropped without being checked: Texture2D'/Game/A.A' gives
			// /Game/A.A. The importers that resolve the object test its real class instead.
			OutPath = FString(int32(P - Quote), Quote);
			++P;
		}
		else
		{
			OutPath = FString(int32(P - Start), Start);
		}
	}
	OutPath.TrimStartAndEndInline();
	return P;
}

// Object must not be null. OutReason is filled in only on refusal, and a null PropertyClass
// accepts any object.
bool FObjectPropertyBase::AllowObject(UObject* Object, FString& OutReason) const
{
	if (PropertyClass && !Object->IsA(PropertyClass))
	{
		OutReason = FString::Printf(TEXT("%s is not a %s"), *Object->GetPathName(), *PropertyClass->GetName());
		return false;
	}
	return true;
}

bool FClassProperty::AllowObject(UObject* Object, FString& OutReason) const
{
	// This test has to come first, because the cast to UClass below is valid only once it passes.
	if (!Object->IsA(UClass::StaticClass()))
	{
		OutReason = FString::Printf(TEXT("%s is not a class"), *Object->GetPathName());
		return false;
	}
	// The object is itself a class here, so what counts is its ancestry, not its type: IsChildOf,
	// where the base version uses IsA.
	if (MetaClass && !((UClass*)Object)->IsChildOf(MetaClass))
	{
		OutReason = FString::Printf(TEXT("%s is not a subclass of %s"), *Object->GetPathName(), *MetaClass->GetName());
		return false;
	}
	return true;
}

// Searches from cheap to costly: the name as given, then relative to the owner and each of its
// outers in turn, then a load. The first match ends the search. Null means nothing suitable was
// found, and reporting that is left to the caller.
UObject* FObjectPropertyBase::FindImportedObject(const FProperty* Property, UObject* OwnerObject, UClass* ObjectClass, UClass* RequiredMetaClass, const TCHAR* Text, uint32 PortFlags)
{
	if (!Text || !*Text)
	{
		return nullptr;
	}
	UObject* Found = StaticFindObject(ObjectClass, nullptr, Text);
	// A name relative to the owner (its subobjects), to one of its outers (a sibling subobject, as a
	// slot names the widget it holds) or to the owner's package.
	for (UObject* Outer = OwnerObject; !Found && Outer; Outer = Outer->GetOuter())
	{
		Found = StaticFindObject(ObjectClass, Outer, Text);
	}
	// Loading is tried only for absolute paths. The quiet flags are passed because the importers
	// report a failure themselves.
	if (!Found && Text[0] == TEXT('/'))
	{
		Found = StaticLoadObject(ObjectClass, nullptr, Text, nullptr, LOAD_Quiet | LOAD_NoWarn);
	}
	// Applies only when the found object is a class; others pass through.
	// FObjectPropertyBase::ImportText_Internal passes null for the meta class and relies on
	// AllowObject, which also supplies a reason.
	if (Found && RequiredMetaClass && Found->IsA(UClass::StaticClass()) && !((UClass*)Found)->IsChildOf(RequiredMetaClass))
	{
		return nullptr;
	}
	return Found;
}

const TCHAR* FObjectPropertyBase::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const
{
	FString Path;
	const TCHAR* P = ReadObjectPathToken(Buffer, Path, PortFlags);
	if (!P)
	{
		ReportImportError(ErrorText, Buffer, TEXT("bad object path"));
		return nullptr;
	}
	// Clearing a reference is a success, so P is returned and not null.
	if (Path.IsEmpty() || Path.Equals(TEXT("None"), ESearchCase::IgnoreCase))
	{
		SetObjectPropertyValue(Data, nullptr);
		return P;
	}
	const bool bWantsClass = IsA<FClassProperty>();
	// A null meta class is passed so that a class of the wrong family is still found, and the
	// error can say what is wrong with it instead of "cannot find".
	UObject* Found = FindImportedObject(this, OwnerObject, bWantsClass ? UClass::StaticClass() : PropertyClass, nullptr, *Path, PortFlags);
	if (!Found)
	{
		ReportImportError(ErrorText, Buffer, *FString::Printf(TEXT("cannot find %s '%s'"), bWantsClass ? TEXT("class") : TEXT("object"), *Path));
		return nullptr;
	}
	FString Reason;
	// Runs before the write, so an object of the wrong kind leaves the old reference in place.
	if (!AllowObject(Found, Reason))
	{
		ReportImportError(ErrorText, Buffer, *Reason);
		return nullptr;
	}
	SetObjectPropertyValue(Data, Found);
	return P;
}

FObjectProperty::FObjectProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjFlags, int32 InOffset, EPropertyFlags InFlags, UClass* InClass, int32 InArrayDim)
	: TFObjectPropertyBase<UObject*>(InOwner, InName, InObjFlags, InOffset, InFlags, InClass, (int32)sizeof(UObject*), InArrayDim)
{
}

FString FObjectProperty::GetCPPType(FString*, uint32) const
{
	return FString::Printf(TEXT("U%s*"), PropertyClass ? *PropertyClass->GetName() : TEXT("Object"));
}

void FObjectProperty::SerializeItem(FArchive& Ar, void* Value, const void*) const
{
	UObject*& Obj = *(UObject**)Value;
	Ar << Obj;
	// The object's type may no longer suit the property when the data is loaded, so it is checked
	// again. A mismatch becomes null without failing the archive, and Reason is discarded. Saving
	// skips the check.
	if (Ar.IsLoading() && Obj)
	{
		FString Reason;
		if (!AllowObject(Obj, Reason))
		{
			Obj = nullptr;
		}
	}
}

void FObjectProperty::AddReferencedObjectsInValue(void* Value, FReferenceCollector& Collector) const
{
	// Passes the slot itself, not a copy, so the collector can clear the reference in place.
	Collector.AddReferencedObject(*(UObject**)Value, nullptr, this);
}

uint32 FObjectProperty::GetValueTypeHash(const void* Src) const
{
	// Hashes the address, so the result holds only within one run and must not be saved.
	return GetTypeHash((const void*)*(UObject* const*)Src);
}

FClassProperty::FClassProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjFlags, int32 InOffset, EPropertyFlags InFlags, UClass* InMetaClass, int32 InArrayDim)
	: FObjectProperty(InOwner, InName, InObjFlags, InOffset, InFlags, UClass::StaticClass(), InArrayDim), MetaClass(InMetaClass)
{
}

FString FClassProperty::GetCPPType(FString*, uint32) const
{
	// The flag decides between the two spellings of a class reference; the stored value is a
	// UClass pointer in both cases.
	return HasAnyPropertyFlags(CPF_UObjectWrapper) ? FString::Printf(TEXT("TSubclassOf<U%s>"), MetaClass ? *MetaClass->GetName() : TEXT("Object")) : FString(TEXT("UClass*"));
}

FWeakObjectProperty::FWeakObjectProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjFlags, int32 InOffset, EPropertyFlags InFlags, UClass* InClass, int32 InArrayDim)
	: FObjectPropertyBase(InOwner, InName, InObjFlags, InOffset, InFlags, InClass, (int32)sizeof(FWeakObjectPtr), InArrayDim)
{
}

int32 FWeakObjectProperty::GetMinAlignment() const { return (int32)alignof(FWeakObjectPtr); }
FString FWeakObjectProperty::GetCPPType(FString*, uint32) const { return FString::Printf(TEXT("TWeakObjectPtr<U%s>"), PropertyClass ? *PropertyClass->GetName() : TEXT("Object")); }
// Yields null once the target is gone, so export and saving then treat the reference as empty.
UObject* FWeakObjectProperty::GetObjectPropertyValue(const void* A) const { return ((const FWeakObjectPtr*)A)->Get(); }
void FWeakObjectProperty::SetObjectPropertyValue(void* A, UObject* Value) const { *(FWeakObjectPtr*)A = Value; }
// With a null B, a weak pointer whose object has been destroyed equals the default just as an
// unset one does.
bool FWeakObjectProperty::Identical(const void* A, const void* B, uint32) const { return B ? *(const FWeakObjectPtr*)A == *(const FWeakObjectPtr*)B : !((const FWeakObjectPtr*)A)->IsValid(); }
void FWeakObjectProperty::SerializeItem(FArchive& Ar, void* Value, const void*) const
{
	// The archive works on a plain object pointer, so the weak pointer is resolved into a local
	// and set again after loading.
	UObject* Obj = GetObjectPropertyValue(Value);
	Ar << Obj;
	if (Ar.IsLoading())
	{
		FString Reason;
		// The null test comes first because AllowObject dereferences its argument.
		SetObjectPropertyValue(Value, Obj && AllowObject(Obj, Reason) ? Obj : nullptr);
	}
}
uint32 FWeakObjectProperty::GetValueTypeHash(const void* Src) const { return GetTypeHash(*(const FWeakObjectPtr*)Src); }
void FWeakObjectProperty::InitializeValueInternal(void* Dest) const
{
	// Dest is raw memory, so each element is constructed in place before anything assigns to it.
	for (int32 i = 0; i < ArrayDim; ++i) new ((uint8*)Dest + i * ElementSize) FWeakObjectPtr();
}
// Nothing to release: a weak pointer does not own its target.
void FWeakObjectProperty::DestroyValueInternal(void* Dest) const {}
void FWeakObjectProperty::CopyValuesInternal(void* Dest, const void* Src, int32 Count) const
{
	for (int32 i = 0; i < Count; ++i) *(FWeakObjectPtr*)((uint8*)Dest + i * ElementSize) = *(const FWeakObjectPtr*)((const uint8*)Src + i * ElementSize);
}

FSoftObjectProperty::FSoftObjectProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjFlags, int32 InOffset, EPropertyFlags InFlags, UClass* InClass, int32 InArrayDim)
	: FObjectPropertyBase(InOwner, InName, InObjFlags, InOffset, InFlags, InClass, (int32)sizeof(FSoftObjectPtr), InArrayDim)
{
}

int32 FSoftObjectProperty::GetMinAlignment() const { return (int32)alignof(FSoftObjectPtr); }
FString FSoftObjectProperty::GetCPPType(FString*, uint32) const { return FString::Printf(TEXT("TSoftObjectPtr<U%s>"), PropertyClass ? *PropertyClass->GetName() : TEXT("Object")); }
UObject* FSoftObjectProperty::GetObjectPropertyValue(const void* A) const { return ((const FSoftObjectPtr*)A)->Get(); }
// Takes a live object; import and loading assign a path instead and need no object.
void FSoftObjectProperty::SetObjectPropertyValue(void* A, UObject* Value) const { *(FSoftObjectPtr*)A = Value; }
bool FSoftObjectProperty::Identical(const void* A, const void* B, uint32) const
{
	// Compares paths, not resolved objects, so two references to an asset that is not loaded still
	// compare correctly.
	return B ? ((const FSoftObjectPtr*)A)->ToSoftObjectPath() == ((const FSoftObjectPtr*)B)->ToSoftObjectPath() : ((const FSoftObjectPtr*)A)->IsNull();
}
void FSoftObjectProperty::SerializeItem(FArchive& Ar, void* Value, const void*) const
{
	FSoftObjectPtr& Ptr = *(FSoftObjectPtr*)Value;
	// Works on a copy of the path, which serves as the source when saving and as the destination
	// when loading.
	FSoftObjectPath Path = Ptr.ToSoftObjectPath();
	Path.Serialize(Ar);
	if (Ar.IsLoading())
	{
		// Replaces the whole pointer on loading. The target is not loaded here.
		Ptr = Path;
	}
}
void FSoftObjectProperty::ExportTextItem(FString& ValueStr, const void* PropertyValue, const void*, UObject*, int32 PortFlags, UObject*) const
{
	const FSoftObjectPath& Path = ((const FSoftObjectPtr*)PropertyValue)->ToSoftObjectPath();
	if (Path.IsNull())
	{
		// In delimited text an empty quoted string keeps the field visible. ImportText_Internal
		// reads both this and None as a null reference.
		ValueStr += (PortFlags & PPF_Delimited) ? TEXT("\"\"") : TEXT("None");
	}
	else
	{
		// Quotes keep characters in the path from being taken for delimiters around it.
		ValueStr += (PortFlags & PPF_Delimited) ? QuoteString(Path.ToString()) : Path.ToString();
	}
}
// Neither finds nor loads the target, so a path to an asset that does not exist is stored without
// complaint. The owner is therefore not needed.
const TCHAR* FSoftObjectProperty::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject*, FOutputDevice* ErrorText) const
{
	FString Path;
	const TCHAR* P = ReadObjectPathToken(Buffer, Path, PortFlags);
	if (!P)
	{
		ReportImportError(ErrorText, Buffer, TEXT("bad soft object path"));
		return nullptr;
	}
	if (Path.IsEmpty() || Path.Equals(TEXT("None"), ESearchCase::IgnoreCase))
	{
		*(FSoftObjectPtr*)Data = FSoftObjectPath();
		return P;
	}
	// A name relative to an owner could not be resolved later, when the owner is unknown, so only
	// absolute paths are kept. Indexing is valid because an empty path has already returned.
	if (Path[0] != TEXT('/'))
	{
		ReportImportError(ErrorText, Buffer, TEXT("a soft object path starts with '/'"));
		return nullptr;
	}
	*(FSoftObjectPtr*)Data = FSoftObjectPath(Path);
	return P;
}
uint32 FSoftObjectProperty::GetValueTypeHash(const void* Src) const { return GetTypeHash(*(const FSoftObjectPtr*)Src); }
void FSoftObjectProperty::InitializeValueInternal(void* Dest) const
{
	for (int32 i = 0; i < ArrayDim; ++i) new ((uint8*)Dest + i * ElementSize) FSoftObjectPtr();
}
void FSoftObjectProperty::DestroyValueInternal(void* Dest) const
{
	// Unlike a weak pointer, a soft pointer carries a path with its own storage, so each element
	// needs its destructor run.
	for (int32 i = 0; i < ArrayDim; ++i) ((FSoftObjectPtr*)((uint8*)Dest + i * ElementSize))->~FSoftObjectPtr();
}
void FSoftObjectProperty::CopyValuesInternal(void* Dest, const void* Src, int32 Count) const
{
	// Assignment lets both sides keep separate paths; copied bytes would leave them sharing
	// storage.
	for (int32 i = 0; i < Count; ++i) *(FSoftObjectPtr*)((uint8*)Dest + i * ElementSize) = *(const FSoftObjectPtr*)((const uint8*)Src + i * ElementSize);
}

// Stored, exported and imported as a soft object path, with UClass as the property class.
// MetaClass supplies the name inside TSoftClassPtr.
FSoftClassProperty::FSoftClassProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjFlags, int32 InOffset, EPropertyFlags InFlags, UClass* InMetaClass, int32 InArrayDim)
	: FSoftObjectProperty(InOwner, InName, InObjFlags, InOffset, InFlags, UClass::StaticClass(), InArrayDim), MetaClass(InMetaClass)
{
}

FString FSoftClassProperty::GetCPPType(FString*, uint32) const { return FString::Printf(TEXT("TSoftClassPtr<U%s>"), MetaClass ? *MetaClass->GetName() : TEXT("Object")); }

// Derives straight from FProperty, since the value is a FScriptInterface pair and not a lone
// object reference.
FInterfaceProperty::FInterfaceProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjFlags, int32 InOffset, EPropertyFlags InFlags, UClass* InInterfaceClass, int32 InArrayDim)
	: FProperty(InOwner, InName, InObjFlags, InOffset, InFlags, (int32)sizeof(FScriptInterface), InArrayDim), InterfaceClass(InInterfaceClass)
{
}

FString FInterfaceProperty::GetCPPType(FString*, uint32) const { return FString::Printf(TEXT("TScriptInterface<I%s>"), InterfaceClass ? *InterfaceClass->GetName() : TEXT("Interface")); }
FString FInterfaceProperty::GetTypeTag() const { return FString::Printf(TEXT("InterfaceProperty(%s)"), InterfaceClass ? *InterfaceClass->GetName() : TEXT("None")); }
bool FInterfaceProperty::Identical(const void* A, const void* B, uint32) const
{
	// The object alone decides equality, because the interface address is derived from it.
	return ((const FScriptInterface*)A)->GetObject() == (B ? ((const FScriptInterface*)B)->GetObject() : nullptr);
}
void FInterfaceProperty::SerializeItem(FArchive& Ar, void* Value, const void*) const
{
	FScriptInterface& I = *(FScriptInterface*)Value;
	UObject* Obj = I.GetObject();
	// Only the object is archived. An interface address is a place in memory and means nothing in
	// another run.
	Ar << Obj;
	if (Ar.IsLoading())
	{
		// An object whose class does not implement the interface is replaced by null, in line with
		// the type check on hard references.
		if (Obj && InterfaceClass && !Obj->GetClass()->ImplementsInterface(InterfaceClass))
		{
			Obj = nullptr;
		}
		I.SetObject(Obj);
		// Recomputed from the loaded object so that both halves of the pair agree.
		I.SetInterface(Obj ? Obj->GetInterfaceAddress(InterfaceClass) : nullptr);
	}
}
void FInterfaceProperty::ExportTextItem(FString& ValueStr, const void* PropertyValue, const void*, UObject*, int32, UObject*) const
{
	UObject* Obj = ((const FScriptInterface*)PropertyValue)->GetObject();
	ValueStr += Obj ? Obj->GetPathName() : FString(TEXT("None"));
}
const TCHAR* FInterfaceProperty::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const
{
	FString Path;
	const TCHAR* P = FObjectPropertyBase::ReadObjectPathToken(Buffer, Path, PortFlags);
	if (!P)
	{
		ReportImportError(ErrorText, Buffer, TEXT("bad object path"));
		return nullptr;
	}
	FScriptInterface& I = *(FScriptInterface*)Data;
	if (Path.IsEmpty() || Path.Equals(TEXT("None"), ESearchCase::IgnoreCase))
	{
		// Assigning an empty pair clears the object and the interface address together.
		I = FScriptInterface();
		return P;
	}
	// Looks for any UObject, because objects that implement an interface need not share a base
	// class; the interface is tested afterwards.
	UObject* Found = FObjectPropertyBase::FindImportedObject(this, OwnerObject, UObject::StaticClass(), nullptr, *Path, PortFlags);
	if (!Found || (InterfaceClass && !Found->GetClass()->ImplementsInterface(InterfaceClass)))
	{
		// Found tells the two failures apart: an object of the wrong kind, or no object at all.
		// The old pair is still intact at this point.
		ReportImportError(ErrorText, Buffer, Found ? TEXT("object does not implement the interface") : TEXT("cannot find object"));
		return nullptr;
	}
	I.SetObject(Found);
	// Must follow each change of object; otherwise calls through the interface would reach the
	// previous one.
	I.SetInterface(Found->GetInterfaceAddress(InterfaceClass));
	return P;
}
void FInterfaceProperty::AddReferencedObjectsInValue(void* Value, FReferenceCollector& Collector) const
{
	FScriptInterface& I = *(FScriptInterface*)Value;
	// The collector takes a reference it can clear, so the object is handed over in a local
	// variable.
	UObject* Obj = I.GetObject();
	Collector.AddReferencedObject(Obj, nullptr, this);
	if (!Obj)
	{
		// If the collector cleared the local, the change has to be copied back, or the value would
		// keep a pointer to a collected object.
		I.SetObject(nullptr);
	}
}
void FInterfaceProperty::InitializeValueInternal(void* Dest) const
{
	// Constructs each element of the fixed array, so a fresh value holds an empty pair.
	for (int32 i = 0; i < ArrayDim; ++i) new ((uint8*)Dest + i * ElementSize) FScriptInterface();
}
void FInterfaceProperty::CopyValuesInternal(void* Dest, const void* Src, int32 Count) const
{
	// Copies both halves of each pair. The interface address stays correct because the copy refers
	// to the same object.
	for (int32 i = 0; i < Count; ++i) *(FScriptInterface*)((uint8*)Dest + i * ElementSize) = *(const FScriptInterface*)((const uint8*)Src + i * ElementSize);
}
