// Reflection types of Class.h: fields, structs with their property chains and layout,
// script structs, functions and classes. Enums are in ClassEnum.cpp, the helpers that
// build reflection objects for generated code in ClassConstruction.cpp.
#include "UObject/Class.h"

#include "UObject/UObjectInternals.h"
#include "UObject/UnrealType.h"
#include "Serialization/Archive.h"
#include "Misc/OutputDevice.h"
#include "Misc/DateTime.h"
#include "Misc/Timespan.h"

#include <cstring>

using namespace UE::CoreUObject::Private;

namespace UE::CoreUObject::Private
{
	void SetStructAlignment(UStruct* Struct, int32 Alignment)
	{
		Struct->SetMinAlignment(Alignment);
	}
}

// ---------------------------------------------------------------------------
// UField

UClass* UField::GetOwnerClass() const
{
	// The walk starts at the field itself, so a class is its own owner class.
	for (UObject* O = const_cast<UField*>(this); O; O = O->GetOuter())
	{
		if (O->IsA(UClass::StaticClass()))
		{
			return (UClass*)O;
		}
	}
	return nullptr;
}

UStruct* UField::GetOwnerStruct() const
{
	// Every class is also a struct, so for a function inside a class this returns the function
	// itself, not the class.
	for (UObject* O = const_cast<UField*>(this); O; O = O->GetOuter())
	{
		if (O->IsA(UStruct::StaticClass()))
		{
			return (UStruct*)O;
		}
	}
	return nullptr;
}

bool UField::HasMetaData(const TCHAR* Key) const
{
	FName K(Key);
	for (const auto& P : MetaData)
	{
		if (P.Key == K)
		{
			return true;
		}
	}
	return false;
}

const FString& UField::GetMetaData(const TCHAR* Key) const
{
	// A static, because the function returns a reference that must outlive the call. An empty
	// result does not tell a missing key from an empty value; HasMetaData does.
	static const FString Empty;
	FName K(Key);
	for (const auto& P : MetaData)
	{
		if (P.Key == K)
		{
			return P.Value;
		}
	}
	return Empty;
}

void UField::SetMetaData(const TCHAR* Key, const FString& Value)
{
	FName K(Key);
	for (auto& P : MetaData)
	{
		// Overwriting an existing entry keeps each key single, which the lookups rely on since
		// they stop at the first match.
		if (P.Key == K)
		{
			P.Value = Value;
			return;
		}
	}
	MetaData.Add(TPair<FName, FString>(K, Value));
}

// ---------------------------------------------------------------------------
// UStruct

UStruct::~UStruct()
{
	// The struct owns the properties chained to it. Next is read before the delete, as the link is
	// gone afterwards.
	FField* F = ChildProperties;
	while (F)
	{
		FField* Next = F->Next;
		delete F;
		F = Next;
	}
	ChildProperties = nullptr;
}

// A struct counts as a child of itself; a null base gives false.
bool UStruct::IsChildOf(const UStruct* SomeBase) const
{
	if (!SomeBase)
	{
		return false;
	}
	for (const UStruct* S = this; S; S = S->SuperStruct)
	{
		if (S == SomeBase)
		{
			return true;
		}
	}
	return false;
}

// Appends to the chain in declaration order and takes ownership, since the destructor deletes what
// is chained. Next is cleared, so a property must not be in another chain when it is passed in.
void UStruct::AddCppProperty(FProperty* Property)
{
	if (!Property)
	{
		return;
	}
	Property->Next = nullptr;
	if (LastChildProperty)
	{
		LastChildProperty->Next = Property;
	}
	else
	{
		ChildProperties = Property;
	}
	LastChildProperty = Property;
}

FProperty* UStruct::FindPropertyByName(FName InName) const
{
	for (TFieldIterator<FProperty> It(this); It; ++It)
	{
		if (It->GetFName() == InName)
		{
			return *It;
		}
	}
	return nullptr;
}

// Places one property at the next aligned offset and returns it. With PropertiesSize 5, Size 4 and
// Alignment 4 the offset is (5 + 3) / 4 * 4 = 8, and PropertiesSize becomes 12. No padding is
// added after the property; the struct's alignment grows to the strictest one seen.
int32 UStruct::AppendPropertyLayout(int32 Size, int32 Alignment)
{
	Alignment = Alignment < 1 ? 1 : Alignment;
	const int32 Offset = (PropertiesSize + Alignment - 1) / Alignment * Alignment;
	PropertiesSize = Offset + Size;
	if (Alignment > MinAlignment)
	{
		MinAlignment = Alignment;
	}
	return Offset;
}

