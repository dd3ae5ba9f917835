/*
 * Converts between a struct's saved properties and a payload made of a string table followed by a
 * body. FWriter builds the body first while collecting strings, and Write then puts the table
 * ahead of it; FReader loads the table and walks the body. Fields are identified by name, type tag
 * and kind bytes rather than by position, so FReader can match them against the present struct and
 * step over those that no longer fit. Both sides get each property's handling from FCodecs. A
 * bError flag, once set, makes the whole Write or Read fail.
 */
#include "Kismet/SaveGameCompact.h"

#include "Kismet/SaveGameArchive.h"
#include "Serialization/MemoryReader.h"
#include "Serialization/MemoryWriter.h"
#include "UObject/Class.h"
#include "UObject/SoftObjectPath.h"
#include "UObject/UnrealType.h"

#include <cstring>
#include <memory>

namespace
{
	// These values are stored in the file, so changing or reusing one makes existing saves
	// unreadable. Zero is not a kind, and ReadDescriptor accepts only Kind_Bool to Kind_Array, so
	// a kind added after the last one must also be let through by that range check.
	enum EWireKind : uint8
	{
		Kind_Bool = 1,
		Kind_SInt = 2,
		Kind_UInt = 3,
		Kind_F32 = 4,
		Kind_F64 = 5,
		Kind_Str = 6,
		Kind_Blob = 7,
		Kind_Struct = 8,
		Kind_Array = 9,
	};

	enum class EStrKind : uint8
	{
		Name,
		String,
		SoftPath,
	};

	// Seven bits per byte, lowest group first, with the top bit saying that more follow. 300
	// becomes AC 02: the low seven bits 2C with the top bit set, then 2. Values below 128 take one
	// byte and the largest 64-bit value takes ten.
	void AppendVar(TArray<uint8>& Out, uint64 V)
	{
		while (V >= 0x80)
		{
			Out.Add(uint8(V | 0x80));
			V >>= 7;
		}
		Out.Add(uint8(V));
	}

	// Deeper nesting than any save needs; keeps a hostile file from exhausting the stack.
	constexpr int32 MaxDepth = 32;

	// Asked by both writer and reader, so a property that has lost its SaveGame flag is also
	// ignored when an older file still holds it.
	bool IsSkipped(const FProperty* P)
	{
		return !P->HasAnyPropertyFlags(CPF_SaveGame) || P->HasAnyPropertyFlags(CPF_Transient | CPF_SkipSerialization) || P->IsA<FDelegateProperty>() ||
			P->IsA<FMulticastDelegateProperty>();
	}

	// How one property's values are written: worked out once per property, not per value.
	struct FCodec
	{
		const FProperty* Property = nullptr;
		// Stays Kind_Blob when no case in FCodecs::Get fits, so an unlisted type is still saved
		// through its own serializer.
		uint8 Kind = Kind_Blob;
		int32 Size = 0;
		EStrKind StrKind = EStrKind::String;
		const FBoolProperty* Bool = nullptr;
		const UScriptStruct* Struct = nullptr;
		const FArrayProperty* Array = nullptr;
		const FCodec* Inner = nullptr;
		// The kind bytes as written, to compare with what a file says.
		TArray<uint8> Descriptor;
	};

