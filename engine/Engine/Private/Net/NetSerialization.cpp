/*
 * Sends and reads reflected property values in a compact form chosen by the kind of each property.
 * The public functions find out once what archive they were given, then SerializeValue handles the
 * value in either direction and calls itself through structs and arrays. The delta functions walk
 * an item's members with the same filter and order as a full write, sending one changed bit per
 * member and then the changed values. No names or tags are sent, so both sides need matching
 * struct definitions. A failure sets the archive's error, and the loops stop on it.
 */
#include "Net/NetSerialization.h"
#include "Net/BitStream.h"
#include "Net/NetArchiveCast.h"
#include "Net/PackageMap.h"
#include "Net/Serialization/FastArraySerializer.h"
#include "UObject/UnrealType.h"
#include "UObject/EnumProperty.h"
#include "UObject/TextProperty.h"
#include "Math/UnrealMathUtility.h"
#include <atomic>
#include <cmath>

namespace
{
	// Zigzag keeps small negative numbers small when packed.
	uint32 ZigZag(int32 V) { return ((uint32)V << 1) ^ (uint32)(V >> 31); }
	// Undoes ZigZag: 0, 1, 2, 3 become 0, -1, 1, -2.
	int32 UnZigZag(uint32 V) { return (int32)(V >> 1) ^ -(int32)(V & 1); }

	// Rounds to the nearest step of 1 / Scale: 1.26 at scale 10 is 12.6, travels as 13 and is read
	// back as 1.3.
	int32 QuantizeComponent(float Value, float Scale)
	{
		const double Scaled = (double)Value * Scale;
		// NaN has to be caught first: it fails both comparisons below and would reach the integer
		// cast, whose result is then undefined.
		if (std::isnan(Scaled))
		{
			return 0;
		}
		// The limits lie just inside the int32 range, so adding 0.5 cannot leave it. Infinities
		// end up at a limit.
		const double Clamped = Scaled < -2147483000.0 ? -2147483000.0 : (Scaled > 2147483000.0 ? 2147483000.0 : Scaled);
		return (int32)std::floor(Clamped + 0.5);
	}

	// Returns the scale of a quantised vector struct, 0 for none, -1 for a unit normal.
	float QuantizeScaleOf(const UScriptStruct* Struct)
	{
		static const FName NAME_Q(TEXT("Vector_NetQuantize"));
		static const FName NAME_Q10(TEXT("Vector_NetQuantize10"));
		static const FName NAME_Q100(TEXT("Vector_NetQuantize100"));
		static const FName NAME_QN(TEXT("Vector_NetQuantizeNormal"));
		// Only the struct's own name counts; a struct derived from one of these is handled like
		// any other.
		const FName Name = Struct->GetFName();
		if (Name == NAME_Q) return 1.f;
		if (Name == NAME_Q10) return 10.f;
		if (Name == NAME_Q100) return 100.f;
		if (Name == NAME_QN) return -1.f;
		return 0.f;
	}

	bool SerializeQuantizedVector(float Scale, FNetBitWriter* Writer, FNetBitReader* Reader, FArchive& Ar, void* Data)
	{
		// Data must start with three floats in a row, X, Y and Z, whichever of the structs it is.
		float* Components = static_cast<float*>(Data);
		for (int32 I = 0; I < 3; ++I)
		{
			if (Scale < 0.f)
			{
				// Unit normals: 16 bits per component over [-1, 1].
				if (Writer)
				{
					const float C = std::isnan(Components[I]) ? 0.f : FMath::Clamp(Components[I], -1.f, 1.f);
					// Maps -1 to 0, 0 to 32767 and 1 to 65535. Zero falls between two steps and
					// comes back as about -0.000015. The clamp above keeps the result within 16
					// bits.
					uint16 Q = (uint16)std::floor((C + 1.f) * 32767.5f);
					Ar << Q;
				}
				else if (Reader)
				{
					const uint16 Q = (uint16)Reader->ReadSmall(16);
					Components[I] = (float)Q / 32767.5f - 1.f;
				}
			}
			else if (Writer)
			{
				// At scale 10, -1.5 becomes -15, then 29 after ZigZag, and takes one byte.
				Writer->WriteIntPacked(ZigZag(QuantizeComponent(Components[I], Scale)));
			}
			else if (Reader)
			{
				Components[I] = (float)UnZigZag(Reader->ReadIntPacked()) / Scale;
			}
		}
		return !Ar.IsError();
	}

