/*
 * Describes the farm as a single line of text and tries out saving and loading on slots of its
 * own. The state methods gather components in a fixed order and join their parts with bars, which
 * makes two readings comparable as plain strings. LoadDamagedCopy depends on that, and on an
 * earlier SaveFarm, since it cuts a copy of that save. Nothing here ticks; the work is done when a
 * method is called.
 */
#include "VellmoraDemoFieldReport.h"

#include "Engine/World.h"
#include "EngineUtils.h"
#include "Kismet/GameplayStatics.h"
#include "core/VellmoraFarmCell.h"
#include "core/VellmoraFarmFieldComponent.h"
#include "core/VellmoraFarmSaveGame.h"
#include "core/VellmoraFarmSubsystem.h"
#include "core/VellmoraFarmingLibrary.h"
#include "farmer/VellmoraFarmCompostComponent.h"
#include "farmer/VellmoraFarmSprinklerComponent.h"
#include "farmer/VellmoraFarmWaterSourceComponent.h"

namespace
{
	// The demo's own slot; the farm builds no slot name of its own.
	const FString DemoSlot(TEXT("DemoFarm"));
	// A slot apart from the good save, so that writing the cut copy leaves that one whole.
	const FString DamagedSlot(TEXT("DemoFarmDamaged"));

	// Every component of a class in the world, by owner name, so each machine lists them alike.
	template <class TComponent>
	TArray<TComponent*> ComponentsByOwnerName(UWorld* World)
	{
		TArray<TComponent*> Out;
		for (TActorIterator<AActor> It(World); It; ++It)
		{
			TArray<TComponent*> Found;
			It->GetComponents(Found);
			Out.Append(Found);
		}
		// Sort hands the predicate references even though the array holds pointers. It is not
		// stable: two components on one actor may come in either order.
		Out.Sort([](const TComponent& A, const TComponent& B) { return A.GetOwner()->GetName() < B.GetOwner()->GetName(); });
		return Out;
	}

	void AddPart(FString& Report, const FString& Part)
	{
		if (!Report.IsEmpty())
		{
			Report += TEXT(" | ");
		}
		Report += Part;
	}
}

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
	const TArray<UVellmoraFarmFieldComponent*> Fields = ComponentsByOwnerName<UVellmoraFarmFieldComponent>(World);

	// Read once, so the growth of all fields is worked out for the same moment.
	const double Hours = UVellmoraFarmSubsystem::GetFarmHoursNow(this);
	FString Report;
	for (const UVellmoraFarmFieldComponent* Field : Fields)
	{
		int32 Tilled = 0, Bare = 0, Growing = 0, Thirsty = 0, Ripe = 0, Dead = 0, Weedy = 0, Irrigated = 0;
		double GrowthSum = 0.0;
		for (const FVellmoraFarmCell& Cell : Field->GetCellEntries())
		{
			Tilled += Cell.HasFlag(VellmoraCellFlags::Tilled) ? 1 : 0;
			Weedy += Cell.HasFlag(VellmoraCellFlags::Weeds) ? 1 : 0;
			Irrigated += Cell.HasFlag(VellmoraCellFlags::Irrigated) ? 1 : 0;
			// From here each cell takes one branch: no crop, dead, ripe or unripe. The three
			// counts above are separate and can overlap with these. A cell without a crop counts
			// as bare only if it is tilled.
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
				// The conditional picks which counter to raise; thirsty crops add to the growth
				// sum as well.
				++(Cell.HasFlag(VellmoraCellFlags::NeedsWater) ? Thirsty : Growing);
				GrowthSum += Field->GetGrowthAt(Cell, Hours);
			}
		}
		// The average covers unripe crops only: a growing one at 0.25 and a thirsty one at 0.75
		// give 100 * 1.0 / 2 = 50%. When none are left it shows 0, so a field that has ripened
		// completely reads growth=0%.
		const int32 Unripe = Growing + Thirsty;
		AddPart(Report, FString::Printf(TEXT("%s: tilled=%d bare=%d growing=%d thirsty=%d ripe=%d dead=%d weeds=%d growth=%d%% irrigated=%d"),
			*Field->GetOwner()->GetName(), Tilled, Bare, Growing, Thirsty, Ripe, Dead, Weedy,
			Unripe > 0 ? FMath::RoundToInt(100.0 * GrowthSum / Unripe) : 0, Irrigated));
	}
	return Report;
}