	// Works out codecs on demand and caches them by property. They are held by pointer because
	// callers, and the Inner links between codecs, keep references while the map grows; storing
	// them by value would let growth move them.
	class FCodecs
	{
	public:
		const FCodec& Get(const FProperty* P)
		{
			if (const TUniquePtr<FCodec>* Known = Codecs.Find(P))
			{
				return **Known;
			}
			TUniquePtr<FCodec> Made = MakeUnique<FCodec>();
			FCodec& C = *Made;
			C.Property = P;
			C.Size = P->ElementSize;
			const FProperty* Value = P;
			if (const FEnumProperty* Enum = CastField<FEnumProperty>(P))
			{
				Value = Enum->GetUnderlyingProperty();
			}
			if (const FBoolProperty* B = CastField<FBoolProperty>(Value))
			{
				C.Kind = Kind_Bool;
				C.Bool = B;
			}
			else if (Value->IsA<FFloatProperty>())
			{
				C.Kind = Kind_F32;
			}
			else if (Value->IsA<FDoubleProperty>())
			{
				C.Kind = Kind_F64;
			}
			else if (Value->IsA<FInt8Property>() || Value->IsA<FInt16Property>() || Value->IsA<FIntProperty>() || Value->IsA<FInt64Property>())
			{
				C.Kind = Kind_SInt;
			}
			else if (Value->IsA<FNumericProperty>())
			{
				C.Kind = Kind_UInt;
			}
			else if (Value->IsA<FNameProperty>())
			{
				C.Kind = Kind_Str;
				C.StrKind = EStrKind::Name;
			}
			else if (Value->IsA<FStrProperty>())
			{
				C.Kind = Kind_Str;
				C.StrKind = EStrKind::String;
			}
			else if (const FStructProperty* S = CastField<FStructProperty>(Value))
			{
				if (S->Struct == TBaseStructure<FSoftObjectPath>::Get())
				{
					C.Kind = Kind_Str;
					C.StrKind = EStrKind::SoftPath;
				}
				else if (!(S->Struct->GetCppStructOps() && S->Struct->GetCppStructOps()->Serialize))
				{
					// Only structs without a custom Serialize are split into fields. One that has
					// it may keep state outside its properties, so it stays a blob.
					C.Kind = Kind_Struct;
					C.Struct = S->Struct;
				}
			}
			else if (const FArrayProperty* A = CastField<FArrayProperty>(Value))
			{
				C.Kind = Kind_Array;
				C.Array = A;
				C.Inner = &Get(A->Inner);
			}
			// Nested arrays build on the inner codec's bytes: an array of arrays of floats gets
			// the descriptor 9 9 4. A struct element adds just 8, since its fields are described
			// where the struct is written.
			C.Descriptor.Add(C.Kind);
			if (C.Inner)
			{
				C.Descriptor.Append(C.Inner->Descriptor);
			}
			const FCodec& Result = C;
			Codecs.Add(P, MoveTemp(Made));
			return Result;
		}

	private:
		TMap<const FProperty*, TUniquePtr<FCodec>> Codecs;
	};

	// A field of a struct as a layout names it.
	struct FColumn
	{
		const FCodec* Codec;
		int32 ArrayIndex;
	};

	// Lists the fields to write for each element of a struct array, with one column per slot of a
	// fixed-size property: an int32 member with ArrayDim 3 gives three columns.
	void SaveGameColumns(FCodecs& Codecs, const UStruct* Struct, TArray<FColumn>& Out)
	{
		for (TFieldIterator<FProperty> It(Struct); It; ++It)
		{
			if (!IsSkipped(*It))
			{
				const FCodec& Codec = Codecs.Get(*It);
				for (int32 Index = 0; Index < It->ArrayDim; ++Index)
				{
					Out.Add({&Codec, Index});
				}
			}
		}
	}

	// Writing ------------------------------------------------------------------------------------

	class FWriter
	{
	public:
		TArray<uint8> Body;
		TArray<FString> Strings;
		bool bError = false;

		// Gives a text its place in the table. Names, type tags and string values share that
		// table, so a repeated text costs only its index after the first time.
		uint32 StringIndex(const FString& S)
		{
			if (const uint32* Known = StringIndices.Find(S))
			{
				return *Known;
			}
			const uint32 Index = (uint32)Strings.Add(S);
			StringIndices.Add(S, Index);
			return Index;
		}

		void PutVar(uint64 V) { AppendVar(Body, V); }

		void PutRaw(const void* V, int32 Num) { Body.Append(static_cast<const uint8*>(V), Num); }

