/*
 * Packs values into a stream of bits and takes them out again, lowest bit of each byte first.
 * Everything the writer sends ends in WriteBits, which grows Buffer and moves NumBits on; the
 * reader takes bits at Pos, counted from Offset, through ReadSmall or CopyBits. The stream holds
 * no types or tags, so the reading side must make the matching calls in the same order. Errors
 * stay set: a writer then adds nothing more, and failed reads give zero or empty values, so a
 * caller can check once after a run of calls.
 */
#include "Net/BitStream.h"
#include "Net/PackageMap.h"
#include "Internationalization/Text.h"
#include "UObject/Object.h"
#include "UObject/SoftObjectPath.h"
#include "UObject/WeakObjectPtr.h"
#include <bit>
#include <cstring>

// ---------------------------------------------------------------------------------------------
// Writer

FNetBitWriter::FNetBitWriter(UPackageMap* InPackageMap) : PackageMap(InPackageMap)
{
	SetIsSaving(true);
	SetIsNetArchive(true);
}

void FNetBitWriter::Reset()
{
	// Emptying the buffer also makes WriteBits zero its bytes again as it grows, which the or-ing
	// there depends on.
	Buffer.Reset();
	NumBits = 0;
	ClearError();
}

TArray<uint8> FNetBitWriter::GetBytes() const
{
	TArray<uint8> Out;
	// The last byte may be padded with zero bits, so a receiver needing the exact length must get
	// the bit count separately.
	Out.Append(Buffer.GetData(), (int32)GetNumBytes());
	return Out;
}

void FNetBitWriter::WriteBits(const uint8* Src, int64 LengthBits)
{
	if (LengthBits <= 0 || IsError())
	{
		return;
	}
	// A write is all or nothing: one that would pass MaxBits adds no bits at all.
	if (NumBits + LengthBits > MaxBits)
	{
		SetError();
		return;
	}
	// Rounds up to whole bytes: 13 bits held plus 6 new ones need (19 + 7) >> 3 = 3 bytes.
	const int64 NewBytes = (NumBits + LengthBits + 7) >> 3;
	if (Buffer.Num() < NewBytes)
	{
		Buffer.SetNumZeroed((int32)NewBytes);
	}
	uint8* Dest = Buffer.GetData();
	// A start inside a byte shifts the value by up to 7, and 56 + 7 bits still fit the 64-bit
	// word.
	if (LengthBits <= 56)
	{
		// Most writes are a few bits or bytes: gather them into one word and lay it over the
		// bytes they span. Bits past NumBits are always zero, so they can be or-ed in.
		const int32 SrcBytes = (int32)((LengthBits + 7) >> 3);
		uint64 Value = 0;
		for (int32 I = 0; I < SrcBytes; ++I)
		{
			Value |= (uint64)Src[I] << (8 * I);
		}
		// Drops source bits past LengthBits. Left in, they would land beyond NumBits and corrupt
		// the next write, which is or-ed over them.
		Value &= (1ull << LengthBits) - 1;
		const int32 Shift = (int32)(NumBits & 7);
		Value <<= Shift;
		uint8* Out = Dest + (NumBits >> 3);
		// With NumBits 13 and LengthBits 6, Shift is 5 and the value spans (5 + 6 + 7) >> 3 = 2
		// bytes, starting at byte 1.
		const int32 Span = (int32)((Shift + LengthBits + 7) >> 3);
		for (int32 I = 0; I < Span; ++I)
		{
			Out[I] |= (uint8)(Value >> (8 * I));
		}
	}
	else
	{
		UE::Net::CopyBits(Src, 0, Dest, NumBits, LengthBits);
	}
	NumBits += LengthBits;
}

void FNetBitWriter::Serialize(void* Src, int64 LengthBytes)
{
	WriteBits((const uint8*)Src, LengthBytes * 8);
}

void FNetBitWriter::SerializeBits(void* Src, int64 LengthBits)
{
	WriteBits((const uint8*)Src, LengthBits);
}

