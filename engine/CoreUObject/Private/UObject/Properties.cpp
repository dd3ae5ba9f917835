/*
 * Implements reflected properties: given only an address, they compare, hash, serialize, export
 * and import the value stored there. Containers and structs forward to the properties or struct
 * describing their parts, so one call walks a nested value. Text import passes a cursor down: a
 * reader returns the position just past what it consumed, or null on failure, which makes its
 * callers give up too. Containers add PPF_Delimited for their elements, so strings are quoted and
 * bare tokens end at commas and parentheses. The script helpers at the end reach container memory
 * through tables of operations, and those for maps and sets keep pointer lists that must be
 * refreshed after each change.
 */
#include "UObject/UObjectInternals.h"
#include "UObject/UnrealType.h"
#include "UObject/PropertyFactory.h"
#include "UObject/GCObject.h"
#include "UObject/ScriptDelegates.h"
#include "UObject/SoftObjectPtr.h"
#include "UObject/ScriptInterface.h"
#include "UObject/Package.h"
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
	// Null counts as an empty string, so Preview can be given a null buffer.
	int32 Strlen(const TCHAR* P)
	{
		int32 N = 0;
		while (P && P[N])
		{
			++N;
		}
		return N;
	}

	// Stops at the terminator, since zero is not whitespace, and passes null through unchanged.
	const TCHAR* SkipWhitespace(const TCHAR* P)
	{
		while (P && (*P == TEXT(' ') || *P == TEXT('\t') || *P == TEXT('\r') || *P == TEXT('\n')))
		{
			++P;
		}
		return P;
	}

	// The terminator counts as a delimiter, so scans based on this test also end with the text.
	bool IsDelimiter(TCHAR C)
	{
		return C == TEXT(',') || C == TEXT(')') || C == TEXT('(') || C == 0;
	}

	// Delimited tokens may contain inner spaces and end at a comma or parenthesis; others end at
	// the first whitespace. From "ab cd ,x" a delimited read gives "ab cd" and returns the
	// position of the comma. An empty token is not an error here.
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
		const TCHAR* End = P;
		// Trims only the token. The returned position stays at the delimiter, so the caller
		// continues from the right place.
		while (End > Start && (End[-1] == TEXT(' ') || End[-1] == TEXT('\t')))
		{
			--End;
		}
		Out = FString(int32(End - Start), Start);
		return P;
	}

	// Returns the position after the closing quote, or null if there is no opening quote or the
	// text ends first. On failure Out may already hold part of the string.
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
				// A backslash at the very end has to return here, because the increment below
				// would step past the terminator.
				case 0: return nullptr;
				// An unknown escape keeps its character and drops the backslash: \q becomes q.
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

	// The counterpart of ReadQuotedString: each escape written here is one it decodes, so text
	// survives a round trip. A new escape has to be added to both.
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

	FString Preview(const TCHAR* P)
	{
		const int32 Len = Strlen(P);
		// Error messages quote at most 60 characters, because the buffer may hold the rest of a
		// long import text.
		return Len > 60 ? FString(60, P) + TEXT("...") : FString(Len, P);
	}

	// Characters outside ASCII become '?', which no number contains, so ParseNumber rejects the
	// token instead of skipping over them.
	std::string ToAscii(const FString& S)
	{
		std::string Out;
		for (int32 i = 0; i < S.Len(); ++i)
		{
			const TCHAR C = S[i];
			Out += (C < 128) ? (char)C : '?';
		}
		return Out;
	}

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
	// Built on first use, so it is ready whatever order other statics are initialized in. It is
	// the root and has no super class.
	static FFieldClass Instance(TEXT("Field"), nullptr);
	return &Instance;
}

FField::FField(FFieldVariant InOwner, FName InName, EObjectFlags InFlags) : FlagsPrivate(InFlags), Owner(InOwner), NamePrivate(InName) {}

FField::~FField() = default;

// Climbs the owner chain: the inner property of an array is owned by the array property, which is
// owned by the struct. Returns null if the chain ends without reaching an object.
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

UClass* FField::GetOwnerClass() const
{
	UStruct* S = GetOwnerStruct();
	// The owner can also be a struct or function that is not a class, hence the test before the
	// cast.
	return S && S->IsA(UClass::StaticClass()) ? (UClass*)S : nullptr;
}

