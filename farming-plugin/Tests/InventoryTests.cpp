/*
 * Checks the counting test inventory on its own, then the bridge functions that reach an inventory
 * from an actor, then the interface's Execute_ calls on a C++ implementer and on a class built at
 * run time. Components are created with the pawn as their outer, so the bridge can start from the
 * pawn. Steps within a test build on the counts left by earlier ones, so their order matters.
 */
#include "BridgeTestKit.h"
#include "InventoryTestTypes.h"
#include "farmer/VellmoraFarmBridge.h"
#include "farmer/VellmoraFarmInventory.h"
#include "farmer/VellmoraFarmTestInventory.h"

#include "GameFramework/Actor.h"
#include "Templates/Casts.h"

using BridgeTest::Str;

namespace
{
	const FName Corn(TEXT("Corn"));
	const FName Wheat(TEXT("Wheat"));
}

TEST(TestInventory, CountsAreBoundedByFreeSpaceAndNeverNegative)
{
	UVellmoraFarmTestInventory* Inventory = NewObject<UVellmoraFarmTestInventory>();
	EXPECT_EQ(Inventory->FreeSpace, 1000);

	struct FStep
	{
		const char* Label;
		bool bAdd;
		FName Item;
		int32 Count;
		int32 Moved;
		int32 CornAfter;
		int32 FreeAfter;
	};
	// The rows run in order on one inventory, and corn plus free space stays at 1000 after each.
	// Removing 997 of 1000 leaves 3 held and 997 free, so the next request for 5 moves 3 and
	// restores the full 1000.
	const FStep Steps[] = {
		{ "add more than fits", true, Corn, 1200, 1000, 1000, 0 },
		{ "full: adds nothing", true, Wheat, 5, 0, 1000, 0 },
		{ "negative add", true, Corn, -3, 0, 1000, 0 },
		{ "remove frees places", false, Corn, 997, 997, 3, 997 },
		{ "remove more than held", false, Corn, 5, 3, 0, 1000 },
		{ "negative remove", false, Corn, -2, 0, 0, 1000 },
	};
	for (const FStep& Step : Steps)
	{
		SCOPED_TRACE(Step.Label);
		const int32 Moved = Step.bAdd ? Inventory->AddItemById(Step.Item, Step.Count) : Inventory->RemoveItemById(Step.Item, Step.Count);
		EXPECT_EQ(Moved, Step.Moved);
		EXPECT_EQ(Inventory->GetItemCountById(Corn), Step.CornAfter);
		EXPECT_EQ(Inventory->FreeSpace, Step.FreeAfter);
	}
	EXPECT_EQ(Inventory->ItemCounts.FindRef(Wheat), 0);
	// FindRef gives 0 for a missing key as well as for a stored 0, so only Contains can tell the
	// two apart.
	EXPECT_TRUE(Inventory->ItemCounts.Contains(Wheat)) << "an add that adds nothing still creates the entry";

	EXPECT_EQ(Inventory->GetItemCountById(FName(TEXT("Pumpkin"))), 0);
	EXPECT_FALSE(Inventory->ItemCounts.Contains(FName(TEXT("Pumpkin")))) << "asking creates no entry";

	// A host may fill the members with anything.
	Inventory->FreeSpace = -5;
	// Negative room counts as no room: the add reports 0 instead of a negative move.
	EXPECT_EQ(Inventory->AddItemById(Corn, 3), 0);
	Inventory->ItemCounts.Add(Corn, MAX_int32);
	Inventory->FreeSpace = 10;
	// Ten places are free, but the count already sits at the int32 maximum and 3 more would
	// overflow it, so nothing moves.
	EXPECT_EQ(Inventory->AddItemById(Corn, 3), 0);
	EXPECT_EQ(Inventory->GetItemCountById(Corn), MAX_int32);

	// However much room is left, what is held can be taken out; the room saturates.
	Inventory->ItemCounts.Add(Corn, 5);
	Inventory->FreeSpace = MAX_int32;
	EXPECT_EQ(Inventory->RemoveItemById(Corn, 3), 3);
	EXPECT_EQ(Inventory->GetItemCountById(Corn), 2);
	EXPECT_EQ(Inventory->FreeSpace, MAX_int32);
	// Giving back 2 places from here would pass the maximum by one. The room stops at MAX_int32,
	// yet both items are still handed out.
	Inventory->FreeSpace = MAX_int32 - 1;
	EXPECT_EQ(Inventory->RemoveItemById(Corn, 5), 2);
	EXPECT_EQ(Inventory->GetItemCountById(Corn), 0);
	EXPECT_EQ(Inventory->FreeSpace, MAX_int32);
}

