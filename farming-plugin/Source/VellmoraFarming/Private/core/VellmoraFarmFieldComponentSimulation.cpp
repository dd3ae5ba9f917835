// The stepped simulation of a field's cells on the farm clock.

#include "core/VellmoraFarmFieldComponent.h"

#include "Misc/Crc.h"
#include "core/VellmoraCropDefinition.h"
#include "core/VellmoraFarmManager.h"
#include "core/VellmoraFarmSettings.h"
#include "core/VellmoraFarmSubsystem.h"

#include "core/VellmoraFarmCalendar.h"
#include "core/VellmoraFarmFieldComponentInternal.h"

namespace
{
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
		if (Crop.bMultiHarvest && Cell.HarvestCount > 0)
		{
			return (1.0f - Crop.RegrowFromGrowth) / FMath::Max(Crop.RegrowHours, 0.1f);
		}
		return 1.0f / FMath::Max(Crop.GrowthHours, 0.1f);
	}

	// What a step reads that is the same for every cell of the field.
	struct FSharedStep
	{
		float Temperature = 0.0f;
		float Heat = 1.0f;
		uint8 SeasonBit = 1;
		bool bNewDay = false;
		uint32 Day = 0;
	};

	// What every step of a run reads from the settings and the field.
	struct FRunInputs
	{
		float Drying = 0.0f;
		float Wetting = 0.0f;
		float UntillAfterHours = 0.0f;
		bool bSeasons = true;
		bool bWateringNeeded = true;
		bool bWitherAndRot = true;
		bool bWeeds = false;
		bool bPests = false;
		bool bIndoor = false;
		bool bPreTilled = false;
		float WeedChancePerDay = 0.0f;
		float PestChancePerDay = 0.0f;
		float PestKillHours = 0.0f;
		float WeedGrowthMultiplier = 1.0f;
		uint32 Seed = 0;
		TArray<int32>* RipeCells = nullptr;
		TArray<int32>* WitheredCells = nullptr;
	};

	// What every step of one cell reads from its crop: neither the slot nor the harvest count changes
	// while a cell steps.
	struct FCellInputs
	{
		const UVellmoraCropDefinition* Crop = nullptr;
		uint8 SeasonMask = 0;
		float BaseRate = 0.0f;
		float CareDivisor = 0.01f;
		uint32 CellSeed = 0;
	};

	float SeasonTemperature(const UVellmoraFarmSettings& Settings, EVellmoraFarmSeason Season, float TerrainOffset)
	{
		const int32 SeasonIndex = (int32)Season;
		float Base = UVellmoraFarmSettings::DefaultSeasonTemperatures[FMath::Clamp(SeasonIndex, 0, 3)];
		if (Settings.SeasonTemperatures.IsValidIndex(SeasonIndex))
		{
			Base = Settings.SeasonTemperatures[SeasonIndex];
		}
		return Base + TerrainOffset;
	}

	FSharedStep MakeSharedStep(const UVellmoraFarmFieldComponent& Field, const UVellmoraFarmSettings& F, float TerrainOffset, double Hours, float S)
	{
		FSharedStep Step;
		const EVellmoraFarmSeason Season = SeasonAt(&Field, Hours);
		Step.SeasonBit = (uint8)(1u << FMath::Clamp((int32)Season, 0, 3));
		Step.Temperature = Field.bIndoor ? F.IndoorTemperature : SeasonTemperature(F, Season, TerrainOffset);
		Step.Heat = VellmoraFieldInternal::HeatDryingFactor(Step.Temperature, F);
		const int64 DayBefore = VellmoraFarmCalendar::WholeDaysAt(Hours, F.StartHourOfDay);
		const int64 DayAfter = VellmoraFarmCalendar::WholeDaysAt(Hours + (double)S, F.StartHourOfDay);
		Step.bNewDay = DayAfter > DayBefore;
		Step.Day = Step.bNewDay ? (uint32)(int32)DayAfter : 0u;
		return Step;
	}

	FCellInputs MakeCellInputs(const UVellmoraCropDefinition* Crop, const FVellmoraFarmCell& Cell, const FRunInputs& Run)
	{
		FCellInputs In;
		In.Crop = Crop;
		In.CellSeed = UVellmoraFarmFieldComponent::HashMix(Run.Seed, (uint32)(int32)Cell.Index);
		if (Crop)
		{
			for (int32 Season = 0; Season < 4; ++Season)
			{
				In.SeasonMask |= Crop->GrowsInSeason((EVellmoraFarmSeason)Season) ? (uint8)(1u << Season) : (uint8)0;
			}
			In.BaseRate = BaseGrowthRate(*Crop, Cell);
			In.CareDivisor = FMath::Max(Crop->IdealMoisture - Crop->WaterNeed, 0.01f);
		}
		return In;
	}

	FRunInputs MakeRunInputs(const UVellmoraFarmFieldComponent& Field, const UVellmoraFarmSettings& F, TArray<int32>& RipeCells, TArray<int32>& WitheredCells)
	{
		FRunInputs Run;
		Run.Drying = F.DryingPerHour * Field.DryingMultiplier;
		Run.Wetting = F.RainWettingPerHour;
		Run.UntillAfterHours = F.UntillAfterHours;
		Run.bSeasons = F.Features.bSeasons;
		Run.bWateringNeeded = F.Features.bWateringNeeded;
		Run.bWitherAndRot = F.Features.bWitherAndRot;
		Run.bWeeds = F.Features.bWeedsAndPests && Field.Hazards.bWeeds;
		Run.bPests = F.Features.bWeedsAndPests && Field.Hazards.bPests;
		Run.bIndoor = Field.bIndoor;
		Run.bPreTilled = Field.bPreTilled;
		Run.WeedChancePerDay = Field.Hazards.WeedChancePerDay;
		Run.PestChancePerDay = Field.Hazards.PestChancePerDay;
		Run.PestKillHours = Field.Hazards.PestKillHours;
		Run.WeedGrowthMultiplier = Field.Hazards.WeedGrowthMultiplier;
		Run.Seed = Field.GetFieldSeed();
		Run.RipeCells = &RipeCells;
		Run.WitheredCells = &WitheredCells;
		return Run;
	}

	float UnitFromCellHash(const FCellInputs& In, uint32 Value)
	{
		return UnitFromHash(UVellmoraFarmFieldComponent::HashMix(In.CellSeed, Value));
	}

	FORCEINLINE void StepWith(FVellmoraFarmCell& __restrict Cell, const FRunInputs& Run, const FCellInputs& In, const FSharedStep& Step, float S, float Rain)
	{
		using namespace VellmoraCellFlags;
		const UVellmoraCropDefinition* Crop = In.Crop;
		const bool bAlive = Crop && Cell.HasLivingCrop();
		const float T = Step.Temperature;

		const float Use = bAlive ? Crop->WaterUse : VellmoraFieldInternal::BareSoilWaterUse;
		float M = Cell.Moisture - Run.Drying * (S * Use * Step.Heat) + Rain * Run.Wetting * S;
		if (Cell.HasFlag(Irrigated))
		{
			M = FMath::Max(Cell.IrrigationLevel, M);
		}
		Cell.Moisture = FMath::Clamp(M, 0.0f, 1.0f);

		if (Step.bNewDay)
		{
			if (Run.bWeeds && Cell.HasFlag(Tilled) && !Cell.HasFlag(Weeds))
			{
				if (UnitFromCellHash(In, UVellmoraFarmFieldComponent::HashMix(Step.Day, 360173)) < Run.WeedChancePerDay)
				{
					Cell.SetFlag(Weeds, true);
				}
			}
			if (Run.bPests && bAlive && !Cell.HasFlag(Ripe) && !Cell.HasFlag(Pests))
			{
				if (UnitFromCellHash(In, UVellmoraFarmFieldComponent::HashMix(Step.Day, 2822)) < Run.PestChancePerDay)
				{
					Cell.SetFlag(Pests, true);
					Cell.PestHours = 0.0f;
				}
			}
		}

		if (Cell.CropSlot == 0)
		{
			Cell.SetFlag(NeedsWater, false);
			if (Cell.HasFlag(Tilled) && !Run.bPreTilled && Run.UntillAfterHours > 0.0f)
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

		if (Cell.HasFlag(Pests))
		{
			Cell.PestHours += S;
			if (Cell.PestHours >= Run.PestKillHours)
			{
				Cell.SetFlag(Ripe, false);
				Cell.SetFlag(Withered, true);
				Run.WitheredCells->Add(Cell.Index);
				return;
			}
		}

		if (Cell.HasFlag(Ripe))
		{
			Cell.RipeHours += S;
			Cell.DryHours = 0.0f;
			Cell.SetFlag(NeedsWater, false);
			if (Run.bWitherAndRot && Crop->RotAfterRipeHours > 0.0f && Cell.RipeHours >= Crop->RotAfterRipeHours)
			{
				Cell.SetFlag(Ripe, false);
				Cell.SetFlag(Rotten, true);
				Run.WitheredCells->Add(Cell.Index);
			}
			return;
		}

		const bool bWaterOk = !Run.bWateringNeeded || Cell.Moisture >= Crop->WaterNeed;
		const bool bTempOk = Run.bIndoor || !Run.bSeasons || (Crop->MinTemperature <= T && T <= Crop->MaxTemperature);
		const bool bSeasonOk = Run.bIndoor || !Run.bSeasons || (In.SeasonMask & Step.SeasonBit) != 0;
		Cell.SetFlag(NeedsWater, !bWaterOk);

		if (!bSeasonOk)
		{
			Cell.OutOfSeasonHours += S;
			if (Run.bWitherAndRot && Crop->bWithersOutOfSeason && Cell.OutOfSeasonHours >= 24.0f)
			{
				Cell.SetFlag(Withered, true);
				Run.WitheredCells->Add(Cell.Index);
				return;
			}
		}
		else
		{
			Cell.OutOfSeasonHours = 0.0f;
		}

		const float R0 = In.BaseRate;
		if (bWaterOk)
		{
			if (!bTempOk || !bSeasonOk)
			{
				return;
			}
			float Rate = (Crop->FertilityGrowthBonus * Cell.Fertility + 1.0f) * R0;
			if (Cell.HasFlag(Weeds))
			{
				Rate *= Run.WeedGrowthMultiplier;
			}
			const float Gain = FMath::Min(Rate * S, 1.0f - Cell.Growth);
			const float Care = Cell.Moisture >= Crop->IdealMoisture
				? 1.0f
				: FMath::Clamp((Cell.Moisture - Crop->WaterNeed) / In.CareDivisor, 0.0f, 1.0f) * 0.45f + 0.55f;
			Cell.CareWeight += Gain;
			Cell.CareSum += Care * Gain;
			Cell.Growth += Gain;
			Cell.DryHours = FMath::Max(Cell.DryHours - S, 0.0f);
			if (Cell.Growth >= 0.99999f)
			{
				Cell.Growth = 1.0f;
				Cell.SetFlag(NeedsWater, false);
				Cell.SetFlag(Ripe, true);
				Cell.RipeHours = 0.0f;
				Run.RipeCells->Add(Cell.Index);
			}
			return;
		}

		Cell.DryHours += S;
		Cell.CareWeight += R0 * S * 0.5f;
		if (Run.bWitherAndRot && Crop->WitherAfterDryHours > 0.0f && Cell.DryHours >= Crop->WitherAfterDryHours)
		{
			Cell.SetFlag(NeedsWater, false);
			Cell.SetFlag(Withered, true);
			Run.WitheredCells->Add(Cell.Index);
		}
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
	return FMath::Clamp(UVellmoraFarmSettings::Get()->SimulationStepHours, 0.02f, 2.0f);
}

float UVellmoraFarmFieldComponent::GetTemperatureAt(double Hours) const
{
	const UVellmoraFarmSettings* Settings = UVellmoraFarmSettings::Get();
	if (bIndoor)
	{
		return Settings->IndoorTemperature;
	}
	return SeasonTemperature(*Settings, SeasonAt(this, Hours), TerrainOffset);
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
	const UVellmoraFarmSettings* F = UVellmoraFarmSettings::Get();
	const FRunInputs Run = MakeRunInputs(*this, *F, RipeCells, WitheredCells);
	const FCellInputs In = MakeCellInputs(GetSlotCrop(Cell.CropSlot), Cell, Run);
	StepWith(Cell, Run, In, MakeSharedStep(*this, *F, TerrainOffset, Hours, StepHours), StepHours, Rain);
}

void UVellmoraFarmFieldComponent::SimulateTo(double TargetHours, bool bNoRain)
{
	const float Step = GetStepHours();
	const int64 End = VellmoraFieldInternal::StepIndexAt(TargetHours, Step);

	if (LastStep == INT64_MIN)
	{
		LastStep = End;
		return;
	}
	if (LastStep >= End)
	{
		return;
	}
	// A limit with no step count (infinite, not a number, beyond int64) limits nothing; a negative
	// one leaves nothing to simulate.
	const float LimitSteps = FMath::TruncToFloat(UVellmoraFarmSettings::Get()->MaxCatchUpHours / Step);
	if (LimitSteps < 9.0e18f)
	{
		const int64 CatchUp = LimitSteps >= 0.0f ? (int64)LimitSteps + 1 : 0;
		// Compared as a difference that cannot overflow: LastStep < End here.
		if ((uint64)End - (uint64)LastStep > (uint64)CatchUp)
		{
			LastStep = End - CatchUp;
		}
	}

	const float Rain = bNoRain ? 0.0f : GetFieldRainIntensity();
	const UVellmoraFarmSettings* F = UVellmoraFarmSettings::Get();
	RipeCells.Reset();
	WitheredCells.Reset();

	// Worked out once per step rather than once per cell-step: none of it differs between cells. A
	// catch-up limit set beyond what the table holds works the remaining steps out as it goes.
	constexpr int64 MaxSharedSteps = 65536;
	const FRunInputs Run = MakeRunInputs(*this, *F, RipeCells, WitheredCells);
	const int64 TableEnd = LastStep + FMath::Min<int64>(End - LastStep, MaxSharedSteps);
	TArray<FSharedStep> Shared;
	Shared.Reserve((int32)(TableEnd - LastStep));
	for (int64 J = LastStep; J < TableEnd; ++J)
	{
		Shared.Add(MakeSharedStep(*this, *F, TerrainOffset, (double)J * Step, Step));
	}

	// Remembered by cell index: listeners later in the run may reshape the array.
	TArray<TPair<int32, uint8>> Before;
	Before.Reserve(Cells.Items.Num());
	TArray<int32> Removals;
	for (FVellmoraFarmCell& Cell : Cells.Items)
	{
		Before.Emplace(Cell.Index, Cell.Flags);
		if (Cell.CropSlot == 0 && !Cell.HasFlag(VellmoraCellFlags::Tilled))
		{
			continue;
		}
		const FCellInputs In = MakeCellInputs(GetSlotCrop(Cell.CropSlot), Cell, Run);
		for (int64 J = LastStep; J < End; ++J)
		{
			if (J < TableEnd)
			{
				StepWith(Cell, Run, In, Shared.GetData()[J - LastStep], Step, Rain);
			}
			else
			{
				StepWith(Cell, Run, In, MakeSharedStep(*this, *F, TerrainOffset, (double)J * Step, Step), Step, Rain);
			}
			if (Cell.CropSlot != 0)
			{
				if (!Cell.HasLivingCrop())
				{
					break;
				}
			}
			else if (Run.UntillAfterHours > 0.0f && !bPreTilled && Cell.EmptyHours >= Run.UntillAfterHours)
			{
				Removals.Add(Cell.Index);
				break;
			}
		}
	}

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
