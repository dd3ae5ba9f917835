// The base of the property family: the text helpers every property's import and
// export share, field classes, and FProperty itself (copying, comparing, text forms
// of fixed arrays). Each kind of property is in its own Property<Kind>.cpp.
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

// ---------------------------------------------------------------------------
// Text helpers

namespace UE::CoreUObject::Private
{
	// Counts up to the terminator. A null pointer gives 0, which lets Preview measure its text
	// without a check of its own.
	int32 Strlen(const TCHAR* P)
	{
		int32 N = 0;
		while (P && P[N])
		{
			++N;
		}
		return N;
	}

	const TCHAR* SkipWhitespace(const TCHAR* P)
	{
		while (P && (*P == TEXT(' ') || *P == TEXT('\t') || *P == TEXT('\r') || *P == TEXT('\n')))
		{
			++P;
		}
		return P;
	}

	// The terminator counts as a delimiter too, and so does '(', so a token also ends where a
	// nested list starts.
	bool IsDelimiter(TCHAR C)
	{
		return C == TEXT(',') || C == TEXT(')') || C == TEXT('(') || C == 0;
	}

	// In delimited mode blanks inside a token survive and those at its end are trimmed: " Red
	// Apple ,5" gives "Red Apple" and returns the position of the ','. Otherwise the token ends at
	// the first whitespace. An empty token is not an error here, and P must not be null.
	const TCHAR* ReadToken(const TCHAR* P, FString& Out, bool bDelimited)
	{
		P = SkipWhitespace(P);
		const TCHAR* Start = P;
		if (bDelimited)
		{
			while (*P && !IsDelimiter(*P))
			{
				++P;
			}
		}
		else
		{
			while (*P && *P != TEXT(' ') && *P != TEXT('\t') && *P != TEXT('\r') && *P != TEXT('\n'))
			{
				++P;
			}
		}
		// Trimming moves End alone; the returned P stays past the blanks, on the character that
		// ended the token.
		const TCHAR* End = P;
		while (End > Start && (End[-1] == TEXT(' ') || End[-1] == TEXT('\t')))
		{
			--End;
		}
		Out = FString(int32(End - Start), Start);
		return P;
	}

	// Returns the position after the closing quote, or null when the opening or closing quote is
	// absent. Out is cleared once the opening quote is seen, so a later failure leaves the part
	// read so far in it.
	const TCHAR* ReadQuotedString(const TCHAR* P, FString& Out)
	{
		P = SkipWhitespace(P);
		if (*P != TEXT('"'))
		{
			return nullptr;
		}
		++P;
		Out.Empty();
		while (*P && *P != TEXT('"'))
		{
			if (*P == TEXT('\\'))
			{
				++P;
				switch (*P)
				{
				case TEXT('n'): Out += TEXT('\n'); break;
				case TEXT('t'): Out += TEXT('\t'); break;
				case TEXT('r'): Out += TEXT('\r'); break;
				case TEXT('\\'): Out += TEXT('\\'); break;
				case TEXT('"'): Out += TEXT('"'); break;
				case TEXT('\''): Out += TEXT('\''); break;
				// The text ends right after a backslash. Without this case the step below would
				// move past the terminator.
				case 0: return nullptr;
				// An unknown escape keeps the character and drops the backslash, so \q reads as q.
				default: Out += *P; break;
				}
				++P;
			}
			else
			{
				Out += *P++;
			}
		}
		if (*P != TEXT('"'))
		{
			return nullptr;
		}
		return P + 1;
	}

	// Writes the form ReadQuotedString takes back: quotes, backslashes, newlines, tabs and
	// carriage returns are escaped, and other characters are copied as they are.
	FString QuoteString(const FString& In)
	{
		FString Out(TEXT("\""));
		for (int32 i = 0; i < In.Len(); ++i)
		{
			const TCHAR C = In[i];
			switch (C)
			{
			case TEXT('"'): Out += TEXT("\\\""); break;
			case TEXT('\\'): Out += TEXT("\\\\"); break;
			case TEXT('\n'): Out += TEXT("\\n"); break;
			case TEXT('\t'): Out += TEXT("\\t"); break;
			case TEXT('\r'): Out += TEXT("\\r"); break;
			default: Out += C; break;
			}
		}
		Out += TEXT("\"");
		return Out;
	}