void FNetBitWriter::WriteBit(uint8 Bit)
{
	// Any non-zero value counts as set; passing 2 straight on would send its lowest bit, a zero.
	const uint8 B = Bit ? 1 : 0;
	WriteBits(&B, 1);
}

void FNetBitWriter::SerializeInt(uint32 Value, uint32 ValueMax)
{
	// With a single possible value there is nothing to send, and ReadInt returns 0 without reading
	// for the same ValueMax.
	if (ValueMax < 2)
	{
		return;
	}
	if (Value >= ValueMax)
	{
		SetError();
		return;
	}
	// Counts the bits of the largest legal value: ValueMax 10 gives 9, so 4 bits. The reader
	// derives the width the same way and must be given the same ValueMax.
	int32 Bits = 0;
	for (uint32 M = ValueMax - 1; M; M >>= 1)
	{
		++Bits;
	}
	uint8 Raw[4] = {(uint8)Value, (uint8)(Value >> 8), (uint8)(Value >> 16), (uint8)(Value >> 24)};
	WriteBits(Raw, Bits);
}

void FNetBitWriter::WriteIntPacked(uint32 Value)
{
	WriteIntPacked64(Value);
}

void FNetBitWriter::WriteIntPacked64(uint64 Value)
{
	// Seven bits per byte, lowest group first, with the top bit saying that more follow: 300
	// becomes 0xAC 0x02. The test comes last so that 0 still writes one byte.
	do
	{
		uint8 Byte = (uint8)(Value & 0x7F);
		Value >>= 7;
		if (Value)
		{
			Byte |= 0x80;
		}
		WriteBits(&Byte, 8);
	} while (Value);
}

FArchive& FNetBitWriter::operator<<(FName& Value)
{
	UE::Net::WriteString(*this, Value.IsNone() ? FString() : Value.ToString());
	return *this;
}

FArchive& FNetBitWriter::operator<<(FText& Value)
{
	// The first bit tells the reader which layout follows. Localized text travels as namespace,
	// key and source string, not as the string displayed here; other text sends its displayed
	// string and whether it is culture invariant.
	const bool bLocalized = FTextInspector::IsLocalized(Value);
	WriteBit(bLocalized);
	if (bLocalized)
	{
		const FString* Source = FTextInspector::GetSourceString(Value);
		UE::Net::WriteString(*this, FTextInspector::GetNamespace(Value).Get(FString()));
		UE::Net::WriteString(*this, FTextInspector::GetKey(Value).Get(FString()));
		UE::Net::WriteString(*this, Source ? *Source : FString());
	}
	else
	{
		WriteBit(Value.IsCultureInvariant());
		UE::Net::WriteString(*this, Value.ToString());
	}
	return *this;
}

FArchive& FNetBitWriter::operator<<(UObject*& Value)
{
	if (PackageMap)
	{
		PackageMap->SerializeObject(*this, nullptr, Value);
	}
	else
	{
		// Without a map a reference cannot travel; the peer reads null.
		WriteIntPacked(0);
	}
	return *this;
}

FArchive& FNetBitWriter::operator<<(FSoftObjectPath& Value)
{
	UE::Net::WriteString(*this, Value.ToString());
	return *this;
}

FArchive& FNetBitWriter::operator<<(FWeakObjectPtr& Value)
{
	// A weak pointer whose object is gone resolves to null and is sent as a null reference.
	UObject* Object = Value.Get();
	*this << Object;
	return *this;
}

// ---------------------------------------------------------------------------------------------
// Reader

FNetBitReader::FNetBitReader(UPackageMap* InPackageMap, const uint8* Data, int64 InNumBits) : PackageMap(InPackageMap)
{
	SetIsLoading(true);
	SetIsNetArchive(true);
	// Null data or a count of zero or less makes an empty stream without an error; the error comes
	// with the first read that wants a bit.
	NumBits = InNumBits > 0 && Data ? InNumBits : 0;
	if (NumBits)
	{
		Buffer.Append(Data, (int32)((NumBits + 7) >> 3));
	}
	ReadableBytes = Buffer.Num();
}

