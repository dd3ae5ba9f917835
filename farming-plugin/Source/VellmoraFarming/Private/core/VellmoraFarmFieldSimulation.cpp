/*
 * Advances a field's cells in fixed steps counted from farm hour zero. SimulateTo turns the target
 * hour into a step number and runs StepCell over the steps since LastStep, one cell at a time; it
 * then publishes changed cells, removes soil left empty too long and broadcasts ripe and withered
 * crops from the lists StepCell filled. Weed and pest draws are hashes of seed, cell and day, so
 * they do not depend on how often the field is simulated. ComputeGrowthRate applies the same
 * growth conditions without changing the cell.
 */
#include "VellmoraFarmFieldComponent.h"

#include "Misc/Crc.h"
#include "VellmoraCropDefinition.h"
#include "VellmoraFarmManager.h"
#include "VellmoraFarmSettings.h"
#include "VellmoraFarmSubsystem.h"

namespace
{
	// Uses the low 24 bits, which a float holds exactly, so the result is at least 0 and below 1:
	// 0x800000 gives 0.5.
	float UnitFromHash(uint32 Hash)
	{
		return (float)((double)(Hash & 0xFFFFFFu) * (1.0 / 16777216.0));
	}

	EVellmoraFarmSeason SeasonAt(const UVellmoraFarmFieldComponent* Field, double Hours)
	{
		UVellmoraFarmSubsystem* Subsystem = UVellmoraFarmSubsystem::Get(Field);
		return Subsystem ? Subsystem->GetSeasonAt(Hours) : EVellmoraFarmSeason::Spring;
	}

	float BaseGrowthRate(const UVellmoraCropDefinition& Crop, const FVellmoraFarmCell& Cell)
	{
		// After a harvest only the stretch from RegrowFromGrowth to 1 is left: from 0.6 in 20
		// hours gives 0.02 per hour.
		if (Crop.bMultiHarvest && Cell.HarvestCount > 0)
		{
			return (1.0f - Crop.RegrowFromGrowth) / FMath::Max(Crop.RegrowHours, 0.1f);
		}
		return 1.0f / FMath::Max(Crop.GrowthHours, 0.1f);
	}
}

uint32 UVellmoraFarmFieldComponent::HashMix(uint32 A, uint32 B)
{
	uint32 X = (A * 2654435761u) ^ (B + (A << 6) + (A >> 2) + 2135587861u);
	X ^= X >> 15;
	X *= 739982445u;
	X ^= X >> 12;
	X *= 695872825u;
	X ^= X >> 15;
	return X;
}

uint32 UVellmoraFarmFieldComponent::GetFieldSeed() const
{
	// Zero means no chosen seed; the field id then supplies one that stays the same as long as the
	// id does.
	if (RandomSeed != 0)
	{
		return (uint32)RandomSeed;
	}
	return FCrc::StrCrc32(*GetResolvedFieldId().ToString());
}

uint32 UVellmoraFarmFieldComponent::CellHash(int32 CellIndex, uint32 Value) const
{
	return HashMix(HashMix(GetFieldSeed(), (uint32)CellIndex), Value);
}

float UVellmoraFarmFieldComponent::GetStepHours() const
{
	// LastStep counts these steps, and the lower bound keeps SimulateTo's divisions finite.
	return FMath::Clamp(UVellmoraFarmSettings::Get()->SimulationStepHours, 0.02f, 2.0f);
}

float UVellmoraFarmFieldComponent::GetTemperatureAt(double Hours) const
{
	const UVellmoraFarmSettings* Settings = UVellmoraFarmSettings::Get();
	if (bIndoor)
	{
		return Settings->IndoorTemperature;
	}
	const EVellmoraFarmSeason Season = SeasonAt(this, Hours);
	const int32 SeasonIndex = (int32)Season;
	static constexpr float Fixed[4] = {15.0f, 24.0f, 13.0f, -2.0f};
	float Base = Fixed[FMath::Clamp(SeasonIndex, 0, 3)];
	if (Settings->SeasonTemperatures.IsValidIndex(SeasonIndex))
	{
		Base = Settings->SeasonTemperatures[SeasonIndex];
	}
	return Base + TerrainOffset;
}

float UVellmoraFarmFieldComponent::GetTemperature() const
{
	return GetTemperatureAt(UVellmoraFarmSubsystem::GetFarmHoursNow(this));
}

float UVellmoraFarmFieldComponent::GetFieldRainIntensity() const
{
	if (bIndoor)
	{
		return 0.0f;
	}
	UVellmoraFarmSubsystem* Subsystem = UVellmoraFarmSubsystem::Get(this);
	const AVellmoraFarmManager* Manager = Subsystem ? Subsystem->GetManager(false) : nullptr;
	return Manager ? Manager->GetRainIntensity() : 0.0f;
}