	// Keeps error messages short: 60 characters pass unchanged, while 61 become the first 60 plus
	// "...".
	FString Preview(const TCHAR* P)
	{
		const int32 Len = Strlen(P);
		return Len > 60 ? FString(60, P) + TEXT("...") : FString(Len, P);
	}

	// Widens one char at a time without decoding, so multi-byte text would not survive. S must not
	// be null.
	FString FromAscii(const char* S)
	{
		FString Out;
		for (; *S; ++S)
		{
			Out += (TCHAR)*S;
		}
		return Out;
	}
}

using namespace UE::CoreUObject::Private;

// ---------------------------------------------------------------------------
// Fields

FFieldClass::FFieldClass(const TCHAR* InName, FFieldClass* InSuper) : Name(InName), Super(InSuper) {}

FFieldClass* FField::StaticClass()
{
	// Built on the first call and kept for the whole run, so the returned address is stable. The
	// null super makes it the root of the field classes.
	static FFieldClass Instance(TEXT("Field"), nullptr);
	return &Instance;
}

FField::FField(FFieldVariant InOwner, FName InName, EObjectFlags InFlags) : FlagsPrivate(InFlags), Owner(InOwner), NamePrivate(InName) {}

FField::~FField() = default;

// Climbs from field to owning field until an owner is an object, so a property nested in a
// container property still finds the struct around it. Returns null if the chain ends first.
UStruct* FField::GetOwnerStruct() const
{
	const FField* F = this;
	while (F)
	{
		if (F->Owner.ToUObject())
		{
			return F->Owner.ToUObject();
		}
		F = F->Owner.ToField();
	}
	return nullptr;
}

// Null when the owning struct is not a class, or when there is no owner; the IsA test must pass
// before the cast.
UClass* FField::GetOwnerClass() const
{
	UStruct* S = GetOwnerStruct();
	return S && S->IsA(UClass::StaticClass()) ? (UClass*)S : nullptr;
}

// Fields between this one and the struct are left out of the path. A field with no owning struct
// gives its bare name.
FString FField::GetPathName() const
{
	UStruct* S = GetOwnerStruct();
	return S ? S->GetPathName() + TEXT(":") + GetName() : GetName();
}

FString FField::GetFullName() const
{
	return GetClass()->GetName() + TEXT(" ") + GetPathName();
}

bool FField::HasMetaData(const FName& Key) const
{
	for (const auto& P : MetaData)
	{
		if (P.Key == Key)
		{
			return true;
		}
	}
	return false;
}

// A missing key yields a shared static string, so the returned reference does not dangle. Missing
// and empty values look alike here; HasMetaData tells them apart.
const FString& FField::GetMetaData(const FName& Key) const
{
	static const FString Empty;
	for (const auto& P : MetaData)
	{
		if (P.Key == Key)
		{
			return P.Value;
		}
	}
	return Empty;
}

// Overwrites the value of a key that is already present, which keeps one entry per key for the
// first-match searches above.
void FField::SetMetaData(const FName& Key, const FString& Value)
{
	for (auto& P : MetaData)
	{
		if (P.Key == Key)
		{
			P.Value = Value;
			return;
		}
	}
	MetaData.Add(TPair<FName, FString>(Key, Value));
}

IMPLEMENT_FIELD(FProperty)
IMPLEMENT_FIELD(FNumericProperty)
IMPLEMENT_FIELD(FInt8Property)
IMPLEMENT_FIELD(FInt16Property)
IMPLEMENT_FIELD(FIntProperty)
IMPLEMENT_FIELD(FInt64Property)
IMPLEMENT_FIELD(FUInt16Property)
IMPLEMENT_FIELD(FUInt32Property)
IMPLEMENT_FIELD(FUInt64Property)
IMPLEMENT_FIELD(FFloatProperty)
IMPLEMENT_FIELD(FDoubleProperty)
IMPLEMENT_FIELD(FByteProperty)
IMPLEMENT_FIELD(FBoolProperty)
IMPLEMENT_FIELD(FEnumProperty)
IMPLEMENT_FIELD(FNameProperty)
IMPLEMENT_FIELD(FStrProperty)
IMPLEMENT_FIELD(FTextProperty)
IMPLEMENT_FIELD(FObjectPropertyBase)
IMPLEMENT_FIELD(FObjectProperty)
IMPLEMENT_FIELD(FClassProperty)
IMPLEMENT_FIELD(FWeakObjectProperty)
IMPLEMENT_FIELD(FSoftObjectProperty)
IMPLEMENT_FIELD(FSoftClassProperty)
IMPLEMENT_FIELD(FInterfaceProperty)
IMPLEMENT_FIELD(FStructProperty)
IMPLEMENT_FIELD(FArrayProperty)
IMPLEMENT_FIELD(FMapProperty)
IMPLEMENT_FIELD(FSetProperty)
IMPLEMENT_FIELD(FDelegateProperty)
IMPLEMENT_FIELD(FMulticastDelegateProperty)
IMPLEMENT_FIELD(FMulticastInlineDelegateProperty)

