// Numeric properties (integers, floats, doubles, bytes and enums as bytes), bool
// properties including bitfields, and enum properties.
#include "UObject/UnrealType.h"

#include "UObject/UObjectInternals.h"
#include "Misc/VeStringUtil.h"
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
	// Converts numbers, bools and enum values between memory, archives and text. Import runs in
	// stages: scan a token, parse it into the exact type, check type range and clamp metadata, and
	// write to Data once all of them pass, so a refused value leaves the property as it was. Bytes
	// with an enum and enum properties share a pair of helpers that prefer names over numbers,
	// while their archives hold the plain integer. Bools go through their accessors throughout,
	// because a bitfield bool shares its byte with its neighbours.
	template <class T>
	FString NumberToString(T V)
	{
		char Buf[64];
		if constexpr (std::is_floating_point_v<T>)
		{
			// Six decimals is the preferred form, so 0.5 becomes 0.500000.
			std::snprintf(Buf, sizeof(Buf), "%f", (double)V);
			// Reads the text back to see whether it still gives V. 1e-7 prints as 0.000000 and
			// fails the test; so does 1e300, whose digits are cut off at the end of Buf. NaN is
			// exempt because it differs from itself.
			if ((T)std::strtod(Buf, nullptr) != V && !std::isnan((double)V))
			{
				// Nine significant digits for a float and seventeen for a double are enough to
				// restore the same value.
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
		// The token is only cut out here, not validated: "1.2.3" is taken whole and refused later
		// by ParseNumber. With bAllowFloat false, "3.7" yields "3" and the returned pointer stands
		// at ".7".
		const TCHAR* Start = P;
		if (*P == TEXT('+') || *P == TEXT('-'))
		{
			++P;
		}
		// A sign inside the number counts only straight after an exponent letter, so "1e+5" is one
		// token and "1+5" stops after the 1. P[-1] cannot lie before Start, since a leading sign
		// has already been consumed.
		while (FChar::IsDigit(*P) || (bAllowFloat && (*P == TEXT('.') || *P == TEXT('e') || *P == TEXT('E') ||
												 ((*P == TEXT('+') || *P == TEXT('-')) && (P[-1] == TEXT('e') || P[-1] == TEXT('E'))))))
		{
			++P;
		}
		Out = FString(int32(P - Start), Start);
		return P;
	}

	enum class ENumberParse
	{
		// Out was written.
		Ok,
		// The token is empty, has no digits or has trailing characters.
		Bad,
		// Well formed, but the target type cannot hold it; kept apart from Bad so the error can
		// state the limits.
		OutOfRange,
	};

	// The least magnitude that rounds to infinity as a float: FLT_MAX plus half its last step.
	constexpr double FloatOverflow = 0x1.ffffffp+127;

	// A number fits T or is refused: nothing out of range becomes infinity or wraps around.
	template <class T>
	ENumberParse ParseNumber(const FString& Token, T& Out)
	{
		if (Token.IsEmpty())
		{
			return ENumberParse::Bad;
		}
		// The C parsing functions need narrow, null-terminated text, and S must outlive End, which
		// points into it.
		const std::string S = VeString::ToAscii(Token);
		char* End = nullptr;
		// The library sets errno on failure but does not reset it on success, so a stale ERANGE
		// would refuse a good number.
		errno = 0;
		if constexpr (std::is_floating_point_v<T>)
		{
			const double D = std::strtod(S.c_str(), &End);
			// End at the start means nothing was parsed; a character left at End means trailing
			// text, as ".3" in "1.2.3".
			if (End == S.c_str() || *End != 0)
			{
				return ENumberParse::Bad;
			}
			// A float is parsed as a double first, so its limit is tested before narrowing. Values
			// a little above FLT_MAX that still round down to it are accepted; from FloatOverflow
			// on the cast would give infinity.
			if (errno == ERANGE || !std::isfinite(D) || (std::is_same_v<T, float> && std::fabs(D) >= FloatOverflow))
			{
				return ENumberParse::OutOfRange;
			}
			Out = (T)D;
			return ENumberParse::Ok;
		}
		else if constexpr (std::is_signed_v<T>)
		{
			const long long V = std::strtoll(S.c_str(), &End, 10);
			if (End == S.c_str() || *End != 0)
			{
				return ENumberParse::Bad;
			}
			// The comparison is made in long long, before the cast, so 200 for an int8 is reported
			// instead of wrapping to -56. ERANGE covers text too large for long long itself.
			if (errno == ERANGE || V < (long long)std::numeric_limits<T>::min() || V > (long long)std::numeric_limits<T>::max())
			{
				return ENumberParse::OutOfRange;
			}
			Out = (T)V;
			return ENumberParse::Ok;
		}
		else
		{
			// strtoull accepts a minus sign and wraps, turning "-1" into the largest value, so the
			// sign is taken off and judged separately.
			const bool bNegative = S[0] == '-';
			const unsigned long long V = std::strtoull(bNegative ? S.c_str() + 1 : S.c_str(), &End, 10);
			// The start to compare with moves by one when a minus was skipped; a lone "-"
			// therefore counts as Bad.
			if (End == S.c_str() + (bNegative ? 1 : 0) || *End != 0)
			{
				return ENumberParse::Bad;
			}
			// "-0" is the one negative number that fits an unsigned type, so any nonzero V after a
			// minus is out of range. Without a minus, 300 for a uint8 fails against 255.
			if (bNegative ? V != 0 : (errno == ERANGE || V > (unsigned long long)std::numeric_limits<T>::max()))
			{
				return ENumberParse::OutOfRange;
			}
			Out = (T)V;
			return ENumberParse::Ok;
		}
	}

	// Bounds are read as doubles whatever the type of the property. False means no usable bound:
	// the key is absent, or its text is not a finite number.
	bool ReadClampBound(const FProperty& Property, const FName& Key, double& Out)
	{
		return Property.HasMetaData(Key) && ParseNumber(Property.GetMetaData(Key).TrimStartAndEnd(), Out) == ENumberParse::Ok;
	}

	// ClampMin/ClampMax metadata bound what text may set: a value past them is a bad
	// number, so the property keeps what it had. A bound that is not a number bounds nothing.
	bool IsOutsideClampRange(const FProperty& Property, double Value, FString& OutReason)
	{
		// Static, so the two names are built once and not on each import.
		static const FName ClampMinKey(TEXT("ClampMin"));
		static const FName ClampMaxKey(TEXT("ClampMax"));
		double Min = 0.0;
		double Max = 0.0;
		const bool bMin = ReadClampBound(Property, ClampMinKey, Min);
		const bool bMax = ReadClampBound(Property, ClampMaxKey, Max);
		// Both bounds are inclusive and a missing one passes. With ClampMin 0 and ClampMax 1, the
		// value 1 is accepted and 1.5 is not.
		if ((!bMin || Value >= Min) && (!bMax || Value <= Max))
		{
			return false;
		}
		const FString MinText = Property.GetMetaData(ClampMinKey).TrimStartAndEnd();
		const FString MaxText = Property.GetMetaData(ClampMaxKey).TrimStartAndEnd();
		// The message quotes the metadata text as written, without a round trip through double.
		// The last case needs no test of bMax: with neither bound present the function has already
		// returned.
		OutReason = bMin && bMax ? FString::Printf(TEXT("bad number (outside %s to %s)"), *MinText, *MaxText)
		            : bMin       ? FString::Printf(TEXT("bad number (less than %s)"), *MinText)
		                         : FString::Printf(TEXT("bad number (more than %s)"), *MaxText);
		return true;
	}

	// Integer limits come from numeric_limits, so an int8 reports "outside -128 to 127". Floating
	// types name the type instead of printing its very long limits.
	template <class T>
	FString OutOfRangeReason()
	{
		if constexpr (std::is_floating_point_v<T>)
		{
			return FString::Printf(TEXT("bad number (out of range for a %s)"), std::is_same_v<T, float> ? TEXT("float") : TEXT("double"));
		}
		else
		{
			return FString::Printf(TEXT("bad number (outside %s to %s)"), *NumberToString(std::numeric_limits<T>::min()), *NumberToString(std::numeric_limits<T>::max()));
		}
	}
}

template <class T>
FString TProperty_Numeric<T>::GetNumericPropertyValueToString(void const* Data) const
{
	return NumberToString(*(const T*)Data);
}

template <class T>
bool TProperty_Numeric<T>::SetNumericPropertyValueFromString(void* Data, const TCHAR* Value) const
{
	T V{};
	// The whole trimmed string has to be a number. "1.5f" is refused here, while
	// ImportText_Internal accepts the suffix.
	if (ParseNumber(FString(Value).TrimStartAndEnd(), V) != ENumberParse::Ok)
	{
		return false;
	}
	*(T*)Data = V;
	return true;
}

template <class T>
void TProperty_Numeric<T>::SerializeItem(FArchive& Ar, void* Value, const void* Defaults) const
{
	// The same call saves and loads, with the direction set by the archive; Defaults plays no
	// part.
	Ar << *(T*)Value;
}

template <class T>
void TProperty_Numeric<T>::ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope) const
{
	ValueStr += NumberToString(*(const T*)PropertyValue);
}

