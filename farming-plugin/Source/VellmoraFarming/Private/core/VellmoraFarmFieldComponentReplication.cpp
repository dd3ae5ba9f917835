// Publishing a field's cells to clients, and what clients extrapolate from them.

#include "core/VellmoraFarmFieldComponent.h"
#include "core/VellmoraFarmCell.h"

#include "core/VellmoraCropDefinition.h"
#include "core/VellmoraFarmSettings.h"
#include "core/VellmoraFarmSubsystem.h"

#include "core/VellmoraFarmFieldComponentInternal.h"

#include <cmath>

namespace
{
	// Round half up, then clamp; NaN reads as 0 so a bad server value never becomes a wild byte.
	double QuantizeTo(float Value, double Scale)
	{
		const double Scaled = std::floor(double(Value) * Scale + 0.5);
		if (!(Scaled > 0.0))
		{
			return 0.0;
		}
		return Scaled < Scale ? Scaled : Scale;
	}

	// Extrapolation from a base value along a rate; a value that cannot be represented keeps the base.
	double Extrapolate(double Base, double Elapsed, double Rate)
	{
		const double Value = Base + Elapsed * Rate;
		return std::isfinite(Value) ? Value : Base;
	}

	double ElapsedSince(double Hours, float SyncHours)
	{
		const double Elapsed = Hours - double(SyncHours);
		return Elapsed > 0.0 ? Elapsed : 0.0;
	}

	constexpr float MaxExtrapolatedGrowth = 0.999f;
	constexpr double ResyncAfterHours = 12.0;

	// A cell evolving as its clients predict is still resent within twelve hours of its last sync. A
	// field synced all at once (begin play, a catch-up, a load) would then resend every cell in the
	// same hour, so a field of many cells resends them in groups instead, each group on its own
	// twelve-hour grid, the grids evenly spaced: a field of 64 x 64 cells resends a twelfth of them
	// each hour. Each group carries enough cells to be worth a message of its own, so small fields
	// keep resending all their resting cells together.
	constexpr int32 CellsPerResendGroup = 48;
	constexpr int32 MaxResendGroups = 12;

	// Whether a grid line of the cell's group lies after SyncHours and at or before Hours.
	bool PassedResendLine(int32 CellIndex, int32 Groups, float SyncHours, double Hours)
	{
		// The golden ratio spreads the indices evenly over the groups.
		constexpr double GoldenRatioFraction = 0.6180339887498949;
		const double Share = double(CellIndex) * GoldenRatioFraction;
		const double Group = std::floor((Share - std::floor(Share)) * Groups);
		const double Offset = Group * ResyncAfterHours / Groups;
		return std::floor((Hours + Offset) / ResyncAfterHours) > std::floor((double(SyncHours) + Offset) / ResyncAfterHours);
	}
}

uint8 UVellmoraFarmFieldComponent::QuantizeUnit(float Value)
{
	return uint8(QuantizeTo(Value, 255.0));
}

uint16 UVellmoraFarmFieldComponent::QuantizeGrowth(float Value)
{
	return uint16(QuantizeTo(Value, 65535.0));
}

float UVellmoraFarmFieldComponent::GetGrowthAt(const FVellmoraFarmCell& Cell, double Hours) const
{
	if (Cell.Flags & VellmoraCellFlags::Ripe)
	{
		return 1.0f;
	}
	const double Growth = Extrapolate(Cell.GrowthQ / 65535.0, ElapsedSince(Hours, Cell.SyncHours), Cell.GrowthPerHour);
	return float(FMath::Clamp(Growth, 0.0, double(MaxExtrapolatedGrowth)));
}

float UVellmoraFarmFieldComponent::GetMoistureAt(const FVellmoraFarmCell& Cell, double Hours) const
{
	const double Moisture = Extrapolate(Cell.MoistureQ / 255.0, ElapsedSince(Hours, Cell.SyncHours), Cell.MoisturePerHour);
	return float(FMath::Clamp(Moisture, 0.0, 1.0));
}

void UVellmoraFarmFieldComponent::SyncCell(FVellmoraFarmCell& Cell, double Hours)
{
	Cell.GrowthQ = QuantizeGrowth(Cell.Growth);
	Cell.MoistureQ = QuantizeUnit(Cell.Moisture);
	Cell.FertilityQ = QuantizeUnit(Cell.Fertility);
	// A crop that has gained nothing yet counts as fairly cared for.
	const float Care = Cell.CareWeight > 0.0001f ? Cell.CareSum / Cell.CareWeight : 0.75f;
	Cell.CareQ = QuantizeUnit(Care);
	Cell.HarvestCountQ = uint8(FMath::Clamp(Cell.HarvestCount, 0, 255));
	Cell.SyncHours = float(Hours);
	Cell.GrowthPerHour = ComputeGrowthRate(Cell, Hours);

	// The moisture law of one simulation step, per hour, so clients dry and wet the soil as the server does.
	const UVellmoraFarmSettings* Settings = UVellmoraFarmSettings::Get();
	const UVellmoraCropDefinition* Crop = GetSlotCrop(Cell.CropSlot);
	const bool bDead = (Cell.Flags & (VellmoraCellFlags::Withered | VellmoraCellFlags::Rotten)) != 0;
	const float Use = Crop && !bDead ? Crop->WaterUse : VellmoraFieldInternal::BareSoilWaterUse;
	const float Heat = VellmoraFieldInternal::HeatDryingFactor(GetTemperatureAt(Hours), *Settings);
	const float Rain = GetFieldRainIntensity();
	float MoistureRate = Rain * Settings->RainWettingPerHour - Settings->DryingPerHour * DryingMultiplier * (Heat * Use);
	if ((Cell.Flags & VellmoraCellFlags::Irrigated) && Cell.Moisture <= Cell.IrrigationLevel + 0.01f)
	{
		// Held at the sprinklers' floor: clients must not dry it below what the server keeps.
		MoistureRate = FMath::Max(MoistureRate, 0.0f);
	}
	Cell.MoisturePerHour = MoistureRate;
	Cells.MarkItemDirty(Cell);
}

