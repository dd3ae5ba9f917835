// Struct properties: copied, compared and written through their struct's own
// operations, or member by member in the (A=1,B="x") text form.
#include "UObject/UnrealType.h"

#include "UObject/UObjectInternals.h"
#include "UObject/PropertyFactory.h"
#include "UObject/GCObject.h"
#include "UObject/ScriptDelegates.h"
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

// InStruct must be non-null and its layout settled by now, because the element size handed to
// FProperty is read from it here.
FStructProperty::FStructProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjFlags, int32 InOffset, EPropertyFlags InFlags, UScriptStruct* InStruct, int32 InArrayDim)
	: FProperty(InOwner, InName, InObjFlags, InOffset, InFlags, InStruct->GetStructureSize(), InArrayDim), Struct(InStruct)
{
}

int32 FStructProperty::GetMinAlignment() const { return Struct->GetMinAlignment(); }
FString FStructProperty::GetCPPType(FString*, uint32) const { return TEXT("F") + Struct->GetName(); }
FString FStructProperty::GetTypeTag() const { return FString::Printf(TEXT("StructProperty(%s)"), *Struct->GetName()); }

bool FStructProperty::Identical(const void* A, const void* B, uint32 PortFlags) const
{
	// With a real B the struct's own comparison decides; a null B means comparing A against a
	// default-initialised instance, built below.
	if (B)
	{
		return Struct->CompareScriptStruct(A, B, PortFlags);
	}
	TArray<uint8> Temp;
	// The extra alignment bytes leave room to move the start forward and still have the full
	// structure size behind it.
	Temp.SetNumZeroed(Struct->GetStructureSize() + Struct->GetMinAlignment());
	// Rounds the address up to a multiple of the alignment: with 16, 0x1008 plus 15 is 0x1017,
	// which becomes 0x1010. The shift is at most alignment minus one.
	uint8* Aligned = (uint8*)(((UPTRINT)Temp.GetData() + Struct->GetMinAlignment() - 1) / Struct->GetMinAlignment() * Struct->GetMinAlignment());
	Struct->InitializeStruct(Aligned);
	const bool bSame = Struct->CompareScriptStruct(A, Aligned, PortFlags);
	// Temp only frees raw bytes, so whatever the struct's members own has to be released here,
	// before the array goes out of scope.
	Struct->DestroyStruct(Aligned);
	return bSame;
}

void FStructProperty::SerializeItem(FArchive& Ar, void* Value, const void* Defaults) const
{
	FCppStructOps* Ops = Struct->GetCppStructOps();
	// A native serializer replaces the tagged form entirely, and Defaults plays no part on that
	// path.
	if (Ops && Ops->Serialize)
	{
		Ops->Serialize(Ar, Value);
		return;
	}
	// The defaults struct is passed only together with Defaults, so a null Defaults gives null for
	// both arguments.
	Struct->SerializeTaggedProperties(Ar, (uint8*)Value, Defaults ? Struct : nullptr, (uint8*)Defaults);
}

bool FStructProperty::NetSerializeItem(FArchive& Ar, UPackageMap* Map, void* Data, TArray<uint8>* MetaData) const
{
	FCppStructOps* Ops = Struct->GetCppStructOps();
	if (Ops && Ops->NetSerialize)
	{
		// Starts as true, so a native serializer that leaves the flag alone counts as success
		// unless the archive reports an error.
		bool bSuccess = true;
		Ops->NetSerialize(Data, Ar, Map, bSuccess);
		return bSuccess && !Ar.IsError();
	}
	Struct->SerializeBin(Ar, Data);
	return !Ar.IsError();
}

void FStructProperty::ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject*) const
{
	FCppStructOps* Ops = Struct->GetCppStructOps();
	// The native hook can decline by returning false, and the member-by-member form is then
	// appended instead. A hook that declines should therefore leave ValueStr as it found it.
	if (Ops && Ops->ExportTextItem && Ops->ExportTextItem(ValueStr, PropertyValue, DefaultValue, Parent, PortFlags))
	{
		return;
	}
	Struct->ExportStructText(ValueStr, PropertyValue, DefaultValue, Parent, PortFlags);
}

const TCHAR* FStructProperty::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const
{
	FCppStructOps* Ops = Struct->GetCppStructOps();
	const TCHAR* P = nullptr;
	// Unlike export, a native importer has the last word: if it returns null, the member-by-member
	// parser is not tried and the import fails.
	if (Ops && Ops->ImportTextItem)
	{
		P = Ops->ImportTextItem(Buffer, Data, PortFlags, OwnerObject, ErrorText);
	}
	else
	{
		P = Struct->ImportStructText(Buffer, Data, PortFlags, OwnerObject, ErrorText);
	}
	if (!P)
	{
		ReportImportError(ErrorText, Buffer, *FString::Printf(TEXT("bad %s value"), *Struct->GetName()));
	}
	return P;
}

bool FStructProperty::ContainsObjectReference() const
{
	for (TFieldIterator<FProperty> It(Struct); It; ++It)
	{
		// A member that is itself a struct answers through this same method, so nested structs are
		// searched too.
		if (It->ContainsObjectReference())
		{
			return true;
		}
	}
	return false;
}

void FStructProperty::AddReferencedObjectsInValue(void* Value, FReferenceCollector& Collector) const
{
	for (TFieldIterator<FProperty> It(Struct); It; ++It)
	{
		if (It->ContainsObjectReference())
		{
			// Value is a single struct, but a member may be a fixed array: one with ArrayDim 3 has
			// to be visited at indices 0, 1 and 2, or some references would stay hidden from the
			// collector.
			for (int32 i = 0; i < It->ArrayDim; ++i)
			{
				It->AddReferencedObjectsInValue(It->ContainerPtrToValuePtr<void>(Value, i), Collector);
			}
		}
	}
}

// Initialising and destroying cover all ArrayDim elements, copying covers the Count the caller
// gives, and clearing handles one element only.
void FStructProperty::InitializeValueInternal(void* Dest) const { Struct->InitializeStruct(Dest, ArrayDim); }
void FStructProperty::DestroyValueInternal(void* Dest) const { Struct->DestroyStruct(Dest, ArrayDim); }
void FStructProperty::CopyValuesInternal(void* Dest, const void* Src, int32 Count) const { Struct->CopyScriptStruct(Dest, Src, Count); }
void FStructProperty::ClearValueInternal(void* Data) const { Struct->ClearScriptStruct(Data, 1); }
