#pragma once

#include "HAL/Platform.h"
#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/Set.h"
#include "Containers/UnrealString.h"
#include "Templates/Tuple.h"
#include "UObject/NameTypes.h"
#include <type_traits>

class FText;
class UObject;
struct FSoftObjectPath;
struct FWeakObjectPtr;
struct FVector;
struct FVector2D;
struct FVector4;
struct FIntPoint;
struct FIntVector;
struct FRotator;
struct FQuat;
struct FTransform;
struct FBox;
struct FLinearColor;
struct FColor;
struct FDateTime;
struct FTimespan;
struct FGuid;
struct FMatrix;

// A stream of bytes in one direction (loading or saving). Values are little-endian. Loaders never
// trust lengths: a count larger than what is left, or beyond a sane maximum, sets the error and
// yields an empty value. Once the error is set, further reads yield zeroes.
class CORE_API FArchive
{
public:
	FArchive() = default;
	FArchive(const FArchive&) = default;
	FArchive& operator=(const FArchive&) = default;
	virtual ~FArchive() = default;

	// Moves Length bytes between V and the stream.
	virtual void Serialize(void* V, int64 Length) {}
	virtual void SerializeBits(void* V, int64 LengthBits) { Serialize(V, (LengthBits + 7) / 8); }
	virtual int64 Tell() { return INDEX_NONE; }
	virtual int64 TotalSize() { return INDEX_NONE; }
	virtual bool AtEnd()
	{
		const int64 Pos = Tell();
		return Pos != INDEX_NONE && Pos >= TotalSize();
	}
	virtual void Seek(int64 InPos) {}
	virtual void Flush() {}
	virtual bool Close() { return !ArIsError; }
	virtual FString GetArchiveName() const { return TEXT("FArchive"); }

	// Names and texts; the defaults write them as strings.
	virtual FArchive& operator<<(FName& Value);
	virtual FArchive& operator<<(FText& Value);
	// Object references need CoreUObject's archives; the base cannot store them and sets the error.
	virtual FArchive& operator<<(UObject*& Value);
	virtual FArchive& operator<<(FSoftObjectPath& Value);
	virtual FArchive& operator<<(FWeakObjectPtr& Value);

	FORCEINLINE bool IsLoading() const { return ArIsLoading; }
	FORCEINLINE bool IsSaving() const { return ArIsSaving; }
	FORCEINLINE bool IsError() const { return ArIsError; }
	FORCEINLINE bool IsCriticalError() const { return ArIsCriticalError; }
	FORCEINLINE bool IsPersistent() const { return ArIsPersistent; }
	FORCEINLINE bool IsTransacting() const { return false; }
	FORCEINLINE bool IsTextFormat() const { return false; }
	FORCEINLINE bool IsNetArchive() const { return ArIsNetArchive; }
	// Only properties marked for save games are written (CoreUObject's tagged serialisation reads this).
	FORCEINLINE bool IsSaveGame() const { return ArIsSaveGame; }
	void SetIsSaveGame(bool b) { ArIsSaveGame = b; }
	FORCEINLINE bool IsCountingMemory() const { return false; }
	FORCEINLINE bool IsObjectReferenceCollector() const { return false; }
	FORCEINLINE bool IsByteSwapping() const { return false; }
	void SetError() { ArIsError = true; }
	void SetCriticalError() { ArIsError = ArIsCriticalError = true; }
	void ClearError() { ArIsError = ArIsCriticalError = false; }
	void SetIsLoading(bool b) { ArIsLoading = b; if (b) ArIsSaving = false; }
	void SetIsSaving(bool b) { ArIsSaving = b; if (b) ArIsLoading = false; }
	void SetIsPersistent(bool b) { ArIsPersistent = b; }
	void SetIsNetArchive(bool b) { ArIsNetArchive = b; }
	FArchive& operator<<(FArchive& (*Manip)(FArchive&)) { return Manip(*this); }

	// Bytes still to read, or -1 when the size is unknown.
	int64 RemainingBytes()
	{
		const int64 Size = TotalSize();
		const int64 Pos = Tell();
		return (Size < 0 || Pos < 0) ? -1 : (Size > Pos ? Size - Pos : 0);
	}
	// Checks a loaded element count: sets the error and returns false when it cannot be right
	// (negative, over the limit, or needing more than the bytes left at MinBytesPerElement each).
	bool ValidateLoadedCount(int64 Count, int64 MinBytesPerElement = 1);

	static constexpr int64 MaxSerializedCount = 64 * 1024 * 1024;

	friend FArchive& operator<<(FArchive& Ar, ANSICHAR& Value) { Ar.Serialize(&Value, 1); return Ar; }
	friend FArchive& operator<<(FArchive& Ar, uint8& Value) { Ar.Serialize(&Value, 1); return Ar; }
	friend FArchive& operator<<(FArchive& Ar, int8& Value) { Ar.Serialize(&Value, 1); return Ar; }
	friend FArchive& operator<<(FArchive& Ar, uint16& Value) { Ar.Serialize(&Value, 2); return Ar; }
	friend FArchive& operator<<(FArchive& Ar, int16& Value) { Ar.Serialize(&Value, 2); return Ar; }
	friend FArchive& operator<<(FArchive& Ar, TCHAR& Value) { Ar.Serialize(&Value, 2); return Ar; }
	friend FArchive& operator<<(FArchive& Ar, uint32& Value) { Ar.Serialize(&Value, 4); return Ar; }
	friend FArchive& operator<<(FArchive& Ar, int32& Value) { Ar.Serialize(&Value, 4); return Ar; }
	friend FArchive& operator<<(FArchive& Ar, uint64& Value) { Ar.Serialize(&Value, 8); return Ar; }
	friend FArchive& operator<<(FArchive& Ar, int64& Value) { Ar.Serialize(&Value, 8); return Ar; }
	friend FArchive& operator<<(FArchive& Ar, float& Value) { Ar.Serialize(&Value, 4); return Ar; }
	friend FArchive& operator<<(FArchive& Ar, double& Value) { Ar.Serialize(&Value, 8); return Ar; }
	// As uint32 0 or 1; any other loaded value is an error and reads as false.
	friend CORE_API FArchive& operator<<(FArchive& Ar, bool& Value);
	// int32 length: positive = that many bytes (Latin-1, with terminator), negative = that many
	// UTF-16 units (with terminator), 0 = empty.
	friend CORE_API FArchive& operator<<(FArchive& Ar, FString& Value);