		// Describes a column once for the entire array. The name index is written as it is, unlike
		// in WriteStruct, because a column count comes first and no end mark is needed.
		void PutFieldHeader(const FCodec& Codec, int32 ArrayIndex)
		{
			PutVar(NameIndex(Codec.Property->GetFName()));
			PutVar(StringIndex(Codec.Property->GetTypeTag()));
			PutVar((uint64)ArrayIndex);
			PutRaw(Codec.Descriptor.GetData(), Codec.Descriptor.Num());
		}

		// Writes the saved fields that differ from Defaults, each with its own header, and ends
		// with a 0. With null Defaults every saved field is written.
		void WriteStruct(const UStruct* Struct, const uint8* Data, const uint8* Defaults, int32 Depth)
		{
			if (Depth > MaxDepth)
			{
				bError = true;
				return;
			}
			for (TFieldIterator<FProperty> It(Struct); It; ++It)
			{
				const FProperty* P = *It;
				if (IsSkipped(P))
				{
					continue;
				}
				const FCodec& Codec = Codecs.Get(P);
				for (int32 Index = 0; Index < P->ArrayDim; ++Index)
				{
					const uint8* Value = P->ContainerPtrToValuePtr<uint8>(Data, Index);
					const uint8* Default = Defaults ? P->ContainerPtrToValuePtr<uint8>(Defaults, Index) : nullptr;
					if (Default && P->Identical(Value, Default, 0))
					{
						continue;
					}
					// One is added to the name index so that 0 is free to mark the end: the string
					// at index 0 is written as 1.
					PutVar(NameIndex(P->GetFName()) + 1);
					PutVar(StringIndex(P->GetTypeTag()));
					PutVar((uint64)Index);
					PutRaw(Codec.Descriptor.GetData(), Codec.Descriptor.Num());
					WriteValue(Codec, Value, Default, Depth);
				}
			}
			PutVar(0);
		}

		void WriteValue(const FCodec& C, const uint8* Value, const uint8* Default, int32 Depth)
		{
			switch (C.Kind)
			{
			case Kind_Bool:
				Body.Add(C.Bool->GetPropertyValue(Value) ? 1 : 0);
				break;
			case Kind_SInt:
			{
				int64 V = 0;
				switch (C.Size)
				{
				case 1: V = *reinterpret_cast<const int8*>(Value); break;
				case 2: { int16 X; std::memcpy(&X, Value, 2); V = X; break; }
				case 4: { int32 X; std::memcpy(&X, Value, 4); V = X; break; }
				default: std::memcpy(&V, Value, 8); break;
				}
				// Folds the sign into the lowest bit so that small negative numbers stay short: -3
				// becomes 5 and 3 becomes 6. Without it a negative value would take ten bytes.
				PutVar(((uint64)V << 1) ^ (uint64)(V >> 63));
				break;
			}
			case Kind_UInt:
			{
				uint64 V = 0;
				std::memcpy(&V, Value, (size_t)FMath::Clamp(C.Size, 1, 8));
				PutVar(V);
				break;
			}
			case Kind_F32:
				PutRaw(Value, 4);
				break;
			case Kind_F64:
				PutRaw(Value, 8);
				break;
			case Kind_Str:
				PutVar(StrIndexOf(C, Value));
				break;
			case Kind_Struct:
				WriteStruct(C.Struct, Value, Default, Depth + 1);
				break;
			case Kind_Array:
				WriteArray(C, Value, Depth + 1);
				break;
			default:
				WriteBlob(C, Value);
				break;
			}
		}

	private:
		FCodecs Codecs;
		TMap<FString, uint32> StringIndices;
		TMap<FName, uint32> NameIndices;
		TMap<FSoftObjectPath, uint32> PathIndices;

		uint32 NameIndex(FName Name)
		{
			if (const uint32* Known = NameIndices.Find(Name))
			{
				return *Known;
			}
			const uint32 Index = StringIndex(Name.ToString());
			NameIndices.Add(Name, Index);
			return Index;
		}

