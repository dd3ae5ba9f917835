#include "UObject/UObjectInternals.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"
#include "UObject/Package.h"
#include "UObject/GeneratedCppIncludes.h"
#include "Serialization/Archive.h"
#include "Misc/OutputDevice.h"
#include "Math/Transform.h"
#include "Misc/DateTime.h"
#include "Misc/Timespan.h"
#include <cstring>

using namespace UE::CoreUObject::Private;

namespace UE::CoreUObject::Private
{
	UObject* ConstructReflectionObject(UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags);
	void PlaceInScriptPackage(UObject* Object, const TCHAR* PackageName);

	void SetStructAlignment(UStruct* Struct, int32 Alignment)
	{
		Struct->SetMinAlignment(Alignment);
	}
}

// ---------------------------------------------------------------------------
// UField

UClass* UField::GetOwnerClass() const
{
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
	FField* F = ChildProperties;
	while (F)
	{
		FField* Next = F->Next;
		delete F;
		F = Next;
	}
	ChildProperties = nullptr;
}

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
	bool SkipInTaggedSerialization(const FProperty* P, const FArchive& Ar)
	{
		if (Ar.IsSaveGame() && !P->HasAnyPropertyFlags(CPF_SaveGame))
		{
			return true;
		}
		return P->HasAnyPropertyFlags(CPF_Transient | CPF_SkipSerialization) || P->IsA<FDelegateProperty>() || P->IsA<FMulticastDelegateProperty>();
	}
}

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
			const bool bHaveDefaults = Defaults && DefaultsStruct && DefaultsStruct->IsChildOf(P->GetOwnerStruct());
			for (int32 Index = 0; Index < P->ArrayDim; ++Index)
			{
				void* Value = P->ContainerPtrToValuePtr<void>(Data, Index);
				const void* Default = bHaveDefaults ? P->ContainerPtrToValuePtr<void>(Defaults, Index) : nullptr;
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
				Ar << Size;
				const int64 Start = Ar.Tell();
				P->SerializeItem(Ar, Value, Default);
				const int64 End = Ar.Tell();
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
		if (Size < 0 || Start < 0 || (Total >= 0 && Start + Size > Total))
		{
			Ar.SetError();
			return;
		}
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
		PropertiesSize = Ops->Size;
		MinAlignment = Ops->Alignment;
	}
}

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
		if (CppStructOps->Identical(A, B, PortFlags, bResult))
		{
			return bResult;
		}
	}
	return CompareProperties(A, B, PortFlags);
}

void UScriptStruct::ClearScriptStruct(void* Dest, int32 ArrayDim) const
{
	DestroyStruct(Dest, ArrayDim);
	InitializeStruct(Dest, ArrayDim);
}

// ---------------------------------------------------------------------------
// UEnum

void UEnum::SetEnums(const TArray<TPair<FName, int64>>& InNames, ECppForm InForm, bool bAddMaxKeyIfMissing)
{
	Names = InNames;
	CppForm = InForm;
	if (bAddMaxKeyIfMissing)
	{
		int64 MaxValue = -1;
		for (const auto& P : Names)
		{
			MaxValue = P.Value > MaxValue ? P.Value : MaxValue;
		}
		const FString MaxName = InForm == ECppForm::Regular ? GetName() + TEXT("_MAX") : GetName() + TEXT("::") + GetName() + TEXT("_MAX");
		Names.Add(TPair<FName, int64>(FName(*MaxName), MaxValue + 1));
	}
	ValueMetaData.SetNum(Names.Num());
}

FName UEnum::GetNameByIndex(int32 Index) const
{
	return Names.IsValidIndex(Index) ? Names[Index].Key : NAME_None;
}

FName UEnum::GetNameByValue(int64 Value) const
{
	return GetNameByIndex(GetIndexByValue(Value));
}

FString UEnum::GetNameStringByIndex(int32 Index) const
{
	if (!Names.IsValidIndex(Index))
	{
		return FString();
	}
	FString Full = Names[Index].Key.ToString();
	if (CppForm != ECppForm::Regular)
	{
		int32 Colon = Full.Find(TEXT("::"));
		if (Colon != INDEX_NONE)
		{
			return Full.Mid(Colon + 2);
		}
	}
	return Full;
}

