/*
 * A minimal inventory that keeps counts by item id against one shared amount of free space, with
 * the active item, its stats and its tags held as plain members that the getters hand out.
 */
#include "farmer/VellmoraFarmTestInventory.h"

UVellmoraFarmTestInventory::UVellmoraFarmTestInventory()
{
	PrimaryComponentTick.bCanEverTick = false;
}

// Adds what fits and returns that number: with 5 free, a request for 8 adds 5 and leaves 0 free. A
// negative count adds nothing.
int32 UVellmoraFarmTestInventory::AddItemById(FName ItemId, int32 Count)
{
	int32& Entry = ItemCounts.FindOrAdd(ItemId);
	// A host may fill the members with anything; keep the arithmetic in range.
	const int32 Room = FMath::Min(FMath::Max(FreeSpace, 0), MAX_int32 - FMath::Max(Entry, 0));
	const int32 Added = FMath::Clamp(Count, 0, Room);
	FreeSpace -= Added;
	Entry += Added;
	return Added;
}

// Takes at most what is held and returns that: asking for 4 of 3 removes 3 and gives 3 back to the
// free space.
int32 UVellmoraFarmTestInventory::RemoveItemById(FName ItemId, int32 Count)
{
	int32& Entry = ItemCounts.FindOrAdd(ItemId);
	const int32 Removed = FMath::Clamp(Count, 0, FMath::Max(Entry, 0));
	Entry -= Removed;
	// What is held can always come out; the room it frees saturates rather than wrapping.
	FreeSpace = int32(FMath::Min<int64>(int64(FreeSpace) + Removed, MAX_int32));
	return Removed;
}

int32 UVellmoraFarmTestInventory::GetItemCountById(FName ItemId) const
{
	const int32* Entry = ItemCounts.Find(ItemId);
	return Entry ? *Entry : 0;
}

FVellmoraFarmTestStack UVellmoraFarmTestInventory::GetActiveItem() const
{
	FVellmoraFarmTestStack Stack;
	Stack.Item = ActiveItem;
	// Without an active item the count is 0, so there is no item to read an id from.
	Stack.Count = ActiveItem ? GetItemCountById(ActiveItem->ItemId) : 0;
	return Stack;
}

float UVellmoraFarmTestInventory::GetActiveItemStat(FName Stat) const
{
	const float* Value = ActiveStats.Find(Stat);
	return Value ? *Value : 0.f;
}

TArray<FName> UVellmoraFarmTestInventory::GetActiveItemTags() const
{
	return ActiveTags;
}

void UVellmoraFarmTestInventory::DamageActiveItem(float Amount)
{
	// Damage is only summed; the item's count stays as it is.
	DamageTaken += Amount;
}