// Dest is raw memory for ArrayDim elements. It is zeroed first, so bytes between properties have a
// known value, and then each property sets up its own value. Nothing is destroyed here, so live
// values must go through DestroyStruct before.
void UStruct::InitializeStruct(void* Dest, int32 ArrayDim) const
{
	const int32 Stride = GetStructureSize();
	std::memset(Dest, 0, (size_t)(Stride * ArrayDim));
	for (int32 i = 0; i < ArrayDim; ++i)
	{
		for (TFieldIterator<FProperty> It(this); It; ++It)
		{
			It->InitializeValue_InContainer((uint8*)Dest + i * Stride);
		}
	}
}

// Ends the values but does not free Dest; the memory belongs to the caller.
void UStruct::DestroyStruct(void* Dest, int32 ArrayDim) const
{
	const int32 Stride = GetStructureSize();
	for (int32 i = 0; i < ArrayDim; ++i)
	{
		for (TFieldIterator<FProperty> It(this); It; ++It)
		{
			It->DestroyValue_InContainer((uint8*)Dest + i * Stride);
		}
	}
}

// Compares reflected properties only, each element of a fixed array included, and stops at the
// first difference.
bool UStruct::CompareProperties(const void* A, const void* B, uint32 PortFlags) const
{
	for (TFieldIterator<FProperty> It(this); It; ++It)
	{
		for (int32 i = 0; i < It->ArrayDim; ++i)
		{
			if (!It->Identical_InContainer(A, B, i, PortFlags))
			{
				return false;
			}
		}
	}
	return true;
}

void UStruct::CopyProperties(void* Dest, const void* Src) const
{
	for (TFieldIterator<FProperty> It(this); It; ++It)
	{
		It->CopyCompleteValue_InContainer(Dest, Src);
	}
}

namespace
{
	// Asked both when saving and when loading, so a value that would not be written is also not
	// accepted from older data that still contains it. Save games take only properties marked
	// CPF_SaveGame.
	bool SkipInTaggedSerialization(const FProperty* P, const FArchive& Ar)
	{
		if (Ar.IsSaveGame() && !P->HasAnyPropertyFlags(CPF_SaveGame))
		{
			return true;
		}
		return P->HasAnyPropertyFlags(CPF_Transient | CPF_SkipSerialization) || P->IsA<FDelegateProperty>() || P->IsA<FMulticastDelegateProperty>();
	}
}

