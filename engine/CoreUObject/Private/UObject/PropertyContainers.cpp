// Arrays, sets and maps: their properties, their text forms and the script helpers
// that reach their elements by index without knowing the element type.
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

namespace
{
	// Remaining bytes of a loading archive, or a large bound when unknown.
	int64 RemainingBytes(FArchive& Ar)
	{
		const int64 Total = Ar.TotalSize();
		const int64 Pos = Ar.Tell();
		// Callers compare an element count with this, taking each element as at least one byte:
		// with 40 bytes left, a count of 500 is refused before memory is reserved for it.
		return (Total >= 0 && Pos >= 0) ? Total - Pos : (int64)16 * 1024 * 1024;
	}

	// A scratch value of a property type (for map keys and set elements).
	struct FTempValue
	{
		// Must outlive this object, because the destructor uses it to destroy the value and to
		// work out the alignment.
		const FProperty* Prop;
		uint8* Memory;
		explicit FTempValue(const FProperty* InProp) : Prop(InProp)
		{
			// Raises a small alignment to that of max_align_t. The destructor repeats this
			// expression, as aligned delete must get the same alignment that new was given.
			const size_t Align = (size_t)FMath::Max(InProp->GetMinAlignment(), (int32)alignof(std::max_align_t));
			// At least one byte is requested, even for a type that reports size 0.
			Memory = (uint8*)::operator new((size_t)FMath::Max(InProp->GetSize(), 1), std::align_val_t(Align));
			// Zeroed first, so bytes that InitializeValue does not write have a known content.
			std::memset(Memory, 0, (size_t)FMath::Max(InProp->GetSize(), 1));
			Prop->InitializeValue(Memory);
		}
		~FTempValue()
		{
			// The value has to be destroyed while its storage still exists, so this comes before
			// the delete.
			Prop->DestroyValue(Memory);
			::operator delete(Memory, std::align_val_t((size_t)FMath::Max(Prop->GetMinAlignment(), (int32)alignof(std::max_align_t))));
		}
		// The destructor frees Memory, so a copy would free the same block twice.
		FTempValue(const FTempValue&) = delete;
		FTempValue& operator=(const FTempValue&) = delete;
	};

	// Shared by array and set import: "(a,b,c)" calling Element for each item.
	const TCHAR* ImportList(const FProperty* Owner, const TCHAR* Buffer, FOutputDevice* ErrorText, TFunctionRef<const TCHAR*(const TCHAR*)> Element)
	{
		const TCHAR* P = SkipWhitespace(Buffer);
		if (*P != TEXT('('))
		{
			if (ErrorText)
			{
				ErrorText->Logf(TEXT("ImportText (%s): expected '(' but found '%s'"), *Owner->GetName(), *Preview(P));
			}
			return nullptr;
		}
		++P;
		P = SkipWhitespace(P);
		// "()" is an empty list and succeeds without calling Element.
		if (*P == TEXT(')'))
		{
			return P + 1;
		}
		// Element gets the text from its item onwards and returns the position after it. For "(1,
		// 2)" it is called with "1, 2)" and then "2)", and the result is the position after the
		// ')'. A null from Element ends the import at once, with no message added here.
		for (;;)
		{
			P = Element(SkipWhitespace(P));
			if (!P)
			{
				return nullptr;
			}
			P = SkipWhitespace(P);
			if (*P == TEXT(','))
			{
				++P;
				continue;
			}
			if (*P == TEXT(')'))
			{
				return P + 1;
			}
			if (ErrorText)
			{
				ErrorText->Logf(TEXT("ImportText (%s): expected ',' or ')' but found '%s'"), *Owner->GetName(), *Preview(P));
			}
			return nullptr;
		}
	}
}

FArrayProperty::FArrayProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjFlags, int32 InOffset, EPropertyFlags InFlags, const FScriptArrayOps* InOps, int32 InArrayDim)
	: TContainerPropertyBase<FScriptArrayOps>(InOwner, InName, InObjFlags, InOffset, InFlags, InOps, InArrayDim)
{
}

// The array property owns its inner property.
FArrayProperty::~FArrayProperty() { delete Inner; }