FNetBitReader::FNetBitReader(UPackageMap* InPackageMap, TArray<uint8> Data, int64 InNumBits) : PackageMap(InPackageMap), Buffer(MoveTemp(Data))
{
	SetIsLoading(true);
	SetIsNetArchive(true);
	const int64 Available = (int64)Buffer.Num() * 8;
	// The count is held to what the array contains, so a length that is too large cannot lead
	// reads past its end.
	NumBits = InNumBits < 0 ? 0 : (InNumBits > Available ? Available : InNumBits);
	ReadableBytes = Buffer.Num();
}

FNetBitReader::FNetBitReader(FInPlace Place, UPackageMap* InPackageMap, const uint8* Data, int64 StartBit, int64 InNumBits) : PackageMap(InPackageMap)
{
	SetIsLoading(true);
	SetIsNetArchive(true);
	if (Data && StartBit >= 0 && InNumBits > 0)
	{
		// The bytes are not copied, so the caller must keep them alive and unchanged while this
		// reader is used.
		InPlace = Data;
		Offset = StartBit;
		NumBits = InNumBits;
		// Marks how far whole-word loads may reach, which can be beyond the stream's last bit when
		// the caller's memory goes on.
		ReadableBytes = Place.DataBytes > EndByte() ? Place.DataBytes : EndByte();
	}
}

uint64 FNetBitReader::ReadSmallNearEnd(int32 LengthBits)
{
	if (IsError() || LengthBits > NumBits - Pos)
	{
		SetError();
		// Moving to the end leaves no bits, so later reads fail the length test too.
		Pos = NumBits;
		return 0;
	}
	// Fewer than eight bytes are left: only the bytes the bits span are read.
	const int64 At = Offset + Pos;
	Pos += LengthBits;
	const int32 Shift = (int32)(At & 7);
	const uint8* In = Bytes() + (At >> 3);
	const int32 Span = (Shift + LengthBits + 7) >> 3;
	uint64 Value = 0;
	for (int32 I = 0; I < Span; ++I)
	{
		Value |= (uint64)In[I] << (8 * I);
	}
	// The shift drops bits already consumed from the first byte, and the mask drops those that
	// belong to the next value.
	return (Value >> Shift) & ((1ull << LengthBits) - 1);
}

void FNetBitReader::SerializeBits(void* Dest, int64 LengthBits)
{
	uint8* Out = (uint8*)Dest;
	if (LengthBits <= 0)
	{
		return;
	}
	if (LengthBits <= MaxSmallBits)
	{
		// Flags, packed bytes, numbers; past the end they read as zero.
		const uint64 Value = ReadSmall((int32)LengthBits);
		const int32 OutBytes = (int32)((LengthBits + 7) >> 3);
		for (int32 I = 0; I < OutBytes; ++I)
		{
			Out[I] = (uint8)(Value >> (8 * I));
		}
		return;
	}
	if (IsError() || LengthBits > NumBits - Pos)
	{
		// Clears the whole destination so that a caller who checks for errors later does not work
		// on uninitialised memory.
		std::memset(Out, 0, (size_t)((LengthBits + 7) >> 3));
		SetError();
		Pos = NumBits;
		return;
	}
	const int64 At = Offset + Pos;
	Pos += LengthBits;
	// The last byte's bits past LengthBits read as zero.
	Out[((LengthBits + 7) >> 3) - 1] = 0;
	UE::Net::CopyBits(Bytes(), At, Out, 0, LengthBits);
}

void FNetBitReader::SkipBits(int64 LengthBits)
{
	// Skipping only goes forward; a negative length is an error.
	if (LengthBits < 0 || IsError() || LengthBits > NumBits - Pos)
	{
		SetError();
		Pos = NumBits;
		return;
	}
	Pos += LengthBits;
}

