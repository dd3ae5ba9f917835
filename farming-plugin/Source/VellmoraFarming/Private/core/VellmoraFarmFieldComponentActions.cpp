// Cell checks and actions. Those the starting state needs are built; the rest are stubs until
// they are.

#include "core/VellmoraFarmFieldComponent.h"

#include "core/VellmoraCropDefinition.h"
#include "core/VellmoraFarmSubsystem.h"

#define LOCTEXT_NAMESPACE "VellmoraFarming"

bool UVellmoraFarmFieldComponent::IsCellUsable(int32 CellIndex, FText& Reason) const
{
	if (!IsValidCellIndex(CellIndex))
	{
		Reason = LOCTEXT("OutsideField", "Outside the field");
		return false;
	}
	const uint8 Code = CellBlockers.IsValidIndex(CellIndex) ? CellBlockers[CellIndex] : VellmoraGroundCodes::Usable;
	switch (Code)
	{
	case VellmoraGroundCodes::Missing:
		Reason = LOCTEXT("NoGround", "No ground here");
		return false;
	case VellmoraGroundCodes::TooSteep:
		Reason = LOCTEXT("TooSteep", "Too steep to farm");
		return false;
	case VellmoraGroundCodes::Blocked:
		Reason = LOCTEXT("Blocked", "Something is in the way");
		return false;
	default:
		return true;
	}
}

bool UVellmoraFarmFieldComponent::CanTill(int32 CellIndex, FText& Reason) const
{
	if (!IsCellUsable(CellIndex, Reason))
	{
		return false;
	}
	const FVellmoraFarmCell* Cell = FindCellEntry(CellIndex);
	if (!Cell)
	{
		return true;
	}
	if (Cell->HasFlag(VellmoraCellFlags::Tilled))
	{
		Reason = LOCTEXT("AlreadyTilled", "Already tilled");
		return false;
	}
	if (Cell->CropSlot != 0)
	{
		Reason = LOCTEXT("SomethingGrows", "Something grows here");
		return false;
	}
	return true;
}

bool UVellmoraFarmFieldComponent::CanPlant(int32 CellIndex, UVellmoraCropDefinition* Crop, FText& Reason) const
{
	return false;
}

bool UVellmoraFarmFieldComponent::CanHarvest(int32 CellIndex, const TArray<FName>& ToolTags, FText& Reason) const
{
	return false;
}

bool UVellmoraFarmFieldComponent::CanFertilize(int32 CellIndex, FText& Reason) const
{
	return false;
}

bool UVellmoraFarmFieldComponent::TillCell(int32 CellIndex, AActor* Tiller)
{
	FText Reason;
	if (!HasFieldAuthority() || !CanTill(CellIndex, Reason))
	{
		return false;
	}
	const double Now = UVellmoraFarmSubsystem::GetFarmHoursNow(this);
	SimulateTo(Now, false);
	FVellmoraFarmCell& Cell = AddCellEntry(CellIndex);
	Cell.SetFlag(VellmoraCellFlags::Tilled, true);
	Cell.EmptyHours = 0.0f;
	SyncCell(Cell, Now);
	RefreshCellVisual(CellIndex);
	BroadcastCellChanged(CellIndex);
	return true;
}

bool UVellmoraFarmFieldComponent::PlantCrop(int32 CellIndex, UVellmoraCropDefinition* Crop, AActor* Planter)
{
	return false;
}

bool UVellmoraFarmFieldComponent::WaterCell(int32 CellIndex, float Moisture)
{
	return false;
}

bool UVellmoraFarmFieldComponent::FertilizeCell(int32 CellIndex, float Amount)
{
	return false;
}

bool UVellmoraFarmFieldComponent::HarvestCell(int32 CellIndex, AActor* Harvester, TArray<FVellmoraFarmItemAmount>& OutYields, EVellmoraCropQuality& OutQuality)
{
	return false;
}

bool UVellmoraFarmFieldComponent::ClearCell(int32 CellIndex, TArray<FVellmoraFarmItemAmount>& OutYields)
{
	return false;
}

bool UVellmoraFarmFieldComponent::PullWeeds(int32 CellIndex)
{
	return false;
}

bool UVellmoraFarmFieldComponent::RemovePests(int32 CellIndex)
{
	return false;
}

bool UVellmoraFarmFieldComponent::ResetCell(int32 CellIndex)
{
	return false;
}

void UVellmoraFarmFieldComponent::ResetField()
{
}

void UVellmoraFarmFieldComponent::MulticastFeedback_Implementation(int32 CellIndex, EVellmoraFarmFeedback Feedback, AActor* Instigator, UStaticMesh* PopMesh)
{
}

uint8 UVellmoraFarmFieldComponent::AcquireCropSlot(UVellmoraCropDefinition* Crop)
{
	if (!Crop)
	{
		return 0;
	}
	const int32 Existing = CropTable.Find(Crop);
	if (Existing != INDEX_NONE)
	{
		return (uint8)(Existing + 1);
	}
	if (CropTable.Num() < 254)
	{
		CropTable.Add(Crop);
		return (uint8)CropTable.Num();
	}
	for (int32 Slot = 1; Slot <= CropTable.Num(); ++Slot)
	{
		const bool bUsed = Cells.Items.ContainsByPredicate([Slot](const FVellmoraFarmCell& Cell) { return Cell.CropSlot == Slot; });
		if (!bUsed)
		{
			CropTable[Slot - 1] = Crop;
			return (uint8)Slot;
		}
	}
	return 0;
}

bool UVellmoraFarmFieldComponent::HasPlantSpacing(int32 CellIndex, int32 SpacingCells, int32 IgnoreCellIndex) const
{
	const int32 Width = FMath::Max(Columns, 1);
	const int32 Column = CellIndex % Width;
	const int32 Row = CellIndex / Width;
	for (const FVellmoraFarmCell& Other : Cells.Items)
	{
		if (Other.Index == CellIndex || Other.Index == IgnoreCellIndex || Other.CropSlot == 0)
		{
			continue;
		}
		const int32 Distance = FMath::Max(FMath::Abs(Other.Index % Width - Column), FMath::Abs(Other.Index / Width - Row));
		if (Distance > 3)
		{
			continue;
		}
		const UVellmoraCropDefinition* OtherCrop = GetSlotCrop(Other.CropSlot);
		const int32 Needed = FMath::Max(SpacingCells, OtherCrop ? OtherCrop->SpacingCells : 0);
		if (Distance <= Needed)
		{
			return false;
		}
	}
	return true;
}

#undef LOCTEXT_NAMESPACE
