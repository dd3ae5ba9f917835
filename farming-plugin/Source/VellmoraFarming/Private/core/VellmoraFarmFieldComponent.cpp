// The field's grid, configuration, cell entries, starting state and lifecycle.

#include "core/VellmoraFarmFieldComponent.h"

#include "Components/InstancedStaticMeshComponent.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "Misc/PackageName.h"
#include "Net/UnrealNetwork.h"
#include "UObject/Package.h"
#include "core/VellmoraCropDefinition.h"
#include "core/VellmoraFarmLand.h"
#include "core/VellmoraFarmPersistence.h"
#include "core/VellmoraFarmSettings.h"
#include "core/VellmoraFarmSubsystem.h"

#include "core/VellmoraFarmFieldComponentInternal.h"

DEFINE_LOG_CATEGORY_STATIC(LogVellmoraField, Log, All);

UVellmoraFarmFieldComponent::UVellmoraFarmFieldComponent()
{
	SetIsReplicatedByDefault(true);
	PrimaryComponentTick.bCanEverTick = true;
	// Cells points back to its component. This is set again in PostInitProperties, Serialize and
	// BeginPlay, so that it is right whatever property copying or loading did in between.
	Cells.Owner = this;
}

// Lifecycle -------------------------------------------------------------------------------------

void UVellmoraFarmFieldComponent::PostInitProperties()
{
	Super::PostInitProperties();
	Cells.Owner = this;
}

// Clamps the grid first, as the baked ground has one entry per cell. Editor worlds bake here; game
// worlds leave that to BeginPlay.
void UVellmoraFarmFieldComponent::OnRegister()
{
	Super::OnRegister();
	ClampGrid();
	const UWorld* World = GetWorld();
	if (World && !World->IsGameWorld() && !IsTemplate())
	{
		BakeGround();
	}
}

// The order matters: grid and ground must fit each other before the field registers, and the
// authority restores or starts the cells after that. Clients skip the state part and get their
// cells through replication.
void UVellmoraFarmFieldComponent::BeginPlay()
{
	Super::BeginPlay();
	Cells.Owner = this;
	ClampGrid();

	const bool bAuthority = HasFieldAuthority();
	UVellmoraFarmSubsystem* Subsystem = UVellmoraFarmSubsystem::Get(this);
	if (bAuthority && Subsystem)
	{
		Subsystem->GetManager(true);
	}

	const int32 Count = GetCellCount();
	// Baked ground is kept while it has one entry per cell. It is baked anew when the sizes
	// disagree, or on the authority when the field follows the ground.
	if (GroundHeights.Num() != Count || CellBlockers.Num() != Count || (bAuthority && bFollowGround))
	{
		BakeGround();
	}

	if (Subsystem)
	{
		Subsystem->RegisterField(this);
		bRegistered = true;
		WarnOfSharedFieldId(*Subsystem);
	}
	UpdateClimate();

	if (bAuthority)
	{
		// Set before any cell is tilled, because TillCell first runs SimulateTo for this same farm
		// hour.
		LastStep = VellmoraFieldInternal::StepIndexAt(UVellmoraFarmSubsystem::GetFarmHoursNow(this), GetStepHours());
		UVellmoraFarmPersistence* Persistence = UVellmoraFarmPersistence::Get(this);
		const FName Id = GetResolvedFieldId();
		const FVellmoraFarmFieldSaveData* Parked = Persistence ? Persistence->PendingFields.Find(Id) : nullptr;
		if (Parked && IsRecordOfThisMap(*Parked))
		{
			// Copied out first: Parked points into the map, so removing the entry would leave it
			// dangling.
			const FVellmoraFarmFieldSaveData Record = *Parked;
			Persistence->PendingFields.Remove(Id);
			LoadFieldSaveData(Record);
		}
		else
		{
			// A field with a parked record of this map skips its designed start, so restored cells
			// are not mixed with starting crops.
			if (bPreTilled)
			{
				TillUsableCells();
			}
			ApplyStartingCrops();
		}
		RefreshIrrigation();
	}

	RebuildCellVisuals();
}

