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

// Per-connection memory of what was sent: each item's key by id and the array's key.
class ENGINE_API FFastArraySerializerDeltaState : public INetDeltaBaseState
{
public:
	TMap<int32, int32> ItemKeys;
	int32 ArrayReplicationKey = INDEX_NONE;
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

	// Wire layout: a bit set when the message is the whole array (the connection had no base yet),
	// packed change count, packed removal count, the removed ids, then for each changed item its id
	// and its members (not the identity fields).
	ENGINE_API bool SerializeItemMembers(const UScriptStruct* ItemStruct, FArchive& Ar, UPackageMap* Map, void* Item);
}

template <typename Type, typename SerializerType>
bool FFastArraySerializer::FastArrayDeltaSerialize(TArray<Type>& Items, FNetDeltaSerializeInfo& Parms, SerializerType& ArraySerializer)
{
	const UScriptStruct* ItemStruct = Type::StaticStruct();
	FFastArraySerializer& Base = ArraySerializer;

	if (Parms.Writer)
	{
		FNetBitWriter* Writer = static_cast<FNetBitWriter*>(Parms.Writer);
		const FFastArraySerializerDeltaState* Old = static_cast<const FFastArraySerializerDeltaState*>(Parms.OldState);
		if (Old && Old->ArrayReplicationKey == Base.ArrayReplicationKey)
		{
			return false;
		}
		TSharedPtr<FFastArraySerializerDeltaState> NewState(new FFastArraySerializerDeltaState());
		NewState->ArrayReplicationKey = Base.ArrayReplicationKey;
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
			NewState->ItemKeys.Add(Item.ReplicationID, Item.ReplicationKey);
			const int32* OldKey = Old ? Old->ItemKeys.Find(Item.ReplicationID) : nullptr;
			if (!OldKey || *OldKey != Item.ReplicationKey)
			{
				Changed.Add(I);
			}
		}
		TArray<int32> Removed;
		if (Old)
		{
			for (const auto& Pair : Old->ItemKeys)
			{
				if (!NewState->ItemKeys.Contains(Pair.Key))
				{
					Removed.Add(Pair.Key);
				}
			}
		}
		if (Parms.NewState)
		{
			*Parms.NewState = NewState;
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
			Item.MostRecentArrayReplicationKey = Base.ArrayReplicationKey;
			Writer->WriteIntPacked((uint32)Item.ReplicationID);
			UE::Net::FastArray::SerializeItemMembers(ItemStruct, *Writer, Parms.Map, &Item);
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
	for (int32 I = 0; I < NumChanged && !Reader.IsError(); ++I)
	{
		ChangedIds.Add((int32)Reader.ReadIntPacked());
		Type& Temp = Incoming.AddDefaulted_GetRef();
		SerializeItemMembers(ItemStruct, Reader, Parms.Map, &Temp);
	}
	// Validate everything before touching the array: a broken message changes nothing.
	bool bValid = !Reader.IsError();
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
		if (const int32* Found = IndexById.Find(Id))
		{
			Type& Target = Items[*Found];
			const int32 KeepKey = Target.ReplicationKey;
			Target = Incoming[I];
			Target.ReplicationID = Id;
			Target.ReplicationKey = KeepKey + 1;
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