	// How a property travels. Its field class is looked up by walking up from the most derived
	// class, so a soft reference (an object property underneath) is found as what it is first.
	enum class ENetKind : uint8
	{
		Bool,
		Struct,
		Array,
		Object,
		// Signed kinds are zigzagged before packing. The 32-bit kinds also cover 16-bit properties
		// and are range checked when read.
		Signed32,
		Unsigned32,
		Signed64,
		Unsigned64,
		// Nothing is written or read for these.
		Left,
		// Left to the property's own SerializeItem; also the answer for a class the table does not
		// know, such as floats.
		Item,
	};

	ENetKind WalkNetKind(const FFieldClass* FieldClass)
	{
		struct FEntry
		{
			const FFieldClass* Class;
			ENetKind Kind;
		};
		static const FEntry Kinds[] = {
			{FBoolProperty::StaticClass(), ENetKind::Bool},
			{FStructProperty::StaticClass(), ENetKind::Struct},
			{FArrayProperty::StaticClass(), ENetKind::Array},
			{FSoftObjectProperty::StaticClass(), ENetKind::Item},
			{FObjectPropertyBase::StaticClass(), ENetKind::Object},
			{FIntProperty::StaticClass(), ENetKind::Signed32},
			{FInt16Property::StaticClass(), ENetKind::Signed32},
			{FUInt32Property::StaticClass(), ENetKind::Unsigned32},
			{FUInt16Property::StaticClass(), ENetKind::Unsigned32},
			{FInt64Property::StaticClass(), ENetKind::Signed64},
			{FUInt64Property::StaticClass(), ENetKind::Unsigned64},
			{FMapProperty::StaticClass(), ENetKind::Left},
			{FSetProperty::StaticClass(), ENetKind::Left},
			{FDelegateProperty::StaticClass(), ENetKind::Left},
			{FMulticastDelegateProperty::StaticClass(), ENetKind::Left},
		};
		// The nearest listed ancestor wins, whatever the order of the table.
		for (const FFieldClass* Class = FieldClass; Class; Class = Class->GetSuperClass())
		{
			for (const FEntry& Entry : Kinds)
			{
				if (Entry.Class == Class)
				{
					return Entry.Kind;
				}
			}
		}
		return ENetKind::Item;
	}

	// Field classes are few and live as long as the program: what each one's kind is gets found
	// once and kept, one word per slot (the class's address above the kind), so threads that
	// serialize at once see either a whole entry or none.
	constexpr uint32 NumKindSlots = 64;
	// Static storage starts at zero, and a zero word means an empty slot.
	std::atomic<uint64> KindSlots[NumKindSlots];

	ENetKind NetKindOf(const FProperty* Property)
	{
		const FFieldClass* FieldClass = Property->GetClass();
		const uint64 Key = (uint64)(uintptr_t)FieldClass;
		// The entry has room for 56 address bits above the kind. An address that needs more is
		// looked up each time instead.
		if (Key >> 56)
		{
			return WalkNetKind(FieldClass);
		}
		// The lowest three bits are left out because alignment tends to make them equal. Classes
		// that share a slot merely replace each other, as the stored address is compared before
		// use.
		std::atomic<uint64>& Slot = KindSlots[(uint32)((Key >> 3) ^ (Key >> 9)) % NumKindSlots];
		// Relaxed order is enough: the word is the whole answer and points to no other data that
		// must be visible first. Threads that race here work out the same kind.
		const uint64 Entry = Slot.load(std::memory_order_relaxed);
		if (Entry && (Entry >> 8) == Key)
		{
			return (ENetKind)(Entry & 0xFF);
		}
		const ENetKind Kind = WalkNetKind(FieldClass);
		Slot.store((Key << 8) | (uint64)Kind, std::memory_order_relaxed);
		return Kind;
	}

