// Supplies: items through an inventory or the pouch, the watering can, and eating from the pouch.

#include "farmer/VellmoraFarmerComponent.h"

#include "Components/SceneComponent.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "core/VellmoraCropDatabase.h"
#include "core/VellmoraCropDefinition.h"
#include "core/VellmoraFarmSubsystem.h"
#include "farmer/VellmoraFarmBridge.h"
#include "farmer/VellmoraFarmInventory.h"
#include "presentation/VellmoraFarmHUDWidget.h"

#define LOCTEXT_NAMESPACE "VellmoraFarming"

namespace
{
	// Looks the database up afresh on each call and gives null when there is no subsystem or no
	// database yet, so callers must check the result.
	const UVellmoraCropDatabase* DatabaseOf(const UObject* Context)
	{
		UVellmoraFarmSubsystem* Subsystem = UVellmoraFarmSubsystem::Get(Context);
		return Subsystem ? Subsystem->GetCropDatabase() : nullptr;
	}
}

// The return value tells whether an inventory answered, not whether items moved; the quantity is
// in OutMoved. AddItem and RemoveItem turn to the pouch only on false, so a full inventory that
// takes 0 still returns true and the pouch stays untouched.
bool UVellmoraFarmerComponent::MoveThroughInventory(bool bAdd, FName ItemId, int32 Count, int32& OutMoved)
{
	OutMoved = 0;
	AActor* Owner = GetOwner();
	if (UObject* Inventory = VellmoraFarmBridge::FindInventoryObject(Owner))
	{
		const int32 Reported = bAdd ? IVellmoraFarmInventory::Execute_FarmAddItem(Inventory, ItemId, Count) : IVellmoraFarmInventory::Execute_FarmRemoveItem(Inventory, ItemId, Count);
		// A negative answer is nothing, never a reason to try the pouch.
		OutMoved = Reported >= 0 ? FMath::Min(Reported, Count) : 0;
		return true;
	}
	int32 Moved = 0;
	// The by-name route is tried only when no object with the inventory interface was found. Its
	// answer is forced into 0..Count: for a request of 5, an answer of 8 counts as 5 and -1 as 0.
	if (bAdd ? VellmoraFarmBridge::AddItemById(Owner, ItemId, Count, Moved) : VellmoraFarmBridge::RemoveItemById(Owner, ItemId, Count, Moved))
	{
		OutMoved = FMath::Clamp(Moved, 0, Count);
		return true;
	}
	return false;
}

// Works only with authority and returns how many items were really taken in, which can be fewer
// than Count. The pouch is the last resort, and only when bUsePouch is set.
int32 UVellmoraFarmerComponent::AddItem(FName ItemId, int32 Count)
{
	const AActor* Owner = GetOwner();
	if (!Owner || !Owner->HasAuthority() || Count <= 0 || ItemId.IsNone())
	{
		return 0;
	}
	int32 Added = 0;
	if (MoveThroughInventory(true, ItemId, Count, Added))
	{
		return Added;
	}
	if (!bUsePouch)
	{
		return 0;
	}
	for (FVellmoraFarmItemAmount& Entry : Pouch)
	{
		if (Entry.ItemId == ItemId)
		{
			// A full entry takes what fits and reports that much.
			Added = FMath::Min(Count, MAX_int32 - FMath::Max(Entry.Count, 0));
			// Keeps the sum inside int32. An entry at 2147483640 that is offered 10 takes 7 and
			// the caller is told 7.
			Entry.Count += Added;
			return Added;
		}
	}
	// Reached only when the loop found no entry with this id, which keeps the pouch at one entry
	// per item; the lookups stop at the first match and rely on that.
	Pouch.Add({ItemId, Count});
	return Count;
}

// May remove fewer than asked, so the caller has to go by the returned number. An inventory that
// answers is final here too, even with 0.
int32 UVellmoraFarmerComponent::RemoveItem(FName ItemId, int32 Count)
{
	const AActor* Owner = GetOwner();
	if (!Owner || !Owner->HasAuthority() || Count <= 0 || ItemId.IsNone())
	{
		return 0;
	}
	int32 Removed = 0;
	if (MoveThroughInventory(false, ItemId, Count, Removed))
	{
		return Removed;
	}
	return bUsePouch ? RemoveFromPouch(ItemId, Count) : 0;
}