	bool ArIsSaveGame = false;

protected:
	bool ArIsLoading = false;
	bool ArIsSaving = false;
	bool ArIsError = false;
	bool ArIsCriticalError = false;
	bool ArIsPersistent = false;
	bool ArIsNetArchive = false;
};

template <typename E>
	requires std::is_enum_v<E>
FArchive& operator<<(FArchive& Ar, E& Value)
{
	std::underlying_type_t<E> Raw = Ar.IsLoading() ? std::underlying_type_t<E>() : (std::underlying_type_t<E>)Value;
	Ar << Raw;
	Value = (E)Raw;
	return Ar;
}

template <typename T, typename A>
FArchive& operator<<(FArchive& Ar, TArray<T, A>& Array)
{
	// Numbers go as one block; bools (four bytes each) and everything else element by element.
	constexpr bool bBulk = std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;
	int32 Count = Array.Num();
	Ar << Count;
	if (Ar.IsLoading())
	{
		Array.Reset();
		if (Ar.IsError() || !Ar.ValidateLoadedCount(Count, bBulk ? (int64)sizeof(T) : (std::is_same_v<T, bool> ? 4 : 1)))
			return Ar;
		if constexpr (bBulk)
		{
			Array.SetNumUninitialized(Count);
			Ar.Serialize(Array.GetData(), (int64)Count * (int64)sizeof(T));
		}
		else
		{
			Array.Reserve(Count);
			for (int32 I = 0; I < Count && !Ar.IsError(); ++I)
				Ar << Array.AddDefaulted_GetRef();
		}
		if (Ar.IsError())
			Array.Reset();
	}
	else
	{
		if constexpr (bBulk)
			Ar.Serialize(Array.GetData(), (int64)Count * (int64)sizeof(T));
		else
			for (T& E : Array)
				Ar << E;
	}
	return Ar;
}

template <typename K, typename V, typename A, typename F>
FArchive& operator<<(FArchive& Ar, TMap<K, V, A, F>& Map)
{
	int32 Count = Map.Num();
	Ar << Count;
	if (Ar.IsLoading())
	{
		Map.Reset();
		if (Ar.IsError() || !Ar.ValidateLoadedCount(Count, 2))
			return Ar;
		for (int32 I = 0; I < Count && !Ar.IsError(); ++I)
		{
			K Key{};
			V Value{};
			Ar << Key;
			Ar << Value;
			Map.Add(MoveTemp(Key), MoveTemp(Value));
		}
		if (Ar.IsError())
			Map.Reset();
	}
	else
	{
		for (auto& Pair : Map)
		{
			K Key = Pair.Key;
			Ar << Key;
			Ar << Pair.Value;
		}
	}
	return Ar;
}

template <typename T, typename F, typename A>
FArchive& operator<<(FArchive& Ar, TSet<T, F, A>& Set)
{
	int32 Count = Set.Num();
	Ar << Count;
	if (Ar.IsLoading())
	{
		Set.Reset();
		if (Ar.IsError() || !Ar.ValidateLoadedCount(Count, 1))
			return Ar;
		for (int32 I = 0; I < Count && !Ar.IsError(); ++I)
		{
			T Element{};
			Ar << Element;
			Set.Add(MoveTemp(Element));
		}
		if (Ar.IsError())
			Set.Reset();
	}
	else
	{
		for (const T& E : Set)
		{
			T Copy = E;
			Ar << Copy;
		}
	}
	return Ar;
}

template <typename K, typename V>
FArchive& operator<<(FArchive& Ar, TPair<K, V>& Pair)
{
	Ar << Pair.Key;
	Ar << Pair.Value;
	return Ar;
}

CORE_API FArchive& operator<<(FArchive& Ar, FVector& V);
CORE_API FArchive& operator<<(FArchive& Ar, FVector2D& V);
CORE_API FArchive& operator<<(FArchive& Ar, FVector4& V);
CORE_API FArchive& operator<<(FArchive& Ar, FIntPoint& V);
CORE_API FArchive& operator<<(FArchive& Ar, FIntVector& V);
CORE_API FArchive& operator<<(FArchive& Ar, FRotator& V);
CORE_API FArchive& operator<<(FArchive& Ar, FQuat& V);
CORE_API FArchive& operator<<(FArchive& Ar, FTransform& V);
CORE_API FArchive& operator<<(FArchive& Ar, FBox& V);
CORE_API FArchive& operator<<(FArchive& Ar, FLinearColor& V);
CORE_API FArchive& operator<<(FArchive& Ar, FColor& V);
CORE_API FArchive& operator<<(FArchive& Ar, FDateTime& V);
CORE_API FArchive& operator<<(FArchive& Ar, FTimespan& V);
CORE_API FArchive& operator<<(FArchive& Ar, FGuid& V);
CORE_API FArchive& operator<<(FArchive& Ar, FMatrix& V);
