/*
 * Serialises strings, names, texts, maths types and other small values through FArchive, using the
 * same operator to read and to write. The archive tells the direction, and compound types are
 * broken into smaller fields that pass through it in a fixed order, so that order is the stored
 * format. Values that fail a check mark the archive through SetError, and callers have to look at
 * IsError.
 */
#include "Serialization/Archive.h"

#include "Internationalization/Text.h"
#include "Math/Box.h"
#include "Math/Color.h"
#include "Math/IntPoint.h"
#include "Math/IntVector.h"
#include "Math/Matrix.h"
#include "Math/Quat.h"
#include "Math/Rotator.h"
#include "Math/Transform.h"
#include "Math/Vector.h"
#include "Math/Vector2D.h"
#include "Misc/DateTime.h"
#include "Misc/Guid.h"
#include "Misc/Timespan.h"

// Checks a count taken from the archive before memory is reserved for it; a refusal also marks the
// archive as failed.
bool FArchive::ValidateLoadedCount(int64 Count, int64 MinBytesPerElement)
{
	if (Count < 0 || Count > MaxSerializedCount)
	{
		SetError();
		return false;
	}
	const int64 Remaining = RemainingBytes();
	// With 10 bytes left, 6 elements of 2 bytes need 12 and are refused. A negative RemainingBytes
	// skips this test, and an element size of zero or less counts as one byte.
	if (Remaining >= 0 && Count * (MinBytesPerElement > 0 ? MinBytesPerElement : 1) > Remaining)
	{
		SetError();
		return false;
	}
	return true;
}

FArchive& operator<<(FArchive& Ar, bool& Value)
{
	// Stored as a whole uint32. It starts at 0 when loading, so a read that fills nothing gives
	// false.
	uint32 Raw = (!Ar.IsLoading() && Value) ? 1 : 0;
	Ar.Serialize(&Raw, sizeof(Raw));
	if (Ar.IsLoading())
	{
		if (Raw > 1)
		{
			Ar.SetError();
			Raw = 0;
		}
		Value = Raw != 0;
	}
	return Ar;
}

FArchive& operator<<(FArchive& Ar, FString& Value)
{
	if (Ar.IsLoading())
	{
		int32 SaveNum = 0;
		Ar << SaveNum;
		Value.Empty();
		if (Ar.IsError() || SaveNum == 0)
			return Ar;
		// The sign of the length carries the encoding: 3 means three one-byte characters and -3
		// three two-byte ones, terminator included.
		const bool bWide = SaveNum < 0;
		// Negating MIN_int32 overflows an int32, so it is refused before the sign is removed.
		if (SaveNum == MIN_int32)
		{
			Ar.SetError();
			return Ar;
		}
		const int32 Count = bWide ? -SaveNum : SaveNum;
		if (!Ar.ValidateLoadedCount(Count, bWide ? 2 : 1))
			return Ar;
		TArray<TCHAR> Chars;
		if (bWide)
		{
			Chars.SetNumUninitialized(Count);
			// Copied without conversion, which relies on TCHAR being two bytes wide.
			Ar.Serialize(Chars.GetData(), (int64)Count * 2);
		}
		else
		{
			TArray<uint8> Bytes;
			Bytes.SetNumUninitialized(Count);
			Ar.Serialize(Bytes.GetData(), Count);
			Chars.SetNumUninitialized(Count);
			for (int32 I = 0; I < Count; ++I)
				Chars[I] = (TCHAR)Bytes[I];
		}
		if (Ar.IsError())
			return Ar;
		// The stored form ends with a terminator; stop at the first one whatever the bytes say.
		int32 Len = 0;
		while (Len < Count && Chars[Len] != 0)
			++Len;
		Value = FString(Len, Chars.GetData());
	}
	else
	{
		const int32 Len = Value.Len();
		// An empty string is just the count 0 with no terminator, and the loading branch stops
		// after reading that count.
		if (Len == 0)
		{
			int32 Zero = 0;
			Ar << Zero;
			return Ar;
		}
		bool bPureAnsi = true;
		// One character of 0x80 or above puts the whole string in the wide form. "abc" is stored
		// as 4 and four bytes; with such a letter in place of the c it is -4 and eight bytes.
		for (TCHAR C : Value)
			if (C >= 0x80)
				bPureAnsi = false;
		if (bPureAnsi)
		{
			int32 SaveNum = Len + 1;
			Ar << SaveNum;
			TArray<uint8> Bytes;
			Bytes.SetNumUninitialized(Len + 1);
			for (int32 I = 0; I < Len; ++I)
				Bytes[I] = (uint8)Value[I];
			Bytes[Len] = 0;
			Ar.Serialize(Bytes.GetData(), Len + 1);
		}
		else
		{
			int32 SaveNum = -(Len + 1);
			Ar << SaveNum;
			// Serialize takes a writable pointer for both directions, hence the const_cast. Len +
			// 1 includes the terminator.
			Ar.Serialize(const_cast<TCHAR*>(*Value), (int64)(Len + 1) * 2);
		}
	}
	return Ar;
}