// Asks the same sources in the same order as MoveThroughInventory, so a count and a later removal
// refer to the same store. Negative answers from outside are read as 0.
int32 UVellmoraFarmerComponent::GetItemCount(FName ItemId) const
{
	AActor* Owner = GetOwner();
	if (UObject* Inventory = Owner ? VellmoraFarmBridge::FindInventoryObject(Owner) : nullptr)
	{
		return FMath::Max(IVellmoraFarmInventory::Execute_FarmGetItemCount(Inventory, ItemId), 0);
	}
	int32 Count = 0;
	if (Owner && VellmoraFarmBridge::GetItemCountById(Owner, ItemId, Count))
	{
		return FMath::Max(Count, 0);
	}
	return bUsePouch ? GetPouchCount(ItemId) : 0;
}

int32 UVellmoraFarmerComponent::GetPouchCount(FName ItemId) const
{
	for (const FVellmoraFarmItemAmount& Entry : Pouch)
	{
		if (Entry.ItemId == ItemId)
		{
			return Entry.Count;
		}
	}
	return 0;
}

bool UVellmoraFarmerComponent::HasInventory() const
{
	AActor* Owner = GetOwner();
	if (!Owner)
	{
		return false;
	}
	// The by-name case only looks for the add function on the owner and does not call it, so
	// asking has no side effect.
	UFunction* Function = nullptr;
	return VellmoraFarmBridge::FindInventoryObject(Owner) || VellmoraFarmBridge::FindFunctionOwner(Owner, VellmoraFarmBridge::NAME_AddItemById, Function);
}

// Takes what is there, up to Count: an entry of 3 asked for 5 gives 3 and disappears. Because an
// emptied entry is removed, references and loops over Pouch do not survive this call.
int32 UVellmoraFarmerComponent::RemoveFromPouch(FName ItemId, int32 Count)
{
	const int32 Index = Pouch.IndexOfByPredicate([ItemId](const FVellmoraFarmItemAmount& Entry) { return Entry.ItemId == ItemId; });
	if (Index == INDEX_NONE || Count <= 0)
	{
		return 0;
	}
	FVellmoraFarmItemAmount& Entry = Pouch[Index];
	const int32 Taken = FMath::Max(FMath::Min(Entry.Count, Count), 0);
	Entry.Count -= Taken;
	if (Entry.Count < 1)
	{
		Pouch.RemoveAt(Index);
	}
	return Taken;
}

// Zero for any tool but the can, so listeners of OnWaterChanged receive a capacity of 0 while
// something else is held.
float UVellmoraFarmerComponent::GetWaterCapacity() const
{
	const FVellmoraFarmToolInfo Tool = GetCurrentTool();
	return Tool.Tool == EVellmoraFarmTool::WateringCan ? Tool.WaterCapacity : 0.0f;
}

void UVellmoraFarmerComponent::SetWater(float NewWater)
{
	const AActor* Owner = GetOwner();
	if (!Owner || !Owner->HasAuthority())
	{
		return;
	}
	// GetWaterCapacity is 0 without a can in hand; taking the larger of it and the default keeps
	// the stored water from being cut to nothing just because another tool is out.
	const float Limit = FMath::Max(DefaultCanCapacity, GetWaterCapacity());
	// Written as a test for >= 0 so that a NaN, which fails every comparison, ends as 0 along with
	// negative values.
	Water = NewWater >= 0.0f ? FMath::Min(Limit, NewWater) : 0.0f;
	// In C++ the engine runs a rep notify only on receiving clients, so the authority calls it by
	// hand to reach its own listeners.
	OnRep_Water();
}

void UVellmoraFarmerComponent::OnRep_Water()
{
	OnWaterChanged.Broadcast(Water, GetWaterCapacity());
}

// Matches the harvested item, not the seed, and the first crop in database order wins. Eat relies
// on this to learn the food effects.
UVellmoraCropDefinition* UVellmoraFarmerComponent::FindCropForItem(FName ItemId) const
{
	const UVellmoraCropDatabase* Database = GetWorld() && !ItemId.IsNone() ? DatabaseOf(this) : nullptr;
	if (!Database)
	{
		return nullptr;
	}
	for (UVellmoraCropDefinition* Crop : Database->Crops)
	{
		if (Crop && Crop->GetProduceItemId() == ItemId)
		{
			return Crop;
		}
	}
	return nullptr;
}

// Accepts both seed and produce ids. An unknown id still gives a usable text, the id itself, with
// a null icon.
FText UVellmoraFarmerComponent::GetItemDisplay(FName ItemId, UTexture2D*& OutIcon) const
{
	OutIcon = nullptr;
	if (const UVellmoraCropDatabase* Database = GetWorld() ? DatabaseOf(this) : nullptr)
	{
		for (const UVellmoraCropDefinition* Crop : Database->Crops)
		{
			if (!Crop)
			{
				continue;
			}
			if (ItemId == Crop->SeedItemId)
			{
				OutIcon = Crop->SeedIcon;
				return Crop->SeedDisplayName.IsEmpty() ? FText::FromName(ItemId) : Crop->SeedDisplayName;
			}
			if (ItemId == Crop->GetProduceItemId())
			{
				OutIcon = Crop->Icon;
				return Crop->GetDisplayNameOrId();
			}
		}
	}
	return FText::FromName(ItemId);
}