void FNetBitReader::Serialize(void* Dest, int64 LengthBytes)
{
	// Refused before Dest is touched and before the multiplication by eight below could overflow.
	if (LengthBytes < 0 || LengthBytes > FNetBitWriter::MaxBits / 8)
	{
		SetError();
		Pos = NumBits;
		return;
	}
	// Past the end the caller's buffer (LengthBytes long) reads as zeroes.
	SerializeBits(Dest, LengthBytes * 8);
}

uint8 FNetBitReader::ReadBit()
{
	return (uint8)ReadSmall(1);
}

uint32 FNetBitReader::ReadInt(uint32 ValueMax)
{
	if (ValueMax < 2)
	{
		return 0;
	}
	int32 Bits = 0;
	for (uint32 M = ValueMax - 1; M; M >>= 1)
	{
		++Bits;
	}
	const uint32 Value = (uint32)ReadSmall(Bits);
	// The width is rounded up to whole bits, so bad values can arrive: with ValueMax 10, four bits
	// can also hold 10 to 15.
	if (Value >= ValueMax)
	{
		SetError();
		return 0;
	}
	return Value;
}

uint64 FNetBitReader::ReadIntPacked64()
{
	// Most numbers end within the next seven bytes: taken from one word when the data reaches.
	const int64 At = Offset + Pos;
	// Seven whole bytes must remain in the stream and eight must be loadable. After shifting out
	// up to 7 bits the word still holds at least 57, enough for seven groups.
	if (!IsError() && NumBits - Pos >= 56 && (At >> 3) + 8 <= ReadableBytes)
	{
		const uint64 Word = LoadWord(At) >> (At & 7);
		// Ids, indices, flags and small counts take one byte.
		if (!(Word & 0x80))
		{
			Pos += 8;
			return Word & 0x7F;
		}
		// The first of the seven bytes without the continuation bit ends the number.
		const uint64 Ends = ~Word & 0x0080808080808080ull;
		if (Ends)
		{
			// For 0xAC 0x02 the lowest set bit of Ends is bit 15, so NumBytes is 2 and the value
			// is 0x2C + (2 << 7) = 300.
			const int32 NumBytes = (std::countr_zero(Ends) >> 3) + 1;
			uint64 Value = 0;
			for (int32 I = 0; I < NumBytes; ++I)
			{
				Value |= ((Word >> (8 * I)) & 0x7F) << (7 * I);
			}
			Pos += 8 * NumBytes;
			return Value;
		}
	}
	// Taken near the end of the data and for numbers longer than seven bytes. The word path has
	// not moved Pos in these cases, so reading starts at the first byte.
	uint64 Value = 0;
	for (int32 Shift = 0; Shift < 64; Shift += 7)
	{
		const uint8 Byte = (uint8)ReadSmall(8);
		// Must be tested before the byte is used: a failed read gives 0, which has no continuation
		// bit and would pass as the end of a number.
		if (IsError())
		{
			return 0;
		}
		Value |= (uint64)(Byte & 0x7F) << Shift;
		if (!(Byte & 0x80))
		{
			return Value;
		}
	}
	// Ten bytes cover 64 bits, so a tenth byte that still asks for more is malformed.
	SetError();
	return 0;
}

uint32 FNetBitReader::ReadIntPacked()
{
	// Both widths share one format, so a number too big for 32 bits is an error here rather than
	// being cut.
	const uint64 Value = ReadIntPacked64();
	if (Value > 0xFFFFFFFFull)
	{
		SetError();
		return 0;
	}
	return (uint32)Value;
}

int32 FNetBitReader::ReadCount(int32 Max, int64 MinBitsPerElement)
{
	const uint32 Count = ReadIntPacked();
	// Tests the count against the data left before the caller allocates: 1000 elements of at least
	// 1 bit each are refused when 200 bits remain. Max must not be negative, as the cast would
	// make it huge.
	if (IsError() || Count > (uint32)Max || (int64)Count * MinBitsPerElement > GetBitsLeft())
	{
		SetError();
		return 0;
	}
	return (int32)Count;
}