		uint32 StrIndexOf(const FCodec& C, const uint8* Value)
		{
			switch (C.StrKind)
			{
			case EStrKind::Name:
				return NameIndex(*reinterpret_cast<const FName*>(Value));
			case EStrKind::SoftPath:
			{
				const FSoftObjectPath& Path = *reinterpret_cast<const FSoftObjectPath*>(Value);
				if (const uint32* Known = PathIndices.Find(Path))
				{
					return *Known;
				}
				const uint32 Index = StringIndex(Path.ToString());
				PathIndices.Add(Path, Index);
				return Index;
			}
			default:
				return StringIndex(*reinterpret_cast<const FString*>(Value));
			}
		}

		// Elements have no defaults to compare with, so they are written in full. Struct arrays
		// are laid out as a table: the column headers once, then the values row by row with no end
		// mark after a row. 100 elements with 5 fields need 5 headers rather than 500.
		void WriteArray(const FCodec& C, const uint8* ArrayPtr, int32 Depth)
		{
			if (Depth > MaxDepth)
			{
				bError = true;
				return;
			}
			FScriptArrayHelper Helper(C.Array, ArrayPtr);
			const int32 Num = Helper.Num();
			PutVar((uint64)Num);
			const FCodec& Inner = *C.Inner;
			if (Inner.Kind != Kind_Struct)
			{
				for (int32 I = 0; I < Num && !bError; ++I)
				{
					WriteValue(Inner, Helper.GetRawPtr(I), nullptr, Depth);
				}
				return;
			}
			TArray<FColumn> Columns;
			SaveGameColumns(Codecs, Inner.Struct, Columns);
			PutVar((uint64)Columns.Num());
			for (const FColumn& Column : Columns)
			{
				PutFieldHeader(*Column.Codec, Column.ArrayIndex);
			}
			for (int32 I = 0; I < Num && !bError; ++I)
			{
				const uint8* Element = Helper.GetRawPtr(I);
				for (const FColumn& Column : Columns)
				{
					WriteValue(*Column.Codec, Column.Codec->Property->ContainerPtrToValuePtr<uint8>(Element, Column.ArrayIndex), nullptr, Depth);
				}
			}
		}

		// The length goes first, so a reader that has no matching property can step over the bytes
		// without understanding them.
		void WriteBlob(const FCodec& C, const uint8* Value)
		{
			TArray<uint8> Bytes;
			FMemoryWriter Writer(Bytes, true);
			FSaveGameArchive Ar(Writer);
			C.Property->SerializeItem(Ar, const_cast<uint8*>(Value), nullptr);
			if (Ar.IsError() || Writer.IsError())
			{
				bError = true;
				return;
			}
			PutVar((uint64)Bytes.Num());
			PutRaw(Bytes.GetData(), Bytes.Num());
		}
	};

	// Reading ------------------------------------------------------------------------------------

	class FReader
	{
	public:
		FReader(const uint8* InData, int64 InNum) : Cursor(InData), End(InData + InNum) {}

		bool bError = false;

		bool ReadStrings()
		{
			uint64 Count = 0;
			// Every string takes at least the byte of its length, so a count above the bytes left
			// cannot be right and is refused before memory is reserved for it.
			if (!GetVar(Count) || Count > (uint64)(End - Cursor))
			{
				return Fail();
			}
			Strings.Reserve((int32)Count);
			for (uint64 I = 0; I < Count; ++I)
			{
				uint64 Length = 0;
				if (!GetVar(Length) || Length > (uint64)(End - Cursor))
				{
					return Fail();
				}
				Strings.Add(FString::FromUtf8(std::string_view(reinterpret_cast<const char*>(Cursor), (size_t)Length)));
				Cursor += Length;
			}
			Names.SetNum(Strings.Num());
			NameKnown.Init(false, Strings.Num());
			return true;
		}

		bool AtEnd() const { return Cursor == End; }