// Each value is stored as name, type tag, array index, byte size and then its bytes; the name
// "None" ends the list. Since entries carry their own name and size, data can be read after
// properties were added, removed or reordered.
void UStruct::SerializeTaggedProperties(FArchive& Ar, uint8* Data, UStruct* DefaultsStruct, uint8* Defaults, const UObject*) const
{
	if (Ar.IsSaving())
	{
		for (TFieldIterator<FProperty> It(this); It; ++It)
		{
			FProperty* P = *It;
			if (SkipInTaggedSerialization(P, Ar))
			{
				continue;
			}
			// The defaults can be used only if their struct contains this property. For a property
			// added by a child class and defaults of the parent class there is nothing at that
			// offset to compare with, so the value is always written.
			const bool bHaveDefaults = Defaults && DefaultsStruct && DefaultsStruct->IsChildOf(P->GetOwnerStruct());
			for (int32 Index = 0; Index < P->ArrayDim; ++Index)
			{
				void* Value = P->ContainerPtrToValuePtr<void>(Data, Index);
				const void* Default = bHaveDefaults ? P->ContainerPtrToValuePtr<void>(Defaults, Index) : nullptr;
				// Values equal to their default are left out, so on loading Data must already hold
				// the defaults.
				if (Default && P->Identical(Value, Default, 0))
				{
					continue;
				}
				FString Name = P->GetName();
				FString Tag = P->GetTypeTag();
				int32 ArrayIndex = Index;
				int32 Size = 0;
				Ar << Name << Tag << ArrayIndex;
				const int64 SizePos = Ar.Tell();
				// A placeholder: the size is known only after the value is written, so the code
				// returns to fill it in. With SizePos 40, Start 44 and End 52, the number 8 goes
				// to 40 and writing resumes at 52.
				Ar << Size;
				const int64 Start = Ar.Tell();
				P->SerializeItem(Ar, Value, Default);
				const int64 End = Ar.Tell();
				// The patching needs an archive that knows its position and can go back, so one
				// without a usable position ends in an error.
				if (SizePos < 0 || End < Start)
				{
					Ar.SetError();
					return;
				}
				Size = (int32)(End - Start);
				Ar.Seek(SizePos);
				Ar << Size;
				Ar.Seek(End);
			}
		}
		FString None(TEXT("None"));
		Ar << None;
		return;
	}
	if (!Ar.IsLoading())
	{
		return;
	}
	const int64 Total = Ar.TotalSize();
	for (;;)
	{
		FString Name;
		Ar << Name;
		// Tested right after each read; without it a truncated archive that delivers no more names
		// would keep this endless loop running.
		if (Ar.IsError())
		{
			return;
		}
		if (Name == TEXT("None"))
		{
			return;
		}
		FString Tag;
		int32 ArrayIndex = 0;
		int32 Size = 0;
		Ar << Tag << ArrayIndex << Size;
		if (Ar.IsError())
		{
			return;
		}
		const int64 Start = Ar.Tell();
		// The size comes from the data, so it is checked before any seek depends on it. The sum is
		// 64-bit and cannot overflow. A negative Total means the archive does not know its size
		// and the upper limit is not tested.
		if (Size < 0 || Start < 0 || (Total >= 0 && Start + Size > Total))
		{
			Ar.SetError();
			return;
		}
		// FNAME_Find only looks the name up, so unknown names in the data do not fill the name
		// table.
		FName PropName(*Name, FNAME_Find);
		FProperty* P = PropName.IsNone() ? nullptr : FindPropertyByName(PropName);
		if (P && !SkipInTaggedSerialization(P, Ar) && ArrayIndex >= 0 && ArrayIndex < P->ArrayDim && P->GetTypeTag() == Tag)
		{
			P->SerializeItem(Ar, P->ContainerPtrToValuePtr<void>(Data, ArrayIndex), nullptr);
			if (Ar.IsError())
			{
				return;
			}
			const int64 End = Ar.Tell();
			// Reading past the declared size means the entry is corrupt and the next name could
			// not be located. Reading less is tolerated, and the seek below moves to where the
			// next entry starts.
			if (End > Start + Size)
			{
				Ar.SetError();
				return;
			}
			if (End != Start + Size)
			{
				Ar.Seek(Start + Size);
			}
		}
		else
		{
			// Unknown, renamed or re-typed: skip its bytes.
			Ar.Seek(Start + Size);
		}
	}
}

// Writes bare values without names or sizes, so reader and writer must have the same properties in
// the same order. After an error no further value is touched.
void UStruct::SerializeBin(FArchive& Ar, void* Data) const
{
	for (TFieldIterator<FProperty> It(this); It; ++It)
	{
		for (int32 i = 0; i < It->ArrayDim && !Ar.IsError(); ++i)
		{
			It->SerializeItem(Ar, It->ContainerPtrToValuePtr<void>(Data, i), nullptr);
		}
	}
}

// Produces text such as (A=1,B[0]=2,B[1]=3), which ImportStructText reads back. An index appears
// only for fixed arrays, and the importer takes a missing index as 0.
void UStruct::ExportStructText(FString& Out, const void* Data, const void* Defaults, UObject* Parent, int32 PortFlags) const
{
	Out += TEXT("(");
	bool bFirst = true;
	for (TFieldIterator<FProperty> It(this); It; ++It)
	{
		FProperty* P = *It;
		if (P->HasAnyPropertyFlags(CPF_Transient | CPF_TextExportTransient) && !(PortFlags & PPF_IncludeTransient))
		{
			continue;
		}
		for (int32 i = 0; i < P->ArrayDim; ++i)
		{
			if (!bFirst)
			{
				Out += TEXT(",");
			}
			bFirst = false;
			Out += P->GetName();
			if (P->ArrayDim > 1)
			{
				Out += FString::Printf(TEXT("[%d]"), i);
			}
			Out += TEXT("=");
			P->ExportTextItem(Out, P->ContainerPtrToValuePtr<void>(Data, i), nullptr, Parent, PortFlags | PPF_Delimited);
		}
	}
	Out += TEXT(")");
}

