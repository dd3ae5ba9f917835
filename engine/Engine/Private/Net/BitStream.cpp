#include "Net/BitStream.h"
#include "Net/PackageMap.h"
#include "Internationalization/Text.h"
#include "UObject/Object.h"
#include "UObject/SoftObjectPath.h"
#include "UObject/WeakObjectPtr.h"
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
	Buffer.Reset();
	NumBits = 0;
	ClearError();
}

TArray<uint8> FNetBitWriter::GetBytes() const
{
	TArray<uint8> Out;
	Out.Append(Buffer.GetData(), (int32)GetNumBytes());
	return Out;
}

void FNetBitWriter::WriteBits(const uint8* Src, int64 LengthBits)
{
	if (LengthBits <= 0 || IsError())
	{
		return;
	}
	if (NumBits + LengthBits > MaxBits)
	{
		SetError();
		return;
	}
	const int64 NewBytes = (NumBits + LengthBits + 7) >> 3;
	if (Buffer.Num() < NewBytes)
	{
		Buffer.SetNumZeroed((int32)NewBytes);
	}
	uint8* Dest = Buffer.GetData();
	if ((NumBits & 7) == 0)
	{
		const int64 WholeBytes = LengthBits >> 3;
		std::memcpy(Dest + (NumBits >> 3), Src, (size_t)WholeBytes);
		NumBits += WholeBytes * 8;
		for (int64 I = WholeBytes * 8; I < LengthBits; ++I)
		{
			const uint8 Bit = (Src[I >> 3] >> (I & 7)) & 1;
			Dest[NumBits >> 3] |= (uint8)(Bit << (NumBits & 7));
			++NumBits;
		}
		return;
	}
	for (int64 I = 0; I < LengthBits; ++I)
	{
		const uint8 Bit = (Src[I >> 3] >> (I & 7)) & 1;
		Dest[NumBits >> 3] |= (uint8)(Bit << (NumBits & 7));
		++NumBits;
	}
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
	const uint8 B = Bit ? 1 : 0;
	WriteBits(&B, 1);
}

void FNetBitWriter::SerializeInt(uint32 Value, uint32 ValueMax)
{
	if (ValueMax < 2)
	{
		return;
	}
	if (Value >= ValueMax)
	{
		SetError();
		return;
	}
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
	NumBits = InNumBits > 0 ? InNumBits : 0;
	if (NumBits)
	{
		Buffer.Append(Data, (int32)((NumBits + 7) >> 3));
	}
}

FNetBitReader::FNetBitReader(UPackageMap* InPackageMap, TArray<uint8> Data, int64 InNumBits) : PackageMap(InPackageMap), Buffer(MoveTemp(Data))
{
	SetIsLoading(true);
	SetIsNetArchive(true);
	const int64 Available = (int64)Buffer.Num() * 8;
	NumBits = InNumBits < 0 ? 0 : (InNumBits > Available ? Available : InNumBits);
}

void FNetBitReader::SerializeBits(void* Dest, int64 LengthBits)
{
	uint8* Out = (uint8*)Dest;
	const int64 OutBytes = (LengthBits + 7) >> 3;
	if (LengthBits <= 0)
	{
		return;
	}
	std::memset(Out, 0, (size_t)OutBytes);
	if (IsError() || LengthBits > NumBits - Pos)
	{
		SetError();
		Pos = NumBits;
		return;
	}
	const uint8* Src = Buffer.GetData();
	if ((Pos & 7) == 0 && (LengthBits & 7) == 0)
	{
		std::memcpy(Out, Src + (Pos >> 3), (size_t)OutBytes);
		Pos += LengthBits;
		return;
	}
	for (int64 I = 0; I < LengthBits; ++I)
	{
		const uint8 Bit = (Src[Pos >> 3] >> (Pos & 7)) & 1;
		Out[I >> 3] |= (uint8)(Bit << (I & 7));
		++Pos;
	}
}

void FNetBitReader::Serialize(void* Dest, int64 LengthBytes)
{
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
	uint8 Bit = 0;
	SerializeBits(&Bit, 1);
	return Bit;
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
	uint8 Raw[4] = {0, 0, 0, 0};
	SerializeBits(Raw, Bits);
	const uint32 Value = (uint32)Raw[0] | ((uint32)Raw[1] << 8) | ((uint32)Raw[2] << 16) | ((uint32)Raw[3] << 24);
	if (Value >= ValueMax)
	{
		SetError();
		return 0;
	}
	return Value;
}

uint64 FNetBitReader::ReadIntPacked64()
{
	uint64 Value = 0;
	for (int32 Shift = 0; Shift < 64; Shift += 7)
	{
		uint8 Byte = 0;
		SerializeBits(&Byte, 8);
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
	SetError();
	return 0;
}

uint32 FNetBitReader::ReadIntPacked()
{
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
		Empty.SetError();
		return Empty;
	}
	TArray<uint8> Bytes;
	Bytes.SetNumZeroed((int32)((LengthBits + 7) >> 3));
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
	Value = nullptr;
	if (PackageMap)
	{
		PackageMap->SerializeObject(*this, nullptr, Value);
	}
	else
	{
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
// Strings: a packed length, one bit for "wide", then 8 or 16 bits per code unit.

void UE::Net::WriteString(FNetBitWriter& Ar, const FString& Value)
{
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
	if (Len == 0)
	{
		return;
	}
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
	const uint32 Len = Ar.ReadIntPacked();
	if (Ar.IsError() || Len == 0)
	{
		return FString();
	}
	if (Len > (uint32)MaxStringLength || (int64)Len * 8 > Ar.GetBitsLeft())
	{
		Ar.SetError();
		return FString();
	}
	const bool bWide = Ar.ReadBit() != 0;
	TArray<TCHAR> Units;
	Units.SetNumUninitialized((int32)Len);
	for (uint32 I = 0; I < Len; ++I)
	{
		uint8 Raw[2] = {0, 0};
		Ar.SerializeBits(Raw, bWide ? 16 : 8);
		Units[(int32)I] = (TCHAR)((uint16)Raw[0] | ((uint16)Raw[1] << 8));
	}
	if (Ar.IsError())
	{
		return FString();
	}
	return FString((int32)Len, Units.GetData());
}
