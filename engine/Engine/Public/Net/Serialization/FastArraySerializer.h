#pragma once

#include "CoreMinimal.h"
#include "UObject/Class.h"
#include "Net/NetSerialization.h"
#include "Net/BitStream.h"
#include "FastArraySerializer.generated.h"

struct FFastArraySerializer;

// One item of a delta-replicated array. Its identity (id and key) belongs to its place in one
// array: a copy starts without identity, a move keeps it.
USTRUCT()
struct ENGINE_API FFastArraySerializerItem
{
	GENERATED_BODY()

	FFastArraySerializerItem() = default;
	FFastArraySerializerItem(const FFastArraySerializerItem&) {}
	FFastArraySerializerItem& operator=(const FFastArraySerializerItem& Other)
	{
		if (this != &Other)
		{
			ReplicationID = INDEX_NONE;
			ReplicationKey = INDEX_NONE;
			MostRecentArrayReplicationKey = INDEX_NONE;
		}
		return *this;
	}
	FFastArraySerializerItem(FFastArraySerializerItem&&) = default;
	FFastArraySerializerItem& operator=(FFastArraySerializerItem&&) = default;

	int32 ReplicationID = INDEX_NONE;
	int32 ReplicationKey = INDEX_NONE;
	int32 MostRecentArrayReplicationKey = INDEX_NONE;

	// Receiver callbacks; item types hide these with their own.
	void PreReplicatedRemove(const FFastArraySerializer& InArraySerializer) {}
	void PostReplicatedAdd(const FFastArraySerializer& InArraySerializer) {}
	void PostReplicatedChange(const FFastArraySerializer& InArraySerializer) {}
};

// Per-connection memory of what was sent: the array's key, and for each item its key, how many
// member deltas followed its last whole copy, and the member values as last sent (the base the
// receiver holds, the channel being reliable and ordered).
class ENGINE_API FFastArraySerializerDeltaState : public INetDeltaBaseState
{
public:
	int32 ArrayReplicationKey = INDEX_NONE;
	// Advances on every message; an item not stamped with it is gone from the array.
	uint32 Stamp = 0;
};

template <typename Type>
class TFastArraySerializerDeltaState : public FFastArraySerializerDeltaState
{
public:
	struct FSentItem
	{
		int32 Key = INDEX_NONE;
		int32 Chain = 0;
		uint32 Stamp = 0;
		Type Value;
	};
	TMap<int32, FSentItem> Items;
};

// Base of a delta-replicated array. Mark an item after changing it, and the array after removing
// items; the sender then writes only the items whose keys moved and the ids that disappeared.
USTRUCT()
struct ENGINE_API FFastArraySerializer
{
	GENERATED_BODY()

	FFastArraySerializer() = default;

	TMap<int32, int32> ItemMap;
	int32 IDCounter = 0;
	int32 ArrayReplicationKey = 0;

	void MarkItemDirty(FFastArraySerializerItem& Item)
	{
		if (Item.ReplicationID == INDEX_NONE)
		{
			Item.ReplicationID = ++IDCounter;
			if (IDCounter == INDEX_NONE)
			{
				IDCounter++;
			}
		}
		Item.ReplicationKey++;
		MarkArrayDirty();
	}

	void MarkArrayDirty()
	{
		ItemMap.Reset();
		IncrementArrayReplicationKey();
	}

	void IncrementArrayReplicationKey()
	{
		ArrayReplicationKey++;
		if (ArrayReplicationKey == INDEX_NONE)
		{
			ArrayReplicationKey++;
		}
	}

	template <typename Type, typename SerializerType>
	static bool FastArrayDeltaSerialize(TArray<Type>& Items, FNetDeltaSerializeInfo& Parms, SerializerType& ArraySerializer);
};

namespace UE::Net::FastArray
{
	// Most items a message may carry or remove.
	constexpr int32 MaxItemsPerMessage = 64 * 1024;
	// Bound on the sends of an item from one whole copy to the next (each chain of member deltas
	// is between half this and this long). Each delta names the length of the chain it extends,
	// and the receiver applies it only to exactly that base; the bound keeps that count to a few
	// bits and gives a receiver that somehow lost the chain its item back within that many sends.
	constexpr int32 MaxDeltaChain = 32;

	// Wire layout: a bit set when the message is the whole array (the connection had no base yet),
	// packed change count, packed removal count, the removed ids, then for each changed item its
	// id, a bit set for a member delta and either the item's members (not the identity fields) or
	// the chain length it extends, a bit per member and the members whose bit is set.
	ENGINE_API bool SerializeItemMembers(const UScriptStruct* ItemStruct, FArchive& Ar, UPackageMap* Map, void* Item);

	// Writes a bit per member, set where Item differs from Base, then those members, and copies
	// them into Base.
	ENGINE_API bool WriteItemDelta(const UScriptStruct* ItemStruct, FNetBitWriter& Writer, UPackageMap* Map, const void* Item, void* Base);