// Returns the position after the closing ')', or null on failure. Fields read before a failure
// stay changed in Data, so a caller that needs all or nothing must import into a scratch copy.
// Fields that are not named keep their values.
const TCHAR* UStruct::ImportStructText(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* Owner, FOutputDevice* ErrorText) const
{
	const TCHAR* P = SkipWhitespace(Buffer);
	if (*P != TEXT('('))
	{
		if (ErrorText)
		{
			ErrorText->Logf(TEXT("%s: expected '(' but found '%s'"), *GetName(), *Preview(P));
		}
		return nullptr;
	}
	++P;
	for (;;)
	{
		P = SkipWhitespace(P);
		// Tested at the start of each round, so "()" is valid and so is a comma before the
		// bracket, as in "(A=1,)".
		if (*P == TEXT(')'))
		{
			return P + 1;
		}
		if (*P == 0)
		{
			if (ErrorText)
			{
				ErrorText->Logf(TEXT("%s: missing ')'"), *GetName());
			}
			return nullptr;
		}
		const TCHAR* NameStart = P;
		while (*P && (FChar::IsAlnum(*P) || *P == TEXT('_')))
		{
			++P;
		}
		FString FieldName(int32(P - NameStart), NameStart);
		if (FieldName.IsEmpty())
		{
			if (ErrorText)
			{
				ErrorText->Logf(TEXT("%s: expected a field name at '%s'"), *GetName(), *Preview(P));
			}
			return nullptr;
		}
		int32 Index = 0;
		P = SkipWhitespace(P);
		if (*P == TEXT('['))
		{
			++P;
			Index = 0;
			bool bDigits = false;
			// The bound stops the number at 999999 at most, well inside int32. A longer one leaves
			// a digit where ']' is expected and is refused.
			while (FChar::IsDigit(*P) && Index < 100000)
			{
				Index = Index * 10 + (*P - TEXT('0'));
				++P;
				bDigits = true;
			}
			if (!bDigits || *P != TEXT(']'))
			{
				if (ErrorText)
				{
					ErrorText->Logf(TEXT("%s: bad index for %s"), *GetName(), *FieldName);
				}
				return nullptr;
			}
			++P;
			P = SkipWhitespace(P);
		}
		if (*P != TEXT('='))
		{
			if (ErrorText)
			{
				ErrorText->Logf(TEXT("%s: expected '=' after %s"), *GetName(), *FieldName);
			}
			return nullptr;
		}
		++P;
		FName Name(*FieldName, FNAME_Find);
		FProperty* Prop = Name.IsNone() ? nullptr : FindPropertyByName(Name);
		// An unknown field fails the whole import, unlike tagged serialization: text carries no
		// size by which the value could be skipped.
		if (!Prop)
		{
			if (ErrorText)
			{
				ErrorText->Logf(TEXT("%s: unknown field '%s'"), *GetName(), *FieldName);
			}
			return nullptr;
		}
		if (Index < 0 || Index >= Prop->ArrayDim)
		{
			if (ErrorText)
			{
				ErrorText->Logf(TEXT("%s: index %d out of range for %s"), *GetName(), Index, *FieldName);
			}
			return nullptr;
		}
		P = SkipWhitespace(P);
		// The property consumes its own text and returns where it stopped, which may be after a
		// nested bracketed value handled by this same function.
		P = Prop->ImportText(P, Prop->ContainerPtrToValuePtr<void>(Data, Index), PortFlags | PPF_Delimited, Owner, ErrorText);
		if (!P)
		{
			return nullptr;
		}
		P = SkipWhitespace(P);
		if (*P == TEXT(','))
		{
			++P;
		}
		else if (*P != TEXT(')'))
		{
			if (ErrorText)
			{
				ErrorText->Logf(TEXT("%s: expected ',' or ')' after %s but found '%s'"), *GetName(), *FieldName, *Preview(P));
			}
			return nullptr;
		}
	}
}

// ---------------------------------------------------------------------------
// UScriptStruct