// ---------------------------------------------------------------------------
// FProperty

FProperty::FProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjFlags, int32 InOffset, EPropertyFlags InFlags, int32 InElementSize, int32 InArrayDim)
	: FField(InOwner, InName, InObjFlags), ArrayDim(InArrayDim < 1 ? 1 : InArrayDim), ElementSize(InElementSize), PropertyFlags(InFlags), Offset_Internal(InOffset)
{
}

// Compares the single element at ArrayIndex. A null B is passed on as null instead of being
// offset, so that Identical can treat it as "no value to compare with".
bool FProperty::Identical_InContainer(const void* A, const void* B, int32 ArrayIndex, uint32 PortFlags) const
{
	return Identical(ContainerPtrToValuePtr<void>(A, ArrayIndex), B ? ContainerPtrToValuePtr<void>(B, ArrayIndex) : nullptr, PortFlags);
}

bool FProperty::ExportText_Direct(FString& ValueStr, const void* Data, const void* Delta, UObject* Parent, int32 PortFlags, UObject* ExportRootScope) const
{
	ExportTextItem(ValueStr, Data, Delta, Parent, PortFlags, ExportRootScope);
	return true;
}

// Delta is optional: null must stay null, since adding an offset to it would make a bad but
// non-null pointer.
bool FProperty::ExportText_InContainer(int32 Index, FString& ValueStr, const void* Data, const void* Delta, UObject* Parent, int32 PortFlags, UObject* ExportRootScope) const
{
	return ExportText_Direct(ValueStr, ContainerPtrToValuePtr<void>(Data, Index), Delta ? ContainerPtrToValuePtr<void>(Delta, Index) : nullptr, Parent, PortFlags, ExportRootScope);
}

// Checks the pointers before the type's own parser runs, and the containers import their elements
// through it too. Returns where parsing stopped, or null on failure; null arguments fail without a
// message.
const TCHAR* FProperty::ImportText(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const
{
	if (!Buffer || !Data)
	{
		return nullptr;
	}
	return ImportText_Internal(Buffer, Data, PortFlags, OwnerObject, ErrorText);
}

void FProperty::ReportImportError(FOutputDevice* ErrorText, const TCHAR* Buffer, const TCHAR* Reason) const
{
	if (ErrorText)
	{
		ErrorText->Logf(TEXT("ImportText (%s): %s: '%s'"), *GetName(), Reason, *Preview(Buffer));
	}
}

// The old value must be destroyed before a new one is built in the same memory. Afterwards Data
// holds a live, initialized value again.
void FProperty::ClearValueInternal(void* Data) const
{
	DestroyValueInternal(Data);
	InitializeValueInternal(Data);
}

// Equal values must hash equally, and a constant satisfies that, though it tells no two values
// apart.
uint32 FProperty::GetValueTypeHash(const void* Src) const
{
	return 0;
}

// Either flag alone is enough to keep the value out; the archive is not consulted.
bool FProperty::ShouldSerializeValue(FArchive& Ar) const
{
	return !HasAnyPropertyFlags(CPF_Transient | CPF_SkipSerialization);
}

// The end of the property must not pass the end of the struct: offset 12 with size 4 fits in 16
// bytes, but not in 15. A null struct counts as size 0.
bool FProperty::IsInContainer(const UStruct* ContainerClass) const
{
	return GetOffset_ForInternal() + GetSize() <= (ContainerClass ? ContainerClass->GetPropertiesSize() : 0);
}

// Falls back on the ordinary serializer, leaving Map and MetaData unused. An error already set on
// the archive also gives false.
bool FProperty::NetSerializeItem(FArchive& Ar, UPackageMap* Map, void* Data, TArray<uint8>* MetaData) const
{
	SerializeItem(Ar, Data, nullptr);
	return !Ar.IsError();
}

// The cast is unchecked, so it relies on the fields linked through Next being properties.
FProperty* FProperty::GetNextProperty() const
{
	return static_cast<FProperty*>(Next);
}