FString FField::GetPathName() const
{
	UStruct* S = GetOwnerStruct();
	// Gives the struct's path, a colon and this field's name. Fields in between, such as the array
	// around an inner property, do not appear.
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

const FString& FField::GetMetaData(const FName& Key) const
{
	// Static, so a reference can be returned when the key is absent. A missing key and an empty
	// value look the same here; HasMetaData tells them apart.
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

void FField::SetMetaData(const FName& Key, const FString& Value)
{
	// Replaces an existing value in place, which keeps each key at most once in the list.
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

bool FProperty::Identical_InContainer(const void* A, const void* B, int32 ArrayIndex, uint32 PortFlags) const
{
	// A null B means "compare with the default value" and must stay null; adding the offset to it
	// would turn it into a bogus address.
	return Identical(ContainerPtrToValuePtr<void>(A, ArrayIndex), B ? ContainerPtrToValuePtr<void>(B, ArrayIndex) : nullptr, PortFlags);
}

bool FProperty::ExportText_Direct(FString& ValueStr, const void* Data, const void* Delta, UObject* Parent, int32 PortFlags, UObject* ExportRootScope) const
{
	ExportTextItem(ValueStr, Data, Delta, Parent, PortFlags, ExportRootScope);
	return true;
}

bool FProperty::ExportText_InContainer(int32 Index, FString& ValueStr, const void* Data, const void* Delta, UObject* Parent, int32 PortFlags, UObject* ExportRootScope) const
{
	// Delta is optional as well, so it is only offset when present.
	return ExportText_Direct(ValueStr, ContainerPtrToValuePtr<void>(Data, Index), Delta ? ContainerPtrToValuePtr<void>(Delta, Index) : nullptr, Parent, PortFlags, ExportRootScope);
}

// The entry point for text import. It rejects null pointers here, so the ImportText_Internal
// overrides can dereference both without checking.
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
	// Without an output device the import still fails, just silently.
	if (ErrorText)
	{
		ErrorText->Logf(TEXT("ImportText (%s): %s: '%s'"), *GetName(), Reason, *Preview(Buffer));
	}
}

// Ends the old value's life and builds a default one in the same memory, so resources held by the
// old value are released first.
void FProperty::ClearValueInternal(void* Data) const
{
	DestroyValueInternal(Data);
	InitializeValueInternal(Data);
}

uint32 FProperty::GetValueTypeHash(const void* Src) const
{
	// A constant is a valid hash, since equal values still hash alike, but all values land in one
	// bucket. Types meant as keys should override it.
	return 0;
}

bool FProperty::ShouldSerializeValue(FArchive& Ar) const
{
	return !HasAnyPropertyFlags(CPF_Transient | CPF_SkipSerialization);
}

bool FProperty::IsInContainer(const UStruct* ContainerClass) const
{
	// The value's last byte must lie inside the struct: offset 8 and size 4 need a properties size
	// of at least 12. A null struct counts as size 0.
	return GetOffset_ForInternal() + GetSize() <= (ContainerClass ? ContainerClass->GetPropertiesSize() : 0);
}

// By default network data has the same form as saved data, with no defaults to compare against.
// Success is read from the archive's error state.
bool FProperty::NetSerializeItem(FArchive& Ar, UPackageMap* Map, void* Data, TArray<uint8>* MetaData) const
{
	SerializeItem(Ar, Data, nullptr);
	return !Ar.IsError();
}

FProperty* FProperty::GetNextProperty() const
{
	// The cast is unchecked and relies on the chain holding only properties.
	return static_cast<FProperty*>(Next);
}

// ---------------------------------------------------------------------------
// Numbers

namespace
{
	// Prefers the plain "%f" form and uses more digits only when that form does not read back to
	// the same value. The float 0.5 gives 0.500000, while 1e-7 would give 0.000000 and so becomes
	// 1.00000001e-07.
	template <class T>
	FString NumberToString(T V)
	{
		char Buf[64];
		if constexpr (std::is_floating_point_v<T>)
		{
			std::snprintf(Buf, sizeof(Buf), "%f", (double)V);
			// A huge value is cut off at the buffer size, fails this comparison and gets the
			// exponent form. NaN never equals itself, so it is exempted and keeps its first form.
			if ((T)std::strtod(Buf, nullptr) != V && !std::isnan((double)V))
			{
				std::snprintf(Buf, sizeof(Buf), std::is_same_v<T, float> ? "%.9g" : "%.17g", (double)V);
			}
		}
		else if constexpr (std::is_signed_v<T>)
		{
			std::snprintf(Buf, sizeof(Buf), "%lld", (long long)V);
		}
		else
		{
			std::snprintf(Buf, sizeof(Buf), "%llu", (unsigned long long)V);
		}
		return FromAscii(Buf);
	}

	// Reads a number token: [+-]digits[.digits][e[+-]digits]. Returns past it.
	const TCHAR* ScanNumber(const TCHAR* P, FString& Out, bool bAllowFloat)
	{
		// Only collects characters that can occur in a number; ParseNumber decides whether they
		// form one. "1.2.3" is taken whole and rejected there. For integers the scan stops at the
		// point, so "12.5" yields "12" with ".5" left over.
		const TCHAR* Start = P;
		if (*P == TEXT('+') || *P == TEXT('-'))
		{
			++P;
		}
		// A sign inside the number is accepted only right after an exponent letter, as in 1e-5.
		// Reading P[-1] stays within the token, because a sign in first place was already consumed
		// above.
		while (FChar::IsDigit(*P) || (bAllowFloat && (*P == TEXT('.') || *P == TEXT('e') || *P == TEXT('E') ||
												 ((*P == TEXT('+') || *P == TEXT('-')) && (P[-1] == TEXT('e') || P[-1] == TEXT('E'))))))
		{
			++P;
		}
		Out = FString(int32(P - Start), Start);
		return P;
	}

	// The whole token must be one number that fits T. Out is written only on success.
	template <class T>
	bool ParseNumber(const FString& Token, T& Out)
	{
		if (Token.IsEmpty())
		{
			return false;
		}
		const std::string S = ToAscii(Token);
		char* End = nullptr;
		// The strto functions set errno on failure but do not clear it, so an old ERANGE would
		// make a good number fail.
		errno = 0;
		if constexpr (std::is_floating_point_v<T>)
		{
			const double D = std::strtod(S.c_str(), &End);
			// The three tests catch no digits at all, characters left over after the number, and a
			// value outside the range of double.
			if (End == S.c_str() || *End != 0 || errno == ERANGE)
			{
				return false;
			}
			Out = (T)D;
			return true;
		}
		else if constexpr (std::is_signed_v<T>)
		{
			const long long V = std::strtoll(S.c_str(), &End, 10);
			// Parsed at full width first and then checked against T: for int8, "200" parses as
			// 200, exceeds 127 and is rejected instead of wrapping to -56.
			if (End == S.c_str() || *End != 0 || errno == ERANGE || V < (long long)std::numeric_limits<T>::min() || V > (long long)std::numeric_limits<T>::max())
			{
				return false;
			}
			Out = (T)V;
			return true;
		}
		else
		{
			// strtoull accepts a minus sign and negates the result in unsigned arithmetic, so "-1"
			// would arrive as the largest 64-bit value and pass the range check for uint64.
			if (S[0] == '-')
			{
				return false;
			}
			const unsigned long long V = std::strtoull(S.c_str(), &End, 10);
			if (End == S.c_str() || *End != 0 || errno == ERANGE || V > (unsigned long long)std::numeric_limits<T>::max())
			{
				return false;
			}
			Out = (T)V;
			return true;
		}
	}
}

template <class T>
FString TProperty_Numeric<T>::GetNumericPropertyValueToString(void const* Data) const
{
	return NumberToString(*(const T*)Data);
}

// The whole string must be a number apart from surrounding whitespace, unlike ImportText_Internal,
// which leaves trailing text to its caller. On failure the stored value is untouched.
template <class T>
bool TProperty_Numeric<T>::SetNumericPropertyValueFromString(void* Data, const TCHAR* Value) const
{
	T V{};
	if (!ParseNumber(FString(Value).TrimStartAndEnd(), V))
	{
		return false;
	}
	*(T*)Data = V;
	return true;
}

// Writes the bare value; Defaults plays no part, so deciding whether to skip unchanged values is
// up to the caller.
template <class T>
void TProperty_Numeric<T>::SerializeItem(FArchive& Ar, void* Value, const void* Defaults) const
{
	Ar << *(T*)Value;
}

template <class T>
void TProperty_Numeric<T>::ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope) const
{
	ValueStr += NumberToString(*(const T*)PropertyValue);
}

// Reads one number and returns the position after it. Data is assigned only after parsing
// succeeds, so a failed import keeps the old value.
template <class T>
const TCHAR* TProperty_Numeric<T>::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const
{
	const TCHAR* P = SkipWhitespace(Buffer);
	FString Token;
	const TCHAR* End = ScanNumber(P, Token, std::is_floating_point_v<T>);
	T V{};
	if (!ParseNumber(Token, V))
	{
		this->ReportImportError(ErrorText, Buffer, std::is_floating_point_v<T> ? TEXT("bad number") : TEXT("bad or out of range integer"));
		return nullptr;
	}
	// Accepts the C++ literal suffix, as in 1.5f; without this the f would be left over and break
	// the list or struct being read.
	if (std::is_floating_point_v<T> && (*End == TEXT('f') || *End == TEXT('F')))
	{
		++End;
	}
	*(T*)Data = V;
	return End;
}

// The final branch needs no test, since double is the only remaining type instantiated below.
template <class T>
FString TProperty_Numeric<T>::GetCPPType(FString*, uint32) const
{
	if constexpr (std::is_same_v<T, int8>) return TEXT("int8");
	else if constexpr (std::is_same_v<T, int16>) return TEXT("int16");
	else if constexpr (std::is_same_v<T, int32>) return TEXT("int32");
	else if constexpr (std::is_same_v<T, int64>) return TEXT("int64");
	else if constexpr (std::is_same_v<T, uint8>) return TEXT("uint8");
	else if constexpr (std::is_same_v<T, uint16>) return TEXT("uint16");
	else if constexpr (std::is_same_v<T, uint32>) return TEXT("uint32");
	else if constexpr (std::is_same_v<T, uint64>) return TEXT("uint64");
	else if constexpr (std::is_same_v<T, float>) return TEXT("float");
	else return TEXT("double");
}

template <class T>
uint32 TProperty_Numeric<T>::GetValueTypeHash(const void* Src) const
{
	if constexpr (std::is_floating_point_v<T>)
	{
		// Floats are widened to double so both types share one path, then the two halves of the 64
		// bits are folded together so that each affects the result.
		const double D = (double)*(const T*)Src;
		uint64 Bits = 0;
		std::memcpy(&Bits, &D, sizeof(Bits));
		return (uint32)(Bits ^ (Bits >> 32));
	}
	else
	{
		// Keeps the low 32 bits and multiplies modulo 2^32. The factor is odd, so different 32-bit
		// values keep different hashes while nearby ones are spread apart.
		return (uint32)(uint64)*(const T*)Src * 2654435761u;
	}
}

// The template bodies are in this .cpp, so each numeric type used elsewhere must be instantiated
// here or its members will not link.
template class TProperty_Numeric<int8>;
template class TProperty_Numeric<int16>;
template class TProperty_Numeric<int32>;
template class TProperty_Numeric<int64>;
template class TProperty_Numeric<uint8>;
template class TProperty_Numeric<uint16>;
template class TProperty_Numeric<uint32>;
template class TProperty_Numeric<uint64>;
template class TProperty_Numeric<float>;
template class TProperty_Numeric<double>;

// Byte with an optional enum.
FByteProperty::FByteProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjFlags, int32 InOffset, EPropertyFlags InFlags, UEnum* InEnum, int32 InArrayDim)
	: TProperty_Numeric<uint8>(InOwner, InName, InObjFlags, InOffset, InFlags, 1, InArrayDim), Enum(InEnum)
{
}

FString FByteProperty::GetCPPType(FString* Extended, uint32 Flags) const
{
	// The enum is optional: without it the property is a plain uint8 in type name, export and
	// import alike.
	return Enum ? FString::Printf(TEXT("TEnumAsByte<%s>"), *Enum->CppType()) : FString(TEXT("uint8"));
}

FString FByteProperty::GetTypeTag() const
{
	// The tag carries the enum's name, so bytes of two different enums get different tags.
	return Enum ? FString::Printf(TEXT("ByteProperty(%s)"), *Enum->GetName()) : FString(TEXT("ByteProperty"));
}

namespace
{
	// Writes the name if the value has one, else the number, so unnamed values are not lost in the
	// text. Enum must not be null.
	void ExportEnumValue(FString& Out, const UEnum* Enum, int64 Value)
	{
		const int32 Index = Enum->GetIndexByValue(Value);
		if (Index != INDEX_NONE)
		{
			Out += Enum->GetNameStringByIndex(Index);
		}
		else
		{
			Out += FString::Printf(TEXT("%lld"), (long long)Value);
		}
	}

	// Name (short or full) or number; false if neither names a value.
	const TCHAR* ImportEnumValue(const TCHAR* Buffer, const UEnum* Enum, int64& OutValue, bool bDelimited)
	{
		const TCHAR* P = SkipWhitespace(Buffer);
		FString Token;
		if (*P == TEXT('"'))
		{
			P = ReadQuotedString(P, Token);
			if (!P)
			{
				return nullptr;
			}
		}
		else
		{
			const TCHAR* Start = P;
			// The colon lets a full name such as EFoo::Bar through in one piece, and the signs
			// allow numbers. Anything else, a comma for example, ends the token.
			while (FChar::IsAlnum(*P) || *P == TEXT('_') || *P == TEXT(':') || *P == TEXT('-') || *P == TEXT('+'))
			{
				++P;
			}
			Token = FString(int32(P - Start), Start);
		}
		if (Token.IsEmpty())
		{
			return nullptr;
		}
		// Names are tried before numbers. GetValueByIndex then turns the position in the enum into
		// its value, as the two can differ.
		const int32 Index = Enum->GetIndexByNameString(Token);
		if (Index != INDEX_NONE)
		{
			OutValue = Enum->GetValueByIndex(Index);
			return P;
		}
		int64 Number = 0;
		// A number is accepted only if the enum recognizes it, so arbitrary integers do not get in
		// through text.
		if (ParseNumber(Token, Number) && Enum->IsValidEnumValue(Number))
		{
			OutValue = Number;
			return P;
		}
		return nullptr;
	}
}

void FByteProperty::ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope) const
{
	if (Enum)
	{
		ExportEnumValue(ValueStr, Enum, *(const uint8*)PropertyValue);
	}
	else
	{
		// The base class is named explicitly, because a plain call would come straight back to
		// this override.
		TProperty_Numeric<uint8>::ExportTextItem(ValueStr, PropertyValue, DefaultValue, Parent, PortFlags, ExportRootScope);
	}
}

const TCHAR* FByteProperty::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const
{
	if (!Enum)
	{
		return TProperty_Numeric<uint8>::ImportText_Internal(Buffer, Data, PortFlags, OwnerObject, ErrorText);
	}
	int64 Value = 0;
	const TCHAR* P = ImportEnumValue(Buffer, Enum, Value, (PortFlags & PPF_Delimited) != 0);
	// An enum can declare values that do not fit a byte; 256 would be stored as 0, so it is
	// refused here.
	if (!P || Value < 0 || Value > 255)
	{
		ReportImportError(ErrorText, Buffer, *FString::Printf(TEXT("not a value of %s"), *Enum->GetName()));
		return nullptr;
	}
	*(uint8*)Data = (uint8)Value;
	return P;
}