FString FArrayProperty::GetCPPType(FString*, uint32) const { return FString::Printf(TEXT("TArray<%s>"), *Inner->GetCPPType()); }
FString FArrayProperty::GetTypeTag() const { return FString::Printf(TEXT("ArrayProperty(%s)"), *Inner->GetTypeTag()); }

// Order counts: elements are compared pairwise by index. A missing B counts as an empty array.
bool FArrayProperty::Identical(const void* A, const void* B, uint32 PortFlags) const
{
	FScriptArrayHelper HA(this, A);
	if (!B)
	{
		return HA.Num() == 0;
	}
	FScriptArrayHelper HB(this, B);
	if (HA.Num() != HB.Num())
	{
		return false;
	}
	for (int32 i = 0; i < HA.Num(); ++i)
	{
		if (!Inner->Identical(HA.GetRawPtr(i), HB.GetRawPtr(i), PortFlags))
		{
			return false;
		}
	}
	return true;
}

// The stored form is the element count followed by the elements. Saving and loading share the loop
// at the end; loading first brings the array to the stored size.
void FArrayProperty::SerializeItem(FArchive& Ar, void* Value, const void*) const
{
	FScriptArrayHelper H(this, Value);
	int32 Num = H.Num();
	Ar << Num;
	if (Ar.IsLoading())
	{
		// The count comes from the data, so it is checked before the array is sized by it. On
		// failure the array is left empty and the archive in its error state.
		if (Ar.IsError() || Num < 0 || (int64)Num > RemainingBytes(Ar))
		{
			Ar.SetError();
			H.EmptyValues();
			return;
		}
		// The elements must exist before the loop, because SerializeItem reads into live values.
		// If an error stops the loop, the rest keep their defaults.
		H.EmptyAndAddValues(Num);
	}
	for (int32 i = 0; i < Num && !Ar.IsError(); ++i)
	{
		Inner->SerializeItem(Ar, H.GetRawPtr(i), nullptr);
	}
}

// Each element is written with PPF_Delimited, as import reads it, because a ',' or ')' follows. No
// default is passed down, so elements are exported without one to compare against.
void FArrayProperty::ExportTextItem(FString& ValueStr, const void* PropertyValue, const void*, UObject* Parent, int32 PortFlags, UObject*) const
{
	FScriptArrayHelper H(this, PropertyValue);
	ValueStr += TEXT("(");
	for (int32 i = 0; i < H.Num(); ++i)
	{
		if (i)
		{
			ValueStr += TEXT(",");
		}
		Inner->ExportTextItem(ValueStr, H.GetRawPtr(i), nullptr, Parent, PortFlags | PPF_Delimited);
	}
	ValueStr += TEXT(")");
}

// The old content goes first, so a failed import does not restore it: elements parsed before the
// failure stay, along with the one added for the failing item.
const TCHAR* FArrayProperty::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const
{
	FScriptArrayHelper H(this, Data);
	H.EmptyValues();
	const TCHAR* P = ImportList(this, Buffer, ErrorText, [&](const TCHAR* Item) -> const TCHAR* {
		// The pointer is fetched after the add, as growing the array may move its storage.
		const int32 Index = H.AddValue();
		return Inner->ImportText(Item, H.GetRawPtr(Index), PortFlags | PPF_Delimited, OwnerObject, ErrorText);
	});
	return P;
}

// Passes the elements in place, so a reference changed by the collector changes in the array
// itself.
void FArrayProperty::AddReferencedObjectsInValue(void* Value, FReferenceCollector& Collector) const
{
	FScriptArrayHelper H(this, Value);
	for (int32 i = 0; i < H.Num(); ++i)
	{
		Inner->AddReferencedObjectsInValue(H.GetRawPtr(i), Collector);
	}
}

FMapProperty::FMapProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjFlags, int32 InOffset, EPropertyFlags InFlags, const FScriptMapOps* InOps, int32 InArrayDim)
	: TContainerPropertyBase<FScriptMapOps>(InOwner, InName, InObjFlags, InOffset, InFlags, InOps, InArrayDim)
{
}

// Both properties are owned by the map property.
FMapProperty::~FMapProperty()
{
	delete KeyProp;
	delete ValueProp;
}

