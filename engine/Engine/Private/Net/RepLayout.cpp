/*
 * Turns a class's reflected properties into a table of replication commands, one per array
 * element. GetReplicatedPropertyIndex and FRepLayout::Get walk the properties with the same
 * iterator and the same CPF_Net test, so an index from the first is a position in the table of the
 * second. AddLifetimeProperty records conditions under those indexes. Get then copies what the
 * default object lists onto the matching commands and leaves the others disabled.
 */
#include "Net/RepLayout.h"
#include "UObject/Object.h"
#include "UObject/Class.h"
#include <cstring>
#include <memory>
#include <unordered_map>
#include <new>

namespace
{
	// Maps, sets and delegates stay disabled even when listed, but their elements still take up
	// indexes.
	bool CanTravel(const FProperty* Property)
	{
		return !(CastField<FMapProperty>(Property) || CastField<FSetProperty>(Property) || CastField<FDelegateProperty>(Property) ||
			CastField<FMulticastDelegateProperty>(Property));
	}

	bool IsDeltaStruct(const FProperty* Property)
	{
		const FStructProperty* Struct = CastField<FStructProperty>(Property);
		return Struct && Struct->Struct && Struct->Struct->HasNetDeltaSerializer();
	}
}

// Static arrays take one index per element: with A, B[3] and C replicated in that order, the
// results are 0, 1 and 4.
int32 UE::Net::GetReplicatedPropertyIndex(const UClass* Class, FName PropertyName)
{
	int32 Index = 0;
	for (TFieldIterator<FProperty> It(Class); It; ++It)
	{
		if (!It->HasAnyPropertyFlags(CPF_Net))
		{
			continue;
		}
		if (It->GetFName() == PropertyName)
		{
			return Index;
		}
		Index += It->ArrayDim;
	}
	return INDEX_NONE;
}

void UE::Net::AddLifetimeProperty(TArray<FLifetimeProperty>& OutLifetimeProps, const UClass* Class, FName PropertyName, ELifetimeCondition Condition,
	ELifetimeRepNotifyCondition NotifyCondition)
{
	const int32 Index = GetReplicatedPropertyIndex(Class, PropertyName);
	if (Index == INDEX_NONE)
	{
		UE_LOG(LogTemp, Warning, TEXT("%s.%s is listed for replication but is not a replicated property"), Class ? *Class->GetName() : TEXT("?"),
			*PropertyName.ToString());
		return;
	}
	const FProperty* Property = FindFProperty<FProperty>(Class, PropertyName);
	const int32 Dim = Property ? Property->ArrayDim : 1;
	for (int32 I = 0; I < Dim; ++I)
	{
		FLifetimeProperty Entry(Index + I, (uint8)Condition, (uint8)NotifyCondition);
		bool bFound = false;
		for (FLifetimeProperty& Existing : OutLifetimeProps)
		{
			if (Existing.RepIndex == Entry.RepIndex)
			{
				// A subclass may list a property again with another condition: the last one wins.
				Existing = Entry;
				bFound = true;
			}
		}
		if (!bFound)
		{
			OutLifetimeProps.Add(Entry);
		}
	}
}

const FRepLayout& FRepLayout::Get(const UClass* Class)
{
	// Layouts live as long as the program: classes are never unloaded while it runs.
	static std::unordered_map<const UClass*, std::unique_ptr<FRepLayout>> Cache;
	auto Found = Cache.find(Class);
	if (Found != Cache.end())
	{
		return *Found->second;
	}
	FRepLayout* Layout = new FRepLayout();
	// Cached before it is filled, so a nested Get for the same class returns this layout instead
	// of building another. The unique_ptr keeps the layout's address fixed when the map rehashes,
	// so returned references stay valid.
	Cache.emplace(Class, std::unique_ptr<FRepLayout>(Layout));
	for (TFieldIterator<FProperty> It(Class); It; ++It)
	{
		if (!It->HasAnyPropertyFlags(CPF_Net))
		{
			continue;
		}
		for (int32 I = 0; I < It->ArrayDim; ++I)
		{
			FRepCommand& Command = Layout->Commands.AddDefaulted_GetRef();
			Command.Property = *It;
			Command.ArrayIndex = I;
			Command.bDelta = IsDeltaStruct(*It);
		}
	}
	if (UObject* Default = Class ? Class->GetDefaultObject() : nullptr)
	{
		TArray<FLifetimeProperty> Lifetime;
		Default->GetLifetimeReplicatedProps(Lifetime);
		for (const FLifetimeProperty& Entry : Lifetime)
		{
			if (Entry.RepIndex < Layout->Commands.Num())
			{
				FRepCommand& Command = Layout->Commands[Entry.RepIndex];
				Command.bEnabled = CanTravel(Command.Property);
				Command.Condition = Entry.Condition;
				Command.NotifyCondition = Entry.RepNotifyCondition;
			}
		}
	}
	return *Layout;
}

FPropertyValueBuffer::FPropertyValueBuffer(const FProperty* InProperty) : Property(InProperty)
{
	// At least one byte is allocated, and the alignment never drops below 16: a minimum of 8 gives
	// 16, one of 32 gives 32.
	const size_t Size = (size_t)(Property->GetSize() > 0 ? Property->GetSize() : 1);
	const int32 MinAlign = Property->GetMinAlignment();
	Alignment = MinAlign > 16 ? (size_t)MinAlign : 16;
	Data = ::operator new(Size, std::align_val_t(Alignment));
	std::memset(Data, 0, Size);
	Property->InitializeValue(Data);
}

FPropertyValueBuffer::~FPropertyValueBuffer()
{
	// The value is destroyed while its memory still exists; the delete must then name the same
	// alignment as the new.
	Property->DestroyValue(Data);
	::operator delete(Data, std::align_val_t(Alignment));
}