template <class T>
const TCHAR* TProperty_Numeric<T>::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const
{
	const TCHAR* P = SkipWhitespace(Buffer);
	FString Token;
	// Only floating types may take a point or an exponent into the token.
	const TCHAR* End = ScanNumber(P, Token, std::is_floating_point_v<T>);
	T V{};
	const ENumberParse Parsed = ParseNumber(Token, V);
	if (Parsed != ENumberParse::Ok)
	{
		// The temporary string from OutOfRangeReason lives until the end of this full statement,
		// so its pointer stays valid during the call.
		this->ReportImportError(ErrorText, Buffer, Parsed == ENumberParse::OutOfRange ? *OutOfRangeReason<T>() : TEXT("bad number"));
		return nullptr;
	}
	FString OutsideReason;
	// Runs after the type check, so V is already exact for its type, and before the write, so a
	// clamped-out value changes nothing.
	if (IsOutsideClampRange(*this, (double)V, OutsideReason))
	{
		this->ReportImportError(ErrorText, Buffer, *OutsideReason);
		return nullptr;
	}
	// Accepts a C++ style suffix: for "1.5f" the returned pointer is past the f. For integers the
	// letter is left to the caller.
	if (std::is_floating_point_v<T> && (*End == TEXT('f') || *End == TEXT('F')))
	{
		++End;
	}
	*(T*)Data = V;
	return End;
}

