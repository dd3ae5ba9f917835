// The field's save record: what a save slot and the persistence store keep of a field, and the
// way back.

#include "core/VellmoraFarmFieldComponent.h"

#include "Engine/Level.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "Misc/PackageName.h"
#include "UObject/Package.h"
#include "core/VellmoraCropDatabase.h"
#include "core/VellmoraCropDefinition.h"
#include "core/VellmoraFarmManager.h"
#include "core/VellmoraFarmSubsystem.h"

#include "core/VellmoraFarmFieldComponentInternal.h"

DEFINE_LOG_CATEGORY_STATIC(LogVellmoraFieldSave, Log, All);

namespace
{
	// What a loaded cell without a crop keeps of its flags.
	constexpr uint8 FlagsWithoutCrop = VellmoraCellFlags::Tilled | VellmoraCellFlags::Weeds | VellmoraCellFlags::Irrigated;

	// Saves come from outside: a number that is not finite would poison every later step.
	float Finite(float Value)
	{
		return FMath::IsFinite(Value) ? Value : 0.0f;
	}

	UVellmoraCropDefinition* FindDatabaseCrop(UVellmoraFarmSubsystem* Subsystem, FName CropId)
	{
		const UVellmoraCropDatabase* Database = Subsystem && !CropId.IsNone() ? Subsystem->GetCropDatabase() : nullptr;
		if (!Database)
		{
			return nullptr;
		}
		for (UVellmoraCropDefinition* Crop : Database->Crops)
		{
			if (Crop && Crop->GetCropId() == CropId)
			{
				return Crop;
			}
		}
		return nullptr;
	}
}

FString VellmoraFieldInternal::MapShortNameOf(const ULevel* Level)
{
	const UPackage* Package = Level ? Level->GetOutermost() : nullptr;
	return Package ? UWorld::RemovePIEPrefix(FPackageName::GetShortName(Package->GetName())) : FString();
}

FString VellmoraFieldInternal::MapShortNameOf(const AActor* Owner)
{
	return MapShortNameOf(Owner ? Owner->GetLevel() : nullptr);
}

FVellmoraFarmFieldSaveData UVellmoraFarmFieldComponent::GetFieldSaveData()
{
	FVellmoraFarmFieldSaveData Record;
	Record.FieldId = GetResolvedFieldId();
	const double Now = UVellmoraFarmSubsystem::GetFarmHoursNow(this);
	if (HasFieldAuthority())
	{
		SimulateTo(Now, false);
	}
	Record.SimulatedHours = LastStep == INT64_MIN ? Now : (double)LastStep * (double)GetStepHours();

	// One path and id per crop table slot rather than per cell.
	TArray<TPair<FSoftObjectPath, FName>> SlotCrops;
	SlotCrops.SetNum(CropTable.Num());
	for (int32 Slot = 0; Slot < CropTable.Num(); ++Slot)
	{
		if (const UVellmoraCropDefinition* Crop = CropTable[Slot])
		{
			SlotCrops[Slot] = TPair<FSoftObjectPath, FName>(FSoftObjectPath(Crop), Crop->GetCropId());
		}
	}

	Record.Cells.Reserve(Cells.Items.Num());
	for (const FVellmoraFarmCell& Cell : Cells.Items)
	{
		FVellmoraFarmCellSaveData& Saved = Record.Cells.AddDefaulted_GetRef();
		Saved.CellIndex = Cell.Index;
		Saved.GroundZ = Cell.GroundZ;
		Saved.Flags = Cell.Flags;
		if (Cell.CropSlot != 0 && SlotCrops.IsValidIndex(Cell.CropSlot - 1) && CropTable[Cell.CropSlot - 1])
		{
			Saved.Crop = SlotCrops[Cell.CropSlot - 1].Key;
			Saved.CropId = SlotCrops[Cell.CropSlot - 1].Value;
		}
		Saved.Growth = Cell.Growth;
		Saved.Moisture = Cell.Moisture;
		Saved.Fertility = Cell.Fertility;
		Saved.DryHours = Cell.DryHours;
		Saved.RipeHours = Cell.RipeHours;
		Saved.OutOfSeasonHours = Cell.OutOfSeasonHours;
		Saved.CareSum = Cell.CareSum;
		Saved.CareWeight = Cell.CareWeight;
		Saved.PestHours = Cell.PestHours;
		Saved.EmptyHours = Cell.EmptyHours;
		Saved.HarvestCount = Cell.HarvestCount;
		Saved.Seed = Cell.Seed;
	}
	return Record;
}