// The timers only decide how often to look. The simulation is handed the farm clock rather than
// DeltaTime, so resetting a timer to zero loses no farm time.
void UVellmoraFarmFieldComponent::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);

	if (HasFieldAuthority())
	{
		SimulationTimer += DeltaTime;
		if (SimulationTimer >= 0.25f)
		{
			SimulationTimer = 0.0f;
			const UVellmoraFarmSubsystem* Subsystem = UVellmoraFarmSubsystem::Get(this);
			if (Subsystem && Subsystem->IrrigationVersion != SeenIrrigationVersion)
			{
				RefreshIrrigation();
			}
			SimulateTo(UVellmoraFarmSubsystem::GetFarmHoursNow(this), false);
		}
	}

	VisualTimer += DeltaTime;
	if (VisualTimer >= 0.25f)
	{
		VisualTimer = 0.0f;
		UpdateVisuals(96);
	}
	FlushDirtyPools();
}

// Parks the cells for a later visit, then takes the field out of the subsystem's lists and
// destroys its mesh pools. BeginPlay looks parked records up by the resolved field id.
void UVellmoraFarmFieldComponent::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	UVellmoraFarmSubsystem* Subsystem = UVellmoraFarmSubsystem::Get(this);
	// A level change or streaming out parks a record. An actor that is destroyed, or a game that
	// quits, ends with another reason and parks nothing here.
	if (HasFieldAuthority() && (EndPlayReason == EEndPlayReason::LevelTransition || EndPlayReason == EEndPlayReason::RemovedFromWorld))
	{
		if (UVellmoraFarmPersistence* Persistence = UVellmoraFarmPersistence::Get(this))
		{
			FVellmoraFarmFieldSaveData Record = GetFieldSaveData();
			// A chunk parks with its chunk and map, so the next visit to this map spawns it again
			// and another map's chunk at the same coordinates leaves it alone; one without cells
			// has nothing worth bringing back.
			const AVellmoraFarmLand* Land = Cast<AVellmoraFarmLand>(GetOwner());
			if (Land)
			{
				Record.bFreeLand = true;
				Record.LandChunk = Land->Chunk;
				Record.LandMap = FName(*VellmoraFieldInternal::MapShortNameOf(Land));
			}
			if (!Record.FieldId.IsNone() && !(Land && Record.Cells.Num() == 0))
			{
				const FName Id = Record.FieldId;
				Persistence->PendingFields.Add(Id, MoveTemp(Record));
			}
		}
	}

	if (bRegistered)
	{
		if (Subsystem)
		{
			Subsystem->RegisteredFields.RemoveAll([this](const TWeakObjectPtr<UVellmoraFarmFieldComponent>& Entry) { return Entry.Get() == this; });
			if (const AVellmoraFarmLand* Land = Cast<AVellmoraFarmLand>(GetOwner()))
			{
				const TWeakObjectPtr<AVellmoraFarmLand>* Known = Subsystem->LandChunks.Find(Land->Chunk);
				// Another land actor may have taken these chunk coordinates already. Its entry
				// must stay, so the chunk is removed only while it still points at this one.
				if (Known && Known->Get() == Land)
				{
					Subsystem->LandChunks.Remove(Land->Chunk);
				}
			}
		}
		bRegistered = false;
	}

	for (UInstancedStaticMeshComponent* Pool : PoolComponents)
	{
		if (Pool)
		{
			Pool->DestroyComponent();
		}
	}
	PoolComponents.Reset();
	InstancePools.Reset();
	CellVisuals.Reset();
	DirtyPools.Reset();

	Super::EndPlay(EndPlayReason);
}

void UVellmoraFarmFieldComponent::Serialize(FArchive& Ar)
{
	Super::Serialize(Ar);
	Cells.Owner = this;
}