FNetBitReader FNetBitReader::ReadSubReader(int64 LengthBits)
{
	if (IsError() || LengthBits < 0 || LengthBits > GetBitsLeft())
	{
		SetError();
		FNetBitReader Empty(PackageMap, nullptr, 0);
		// Both this reader and the returned one carry the error, so checking either is enough.
		Empty.SetError();
		return Empty;
	}
	TArray<uint8> Bytes;
	Bytes.SetNumZeroed((int32)((LengthBits + 7) >> 3));
	// Copies the section down to bit 0 of its own array and moves this reader past it, however
	// much of it the sub-reader later uses. An error in the sub-reader does not reach this one.
	SerializeBits(Bytes.GetData(), LengthBits);
	return FNetBitReader(PackageMap, MoveTemp(Bytes), LengthBits);
}

FArchive& FNetBitReader::operator<<(FName& Value)
{
	const FString S = UE::Net::ReadString(*this);
	Value = (IsError() || S.IsEmpty()) ? FName() : FName(S);
	return *this;
}

FArchive& FNetBitReader::operator<<(FText& Value)
{
	if (ReadBit())
	{
		const FString Namespace = UE::Net::ReadString(*this);
		const FString Key = UE::Net::ReadString(*this);
		const FString Source = UE::Net::ReadString(*this);
		Value = IsError() ? FText() : FText::VeMakeLocalized(Namespace, Key, Source);
	}
	else
	{
		const bool bInvariant = ReadBit() != 0;
		FString S = UE::Net::ReadString(*this);
		if (IsError())
		{
			Value = FText();
		}
		else
		{
			Value = bInvariant ? FText::AsCultureInvariant(MoveTemp(S)) : FText::FromString(MoveTemp(S));
		}
	}
	return *this;
}

FArchive& FNetBitReader::operator<<(UObject*& Value)
{
	// Cleared first so that a reference that cannot be resolved does not keep the old pointer.
	Value = nullptr;
	if (PackageMap)
	{
		PackageMap->SerializeObject(*this, nullptr, Value);
	}
	else
	{
		// Consumes the number a writer without a map puts here, keeping the following values
		// aligned.
		ReadIntPacked();
	}
	return *this;
}

FArchive& FNetBitReader::operator<<(FSoftObjectPath& Value)
{
	const FString S = UE::Net::ReadString(*this);
	Value = IsError() ? FSoftObjectPath() : FSoftObjectPath(S);
	return *this;
}

FArchive& FNetBitReader::operator<<(FWeakObjectPtr& Value)
{
	UObject* Object = nullptr;
	*this << Object;
	Value = Object;
	return *this;
}

// ---------------------------------------------------------------------------------------------
// Bit copies

void UE::Net::CopyBits(const uint8* Src, int64 SrcBit, uint8* Dest, int64 DestBit, int64 LengthBits)
{
	auto CopyOne = [&]() {
		const uint8 Bit = (uint8)((Src[SrcBit >> 3] >> (SrcBit & 7)) & 1);
		uint8& Out = Dest[DestBit >> 3];
		// Clears the target bit before setting it, so the destination need not be zeroed and its
		// neighbouring bits survive.
		Out = (uint8)((Out & ~(1u << (DestBit & 7))) | ((uint32)Bit << (DestBit & 7)));
		++SrcBit;
		++DestBit;
		--LengthBits;
	};
	// Single bits until the destination is byte aligned, then whole bytes, then the rest: 20 bits
	// to DestBit 5 go as 3 bits, 2 bytes and 1 bit.
	while (LengthBits > 0 && (DestBit & 7) != 0)
	{
		CopyOne();
	}
	const int64 Whole = LengthBits >> 3;
	if (Whole > 0)
	{
		uint8* Out = Dest + (DestBit >> 3);
		const uint8* In = Src + (SrcBit >> 3);
		const int32 Shift = (int32)(SrcBit & 7);
		if (Shift == 0)
		{
			// Source and destination must not overlap.
			std::memcpy(Out, In, (size_t)Whole);
		}
		else
		{
			// Each byte takes the top of one source byte and the bottom of the next, which
			// still lies inside the range copied.
			for (int64 I = 0; I < Whole; ++I)
			{
				// With Shift 3, the low five bits come from the top of In[I] and the high three
				// from the bottom of In[I + 1].
				Out[I] = (uint8)((In[I] >> Shift) | (In[I + 1] << (8 - Shift)));
			}
		}
		SrcBit += Whole * 8;
		DestBit += Whole * 8;
		LengthBits -= Whole * 8;
	}
	while (LengthBits > 0)
	{
		CopyOne();
	}
}