// ---------------------------------------------------------------------------
// Bool

FBoolProperty::FBoolProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjFlags, int32 InOffset, EPropertyFlags InFlags, uint8 InByteMask, bool bIsNativeBool, int32 InArrayDim)
	: FProperty(InOwner, InName, InObjFlags, InOffset, InFlags, 1, InArrayDim), FieldSize(1), ByteOffset(0), ByteMask(bIsNativeBool ? 1 : InByteMask), FieldMask(bIsNativeBool ? 0xFF : InByteMask)
{
}

FString FBoolProperty::GetCPPType(FString*, uint32) const
{
	return IsNativeBool() ? TEXT("bool") : TEXT("uint8");
}

// Compares the decoded flags and not the bytes, because a bitfield shares its byte with other
// flags. A missing B counts as false.
bool FBoolProperty::Identical(const void* A, const void* B, uint32) const
{
	return GetPropertyValue(A) == (B ? GetPropertyValue(B) : false);
}

void FBoolProperty::SerializeItem(FArchive& Ar, void* Value, const void* Defaults) const
{
	// The archive gets a full byte of 0 or 1, so the saved form does not depend on which bit the
	// flag occupies.
	uint8 B = GetPropertyValue(Value) ? 1 : 0;
	Ar << B;
	if (Ar.IsLoading())
	{
		// Only 0 and 1 are ever written, so anything else means the data is damaged or misaligned.
		// The archive is marked as failed and the value stays as it was.
		if (B > 1)
		{
			Ar.SetError();
			return;
		}
		SetPropertyValue(Value, B != 0);
	}
}

void FBoolProperty::ExportTextItem(FString& ValueStr, const void* PropertyValue, const void*, UObject*, int32, UObject*) const
{
	ValueStr += GetPropertyValue(PropertyValue) ? TEXT("True") : TEXT("False");
}

// Takes the leading run of letters and digits and compares it regardless of case, so "True,B=1"
// sets true and returns the position of the comma. An empty or longer word such as "trues" is an
// error.
const TCHAR* FBoolProperty::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject*, FOutputDevice* ErrorText) const
{
	const TCHAR* P = SkipWhitespace(Buffer);
	const TCHAR* Start = P;
	while (FChar::IsAlnum(*P))
	{
		++P;
	}
	FString Token(int32(P - Start), Start);
	static const TCHAR* Trues[] = {TEXT("true"), TEXT("1"), TEXT("yes")};
	static const TCHAR* Falses[] = {TEXT("false"), TEXT("0"), TEXT("no")};
	for (const TCHAR* T : Trues)
	{
		if (Token.Equals(T, ESearchCase::IgnoreCase))
		{
			SetPropertyValue(Data, true);
			return P;
		}
	}
	for (const TCHAR* F : Falses)
	{
		if (Token.Equals(F, ESearchCase::IgnoreCase))
		{
			SetPropertyValue(Data, false);
			return P;
		}
	}
	ReportImportError(ErrorText, Buffer, TEXT("bad bool"));
	return nullptr;
}

// Goes through SetPropertyValue, so that for a bitfield the other flags in the same byte survive;
// a memset would clear them.
void FBoolProperty::InitializeValueInternal(void* Dest) const
{
	for (int32 i = 0; i < ArrayDim; ++i)
	{
		SetPropertyValue((uint8*)Dest + i * ElementSize, false);
	}
}

void FBoolProperty::CopyValuesInternal(void* Dest, const void* Src, int32 Count) const
{
	for (int32 i = 0; i < Count; ++i)
	{
		// Copied flag by flag for the same reason: copying whole bytes would overwrite the
		// neighbours of a bitfield.
		SetPropertyValue((uint8*)Dest + i * ElementSize, GetPropertyValue((const uint8*)Src + i * ElementSize));
	}
}

namespace UE::CoreUObject::Private
{
	// Finds out where a bitfield lives, since C++ offers no address or offset for one. It sets the
	// bit in zeroed memory the size of the owner and looks for the byte that changed: bit 2 of
	// byte 5 gives Buffer[5] = 4, so Offset is 5 and Mask is 4.
	FBoolProperty* CreateBitfieldProperty(FFieldVariant Owner, FName Name, EPropertyFlags Flags, int32 OwnerSize, int32 OwnerAlignment, void (*SetBit)(void* OwnerMemory))
	{
		// The same alignment must be passed to the matching delete below, as aligned new and
		// delete have to agree.
		const size_t Align = (size_t)(OwnerAlignment > (int32)alignof(std::max_align_t) ? OwnerAlignment : (int32)alignof(std::max_align_t));
		uint8* Buffer = (uint8*)::operator new((size_t)OwnerSize, std::align_val_t(Align));
		// The scan takes the first non-zero byte for the field, so the memory must start as all
		// zeros. No constructor runs on it, so SetBit may do no more than assign the flag.
		std::memset(Buffer, 0, (size_t)OwnerSize);
		SetBit(Buffer);
		int32 Offset = 0;
		uint8 Mask = 0;
		for (int32 i = 0; i < OwnerSize; ++i)
		{
			if (Buffer[i])
			{
				Offset = i;
				Mask = Buffer[i];
				break;
			}
		}
		::operator delete(Buffer, std::align_val_t(Align));
		// Fires if SetBit changed nothing within OwnerSize; a property with an empty mask could
		// never hold true.
		check(Mask != 0);
		return new FBoolProperty(Owner, Name, RF_Public, Offset, Flags, Mask, false, 1);
	}
}

// ---------------------------------------------------------------------------
// Enum

FEnumProperty::FEnumProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjFlags, int32 InOffset, EPropertyFlags InFlags, UEnum* InEnum, FNumericProperty* InUnderlying, int32 InArrayDim)
	: FProperty(InOwner, InName, InObjFlags, InOffset, InFlags, InUnderlying->ElementSize, InArrayDim), UnderlyingProp(InUnderlying), Enum(InEnum)
{
}

FEnumProperty::~FEnumProperty()
{
	// This property owns the underlying one that was passed to the constructor, which must not be
	// null there because its element size is read.
	delete UnderlyingProp;
}

FString FEnumProperty::GetCPPType(FString*, uint32) const
{
	return Enum ? Enum->CppType() : FString(TEXT("uint8"));
}

FString FEnumProperty::GetTypeTag() const
{
	// Both the enum and its storage type are in the tag, as in EnumProperty(EFoo,IntProperty), so
	// changing either one changes the tag.
	return FString::Printf(TEXT("EnumProperty(%s,%s)"), Enum ? *Enum->GetName() : TEXT("None"), *UnderlyingProp->GetTypeTag());
}

// Compares the numbers through the underlying property, whatever its width. A missing B counts as
// 0, which matches what InitializeValueInternal stores.
bool FEnumProperty::Identical(const void* A, const void* B, uint32) const
{
	return UnderlyingProp->GetSignedIntPropertyValue(A) == (B ? UnderlyingProp->GetSignedIntPropertyValue(B) : 0);
}

void FEnumProperty::SerializeItem(FArchive& Ar, void* Value, const void* Defaults) const
{
	// Saves the number and not the name, so renumbering the enum changes what existing data means.
	UnderlyingProp->SerializeItem(Ar, Value, Defaults);
}

void FEnumProperty::ExportTextItem(FString& ValueStr, const void* PropertyValue, const void*, UObject*, int32, UObject*) const
{
	ExportEnumValue(ValueStr, Enum, UnderlyingProp->GetSignedIntPropertyValue(PropertyValue));
}

const TCHAR* FEnumProperty::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject*, FOutputDevice* ErrorText) const
{
	int64 Value = 0;
	const TCHAR* P = ImportEnumValue(Buffer, Enum, Value, (PortFlags & PPF_Delimited) != 0);
	// The enum may accept a value that is too large for the storage type, so both have to agree
	// before anything is written.
	if (!P || !UnderlyingProp->CanHoldValue(Value))
	{
		ReportImportError(ErrorText, Buffer, *FString::Printf(TEXT("not a value of %s"), Enum ? *Enum->GetName() : TEXT("enum")));
		return nullptr;
	}
	UnderlyingProp->SetIntPropertyValue(Data, Value);
	return P;
}

void FEnumProperty::InitializeValueInternal(void* Dest) const
{
	// Covers all elements of a fixed array at once: four 2-byte elements clear 8 bytes.
	std::memset(Dest, 0, (size_t)(ElementSize * ArrayDim));
}

void FEnumProperty::CopyValuesInternal(void* Dest, const void* Src, int32 Count) const
{
	// The values are plain integers, so copying bytes is enough and no per-element call is needed.
	std::memcpy(Dest, Src, (size_t)(ElementSize * Count));
}

// ---------------------------------------------------------------------------
// Names, strings, texts

namespace
{
	// A quoted string, or a bare token (up to a delimiter when delimited, else the rest).
	const TCHAR* ReadStringValue(const TCHAR* Buffer, FString& Out, int32 PortFlags, bool bRestIfBare)
	{
		const TCHAR* P = SkipWhitespace(Buffer);
		if (*P == TEXT('"'))
		{
			return ReadQuotedString(P, Out);
		}
		// bRestIfBare separates strings from names outside a list: from "a b" a string takes
		// everything, while a name takes only "a".
		if ((PortFlags & PPF_Delimited) || !bRestIfBare)
		{
			return ReadToken(P, Out, (PortFlags & PPF_Delimited) != 0);
		}
		Out = FString(P);
		return P + Strlen(P);
	}
}

void FNameProperty::SerializeItem(FArchive& Ar, void* Value, const void*) const
{
	Ar << *(FName*)Value;
}