	// The archive as the net writer or reader it is (both null for any other archive), found once
	// per value handed in from outside rather than once per member.
	struct FNetArchive
	{
		// Held by reference, so this wrapper must not outlive the archive.
		FArchive& Ar;
		FNetBitWriter* Writer;
		FNetBitReader* Reader;

		explicit FNetArchive(FArchive& InAr)
			: Ar(InAr)
			, Writer(InAr.IsSaving() ? UE::Net::AsNetArchive<FNetBitWriter>(InAr) : nullptr)
			, Reader(InAr.IsLoading() ? UE::Net::AsNetArchive<FNetBitReader>(InAr) : nullptr)
		{
		}
	};

	bool SerializeValue(const FProperty* Property, const FNetArchive& Net, UPackageMap* Map, void* Value);

	bool TravelsOverNet(const FProperty* Property)
	{
		// Skipped and transient members stay out, unless the property is also marked for
		// replication.
		return !Property->HasAnyPropertyFlags(CPF_RepSkip | CPF_Transient) || Property->HasAnyPropertyFlags(CPF_Net);
	}

	bool SerializeMembers(const UStruct* Struct, const UStruct* StopAtSuper, const FNetArchive& Net, UPackageMap* Map, void* Data)
	{
		FArchive& Ar = Net.Ar;
		for (TFieldIterator<FProperty> It(Struct); It && !Ar.IsError(); ++It)
		{
			const FProperty* Property = *It;
			if (!TravelsOverNet(Property))
			{
				continue;
			}
			// Leaves out members that lie within StopAtSuper, so only what Struct adds to it is
			// handled.
			if (StopAtSuper && Property->IsInContainer(StopAtSuper))
			{
				continue;
			}
			// A fixed-size array sends each element but no count, since both sides know ArrayDim
			// from the type.
			for (int32 Index = 0; Index < Property->ArrayDim && !Ar.IsError(); ++Index)
			{
				SerializeValue(Property, Net, Map, Property->ContainerPtrToValuePtr<void>(Data, Index));
			}
		}
		return !Ar.IsError();
	}

	bool SerializeStruct(const UScriptStruct* Struct, const FNetArchive& Net, UPackageMap* Map, void* Data)
	{
		FArchive& Ar = Net.Ar;
		if (!Struct)
		{
			Ar.SetError();
			return false;
		}
		// Tested before HasNetSerializer, so the quantised vectors use the format above even if
		// their struct has a serializer of its own.
		const float Scale = QuantizeScaleOf(Struct);
		if (Scale != 0.f)
		{
			return SerializeQuantizedVector(Scale, Net.Writer, Net.Reader, Ar, Data);
		}
		if (Struct->HasNetSerializer())
		{
			bool bSuccess = true;
			// The serializer reports failure through bSuccess; it is turned into the archive's
			// error so that callers have one thing to check.
			Struct->GetCppStructOps()->NetSerialize(Data, Ar, Map, bSuccess);
			if (!bSuccess)
			{
				Ar.SetError();
			}
			return !Ar.IsError();
		}
		return SerializeMembers(Struct, nullptr, Net, Map, Data);
	}