bool UVellmoraFarmFieldComponent::HasLivingCrop(const FVellmoraFarmCell& Cell) const
{
	return Cell.HasLivingCrop();
}

float UVellmoraFarmFieldComponent::ComputeGrowthRate(const FVellmoraFarmCell& Cell, double Hours) const
{
	const UVellmoraCropDefinition* Crop = GetSlotCrop(Cell.CropSlot);
	if (!Crop || Cell.HasFlag(VellmoraCellFlags::Withered | VellmoraCellFlags::Rotten | VellmoraCellFlags::Ripe))
	{
		return 0.0f;
	}
	const bool bAuthority = HasFieldAuthority();
	// Without authority, moisture is worked out for the given hour and fertility comes from a
	// byte, where 255 means 1.
	const float Moisture = bAuthority ? Cell.Moisture : GetMoistureAt(Cell, Hours);
	const float Fertility = bAuthority ? Cell.Fertility : Cell.FertilityQ / 255.0f;
	const FVellmoraFarmFeatures& Features = UVellmoraFarmSettings::Get()->Features;
	const float T = GetTemperatureAt(Hours);
	const bool bWaterOk = !Features.bWateringNeeded || Moisture >= Crop->WaterNeed;
	const bool bTempOk = bIndoor || !Features.bSeasons || (Crop->MinTemperature <= T && T <= Crop->MaxTemperature);
	const bool bSeasonOk = bIndoor || !Features.bSeasons || Crop->GrowsInSeason(SeasonAt(this, Hours));
	if (!bWaterOk || !bTempOk || !bSeasonOk)
	{
		return 0.0f;
	}
	float Rate = BaseGrowthRate(*Crop, Cell) * (Fertility * Crop->FertilityGrowthBonus + 1.0f);
	if (Cell.HasFlag(VellmoraCellFlags::Weeds))
	{
		Rate *= Hazards.WeedGrowthMultiplier;
	}
	return Rate;
}

