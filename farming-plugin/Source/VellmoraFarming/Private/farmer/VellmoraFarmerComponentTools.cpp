// Tool resolution: the inventory's active item (by interface or by name) or the manual selection.

#include "farmer/VellmoraFarmerComponent.h"

#include "Engine/World.h"
#include "core/VellmoraCropDatabase.h"
#include "core/VellmoraCropDefinition.h"
#include "core/VellmoraFarmSettings.h"
#include "core/VellmoraFarmSubsystem.h"
#include "farmer/VellmoraFarmBridge.h"
#include "farmer/VellmoraFarmInventory.h"

namespace
{
	// These ids must equal the ones under which the supplies are stocked; the example character
	// fills its StartingPouch with the same two texts. If one side changes, the manual tool
	// carries an id that the pouch does not hold.
	const FName NAME_Fertilizer(TEXT("Fertilizer"));
	const FName NAME_Pesticide(TEXT("Pesticide"));

	// A work radius in cells. An outside stat may be anything, so it is made finite and clamped
	// before it is rounded.
	int32 RadiusFromStat(float Stat)
	{
		// For example 1.6 becomes 2, 50 becomes 3, and NaN or infinity becomes 0. The finite test
		// comes first because clamping does not reliably remove a NaN.
		return FMath::RoundToInt(FMath::Clamp(FMath::IsFinite(Stat) ? Stat : 0.0f, 0.0f, 3.0f));
	}

	bool IsProduceOfSomeCrop(const UVellmoraCropDatabase& Database, FName ItemId)
	{
		for (const UVellmoraCropDefinition* Crop : Database.Crops)
		{
			if (Crop && Crop->GetProduceItemId() == ItemId)
			{
				return true;
			}
		}
		return false;
	}
}

// An inventory that answers decides alone, even if its active item is no farm tool; the manual
// selection applies only when bUseInventoryTool is off or no inventory was reached. The defaults
// set first stand wherever no positive stat replaces them.
FVellmoraFarmToolInfo UVellmoraFarmerComponent::ResolveTool() const
{
	FVellmoraFarmToolInfo Info;
	Info.WaterCapacity = DefaultCanCapacity;
	Info.Fertility = DefaultFertilizerAmount;
	const UVellmoraFarmSettings* Settings = UVellmoraFarmSettings::Get();
	UVellmoraFarmSubsystem* Subsystem = UVellmoraFarmSubsystem::Get(this);
	AActor* Owner = GetOwner();

	if (bUseInventoryTool && Owner)
	{
		// Water capacity, water radius, till radius, fertility.
		const FName StatNames[4] = {Settings->WaterCapacityStat, Settings->WaterRadiusStat, Settings->TillRadiusStat, Settings->FertilityStat};
		// The order matches StatNames. The by-name route ignores whether a stat was answered, so
		// one that is not written stays 0, which below means that the default is kept.
		float Stats[4] = {0.0f, 0.0f, 0.0f, 0.0f};
		bool bFromInventory = false;
		if (UObject* Inventory = VellmoraFarmBridge::FindInventoryObject(Owner))
		{
			Info.ItemId = IVellmoraFarmInventory::Execute_FarmGetActiveItem(Inventory, Info.Tags);
			for (int32 I = 0; I < 4; ++I)
			{
				Stats[I] = IVellmoraFarmInventory::Execute_FarmGetActiveItemStat(Inventory, StatNames[I]);
			}
			bFromInventory = true;
		}
		else if (VellmoraFarmBridge::GetActiveItemTags(Owner, Info.Tags))
		{
			VellmoraFarmBridge::GetActiveItemId(Owner, Info.ItemId);
			for (int32 I = 0; I < 4; ++I)
			{
				VellmoraFarmBridge::GetActiveItemStat(Owner, StatNames[I], Stats[I]);
			}
			bFromInventory = true;
		}

		if (bFromInventory)
		{
			for (float& Stat : Stats)
			{
				// An infinite stat would pass the "> 0" tests below and become the capacity or
				// fertility, so it is turned into 0 first.
				Stat = FMath::IsFinite(Stat) ? Stat : 0.0f;
			}
			const float CapacityStat = Stats[0];
			const float FertilityStat = Stats[3];
			// The first matching tag wins: an item tagged both hoe and sickle works as a hoe.
			// Seeds come last and are recognised by item id, not by a tag.
			if (Info.Tags.Contains(Settings->HoeTag))
			{
				Info.Tool = EVellmoraFarmTool::Hoe;
				Info.Radius = RadiusFromStat(Stats[2]);
			}
			else if (Info.Tags.Contains(Settings->WateringCanTag))
			{
				Info.Tool = EVellmoraFarmTool::WateringCan;
				Info.Radius = RadiusFromStat(Stats[1]);
				if (CapacityStat > 0.0f)
				{
					Info.WaterCapacity = CapacityStat;
				}
			}
			else if (Info.Tags.Contains(Settings->SickleTag))
			{
				Info.Tool = EVellmoraFarmTool::Sickle;
			}
			else if (Info.Tags.Contains(Settings->FertilizerTag))
			{
				Info.Tool = EVellmoraFarmTool::Fertilizer;
				if (FertilityStat > 0.0f)
				{
					Info.Fertility = FertilityStat;
				}
			}
			else if (Info.Tags.Contains(Settings->PesticideTag))
			{
				Info.Tool = EVellmoraFarmTool::Pesticide;
			}
			else if (UVellmoraCropDatabase* Database = Subsystem ? Subsystem->GetCropDatabase() : nullptr)
			{
				if (UVellmoraCropDefinition* Crop = Database->FindCropBySeed(Info.ItemId))
				{
					Info.Tool = EVellmoraFarmTool::Seeds;
					Info.SeedCrop = Crop;
				}
			}

			if (!Info.ItemId.IsNone())
			{
				Info.bCompostable = Info.Tags.Contains(Settings->CompostableTag);
				// The tag is the cheap answer. Without it the item still counts as compostable
				// when some crop yields it, so produce needs no tag of its own.
				if (!Info.bCompostable)
				{
					const UVellmoraCropDatabase* Database = Subsystem ? Subsystem->GetCropDatabase() : nullptr;
					Info.bCompostable = Database && IsProduceOfSomeCrop(*Database, Info.ItemId);
				}
			}
			return Info;
		}
	}

	// Manual tools get the tags an inventory item would carry, so code reading Info.Tags sees the
	// same thing either way. Seeds are the exception: they are identified by SeedCrop and ItemId,
	// and the id is None until a crop is chosen.
	Info.Tool = ManualTool;
	switch (ManualTool)
	{
	case EVellmoraFarmTool::Hoe:
		Info.Tags.Add(Settings->HoeTag);
		break;
	case EVellmoraFarmTool::WateringCan:
		Info.Tags.Add(Settings->WateringCanTag);
		break;
	case EVellmoraFarmTool::Sickle:
		Info.Tags.Add(Settings->SickleTag);
		break;
	case EVellmoraFarmTool::Seeds:
		Info.SeedCrop = ManualSeedCrop;
		Info.ItemId = ManualSeedCrop ? ManualSeedCrop->SeedItemId : NAME_None;
		break;
	case EVellmoraFarmTool::Fertilizer:
		Info.ItemId = NAME_Fertilizer;
		Info.Tags.Add(Settings->FertilizerTag);
		break;
	case EVellmoraFarmTool::Pesticide:
		Info.ItemId = NAME_Pesticide;
		Info.Tags.Add(Settings->PesticideTag);
		break;
	default:
		break;
	}
	return Info;
}