	// Needs a writer or a reader; SerializeValue makes sure of that before calling.
	bool SerializeInteger(const FNumericProperty* Numeric, ENetKind Kind, const FNetArchive& Net, void* Value)
	{
		const bool bSigned = Kind == ENetKind::Signed32 || Kind == ENetKind::Signed64;
		const bool b32 = Kind == ENetKind::Signed32 || Kind == ENetKind::Unsigned32;
		if (Net.Writer)
		{
			if (bSigned)
			{
				const int64 V = Numeric->GetSignedIntPropertyValue(Value);
				// The 64-bit form of ZigZag, used for each signed width: -3 becomes 5 and fits one
				// byte.
				Net.Writer->WriteIntPacked64(((uint64)V << 1) ^ (uint64)(V >> 63));
			}
			else
			{
				Net.Writer->WriteIntPacked64(Numeric->GetUnsignedIntPropertyValue(Value));
			}
			return !Net.Ar.IsError();
		}
		FNetBitReader* Reader = Net.Reader;
		const uint64 Raw = Reader->ReadIntPacked64();
		if (bSigned)
		{
			const int64 V = (int64)(Raw >> 1) ^ -(int64)(Raw & 1);
			// The packed form can carry more than the property holds. 40000 arriving for an int16
			// is an error and leaves the value untouched, rather than wrapping round.
			if (b32 && !Numeric->CanHoldValue(V))
			{
				Reader->SetError();
				return false;
			}
			Numeric->SetIntPropertyValue(Value, V);
		}
		else
		{
			// A number of 2^63 or more turns negative in the cast, which an unsigned property of
			// 32 bits or fewer cannot hold either, so it is refused too.
			if (b32 && !Numeric->CanHoldValue((int64)Raw))
			{
				Reader->SetError();
				return false;
			}
			Numeric->SetIntPropertyValue(Value, Raw);
		}
		return !Net.Ar.IsError();
	}