void UVellmoraFarmFieldComponent::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	// Cells name their crop by slot number, so clients need CropTable as well to turn a slot into
	// a crop.
	DOREPLIFETIME(UVellmoraFarmFieldComponent, Cells);
	DOREPLIFETIME(UVellmoraFarmFieldComponent, CropTable);
}

// A slot may now mean another crop, or one that was unknown when its cell arrived, so the visuals
// are built again.
void UVellmoraFarmFieldComponent::OnRep_CropTable()
{
	RebuildCellVisuals();
}

// Grid ------------------------------------------------------------------------------------------

bool UVellmoraFarmFieldComponent::HasFieldAuthority() const
{
	const AActor* Owner = GetOwner();
	return Owner && Owner->GetLocalRole() == ROLE_Authority;
}

void UVellmoraFarmFieldComponent::ClampGrid()
{
	// A cell index travels in 16 bits, so a grid past 65,536 cells could never find its far cells.
	const int32 OldColumns = Columns;
	const int32 OldRows = Rows;
	const float OldSize = CellSize;
	// Columns win over rows: with a limit of 65,536 cells, 1000 x 100 keeps its 1000 columns and
	// gets 65536 / 1000 = 65 rows. Columns is at least 1 by then, so the division is defined.
	Columns = FMath::Clamp(Columns, 1, MaxCells);
	Rows = FMath::Clamp(Rows, 1, MaxCells / Columns);
	// Written as a negated test so that not-a-number fails it too; infinity needs the second
	// check.
	if (!(CellSize > 0.0f) || !FMath::IsFinite(CellSize))
	{
		CellSize = 100.0f;
	}
	if (OldColumns != Columns || OldRows != Rows)
	{
		UE_LOG(LogVellmoraField, Warning, TEXT("Field %s: a grid of %d x %d cells is not possible (at least 1 x 1, at most %d cells); using %d x %d."),
			*GetPathName(), OldColumns, OldRows, MaxCells, Columns, Rows);
	}
	if (OldSize != CellSize)
	{
		UE_LOG(LogVellmoraField, Warning, TEXT("Field %s: cell size %f must be positive; using %f."), *GetPathName(), OldSize, CellSize);
	}
}

int32 UVellmoraFarmFieldComponent::GetCellIndex(int32 X, int32 Y) const
{
	if (X < 0 || X >= Columns || Y < 0 || Y >= Rows)
	{
		return -1;
	}
	// Counts row by row: with 10 columns, X 3 and Y 2 give 23. A changed width therefore gives an
	// index another place.
	return X + Y * Columns;
}

bool UVellmoraFarmFieldComponent::IsValidCellIndex(int32 CellIndex) const
{
	return CellIndex >= 0 && (int64)CellIndex < GetCellCount();
}

int32 UVellmoraFarmFieldComponent::GetCellCount() const
{
	// Unclamped designer values must not overflow before registration clamps them.
	const int64 Count = (int64)FMath::Max(Columns, 0) * (int64)FMath::Max(Rows, 0);
	return (int32)FMath::Min<int64>(Count, MAX_int32);
}

FName UVellmoraFarmFieldComponent::GetBiome() const
{
	return Biome;
}

// The grid is centred on the component, and the height is left at 0. With 4 columns of size 100,
// index 5 is column 1, so X is 1.5 * 100 - 200 = -50.
FVector UVellmoraFarmFieldComponent::GetCellLocalCenter(int32 CellIndex) const
{
	const int32 Width = FMath::Max(Columns, 1);
	const int32 Column = CellIndex % Width;
	const int32 Row = CellIndex / Width;
	return FVector((Column + 0.5) * CellSize - Columns * CellSize * 0.5, (Row + 0.5) * CellSize - Rows * CellSize * 0.5, 0.0);
}