void UVellmoraFarmFieldComponent::StepCell(FVellmoraFarmCell& Cell, double Hours, float StepHours, float Rain)
{
	using namespace VellmoraCellFlags;
	const UVellmoraFarmSettings* F = UVellmoraFarmSettings::Get();
	const UVellmoraCropDefinition* Crop = GetSlotCrop(Cell.CropSlot);
	const bool bAlive = Crop && Cell.HasLivingCrop();
	const float S = StepHours;

	const float T = GetTemperatureAt(Hours);

	// Up to 20 degrees the factor is 1; at 30 degrees with 0.03 per degree it is 1.3.
	const float Heat = FMath::Max(T - 20.0f, 0.0f) * F->HeatDryingPerDegree + 1.0f;
	const float Use = bAlive ? Crop->WaterUse : 0.6f;
	float M = Cell.Moisture - F->DryingPerHour * DryingMultiplier * (S * Use * Heat) + Rain * F->RainWettingPerHour * S;
	// Irrigation is a floor, so rain can still lift moisture above it.
	if (Cell.HasFlag(Irrigated))
	{
		M = FMath::Max(Cell.IrrigationLevel, M);
	}
	Cell.Moisture = FMath::Clamp(M, 0.0f, 1.0f);

	// Day numbers are compared at both ends of the step, so the draws below run only when it
	// crosses midnight: with start hour 6, a half-hour step from 17.5 goes from day 0 to day 1.
	const double DayBefore = FMath::FloorToDouble(Hours / 24.0 + F->StartHourOfDay / 24.0);
	const double DayAfter = FMath::FloorToDouble((double)S / 24.0 + Hours / 24.0 + F->StartHourOfDay / 24.0);
	if (DayAfter > DayBefore)
	{
		const uint32 Day = (uint32)(int32)(int64)DayAfter;
		const bool bHazards = F->Features.bWeedsAndPests;
		if (bHazards && Hazards.bWeeds && Cell.HasFlag(Tilled) && !Cell.HasFlag(Weeds))
		{
			// The constant mixed into the day differs from the one for pests, keeping the two
			// draws separate.
			if (UnitFromHash(CellHash(Cell.Index, HashMix(Day, 360173))) < Hazards.WeedChancePerDay)
			{
				Cell.SetFlag(Weeds, true);
			}
		}
		if (bHazards && Hazards.bPests && bAlive && !Cell.HasFlag(Ripe) && !Cell.HasFlag(Pests))
		{
			if (UnitFromHash(CellHash(Cell.Index, HashMix(Day, 2822))) < Hazards.PestChancePerDay)
			{
				Cell.SetFlag(Pests, true);
				Cell.PestHours = 0.0f;
			}
		}
	}

	if (Cell.CropSlot == 0)
	{
		Cell.SetFlag(NeedsWater, false);
		if (Cell.HasFlag(Tilled) && !bPreTilled && F->UntillAfterHours > 0.0f)
		{
			Cell.EmptyHours += S;
		}
		return;
	}
	Cell.EmptyHours = 0.0f;

	if (!bAlive)
	{
		Cell.SetFlag(NeedsWater, false);
		return;
	}

	// Tested before ripeness, so pests can kill a ripe crop too.
	if (Cell.HasFlag(Pests))
	{
		Cell.PestHours += S;
		if (Cell.PestHours >= Hazards.PestKillHours)
		{
			Cell.SetFlag(Ripe, false);
			Cell.SetFlag(Withered, true);
			WitheredCells.Add(Cell.Index);
			return;
		}
	}

	if (Cell.HasFlag(Ripe))
	{
		Cell.RipeHours += S;
		Cell.DryHours = 0.0f;
		Cell.SetFlag(NeedsWater, false);
		// Zero RotAfterRipeHours means the crop never rots. Rotten cells join WitheredCells and so
		// raise OnCropWithered as well.
		if (F->Features.bWitherAndRot && Crop->RotAfterRipeHours > 0.0f && Cell.RipeHours >= Crop->RotAfterRipeHours)
		{
			Cell.SetFlag(Ripe, false);
			Cell.SetFlag(Rotten, true);
			WitheredCells.Add(Cell.Index);
		}
		return;
	}

	const FVellmoraFarmFeatures& Features = F->Features;
	const EVellmoraFarmSeason Season = SeasonAt(this, Hours);
	const bool bWaterOk = !Features.bWateringNeeded || Cell.Moisture >= Crop->WaterNeed;
	const bool bTempOk = bIndoor || !Features.bSeasons || (Crop->MinTemperature <= T && T <= Crop->MaxTemperature);
	const bool bSeasonOk = bIndoor || !Features.bSeasons || Crop->GrowsInSeason(Season);
	Cell.SetFlag(NeedsWater, !bWaterOk);

	if (!bSeasonOk)
	{
		// These hours must be consecutive: one step in season resets them, whereas DryHours
		// shrinks gradually.
		Cell.OutOfSeasonHours += S;
		if (Features.bWitherAndRot && Crop->bWithersOutOfSeason && Cell.OutOfSeasonHours >= 24.0f)
		{
			Cell.SetFlag(Withered, true);
			WitheredCells.Add(Cell.Index);
			return;
		}
	}
	else
	{
		Cell.OutOfSeasonHours = 0.0f;
	}

	const float R0 = BaseGrowthRate(*Crop, Cell);
	if (bWaterOk)
	{
		// Watered but at the wrong temperature or out of season, the crop only pauses: growth,
		// care and DryHours stay as they are.
		if (!bTempOk || !bSeasonOk)
		{
			return;
		}
		float Rate = (Crop->FertilityGrowthBonus * Cell.Fertility + 1.0f) * R0;
		if (Cell.HasFlag(Weeds))
		{
			Rate *= Hazards.WeedGrowthMultiplier;
		}
		const float Gain = FMath::Min(Rate * S, 1.0f - Cell.Growth);
		// Care runs from 0.55 at WaterNeed to 1 at IdealMoisture: with 0.3 and 0.6, moisture 0.45
		// gives 0.5 * 0.45 + 0.55 = 0.775. The clamp matters when watering is not needed and
		// moisture may lie below WaterNeed.
		const float Care = Cell.Moisture >= Crop->IdealMoisture
			? 1.0f
			: FMath::Clamp((Cell.Moisture - Crop->WaterNeed) / FMath::Max(Crop->IdealMoisture - Crop->WaterNeed, 0.01f), 0.0f, 1.0f) * 0.45f + 0.55f;
		Cell.CareWeight += Gain;
		Cell.CareSum += Care * Gain;
		Cell.Growth += Gain;
		Cell.DryHours = FMath::Max(Cell.DryHours - S, 0.0f);
		// Many small float additions can stop just short of 1, hence the tolerance.
		if (Cell.Growth >= 0.99999f)
		{
			Cell.Growth = 1.0f;
			Cell.SetFlag(NeedsWater, false);
			Cell.SetFlag(Ripe, true);
			Cell.RipeHours = 0.0f;
			RipeCells.Add(Cell.Index);
		}
		return;
	}

	Cell.DryHours += S;
	// Dry time adds weight but nothing to CareSum, which lowers the ratio of the two.
	Cell.CareWeight += R0 * S * 0.5f;
	if (Features.bWitherAndRot && Crop->WitherAfterDryHours > 0.0f && Cell.DryHours >= Crop->WitherAfterDryHours)
	{
		Cell.SetFlag(NeedsWater, false);
		Cell.SetFlag(Withered, true);
		WitheredCells.Add(Cell.Index);
	}
}