bool UVellmoraFarmFieldComponent::NeedsCellSync(const FVellmoraFarmCell& Cell, double Hours) const
{
	// Every rule compares the client's extrapolation with what a fresh sync would let it show, not with
	// the exact value: a client never sees growth 1 without the ripe flag, nor values outside the
	// quantised range, and a cell that rests on such a value would otherwise be resent on every run.
	const bool bRipe = (Cell.Flags & VellmoraCellFlags::Ripe) != 0;
	const float ShownGrowth = GetGrowthAt(Cell, Hours);
	const float SyncedGrowth = bRipe ? 1.0f : FMath::Min(QuantizeGrowth(Cell.Growth) / 65535.0f, MaxExtrapolatedGrowth);
	const UVellmoraCropDefinition* Crop = GetSlotCrop(Cell.CropSlot);
	if (Crop && Crop->GetStageIndex(SyncedGrowth) != Crop->GetStageIndex(ShownGrowth))
	{
		return true;
	}
	if (FMath::Abs(ShownGrowth - SyncedGrowth) > 0.01f)
	{
		return true;
	}
	if (FMath::Abs(GetMoistureAt(Cell, Hours) - QuantizeUnit(Cell.Moisture) / 255.0f) > 0.05f)
	{
		return true;
	}
	if (FMath::Abs(ComputeGrowthRate(Cell, Hours) - Cell.GrowthPerHour) > FMath::Max(0.05f * Cell.GrowthPerHour, 0.00001f))
	{
		return true;
	}
	if (FMath::Abs(QuantizeUnit(Cell.Fertility) / 255.0f - Cell.FertilityQ / 255.0f) > 0.02f)
	{
		return true;
	}
	if (Hours - double(Cell.SyncHours) > ResyncAfterHours)
	{
		return true;
	}
	const int32 Groups = FMath::Clamp(Cells.Items.Num() / CellsPerResendGroup, 1, MaxResendGroups);
	return Groups > 1 && PassedResendLine(Cell.Index, Groups, Cell.SyncHours, Hours);
}

void UVellmoraFarmFieldComponent::MarkCellChanged(FVellmoraFarmCell& Cell, bool bRefreshVisual)
{
	// Only the server holds the exact values a sync reads; on a client they are all 0.
	if (!HasFieldAuthority())
	{
		return;
	}
	const int32 CellIndex = Cell.Index;
	SyncCell(Cell, UVellmoraFarmSubsystem::GetFarmHoursNow(this));
	if (bRefreshVisual)
	{
		RefreshCellVisual(CellIndex);
	}
	BroadcastCellChanged(CellIndex);
}

void UVellmoraFarmFieldComponent::ForceResync()
{
	if (!HasFieldAuthority())
	{
		return;
	}
	const double Hours = UVellmoraFarmSubsystem::GetFarmHoursNow(this);
	for (FVellmoraFarmCell& Cell : Cells.Items)
	{
		SyncCell(Cell, Hours);
	}
	Cells.MarkArrayDirty();
}

namespace
{
	// Rates and times arrive from the network; a non-finite one would poison every extrapolation.
	void SanitizeReceived(FVellmoraFarmCell& Cell)
	{
		for (float* Value : {&Cell.SyncHours, &Cell.GrowthPerHour, &Cell.MoisturePerHour})
		{
			if (!std::isfinite(*Value))
			{
				*Value = 0.0f;
			}
		}
	}
}

void FVellmoraFarmCell::PostReplicatedAdd(const FVellmoraFarmCellArray& InArraySerializer)
{
	if (InArraySerializer.Owner)
	{
		SanitizeReceived(*this);
		InArraySerializer.Owner->HandleReplicatedCellItem(*this, false);
	}
}

void FVellmoraFarmCell::PostReplicatedChange(const FVellmoraFarmCellArray& InArraySerializer)
{
	PostReplicatedAdd(InArraySerializer);
}

void FVellmoraFarmCell::PreReplicatedRemove(const FVellmoraFarmCellArray& InArraySerializer)
{
	if (InArraySerializer.Owner)
	{
		InArraySerializer.Owner->HandleReplicatedCellItem(*this, true);
	}
}