FString FMapProperty::GetCPPType(FString*, uint32) const { return FString::Printf(TEXT("TMap<%s, %s>"), *KeyProp->GetCPPType(), *ValueProp->GetCPPType()); }
FString FMapProperty::GetTypeTag() const { return FString::Printf(TEXT("MapProperty(%s,%s)"), *KeyProp->GetTypeTag(), *ValueProp->GetTypeTag()); }

// The order of pairs does not matter. With equal counts and unique keys, finding each key of A in
// B with an identical value proves the maps equal, so no second pass from B is needed.
bool FMapProperty::Identical(const void* A, const void* B, uint32 PortFlags) const
{
	FScriptMapHelper HA(this, A);
	if (!B)
	{
		return HA.Num() == 0;
	}
	FScriptMapHelper HB(this, B);
	if (HA.Num() != HB.Num())
	{
		return false;
	}
	for (int32 i = 0; i < HA.Num(); ++i)
	{
		uint8* Other = HB.FindValueFromHash(HA.GetKeyPtr(i));
		if (!Other || !ValueProp->Identical(HA.GetValuePtr(i), Other, PortFlags))
		{
			return false;
		}
	}
	return true;
}

void FMapProperty::SerializeItem(FArchive& Ar, void* Value, const void*) const
{
	FScriptMapHelper H(this, Value);
	int32 Num = H.Num();
	Ar << Num;
	if (Ar.IsLoading())
	{
		// Emptied before the count is checked, so a refused count also leaves an empty map.
		H.EmptyValues();
		if (Ar.IsError() || Num < 0 || (int64)Num > RemainingBytes(Ar))
		{
			Ar.SetError();
			return;
		}
		for (int32 i = 0; i < Num && !Ar.IsError(); ++i)
		{
			// The key is read into scratch memory because it must be complete before the map can
			// hash it.
			FTempValue Key(KeyProp);
			KeyProp->SerializeItem(Ar, Key.Memory, nullptr);
			// Stops before the insert, so a half-read key does not enter the map.
			if (Ar.IsError())
			{
				return;
			}
			// The value is then read straight into the map's own slot. If the data repeats a key,
			// the later value is read over the earlier one and the map ends with fewer than Num
			// pairs.
			uint8* V = H.FindOrAdd(Key.Memory);
			ValueProp->SerializeItem(Ar, V, nullptr);
		}
		return;
	}
	for (int32 i = 0; i < Num && !Ar.IsError(); ++i)
	{
		KeyProp->SerializeItem(Ar, H.GetKeyPtr(i), nullptr);
		ValueProp->SerializeItem(Ar, H.GetValuePtr(i), nullptr);
	}
}

// Each pair gets its own parentheses inside the outer ones, so two pairs look like
// ((K1,V1),(K2,V2)). ImportText_Internal expects this nesting.
void FMapProperty::ExportTextItem(FString& ValueStr, const void* PropertyValue, const void*, UObject* Parent, int32 PortFlags, UObject*) const
{
	FScriptMapHelper H(this, PropertyValue);
	ValueStr += TEXT("(");
	for (int32 i = 0; i < H.Num(); ++i)
	{
		if (i)
		{
			ValueStr += TEXT(",");
		}
		ValueStr += TEXT("(");
		KeyProp->ExportTextItem(ValueStr, H.GetKeyPtr(i), nullptr, Parent, PortFlags | PPF_Delimited);
		ValueStr += TEXT(",");
		ValueProp->ExportTextItem(ValueStr, H.GetValuePtr(i), nullptr, Parent, PortFlags | PPF_Delimited);
		ValueStr += TEXT(")");
	}
	ValueStr += TEXT(")");
}