// ---------------------------------------------------------------------------------------------
// Strings: a packed length, one bit for "wide", then 8 or 16 bits per code unit.

void UE::Net::WriteString(FNetBitWriter& Ar, const FString& Value)
{
	// A longer string is cut rather than refused, because ReadString treats a greater length as an
	// error.
	const int32 Len = Value.Len() > MaxStringLength ? MaxStringLength : Value.Len();
	bool bWide = false;
	for (int32 I = 0; I < Len; ++I)
	{
		if ((uint16)Value[I] > 0xFF)
		{
			bWide = true;
			break;
		}
	}
	Ar.WriteIntPacked((uint32)Len);
	// An empty string is just its length byte, without the wide bit; ReadString returns at the
	// same point.
	if (Len == 0)
	{
		return;
	}
	// One unit above 0xFF makes the whole string wide. "Abc" stays narrow and costs 8 + 1 + 24 =
	// 33 bits.
	Ar.WriteBit(bWide);
	for (int32 I = 0; I < Len; ++I)
	{
		const uint16 Unit = (uint16)Value[I];
		uint8 Raw[2] = {(uint8)Unit, (uint8)(Unit >> 8)};
		Ar.WriteBits(Raw, bWide ? 16 : 8);
	}
}

FString UE::Net::ReadString(FNetBitReader& Ar)
{
	FString Result;
	ReadString(Ar, Result);
	return Result;
}

void UE::Net::ReadString(FNetBitReader& Ar, FString& Out)
{
	TArray<TCHAR>& Units = Out.GetCharArray();
	Units.Reset();
	const uint32 Len = Ar.ReadIntPacked();
	if (Ar.IsError() || Len == 0)
	{
		return;
	}
	// Checked at the narrow size, before any allocation. A wide string that is too short passes
	// here and fails in SerializeBits.
	if (Len > (uint32)MaxStringLength || (int64)Len * 8 > Ar.GetBitsLeft())
	{
		Ar.SetError();
		return;
	}
	const bool bWide = Ar.ReadBit() != 0;
	// The extra unit is for the terminating zero.
	Units.SetNumUninitialized((int32)Len + 1);
	// The code units are read as one run of bytes, then widened.
	uint8 Local[512];
	TArray<uint8> Heap;
	const int32 NumBytes = (int32)Len * (bWide ? 2 : 1);
	uint8* Raw = Local;
	if (NumBytes > (int32)sizeof(Local))
	{
		Heap.SetNumUninitialized(NumBytes);
		Raw = Heap.GetData();
	}
	Ar.SerializeBits(Raw, (int64)NumBytes * 8);
	for (uint32 I = 0; I < Len; ++I)
	{
		Units[(int32)I] = bWide ? (TCHAR)((uint16)Raw[2 * I] | ((uint16)Raw[2 * I + 1] << 8)) : (TCHAR)Raw[I];
	}
	Units[(int32)Len] = 0;
	if (Ar.IsError())
	{
		// A string that was cut short is dropped whole instead of being returned padded with
		// zeros.
		Units.Reset();
	}
}
