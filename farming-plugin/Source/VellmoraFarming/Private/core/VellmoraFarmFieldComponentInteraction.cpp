// Cell lookup and hand interaction. Only what the starting state reads (whether a cell is tilled)
// is built; the rest are stubs until they are.

#include "core/VellmoraFarmFieldComponent.h"

FVellmoraFarmCellInfo UVellmoraFarmFieldComponent::GetCellInfo(int32 CellIndex) const
{
	FVellmoraFarmCellInfo Info;
	if (!IsValidCellIndex(CellIndex))
	{
		return Info;
	}
	Info.bValid = true;
	Info.CellIndex = CellIndex;
	Info.Location = GetCellLocation(CellIndex);
	if (const FVellmoraFarmCell* Cell = FindCellEntry(CellIndex))
	{
		Info.bTilled = Cell->HasFlag(VellmoraCellFlags::Tilled);
	}
	return Info;
}

bool UVellmoraFarmFieldComponent::FindCellAlongRay(FVector Start, FVector Direction, float Length, int32& OutCellIndex, FVector& OutLocation) const
{
	OutCellIndex = -1;
	return false;
}

int32 UVellmoraFarmFieldComponent::GetPlantCount() const
{
	return 0;
}

int32 UVellmoraFarmFieldComponent::GetDrawnInstanceCount() const
{
	return 0;
}

bool UVellmoraFarmFieldComponent::VellmoraGetInteraction(APawn* Interactor, FText& Prompt)
{
	return false;
}

void UVellmoraFarmFieldComponent::VellmoraInteract(APawn* Interactor)
{
}
