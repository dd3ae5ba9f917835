#pragma once

#include "CoreMinimal.h"
#include "Serialization/Archive.h"
#include <bit>
#include <cstring>

class UPackageMap;

// Bit-level streams for network traffic. The writer grows up to a hard cap; the reader never reads
// past its end: a read beyond it sets the error and yields zero bits, so a short or hostile message
// fails cleanly. Names and texts travel as strings (texts keep namespace and key), object
// references through the package map.
class ENGINE_API FNetBitWriter : public FArchive
{
public:
	// Messages are small; anything above this is refused rather than allocated.
	static constexpr int64 MaxBits = 64ll * 1024 * 1024 * 8;

	explicit FNetBitWriter(UPackageMap* InPackageMap = nullptr);

	virtual void Serialize(void* Src, int64 LengthBytes) override;
	virtual void SerializeBits(void* Src, int64 LengthBits) override;
	virtual int64 Tell() override { return (NumBits + 7) >> 3; }
	virtual int64 TotalSize() override { return Tell(); }
	virtual FString GetArchiveName() const override { return TEXT("FNetBitWriter"); }

	void WriteBit(uint8 Bit);
	void WriteBits(const uint8* Src, int64 LengthBits);
	// Value below ValueMax, in just enough bits for ValueMax - 1.
	void SerializeInt(uint32 Value, uint32 ValueMax);
	// Seven bits per byte with a continuation bit.
	void WriteIntPacked(uint32 Value);
	void WriteIntPacked64(uint64 Value);
	void Append(const FNetBitWriter& Other) { WriteBits(Other.GetData(), Other.GetNumBits()); }

	int64 GetNumBits() const { return NumBits; }
	int64 GetNumBytes() const { return (NumBits + 7) >> 3; }
	const uint8* GetData() const { return Buffer.GetData(); }
	TArray<uint8> GetBytes() const;
	void Reset();

	virtual FArchive& operator<<(FName& Value) override;
	virtual FArchive& operator<<(FText& Value) override;
	virtual FArchive& operator<<(UObject*& Value) override;
	virtual FArchive& operator<<(FSoftObjectPath& Value) override;
	virtual FArchive& operator<<(FWeakObjectPtr& Value) override;
	using FArchive::operator<<;

	UPackageMap* PackageMap = nullptr;

private:
	TArray<uint8> Buffer;
	int64 NumBits = 0;
};

class ENGINE_API FNetBitReader : public FArchive
{
public:
	// Reads a copy of the first InNumBits of Data.
	FNetBitReader(UPackageMap* InPackageMap, const uint8* Data, int64 InNumBits);
	FNetBitReader(UPackageMap* InPackageMap, TArray<uint8> Data, int64 InNumBits);

	// Reads InNumBits of Data from bit StartBit on, in place: nothing is copied, so Data must
	// outlive the reader. Positions count from StartBit. DataBytes is how many bytes Data holds:
	// reads may load words from any of them, keeping only the reader's own bits.
	struct FInPlace
	{
		int64 DataBytes = 0;
	};
	FNetBitReader(FInPlace, UPackageMap* InPackageMap, const uint8* Data, int64 StartBit, int64 InNumBits);

	virtual void Serialize(void* Dest, int64 LengthBytes) override;
	virtual void SerializeBits(void* Dest, int64 LengthBits) override;
	virtual int64 Tell() override { return Pos >> 3; }
	virtual int64 TotalSize() override { return NumBits >> 3; }
	virtual bool AtEnd() override { return Pos >= NumBits; }
	virtual FString GetArchiveName() const override { return TEXT("FNetBitReader"); }

	uint8 ReadBit();
	uint32 ReadInt(uint32 ValueMax);
	uint32 ReadIntPacked();
	uint64 ReadIntPacked64();
	// A packed count that must not exceed Max nor what the remaining bits can hold at
	// MinBitsPerElement each; otherwise the error is set and 0 returned.
	int32 ReadCount(int32 Max, int64 MinBitsPerElement = 1);
	// Copies the next LengthBits into a new reader (same package map); errors when too long.
	FNetBitReader ReadSubReader(int64 LengthBits);
	// The next LengthBits (at most MaxSmallBits) as a number, first bit lowest; zero and the error
	// when fewer are left.
	static constexpr int32 MaxSmallBits = 56;
	uint64 ReadSmall(int32 LengthBits)
	{
		// Inline for the usual case, an eight-byte load that stays inside the data.
		const int64 At = Offset + Pos;
		if (!IsError() && LengthBits <= NumBits - Pos && (At >> 3) + 8 <= ReadableBytes)
		{
			Pos += LengthBits;
			return (LoadWord(At) >> (At & 7)) & ((1ull << LengthBits) - 1);
		}
		return ReadSmallNearEnd(LengthBits);
	}
	// Moves past the next LengthBits; errors when fewer are left.
	void SkipBits(int64 LengthBits);

	int64 GetNumBits() const { return NumBits; }
	int64 GetPosBits() const { return Pos; }
	int64 GetBitsLeft() const { return NumBits - Pos; }

	virtual FArchive& operator<<(FName& Value) override;
	virtual FArchive& operator<<(FText& Value) override;
	virtual FArchive& operator<<(UObject*& Value) override;
	virtual FArchive& operator<<(FSoftObjectPath& Value) override;
	virtual FArchive& operator<<(FWeakObjectPtr& Value) override;
	using FArchive::operator<<;

	UPackageMap* PackageMap = nullptr;

private:
	const uint8* Bytes() const { return InPlace ? InPlace : Buffer.GetData(); }
	// One past the last byte holding bits of the reader.
	int64 EndByte() const { return (Offset + NumBits + 7) >> 3; }
	// One past the last byte words may be loaded from (at least EndByte).
	int64 ReadableBytes = 0;
	// The eight bytes from the one holding bit At, the first lowest.
	uint64 LoadWord(int64 At) const
	{
		static_assert(std::endian::native == std::endian::little, "bits are read from little-endian words");
		uint64 Word;
		std::memcpy(&Word, Bytes() + (At >> 3), 8);
		return Word;
	}
	uint64 ReadSmallNearEnd(int32 LengthBits);

	TArray<uint8> Buffer;
	// Set for a reader in place: its data, and the bit of it where the reader's bit 0 lies.
	const uint8* InPlace = nullptr;
	int64 Offset = 0;
	int64 NumBits = 0;
	int64 Pos = 0;
};

namespace UE::Net
{
	// Copies LengthBits from bit SrcBit of Src to bit DestBit of Dest, a byte at a time. Bits of
	// Dest outside the range are kept.
	ENGINE_API void CopyBits(const uint8* Src, int64 SrcBit, uint8* Dest, int64 DestBit, int64 LengthBits);
}

// Strings on the wire are bounded: longer ones are refused by readers.
namespace UE::Net
{
	constexpr int32 MaxStringLength = 64 * 1024;
	ENGINE_API void WriteString(FNetBitWriter& Ar, const FString& Value);
	ENGINE_API FString ReadString(FNetBitReader& Ar);
	// The same into Out, whose buffer is reused; Out is empty when the read fails.
	ENGINE_API void ReadString(FNetBitReader& Ar, FString& Out);
}