// ImportList handles the outer parentheses and commas, and the lambda takes one "(Key,Value)". For
// "((1,2),(3,4))" it first gets "(1,2),(3,4))" and returns the position of the comma between the
// pairs. The map is emptied beforehand, and pairs added before a failure remain.
const TCHAR* FMapProperty::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const
{
	FScriptMapHelper H(this, Data);
	H.EmptyValues();
	return ImportList(this, Buffer, ErrorText, [&](const TCHAR* Item) -> const TCHAR* {
		const TCHAR* P = SkipWhitespace(Item);
		if (*P != TEXT('('))
		{
			ReportImportError(ErrorText, Item, TEXT("expected '(Key,Value)'"));
			return nullptr;
		}
		FTempValue Key(KeyProp);
		P = KeyProp->ImportText(P + 1, Key.Memory, PortFlags | PPF_Delimited, OwnerObject, ErrorText);
		if (!P)
		{
			return nullptr;
		}
		P = SkipWhitespace(P);
		if (*P != TEXT(','))
		{
			ReportImportError(ErrorText, P, TEXT("expected ',' between key and value"));
			return nullptr;
		}
		// The value also goes through scratch memory, so a pair whose value or closing ')' fails
		// is not added.
		FTempValue Val(ValueProp);
		P = ValueProp->ImportText(SkipWhitespace(P + 1), Val.Memory, PortFlags | PPF_Delimited, OwnerObject, ErrorText);
		if (!P)
		{
			return nullptr;
		}
		P = SkipWhitespace(P);
		if (*P != TEXT(')'))
		{
			ReportImportError(ErrorText, P, TEXT("expected ')' after the value"));
			return nullptr;
		}
		// Reached once the whole pair has parsed. A repeated key takes the later value.
		H.AddPair(Key.Memory, Val.Memory);
		return P + 1;
	});
}

bool FMapProperty::ContainsObjectReference() const { return KeyProp->ContainsObjectReference() || ValueProp->ContainsObjectReference(); }

namespace
{
	// Keys are hashed: they are reported but never changed by the collector.
	struct FKeyGuardCollector : public FReferenceCollector
	{
		// Must be set before the guard is handed to a property, as each reference is forwarded
		// through it.
		FReferenceCollector* Inner = nullptr;
		virtual void HandleObjectReference(UObject*& Object, const UObject* Referencer, const FProperty* Prop) override
		{
			// The collector can write to the reference it receives. That write lands in this local
			// and is dropped, so the stored key still matches the hash it was filed under.
			UObject* Copy = Object;
			Inner->HandleObjectReference(Copy, Referencer, Prop);
		}
	};
}

// Keys go through the guard, while values go to the real collector and can be changed in place.
void FMapProperty::AddReferencedObjectsInValue(void* Value, FReferenceCollector& Collector) const
{
	FScriptMapHelper H(this, Value);
	FKeyGuardCollector Guard;
	Guard.Inner = &Collector;
	for (int32 i = 0; i < H.Num(); ++i)
	{
		// Skips a side that holds no references, such as the keys of a map from numbers to
		// objects.
		if (KeyProp->ContainsObjectReference())
		{
			KeyProp->AddReferencedObjectsInValue(H.GetKeyPtr(i), Guard);
		}
		if (ValueProp->ContainsObjectReference())
		{
			ValueProp->AddReferencedObjectsInValue(H.GetValuePtr(i), Collector);
		}
	}
}

FSetProperty::FSetProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjFlags, int32 InOffset, EPropertyFlags InFlags, const FScriptSetOps* InOps, int32 InArrayDim)
	: TContainerPropertyBase<FScriptSetOps>(InOwner, InName, InObjFlags, InOffset, InFlags, InOps, InArrayDim)
{
}

// The set property owns its element property.
FSetProperty::~FSetProperty() { delete ElementProp; }

FString FSetProperty::GetCPPType(FString*, uint32) const { return FString::Printf(TEXT("TSet<%s>"), *ElementProp->GetCPPType()); }
FString FSetProperty::GetTypeTag() const { return FString::Printf(TEXT("SetProperty(%s)"), *ElementProp->GetTypeTag()); }

// Membership is decided by the set's own lookup and not by ElementProp->Identical, so PortFlags
// plays no part. Equal counts make the one-way check sufficient, because elements are unique.
bool FSetProperty::Identical(const void* A, const void* B, uint32) const
{
	FScriptSetHelper HA(this, A);
	if (!B)
	{
		return HA.Num() == 0;
	}
	FScriptSetHelper HB(this, B);
	if (HA.Num() != HB.Num())
	{
		return false;
	}
	for (int32 i = 0; i < HA.Num(); ++i)
	{
		if (!HB.Contains(HA.GetElementPtr(i)))
		{
			return false;
		}
	}
	return true;
}