		// Fills Data from the fields it meets until the 0 mark. Fields may come in any order, and
		// those not in the payload are left as Data has them.
		void ReadStruct(const UStruct* Struct, uint8* Data, int32 Depth)
		{
			if (Depth > MaxDepth)
			{
				Fail();
				return;
			}
			for (;;)
			{
				uint64 NamePlusOne = 0;
				if (!GetVar(NamePlusOne))
				{
					Fail();
					return;
				}
				if (NamePlusOne == 0)
				{
					return;
				}
				uint64 Tag = 0;
				uint64 ArrayIndex = 0;
				const uint8* Descriptor = nullptr;
				if (!GetVar(Tag) || !GetVar(ArrayIndex) || !ReadDescriptor(Descriptor, 0) || NamePlusOne - 1 >= (uint64)Strings.Num() || Tag >= (uint64)Strings.Num())
				{
					Fail();
					return;
				}
				// No match is not an error: a field that was removed, renamed or given another
				// type is read past, using its descriptor from the file, and the rest still loads.
				const FCodec* Codec = Match(Struct, (int32)(NamePlusOne - 1), (int32)Tag, ArrayIndex, Descriptor);
				if (Codec)
				{
					ReadValue(*Codec, Codec->Property->ContainerPtrToValuePtr<uint8>(Data, (int32)ArrayIndex), Depth);
				}
				else
				{
					SkipValue(Descriptor, Depth);
				}
				if (bError)
				{
					return;
				}
			}
		}

	private:
		const uint8* Cursor;
		const uint8* End;
		TArray<FString> Strings;
		TArray<FName> Names;
		TArray<bool> NameKnown;
		TMap<int32, FSoftObjectPath> Paths;
		FCodecs Codecs;

		bool Fail()
		{
			bError = true;
			return false;
		}

		// Undoes AppendVar: AC 02 gives 2C plus 2 shifted by 7, which is 44 + 256 = 300. Fails at
		// the end of the data, or when the tenth byte still says that more follow.
		bool GetVar(uint64& Out)
		{
			Out = 0;
			for (int32 Shift = 0; Shift < 64; Shift += 7)
			{
				if (Cursor >= End)
				{
					return false;
				}
				const uint8 Byte = *Cursor++;
				Out |= (uint64)(Byte & 0x7F) << Shift;
				if (!(Byte & 0x80))
				{
					return true;
				}
			}
			return false;
		}

		bool GetRaw(void* Out, int32 Num)
		{
			if (End - Cursor < Num)
			{
				return false;
			}
			std::memcpy(Out, Cursor, (size_t)Num);
			Cursor += Num;
			return true;
		}

		// Leaves Out pointing at the kind bytes in the file, which stay valid while reading.
		bool ReadDescriptor(const uint8*& Out, int32 Depth)
		{
			Out = Cursor;
			// An array kind is followed by the kind of its elements, so 9 9 4 takes three turns.
			// Starting at Depth counts this nesting against the same limit as the values around
			// it.
			for (int32 Level = Depth; Level <= MaxDepth; ++Level)
			{
				if (Cursor >= End)
				{
					return false;
				}
				const uint8 Kind = *Cursor++;
				if (Kind < Kind_Bool || Kind > Kind_Array)
				{
					return false;
				}
				if (Kind != Kind_Array)
				{
					return true;
				}
			}
			return false;
		}

		// Needs a descriptor that ReadDescriptor has accepted, since it looks for the last kind
		// byte without a bound.
		static int32 DescriptorLength(const uint8* Descriptor)
		{
			int32 Length = 1;
			while (Descriptor[Length - 1] == Kind_Array)
			{
				++Length;
			}
			return Length;
		}

		const FCodec* Match(const UStruct* Struct, int32 NameIndex, int32 TagIndex, uint64 ArrayIndex, const uint8* Descriptor)
		{
			// FNAME_Find only looks the name up, so unknown names in a file do not enter the
			// global name table.
			const FName Name(*Strings[NameIndex], FNAME_Find);
			FProperty* P = Name.IsNone() ? nullptr : Struct->FindPropertyByName(Name);
			if (!P || IsSkipped(P) || ArrayIndex >= (uint64)P->ArrayDim || P->GetTypeTag() != Strings[TagIndex])
			{
				return nullptr;
			}
			const FCodec& Codec = Codecs.Get(P);
			const int32 Length = DescriptorLength(Descriptor);
			// The kind bytes must agree as well as the type tag. A struct that has gained a custom
			// Serialize, for example, changes from kind 8 to 7, and its old field-by-field data
			// must not be read as a blob.
			if (Codec.Descriptor.Num() != Length || std::memcmp(Codec.Descriptor.GetData(), Descriptor, (size_t)Length) != 0)
			{
				return nullptr;
			}
			return &Codec;
		}