	// Handles one element only: callers step through ArrayDim themselves. Returns false if the
	// archive already had an error or gets one here.
	bool SerializeValue(const FProperty* Property, const FNetArchive& Net, UPackageMap* Map, void* Value)
	{
		FArchive& Ar = Net.Ar;
		FNetBitWriter* Writer = Net.Writer;
		FNetBitReader* Reader = Net.Reader;
		if (!Property || Ar.IsError())
		{
			return false;
		}
		const ENetKind Kind = NetKindOf(Property);
		switch (Kind)
		{
		case ENetKind::Bool:
		{
			const FBoolProperty* Bool = static_cast<const FBoolProperty*>(Property);
			if (Writer)
			{
				Writer->WriteBit(Bool->GetPropertyValue(Value) ? 1 : 0);
			}
			else if (Reader)
			{
				Bool->SetPropertyValue(Value, Reader->ReadBit() != 0);
			}
			else
			{
				Property->SerializeItem(Ar, Value, nullptr);
			}
			return !Ar.IsError();
		}
		case ENetKind::Struct:
			return SerializeStruct(static_cast<const FStructProperty*>(Property)->Struct, Net, Map, Value);
		case ENetKind::Array:
		{
			const FArrayProperty* Array = static_cast<const FArrayProperty*>(Property);
			// Arrays have a layout only for the net archives; with any other archive this is an
			// error, not a fall back to SerializeItem.
			if (!Array->Inner || (!Writer && !Reader))
			{
				Ar.SetError();
				return false;
			}
			FScriptArrayHelper Helper(Array, Value);
			if (Writer)
			{
				// A longer array is cut to the largest count the reading side accepts.
				const int32 Num = Helper.Num() > UE::Net::MaxNetArrayNum ? UE::Net::MaxNetArrayNum : Helper.Num();
				Writer->WriteIntPacked((uint32)Num);
				for (int32 I = 0; I < Num && !Ar.IsError(); ++I)
				{
					SerializeValue(Array->Inner, Net, Map, Helper.GetRawPtr(I));
				}
			}
			else
			{
				// The count is checked against the bits left before Resize allocates for it. If it
				// fails, the array keeps its old contents.
				const int32 Num = Reader->ReadCount(UE::Net::MaxNetArrayNum, 1);
				if (Reader->IsError())
				{
					return false;
				}
				// Elements already there are read over in place, so their members that do not
				// travel keep their local values.
				Helper.Resize(Num);
				for (int32 I = 0; I < Num && !Ar.IsError(); ++I)
				{
					SerializeValue(Array->Inner, Net, Map, Helper.GetRawPtr(I));
				}
				if (Ar.IsError())
				{
					// An array that was only partly read is emptied rather than left half updated.
					Helper.Resize(0);
				}
			}
			return !Ar.IsError();
		}
		case ENetKind::Object:
		{
			const FObjectPropertyBase* ObjectProp = static_cast<const FObjectPropertyBase*>(Property);
			// Starts from null when loading, so a read that resolves nothing cannot pass on a
			// stale pointer.
			UObject* Object = Ar.IsSaving() ? ObjectProp->GetObjectPropertyValue(Value) : nullptr;
			if (Map)
			{
				if (!Map->SerializeObject(Ar, ObjectProp->PropertyClass, Object))
				{
					Ar.SetError();
				}
			}
			else
			{
				Ar << Object;
			}
			if (Ar.IsLoading())
			{
				// An object of the wrong class becomes null without an error, because its
				// reference was read completely and the following values are still aligned.
				if (Ar.IsError() || (Object && ObjectProp->PropertyClass && !Object->IsA(ObjectProp->PropertyClass)))
				{
					Object = nullptr;
				}
				FString Reason;
				if (Object && !ObjectProp->AllowObject(Object, Reason))
				{
					Object = nullptr;
				}
				// Reached on errors as well, so a failed read clears the reference instead of
				// keeping the old one.
				ObjectProp->SetObjectPropertyValue(Value, Object);
			}
			return !Ar.IsError();
		}
		case ENetKind::Signed32:
		case ENetKind::Unsigned32:
		case ENetKind::Signed64:
		case ENetKind::Unsigned64:
			// Wider integers are packed: small values (ids, indices, counts) take a byte or two.
			if (Writer || Reader)
			{
				return SerializeInteger(static_cast<const FNumericProperty*>(Property), Kind, Net, Value);
			}
			// An archive that is neither net type goes on to SerializeItem below.
			break;
		case ENetKind::Left:
			// Containers keyed by hash and delegates do not travel; replication leaves them out.
			return !Ar.IsError();
		case ENetKind::Item:
			break;
		}
		Property->SerializeItem(Ar, Value, nullptr);
		return !Ar.IsError();
	}
}

bool UE::Net::NetSerializeStructMembers(const UStruct* Struct, const UStruct* StopAtSuper, FArchive& Ar, UPackageMap* Map, void* Data)
{
	// A null StopAtSuper handles the inherited members as well.
	return SerializeMembers(Struct, StopAtSuper, FNetArchive(Ar), Map, Data);
}

bool UE::Net::NetSerializeValue(const FProperty* Property, FArchive& Ar, UPackageMap* Map, void* Value)
{
	if (!Property || Ar.IsError())
	{
		return false;
	}
	return SerializeValue(Property, FNetArchive(Ar), Map, Value);
}

bool UE::Net::FastArray::SerializeItemMembers(const UScriptStruct* ItemStruct, FArchive& Ar, UPackageMap* Map, void* Item)
{
	return UE::Net::NetSerializeStructMembers(ItemStruct, nullptr, Ar, Map, Item);
}

