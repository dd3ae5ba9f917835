/*
 * Answers questions about one crop from its asset's data without changing it, with fallbacks where
 * data is left empty.
 */
#include "core/VellmoraCropDefinition.h"

static const FName NAME_VellmoraCrop(TEXT("VellmoraCrop"));

// Uses the asset's full name, so this id can differ from GetCropId.
FPrimaryAssetId UVellmoraCropDefinition::GetPrimaryAssetId() const
{
	return FPrimaryAssetId(FPrimaryAssetType(NAME_VellmoraCrop), GetFName());
}

FName UVellmoraCropDefinition::GetCropId() const
{
	if (!CropId.IsNone())
	{
		return CropId;
	}
	// DA_Crop_Wheat becomes Wheat; a name without the prefix stays whole.
	FString Name = GetName();
	Name.RemoveFromStart(TEXT("DA_Crop_"), ESearchCase::IgnoreCase);
	return FName(*Name);
}

FText UVellmoraCropDefinition::GetDisplayNameOrId() const
{
	return DisplayName.IsEmpty() ? FText::FromName(GetCropId()) : DisplayName;
}

FName UVellmoraCropDefinition::GetProduceItemId() const
{
	for (const FVellmoraCropYield& Yield : Yields)
	{
		if (!Yield.ItemId.IsNone() && Yield.ItemId != SeedItemId)
		{
			return Yield.ItemId;
		}
	}
	// With no yield but the seed, the first entry stands in.
	return Yields.Num() > 0 ? Yields[0].ItemId : NAME_None;
}

int32 UVellmoraCropDefinition::GetStageIndex(float Growth) const
{
	const int32 Count = Stages.Num();
	if (Count == 0)
	{
		return 0;
	}
	// With several stages, only full growth reaches the last one, since the loop below leaves it
	// out: for starts 0, 0.5 and 0.8, growth 0.9 gives index 1.
	if (Growth >= 1.0f)
	{
		return Count - 1;
	}
	int32 Index = 0;
	for (int32 I = 0; I < Count - 1; ++I)
	{
		// The last match wins, so stages must be sorted by StartsAt.
		if (Stages[I].StartsAt <= Growth)
		{
			Index = I;
		}
	}
	return Index;
}

bool UVellmoraCropDefinition::GrowsInSeason(EVellmoraFarmSeason Season) const
{
	switch (Season)
	{
	case EVellmoraFarmSeason::Spring:
		return Seasons.bSpring;
	case EVellmoraFarmSeason::Summer:
		return Seasons.bSummer;
	case EVellmoraFarmSeason::Autumn:
		return Seasons.bAutumn;
	default:
		return Seasons.bWinter;
	}
}

bool UVellmoraCropDefinition::AllowsBiome(FName Biome) const
{
	// An empty list or an unknown biome (None) allows the crop.
	return AllowedBiomes.Num() == 0 || Biome.IsNone() || AllowedBiomes.Contains(Biome);
}