FArchive& FArchive::operator<<(FName& Value)
{
	FString S = IsSaving() ? Value.ToString() : FString();
	*this << S;
	// Names travel as their text. After a failed load the default name is used, not one made from
	// partial text.
	if (IsLoading())
		Value = IsError() ? FName() : FName(S);
	return *this;
}

// Texts keep their identity: flags, then namespace, key and source.
FArchive& FArchive::operator<<(FText& Value)
{
	uint32 Flags = 0;
	FString Namespace, Key, Source;
	if (IsSaving())
	{
		Flags = FTextInspector::GetFlags(Value);
		// A missing namespace or key becomes an empty string, so the four fields are written for
		// every text.
		Namespace = FTextInspector::GetNamespace(Value).Get(FString());
		Key = FTextInspector::GetKey(Value).Get(FString());
		Source = Value.ToString();
	}
	*this << Flags << Namespace << Key << Source;
	if (IsLoading())
	{
		// Flag 1 is tested before flag 2, so a text with both comes back localised. In the last
		// two cases the namespace and key are read to keep the stream in step but not used.
		if (IsError())
			Value = FText::GetEmpty();
		else if (Flags & 1u)
			Value = FText::VeMakeLocalized(Namespace, Key, Source);
		else if (Flags & 2u)
			Value = FText::AsCultureInvariant(Source);
		else
			Value = FText::FromString(Source);
	}
	return *this;
}

// Object references are refused here in both directions. Loading also clears the pointer, so the
// caller is not left with an old one.
FArchive& FArchive::operator<<(UObject*& Value)
{
	SetError();
	if (IsLoading())
		Value = nullptr;
	return *this;
}

// Fails the archive and leaves Value untouched, as the weak pointer operator below does.
FArchive& FArchive::operator<<(FSoftObjectPath& Value)
{
	SetError();
	return *this;
}

FArchive& FArchive::operator<<(FWeakObjectPtr& Value)
{
	SetError();
	return *this;
}

FArchive& operator<<(FArchive& Ar, FVector& V) { return Ar << V.X << V.Y << V.Z; }
FArchive& operator<<(FArchive& Ar, FVector2D& V) { return Ar << V.X << V.Y; }
FArchive& operator<<(FArchive& Ar, FVector4& V) { return Ar << V.X << V.Y << V.Z << V.W; }
FArchive& operator<<(FArchive& Ar, FIntPoint& V) { return Ar << V.X << V.Y; }
FArchive& operator<<(FArchive& Ar, FIntVector& V) { return Ar << V.X << V.Y << V.Z; }
FArchive& operator<<(FArchive& Ar, FRotator& V) { return Ar << V.Pitch << V.Yaw << V.Roll; }
FArchive& operator<<(FArchive& Ar, FQuat& V) { return Ar << V.X << V.Y << V.Z << V.W; }
FArchive& operator<<(FArchive& Ar, FTransform& V)
{
	// The parts are copied out to be streamed as fields of their own; the transform is rebuilt
	// only when loading.
	FQuat Rotation = V.GetRotation();
	FVector Translation = V.GetTranslation();
	FVector Scale = V.GetScale3D();
	Ar << Rotation << Translation << Scale;
	if (Ar.IsLoading())
		V = FTransform(Rotation, Translation, Scale);
	return Ar;
}
FArchive& operator<<(FArchive& Ar, FBox& V) { return Ar << V.Min << V.Max << V.IsValid; }
FArchive& operator<<(FArchive& Ar, FLinearColor& V) { return Ar << V.R << V.G << V.B << V.A; }
// The order is B, G, R, A, unlike FLinearColor; changing it would swap red and blue in stored
// data.
FArchive& operator<<(FArchive& Ar, FColor& V) { return Ar << V.B << V.G << V.R << V.A; }
FArchive& operator<<(FArchive& Ar, FDateTime& V)
{
	int64 Ticks = V.GetTicks();
	Ar << Ticks;
	if (Ar.IsLoading())
	{
		// Ticks outside 0 to MaxValue fail the archive and become 0, so no FDateTime is made from
		// them. FTimespan below may be negative and takes any int64.
		if (Ticks < 0 || Ticks > FDateTime::MaxValue().GetTicks())
		{
			Ar.SetError();
			Ticks = 0;
		}
		V = FDateTime(Ticks);
	}
	return Ar;
}
FArchive& operator<<(FArchive& Ar, FTimespan& V)
{
	int64 Ticks = V.GetTicks();
	Ar << Ticks;
	if (Ar.IsLoading())
		V = FTimespan(Ticks);
	return Ar;
}
FArchive& operator<<(FArchive& Ar, FGuid& V) { return Ar << V.A << V.B << V.C << V.D; }
FArchive& operator<<(FArchive& Ar, FMatrix& V)
{
	// Row by row, so M[0][1] follows M[0][0] in the stored data.
	for (int32 R = 0; R < 4; ++R)
		for (int32 C = 0; C < 4; ++C)
			Ar << V.M[R][C];
	return Ar;
}