void UVellmoraFarmFieldComponent::LoadFieldSaveData(const FVellmoraFarmFieldSaveData& Data)
{
	if (!HasFieldAuthority())
	{
		return;
	}
	RemoveAllCellEntries();
	UVellmoraFarmSubsystem* Subsystem = UVellmoraFarmSubsystem::Get(this);
	const int32 Count = GetCellCount();

	// Records are looked up by path once per distinct crop, not once per cell.
	TMap<FSoftObjectPath, UVellmoraCropDefinition*> CropsByPath;
	TMap<FName, UVellmoraCropDefinition*> CropsById;
	auto ResolveCrop = [&](const FVellmoraFarmCellSaveData& Saved) -> UVellmoraCropDefinition* {
		UVellmoraCropDefinition* Crop = nullptr;
		if (!Saved.Crop.IsNull())
		{
			if (UVellmoraCropDefinition** Known = CropsByPath.Find(Saved.Crop))
			{
				Crop = *Known;
			}
			else
			{
				Crop = Cast<UVellmoraCropDefinition>(Saved.Crop.TryLoad());
				CropsByPath.Add(Saved.Crop, Crop);
			}
		}
		if (!Crop && !Saved.CropId.IsNone())
		{
			if (UVellmoraCropDefinition** Known = CropsById.Find(Saved.CropId))
			{
				Crop = *Known;
			}
			else
			{
				Crop = FindDatabaseCrop(Subsystem, Saved.CropId);
				CropsById.Add(Saved.CropId, Crop);
			}
		}
		return Crop;
	};

	// The entries are built here rather than one AddCellEntry at a time: the array starts empty, so
	// only a record naming a cell twice finds an entry, and this table answers that.
	TArray<int32> PositionOfCell;
	PositionOfCell.Init(INDEX_NONE, Count);
	TArray<FVellmoraFarmCell>& Items = Cells.Items;
	Items.Reserve(Data.Cells.Num());
	for (const FVellmoraFarmCellSaveData& Saved : Data.Cells)
	{
		if (Saved.CellIndex < 0 || Saved.CellIndex >= Count)
		{
			continue;
		}
		int32& Position = PositionOfCell[Saved.CellIndex];
		if (Position == INDEX_NONE)
		{
			Position = Items.Num();
			Items.AddDefaulted_GetRef().Index = (uint16)Saved.CellIndex;
		}
		FVellmoraFarmCell& Cell = Items[Position];

		Cell.GroundZ = (int16)FMath::Clamp(Saved.GroundZ, -32000, 32000);
		if (bFollowGround && GroundHeights.IsValidIndex(Saved.CellIndex) && CellBlockers.IsValidIndex(Saved.CellIndex) &&
			CellBlockers[Saved.CellIndex] != VellmoraGroundCodes::Missing)
		{
			Cell.GroundZ = GroundHeights[Saved.CellIndex];
		}
		Cell.Flags = Saved.Flags;

		const uint8 Slot = AcquireCropSlot(ResolveCrop(Saved));
		Cell.CropSlot = Slot;
		if (Slot == 0)
		{
			// Also when the crop exists but the table has no room: a cell without a crop must not
			// look ripe, dead or infested.
			Cell.Flags &= FlagsWithoutCrop;
		}

		Cell.Growth = Finite(Saved.Growth);
		Cell.Moisture = Finite(Saved.Moisture);
		Cell.Fertility = Finite(Saved.Fertility);
		Cell.DryHours = Finite(Saved.DryHours);
		Cell.RipeHours = Finite(Saved.RipeHours);
		Cell.OutOfSeasonHours = Finite(Saved.OutOfSeasonHours);
		Cell.CareSum = Finite(Saved.CareSum);
		Cell.CareWeight = Finite(Saved.CareWeight);
		Cell.PestHours = Finite(Saved.PestHours);
		Cell.EmptyHours = Finite(Saved.EmptyHours);
		Cell.HarvestCount = FMath::Max(Saved.HarvestCount, 0);
		Cell.Seed = Saved.Seed;
		Cell.Variation = (uint16)((uint32)Saved.Seed & 0xFFFFu);
	}

	// Cells that hold neither a crop nor tilled soil have no entry.
	TArray<int32> Dropped;
	for (int32 Position = Items.Num() - 1; Position >= 0; --Position)
	{
		if (Items[Position].CropSlot == 0 && !Items[Position].HasFlag(VellmoraCellFlags::Tilled))
		{
			Dropped.Add(Items[Position].Index);
			Items.RemoveAtSwap(Position);
		}
	}
	for (FVellmoraFarmCell& Cell : Items)
	{
		Cells.MarkItemDirty(Cell);
	}
	bCellIndexMapDirty = true;

	const AVellmoraFarmManager* Manager = Subsystem ? Subsystem->GetManager(false) : nullptr;
	const double Now = Manager ? Manager->GetFarmHours() : 0.0;
	const double Simulated = FMath::IsFinite(Data.SimulatedHours) ? Data.SimulatedHours : 0.0;
	// A record from ahead of the clock would stand still until the clock caught up with it.
	LastStep = VellmoraFieldInternal::StepIndexAt(FMath::Min(Simulated, Now), GetStepHours());
	// The sprinklers as they stand now water the catch-up. Not through RefreshIrrigation: it first
	// simulates up to now with rain, which would be the catch-up itself, wet; everything is
	// published below anyway.
	if (Subsystem)
	{
		SeenIrrigationVersion = Subsystem->IrrigationVersion;
	}
	for (FVellmoraFarmCell& Cell : Items)
	{
		UpdateCellIrrigation(Cell);
		if (Cell.HasFlag(VellmoraCellFlags::Irrigated))
		{
			Cell.Moisture = FMath::Max(Cell.Moisture, Cell.IrrigationLevel);
		}
	}
	SimulateTo(Now, true);

	for (FVellmoraFarmCell& Cell : Items)
	{
		SyncCell(Cell, Now);
	}
	Cells.MarkArrayDirty();
	RebuildCellVisuals();
	for (const int32 CellIndex : Dropped)
	{
		BroadcastCellChanged(CellIndex);
	}
}