template <class T>
FString TProperty_Numeric<T>::GetCPPType(FString*, uint32) const
{
	// Falls through to "double" for a type not listed, so a newly instantiated type needs its own
	// branch.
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
		const double D = (double)*(const T*)Src;
		uint64 Bits = 0;
		// memcpy reads the bit pattern without breaking the aliasing rules a pointer cast would.
		std::memcpy(&Bits, &D, sizeof(Bits));
		// Folds the upper half into the lower. 1.0 is 0x3FF0000000000000, whose low half is zero,
		// so plain truncation would hash it and many other short fractions to 0.
		return (uint32)(Bits ^ (Bits >> 32));
	}
	else
	{
		// Unsigned arithmetic wraps modulo 2^32. The multiplier is odd, so two values with
		// different low 32 bits get different hashes.
		return (uint32)(uint64)*(const T*)Src * 2654435761u;
	}
}

// The member bodies above are visible only in this source file, so these instantiations give other
// files something to link to. A new numeric type needs a line here.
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
	return Enum ? FString::Printf(TEXT("TEnumAsByte<%s>"), *Enum->CppType()) : FString(TEXT("uint8"));
}

// The enum's name is part of the tag, so two byte properties with differently named enums have
// different tags.
FString FByteProperty::GetTypeTag() const
{
	return Enum ? FString::Printf(TEXT("ByteProperty(%s)"), *Enum->GetName()) : FString(TEXT("ByteProperty"));
}

namespace
{
	void ExportEnumValue(FString& Out, const UEnum* Enum, int64 Value)
	{
		// Falls back to the decimal number when no enumerator has this value, so the export still
		// shows what was stored.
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
			// Colons let a scoped name such as EMode::Fast through as one token, and the signs let
			// a negative number through.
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
		// Names are tried before numbers.
		const int32 Index = Enum->GetIndexByNameString(Token);
		if (Index != INDEX_NONE)
		{
			OutValue = Enum->GetValueByIndex(Index);
			return P;
		}
		int64 Number = 0;
		// A number is accepted only if the enum declares it, so text cannot bring in an arbitrary
		// value this way.
		if (ParseNumber(Token, Number) == ENumberParse::Ok && Enum->IsValidEnumValue(Number))
		{
			OutValue = Number;
			return P;
		}
		return nullptr;
	}
}

void FByteProperty::ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope) const
{
	// ExportEnumValue dereferences the enum, so a plain byte has to take the numeric route.
	if (Enum)
	{
		ExportEnumValue(ValueStr, Enum, *(const uint8*)PropertyValue);
	}
	else
	{
		TProperty_Numeric<uint8>::ExportTextItem(ValueStr, PropertyValue, DefaultValue, Parent, PortFlags, ExportRootScope);
	}
}

