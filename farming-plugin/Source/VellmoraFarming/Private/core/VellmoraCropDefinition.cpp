#include "core/VellmoraCropDefinition.h"

UVellmoraCropDefinition::UVellmoraCropDefinition()
{
	Icon = nullptr;
	Kind = EVellmoraCropKind::Crop;
	SeedIcon = nullptr;
	bNeedsTilledSoil = true;
	SpacingCells = 0;
	GrowthHours = 48.0f;
	bWithersOutOfSeason = false;
	MinTemperature = 4.0f;
	MaxTemperature = 36.0f;
	FertilityGrowthBonus = 0.4f;
	WaterNeed = 0.25f;
	IdealMoisture = 0.55f;
	WaterUse = 1.0f;
	WitherAfterDryHours = 30.0f;
	QualityCountMultiplier = {1.0f, 1.25f, 1.6f};
	bMultiHarvest = false;
	RegrowHours = 24.0f;
	RegrowFromGrowth = 0.7f;
	MaxHarvests = 0;
	HarvestedMesh = nullptr;
	FertilityUse = 0.1f;
	RotAfterRipeHours = 72.0f;
	WitheredMesh = nullptr;
	bRandomYaw = true;
	RandomScale = 0.08f;
	bBlocksMovement = false;
	CachedPlantHeight = -1.0f;
}

FPrimaryAssetId UVellmoraCropDefinition::GetPrimaryAssetId() const
{
	return FPrimaryAssetId(FPrimaryAssetType(TEXT("VellmoraCrop")), GetFName());
}

FName UVellmoraCropDefinition::GetCropId() const
{
	if (!CropId.IsNone())
	{
		return CropId;
	}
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
	return Yields.Num() > 0 ? Yields[0].ItemId : NAME_None;
}

int32 UVellmoraCropDefinition::GetStageIndex(float Growth) const
{
	const int32 Count = Stages.Num();
	if (Count == 0)
	{
		return 0;
	}
	if (Growth >= 1.0f)
	{
		return Count - 1;
	}
	int32 Index = 0;
	for (int32 I = 0; I < Count - 1; ++I)
	{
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
	return AllowedBiomes.Num() == 0 || Biome.IsNone() || AllowedBiomes.Contains(Biome);
}