void UVellmoraFarmFieldComponent::SimulateTo(double TargetHours, bool bNoRain)
{
	const float Step = GetStepHours();
	// The small addition keeps a target on a step boundary from rounding down a step: 0.3 hours
	// over a float step of 0.1 gives about 2.99999996, which must count as 3.
	const double EndValue = FMath::FloorToDouble(TargetHours / (double)Step + 0.0000001);
	// Casting a double outside the int64 range is undefined; such values, and not-a-number, become
	// INT64_MIN and simulate nothing.
	const int64 End = (EndValue >= -9.2233720368547758e18 && EndValue < 9.2233720368547758e18) ? (int64)EndValue : INT64_MIN;

	// INT64_MIN marks a field not yet started: the first call only sets its starting point.
	if (LastStep == INT64_MIN)
	{
		LastStep = End;
		return;
	}
	if (LastStep >= End)
	{
		return;
	}
	// Time beyond the catch-up limit is skipped, not simulated: 72 hours at a step of 0.5 allow
	// 145 steps.
	const int64 CatchUp = (int64)FMath::TruncToFloat(UVellmoraFarmSettings::Get()->MaxCatchUpHours / Step) + 1;
	// Compared as a difference that cannot overflow: LastStep < End here.
	if ((uint64)End - (uint64)LastStep > (uint64)FMath::Max<int64>(CatchUp, 0))
	{
		LastStep = End - CatchUp;
	}

	// One rain value covers the whole run, so the manager simulates up to now before it changes
	// the rain.
	const float Rain = bNoRain ? 0.0f : GetFieldRainIntensity();
	const float Untill = UVellmoraFarmSettings::Get()->UntillAfterHours;
	RipeCells.Reset();
	WitheredCells.Reset();

	// Remembered by cell index: listeners later in the run may reshape the array.
	TArray<TPair<int32, uint8>> Before;
	Before.Reserve(Cells.Items.Num());
	TArray<int32> Removals;
	for (FVellmoraFarmCell& Cell : Cells.Items)
	{
		// Recorded before the skip below, so that positions in Before match those in Cells.Items.
		Before.Emplace(Cell.Index, Cell.Flags);
		if (Cell.CropSlot == 0 && !Cell.HasFlag(VellmoraCellFlags::Tilled))
		{
			continue;
		}
		for (int64 J = LastStep; J < End; ++J)
		{
			StepCell(Cell, (double)J * Step, Step, Rain);
			if (Cell.CropSlot != 0)
			{
				if (!Cell.HasLivingCrop())
				{
					break;
				}
			}
			else if (Untill > 0.0f && !bPreTilled && Cell.EmptyHours >= Untill)
			{
				// Removal waits, because this loop is still walking the array.
				Removals.Add(Cell.Index);
				break;
			}
		}
	}

	// Set before any listener runs, so a nested call for the same hour returns early.
	LastStep = End;
	const double Now = (double)End * Step;

	// Decide first, then publish by index: an OnCellChanged listener may add or remove entries.
	TArray<TPair<int32, bool>> Publish;
	for (int32 Position = 0; Position < Cells.Items.Num() && Position < Before.Num(); ++Position)
	{
		const FVellmoraFarmCell& Cell = Cells.Items[Position];
		const bool bFlagsChanged = Cell.Flags != Before[Position].Value;
		if (bFlagsChanged || NeedsCellSync(Cell, Now))
		{
			Publish.Emplace(Cell.Index, bFlagsChanged);
		}
	}
	for (const TPair<int32, bool>& Entry : Publish)
	{
		FVellmoraFarmCell* Cell = FindCellEntry(Entry.Key);
		if (!Cell)
		{
			continue;
		}
		SyncCell(*Cell, Now);
		if (Entry.Value || GetSlotCrop(Cell->CropSlot))
		{
			RefreshCellVisual(Entry.Key);
		}
		BroadcastCellChanged(Entry.Key);
	}

	for (const int32 CellIndex : Removals)
	{
		RemoveCellEntry(CellIndex);
	}
	// Copied because a listener may call SimulateTo again, which resets both members. A crop that
	// ripens and rots in one run is in both lists and is announced ripe first.
	const TArray<int32> Ripe = RipeCells;
	const TArray<int32> Withered = WitheredCells;
	for (const int32 CellIndex : Ripe)
	{
		OnCropRipe.Broadcast(this, CellIndex, GetCellCrop(CellIndex));
	}
	for (const int32 CellIndex : Withered)
	{
		OnCropWithered.Broadcast(this, CellIndex, GetCellCrop(CellIndex));
	}
}