FString UEnum::GetNameStringByValue(int64 Value) const
{
	return GetNameStringByIndex(GetIndexByValue(Value));
}

int64 UEnum::GetValueByIndex(int32 Index) const
{
	return Names.IsValidIndex(Index) ? Names[Index].Value : (int64)INDEX_NONE;
}

int32 UEnum::GetIndexByValue(int64 Value) const
{
	for (int32 i = 0; i < Names.Num(); ++i)
	{
		if (Names[i].Value == Value)
		{
			return i;
		}
	}
	return INDEX_NONE;
}

int32 UEnum::GetIndexByNameString(const FString& InName, EGetByNameFlags::Type Flags) const
{
	const ESearchCase::Type Case = (Flags & EGetByNameFlags::CaseSensitive) ? ESearchCase::CaseSensitive : ESearchCase::IgnoreCase;
	FString Name = InName;
	Name.TrimStartAndEndInline();
	const bool bQualified = Name.Contains(TEXT("::"));
	for (int32 i = 0; i < Names.Num(); ++i)
	{
		if (bQualified || CppForm == ECppForm::Regular)
		{
			if (Names[i].Key.ToString().Equals(Name, Case))
			{
				return i;
			}
		}
		if (!bQualified && GetNameStringByIndex(i).Equals(Name, Case))
		{
			return i;
		}
	}
	// "E::Value" given for a regular enum, or the short form after a different prefix.
	if (bQualified)
	{
		int32 Colon = Name.Find(TEXT("::"));
		FString Prefix = Name.Left(Colon);
		if (Prefix.Equals(GetName(), Case))
		{
			FString Short = Name.Mid(Colon + 2);
			for (int32 i = 0; i < Names.Num(); ++i)
			{
				if (GetNameStringByIndex(i).Equals(Short, Case))
				{
					return i;
				}
			}
		}
	}
	return INDEX_NONE;
}

int32 UEnum::GetIndexByName(FName InName, EGetByNameFlags::Type Flags) const
{
	return GetIndexByNameString(InName.ToString(), Flags);
}

int64 UEnum::GetValueByName(FName InName, EGetByNameFlags::Type Flags) const
{
	return GetValueByIndex(GetIndexByName(InName, Flags));
}

int64 UEnum::GetValueByNameString(const FString& InName, EGetByNameFlags::Type Flags) const
{
	return GetValueByIndex(GetIndexByNameString(InName, Flags));
}

FText UEnum::GetDisplayNameTextByIndex(int32 Index) const
{
	if (!Names.IsValidIndex(Index))
	{
		return FText::GetEmpty();
	}
	if (HasMetaData(TEXT("DisplayName"), Index))
	{
		return FText::FromString(GetMetaData(TEXT("DisplayName"), Index));
	}
	return FText::FromString(GetNameStringByIndex(Index));
}

FText UEnum::GetDisplayNameTextByValue(int64 Value) const
{
	return GetDisplayNameTextByIndex(GetIndexByValue(Value));
}

int64 UEnum::GetMaxEnumValue() const
{
	int64 MaxValue = 0;
	for (const auto& P : Names)
	{
		MaxValue = P.Value > MaxValue ? P.Value : MaxValue;
	}
	return MaxValue;
}

FString UEnum::GenerateFullEnumName(const TCHAR* InEnumName) const
{
	return CppForm == ECppForm::Regular ? FString(InEnumName) : GetName() + TEXT("::") + InEnumName;
}

bool UEnum::HasMetaData(const TCHAR* Key, int32 NameIndex) const
{
	if (NameIndex == INDEX_NONE)
	{
		return UField::HasMetaData(Key);
	}
	if (!ValueMetaData.IsValidIndex(NameIndex))
	{
		return false;
	}
	FName K(Key);
	for (const auto& P : ValueMetaData[NameIndex])
	{
		if (P.Key == K)
		{
			return true;
		}
	}
	return false;
}