void FNameProperty::ExportTextItem(FString& ValueStr, const void* PropertyValue, const void*, UObject*, int32 PortFlags, UObject*) const
{
	const FString S = ((const FName*)PropertyValue)->ToString();
	// Quoted only inside a list or struct, where a comma or parenthesis in the name would
	// otherwise end it early on import.
	ValueStr += (PortFlags & PPF_Delimited) ? QuoteString(S) : S;
}

// An empty token and the exact word None both give the default name, matching how an unset name is
// exported.
const TCHAR* FNameProperty::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject*, FOutputDevice* ErrorText) const
{
	FString S;
	const TCHAR* P = ReadStringValue(Buffer, S, PortFlags, false);
	if (!P)
	{
		ReportImportError(ErrorText, Buffer, TEXT("bad name"));
		return nullptr;
	}
	*(FName*)Data = (S.IsEmpty() || S.Equals(TEXT("None"), ESearchCase::CaseSensitive)) ? FName() : FName(*S);
	return P;
}

uint32 FNameProperty::GetValueTypeHash(const void* Src) const
{
	return GetTypeHash(*(const FName*)Src);
}

// Equals is told to respect case because FString's own == ignores it, and a change of case alone
// must count as a change. A missing B counts as the empty string.
bool FStrProperty::Identical(const void* A, const void* B, uint32) const
{
	const FString& SA = *(const FString*)A;
	return B ? SA.Equals(*(const FString*)B, ESearchCase::CaseSensitive) : SA.IsEmpty();
}

void FStrProperty::SerializeItem(FArchive& Ar, void* Value, const void*) const
{
	Ar << *(FString*)Value;
}

void FStrProperty::ExportTextItem(FString& ValueStr, const void* PropertyValue, const void*, UObject*, int32 PortFlags, UObject*) const
{
	const FString& S = *(const FString*)PropertyValue;
	ValueStr += (PortFlags & PPF_Delimited) ? QuoteString(S) : S;
}

// Outside a list an unquoted string takes the rest of the buffer, spaces included. The result is
// read into a local first, so a bad quote leaves the old string in place.
const TCHAR* FStrProperty::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject*, FOutputDevice* ErrorText) const
{
	FString S;
	const TCHAR* P = ReadStringValue(Buffer, S, PortFlags, true);
	if (!P)
	{
		ReportImportError(ErrorText, Buffer, TEXT("bad string (unterminated quote?)"));
		return nullptr;
	}
	*(FString*)Data = S;
	return P;
}

uint32 FStrProperty::GetValueTypeHash(const void* Src) const
{
	return GetTypeHash(*(const FString*)Src);
}

namespace
{
	// Prefers the source string, because the displayed text can change with the current language.
	// Falls back to the displayed text if there is no source.
	FString TextSource(const FText& T)
	{
		const FString* Src = FTextInspector::GetSourceString(T);
		return Src ? *Src : T.ToString();
	}
}

// Two texts are the same if namespace, key and source agree, whatever translation is being shown.
// A missing namespace or key is treated as empty.
bool FTextProperty::Identical(const void* A, const void* B, uint32) const
{
	const FText& TA = *(const FText*)A;
	if (!B)
	{
		return TA.IsEmpty();
	}
	const FText& TB = *(const FText*)B;
	return FTextInspector::GetNamespace(TA).Get(FString()).Equals(FTextInspector::GetNamespace(TB).Get(FString()), ESearchCase::CaseSensitive) &&
		FTextInspector::GetKey(TA).Get(FString()).Equals(FTextInspector::GetKey(TB).Get(FString()), ESearchCase::CaseSensitive) &&
		TextSource(TA).Equals(TextSource(TB), ESearchCase::CaseSensitive);
}

void FTextProperty::SerializeItem(FArchive& Ar, void* Value, const void*) const
{
	Ar << *(FText*)Value;
}

// Picks the form that keeps the most: a text with a key is written with namespace, key and source,
// an invariant text as INVTEXT, and anything else as a quoted string. The last form comes back as
// an invariant text on import.
void FTextProperty::ExportTextItem(FString& ValueStr, const void* PropertyValue, const void*, UObject*, int32 PortFlags, UObject*) const
{
	const FText& T = *(const FText*)PropertyValue;
	const FString Key = FTextInspector::GetKey(T).Get(FString());
	if (!Key.IsEmpty())
	{
		ValueStr += FString::Printf(TEXT("NSLOCTEXT(%s, %s, %s)"), *QuoteString(FTextInspector::GetNamespace(T).Get(FString())), *QuoteString(Key), *QuoteString(TextSource(T)));
	}
	else if (T.IsCultureInvariant())
	{
		ValueStr += FString::Printf(TEXT("INVTEXT(%s)"), *QuoteString(T.ToString()));
	}
	else
	{
		ValueStr += QuoteString(T.ToString());
	}
}

namespace
{
	// Reads NAME("a", "b", ...) with Count quoted arguments.
	const TCHAR* ReadTextMacro(const TCHAR* P, int32 Count, TArray<FString>& Args)
	{
		// Starts right after the macro's name. Returns the position past the closing parenthesis,
		// or null if the count, a comma or a quote does not fit.
		P = SkipWhitespace(P);
		if (*P != TEXT('('))
		{
			return nullptr;
		}
		++P;
		for (int32 i = 0; i < Count; ++i)
		{
			FString Arg;
			P = ReadQuotedString(SkipWhitespace(P), Arg);
			if (!P)
			{
				return nullptr;
			}
			Args.Add(Arg);
			P = SkipWhitespace(P);
			// A comma is required between arguments but not after the last one, so a surplus
			// argument fails at the closing parenthesis check.
			if (i + 1 < Count)
			{
				if (*P != TEXT(','))
				{
					return nullptr;
				}
				++P;
			}
		}
		P = SkipWhitespace(P);
		return *P == TEXT(')') ? P + 1 : nullptr;
	}

	bool StartsWithWord(const TCHAR* P, const TCHAR* Word)
	{
		int32 i = 0;
		for (; Word[i]; ++i)
		{
			// If the text is shorter than Word, its terminator differs from the next letter and
			// the loop stops there, so nothing past the end is read.
			if (P[i] != Word[i])
			{
				return false;
			}
		}
		// The word must end here as well: INVTEXTURE does not count as INVTEXT and is read as an
		// ordinary string.
		return !(FChar::IsAlnum(P[i]) || P[i] == TEXT('_'));
	}
}

const TCHAR* FTextProperty::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject*, FOutputDevice* ErrorText) const
{
	const TCHAR* P = SkipWhitespace(Buffer);
	TArray<FString> Args;
	const TCHAR* End = nullptr;
	FText Result;
	// Once a macro name is recognized, a mistake in its arguments is an error; the text does not
	// fall back to being an ordinary string.
	if (StartsWithWord(P, TEXT("NSLOCTEXT")))
	{
		// The 9 skips the letters of NSLOCTEXT; the 7 used below fits both LOCTEXT and INVTEXT.
		End = ReadTextMacro(P + 9, 3, Args);
		if (End)
		{
			Result = FText::VeMakeLocalized(Args[0], Args[1], Args[2]);
		}
	}
	else if (StartsWithWord(P, TEXT("LOCTEXT")))
	{
		End = ReadTextMacro(P + 7, 2, Args);
		if (End)
		{
			// LOCTEXT carries no namespace of its own, so the text is created with an empty one.
			Result = FText::VeMakeLocalized(FString(), Args[0], Args[1]);
		}
	}
	else if (StartsWithWord(P, TEXT("INVTEXT")))
	{
		End = ReadTextMacro(P + 7, 1, Args);
		if (End)
		{
			Result = FText::AsCultureInvariant(Args[0]);
		}
	}
	else
	{
		FString S;
		End = ReadStringValue(P, S, PortFlags, true);
		if (End)
		{
			Result = FText::AsCultureInvariant(S);
		}
	}
	// All forms meet here, and the stored text is replaced only if one of them was read
	// completely.
	if (!End)
	{
		ReportImportError(ErrorText, Buffer, TEXT("bad text (expected NSLOCTEXT(\"Ns\", \"Key\", \"Source\"), INVTEXT(\"x\") or a string)"));
		return nullptr;
	}
	*(FText*)Data = Result;
	return End;
}

// ---------------------------------------------------------------------------
// Object references

FObjectPropertyBase::FObjectPropertyBase(FFieldVariant InOwner, FName InName, EObjectFlags InObjFlags, int32 InOffset, EPropertyFlags InFlags, UClass* InClass, int32 InElementSize, int32 InArrayDim)
	: FProperty(InOwner, InName, InObjFlags, InOffset, InFlags, InElementSize, InArrayDim), PropertyClass(InClass)
{
}

FString FObjectPropertyBase::GetTypeTag() const
{
	// Uses the name of the actual field class, so derived property types get their own tag without
	// overriding this.
	return FString::Printf(TEXT("%s(%s)"), *GetClass()->GetName(), PropertyClass ? *PropertyClass->GetName() : TEXT("None"));
}

void FObjectPropertyBase::ExportTextItem(FString& ValueStr, const void* PropertyValue, const void*, UObject*, int32 PortFlags, UObject*) const
{
	UObject* Obj = GetObjectPropertyValue(PropertyValue);
	// The full path lets import find the object without knowing the owner. None stands for null
	// and is understood by ImportText_Internal.
	ValueStr += Obj ? Obj->GetPathName() : FString(TEXT("None"));
}

// Accepts a quoted path, the form Class'/Path/To.Obj', and a bare path. It only extracts the text,
// so the object and soft object properties can share it and decide for themselves what an empty
// path or None means.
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
		// Stops at a single quote too, which is how the Class'...' form is recognized; what came
		// before it, the class name, is then dropped.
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
			// The closing quote is missing, so the end of the path is unknown.
			if (*P != TEXT('\''))
			{
				return nullptr;
			}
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