int32 UVellmoraFarmFieldComponent::GetCellAt(FVector WorldLocation) const
{
	if (!(CellSize > 0.0f))
	{
		return -1;
	}
	const FVector Local = GetComponentTransform().InverseTransformPosition(WorldLocation);
	// The reverse of GetCellLocalCenter: with 4 columns of size 100, a local X of -50 gives (-50 +
	// 200) / 100 = 1.5, so column 1. A plain cast instead of the floor would pull -0.5 into column
	// 0.
	const double Column = FMath::FloorToDouble((Local.X + Columns * (double)CellSize * 0.5) / CellSize);
	const double Row = FMath::FloorToDouble((Local.Y + Rows * (double)CellSize * 0.5) / CellSize);
	// Compared as doubles before the casts, so that far-off or not-a-number positions give -1
	// instead of an undefined conversion.
	if (!(Column >= 0.0 && Column < Columns && Row >= 0.0 && Row < Rows))
	{
		return -1;
	}
	return (int32)Column + Columns * (int32)Row;
}

float UVellmoraFarmFieldComponent::GetCellGroundZ(int32 CellIndex) const
{
	if (const FVellmoraFarmCell* Cell = FindCellEntry(CellIndex))
	{
		return Cell->GroundZ;
	}
	return GroundHeights.IsValidIndex(CellIndex) ? GroundHeights[CellIndex] : 0.0f;
}

FVector UVellmoraFarmFieldComponent::GetCellLocation(int32 CellIndex) const
{
	if (!IsValidCellIndex(CellIndex))
	{
		return GetComponentLocation();
	}
	FVector Local = GetCellLocalCenter(CellIndex);
	Local.Z = GetCellGroundZ(CellIndex) + VisualOffset;
	return GetComponentTransform().TransformPosition(Local);
}

void UVellmoraFarmFieldComponent::GetGroundHeightRange(int32& OutLow, int32& OutHigh) const
{
	// Starting from 0 keeps the component's own height in the range: baked heights of 20 to 50
	// give 0 to 50.
	OutLow = 0;
	OutHigh = 0;
	for (const int16 Height : GroundHeights)
	{
		OutLow = FMath::Min<int32>(OutLow, Height);
		OutHigh = FMath::Max<int32>(OutHigh, Height);
	}
}

FBox UVellmoraFarmFieldComponent::GetLocalFieldBounds() const
{
	int32 Low = 0;
	int32 High = 0;
	GetGroundHeightRange(Low, High);
	const double HalfX = (double)Columns * CellSize * 0.5;
	const double HalfY = (double)Rows * CellSize * 0.5;
	return FBox(FVector(-HalfX, -HalfY, Low - 50.0), FVector(HalfX, HalfY, High + 320.0));
}

FName UVellmoraFarmFieldComponent::GetResolvedFieldId() const
{
	if (!FieldId.IsNone())
	{
		return FieldId;
	}
	const AActor* Owner = GetOwner();
	if (!Owner)
	{
		return GetFName();
	}
	// Parked records are looked up by this id, so renaming the actor of a field without a FieldId
	// cuts it off from its record.
	return FName(*FString::Printf(TEXT("%s.%s"), *VellmoraFieldInternal::MapShortNameOf(Owner), *Owner->GetName()));
}

// Cell entries ----------------------------------------------------------------------------------

FVellmoraFarmCell* UVellmoraFarmFieldComponent::FindCellEntry(int32 CellIndex)
{
	return const_cast<FVellmoraFarmCell*>(static_cast<const UVellmoraFarmFieldComponent*>(this)->FindCellEntry(CellIndex));
}