		bool GetString(uint64& Index)
		{
			return GetVar(Index) && Index < (uint64)Strings.Num();
		}

		void ReadValue(const FCodec& C, uint8* Value, int32 Depth)
		{
			switch (C.Kind)
			{
			case Kind_Bool:
			{
				// The writer stores only 0 and 1, so anything else shows that the data is damaged
				// or out of step.
				if (Cursor >= End || *Cursor > 1)
				{
					Fail();
					return;
				}
				C.Bool->SetPropertyValue(Value, *Cursor++ != 0);
				return;
			}
			case Kind_SInt:
			{
				uint64 Raw = 0;
				if (!GetVar(Raw))
				{
					Fail();
					return;
				}
				const int64 V = (int64)(Raw >> 1) ^ -(int64)(Raw & 1);
				switch (C.Size)
				{
				case 1: *reinterpret_cast<int8*>(Value) = (int8)V; break;
				case 2: { const int16 X = (int16)V; std::memcpy(Value, &X, 2); break; }
				case 4: { const int32 X = (int32)V; std::memcpy(Value, &X, 4); break; }
				default: std::memcpy(Value, &V, 8); break;
				}
				return;
			}
			case Kind_UInt:
			{
				uint64 V = 0;
				if (!GetVar(V))
				{
					Fail();
					return;
				}
				std::memcpy(Value, &V, (size_t)FMath::Clamp(C.Size, 1, 8));
				return;
			}
			case Kind_F32:
				if (!GetRaw(Value, 4)) Fail();
				return;
			case Kind_F64:
				if (!GetRaw(Value, 8)) Fail();
				return;
			case Kind_Str:
			{
				uint64 Index = 0;
				if (!GetString(Index))
				{
					Fail();
					return;
				}
				SetString(C, Value, (int32)Index);
				return;
			}
			case Kind_Struct:
				ReadStruct(C.Struct, Value, Depth + 1);
				return;
			case Kind_Array:
				ReadArray(C, Value, Depth + 1);
				return;
			default:
				ReadBlob(C, Value);
				return;
			}
		}

		void SetString(const FCodec& C, uint8* Value, int32 Index)
		{
			switch (C.StrKind)
			{
			case EStrKind::Name:
				// Made on first use, so only strings that really serve as name values are turned
				// into names, and each of them once.
				if (!NameKnown[Index])
				{
					Names[Index] = FName(*Strings[Index]);
					NameKnown[Index] = true;
				}
				*reinterpret_cast<FName*>(Value) = Names[Index];
				return;
			case EStrKind::SoftPath:
			{
				const FSoftObjectPath* Known = Paths.Find(Index);
				if (!Known)
				{
					Known = &Paths.Add(Index, FSoftObjectPath(Strings[Index]));
				}
				*reinterpret_cast<FSoftObjectPath*>(Value) = *Known;
				return;
			}
			default:
				*reinterpret_cast<FString*>(Value) = Strings[Index];
				return;
			}
		}