// Resolving can query the inventory several times, so the result is kept for 0.2 s: resolved at
// 10.0, it is reused at 10.15 and resolved again at 10.25. A change of active item can therefore
// show that much late. A negative CachedToolTime forces a fresh look, as does a clock that has
// gone back.
FVellmoraFarmToolInfo UVellmoraFarmerComponent::GetCurrentTool() const
{
	const double Now = GetWorldSeconds();
	if (CachedToolTime < 0.0 || Now - CachedToolTime > 0.2 || Now < CachedToolTime)
	{
		CachedTool = ResolveTool();
		CachedToolTime = Now;
	}
	return CachedTool;
}

// Takes effect locally at once and drops the cache, so the next GetCurrentTool already sees the
// choice. A client then sends the same choice to the server, which checks it for itself.
void UVellmoraFarmerComponent::SetManualTool(EVellmoraFarmTool Tool, UVellmoraCropDefinition* SeedCrop)
{
	ManualTool = Tool;
	ManualSeedCrop = SeedCrop;
	CachedToolTime = -1.0;
	const AActor* Owner = GetOwner();
	if (Owner && !Owner->HasAuthority())
	{
		ServerSetManualTool(Tool, SeedCrop);
	}
}

// A refused request leaves the previous selection whole; tool and crop change together or not at
// all. The range test takes Pesticide as the highest value, so a tool added after it needs this
// bound moved. A null crop is accepted, while any other must be in the server's own database.
void UVellmoraFarmerComponent::ServerSetManualTool_Implementation(EVellmoraFarmTool Tool, UVellmoraCropDefinition* SeedCrop)
{
	// Enum bytes arrive as sent: a kind the game does not have would reach every machine.
	if ((uint8)Tool > (uint8)EVellmoraFarmTool::Pesticide)
	{
		return;
	}
	if (SeedCrop)
	{
		UVellmoraFarmSubsystem* Subsystem = UVellmoraFarmSubsystem::Get(this);
		const UVellmoraCropDatabase* Database = Subsystem ? Subsystem->GetCropDatabase() : nullptr;
		if (!Database || !Database->Crops.Contains(SeedCrop))
		{
			return;
		}
	}
	ManualTool = Tool;
	ManualSeedCrop = SeedCrop;
	CachedToolTime = -1.0;
}