void UScriptStruct::SetCppStructOps(FCppStructOps* Ops)
{
	CppStructOps = Ops;
	if (Ops)
	{
		StructFlags = (EStructFlags)(StructFlags | STRUCT_Native);
		if (Ops->Identical) StructFlags = (EStructFlags)(StructFlags | STRUCT_IdenticalNative);
		if (Ops->Serialize) StructFlags = (EStructFlags)(StructFlags | STRUCT_SerializeNative);
		if (Ops->ExportTextItem) StructFlags = (EStructFlags)(StructFlags | STRUCT_ExportTextItemNative);
		if (Ops->ImportTextItem) StructFlags = (EStructFlags)(StructFlags | STRUCT_ImportTextItemNative);
		if (Ops->bHasNetSerializer) StructFlags = (EStructFlags)(StructFlags | STRUCT_NetSerializeNative);
		if (Ops->bHasNetDeltaSerializer) StructFlags = (EStructFlags)(StructFlags | STRUCT_NetDeltaSerializeNative);
		// The size and alignment of the C++ type replace what was added up from the properties,
		// since the type may have padding or members that are not reflected.
		PropertiesSize = Ops->Size;
		MinAlignment = Ops->Alignment;
	}
}

// With C++ operations the constructor does all the work and the memory is not zeroed first;
// otherwise the property-based version of UStruct is used. DestroyStruct makes the same choice, so
// the two stay a pair.
void UScriptStruct::InitializeStruct(void* Dest, int32 ArrayDim) const
{
	if (!CppStructOps)
	{
		UStruct::InitializeStruct(Dest, ArrayDim);
		return;
	}
	const int32 Stride = GetStructureSize();
	for (int32 i = 0; i < ArrayDim; ++i)
	{
		CppStructOps->Construct((uint8*)Dest + i * Stride);
	}
}

void UScriptStruct::DestroyStruct(void* Dest, int32 ArrayDim) const
{
	if (!CppStructOps)
	{
		UStruct::DestroyStruct(Dest, ArrayDim);
		return;
	}
	const int32 Stride = GetStructureSize();
	for (int32 i = 0; i < ArrayDim; ++i)
	{
		CppStructOps->Destruct((uint8*)Dest + i * Stride);
	}
}

// Dest must hold initialized elements. A C++ type copies itself, including members that are not
// reflected; otherwise only properties are copied.
void UScriptStruct::CopyScriptStruct(void* Dest, const void* Src, int32 ArrayDim) const
{
	const int32 Stride = GetStructureSize();
	for (int32 i = 0; i < ArrayDim; ++i)
	{
		if (CppStructOps)
		{
			CppStructOps->Copy((uint8*)Dest + i * Stride, (const uint8*)Src + i * Stride);
		}
		else
		{
			CopyProperties((uint8*)Dest + i * Stride, (const uint8*)Src + i * Stride);
		}
	}
}

bool UScriptStruct::CompareScriptStruct(const void* A, const void* B, uint32 PortFlags) const
{
	if (CppStructOps && CppStructOps->Identical)
	{
		bool bResult = false;
		// The return value says whether the operation handled the comparison and bResult holds the
		// answer. If it did not, the properties are compared one by one.
		if (CppStructOps->Identical(A, B, PortFlags, bResult))
		{
			return bResult;
		}
	}
	return CompareProperties(A, B, PortFlags);
}

// Destroys before initializing, so what the old values own is released; Dest must therefore hold
// live values, not raw memory.
void UScriptStruct::ClearScriptStruct(void* Dest, int32 ArrayDim) const
{
	DestroyStruct(Dest, ArrayDim);
	InitializeStruct(Dest, ArrayDim);
}

// ---------------------------------------------------------------------------

// ---------------------------------------------------------------------------
// UFunction

FProperty* UFunction::GetReturnProperty() const
{
	for (TFieldIterator<FProperty> It(this); It; ++It)
	{
		if (It->HasAnyPropertyFlags(CPF_ReturnParm))
		{
			return *It;
		}
	}
	return nullptr;
}

UClass* UFunction::GetOwnerClass() const
{
	UObject* Outer = GetOuter();
	// Looks at the direct outer only, unlike UField::GetOwnerClass, so a function whose outer is
	// not a class gives null.
	return Outer && Outer->IsA(UClass::StaticClass()) ? (UClass*)Outer : nullptr;
}

// A runtime body takes precedence over the native function pointer. With neither the call does
// nothing and Parms stays as it was.
void UFunction::Invoke(UObject* Obj, void* Parms) const
{
	if (RuntimeBody)
	{
		RuntimeBody(Obj, Parms);
	}
	else if (Func)
	{
		Func(Obj, Parms);
	}
}