// Decides whether a found or loaded object may be stored. Object must not be null; callers check
// that first. OutReason is filled only on refusal.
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
	// This test must come first, because the cast to UClass below is valid only for an object that
	// is a class.
	if (!Object->IsA(UClass::StaticClass()))
	{
		OutReason = FString::Printf(TEXT("%s is not a class"), *Object->GetPathName());
		return false;
	}
	if (MetaClass && !((UClass*)Object)->IsChildOf(MetaClass))
	{
		OutReason = FString::Printf(TEXT("%s is not a subclass of %s"), *Object->GetPathName(), *MetaClass->GetName());
		return false;
	}
	return true;
}

// Tries the places from general to specific: a path from the top level, then the owner, then the
// owner's outermost object, and at last loading. The first hit wins. The caller gets null without
// a message and reports the failure itself.
UObject* FObjectPropertyBase::FindImportedObject(const FProperty* Property, UObject* OwnerObject, UClass* ObjectClass, UClass* RequiredMetaClass, const TCHAR* Text, uint32 PortFlags)
{
	if (!Text || !*Text)
	{
		return nullptr;
	}
	UObject* Found = StaticFindObject(ObjectClass, nullptr, Text);
	if (!Found && OwnerObject)
	{
		// A name relative to the owner (its subobjects) or to the owner's package.
		Found = StaticFindObject(ObjectClass, OwnerObject, Text);
		if (!Found && OwnerObject->GetOutermost())
		{
			Found = StaticFindObject(ObjectClass, OwnerObject->GetOutermost(), Text);
		}
	}
	// Only a text starting with a slash is tried for loading; a short name does not say where to
	// load from. The flags keep the loader quiet, since the caller reports a failure.
	if (!Found && Text[0] == TEXT('/'))
	{
		Found = StaticLoadObject(ObjectClass, nullptr, Text, nullptr, LOAD_Quiet | LOAD_NoWarn);
	}
	// Applies only if the object found is itself a class; for other objects RequiredMetaClass has
	// no effect.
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
	// An empty path or None, in any case, is a valid way to write null and not an error.
	if (Path.IsEmpty() || Path.Equals(TEXT("None"), ESearchCase::IgnoreCase))
	{
		SetObjectPropertyValue(Data, nullptr);
		return P;
	}
	const bool bWantsClass = IsA<FClassProperty>();
	// A class property looks for a class object. The limit to subclasses is left to AllowObject,
	// which can give a reason when it refuses.
	UObject* Found = FindImportedObject(this, OwnerObject, bWantsClass ? UClass::StaticClass() : PropertyClass, nullptr, *Path, PortFlags);
	if (!Found)
	{
		ReportImportError(ErrorText, Buffer, *FString::Printf(TEXT("cannot find %s '%s'"), bWantsClass ? TEXT("class") : TEXT("object"), *Path));
		return nullptr;
	}
	FString Reason;
	// The search already filtered by class, but overrides can be stricter, as FClassProperty is
	// with its MetaClass.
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
	// The reference in the archive may point to an object of the wrong class, for example after
	// the property's type was changed. It becomes null and the load goes on without an error.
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
	// Passes the stored pointer itself and not a copy, so the collector can change it in place.
	Collector.AddReferencedObject(*(UObject**)Value, nullptr, this);
}

uint32 FObjectProperty::GetValueTypeHash(const void* Src) const
{
	// Hashes the address, so the value holds only within one run and must not be saved.
	return GetTypeHash((const void*)*(UObject* const*)Src);
}

FClassProperty::FClassProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjFlags, int32 InOffset, EPropertyFlags InFlags, UClass* InMetaClass, int32 InArrayDim)
	: FObjectProperty(InOwner, InName, InObjFlags, InOffset, InFlags, UClass::StaticClass(), InArrayDim), MetaClass(InMetaClass)
{
}

FString FClassProperty::GetCPPType(FString*, uint32) const
{
	// The flag selects between the two ways of writing a class reference in C++. Only the wrapper
	// form can show the MetaClass.
	return HasAnyPropertyFlags(CPF_UObjectWrapper) ? FString::Printf(TEXT("TSubclassOf<U%s>"), MetaClass ? *MetaClass->GetName() : TEXT("Object")) : FString(TEXT("UClass*"));
}

FWeakObjectProperty::FWeakObjectProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjFlags, int32 InOffset, EPropertyFlags InFlags, UClass* InClass, int32 InArrayDim)
	: FObjectPropertyBase(InOwner, InName, InObjFlags, InOffset, InFlags, InClass, (int32)sizeof(FWeakObjectPtr), InArrayDim)
{
}

int32 FWeakObjectProperty::GetMinAlignment() const { return (int32)alignof(FWeakObjectPtr); }
FString FWeakObjectProperty::GetCPPType(FString*, uint32) const { return FString::Printf(TEXT("TWeakObjectPtr<U%s>"), PropertyClass ? *PropertyClass->GetName() : TEXT("Object")); }
// Get gives null once the object is gone, so export and serialization treat a stale pointer like
// an empty one.
UObject* FWeakObjectProperty::GetObjectPropertyValue(const void* A) const { return ((const FWeakObjectPtr*)A)->Get(); }
void FWeakObjectProperty::SetObjectPropertyValue(void* A, UObject* Value) const { *(FWeakObjectPtr*)A = Value; }
// Without B the default is "points to nothing", so a pointer to a destroyed object also counts as
// unchanged.
bool FWeakObjectProperty::Identical(const void* A, const void* B, uint32) const { return B ? *(const FWeakObjectPtr*)A == *(const FWeakObjectPtr*)B : !((const FWeakObjectPtr*)A)->IsValid(); }
void FWeakObjectProperty::SerializeItem(FArchive& Ar, void* Value, const void*) const
{
	// Goes through an ordinary object pointer, so the archive sees a normal reference and not the
	// weak pointer's own fields.
	UObject* Obj = GetObjectPropertyValue(Value);
	Ar << Obj;
	if (Ar.IsLoading())
	{
		FString Reason;
		// Written back only when loading. A null or unsuitable object clears the weak pointer.
		SetObjectPropertyValue(Value, Obj && AllowObject(Obj, Reason) ? Obj : nullptr);
	}
}
uint32 FWeakObjectProperty::GetValueTypeHash(const void* Src) const { return GetTypeHash(*(const FWeakObjectPtr*)Src); }
void FWeakObjectProperty::InitializeValueInternal(void* Dest) const
{
	// Placement new, because Dest is raw memory at this point; assigning to it would use an object
	// that does not exist yet.
	for (int32 i = 0; i < ArrayDim; ++i) new ((uint8*)Dest + i * ElementSize) FWeakObjectPtr();
}
void FWeakObjectProperty::DestroyValueInternal(void* Dest) const {}
void FWeakObjectProperty::CopyValuesInternal(void* Dest, const void* Src, int32 Count) const
{
	// Assigns and does not construct, so the destination elements must already be initialized.
	for (int32 i = 0; i < Count; ++i) *(FWeakObjectPtr*)((uint8*)Dest + i * ElementSize) = *(const FWeakObjectPtr*)((const uint8*)Src + i * ElementSize);
}

FSoftObjectProperty::FSoftObjectProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjFlags, int32 InOffset, EPropertyFlags InFlags, UClass* InClass, int32 InArrayDim)
	: FObjectPropertyBase(InOwner, InName, InObjFlags, InOffset, InFlags, InClass, (int32)sizeof(FSoftObjectPtr), InArrayDim)
{
}

int32 FSoftObjectProperty::GetMinAlignment() const { return (int32)alignof(FSoftObjectPtr); }
FString FSoftObjectProperty::GetCPPType(FString*, uint32) const { return FString::Printf(TEXT("TSoftObjectPtr<U%s>"), PropertyClass ? *PropertyClass->GetName() : TEXT("Object")); }
UObject* FSoftObjectProperty::GetObjectPropertyValue(const void* A) const { return ((const FSoftObjectPtr*)A)->Get(); }
void FSoftObjectProperty::SetObjectPropertyValue(void* A, UObject* Value) const { *(FSoftObjectPtr*)A = Value; }
// Compares paths and not resolved objects, so two references are equal even if their target is not
// loaded. Without B an empty reference counts as the default.
bool FSoftObjectProperty::Identical(const void* A, const void* B, uint32) const
{
	return B ? ((const FSoftObjectPtr*)A)->ToSoftObjectPath() == ((const FSoftObjectPtr*)B)->ToSoftObjectPath() : ((const FSoftObjectPtr*)A)->IsNull();
}
void FSoftObjectProperty::SerializeItem(FArchive& Ar, void* Value, const void*) const
{
	FSoftObjectPtr& Ptr = *(FSoftObjectPtr*)Value;
	// Works on a copy of the path and assigns it back only when loading, so saving does not modify
	// the property. The target object itself is not needed for either.
	FSoftObjectPath Path = Ptr.ToSoftObjectPath();
	Path.Serialize(Ar);
	if (Ar.IsLoading())
	{
		Ptr = Path;
	}
}
void FSoftObjectProperty::ExportTextItem(FString& ValueStr, const void* PropertyValue, const void*, UObject*, int32 PortFlags, UObject*) const
{
	const FSoftObjectPath& Path = ((const FSoftObjectPtr*)PropertyValue)->ToSoftObjectPath();
	if (Path.IsNull())
	{
		// Inside a list the empty reference becomes a pair of quotes, elsewhere None; import
		// accepts both.
		ValueStr += (PortFlags & PPF_Delimited) ? TEXT("\"\"") : TEXT("None");
	}
	else
	{
		ValueStr += (PortFlags & PPF_Delimited) ? QuoteString(Path.ToString()) : Path.ToString();
	}
}
// Stores the path without looking the object up, so a reference to something that is not loaded or
// does not exist is accepted.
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
	// Without a lookup there is no owner to resolve a short name against, so only absolute paths
	// are allowed.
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
	// A soft pointer has a destructor to run, so each element is destroyed separately before its
	// memory is released.
	for (int32 i = 0; i < ArrayDim; ++i) ((FSoftObjectPtr*)((uint8*)Dest + i * ElementSize))->~FSoftObjectPtr();
}
void FSoftObjectProperty::CopyValuesInternal(void* Dest, const void* Src, int32 Count) const
{
	for (int32 i = 0; i < Count; ++i) *(FSoftObjectPtr*)((uint8*)Dest + i * ElementSize) = *(const FSoftObjectPtr*)((const uint8*)Src + i * ElementSize);
}