	// Reads what WriteItemDelta wrote into Item's members; OutChanged gets a flag per member.
	ENGINE_API bool ReadItemDelta(const UScriptStruct* ItemStruct, FNetBitReader& Reader, UPackageMap* Map, void* Item, TArray<bool>& OutChanged);

	// Copies the members flagged in Changed from Source into Target.
	ENGINE_API void ApplyItemDelta(const UScriptStruct* ItemStruct, const TArray<bool>& Changed, const void* Source, void* Target);
}

template <typename Type, typename SerializerType>
bool FFastArraySerializer::FastArrayDeltaSerialize(TArray<Type>& Items, FNetDeltaSerializeInfo& Parms, SerializerType& ArraySerializer)
{
	const UScriptStruct* ItemStruct = Type::StaticStruct();
	FFastArraySerializer& Base = ArraySerializer;

	if (Parms.Writer)
	{
		using namespace UE::Net::FastArray;
		using FState = TFastArraySerializerDeltaState<Type>;
		FNetBitWriter* Writer = static_cast<FNetBitWriter*>(Parms.Writer);
		FState* Old = static_cast<FState*>(Parms.OldState);
		if (Old && Old->ArrayReplicationKey == Base.ArrayReplicationKey)
		{
			return false;
		}
		// The connection's memory moves forward in place; a first message starts it.
		TSharedPtr<INetDeltaBaseState> Fresh;
		FState* State = Old;
		if (!State)
		{
			Fresh = TSharedPtr<INetDeltaBaseState>(new FState());
			State = static_cast<FState*>(Fresh.Get());
			if (Parms.NewState)
			{
				*Parms.NewState = Fresh;
			}
		}
		State->ArrayReplicationKey = Base.ArrayReplicationKey;
		const uint32 Stamp = ++State->Stamp;
		TArray<int32> Changed;
		for (int32 I = 0; I < Items.Num(); ++I)
		{
			FFastArraySerializerItem& Item = Items[I];
			if (Item.ReplicationID == INDEX_NONE)
			{
				// Added without marking: give it an identity now rather than never sending it.
				Item.ReplicationID = ++Base.IDCounter;
				Item.ReplicationKey = 0;
			}
			typename FState::FSentItem* Sent = State->Items.Find(Item.ReplicationID);
			if (!Sent)
			{
				Sent = &State->Items.Add(Item.ReplicationID, typename FState::FSentItem());
				Changed.Add(I);
			}
			else if (Sent->Key != Item.ReplicationKey)
			{
				Changed.Add(I);
			}
			Sent->Stamp = Stamp;
		}
		TArray<int32> Removed;
		for (auto It = State->Items.CreateIterator(); It; ++It)
		{
			if (It->Value.Stamp != Stamp)
			{
				Removed.Add(It->Key);
				It.RemoveCurrent();
			}
		}
		if (Changed.Num() == 0 && Removed.Num() == 0 && Old)
		{
			return false;
		}
		Writer->WriteBit(Old == nullptr);
		Writer->WriteIntPacked((uint32)Changed.Num());
		Writer->WriteIntPacked((uint32)Removed.Num());
		for (int32 Id : Removed)
		{
			Writer->WriteIntPacked((uint32)Id);
		}
		for (int32 Index : Changed)
		{
			Type& Item = Items[Index];
			typename FState::FSentItem& Sent = *State->Items.Find(Item.ReplicationID);
			// A new item has no base yet: Key is still unset. Chains end at lengths that vary with
			// the id, so items resent together on a schedule are not all sent whole at once.
			const int32 ChainLimit = MaxDeltaChain / 2 + (int32)((uint32)Item.ReplicationID % (uint32)(MaxDeltaChain / 2));
			const bool bDelta = Sent.Key != INDEX_NONE && Sent.Chain + 1 < ChainLimit;
			Item.MostRecentArrayReplicationKey = Base.ArrayReplicationKey;
			Writer->WriteIntPacked((uint32)Item.ReplicationID);
			Writer->WriteBit(bDelta);
			if (bDelta)
			{
				Writer->SerializeInt((uint32)Sent.Chain, MaxDeltaChain);
				WriteItemDelta(ItemStruct, *Writer, Parms.Map, &Item, &Sent.Value);
				++Sent.Chain;
			}
			else
			{
				SerializeItemMembers(ItemStruct, *Writer, Parms.Map, &Item);
				Sent.Value = Item;
				Sent.Chain = 0;
			}
			Sent.Key = Item.ReplicationKey;
		}
		return !Writer->IsError();
	}

	if (!Parms.Reader)
	{
		return false;
	}
	FNetBitReader& Reader = *static_cast<FNetBitReader*>(Parms.Reader);
	using namespace UE::Net::FastArray;
	// A whole array replaces what the receiver holds: items it kept from an earlier connection (a
	// travel that brought it back to its old world) or made itself would otherwise never go.
	const bool bWholeArray = Reader.ReadBit() != 0;
	const int32 NumChanged = Reader.ReadCount(MaxItemsPerMessage, 8);
	const int32 NumRemoved = Reader.ReadCount(MaxItemsPerMessage, 8);
	TArray<int32> RemovedIds;
	for (int32 I = 0; I < NumRemoved && !Reader.IsError(); ++I)
	{
		RemovedIds.Add((int32)Reader.ReadIntPacked());
	}
	TArray<int32> ChangedIds;
	TArray<Type> Incoming;
	// Per changed item: the chain length a member delta extends (INDEX_NONE for a whole item), and
	// which members it carries.
	TArray<int32> DeltaBases;
	TArray<TArray<bool>> DeltaMembers;
	bool bValid = true;
	for (int32 I = 0; I < NumChanged && !Reader.IsError(); ++I)
	{
		ChangedIds.Add((int32)Reader.ReadIntPacked());
		Type& Temp = Incoming.AddDefaulted_GetRef();
		TArray<bool>& Members = DeltaMembers.AddDefaulted_GetRef();
		if (Reader.ReadBit())
		{
			// A whole array has no base to extend.
			bValid = bValid && !bWholeArray;
			DeltaBases.Add((int32)Reader.ReadInt(MaxDeltaChain));
			ReadItemDelta(ItemStruct, Reader, Parms.Map, &Temp, Members);
		}
		else
		{
			DeltaBases.Add(INDEX_NONE);
			SerializeItemMembers(ItemStruct, Reader, Parms.Map, &Temp);
		}
	}
	// Validate everything before touching the array: a broken message changes nothing.
	bValid = bValid && !Reader.IsError();
	TSet<int32> Seen;
	for (int32 Id : ChangedIds)
	{
		bValid = bValid && Id >= 0 && !Seen.Contains(Id);
		Seen.Add(Id);
	}
	for (int32 Id : RemovedIds)
	{
		bValid = bValid && Id >= 0 && !Seen.Contains(Id);
		Seen.Add(Id);
	}
	if (!bValid)
	{
		Parms.bOutMalformed = true;
		return false;
	}

	const int32 NumHeld = Items.Num();
	TMap<int32, int32> IndexById;
	for (int32 I = 0; I < NumHeld; ++I)
	{
		IndexById.Add(Items[I].ReplicationID, I);
	}
	TArray<int32> AddedIndices;
	TArray<int32> ChangedIndices;
	for (int32 I = 0; I < ChangedIds.Num(); ++I)
	{
		const int32 Id = ChangedIds[I];
		const int32* Found = IndexById.Find(Id);
		if (DeltaBases[I] != INDEX_NONE)
		{
			// On the receiver an item's key counts the deltas since its last whole copy, so a
			// delta whose base this item does not hold (or an item it does not have) is left out:
			// the sender's next whole copy brings it back.
			if (Found && Items[*Found].ReplicationKey == DeltaBases[I])
			{
				Type& Target = Items[*Found];
				ApplyItemDelta(ItemStruct, DeltaMembers[I], &Incoming[I], &Target);
				Target.ReplicationKey = DeltaBases[I] + 1;
				ChangedIndices.Add(*Found);
			}
			else
			{
				Parms.bOutBaseMismatch = true;
			}
		}
		else if (Found)
		{
			Type& Target = Items[*Found];
			Target = Incoming[I];
			Target.ReplicationID = Id;
			Target.ReplicationKey = 0;
			ChangedIndices.Add(*Found);
		}
		else
		{
			const int32 NewIndex = Items.Add(MoveTemp(Incoming[I]));
			Items[NewIndex].ReplicationID = Id;
			Items[NewIndex].ReplicationKey = 0;
			IndexById.Add(Id, NewIndex);
			AddedIndices.Add(NewIndex);
		}
	}
	TArray<int32> RemovedIndices;
	for (int32 Id : RemovedIds)
	{
		if (const int32* Found = IndexById.Find(Id))
		{
			RemovedIndices.Add(*Found);
		}
	}
	for (int32 I = 0; bWholeArray && I < NumHeld; ++I)
	{
		if (!Seen.Contains(Items[I].ReplicationID))
		{
			RemovedIndices.Add(I);
		}
	}
	for (int32 Index : RemovedIndices)
	{
		Items[Index].PreReplicatedRemove(ArraySerializer);
	}
	for (int32 Index : AddedIndices)
	{
		Items[Index].PostReplicatedAdd(ArraySerializer);
	}
	for (int32 Index : ChangedIndices)
	{
		Items[Index].PostReplicatedChange(ArraySerializer);
	}
	if (RemovedIndices.Num())
	{
		RemovedIndices.Sort([](int32 A, int32 B) { return A > B; });
		for (int32 Index : RemovedIndices)
		{
			// A callback may have shrunk the array; never index past it.
			if (Index < Items.Num())
			{
				Items.RemoveAt(Index);
			}
		}
	}
	Base.ItemMap.Reset();
	return true;
}

// The free-function spelling some code uses.
template <typename Type, typename SerializerType>
bool FastArrayDeltaSerialize(TArray<Type>& Items, FNetDeltaSerializeInfo& Parms, SerializerType& ArraySerializer)
{
	return FFastArraySerializer::FastArrayDeltaSerialize<Type, SerializerType>(Items, Parms, ArraySerializer);
}
