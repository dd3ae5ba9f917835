// The stepped simulation of a field's cells on the farm clock.

#include "core/VellmoraFarmFieldComponent.h"

#include "Async/ParallelFor.h"
#include "Misc/Crc.h"
#include "core/VellmoraCropDefinition.h"
#include "core/VellmoraFarmManager.h"
#include "core/VellmoraFarmSettings.h"
#include "core/VellmoraFarmSubsystem.h"

#include "core/VellmoraFarmCalendar.h"
#include "core/VellmoraFarmFieldComponentInternal.h"
#include "core/VellmoraFarmLanes.h"

#include <bit>
#include <limits>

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
		uint8 Season = 0;
		uint8 SeasonBit = 1;
		bool bNewDay = false;
		uint32 Day = 0;
	};

	// What every step of a run reads from the settings and the field.
	struct FRunInputs
	{
		float StepHours = 0.1f;
		float Drying = 0.0f;
		// Rain x wetting x step: the rain stays fixed for a whole run.
		float StepWetting = 0.0f;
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
		// The field's temperature in each season: a step's temperature follows from its season.
		float SeasonTemperatures[4] = {};
	};

	// What every step of one cell reads. Neither its crop, its fertility nor its harvest count
	// changes while it steps, and a crop alive when its steps begin stays alive until the step it
	// dies in, which is its last; so all of this is worked out once per cell. Each product is formed
	// as a step would form it, so the results do not change by a bit.
	struct FCellInputs
	{
		const UVellmoraCropDefinition* Crop = nullptr;
		bool bAlive = false;
		uint8 SeasonMask = 0;
		float BaseRate = 0.0f;
		float CareDivisor = 0.01f;
		// Step x water use (the bare soil's unless the crop lives).
		float StepUse = 0.0f;
		// Growth gained in a step, without and with weeds.
		float StepGain = 0.0f;
		float WeedyStepGain = 0.0f;
		// Care weight a step too dry to grow adds: half the growth it misses.
		float DryStepWeight = 0.0f;
		uint32 CellSeed = 0;
	};

	// What a step reports of a cell, kept per cell so that the events of a run can be raised in
	// array order however its cells were stepped.
	namespace StepOutcome
	{
		constexpr uint8 Ripened = 0x01;
		constexpr uint8 Withered = 0x02;
		constexpr uint8 Stopped = 0x04;
		constexpr uint8 Removed = 0x08;
	}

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
		Step.Season = (uint8)FMath::Clamp((int32)Season, 0, 3);
		Step.SeasonBit = (uint8)(1u << Step.Season);
		Step.Temperature = Field.bIndoor ? F.IndoorTemperature : SeasonTemperature(F, Season, TerrainOffset);
		Step.Heat = VellmoraFieldInternal::HeatDryingFactor(Step.Temperature, F);
		const int64 DayBefore = VellmoraFarmCalendar::WholeDaysAt(Hours, F.StartHourOfDay);
		const int64 DayAfter = VellmoraFarmCalendar::WholeDaysAt(Hours + (double)S, F.StartHourOfDay);
		Step.bNewDay = DayAfter > DayBefore;
		Step.Day = Step.bNewDay ? (uint32)(int32)DayAfter : 0u;
		return Step;
	}

	FRunInputs MakeRunInputs(const UVellmoraFarmFieldComponent& Field, const UVellmoraFarmSettings& F, float TerrainOffset, float S, float Rain)
	{
		FRunInputs Run;
		for (int32 Season = 0; Season < 4; ++Season)
		{
			Run.SeasonTemperatures[Season] = Field.bIndoor ? F.IndoorTemperature : SeasonTemperature(F, (EVellmoraFarmSeason)Season, TerrainOffset);
		}
		Run.StepHours = S;
		Run.Drying = F.DryingPerHour * Field.DryingMultiplier;
		Run.StepWetting = Rain * F.RainWettingPerHour * S;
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
		return Run;
	}

	FCellInputs MakeCellInputs(const UVellmoraCropDefinition* Crop, const FVellmoraFarmCell& Cell, const FRunInputs& Run)
	{
		const float S = Run.StepHours;
		FCellInputs In;
		In.Crop = Crop;
		In.bAlive = Crop && Cell.HasLivingCrop();
		In.CellSeed = UVellmoraFarmFieldComponent::HashMix(Run.Seed, (uint32)(int32)Cell.Index);
		In.StepUse = S * (In.bAlive ? Crop->WaterUse : VellmoraFieldInternal::BareSoilWaterUse);
		if (Crop)
		{
			for (int32 Season = 0; Season < 4; ++Season)
			{
				In.SeasonMask |= Crop->GrowsInSeason((EVellmoraFarmSeason)Season) ? (uint8)(1u << Season) : (uint8)0;
			}
			In.BaseRate = BaseGrowthRate(*Crop, Cell);
			In.CareDivisor = FMath::Max(Crop->IdealMoisture - Crop->WaterNeed, 0.01f);
			const float Rate = (Crop->FertilityGrowthBonus * Cell.Fertility + 1.0f) * In.BaseRate;
			In.StepGain = Rate * S;
			In.WeedyStepGain = (Rate * Run.WeedGrowthMultiplier) * S;
			In.DryStepWeight = In.BaseRate * S * 0.5f;
		}
		return In;
	}

	float UnitFromCellHash(const FCellInputs& In, uint32 Value)
	{
		return UnitFromHash(UVellmoraFarmFieldComponent::HashMix(In.CellSeed, Value));
	}

	// One step of one cell; returns what became of its crop (StepOutcome). Touches nothing but the
	// cell, so cells can step on any thread.
	FORCEINLINE uint8 StepWith(FVellmoraFarmCell& __restrict Cell, const FRunInputs& Run, const FCellInputs& In, const FSharedStep& Step)
	{
		using namespace VellmoraCellFlags;
		const float S = Run.StepHours;
		const UVellmoraCropDefinition* Crop = In.Crop;
		const bool bAlive = In.bAlive;

		float M = Cell.Moisture - Run.Drying * (In.StepUse * Step.Heat) + Run.StepWetting;
		if (Cell.HasFlag(Irrigated))
		{
			M = FMath::Max(Cell.IrrigationLevel, M);
		}
		M = FMath::Clamp(M, 0.0f, 1.0f);
		Cell.Moisture = M;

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
			return 0;
		}
		Cell.EmptyHours = 0.0f;

		if (!bAlive)
		{
			Cell.SetFlag(NeedsWater, false);
			return 0;
		}

		if (Cell.HasFlag(Pests))
		{
			Cell.PestHours += S;
			if (Cell.PestHours >= Run.PestKillHours)
			{
				Cell.SetFlag(Ripe, false);
				Cell.SetFlag(Withered, true);
				return StepOutcome::Withered;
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
				return StepOutcome::Withered;
			}
			return 0;
		}

		const float T = Step.Temperature;
		const bool bWaterOk = !Run.bWateringNeeded || M >= Crop->WaterNeed;
		const bool bTempOk = Run.bIndoor || !Run.bSeasons || (Crop->MinTemperature <= T && T <= Crop->MaxTemperature);
		const bool bSeasonOk = Run.bIndoor || !Run.bSeasons || (In.SeasonMask & Step.SeasonBit) != 0;
		Cell.SetFlag(NeedsWater, !bWaterOk);

		if (!bSeasonOk)
		{
			Cell.OutOfSeasonHours += S;
			if (Run.bWitherAndRot && Crop->bWithersOutOfSeason && Cell.OutOfSeasonHours >= 24.0f)
			{
				Cell.SetFlag(Withered, true);
				return StepOutcome::Withered;
			}
		}
		else
		{
			Cell.OutOfSeasonHours = 0.0f;
		}

		if (bWaterOk)
		{
			if (!bTempOk || !bSeasonOk)
			{
				return 0;
			}
			const float Gain = FMath::Min(Cell.HasFlag(Weeds) ? In.WeedyStepGain : In.StepGain, 1.0f - Cell.Growth);
			const float Care = M >= Crop->IdealMoisture ? 1.0f : FMath::Clamp((M - Crop->WaterNeed) / In.CareDivisor, 0.0f, 1.0f) * 0.45f + 0.55f;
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
				return StepOutcome::Ripened;
			}
			return 0;
		}

		Cell.DryHours += S;
		Cell.CareWeight += In.DryStepWeight;
		if (Run.bWitherAndRot && Crop->WitherAfterDryHours > 0.0f && Cell.DryHours >= Crop->WitherAfterDryHours)
		{
			Cell.SetFlag(NeedsWater, false);
			Cell.SetFlag(Withered, true);
			return StepOutcome::Withered;
		}
		return 0;
	}

	// A cell that steps in a run, with what its steps read.
	struct FSteppedCell
	{
		FVellmoraFarmCell* Cell = nullptr;
		int32 Position = 0;
		FCellInputs In;
	};

	// Cells stepped side by side, a step at a time: one cell's step waits on its previous one, but
	// the steps of different cells do not wait on each other.
	constexpr int32 CellsPerBlock = 32;

	// A block of cells laid out lane by lane while it steps, so that the common steps (of a growing
	// crop, a ripe one and bare tilled soil, on a day that goes on) run four cells at a time. Any step
	// that does more (a new day's rolls; a crop ripening, rotting or withering; soil reverting; pests;
	// a dead or unloaded crop) is handed, state and all, to StepWith on the cell itself, so the rules
	// live in one place and the lanes only take the steps whose outcome they can tell in advance.
	struct FLaneBlock
	{
		enum EField
		{
			// State, written back to the cell.
			Moisture,
			Growth,
			CareSum,
			CareWeight,
			DryHours,
			RipeHours,
			OutOfSeasonHours,
			EmptyHours,
			NeedsWater,
			// What the lane's steps read. Irrigated soil never dries below its floor; the floor of
			// other soil is minus infinity.
			MoistureFloor,
			StepUse,
			StepGain,
			DryStepWeight,
			WaterNeed,
			IdealMoisture,
			CareDivisor,
			// Per season (spring first): the crop is in season; it is in season and within its
			// temperatures, so that it grows when watered.
			InSeason,
			InSeasonLast = InSeason + 3,
			Thrives,
			ThrivesLast = Thrives + 3,
			// Kinds (one is set on a stepping lane) and the thresholds past which a step does more.
			Growing,
			Ripe,
			Bare,
			Scalar,
			WitherDryAt,
			WitherSeasonAt,
			RotAt,
			NumFields
		};

		alignas(16) float Data[NumFields][CellsPerBlock];
		FSteppedCell* Source[CellsPerBlock];
		int32 Num = 0;

		float* Lanes(EField Field, int32 First) { return &Data[Field][First]; }
	};

	// What every lane reads in a run, spread over the lanes.
	struct FLaneRun
	{
		VellmoraLanes::FVec Step, Drying, StepWetting, NoWaterNeed, Untills, UntillAt;
	};

	FLaneRun MakeLaneRun(const FRunInputs& Run)
	{
		using namespace VellmoraLanes;
		const bool bUntills = Run.UntillAfterHours > 0.0f && !Run.bPreTilled;
		return {Splat(Run.StepHours), Splat(Run.Drying), Splat(Run.StepWetting), Splat(MaskOf(!Run.bWateringNeeded)), Splat(MaskOf(bUntills)),
			Splat(bUntills ? Run.UntillAfterHours : 0.0f)};
	}

	void LoadLane(FLaneBlock& B, int32 L, FSteppedCell& Source, const FRunInputs& Run)
	{
		using namespace VellmoraCellFlags;
		using VellmoraLanes::MaskOf;
		constexpr float Never = std::numeric_limits<float>::infinity();
		const FVellmoraFarmCell& Cell = *Source.Cell;
		const FCellInputs& In = Source.In;
		const UVellmoraCropDefinition* Crop = In.Crop;
		auto Set = [&](FLaneBlock::EField Field, float Value) { B.Data[Field][L] = Value; };

		const bool bBare = Cell.CropSlot == 0;
		const bool bLanes = bBare || (In.bAlive && !Cell.HasFlag(Pests));
		const bool bRipe = bLanes && !bBare && Cell.HasFlag(Ripe);
		const bool bGrowing = bLanes && !bBare && !bRipe;
		Set(FLaneBlock::Bare, MaskOf(bBare));
		Set(FLaneBlock::Ripe, MaskOf(bRipe));
		Set(FLaneBlock::Growing, MaskOf(bGrowing));
		Set(FLaneBlock::Scalar, MaskOf(!bLanes));

		// A lane steps at least once after it is loaded, and every step of a planted cell empties
		// its empty hours, every step of a ripe crop its dry hours, and every step but a growing
		// crop's the need for water: set here, the lanes leave them be.
		Set(FLaneBlock::Moisture, Cell.Moisture);
		Set(FLaneBlock::Growth, Cell.Growth);
		Set(FLaneBlock::CareSum, Cell.CareSum);
		Set(FLaneBlock::CareWeight, Cell.CareWeight);
		Set(FLaneBlock::DryHours, bRipe ? 0.0f : Cell.DryHours);
		Set(FLaneBlock::RipeHours, Cell.RipeHours);
		Set(FLaneBlock::OutOfSeasonHours, Cell.OutOfSeasonHours);
		Set(FLaneBlock::EmptyHours, bBare || !bLanes ? Cell.EmptyHours : 0.0f);
		Set(FLaneBlock::NeedsWater, MaskOf((bGrowing || !bLanes) && Cell.HasFlag(NeedsWater)));
		Set(FLaneBlock::MoistureFloor, Cell.HasFlag(Irrigated) ? Cell.IrrigationLevel : -Never);
		Set(FLaneBlock::StepUse, In.StepUse);

		const bool bCrop = Crop && In.bAlive;
		Set(FLaneBlock::StepGain, bCrop ? (Cell.HasFlag(Weeds) ? In.WeedyStepGain : In.StepGain) : 0.0f);
		Set(FLaneBlock::DryStepWeight, In.DryStepWeight);
		Set(FLaneBlock::WaterNeed, bCrop ? Crop->WaterNeed : 0.0f);
		Set(FLaneBlock::IdealMoisture, bCrop ? Crop->IdealMoisture : 0.0f);
		Set(FLaneBlock::CareDivisor, In.CareDivisor);
		const bool bAnyClimate = Run.bIndoor || !Run.bSeasons;
		for (int32 Season = 0; Season < 4; ++Season)
		{
			const float T = Run.SeasonTemperatures[Season];
			const bool bInSeason = bAnyClimate || ((In.SeasonMask >> Season) & 1);
			const bool bWarmEnough = bAnyClimate || (bCrop && Crop->MinTemperature <= T && T <= Crop->MaxTemperature);
			Set((FLaneBlock::EField)(FLaneBlock::InSeason + Season), MaskOf(bInSeason));
			Set((FLaneBlock::EField)(FLaneBlock::Thrives + Season), MaskOf(bInSeason && bWarmEnough));
		}
		const bool bDies = Run.bWitherAndRot && bCrop;
		Set(FLaneBlock::WitherDryAt, bDies && Crop->WitherAfterDryHours > 0.0f ? Crop->WitherAfterDryHours : Never);
		Set(FLaneBlock::WitherSeasonAt, bDies && Crop->bWithersOutOfSeason ? 24.0f : Never);
		Set(FLaneBlock::RotAt, bDies && Crop->RotAfterRipeHours > 0.0f ? Crop->RotAfterRipeHours : Never);
		B.Source[L] = &Source;
	}

	void StoreLane(const FLaneBlock& B, int32 L)
	{
		FVellmoraFarmCell& Cell = *B.Source[L]->Cell;
		Cell.Moisture = B.Data[FLaneBlock::Moisture][L];
		Cell.Growth = B.Data[FLaneBlock::Growth][L];
		Cell.CareSum = B.Data[FLaneBlock::CareSum][L];
		Cell.CareWeight = B.Data[FLaneBlock::CareWeight][L];
		Cell.DryHours = B.Data[FLaneBlock::DryHours][L];
		Cell.RipeHours = B.Data[FLaneBlock::RipeHours][L];
		Cell.OutOfSeasonHours = B.Data[FLaneBlock::OutOfSeasonHours][L];
		Cell.EmptyHours = B.Data[FLaneBlock::EmptyHours][L];
		Cell.SetFlag(VellmoraCellFlags::NeedsWater, std::bit_cast<uint32>(B.Data[FLaneBlock::NeedsWater][L]) != 0);
	}

	// A lane that steps nothing (past the last cell, or left by one that stopped).
	void ClearLane(FLaneBlock& B, int32 L)
	{
		for (int32 Field = 0; Field < FLaneBlock::NumFields; ++Field)
		{
			B.Data[Field][L] = 0.0f;
		}
		B.Source[L] = nullptr;
	}

	void MoveLane(FLaneBlock& B, int32 From, int32 To)
	{
		for (int32 Field = 0; Field < FLaneBlock::NumFields; ++Field)
		{
			B.Data[Field][To] = B.Data[Field][From];
		}
		B.Source[To] = B.Source[From];
		ClearLane(B, From);
	}

	// What shares a vector of four lanes: only growing crops, or also other kinds.
	enum class ELaneMix
	{
		Growing,
		Mixed
	};

	// One step of four lanes from First. Commits the lanes whose step it could take and returns the
	// others as bits (lane First lowest), their state untouched. Mirrors StepWith operation for
	// operation on the kinds it takes.
	template <ELaneMix Mix>
	int32 StepLanes(FLaneBlock& B, int32 First, const FLaneRun& R, const FSharedStep& Step)
	{
		using namespace VellmoraLanes;
		using F = FLaneBlock;
		constexpr bool bMixed = Mix == ELaneMix::Mixed;
		const FVec Zero = Splat(0.0f);
		const FVec One = Splat(1.0f);
		const FVec Heat = Splat(Step.Heat);

		const FVec M0 = Load(B.Lanes(F::Moisture, First));
		FVec M = Add(Sub(M0, Mul(R.Drying, Mul(Load(B.Lanes(F::StepUse, First)), Heat))), R.StepWetting);
		M = Clamp(Max(Load(B.Lanes(F::MoistureFloor, First)), M), Zero, One);

		// In a vector of growing crops only, every lane is growing.
		const FVec Growing = bMixed ? Load(B.Lanes(F::Growing, First)) : Splat(MaskOf(true));
		const FVec Need = Load(B.Lanes(F::WaterNeed, First));
		const FVec WaterOk = Or(R.NoWaterNeed, GreaterEqual(M, Need));
		const FVec SeasonOk = Load(B.Lanes((F::EField)(F::InSeason + Step.Season), First));
		const FVec Thrives = Load(B.Lanes((F::EField)(F::Thrives + Step.Season), First));
		const FVec Grows = bMixed ? And(Growing, And(WaterOk, Thrives)) : And(WaterOk, Thrives);
		const FVec TooDry = AndNot(WaterOk, Growing);

		const FVec G0 = Load(B.Lanes(F::Growth, First));
		const FVec CareSum0 = Load(B.Lanes(F::CareSum, First));
		const FVec CareWeight0 = Load(B.Lanes(F::CareWeight, First));
		const FVec Dry0 = Load(B.Lanes(F::DryHours, First));
		const FVec Season0 = Load(B.Lanes(F::OutOfSeasonHours, First));

		const FVec Gain = Min(Load(B.Lanes(F::StepGain, First)), Sub(One, G0));
		const FVec FullCare = GreaterEqual(M, Load(B.Lanes(F::IdealMoisture, First)));
		FVec Care = One;
		if (Bits(FullCare) != (1 << Width) - 1)
		{
			const FVec PartCare = Add(Mul(Clamp(Div(Sub(M, Need), Load(B.Lanes(F::CareDivisor, First))), Zero, One), Splat(0.45f)), Splat(0.55f));
			Care = Select(FullCare, One, PartCare);
		}

		const FVec G = Select(Grows, Add(G0, Gain), G0);
		const FVec CareSum = Select(Grows, Add(CareSum0, Mul(Care, Gain)), CareSum0);
		const FVec CareWeight = Select(Grows, Add(CareWeight0, Gain), Select(TooDry, Add(CareWeight0, Load(B.Lanes(F::DryStepWeight, First))), CareWeight0));
		const FVec Dry = Select(Grows, Max(Sub(Dry0, R.Step), Zero), Select(TooDry, Add(Dry0, R.Step), Dry0));
		const FVec GrowingOutOfSeason = Select(SeasonOk, Zero, Add(Season0, R.Step));
		const FVec OutOfSeason = bMixed ? Select(Growing, GrowingOutOfSeason, Season0) : GrowingOutOfSeason;

		// Steps that do more than the lanes know how to.
		FVec More = bMixed ? Load(B.Lanes(F::Scalar, First)) : Zero;
		More = Or(More, And(Grows, GreaterEqual(G, Splat(0.99999f))));
		More = Or(More, And(AndNot(SeasonOk, Growing), GreaterEqual(OutOfSeason, Load(B.Lanes(F::WitherSeasonAt, First)))));
		More = Or(More, And(TooDry, GreaterEqual(Dry, Load(B.Lanes(F::WitherDryAt, First)))));

		FVec Ripe0, RipeHours, Empty0, Empty;
		if constexpr (bMixed)
		{
			const FVec Ripe = Load(B.Lanes(F::Ripe, First));
			const FVec EmptyGrows = And(Load(B.Lanes(F::Bare, First)), R.Untills);
			Ripe0 = Load(B.Lanes(F::RipeHours, First));
			RipeHours = Select(Ripe, Add(Ripe0, R.Step), Ripe0);
			Empty0 = Load(B.Lanes(F::EmptyHours, First));
			Empty = Select(EmptyGrows, Add(Empty0, R.Step), Empty0);
			More = Or(More, And(Ripe, GreaterEqual(RipeHours, Load(B.Lanes(F::RotAt, First)))));
			More = Or(More, And(EmptyGrows, GreaterEqual(Empty, R.UntillAt)));
		}
		const int32 MoreBits = Bits(More);

		auto Commit = [&](F::EField Field, FVec New, FVec Old) {
			Store(B.Lanes(Field, First), MoreBits ? Select(More, Old, New) : New);
		};
		Commit(F::Moisture, M, M0);
		Commit(F::Growth, G, G0);
		Commit(F::CareSum, CareSum, CareSum0);
		Commit(F::CareWeight, CareWeight, CareWeight0);
		Commit(F::DryHours, Dry, Dry0);
		Commit(F::OutOfSeasonHours, OutOfSeason, Season0);
		Commit(F::NeedsWater, TooDry, Load(B.Lanes(F::NeedsWater, First)));
		if constexpr (bMixed)
		{
			Commit(F::RipeHours, RipeHours, Ripe0);
			Commit(F::EmptyHours, Empty, Empty0);
		}
		return MoreBits;
	}

	int32 StepLanes(FLaneBlock& B, int32 First, const FLaneRun& R, const FSharedStep& Step)
	{
		using namespace VellmoraLanes;
		const bool bAllGrowing = Bits(Load(B.Lanes(FLaneBlock::Growing, First))) == (1 << Width) - 1;
		return bAllGrowing ? StepLanes<ELaneMix::Growing>(B, First, R, Step) : StepLanes<ELaneMix::Mixed>(B, First, R, Step);
	}

	// A lane's step taken on its cell. True when the cell stopped: its crop died, or its empty soil
	// reverts to untilled ground.
	bool StepLaneCell(FLaneBlock& B, int32 L, const FRunInputs& Run, const FSharedStep& Step, uint8* Outcomes)
	{
		FSteppedCell& Source = *B.Source[L];
		FVellmoraFarmCell& Cell = *Source.Cell;
		StoreLane(B, L);
		uint8 Outcome = StepWith(Cell, Run, Source.In, Step);
		const bool bUntills = Run.UntillAfterHours > 0.0f && !Run.bPreTilled;
		const bool bStops = Cell.CropSlot != 0 ? !Cell.HasLivingCrop() : (bUntills && Cell.EmptyHours >= Run.UntillAfterHours);
		if (bStops)
		{
			Outcome |= StepOutcome::Stopped | (Cell.CropSlot == 0 ? StepOutcome::Removed : 0);
		}
		else
		{
			LoadLane(B, L, Source, Run);
		}
		if (Outcome)
		{
			Outcomes[Source.Position] |= Outcome;
		}
		return bStops;
	}

	// Steps a block of cells through Steps, leaving each cell's outcome in Outcomes (by position).
	void StepBlock(FSteppedCell* Block, int32 Num, const FRunInputs& Run, const FSharedStep* Steps, int32 NumSteps, uint8* Outcomes)
	{
		using VellmoraLanes::Width;
		FLaneBlock B;
		for (int32 Index = 0; Index < Num; ++Index)
		{
			if (!(Outcomes[Block[Index].Position] & StepOutcome::Stopped))
			{
				LoadLane(B, B.Num++, Block[Index], Run);
			}
		}
		for (int32 L = B.Num; L < CellsPerBlock; ++L)
		{
			ClearLane(B, L);
		}
		const FLaneRun R = MakeLaneRun(Run);
		int32 Stopped[CellsPerBlock];
		for (int32 J = 0; J < NumSteps && B.Num > 0; ++J)
		{
			const FSharedStep& Step = Steps[J];
			int32 NumStopped = 0;
			for (int32 First = 0; First < B.Num; First += Width)
			{
				// A new day rolls for weeds and pests: every lane steps on its cell.
				const int32 More = Step.bNewDay ? (1 << Width) - 1 : StepLanes(B, First, R, Step);
				for (int32 Lane = 0; More >> Lane && First + Lane < B.Num; ++Lane)
				{
					if ((More & (1 << Lane)) && StepLaneCell(B, First + Lane, Run, Step, Outcomes))
					{
						Stopped[NumStopped++] = First + Lane;
					}
				}
			}
			// The last lanes move into the places of those that stopped, highest place first.
			while (NumStopped > 0)
			{
				const int32 Place = Stopped[--NumStopped];
				const int32 Last = --B.Num;
				if (Place != Last)
				{
					MoveLane(B, Last, Place);
				}
				else
				{
					ClearLane(B, Last);
				}
			}
		}
		for (int32 L = 0; L < B.Num; ++L)
		{
			StoreLane(B, L);
		}
	}

	// Below this many cell-steps a run stays on the calling thread: waking the workers would cost
	// more than it saves.
	constexpr int64 MinParallelCellSteps = 1 << 18;
	// Steps worked out ahead at a time; a longer run works through its steps in stretches of this.
	constexpr int64 MaxSharedSteps = 65536;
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
	const FRunInputs Run = MakeRunInputs(*this, *F, TerrainOffset, StepHours, Rain);
	const FCellInputs In = MakeCellInputs(GetSlotCrop(Cell.CropSlot), Cell, Run);
	const uint8 Outcome = StepWith(Cell, Run, In, MakeSharedStep(*this, *F, TerrainOffset, Hours, StepHours));
	if (Outcome & StepOutcome::Ripened)
	{
		RipeCells.Add(Cell.Index);
	}
	if (Outcome & StepOutcome::Withered)
	{
		WitheredCells.Add(Cell.Index);
	}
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
	const FRunInputs Run = MakeRunInputs(*this, *F, TerrainOffset, Step, Rain);
	RipeCells.Reset();
	WitheredCells.Reset();

	// Remembered by cell index: listeners later in the run may reshape the array.
	TArray<TPair<int32, uint8>> Before;
	Before.Reserve(Cells.Items.Num());
	TArray<FSteppedCell> Stepped;
	Stepped.Reserve(Cells.Items.Num());
	for (int32 Position = 0; Position < Cells.Items.Num(); ++Position)
	{
		FVellmoraFarmCell& Cell = Cells.Items[Position];
		Before.Emplace(Cell.Index, Cell.Flags);
		if (Cell.CropSlot != 0 || Cell.HasFlag(VellmoraCellFlags::Tilled))
		{
			Stepped.Add({&Cell, Position, MakeCellInputs(GetSlotCrop(Cell.CropSlot), Cell, Run)});
		}
	}
	TArray<uint8> Outcomes;
	Outcomes.SetNumZeroed(Cells.Items.Num());

	// Cells do not depend on one another within a run, so a long catch-up spreads its cells over the
	// worker threads; nothing a step calls leaves the cell, and the events wait for the game thread.
	const int32 NumBlocks = (Stepped.Num() + CellsPerBlock - 1) / CellsPerBlock;
	TArray<FSharedStep> Shared;
	for (int64 From = LastStep; From < End && !Stepped.IsEmpty(); From += MaxSharedSteps)
	{
		// Worked out once per step rather than once per cell-step: none of it differs between cells.
		const int32 NumSteps = (int32)FMath::Min<int64>(End - From, MaxSharedSteps);
		Shared.Reset(NumSteps);
		for (int32 J = 0; J < NumSteps; ++J)
		{
			Shared.Add(MakeSharedStep(*this, *F, TerrainOffset, (double)(From + J) * Step, Step));
		}
		const bool bSerial = (int64)Stepped.Num() * NumSteps < MinParallelCellSteps;
		ParallelFor(NumBlocks, [&](int32 BlockIndex) {
			const int32 First = BlockIndex * CellsPerBlock;
			StepBlock(Stepped.GetData() + First, FMath::Min(CellsPerBlock, Stepped.Num() - First), Run, Shared.GetData(), NumSteps, Outcomes.GetData());
		}, bSerial);
	}

	TArray<int32> Removals;
	for (int32 Position = 0; Position < Outcomes.Num(); ++Position)
	{
		const uint8 Outcome = Outcomes[Position];
		const int32 CellIndex = Cells.Items[Position].Index;
		if (Outcome & StepOutcome::Ripened)
		{
			RipeCells.Add(CellIndex);
		}
		if (Outcome & StepOutcome::Withered)
		{
			WitheredCells.Add(CellIndex);
		}
		if (Outcome & StepOutcome::Removed)
		{
			Removals.Add(CellIndex);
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