FString UEnum::GetMetaData(const TCHAR* Key, int32 NameIndex) const
{
	if (NameIndex == INDEX_NONE)
	{
		return UField::GetMetaData(Key);
	}
	if (!ValueMetaData.IsValidIndex(NameIndex))
	{
		return FString();
	}
	FName K(Key);
	for (const auto& P : ValueMetaData[NameIndex])
	{
		if (P.Key == K)
		{
			return P.Value;
		}
	}
	return FString();
}

void UEnum::SetMetaData(const TCHAR* Key, const TCHAR* InValue, int32 NameIndex)
{
	if (NameIndex == INDEX_NONE)
	{
		UField::SetMetaData(Key, FString(InValue));
		return;
	}
	if (ValueMetaData.IsValidIndex(NameIndex))
	{
		ValueMetaData[NameIndex].Add(TPair<FName, FString>(FName(Key), FString(InValue)));
	}
}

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
	return Outer && Outer->IsA(UClass::StaticClass()) ? (UClass*)Outer : nullptr;
}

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

UFunction* UClass::FindFunctionByName(FName InName, EIncludeSuperFlag::Type IncludeSuper) const
{
	for (const UClass* C = this; C; C = C->GetSuperClass())
	{
		if (UFunction* const* Found = C->FuncMap.Find(InName))
		{
			return *Found;
		}
		if (IncludeSuper == EIncludeSuperFlag::ExcludeSuper)
		{
			return nullptr;
		}
	}
	return FUObjectInternals::FindInterfaceFunction(this, InName);
}

void UClass::AddFunctionToFunctionMap(UFunction* Function, FName FuncName)
{
	FuncMap.Add(FuncName, Function);
}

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

// ---------------------------------------------------------------------------
// Construction helpers used by generated code

namespace UE::CoreUObject::Private
{
	UEnum* ConstructNativeEnum(const TCHAR* Package, const TCHAR* Name, const TCHAR* CppType, UEnum::ECppForm Form,
		std::initializer_list<FEnumEntry> Entries, std::initializer_list<FEnumMetaEntry> Meta)
	{
		UPackage* Outer = FindOrCreateScriptPackage(Package);
		UEnum* Enum = (UEnum*)ConstructReflectionObject(UEnum::StaticClass(), Outer, FName(Name), (EObjectFlags)(RF_Public | RF_MarkAsNative));
		Enum->AddToRoot();
		TArray<TPair<FName, int64>> Names;
		for (const FEnumEntry& E : Entries)
		{
			Names.Add(TPair<FName, int64>(FName(E.Name), E.Value));
		}
		Enum->SetEnums(Names, Form, true);
		Enum->SetCppType(FString(CppType));
		for (const FEnumMetaEntry& M : Meta)
		{
			Enum->SetMetaData(M.Key, M.Value, M.Index);
		}
		return Enum;
	}

	void ConstructNativeStruct(UScriptStruct*& Out, const TCHAR* Package, const TCHAR* Name, UScriptStruct* Super, FCppStructOps* Ops)
	{
		UPackage* Outer = FindOrCreateScriptPackage(Package);
		UScriptStruct* Struct = (UScriptStruct*)ConstructReflectionObject(UScriptStruct::StaticClass(), Outer, FName(Name), (EObjectFlags)(RF_Public | RF_MarkAsNative));
		Struct->AddToRoot();
		Out = Struct;
		Struct->SetSuperStruct(Super);
		Struct->SetCppStructOps(Ops);
	}

	void FinishNativeStruct(UScriptStruct* Struct) {}

	UFunction* CreateNativeFunction(UObject* Outer, const TCHAR* Name, EFunctionFlags Flags, FNativeFuncPtr Thunk)
	{
		UFunction* Function = (UFunction*)ConstructReflectionObject(UFunction::StaticClass(), Outer, FName(Name), (EObjectFlags)(RF_Public | RF_MarkAsNative));
		Function->AddToRoot();
		Function->FunctionFlags = Flags;
		Function->SetNativeFunc(Thunk);
		return Function;
	}