// The base class sees UClass as the target type, and the class the reference is limited to is kept
// in MetaClass.
FSoftClassProperty::FSoftClassProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjFlags, int32 InOffset, EPropertyFlags InFlags, UClass* InMetaClass, int32 InArrayDim)
	: FSoftObjectProperty(InOwner, InName, InObjFlags, InOffset, InFlags, UClass::StaticClass(), InArrayDim), MetaClass(InMetaClass)
{
}

FString FSoftClassProperty::GetCPPType(FString*, uint32) const { return FString::Printf(TEXT("TSoftClassPtr<U%s>"), MetaClass ? *MetaClass->GetName() : TEXT("Object")); }

FInterfaceProperty::FInterfaceProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjFlags, int32 InOffset, EPropertyFlags InFlags, UClass* InInterfaceClass, int32 InArrayDim)
	: FProperty(InOwner, InName, InObjFlags, InOffset, InFlags, (int32)sizeof(FScriptInterface), InArrayDim), InterfaceClass(InInterfaceClass)
{
}

FString FInterfaceProperty::GetCPPType(FString*, uint32) const { return FString::Printf(TEXT("TScriptInterface<I%s>"), InterfaceClass ? *InterfaceClass->GetName() : TEXT("Interface")); }
FString FInterfaceProperty::GetTypeTag() const { return FString::Printf(TEXT("InterfaceProperty(%s)"), InterfaceClass ? *InterfaceClass->GetName() : TEXT("None")); }
bool FInterfaceProperty::Identical(const void* A, const void* B, uint32) const
{
	// The object alone decides, because the interface address follows from the object and the
	// interface class.
	return ((const FScriptInterface*)A)->GetObject() == (B ? ((const FScriptInterface*)B)->GetObject() : nullptr);
}
void FInterfaceProperty::SerializeItem(FArchive& Ar, void* Value, const void*) const
{
	FScriptInterface& I = *(FScriptInterface*)Value;
	UObject* Obj = I.GetObject();
	// Only the object is written. The interface pointer is an address in memory and means nothing
	// in an archive.
	Ar << Obj;
	if (Ar.IsLoading())
	{
		// The object's class may no longer implement the interface, in which case the reference is
		// dropped.
		if (Obj && InterfaceClass && !Obj->GetClass()->ImplementsInterface(InterfaceClass))
		{
			Obj = nullptr;
		}
		I.SetObject(Obj);
		// Object and interface pointer must be set together; here the address is worked out again
		// from the loaded object.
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
		I = FScriptInterface();
		return P;
	}
	// Searches with UObject as the class, because an object that implements an interface is not
	// derived from the interface's class. The interface is tested on the result instead.
	UObject* Found = FObjectPropertyBase::FindImportedObject(this, OwnerObject, UObject::StaticClass(), nullptr, *Path, PortFlags);
	if (!Found || (InterfaceClass && !Found->GetClass()->ImplementsInterface(InterfaceClass)))
	{
		ReportImportError(ErrorText, Buffer, Found ? TEXT("object does not implement the interface") : TEXT("cannot find object"));
		return nullptr;
	}
	// Reached only after both checks, so a failed import leaves the old pair untouched.
	I.SetObject(Found);
	I.SetInterface(Found->GetInterfaceAddress(InterfaceClass));
	return P;
}
void FInterfaceProperty::AddReferencedObjectsInValue(void* Value, FReferenceCollector& Collector) const
{
	FScriptInterface& I = *(FScriptInterface*)Value;
	// The collector works on this local copy, so if it clears the reference, the null has to be
	// carried back into the wrapper by hand.
	UObject* Obj = I.GetObject();
	Collector.AddReferencedObject(Obj, nullptr, this);
	if (!Obj)
	{
		I.SetObject(nullptr);
	}
}
void FInterfaceProperty::InitializeValueInternal(void* Dest) const
{
	for (int32 i = 0; i < ArrayDim; ++i) new ((uint8*)Dest + i * ElementSize) FScriptInterface();
}
void FInterfaceProperty::CopyValuesInternal(void* Dest, const void* Src, int32 Count) const
{
	for (int32 i = 0; i < Count; ++i) *(FScriptInterface*)((uint8*)Dest + i * ElementSize) = *(const FScriptInterface*)((const uint8*)Src + i * ElementSize);
}

// ---------------------------------------------------------------------------
// Structs

FStructProperty::FStructProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjFlags, int32 InOffset, EPropertyFlags InFlags, UScriptStruct* InStruct, int32 InArrayDim)
	: FProperty(InOwner, InName, InObjFlags, InOffset, InFlags, InStruct->GetStructureSize(), InArrayDim), Struct(InStruct)
{
}

// Struct is used without a check here and below; the constructor already needs it to read the
// structure size.
int32 FStructProperty::GetMinAlignment() const { return Struct->GetMinAlignment(); }
FString FStructProperty::GetCPPType(FString*, uint32) const { return TEXT("F") + Struct->GetName(); }
FString FStructProperty::GetTypeTag() const { return FString::Printf(TEXT("StructProperty(%s)"), *Struct->GetName()); }

// Without B the value is compared with a freshly initialized struct, since a struct's defaults
// need not be all zeros.
bool FStructProperty::Identical(const void* A, const void* B, uint32 PortFlags) const
{
	if (B)
	{
		return Struct->CompareScriptStruct(A, B, PortFlags);
	}
	TArray<uint8> Temp;
	// The extra alignment bytes leave room to move the start forward to an aligned address.
	Temp.SetNumZeroed(Struct->GetStructureSize() + Struct->GetMinAlignment());
	// Rounds up to the next multiple of the alignment: with 16 and data at 0x1008 the struct is
	// placed at 0x1010.
	uint8* Aligned = (uint8*)(((UPTRINT)Temp.GetData() + Struct->GetMinAlignment() - 1) / Struct->GetMinAlignment() * Struct->GetMinAlignment());
	Struct->InitializeStruct(Aligned);
	const bool bSame = Struct->CompareScriptStruct(A, Aligned, PortFlags);
	// The array frees only bytes, so the struct's members have to be destroyed before Temp goes
	// away.
	Struct->DestroyStruct(Aligned);
	return bSame;
}

// A struct with its own serializer uses it alone and never sees Defaults; others are saved
// property by property with tags. Adding a serializer to a struct therefore changes its saved
// form.
void FStructProperty::SerializeItem(FArchive& Ar, void* Value, const void* Defaults) const
{
	FCppStructOps* Ops = Struct->GetCppStructOps();
	if (Ops && Ops->Serialize)
	{
		Ops->Serialize(Ar, Value);
		return;
	}
	Struct->SerializeTaggedProperties(Ar, (uint8*)Value, Defaults ? Struct : nullptr, (uint8*)Defaults);
}

bool FStructProperty::NetSerializeItem(FArchive& Ar, UPackageMap* Map, void* Data, TArray<uint8>* MetaData) const
{
	FCppStructOps* Ops = Struct->GetCppStructOps();
	// A native function reports success through its flag, but it can also fail by marking the
	// archive, so both are checked.
	if (Ops && Ops->NetSerialize)
	{
		bool bSuccess = true;
		Ops->NetSerialize(Data, Ar, Map, bSuccess);
		return bSuccess && !Ar.IsError();
	}
	// Used when the struct has no network function of its own; the defaults are not involved.
	Struct->SerializeBin(Ar, Data);
	return !Ar.IsError();
}

void FStructProperty::ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject*) const
{
	FCppStructOps* Ops = Struct->GetCppStructOps();
	// The native exporter may decline by returning false, and the generic property-by-property
	// form is then used. Import has no such fallback: a native importer's failure is final.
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
		// Names the struct in addition to whatever the failing member reported, so errors in
		// nested structs can be followed outwards.
		ReportImportError(ErrorText, Buffer, *FString::Printf(TEXT("bad %s value"), *Struct->GetName()));
	}
	return P;
}

// Asks the members in turn, which recurses through nested structs and containers, so one object
// pointer deep inside is enough to answer yes.
bool FStructProperty::ContainsObjectReference() const
{
	for (TFieldIterator<FProperty> It(Struct); It; ++It)
	{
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
			// A member can be a fixed array, and each of its elements holds a separate reference.
			for (int32 i = 0; i < It->ArrayDim; ++i)
			{
				It->AddReferencedObjectsInValue(It->ContainerPtrToValuePtr<void>(Value, i), Collector);
			}
		}
	}
}

// The struct functions take a count and handle a fixed array in one call.
void FStructProperty::InitializeValueInternal(void* Dest) const { Struct->InitializeStruct(Dest, ArrayDim); }
void FStructProperty::DestroyValueInternal(void* Dest) const { Struct->DestroyStruct(Dest, ArrayDim); }
void FStructProperty::CopyValuesInternal(void* Dest, const void* Src, int32 Count) const { Struct->CopyScriptStruct(Dest, Src, Count); }
// Clears one element, while initializing and destroying cover the whole fixed array.
void FStructProperty::ClearValueInternal(void* Data) const { Struct->ClearScriptStruct(Data, 1); }

// ---------------------------------------------------------------------------
// Containers

namespace
{
	// Remaining bytes of a loading archive, or a large bound when unknown.
	int64 RemainingBytes(FArchive& Ar)
	{
		const int64 Total = Ar.TotalSize();
		const int64 Pos = Ar.Tell();
		// Used to judge element counts while loading: each element is expected to take at least
		// one byte. A negative size or position means unknown, and 16,777,216 is then the limit.
		return (Total >= 0 && Pos >= 0) ? Total - Pos : (int64)16 * 1024 * 1024;
	}