TEST(TestInventory, AnswersTheByNameContractThroughTheBridge)
{
	AActor* Pawn = NewObject<AActor>();
	UVellmoraFarmTestInventory* Inventory = NewObject<UVellmoraFarmTestInventory>(Pawn);
	UVellmoraFarmTestItem* Can = NewObject<UVellmoraFarmTestItem>(Inventory);
	Can->ItemId = FName(TEXT("WateringCan"));
	Inventory->ActiveItem = Can;
	Inventory->ItemCounts.Add(Can->ItemId, 4);
	Inventory->ActiveTags = { FName(TEXT("Tool.WateringCan")), FName(TEXT("Metal")) };
	Inventory->ActiveStats.Add(FName(TEXT("WaterCapacity")), 8.f);

	const FVellmoraFarmTestStack Stack = Inventory->GetActiveItem();
	EXPECT_EQ(Stack.Item, Can);
	EXPECT_EQ(Stack.Count, 4);

	using namespace VellmoraFarmBridge;
	// A null result here does not stop the bridge calls below from succeeding for the same pawn,
	// because they can also find the inventory's functions by name.
	EXPECT_EQ(FindInventoryObject(Pawn), nullptr) << "the test inventory answers by name only";

	int32 Moved = 0;
	EXPECT_TRUE(AddItemById(Pawn, Corn, 1200, Moved));
	EXPECT_EQ(Moved, 1000) << "counts the host filled in directly take no free space";
	EXPECT_TRUE(RemoveItemById(Pawn, Corn, 6, Moved));
	EXPECT_EQ(Moved, 6);
	int32 Count = 0;
	EXPECT_TRUE(GetItemCountById(Pawn, Corn, Count));
	EXPECT_EQ(Count, 994);

	FName Held;
	EXPECT_TRUE(GetActiveItemId(Pawn, Held));
	EXPECT_EQ(Held, FName(TEXT("WateringCan")));
	// The array starts with an old tag so the comparison fails if the bridge appends to the
	// caller's tags instead of replacing them.
	TArray<FName> Tags = { FName(TEXT("Old")) };
	EXPECT_TRUE(GetActiveItemTags(Pawn, Tags));
	EXPECT_EQ(Tags, Inventory->ActiveTags);
	float Stat = -1.f;
	EXPECT_TRUE(GetActiveItemStat(Pawn, FName(TEXT("WaterCapacity")), Stat));
	EXPECT_FLOAT_EQ(Stat, 8.f);
	// A stat without an entry still counts as answered: the call returns true and overwrites the 8
	// from the previous query with 0.
	EXPECT_TRUE(GetActiveItemStat(Pawn, FName(TEXT("TillRadius")), Stat));
	EXPECT_FLOAT_EQ(Stat, 0.f);
	DamageActiveItem(Pawn, 1.f);
	DamageActiveItem(Pawn, 0.5f);
	EXPECT_FLOAT_EQ(Inventory->DamageTaken, 1.5f);
}

TEST(FarmInventory, NativeImplementerDispatchesThroughExecute)
{
	AActor* Pawn = NewObject<AActor>();
	UInventoryTestNativeInventory* Native = NewObject<UInventoryTestNativeInventory>(Pawn);
	EXPECT_EQ(VellmoraFarmBridge::FindInventoryObject(Pawn), Native);

	EXPECT_EQ(IVellmoraFarmInventory::Execute_FarmAddItem(Native, FName(TEXT("Hoe")), 2), 2);
	// Only 2 of the 5 asked for can leave, which empties the count; the next add therefore ends at
	// 3.
	EXPECT_EQ(IVellmoraFarmInventory::Execute_FarmRemoveItem(Native, FName(TEXT("Hoe")), 5), 2);
	EXPECT_EQ(IVellmoraFarmInventory::Execute_FarmAddItem(Native, FName(TEXT("Hoe")), 3), 3);
	EXPECT_EQ(IVellmoraFarmInventory::Execute_FarmGetItemCount(Native, FName(TEXT("Hoe"))), 3);
	TArray<FName> Tags;
	EXPECT_EQ(IVellmoraFarmInventory::Execute_FarmGetActiveItem(Native, Tags), FName(TEXT("Hoe")));
	EXPECT_EQ(Tags, TArray<FName>({ FName(TEXT("Tool.Hoe")) }));
	EXPECT_FLOAT_EQ(IVellmoraFarmInventory::Execute_FarmGetActiveItemStat(Native, FName(TEXT("TillRadius"))), 2.f);
}