const FVellmoraFarmCell* UVellmoraFarmFieldComponent::FindCellEntry(int32 CellIndex) const
{
	// The map is a cache; a const lookup may still refresh it.
	UVellmoraFarmFieldComponent* Self = const_cast<UVellmoraFarmFieldComponent*>(this);
	TArray<FVellmoraFarmCell>& Items = Self->Cells.Items;
	if (bCellIndexMapDirty || CellIndexMap.Num() != Items.Num())
	{
		Self->CellIndexMap.Reset();
		for (int32 Position = 0; Position < Items.Num(); ++Position)
		{
			// A duplicate index keeps its first entry, as a search in order would.
			if (!CellIndexMap.Contains(Items[Position].Index))
			{
				Self->CellIndexMap.Add(Items[Position].Index, Position);
			}
		}
		Self->bCellIndexMapDirty = false;
	}
	const int32* Position = CellIndexMap.Find(CellIndex);
	if (!Position)
	{
		// The map holds the index of every entry: entries come and go through AddCellEntry and
		// RemoveCellEntry, and whatever reshapes the array otherwise marks the map dirty. So a miss
		// costs what a hit does.
		return nullptr;
	}
	// The position is checked against the entry itself, because an outdated map would otherwise
	// hand out another cell.
	if (Items.IsValidIndex(*Position) && Items[*Position].Index == CellIndex)
	{
		return &Items[*Position];
	}
	// Entries moved behind the map's back (the set of indices is still the same): find it in order
	// and rebuild at the next lookup.
	for (FVellmoraFarmCell& Item : Items)
	{
		if (Item.Index == CellIndex)
		{
			Self->bCellIndexMapDirty = true;
			return &Item;
		}
	}
	Self->bCellIndexMapDirty = true;
	return nullptr;
}

// Returns a present entry untouched, or adds one with starting values. The index must be valid, as
// it is cut to 16 bits. The reference lasts until the array next grows or loses an entry.
FVellmoraFarmCell& UVellmoraFarmFieldComponent::AddCellEntry(int32 CellIndex)
{
	if (FVellmoraFarmCell* Existing = FindCellEntry(CellIndex))
	{
		return *Existing;
	}
	FVellmoraFarmCell& Cell = Cells.Items.AddDefaulted_GetRef();
	Cell.Index = (uint16)CellIndex;
	Cell.GroundZ = GroundHeights.IsValidIndex(CellIndex) ? GroundHeights[CellIndex] : 0;
	// A negative BaseFertility means that the field has none of its own and takes the one from the
	// settings.
	Cell.Fertility = BaseFertility >= 0.0f ? BaseFertility : UVellmoraFarmSettings::Get()->BaseFertility;
	Cell.Moisture = StartMoisture;
	Cell.Seed = (int32)CellHash(CellIndex, 24301);
	Cells.MarkItemDirty(Cell);
	if (!bCellIndexMapDirty)
	{
		CellIndexMap.Add(CellIndex, Cells.Items.Num() - 1);
	}
	return Cell;
}

// Drops the entry, its visual and its map position. Listeners are told even when there was no
// entry.
void UVellmoraFarmFieldComponent::RemoveCellEntry(int32 CellIndex)
{
	TArray<FVellmoraFarmCell>& Items = Cells.Items;
	if (const FVellmoraFarmCell* Found = FindCellEntry(CellIndex))
	{
		const int32 Position = (int32)(Found - Items.GetData());
		// Kept current rather than rebuilt, so that removing many entries costs one step each.
		const bool bMapCurrent = !bCellIndexMapDirty && CellIndexMap.Num() == Items.Num();
		// The last entry moves into the gap. With five entries and position 1 removed, the one at
		// 4 lands at 1, and its map position is rewritten below.
		Items.RemoveAtSwap(Position);
		Cells.MarkArrayDirty();
		if (bMapCurrent)
		{
			CellIndexMap.Remove(CellIndex);
			if (Items.IsValidIndex(Position))
			{
				CellIndexMap.Add(Items[Position].Index, Position);
			}
		}
		else
		{
			bCellIndexMapDirty = true;
		}
	}
	if (CellVisuals.Contains(CellIndex))
	{
		ReleaseCellVisual(CellIndex);
	}
	BroadcastCellChanged(CellIndex);
}

UVellmoraCropDefinition* UVellmoraFarmFieldComponent::GetSlotCrop(uint8 Slot) const
{
	// Slot 0 means no crop, and slot n is table row n - 1. A slot past the table gives null, so
	// callers must check.
	return Slot != 0 && CropTable.IsValidIndex(Slot - 1) ? CropTable[Slot - 1] : nullptr;
}