	// A scratch value of a property type (for map keys and set elements).
	struct FTempValue
	{
		// Needed again in the destructor, so the property must outlive the scratch value.
		const FProperty* Prop;
		uint8* Memory;
		explicit FTempValue(const FProperty* InProp) : Prop(InProp)
		{
			const size_t Align = (size_t)FMath::Max(InProp->GetMinAlignment(), (int32)alignof(std::max_align_t));
			// At least one byte is allocated, and the alignment is never below the platform's
			// usual maximum; the destructor has to compute the same alignment.
			Memory = (uint8*)::operator new((size_t)FMath::Max(InProp->GetSize(), 1), std::align_val_t(Align));
			std::memset(Memory, 0, (size_t)FMath::Max(InProp->GetSize(), 1));
			Prop->InitializeValue(Memory);
		}
		~FTempValue()
		{
			// Destroys the value before its memory is released, so a string or array inside it
			// does not leak. This also happens on early returns during import.
			Prop->DestroyValue(Memory);
			::operator delete(Memory, std::align_val_t((size_t)FMath::Max(Prop->GetMinAlignment(), (int32)alignof(std::max_align_t))));
		}
		// A copy would hold the same memory and release it a second time.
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
		// The empty list is handled before the loop, because Element would be called with ")" and
		// an integer element, for one, would fail on it.
		if (*P == TEXT(')'))
		{
			return P + 1;
		}
		for (;;)
		{
			P = Element(SkipWhitespace(P));
			// Element has already reported the problem, so no second message is added here.
			if (!P)
			{
				return nullptr;
			}
			P = SkipWhitespace(P);
			// A comma always leads to another element: "(1,)" calls Element on the closing
			// parenthesis, which is an error for integers.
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

// The array property owns its element property.
FArrayProperty::~FArrayProperty() { delete Inner; }

FString FArrayProperty::GetCPPType(FString*, uint32) const { return FString::Printf(TEXT("TArray<%s>"), *Inner->GetCPPType()); }
// The tag nests, as in ArrayProperty(IntProperty), so arrays of different element types can be
// told apart.
FString FArrayProperty::GetTypeTag() const { return FString::Printf(TEXT("ArrayProperty(%s)"), *Inner->GetTypeTag()); }

// Arrays are equal only with the same elements in the same order. A missing B counts as an empty
// array.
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

void FArrayProperty::SerializeItem(FArchive& Ar, void* Value, const void*) const
{
	FScriptArrayHelper H(this, Value);
	int32 Num = H.Num();
	Ar << Num;
	if (Ar.IsLoading())
	{
		// The count is checked before memory is reserved. With 40 bytes left, a count of 1000
		// cannot be right, so the load fails with an empty array and does not allocate for it.
		if (Ar.IsError() || Num < 0 || (int64)Num > RemainingBytes(Ar))
		{
			Ar.SetError();
			H.EmptyValues();
			return;
		}
		// All elements exist with default values before the first is read, so an error halfway
		// leaves the rest in a valid state.
		H.EmptyAndAddValues(Num);
	}
	for (int32 i = 0; i < Num && !Ar.IsError(); ++i)
	{
		// Elements have no matching defaults, because an index in one array does not correspond to
		// the same index in another.
		Inner->SerializeItem(Ar, H.GetRawPtr(i), nullptr);
	}
}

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
		// Adding PPF_Delimited makes strings quoted, so a comma inside one is not mistaken for the
		// next element.
		Inner->ExportTextItem(ValueStr, H.GetRawPtr(i), nullptr, Parent, PortFlags | PPF_Delimited);
	}
	ValueStr += TEXT(")");
}

const TCHAR* FArrayProperty::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const
{
	FScriptArrayHelper H(this, Data);
	// The old content goes first, so a failed import leaves the elements read so far and not the
	// previous array.
	H.EmptyValues();
	const TCHAR* P = ImportList(this, Buffer, ErrorText, [&](const TCHAR* Item) -> const TCHAR* {
		const int32 Index = H.AddValue();
		// The address is fetched after the element is added, because growing the array can move
		// its storage.
		return Inner->ImportText(Item, H.GetRawPtr(Index), PortFlags | PPF_Delimited, OwnerObject, ErrorText);
	});
	return P;
}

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

FMapProperty::~FMapProperty()
{
	// The map property owns both of its inner properties.
	delete KeyProp;
	delete ValueProp;
}

FString FMapProperty::GetCPPType(FString*, uint32) const { return FString::Printf(TEXT("TMap<%s, %s>"), *KeyProp->GetCPPType(), *ValueProp->GetCPPType()); }
FString FMapProperty::GetTypeTag() const { return FString::Printf(TEXT("MapProperty(%s,%s)"), *KeyProp->GetTypeTag(), *ValueProp->GetTypeTag()); }

// Order does not matter: each key of A is looked up in B. With equal counts and unique keys,
// finding all of them means the key sets are the same.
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
		// A missing key and a differing value both end the comparison.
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
		// Emptied before the count is checked, so a rejected load ends with an empty map and not
		// with old entries.
		H.EmptyValues();
		if (Ar.IsError() || Num < 0 || (int64)Num > RemainingBytes(Ar))
		{
			Ar.SetError();
			return;
		}
		for (int32 i = 0; i < Num && !Ar.IsError(); ++i)
		{
			// The key is read into scratch memory, because its place in the map depends on its
			// hash and that is known only once it is complete.
			FTempValue Key(KeyProp);
			KeyProp->SerializeItem(Ar, Key.Memory, nullptr);
			if (Ar.IsError())
			{
				return;
			}
			// The value is then read directly into the map's slot; nothing is added in between
			// that could move it. If a key occurs twice, the later value is read over the earlier
			// one and the map ends up with fewer than Num entries.
			uint8* V = H.FindOrAdd(Key.Memory);
			ValueProp->SerializeItem(Ar, V, nullptr);
		}
		return;
	}
	for (int32 i = 0; i < Num && !Ar.IsError(); ++i)
	{
		// The key goes before its value, in the order in which loading reads them.
		KeyProp->SerializeItem(Ar, H.GetKeyPtr(i), nullptr);
		ValueProp->SerializeItem(Ar, H.GetValuePtr(i), nullptr);
	}
}

// Each pair has its own parentheses inside the outer ones, as in ((1,"a"),(2,"b")), which is the
// form ImportText_Internal expects.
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
		// Key and value are parsed into scratch values that clean up on each return below, so a
		// broken pair never reaches the map.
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
		// Added only after the closing parenthesis was seen. For a repeated key AddPair copies
		// over the earlier value, so the last one in the text wins.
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
		// The real collector, which must be set before use and is not owned.
		FReferenceCollector* Inner = nullptr;
		virtual void HandleObjectReference(UObject*& Object, const UObject* Referencer, const FProperty* Prop) override
		{
			// The real collector is handed the copy. If it clears the pointer, the stored key
			// keeps its value and so stays in the bucket its hash belongs to.
			UObject* Copy = Object;
			Inner->HandleObjectReference(Copy, Referencer, Prop);
		}
	};
}