bool UVellmoraFarmerComponent::Eat(FName ItemId)
{
	const UVellmoraCropDefinition* Crop = FindCropForItem(ItemId);
	// Only the pouch counts as a source of food here; an item held in an outside inventory does
	// not pass this test.
	if (!Crop || Crop->FoodEffects.IsEmpty() || GetPouchCount(ItemId) < 1)
	{
		return false;
	}
	APawn* Pawn = GetFarmerPawn();
	// Starts as true, so eating goes ahead unless the bridge call sets it to false.
	bool bCanConsume = true;
	VellmoraFarmBridge::CanConsumeItem(Pawn, ItemId, Crop->FoodEffects, bCanConsume);
	if (!bCanConsume)
	{
		// A client that repeats a refused meal gets one answer per use interval.
		const double Now = GetWorldSeconds();
		// The second test covers a clock that has gone back, which would otherwise silence the
		// answer until the old time was reached again.
		if (Now - LastEatRefusalTime >= UseInterval || Now < LastEatRefusalTime)
		{
			LastEatRefusalTime = Now;
			ClientActionResult(EVellmoraFarmAction::None, false, LOCTEXT("NotHungry", "You can't eat that now"), nullptr, -1);
		}
		return false;
	}
	bool bApplied = false;
	VellmoraFarmBridge::ApplyItemEffects(Pawn, ItemId, Crop->FoodEffects, bApplied);
	RemoveFromPouch(ItemId, 1);
	ClientFoodEaten(ItemId);
	if (const AActor* Owner = GetOwner())
	{
		const USceneComponent* Root = Owner->GetRootComponent();
		MulticastFeedbackAt(EVellmoraFarmFeedback::Harvest, Root ? Root->GetComponentLocation() : FVector::ZeroVector);
	}
	return true;
}

// With authority, or without an owner, the result is the real outcome. On a client it only says
// that the local copy of the pouch holds the item; the actual meal is reported later through
// ClientFoodEaten.
bool UVellmoraFarmerComponent::EatFromPouch(FName ItemId)
{
	const AActor* Owner = GetOwner();
	if (!Owner || Owner->HasAuthority())
	{
		return Eat(ItemId);
	}
	ServerEat(ItemId);
	return GetPouchCount(ItemId) > 0;
}

// Tries just the first edible entry in pouch order. If that one is refused, the foods after it are
// not tried.
bool UVellmoraFarmerComponent::EatAnything()
{
	for (const FVellmoraFarmItemAmount& Entry : Pouch)
	{
		const UVellmoraCropDefinition* Crop = Entry.Count > 0 ? FindCropForItem(Entry.ItemId) : nullptr;
		if (Crop && !Crop->FoodEffects.IsEmpty())
		{
			// The entry may go while eating; the id is copied first.
			const FName ItemId = Entry.ItemId;
			return EatFromPouch(ItemId);
		}
	}
	if (HUDWidget)
	{
		HUDWidget->ShowHint(LOCTEXT("NothingToEat", "Nothing to eat: harvest something first"));
	}
	return false;
}

void UVellmoraFarmerComponent::ServerEat_Implementation(FName ItemId)
{
	// Eat looks the id up in the server's own database and pouch, so an id that the client merely
	// claims to hold has no effect.
	Eat(ItemId);
}

void UVellmoraFarmerComponent::ClientFoodEaten_Implementation(FName ItemId)
{
	OnFoodEaten.Broadcast(ItemId, 1);
	if (HUDWidget)
	{
		UTexture2D* Icon = nullptr;
		HUDWidget->ShowHint(FText::Format(LOCTEXT("Ate", "You ate: {0}"), GetItemDisplay(ItemId, Icon)));
	}
}

// The delegate fires in every case. The pickup message appears when there is no inventory, or
// always when bAlwaysShowPickupMessages is set.
void UVellmoraFarmerComponent::ClientItemsHarvested_Implementation(FName ItemId, int32 Count)
{
	OnLocalItemsHarvested.Broadcast(ItemId, Count);
	if (HUDWidget && (bAlwaysShowPickupMessages || !HasInventory()))
	{
		UTexture2D* Icon = nullptr;
		const FText Name = GetItemDisplay(ItemId, Icon);
		HUDWidget->ShowPickup(Name, Count, Icon);
	}
}

#undef LOCTEXT_NAMESPACE