UVellmoraCropDefinition* UVellmoraFarmFieldComponent::GetCellCrop(int32 CellIndex) const
{
	const FVellmoraFarmCell* Cell = FindCellEntry(CellIndex);
	return Cell ? GetSlotCrop(Cell->CropSlot) : nullptr;
}

void UVellmoraFarmFieldComponent::BroadcastCellChanged(int32 CellIndex)
{
	// Listeners may reshape Cells; callers hold no references into it across this call.
	OnCellChanged.Broadcast(this, CellIndex);
}

// Starting state --------------------------------------------------------------------------------

void UVellmoraFarmFieldComponent::TillUsableCells()
{
	const int32 Count = GetCellCount();
	for (int32 CellIndex = 0; CellIndex < Count; ++CellIndex)
	{
		if (CellBlockers.IsValidIndex(CellIndex) && CellBlockers[CellIndex] == VellmoraGroundCodes::Usable)
		{
			TillCell(CellIndex, nullptr);
		}
	}
}

void UVellmoraFarmFieldComponent::ApplyStartingCrops()
{
	if (!HasFieldAuthority())
	{
		return;
	}
	const double Hours = UVellmoraFarmSubsystem::GetFarmHoursNow(this);
	const TArray<FVellmoraFarmStartingCrop> Entries = StartingCrops;
	for (const FVellmoraFarmStartingCrop& Start : Entries)
	{
		// An entry aimed outside the grid is skipped (counting on to its index could overflow).
		if (!Start.Crop || (Start.CellIndex >= 0 && !IsValidCellIndex(Start.CellIndex)))
		{
			continue;
		}
		const int32 First = Start.CellIndex < 0 ? 0 : Start.CellIndex;
		const int32 End = Start.CellIndex < 0 ? GetCellCount() : Start.CellIndex + 1;
		for (int32 CellIndex = First; CellIndex < End; ++CellIndex)
		{
			FText Reason;
			if (!IsCellUsable(CellIndex, Reason))
			{
				continue;
			}
			if (Start.Crop->bNeedsTilledSoil && !GetCellInfo(CellIndex).bTilled)
			{
				TillCell(CellIndex, nullptr);
			}
			// Looked up after tilling, which may have added the entry or moved the array. A crop
			// that already stands here keeps its place.
			if (const FVellmoraFarmCell* Existing = FindCellEntry(CellIndex); Existing && Existing->CropSlot != 0)
			{
				continue;
			}
			// Checked against the plants placed so far, so an entry for the whole of an empty,
			// usable grid thins itself out: spacing 1 fills columns 0, 2, 4 and likewise rows.
			// Season, biome and allowed crops are not asked here.
			if (!HasPlantSpacing(CellIndex, Start.Crop->SpacingCells, -1))
			{
				continue;
			}
			const uint8 Slot = AcquireCropSlot(Start.Crop);
			if (Slot == 0)
			{
				continue;
			}
			FVellmoraFarmCell& Cell = AddCellEntry(CellIndex);
			const float Growth = FMath::Clamp(Start.Growth, 0.0f, 1.0f);
			Cell.CropSlot = Slot;
			Cell.Growth = Growth;
			Cell.Seed = (int32)CellHash(CellIndex, 358951);
			Cell.Variation = (uint16)((uint32)Cell.Seed & 0xFFFFu);
			// Gives an average care of 0.9: a growth of 0.5 stores 0.45 over a weight of 0.5. At
			// growth 0 both are 0, and ComputeQuality falls back to its default.
			Cell.CareSum = 0.9f * Growth;
			Cell.CareWeight = Growth;
			Cell.SetFlag(VellmoraCellFlags::Ripe, Growth >= 1.0f);
			if (Start.bWatered)
			{
				Cell.Moisture = 1.0f;
			}
			SyncCell(Cell, Hours);
			RefreshCellVisual(CellIndex);
		}
	}
}
