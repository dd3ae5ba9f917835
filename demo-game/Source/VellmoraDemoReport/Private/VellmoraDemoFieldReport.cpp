#include "VellmoraDemoFieldReport.h"

#include "Engine/World.h"
#include "EngineUtils.h"
#include "core/VellmoraFarmCell.h"
#include "core/VellmoraFarmFieldComponent.h"
#include "core/VellmoraFarmSubsystem.h"

AVellmoraDemoFieldReport::AVellmoraDemoFieldReport()
{
	PrimaryActorTick.bCanEverTick = false;
}

FString AVellmoraDemoFieldReport::GetFieldStates() const
{
	UWorld* World = GetWorld();
	if (!World)
	{
		return FString();
	}
	TArray<UVellmoraFarmFieldComponent*> Fields;
	for (TActorIterator<AActor> It(World); It; ++It)
	{
		TArray<UVellmoraFarmFieldComponent*> Found;
		It->GetComponents(Found);
		Fields.Append(Found);
	}
	Fields.Sort([](const UVellmoraFarmFieldComponent& A, const UVellmoraFarmFieldComponent& B) {
		return A.GetOwner()->GetName() < B.GetOwner()->GetName();
	});

	const double Hours = UVellmoraFarmSubsystem::GetFarmHoursNow(this);
	FString Report;
	for (const UVellmoraFarmFieldComponent* Field : Fields)
	{
		int32 Tilled = 0, Bare = 0, Growing = 0, Thirsty = 0, Ripe = 0, Dead = 0, Weedy = 0;
		double GrowthSum = 0.0;
		for (const FVellmoraFarmCell& Cell : Field->GetCellEntries())
		{
			Tilled += Cell.HasFlag(VellmoraCellFlags::Tilled) ? 1 : 0;
			Weedy += Cell.HasFlag(VellmoraCellFlags::Weeds) ? 1 : 0;
			if (Cell.CropSlot == 0)
			{
				Bare += Cell.HasFlag(VellmoraCellFlags::Tilled) ? 1 : 0;
			}
			else if (!Cell.HasLivingCrop())
			{
				++Dead;
			}
			else if (Cell.HasFlag(VellmoraCellFlags::Ripe))
			{
				++Ripe;
			}
			else
			{
				++(Cell.HasFlag(VellmoraCellFlags::NeedsWater) ? Thirsty : Growing);
				GrowthSum += Field->GetGrowthAt(Cell, Hours);
			}
		}
		const int32 Unripe = Growing + Thirsty;
		if (!Report.IsEmpty())
		{
			Report += TEXT(" | ");
		}
		Report += FString::Printf(TEXT("%s: tilled=%d bare=%d growing=%d thirsty=%d ripe=%d dead=%d weeds=%d growth=%d%%"),
			*Field->GetOwner()->GetName(), Tilled, Bare, Growing, Thirsty, Ripe, Dead, Weedy,
			Unripe > 0 ? FMath::RoundToInt(100.0 * GrowthSum / Unripe) : 0);
	}
	return Report;
}