FString AVellmoraDemoFieldReport::GetFarmObjectStates() const
{
	UWorld* World = GetWorld();
	if (!World)
	{
		return FString();
	}
	FString Report;
	for (const UVellmoraFarmWaterSourceComponent* Source : ComponentsByOwnerName<UVellmoraFarmWaterSourceComponent>(World))
	{
		AddPart(Report, Source->bInfinite ? FString::Printf(TEXT("%s: endless"), *Source->GetOwner()->GetName())
										  : FString::Printf(TEXT("%s: water=%.2f"), *Source->GetOwner()->GetName(), Source->GetStoredWater()));
	}
	for (const UVellmoraFarmSprinklerComponent* Sprinkler : ComponentsByOwnerName<UVellmoraFarmSprinklerComponent>(World))
	{
		// A sprinkler that is switched on but not watering is reported as dry, which keeps it
		// apart from one that is off.
		const TCHAR* State = !Sprinkler->bRunning ? TEXT("off") : Sprinkler->IsWatering() ? TEXT("watering") : TEXT("dry");
		AddPart(Report, FString::Printf(TEXT("%s: %s"), *Sprinkler->GetOwner()->GetName(), State));
	}
	for (const UVellmoraFarmCompostComponent* Bin : ComponentsByOwnerName<UVellmoraFarmCompostComponent>(World))
	{
		AddPart(Report, FString::Printf(TEXT("%s: inside=%d ready=%d progress=%d%%"), *Bin->GetOwner()->GetName(), Bin->GetItemsInside(),
							Bin->GetCompostReady(), FMath::RoundToInt(100.0f * Bin->GetProgress())));
	}
	return Report;
}

FString AVellmoraDemoFieldReport::GetFarmState() const
{
	return FString::Printf(TEXT("day %d %s | %s | %s"), UVellmoraFarmingLibrary::GetFarmDay(this),
		*UVellmoraFarmingLibrary::FormatTimeOfDay(UVellmoraFarmingLibrary::GetFarmHourOfDay(this)).ToString(), *GetFieldStates(), *GetFarmObjectStates());
}

FString AVellmoraDemoFieldReport::SaveFarm()
{
	if (!UVellmoraFarmingLibrary::SaveFarmToSlot(this, DemoSlot, 0))
	{
		return FString::Printf(TEXT("saved=false reason=\"%s\""), *UVellmoraFarmingLibrary::GetLastFarmSaveError().ToString());
	}
	TArray<uint8> Bytes;
	// Reads the slot back, so the size and the counts describe what was stored and not what was
	// meant to be. If the save cannot be read as a farm save, fields and cells stay 0.
	UGameplayStatics::LoadDataFromSlot(Bytes, DemoSlot, 0);
	int32 Fields = 0, Cells = 0;
	if (const UVellmoraFarmSaveGame* Save = Cast<UVellmoraFarmSaveGame>(UGameplayStatics::LoadGameFromSlot(DemoSlot, 0)))
	{
		Fields = Save->Data.Fields.Num();
		for (const FVellmoraFarmFieldSaveData& Field : Save->Data.Fields)
		{
			Cells += Field.Cells.Num();
		}
	}
	return FString::Printf(TEXT("saved=true bytes=%d fields=%d cells=%d"), Bytes.Num(), Fields, Cells);
}

FString AVellmoraDemoFieldReport::LoadFarm()
{
	return UVellmoraFarmingLibrary::LoadFarmFromSlot(this, DemoSlot, 0)
		? FString(TEXT("loaded=true"))
		: FString::Printf(TEXT("loaded=false reason=\"%s\""), *UVellmoraFarmingLibrary::GetLastFarmSaveError().ToString());
}

FString AVellmoraDemoFieldReport::LoadDamagedCopy()
{
	// Checked first, so a client neither writes the damaged slot nor tries to load it.
	if (GetNetMode() == NM_Client)
	{
		return TEXT("not tried on a client");
	}
	TArray<uint8> Bytes;
	if (!UGameplayStatics::LoadDataFromSlot(Bytes, DemoSlot, 0))
	{
		return TEXT("no save to copy");
	}
	const int32 Whole = Bytes.Num();
	// Integer division: 1001 bytes are cut to 500.
	Bytes.SetNum(Whole / 2);
	UGameplayStatics::SaveDataToSlot(Bytes, DamagedSlot, 0);
	// Taken right before the load and compared in the same call, so no tick comes between to
	// change the farm. The comparison sees only what the text shows: a change lost in rounding
	// still reads as unchanged.
	const FString Before = GetFarmState();
	const bool bLoaded = UVellmoraFarmingLibrary::LoadFarmFromSlot(this, DamagedSlot, 0);
	return FString::Printf(TEXT("copy cut to %d of %d bytes: loaded=%s reason=\"%s\" farm unchanged=%s"), Bytes.Num(), Whole, bLoaded ? TEXT("true") : TEXT("false"),
		*UVellmoraFarmingLibrary::GetLastFarmSaveError().ToString(), GetFarmState() == Before ? TEXT("yes") : TEXT("no"));
}
