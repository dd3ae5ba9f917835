#include "core/VellmoraCropDatabase.h"

#include "core/VellmoraCropDefinition.h"

UVellmoraCropDefinition* UVellmoraCropDatabase::FindCrop(FName InCropId) const
{
	// An asset named exactly "DA_Crop_" has the id None; a None lookup must still find nothing.
	if (InCropId.IsNone())
	{
		return nullptr;
	}
	for (UVellmoraCropDefinition* Crop : Crops)
	{
		if (Crop && Crop->GetCropId() == InCropId)
		{
			return Crop;
		}
	}
	return nullptr;
}

UVellmoraCropDefinition* UVellmoraCropDatabase::FindCropBySeed(FName InSeedItemId) const
{
	if (InSeedItemId.IsNone())
	{
		return nullptr;
	}
	for (UVellmoraCropDefinition* Crop : Crops)
	{
		if (Crop && Crop->SeedItemId == InSeedItemId)
		{
			return Crop;
		}
	}
	return nullptr;
}