		void ReadArray(const FCodec& C, uint8* ArrayPtr, int32 Depth)
		{
			FScriptArrayHelper Helper(C.Array, ArrayPtr);
			uint64 Num = 0;
			if (Depth > MaxDepth || !GetVar(Num) || Num > (uint64)MAX_int32)
			{
				Fail();
				return;
			}
			const FCodec& Inner = *C.Inner;
			if (Inner.Kind != Kind_Struct)
			{
				// Every value takes at least a byte.
				if (Num > (uint64)(End - Cursor))
				{
					Fail();
					return;
				}
				Helper.EmptyAndAddValues((int32)Num);
				for (int32 I = 0; I < (int32)Num && !bError; ++I)
				{
					ReadValue(Inner, Helper.GetRawPtr(I), Depth);
				}
				return;
			}
			uint64 NumColumns = 0;
			if (!GetVar(NumColumns) || NumColumns > (uint64)(End - Cursor))
			{
				Fail();
				return;
			}
			struct FReadColumn
			{
				const FCodec* Codec;
				int32 ArrayIndex;
				const uint8* Descriptor;
			};
			TArray<FReadColumn> Columns;
			for (uint64 I = 0; I < NumColumns; ++I)
			{
				uint64 Name = 0;
				uint64 Tag = 0;
				uint64 ArrayIndex = 0;
				const uint8* Descriptor = nullptr;
				if (!GetString(Name) || !GetString(Tag) || !GetVar(ArrayIndex) || !ReadDescriptor(Descriptor, Depth))
				{
					Fail();
					return;
				}
				const FCodec* Codec = Match(Inner.Struct, (int32)Name, (int32)Tag, ArrayIndex, Descriptor);
				// A column without a codec is kept in the list: its values are still in every row
				// and must be skipped to reach the next one.
				Columns.Add({Codec, Codec ? (int32)ArrayIndex : 0, Descriptor});
			}
			// Rows of fields that take no bytes cannot be told from nothing: allow only a bounded count.
			const uint64 Limit = NumColumns > 0 ? (uint64)(End - Cursor) : (uint64)1000000;
			if (Num > Limit)
			{
				Fail();
				return;
			}
			// Sized once, before a pointer to an element is taken. The elements start out
			// initialised, so struct fields without a matching column keep those initial values.
			Helper.EmptyAndAddValues((int32)Num);
			for (int32 I = 0; I < (int32)Num && !bError; ++I)
			{
				uint8* Element = Helper.GetRawPtr(I);
				for (const FReadColumn& Column : Columns)
				{
					if (Column.Codec)
					{
						ReadValue(*Column.Codec, Column.Codec->Property->ContainerPtrToValuePtr<uint8>(Element, Column.ArrayIndex), Depth);
					}
					else
					{
						SkipValue(Column.Descriptor, Depth);
					}
					if (bError)
					{
						return;
					}
				}
			}
		}

		void ReadBlob(const FCodec& C, uint8* Value)
		{
			uint64 Length = 0;
			if (!GetVar(Length) || Length > (uint64)(End - Cursor))
			{
				Fail();
				return;
			}
			FMemoryReader Reader(Cursor, (int64)Length, true);
			FSaveGameArchive Ar(Reader);
			C.Property->SerializeItem(Ar, Value, nullptr);
			if (Ar.IsError() || Reader.IsError() || Reader.Tell() > (int64)Length)
			{
				Fail();
				return;
			}
			// Moves by the stored length, not by how much the property read, so the next value
			// starts at the right place.
			Cursor += Length;
		}

		// Steps over a value by its file descriptor alone, with no property at hand. The number of
		// bytes passed must therefore agree with what WriteValue puts out for each kind.
		void SkipValue(const uint8* Descriptor, int32 Depth)
		{
			if (Depth > MaxDepth)
			{
				Fail();
				return;
			}
			uint64 V = 0;
			switch (Descriptor[0])
			{
			case Kind_Bool:
				if (Cursor >= End) Fail(); else ++Cursor;
				return;
			case Kind_SInt:
			case Kind_UInt:
			case Kind_Str:
				if (!GetVar(V)) Fail();
				return;
			case Kind_F32:
			case Kind_F64:
			{
				const int64 Size = Descriptor[0] == Kind_F32 ? 4 : 8;
				if (End - Cursor < Size) Fail(); else Cursor += Size;
				return;
			}
			case Kind_Blob:
				if (!GetVar(V) || V > (uint64)(End - Cursor)) Fail(); else Cursor += V;
				return;
			case Kind_Struct:
				SkipStruct(Depth + 1);
				return;
			case Kind_Array:
				SkipArray(Descriptor + 1, Depth + 1);
				return;
			default:
				Fail();
				return;
			}
		}