void FMapProperty::AddReferencedObjectsInValue(void* Value, FReferenceCollector& Collector) const
{
	FScriptMapHelper H(this, Value);
	FKeyGuardCollector Guard;
	Guard.Inner = &Collector;
	for (int32 i = 0; i < H.Num(); ++i)
	{
		if (KeyProp->ContainsObjectReference())
		{
			// Keys go through the guard; values are not hashed, so they go to the real collector,
			// which may clear them in place.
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

// Order is ignored, and equality is the one used by the set's own Contains. Equal counts plus each
// element of A being in B make the sets equal.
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
		// As with maps, a rejected count leaves an empty set.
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
			// An element that was only partly read is dropped and not added to the set.
			if (!Ar.IsError())
			{
				H.AddElement(Elem.Memory);
			}
		}
		return;
	}
	for (int32 i = 0; i < Num && !Ar.IsError(); ++i)
	{
		// Elements are written in the order the helper lists them; loading adds them one by one
		// and does not depend on it.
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

const TCHAR* FSetProperty::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const
{
	FScriptSetHelper H(this, Data);
	H.EmptyElements();
	return ImportList(this, Buffer, ErrorText, [&](const TCHAR* Item) -> const TCHAR* {
		// Parsed outside the set, because an element must be complete before it can be hashed.
		// Duplicates in the text collapse into one element.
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

void FSetProperty::AddReferencedObjectsInValue(void* Value, FReferenceCollector& Collector) const
{
	FScriptSetHelper H(this, Value);
	FKeyGuardCollector Guard;
	// Set elements are hashed like map keys, so the collector gets copies and cannot alter the
	// stored ones.
	Guard.Inner = &Collector;
	for (int32 i = 0; i < H.Num(); ++i)
	{
		ElementProp->AddReferencedObjectsInValue(H.GetElementPtr(i), Guard);
	}
}

// ---------------------------------------------------------------------------
// Delegates (bindings are not saved or imported as text)

FDelegateProperty::FDelegateProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjFlags, int32 InOffset, EPropertyFlags InFlags, UFunction* InSignature, int32 InArrayDim)
	: FProperty(InOwner, InName, InObjFlags, InOffset, InFlags, (int32)sizeof(FScriptDelegate), InArrayDim), SignatureFunction(InSignature)
{
}
int32 FDelegateProperty::GetMinAlignment() const { return (int32)alignof(FScriptDelegate); }
FString FDelegateProperty::GetCPPType(FString*, uint32) const { return TEXT("FScriptDelegate"); }
// Without B the default is an unbound delegate.
bool FDelegateProperty::Identical(const void* A, const void* B, uint32) const { return B ? *(const FScriptDelegate*)A == *(const FScriptDelegate*)B : !((const FScriptDelegate*)A)->IsBound(); }
// Writes and reads nothing, so loading leaves the current binding as it is.
void FDelegateProperty::SerializeItem(FArchive& Ar, void* Value, const void*) const {}
void FDelegateProperty::ExportTextItem(FString& ValueStr, const void*, const void*, UObject*, int32, UObject*) const { ValueStr += TEXT("None"); }
// Import can only unbind: None or an empty token clears the delegate, and any other text is an
// error that leaves the binding alone.
const TCHAR* FDelegateProperty::ImportText_Internal(const TCHAR* Buffer, void* Data, int32, UObject*, FOutputDevice* ErrorText) const
{
	FString Token;
	// Always read as delimited, whatever the flags say, so a following comma is not taken into the
	// token.
	const TCHAR* P = ReadToken(Buffer, Token, true);
	if (Token.Equals(TEXT("None"), ESearchCase::IgnoreCase) || Token.IsEmpty())
	{
		((FScriptDelegate*)Data)->Unbind();
		return P;
	}
	ReportImportError(ErrorText, Buffer, TEXT("delegates cannot be bound from text"));
	return nullptr;
}
void FDelegateProperty::InitializeValueInternal(void* Dest) const
{
	for (int32 i = 0; i < ArrayDim; ++i) new ((uint8*)Dest + i * ElementSize) FScriptDelegate();
}
void FDelegateProperty::DestroyValueInternal(void* Dest) const
{
	// Counterpart to the placement new above: each element is destroyed in place and the memory
	// stays with the container.
	for (int32 i = 0; i < ArrayDim; ++i) ((FScriptDelegate*)((uint8*)Dest + i * ElementSize))->~FScriptDelegate();
}
void FDelegateProperty::CopyValuesInternal(void* Dest, const void* Src, int32 Count) const
{
	// Assignment, so the destination must already hold constructed delegates.
	for (int32 i = 0; i < Count; ++i) *(FScriptDelegate*)((uint8*)Dest + i * ElementSize) = *(const FScriptDelegate*)((const uint8*)Src + i * ElementSize);
}

FMulticastDelegateProperty::FMulticastDelegateProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjFlags, int32 InOffset, EPropertyFlags InFlags, UFunction* InSignature, int32 InArrayDim)
	: FProperty(InOwner, InName, InObjFlags, InOffset, InFlags, (int32)sizeof(FMulticastScriptDelegate), InArrayDim), SignatureFunction(InSignature)
{
}
int32 FMulticastDelegateProperty::GetMinAlignment() const { return (int32)alignof(FMulticastScriptDelegate); }
FString FMulticastDelegateProperty::GetCPPType(FString*, uint32) const { return TEXT("FMulticastScriptDelegate"); }
bool FMulticastDelegateProperty::Identical(const void* A, const void* B, uint32) const
{
	// Without B a delegate with no bindings counts as the default.
	return B ? *(const FMulticastScriptDelegate*)A == *(const FMulticastScriptDelegate*)B : ((const FMulticastScriptDelegate*)A)->Num() == 0;
}
void FMulticastDelegateProperty::SerializeItem(FArchive& Ar, void* Value, const void*) const {}
void FMulticastDelegateProperty::ExportTextItem(FString& ValueStr, const void*, const void*, UObject*, int32, UObject*) const { ValueStr += TEXT("()"); }
const TCHAR* FMulticastDelegateProperty::ImportText_Internal(const TCHAR* Buffer, void* Data, int32, UObject*, FOutputDevice* ErrorText) const
{
	const TCHAR* P = SkipWhitespace(Buffer);
	// Accepts only an empty pair of parentheses, with whitespace allowed between them, which is
	// what ExportTextItem writes. Anything else would name bindings and is refused.
	if (P[0] == TEXT('(') && SkipWhitespace(P + 1)[0] == TEXT(')'))
	{
		((FMulticastScriptDelegate*)Data)->Clear();
		return SkipWhitespace(P + 1) + 1;
	}
	ReportImportError(ErrorText, Buffer, TEXT("delegates cannot be bound from text"));
	return nullptr;
}
void FMulticastDelegateProperty::InitializeValueInternal(void* Dest) const
{
	// Builds the elements in raw memory, so it must run before any copy into them.
	for (int32 i = 0; i < ArrayDim; ++i) new ((uint8*)Dest + i * ElementSize) FMulticastScriptDelegate();
}
void FMulticastDelegateProperty::DestroyValueInternal(void* Dest) const
{
	for (int32 i = 0; i < ArrayDim; ++i) ((FMulticastScriptDelegate*)((uint8*)Dest + i * ElementSize))->~FMulticastScriptDelegate();
}
void FMulticastDelegateProperty::CopyValuesInternal(void* Dest, const void* Src, int32 Count) const
{
	for (int32 i = 0; i < Count; ++i) *(FMulticastScriptDelegate*)((uint8*)Dest + i * ElementSize) = *(const FMulticastScriptDelegate*)((const uint8*)Src + i * ElementSize);
}

// ---------------------------------------------------------------------------
// Helpers

FScriptArrayHelper::FScriptArrayHelper(const FArrayProperty* InProperty, const void* InArray)
	: Ops(InProperty->GetOps()), Array(const_cast<void*>(InArray)), ElementSize(InProperty->Inner->GetSize())
{
}

// The address is valid only until the array next changes size, because its storage can move.
uint8* FScriptArrayHelper::GetRawPtr(int32 Index)
{
	// An empty array gives null without looking at the index; otherwise an index out of range is a
	// programming error and stops at the check.
	if (!Num())
	{
		return nullptr;
	}
	check(Index >= 0 && Index < Num());
	// Multiplied in 64 bits: index 100,000 with elements of 40,000 bytes gives 4,000,000,000, more
	// than int32 can hold.
	return Ops->GetData(Array) + (int64)Index * ElementSize;
}

int32 FScriptArrayHelper::AddValue() { return AddValues(1); }

// Returns the index of the first new element: adding 2 to an array of 3 returns 3 and leaves 5
// elements.
int32 FScriptArrayHelper::AddValues(int32 Count)
{
	const int32 Old = Num();
	Ops->Resize(Array, Old + Count);
	return Old;
}

void FScriptArrayHelper::InsertValues(int32 Index, int32 Count)
{
	// Index may equal the count, which appends at the end.
	check(Index >= 0 && Index <= Num());
	Ops->InsertDefaulted(Array, Index, Count);
}

void FScriptArrayHelper::RemoveValues(int32 Index, int32 Count)
{
	// The whole range must exist; removing 2 at index 4 needs at least 6 elements.
	check(Index >= 0 && Count >= 0 && Index + Count <= Num());
	Ops->RemoveAt(Array, Index, Count);
}

void FScriptArrayHelper::EmptyValues(int32 Slack) { Ops->Empty(Array, Slack); }

void FScriptArrayHelper::Resize(int32 NewNum)
{
	check(NewNum >= 0);
	Ops->Resize(Array, NewNum);
}

void FScriptArrayHelper::EmptyAndAddValues(int32 Count)
{
	// Emptied first so no old value survives in the resized array. Count is also passed as slack
	// for the elements that Resize then adds.
	Ops->Empty(Array, Count);
	Ops->Resize(Array, Count);
}

FScriptMapHelper::FScriptMapHelper(const FMapProperty* InProperty, const void* InMap)
	: Ops(InProperty->GetOps()), KeyProp(InProperty->KeyProp), ValueProp(InProperty->ValueProp), Map(const_cast<void*>(InMap))
{
	// The pointer list must exist from the start, because access by index goes through it.
	Refresh();
}

// Maps have no element order of their own to index, so this lists the address of each key and
// value. The list goes stale whenever the map changes. Rebuilding costs time in proportion to the
// map's size, which adds up when pairs are added one by one.
void FScriptMapHelper::Refresh()
{
	Pairs.Reset();
	// The lambda captures nothing; the list travels through the context pointer and is cast back
	// inside.
	Ops->ForEach(Map, &Pairs, [](void* Ctx, void* K, void* V) { ((TArray<TPair<void*, void*>>*)Ctx)->Add(TPair<void*, void*>(K, V)); });
}

uint8* FScriptMapHelper::FindOrAdd(const void* KeyPtr)
{
	// The pointer stays good after Refresh, which only reads the map, but not necessarily after
	// the next key is added.
	uint8* V = (uint8*)Ops->FindOrAdd(Map, KeyPtr);
	Refresh();
	return V;
}

void FScriptMapHelper::AddPair(const void* KeyPtr, const void* ValuePtr)
{
	void* V = Ops->FindOrAdd(Map, KeyPtr);
	// FindOrAdd supplies an existing value for new and old keys alike, so copying by assignment
	// works for both.
	ValueProp->CopySingleValue(V, ValuePtr);
	Refresh();
}

bool FScriptMapHelper::RemovePair(const void* KeyPtr)
{
	const bool bRemoved = Ops->Remove(Map, KeyPtr);
	// Runs even if nothing was removed; otherwise the list could keep pointers to a destroyed
	// pair.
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

// The same scheme as for maps: the list of element addresses gives access by index and must be
// rebuilt after each change to the set.
void FScriptSetHelper::Refresh()
{
	Elements.Reset();
	Ops->ForEach(Set, &Elements, [](void* Ctx, void* E) { ((TArray<void*>*)Ctx)->Add(E); });
}

void FScriptSetHelper::AddElement(const void* ElementPtr)
{
	Ops->Add(Set, ElementPtr);
	// Adding can move the elements already stored, so the old addresses cannot be kept.
	Refresh();
}

bool FScriptSetHelper::RemoveElement(const void* ElementPtr)
{
	const bool bRemoved = Ops->Remove(Set, ElementPtr);
	Refresh();
	return bRemoved;
}

void FScriptSetHelper::EmptyElements()
{
	Ops->Empty(Set);
	// Without this the list would still hold addresses of elements that were just destroyed.
	Refresh();
}