void FSetProperty::SerializeItem(FArchive& Ar, void* Value, const void*) const
{
	FScriptSetHelper H(this, Value);
	int32 Num = H.Num();
	Ar << Num;
	if (Ar.IsLoading())
	{
		// As with maps, the set is emptied before the count check, so a refused count leaves it
		// empty.
		H.EmptyElements();
		if (Ar.IsError() || Num < 0 || (int64)Num > RemainingBytes(Ar))
		{
			Ar.SetError();
			return;
		}
		for (int32 i = 0; i < Num && !Ar.IsError(); ++i)
		{
			FTempValue Elem(ElementProp);
			ElementProp->SerializeItem(Ar, Elem.Memory, nullptr);
			// An element that failed to load is dropped here, and the loop condition then ends the
			// loading.
			if (!Ar.IsError())
			{
				H.AddElement(Elem.Memory);
			}
		}
		return;
	}
	for (int32 i = 0; i < Num && !Ar.IsError(); ++i)
	{
		ElementProp->SerializeItem(Ar, H.GetElementPtr(i), nullptr);
	}
}

void FSetProperty::ExportTextItem(FString& ValueStr, const void* PropertyValue, const void*, UObject* Parent, int32 PortFlags, UObject*) const
{
	FScriptSetHelper H(this, PropertyValue);
	ValueStr += TEXT("(");
	for (int32 i = 0; i < H.Num(); ++i)
	{
		if (i)
		{
			ValueStr += TEXT(",");
		}
		ElementProp->ExportTextItem(ValueStr, H.GetElementPtr(i), nullptr, Parent, PortFlags | PPF_Delimited);
	}
	ValueStr += TEXT(")");
}

// Each item is parsed into scratch memory and added once complete, since the set needs the final
// value to hash it. Elements added before a failure stay in the set.
const TCHAR* FSetProperty::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const
{
	FScriptSetHelper H(this, Data);
	H.EmptyElements();
	return ImportList(this, Buffer, ErrorText, [&](const TCHAR* Item) -> const TCHAR* {
		FTempValue Elem(ElementProp);
		const TCHAR* P = ElementProp->ImportText(Item, Elem.Memory, PortFlags | PPF_Delimited, OwnerObject, ErrorText);
		if (P)
		{
			H.AddElement(Elem.Memory);
		}
		return P;
	});
}

bool FSetProperty::ContainsObjectReference() const { return ElementProp->ContainsObjectReference(); }

// Set elements are hashed like map keys, so all of them go through the guard and the collector's
// changes do not reach them.
void FSetProperty::AddReferencedObjectsInValue(void* Value, FReferenceCollector& Collector) const
{
	FScriptSetHelper H(this, Value);
	FKeyGuardCollector Guard;
	Guard.Inner = &Collector;
	for (int32 i = 0; i < H.Num(); ++i)
	{
		ElementProp->AddReferencedObjectsInValue(H.GetElementPtr(i), Guard);
	}
}

// ---------------------------------------------------------------------------
// Helpers

FScriptArrayHelper::FScriptArrayHelper(const FArrayProperty* InProperty, const void* InArray)
	: Ops(InProperty->GetOps()), Array(const_cast<void*>(InArray)), ElementSize(InProperty->Inner->GetSize())
{
}

// An empty array gives null for whatever index is passed; otherwise the index must be in range.
// The pointer goes stale once the array's storage moves.
uint8* FScriptArrayHelper::GetRawPtr(int32 Index)
{
	if (!Num())
	{
		return nullptr;
	}
	check(Index >= 0 && Index < Num());
	// Widened to 64 bits before multiplying: index 300,000,000 with 16-byte elements is offset
	// 4,800,000,000, which does not fit in an int32.
	return Ops->GetData(Array) + (int64)Index * ElementSize;
}

int32 FScriptArrayHelper::AddValue() { return AddValues(1); }

// Returns the index of the first new element: adding 2 to an array of 3 returns 3, and the new
// ones are at 3 and 4.
int32 FScriptArrayHelper::AddValues(int32 Count)
{
	const int32 Old = Num();
	Ops->Resize(Array, Old + Count);
	return Old;
}