TEST(FarmInventory, RunTimeImplementerIsReachedAndItsTagsArrive)
{
	FRuntimeClassBuilder Builder(UActorComponent::StaticClass(), TEXT("/Game/Tests/Inventory"), *BridgeTest::UniqueName(TEXT("BP_Bag")));
	Builder.AddInterface(UVellmoraFarmInventory::StaticClass());
	Builder.OverrideFunction(FName(TEXT("FarmGetActiveItem")), [](UObject* Self, void* Parms) {
		// Parms is the raw parameter block of the call, so the argument and the return slot are
		// located through the function's own properties.
		UFunction* F = Self->FindFunction(FName(TEXT("FarmGetActiveItem")));
		TArray<FName>& Tags = *FindFProperty<FProperty>(F, TEXT("Tags"))->ContainerPtrToValuePtr<TArray<FName>>(Parms);
		Tags.Add(FName(TEXT("Tool.Sickle")));
		*F->GetReturnProperty()->ContainerPtrToValuePtr<FName>(Parms) = FName(TEXT("Sickle"));
	});
	Builder.OverrideFunction(FName(TEXT("FarmAddItem")), [](UObject* Self, void* Parms) {
		UFunction* F = Self->FindFunction(FName(TEXT("FarmAddItem")));
		// Answering one less than asked, 3 for 4, tells this body apart from an echoed argument or
		// a default zero.
		const int32 Count = *FindFProperty<FProperty>(F, TEXT("Count"))->ContainerPtrToValuePtr<int32>(Parms);
		*F->GetReturnProperty()->ContainerPtrToValuePtr<int32>(Parms) = Count - 1;
	});
	UClass* Class = Builder.Finalize();

	AActor* Pawn = NewObject<AActor>();
	// Created first but without the interface, this inventory must be passed over by the lookup,
	// which has to return the bag made next.
	NewObject<UVellmoraFarmTestInventory>(Pawn);
	UObject* Bag = NewObject<UObject>(Pawn, Class);
	EXPECT_TRUE(Class->ImplementsInterface(UVellmoraFarmInventory::StaticClass()));
	// The cast needs a C++ base that carries the interface, which a class built at run time lacks.
	// Code that must reach both kinds has to ask ImplementsInterface and call through Execute_.
	EXPECT_EQ(Cast<IVellmoraFarmInventory>(Bag), nullptr) << "no native side";
	EXPECT_EQ(VellmoraFarmBridge::FindInventoryObject(Pawn), Bag) << "the first candidate implementing the interface";

	TArray<FName> Tags = { FName(TEXT("Kept")) };
	EXPECT_EQ(IVellmoraFarmInventory::Execute_FarmGetActiveItem(Bag, Tags), FName(TEXT("Sickle")));
	EXPECT_EQ(Tags, TArray<FName>({ FName(TEXT("Kept")), FName(TEXT("Tool.Sickle")) })) << "the caller's tags go in and come back";
	EXPECT_EQ(IVellmoraFarmInventory::Execute_FarmAddItem(Bag, Corn, 4), 3);

	// Events it does not implement give the zero value.
	EXPECT_EQ(IVellmoraFarmInventory::Execute_FarmRemoveItem(Bag, Corn, 4), 0);
	EXPECT_EQ(IVellmoraFarmInventory::Execute_FarmGetItemCount(Bag, Corn), 0);
	EXPECT_FLOAT_EQ(IVellmoraFarmInventory::Execute_FarmGetActiveItemStat(Bag, Corn), 0.f);
}