	void FinishNativeFunction(UFunction* Function, int32 ParmsSize)
	{
		SetStructAlignment(Function, (int32)alignof(std::max_align_t));
		Function->FinalizeParameters(ParmsSize);
		if (UClass* Owner = Function->GetOwnerClass())
		{
			Owner->AddNativeFunction(Function);
		}
	}

	void AddNativeInterface(UClass* Class, UClass* InterfaceClass, void* (*CastToInterface)(UObject*))
	{
		FImplementedInterface I;
		I.Class = InterfaceClass;
		I.CastToInterface = CastToInterface;
		Class->Interfaces.Add(I);
	}

	void FinishNativeClass(UClass* Class) {}
}

// ---------------------------------------------------------------------------
// Core structs whose members are not public: native operations only.

namespace
{
	template <class T>
	FCppStructOps* MakeOpaqueOps(bool (*Export)(FString&, const void*), const TCHAR* (*Import)(const TCHAR*, void*, FOutputDevice*))
	{
		FCppStructOps* Ops = new FCppStructOps(*MakeCppStructOps<T>());
		Ops->Identical = [](const void* A, const void* B, uint32, bool& bOut) {
			if constexpr (requires(const T& X) { X == X; })
			{
				bOut = *(const T*)A == *(const T*)B;
			}
			else
			{
				bOut = ((const T*)A)->Equals(*(const T*)B, 0.f);
			}
			return true;
		};
		Ops->Serialize = [](FArchive& Ar, void* Data) -> bool {
			Ar << *(T*)Data;
			return true;
		};
		static bool (*SExport)(FString&, const void*) = nullptr;
		static const TCHAR* (*SImport)(const TCHAR*, void*, FOutputDevice*) = nullptr;
		SExport = Export;
		SImport = Import;
		Ops->ExportTextItem = [](FString& Out, const void* Value, const void*, UObject*, int32) -> bool { return SExport(Out, Value); };
		Ops->ImportTextItem = [](const TCHAR* Buffer, void* Data, int32, UObject*, FOutputDevice* ErrorText) -> const TCHAR* { return SImport(Buffer, Data, ErrorText); };
		return Ops;
	}

	UScriptStruct* MakeOpaqueStruct(const TCHAR* Name, FCppStructOps* Ops)
	{
		UScriptStruct* S = nullptr;
		ConstructNativeStruct(S, TEXT("/Script/CoreUObject"), Name, nullptr, Ops);
		return S;
	}
}