const TCHAR* FByteProperty::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const
{
	if (!Enum)
	{
		// A plain byte also gets the clamp metadata check on this route.
		return TProperty_Numeric<uint8>::ImportText_Internal(Buffer, Data, PortFlags, OwnerObject, ErrorText);
	}
	int64 Value = 0;
	const TCHAR* P = ImportEnumValue(Buffer, Enum, Value, (PortFlags & PPF_Delimited) != 0);
	// An enum may declare values a byte cannot hold. An enumerator equal to 256 would be stored as
	// 0 by the cast, so it is refused first.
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

bool FBoolProperty::Identical(const void* A, const void* B, uint32) const
{
	// Compares the two truth values, not the bytes, so other bits packed beside a bitfield do not
	// matter. A null B counts as false.
	return GetPropertyValue(A) == (B ? GetPropertyValue(B) : false);
}

void FBoolProperty::SerializeItem(FArchive& Ar, void* Value, const void* Defaults) const
{
	// One byte of 0 or 1 is archived whatever the mask, so the saved form does not depend on where
	// the bit sits. On loading, the archive overwrites B.
	uint8 B = GetPropertyValue(Value) ? 1 : 0;
	Ar << B;
	if (Ar.IsLoading())
	{
		// A byte other than 0 or 1 marks the archive as failed and leaves the value alone.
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

const TCHAR* FBoolProperty::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject*, FOutputDevice* ErrorText) const
{
	const TCHAR* P = SkipWhitespace(Buffer);
	const TCHAR* Start = P;
	while (FChar::IsAlnum(*P))
	{
		++P;
	}
	// The whole word is compared, so "10" is not taken for "1" and "yesterday" is not taken for
	// "yes".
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

void FBoolProperty::InitializeValueInternal(void* Dest) const
{
	for (int32 i = 0; i < ArrayDim; ++i)
	{
		// Zeroing the byte directly would also clear neighbouring bitfield members that may
		// already be set.
		SetPropertyValue((uint8*)Dest + i * ElementSize, false);
	}
}

void FBoolProperty::CopyValuesInternal(void* Dest, const void* Src, int32 Count) const
{
	for (int32 i = 0; i < Count; ++i)
	{
		// Goes bit by bit for the same reason: a memcpy would carry over the neighbours' bits from
		// Src.
		SetPropertyValue((uint8*)Dest + i * ElementSize, GetPropertyValue((const uint8*)Src + i * ElementSize));
	}
}

namespace UE::CoreUObject::Private
{
	// C++ offers no address or offset for a bitfield, so its place is found by experiment: zero a
	// block the size of the owner, let SetBit set the field, and look for the byte that changed.
	// If byte 5 becomes 0x04, the offset is 5 and the mask 0x04. SetBit must write only that
	// field, and no owner is constructed in the block.
	FBoolProperty* CreateBitfieldProperty(FFieldVariant Owner, FName Name, EPropertyFlags Flags, int32 OwnerSize, int32 OwnerAlignment, void (*SetBit)(void* OwnerMemory))
	{
		// SetBit treats the block as an owner object, so it has to be aligned like one;
		// max_align_t is the minimum used.
		const size_t Align = (size_t)(OwnerAlignment > (int32)alignof(std::max_align_t) ? OwnerAlignment : (int32)alignof(std::max_align_t));
		uint8* Buffer = (uint8*)::operator new((size_t)OwnerSize, std::align_val_t(Align));
		std::memset(Buffer, 0, (size_t)OwnerSize);
		SetBit(Buffer);
		int32 Offset = 0;
		uint8 Mask = 0;
		for (int32 i = 0; i < OwnerSize; ++i)
		{
			// Stops at the first changed byte, which is why SetBit may not touch anything else.
			if (Buffer[i])
			{
				Offset = i;
				Mask = Buffer[i];
				break;
			}
		}
		::operator delete(Buffer, std::align_val_t(Align));
		// A zero mask means no byte changed, and the property would have no bit to read or write.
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

// The underlying property is owned: the constructor takes the pointer, reads its ElementSize and
// so needs it non-null, and it must not be shared or deleted elsewhere.
FEnumProperty::~FEnumProperty()
{
	delete UnderlyingProp;
}

FString FEnumProperty::GetCPPType(FString*, uint32) const
{
	return Enum ? Enum->CppType() : FString(TEXT("uint8"));
}

FString FEnumProperty::GetTypeTag() const
{
	// Nests the underlying tag, so the same enum stored in a different integer type gives a
	// different tag.
	return FString::Printf(TEXT("EnumProperty(%s,%s)"), Enum ? *Enum->GetName() : TEXT("None"), *UnderlyingProp->GetTypeTag());
}

bool FEnumProperty::Identical(const void* A, const void* B, uint32) const
{
	// A null B compares as 0, the value InitializeValueInternal writes.
	return UnderlyingProp->GetSignedIntPropertyValue(A) == (B ? UnderlyingProp->GetSignedIntPropertyValue(B) : 0);
}

void FEnumProperty::SerializeItem(FArchive& Ar, void* Value, const void* Defaults) const
{
	// Archives hold the integer, not the name, so renumbering enumerators changes what existing
	// data means.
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
	// P is tested first because Value is still 0 after a failed parse. CanHoldValue then keeps an
	// enumerator too wide for the storage from being cut down.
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
	// Clears the whole fixed array at once; the values are zero even if the enum declares no zero
	// enumerator.
	std::memset(Dest, 0, (size_t)(ElementSize * ArrayDim));
}

void FEnumProperty::CopyValuesInternal(void* Dest, const void* Src, int32 Count) const
{
	// A byte copy is enough because the elements are plain integers.
	std::memcpy(Dest, Src, (size_t)(ElementSize * Count));
}