		void SkipStruct(int32 Depth)
		{
			for (;;)
			{
				uint64 NamePlusOne = 0;
				uint64 Tag = 0;
				uint64 ArrayIndex = 0;
				const uint8* Descriptor = nullptr;
				if (!GetVar(NamePlusOne))
				{
					Fail();
					return;
				}
				if (NamePlusOne == 0)
				{
					return;
				}
				if (!GetVar(Tag) || !GetVar(ArrayIndex) || !ReadDescriptor(Descriptor, 0))
				{
					Fail();
					return;
				}
				SkipValue(Descriptor, Depth);
				if (bError)
				{
					return;
				}
			}
		}

		// Num needs no upper limit here, as nothing is allocated for the elements. Each value
		// takes at least a byte, so a false count runs into the end of the data and fails.
		void SkipArray(const uint8* Inner, int32 Depth)
		{
			uint64 Num = 0;
			if (Depth > MaxDepth || !GetVar(Num))
			{
				Fail();
				return;
			}
			if (Inner[0] != Kind_Struct)
			{
				for (uint64 I = 0; I < Num && !bError; ++I)
				{
					SkipValue(Inner, Depth);
				}
				return;
			}
			uint64 NumColumns = 0;
			if (!GetVar(NumColumns) || NumColumns > (uint64)(End - Cursor))
			{
				Fail();
				return;
			}
			TArray<const uint8*> Descriptors;
			for (uint64 I = 0; I < NumColumns; ++I)
			{
				uint64 Name = 0;
				uint64 Tag = 0;
				uint64 ArrayIndex = 0;
				const uint8* Descriptor = nullptr;
				if (!GetVar(Name) || !GetVar(Tag) || !GetVar(ArrayIndex) || !ReadDescriptor(Descriptor, Depth))
				{
					Fail();
					return;
				}
				Descriptors.Add(Descriptor);
			}
			if (NumColumns == 0)
			{
				return;
			}
			for (uint64 I = 0; I < Num && !bError; ++I)
			{
				for (const uint8* Descriptor : Descriptors)
				{
					SkipValue(Descriptor, Depth);
					if (bError)
					{
						return;
					}
				}
			}
		}
	};
}

bool VeSaveGameCompact::Write(const UStruct* Struct, const uint8* Data, const uint8* Defaults, TArray<uint8>& OutPayload, FString& OutError)
{
	// The body is built before the output is started, because the strings are only known once the
	// whole object has been walked.
	FWriter Writer;
	Writer.WriteStruct(Struct, Data, Defaults, 0);
	if (Writer.bError)
	{
		OutError = TEXT("the save game object could not be serialized");
		return false;
	}
	// The string table goes first, so a reader knows every name before it meets one.
	TArray<uint8>& Out = OutPayload;
	Out.Reset();
	AppendVar(Out, (uint64)Writer.Strings.Num());
	for (const FString& S : Writer.Strings)
	{
		const std::string Utf8 = S.ToUtf8();
		AppendVar(Out, (uint64)Utf8.size());
		Out.Append(reinterpret_cast<const uint8*>(Utf8.data()), (int32)Utf8.size());
	}
	Out.Append(Writer.Body);
	return true;
}

bool VeSaveGameCompact::Read(const UStruct* Struct, uint8* Data, const uint8* Payload, int64 NumBytes, FString& OutError)
{
	FReader Reader(Payload, NumBytes);
	if (Reader.ReadStrings())
	{
		Reader.ReadStruct(Struct, Data, 0);
	}
	// Leftover bytes count as an error too. Data may be partly filled by then, so the caller must
	// drop it, as ReadSaveBytes does.
	if (Reader.bError || !Reader.AtEnd())
	{
		OutError = TEXT("save file payload is malformed");
		return false;
	}
	return true;
}