UScriptStruct* TBaseStructure<FTransform>::Get()
{
	static UScriptStruct* S = MakeOpaqueStruct(TEXT("Transform"), MakeOpaqueOps<FTransform>(
		[](FString& Out, const void* V) -> bool {
			const FTransform& T = *(const FTransform*)V;
			FString Rot, Loc, Scale;
			FQuat Q = T.GetRotation();
			FVector L = T.GetLocation();
			FVector S3 = T.GetScale3D();
			TBaseStructure<FQuat>::Get()->ExportStructText(Rot, &Q, nullptr, nullptr, PPF_Delimited);
			TBaseStructure<FVector>::Get()->ExportStructText(Loc, &L, nullptr, nullptr, PPF_Delimited);
			TBaseStructure<FVector>::Get()->ExportStructText(Scale, &S3, nullptr, nullptr, PPF_Delimited);
			Out += FString::Printf(TEXT("(Rotation=%s,Translation=%s,Scale3D=%s)"), *Rot, *Loc, *Scale);
			return true;
		},
		[](const TCHAR* Buffer, void* Data, FOutputDevice* ErrorText) -> const TCHAR* {
			struct FParts
			{
				FQuat Rotation = FQuat::Identity;
				FVector Translation = FVector(0.f);
				FVector Scale3D = FVector(1.f);
			} Parts;
			const TCHAR* P = SkipWhitespace(Buffer);
			if (*P != TEXT('('))
			{
				if (ErrorText) ErrorText->Logf(TEXT("Transform: expected '('"));
				return nullptr;
			}
			++P;
			for (;;)
			{
				P = SkipWhitespace(P);
				if (*P == TEXT(')'))
				{
					break;
				}
				const TCHAR* NameStart = P;
				while (FChar::IsAlnum(*P) || *P == TEXT('_')) ++P;
				FString Field(int32(P - NameStart), NameStart);
				P = SkipWhitespace(P);
				if (*P != TEXT('='))
				{
					if (ErrorText) ErrorText->Logf(TEXT("Transform: expected '=' after '%s'"), *Field);
					return nullptr;
				}
				P = SkipWhitespace(P + 1);
				if (Field == TEXT("Rotation"))
				{
					P = TBaseStructure<FQuat>::Get()->ImportStructText(P, &Parts.Rotation, PPF_Delimited, nullptr, ErrorText);
				}
				else if (Field == TEXT("Translation"))
				{
					P = TBaseStructure<FVector>::Get()->ImportStructText(P, &Parts.Translation, PPF_Delimited, nullptr, ErrorText);
				}
				else if (Field == TEXT("Scale3D"))
				{
					P = TBaseStructure<FVector>::Get()->ImportStructText(P, &Parts.Scale3D, PPF_Delimited, nullptr, ErrorText);
				}
				else
				{
					if (ErrorText) ErrorText->Logf(TEXT("Transform: unknown field '%s'"), *Field);
					return nullptr;
				}
				if (!P) return nullptr;
				P = SkipWhitespace(P);
				if (*P == TEXT(',')) ++P;
				else if (*P != TEXT(')'))
				{
					if (ErrorText) ErrorText->Logf(TEXT("Transform: expected ',' or ')'"));
					return nullptr;
				}
			}
			FTransform& T = *(FTransform*)Data;
			T.SetRotation(Parts.Rotation);
			T.SetLocation(Parts.Translation);
			T.SetScale3D(Parts.Scale3D);
			return P + 1;
		}));
	return S;
}

UScriptStruct* TBaseStructure<FDateTime>::Get()
{
	static UScriptStruct* S = MakeOpaqueStruct(TEXT("DateTime"), MakeOpaqueOps<FDateTime>(
		[](FString& Out, const void* V) -> bool {
			Out += ((const FDateTime*)V)->ToString();
			return true;
		},
		[](const TCHAR* Buffer, void* Data, FOutputDevice* ErrorText) -> const TCHAR* {
			FString Token;
			const TCHAR* P = SkipWhitespace(Buffer);
			if (*P == TEXT('"'))
			{
				P = ReadQuotedString(P, Token);
			}
			else
			{
				P = ReadToken(P, Token, true);
			}
			FDateTime Parsed;
			if (!P || !(FDateTime::Parse(Token, Parsed) || FDateTime::ParseIso8601(*Token, Parsed)))
			{
				if (ErrorText) ErrorText->Logf(TEXT("DateTime: bad value '%s'"), *Token);
				return nullptr;
			}
			*(FDateTime*)Data = Parsed;
			return P;
		}));
	return S;
}

UScriptStruct* TBaseStructure<FTimespan>::Get()
{
	static UScriptStruct* S = MakeOpaqueStruct(TEXT("Timespan"), MakeOpaqueOps<FTimespan>(
		[](FString& Out, const void* V) -> bool {
			Out += FString::Printf(TEXT("%lld"), (long long)((const FTimespan*)V)->GetTicks());
			return true;
		},
		[](const TCHAR* Buffer, void* Data, FOutputDevice* ErrorText) -> const TCHAR* {
			FString Token;
			const TCHAR* P = ReadToken(SkipWhitespace(Buffer), Token, true);
			if (!P || Token.IsEmpty() || !(Token.IsNumeric()))
			{
				if (ErrorText) ErrorText->Logf(TEXT("Timespan: bad value '%s'"), *Token);
				return nullptr;
			}
			*(FTimespan*)Data = FTimespan((int64)FCString::Atoi64(*Token));
			return P;
		}));
	return S;
}

static const FCompiledInDefer Z_CompiledInDefer_OpaqueStructs([]() {
	(void)TBaseStructure<FTransform>::Get();
	(void)TBaseStructure<FDateTime>::Get();
	(void)TBaseStructure<FTimespan>::Get();
});