void UVellmoraFarmFieldComponent::ResetForLoad(double FarmHours)
{
	if (!HasFieldAuthority())
	{
		return;
	}
	RemoveAllCellEntries();
	// An anchor from before the load would stand the field still until the clock passed it again
	// (a load that moves the clock back), or replay old hours on the soil tilled below.
	LastStep = VellmoraFieldInternal::StepIndexAt(FarmHours, GetStepHours());
	if (bPreTilled)
	{
		TillUsableCells();
	}
}

void UVellmoraFarmFieldComponent::RemoveAllCellEntries()
{
	// RemoveCellEntry for every entry, without searching the array once per entry.
	TArray<int32> Removed;
	Removed.Reserve(Cells.Items.Num());
	for (const FVellmoraFarmCell& Cell : Cells.Items)
	{
		Removed.Add(Cell.Index);
	}
	if (Removed.Num() == 0)
	{
		return;
	}
	Cells.Items.Reset();
	Cells.MarkArrayDirty();
	bCellIndexMapDirty = true;
	for (const int32 CellIndex : Removed)
	{
		if (CellVisuals.Contains(CellIndex))
		{
			ReleaseCellVisual(CellIndex);
		}
	}
	for (const int32 CellIndex : Removed)
	{
		BroadcastCellChanged(CellIndex);
	}
}

bool UVellmoraFarmFieldComponent::IsRecordOfThisMap(const FVellmoraFarmFieldSaveData& Record) const
{
	return Record.LandMap.IsNone() || Record.LandMap == FName(*VellmoraFieldInternal::MapShortNameOf(GetOwner()));
}

void UVellmoraFarmFieldComponent::WarnOfSharedFieldId(const UVellmoraFarmSubsystem& Subsystem) const
{
	// The derived id is part of every save, so it stays; the designer is told instead.
	const AActor* Owner = GetOwner();
	if (!FieldId.IsNone() || !Owner)
	{
		return;
	}
	for (const TWeakObjectPtr<UVellmoraFarmFieldComponent>& Entry : Subsystem.RegisteredFields)
	{
		const UVellmoraFarmFieldComponent* Other = Entry.Get();
		if (Other && Other != this && Other->GetOwner() == Owner && Other->FieldId.IsNone())
		{
			UE_LOG(LogVellmoraFieldSave, Warning,
				TEXT("Fields %s and %s on %s have no FieldId and both save as %s: a save brings both back into one of them. Give each its own FieldId."),
				*Other->GetName(), *GetName(), *Owner->GetName(), *GetResolvedFieldId().ToString());
			return;
		}
	}
}