namespace
{
	// Calls Fn(Property, Value in A, Value in B) for each member of an item that travels, in the
	// order SerializeMembers writes them.
	template <typename FnType>
	void ForEachItemMember(const UScriptStruct* ItemStruct, const void* A, const void* B, FnType&& Fn)
	{
		for (TFieldIterator<FProperty> It(ItemStruct); It; ++It)
		{
			const FProperty* Property = *It;
			if (!TravelsOverNet(Property))
			{
				continue;
			}
			// Each element of a fixed-size array counts as a member of its own and so gets its own
			// changed bit.
			for (int32 Index = 0; Index < Property->ArrayDim; ++Index)
			{
				// When Fn gives false the return leaves both loops, ending the whole walk. The
				// const_cast is there because some callers write through these pointers.
				if (!Fn(Property, Property->ContainerPtrToValuePtr<void>(const_cast<void*>(A), Index),
						Property->ContainerPtrToValuePtr<void>(const_cast<void*>(B), Index)))
				{
					return;
				}
			}
		}
	}
}

// Writes the changed bits of all members first and the values after them. If only the second of
// three members differs, the stream is 0, 1, 0 and then that member's value.
bool UE::Net::FastArray::WriteItemDelta(const UScriptStruct* ItemStruct, FNetBitWriter& Writer, UPackageMap* Map, const void* Item, void* Base)
{
	TArray<const FProperty*, TInlineAllocator<32>> ChangedProps;
	TArray<void*, TInlineAllocator<32>> ChangedValues;
	ForEachItemMember(ItemStruct, Item, Base, [&](const FProperty* Property, void* Value, void* BaseValue) {
		const bool bChanged = !Property->Identical(Value, BaseValue);
		Writer.WriteBit(bChanged ? 1 : 0);
		if (bChanged)
		{
			// Base takes over each changed value, so the next delta is measured against this one.
			Property->CopySingleValue(BaseValue, Value);
			ChangedProps.Add(Property);
			ChangedValues.Add(Value);
		}
		return true;
	});
	const FNetArchive Net(Writer);
	for (int32 I = 0; I < ChangedProps.Num() && !Writer.IsError(); ++I)
	{
		SerializeValue(ChangedProps[I], Net, Map, ChangedValues[I]);
	}
	return !Writer.IsError();
}

// Item must already hold the state the delta was made against, since members whose bit is 0 are
// not touched.
bool UE::Net::FastArray::ReadItemDelta(const UScriptStruct* ItemStruct, FNetBitReader& Reader, UPackageMap* Map, void* Item, TArray<bool>& OutChanged)
{
	OutChanged.Reset();
	TArray<const FProperty*, TInlineAllocator<32>> ChangedProps;
	TArray<void*, TInlineAllocator<32>> ChangedValues;
	// Item is passed on both sides because only one value per member is needed here.
	ForEachItemMember(ItemStruct, Item, Item, [&](const FProperty* Property, void* Value, void*) {
		const bool bChanged = Reader.ReadBit() != 0;
		// Gets one entry per travelling member, in walk order; ApplyItemDelta relies on that order
		// to match entries to members.
		OutChanged.Add(bChanged);
		if (bChanged)
		{
			ChangedProps.Add(Property);
			ChangedValues.Add(Value);
		}
		return !Reader.IsError();
	});
	const FNetArchive Net(Reader);
	// Values can be read only once all the bits are in, as the first value starts right after the
	// last bit.
	for (int32 I = 0; I < ChangedProps.Num() && !Reader.IsError(); ++I)
	{
		SerializeValue(ChangedProps[I], Net, Map, ChangedValues[I]);
	}
	return !Reader.IsError();
}

// Brings a second copy of the item up to date from Source without reading the stream again. With
// Changed as false, true, only the second member is copied.
void UE::Net::FastArray::ApplyItemDelta(const UScriptStruct* ItemStruct, const TArray<bool>& Changed, const void* Source, void* Target)
{
	int32 Member = 0;
	ForEachItemMember(ItemStruct, Source, Target, [&](const FProperty* Property, void* Value, void* TargetValue) {
		// A list shorter than the member walk, as a failed read leaves it, ends the copy here.
		if (Member >= Changed.Num())
		{
			return false;
		}
		if (Changed[Member++])
		{
			Property->CopySingleValue(TargetValue, Value);
		}
		return true;
	});
}