// Call once all parameters are chained. NumParms and the return offset are worked out afresh, with
// 0xFFFF meaning no return value, which itself counts as a parameter. A NativeParmsSize of 12 sets
// both sizes to 12; a negative one means the size comes from the property layout.
void UFunction::FinalizeParameters(int32 NativeParmsSize)
{
	NumParms = 0;
	ReturnValueOffset = 0xFFFF;
	bool bHasOut = false;
	for (TFieldIterator<FProperty> It(this); It; ++It)
	{
		if (!It->HasAnyPropertyFlags(CPF_Parm))
		{
			continue;
		}
		++NumParms;
		if (It->HasAnyPropertyFlags(CPF_ReturnParm))
		{
			ReturnValueOffset = (uint16)It->GetOffset_ForUFunction();
		}
		if (It->HasAnyPropertyFlags(CPF_OutParm))
		{
			bHasOut = true;
		}
	}
	if (bHasOut)
	{
		FunctionFlags = (EFunctionFlags)(FunctionFlags | FUNC_HasOutParms);
	}
	int32 Size = NativeParmsSize >= 0 ? NativeParmsSize : GetStructureSize();
	// At least one byte, so a function without parameters still has a block of nonzero size.
	ParmsSize = (uint16)(Size < 1 ? 1 : Size);
	if (NativeParmsSize >= 0)
	{
		PropertiesSize = NativeParmsSize;
	}
	if (PropertiesSize < 1)
	{
		PropertiesSize = 1;
	}
}

// ---------------------------------------------------------------------------
// UClass

UClass* UClass::GetNativeClass() const
{
	const UClass* C = this;
	while (C && !C->IsNative())
	{
		C = C->GetSuperClass();
	}
	return const_cast<UClass*>(C);
}

bool UClass::ImplementsInterface(const UClass* SomeInterface) const
{
	if (!SomeInterface)
	{
		return false;
	}
	for (const UClass* C = this; C; C = C->GetSuperClass())
	{
		for (const FImplementedInterface& I : C->Interfaces)
		{
			// IsChildOf also accepts an interface that derives from the one asked for. Interfaces
			// of parent classes count as well.
			if (I.Class && I.Class->IsChildOf(SomeInterface))
			{
				return true;
			}
		}
	}
	return false;
}

UFunction* FUObjectInternals::FindInterfaceFunction(const UClass* Class, FName Name)
{
	// The nearest class is searched first and its interfaces in their listed order, so the first
	// match decides when several declare the name.
	for (const UClass* C = Class; C; C = C->GetSuperClass())
	{
		for (const FImplementedInterface& I : C->Interfaces)
		{
			if (I.Class)
			{
				if (UFunction* F = I.Class->FindFunctionByName(Name, EIncludeSuperFlag::IncludeSuper))
				{
					return F;
				}
			}
		}
	}
	return nullptr;
}

// Goes from this class up through its parents, so an override hides the parent's function.
// Interfaces are asked only when the whole chain has no match.
UFunction* UClass::FindFunctionByName(FName InName, EIncludeSuperFlag::Type IncludeSuper) const
{
	for (const UClass* C = this; C; C = C->GetSuperClass())
	{
		if (UFunction* const* Found = C->FuncMap.Find(InName))
		{
			return *Found;
		}
		// Leaves after the first class, so ExcludeSuper does not reach the interface search
		// either.
		if (IncludeSuper == EIncludeSuperFlag::ExcludeSuper)
		{
			return nullptr;
		}
	}
	return FUObjectInternals::FindInterfaceFunction(this, InName);
}

void UClass::AddFunctionToFunctionMap(UFunction* Function, FName FuncName)
{
	// Touches only the lookup map, not the Children chain, so a function can be found under a name
	// other than its own.
	FuncMap.Add(FuncName, Function);
}

// Links the function at the end of Children, which keeps the order of adding, and enters it in the
// map. Next is cleared, so the function must not be in another chain.
void UClass::AddNativeFunction(UFunction* Function)
{
	Function->Next = nullptr;
	if (LastChild)
	{
		LastChild->Next = Function;
	}
	else
	{
		Children = Function;
	}
	LastChild = Function;
	AddFunctionToFunctionMap(Function, Function->GetFName());
}