void FScriptArrayHelper::InsertValues(int32 Index, int32 Count)
{
	// Index may equal Num(), which inserts at the end.
	check(Index >= 0 && Index <= Num());
	Ops->InsertDefaulted(Array, Index, Count);
}

void FScriptArrayHelper::RemoveValues(int32 Index, int32 Count)
{
	// The range may reach the end but not pass it: with 5 elements, index 3 allows a count of 2
	// but not 3.
	check(Index >= 0 && Count >= 0 && Index + Count <= Num());
	Ops->RemoveAt(Array, Index, Count);
}

void FScriptArrayHelper::EmptyValues(int32 Slack) { Ops->Empty(Array, Slack); }

void FScriptArrayHelper::Resize(int32 NewNum)
{
	check(NewNum >= 0);
	Ops->Resize(Array, NewNum);
}

// Emptying first means that no old element survives the resize, and passing Count as slack asks
// for the room in advance.
void FScriptArrayHelper::EmptyAndAddValues(int32 Count)
{
	Ops->Empty(Array, Count);
	Ops->Resize(Array, Count);
}

FScriptMapHelper::FScriptMapHelper(const FMapProperty* InProperty, const void* InMap)
	: Ops(InProperty->GetOps()), KeyProp(InProperty->KeyProp), ValueProp(InProperty->ValueProp), Map(const_cast<void*>(InMap))
{
	// The pair list has to be filled before pairs can be reached by index.
	Refresh();
}

// Rebuilds the list of key and value pointers by walking the whole map. The pointers refer to the
// map's own storage, so each method here that changes the map must end with this, and a change
// made past the helper leaves the list stale.
void FScriptMapHelper::Refresh()
{
	Pairs.Reset();
	// The lambda captures nothing, so the list to fill travels through the context pointer.
	Ops->ForEach(Map, &Pairs, [](void* Ctx, void* K, void* V) { ((TArray<TPair<void*, void*>>*)Ctx)->Add(TPair<void*, void*>(K, V)); });
}

// The returned slot lies inside the map, so use it before the next insert or removal, which may
// move it. Existing indices may also mean other pairs after the refresh.
uint8* FScriptMapHelper::FindOrAdd(const void* KeyPtr)
{
	uint8* V = (uint8*)Ops->FindOrAdd(Map, KeyPtr);
	Refresh();
	return V;
}

void FScriptMapHelper::AddPair(const void* KeyPtr, const void* ValuePtr)
{
	void* V = Ops->FindOrAdd(Map, KeyPtr);
	// FindOrAdd returns the existing slot for a known key, so this copy replaces its old value.
	ValueProp->CopySingleValue(V, ValuePtr);
	Refresh();
}

// Returns whether the key was present; the list is rebuilt either way.
bool FScriptMapHelper::RemovePair(const void* KeyPtr)
{
	const bool bRemoved = Ops->Remove(Map, KeyPtr);
	Refresh();
	return bRemoved;
}

void FScriptMapHelper::EmptyValues()
{
	Ops->Empty(Map);
	Refresh();
}

FScriptSetHelper::FScriptSetHelper(const FSetProperty* InProperty, const void* InSet)
	: Ops(InProperty->GetOps()), ElementProp(InProperty->ElementProp), Set(const_cast<void*>(InSet))
{
	Refresh();
}

// Works like the map helper's list, with one pointer per element. It must be rebuilt after each
// change to the set, or indices would lead to old storage.
void FScriptSetHelper::Refresh()
{
	Elements.Reset();
	Ops->ForEach(Set, &Elements, [](void* Ctx, void* E) { ((TArray<void*>*)Ctx)->Add(E); });
}

// ElementPtr must point to a complete value of the element type, as the set hashes it during the
// add.
void FScriptSetHelper::AddElement(const void* ElementPtr)
{
	Ops->Add(Set, ElementPtr);
	Refresh();
}

bool FScriptSetHelper::RemoveElement(const void* ElementPtr)
{
	const bool bRemoved = Ops->Remove(Set, ElementPtr);
	Refresh();
	return bRemoved;
}

// The refresh drops pointers to the elements just destroyed, so the helper can be filled again, as
// loading and import do.
void FScriptSetHelper::EmptyElements()
{
	Ops->Empty(Set);
	Refresh();
}
