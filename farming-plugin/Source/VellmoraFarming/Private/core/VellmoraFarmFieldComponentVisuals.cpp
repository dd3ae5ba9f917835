// Drawing of a field's cells with pooled instanced meshes.

#include "core/VellmoraFarmFieldComponent.h"

#include "Components/HierarchicalInstancedStaticMeshComponent.h"
#include "Components/InstancedStaticMeshComponent.h"
#include "Engine/StaticMesh.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "core/VellmoraCropDefinition.h"
#include "core/VellmoraFarmCell.h"
#include "core/VellmoraFarmSettings.h"
#include "core/VellmoraFarmSubsystem.h"

#include <limits>

static const FName NAME_BlockAll(TEXT("BlockAll"));

namespace
{
	// Pool indices travel as int16 in handles and in DirtyPools, so this cap must stay below
	// 32767.
	constexpr int32 MaxInstancePools = 30000;
	// Fields above this many cells get spatially culled pools when instancing is automatic.
	constexpr int64 HierarchicalCellThreshold = 256;
	// UpdateVisuals redraws a cell only when a shown value has moved by more than these amounts
	// since its last draw. Moisture drawn at 0.50 is left alone at 0.52 and redrawn at 0.54.
	constexpr float MoistureRedrawDrift = 0.03f;
	constexpr float GrowthRedrawDrift = 0.02f;
	constexpr float MinPlantHeight = 10.0f;
	constexpr float MaxPestsLift = 60.0f;

	// Released instances are parked here rather than removed, so indices held by handles stay valid.
	const FTransform& ParkedTransform()
	{
		static const FTransform Parked(FQuat::Identity, FVector(0.0f, 0.0f, -100000.0f), FVector(0.0001f, 0.0001f, 0.0001f));
		return Parked;
	}

	// Cull distances are whole units; a huge designer value must not overflow the conversion.
	int32 RoundCullDistance(float Distance)
	{
		// The clamp runs in double because float cannot represent the int32 maximum exactly. The
		// upper bound leaves room for the 0.5 used in rounding, and negative distances become 0.
		const double Clamped = FMath::Clamp<double>(Distance, 0.0, double(std::numeric_limits<int32>::max()) - 1.0);
		return int32(FMath::FloorToInt64(Clamped + 0.5));
	}

	UStaticMesh* LoadSettingsMesh(const TSoftObjectPtr<UStaticMesh>& Mesh)
	{
		// Loads on the calling thread if the asset is not in memory yet, so the first cell that
		// needs a mesh can stall. An unset reference gives null, which callers treat as nothing to
		// draw.
		return Mesh.IsNull() ? nullptr : Mesh.LoadSynchronous();
	}

	// Top of a mesh's bounds times the stage's height scale.
	float MeshTop(const UStaticMesh* Mesh, const FVector& Scale)
	{
		return Mesh->GetBoundingBox().Max.Z * Scale.Z;
	}

	// Handles into a missing pool or a destroyed component count as empty.
	bool IsPoolAlive(const TArray<FVellmoraFarmInstancePool>& Pools, int32 PoolIndex)
	{
		if (!Pools.IsValidIndex(PoolIndex))
		{
			return false;
		}
		const UInstancedStaticMeshComponent* Component = Pools[PoolIndex].Component;
		return IsValid(Component) && !Component->IsBeingDestroyed();
	}

	struct FShownState
	{
		float Moisture = 0.0f;
		float Fertility = 0.0f;
		float Growth = 0.0f;
	};

	// The server draws its exact values; clients draw what they extrapolate from the last sync.
	FShownState ReadShownState(const UVellmoraFarmFieldComponent& Field, const FVellmoraFarmCell& Cell)
	{
		FShownState State;
		if (Field.HasFieldAuthority())
		{
			State.Moisture = Cell.Moisture;
			State.Fertility = Cell.Fertility;
			State.Growth = Cell.Growth;
			return State;
		}
		const double Now = UVellmoraFarmSubsystem::GetFarmHoursNow(&Field);
		State.Moisture = Field.GetMoistureAt(Cell, Now);
		// Clients read fertility from its quantised field, where 255 means 1.0 and 51 means 0.2.
		// Unlike moisture and growth, it is not extrapolated over time.
		State.Fertility = Cell.FertilityQ / 255.0f;
		State.Growth = Field.GetGrowthAt(Cell, Now);
		return State;
	}
}

// Finds the live pool matching mesh, soil flag and blocking flag, or appends a new one. A pool
// whose component has died is skipped but stays in the array, because removing it would shift the
// indices stored in handles. Returns -1 without an owner or mesh, or at the pool cap.
int16 UVellmoraFarmFieldComponent::GetOrCreatePool(UStaticMesh* Mesh, bool bSoil, bool bBlocking)
{
	for (int32 PoolIndex = 0; PoolIndex < InstancePools.Num(); ++PoolIndex)
	{
		const FVellmoraFarmInstancePool& Pool = InstancePools[PoolIndex];
		if (Pool.Mesh == Mesh && Pool.bSoil == bSoil && Pool.bBlocking == bBlocking && IsPoolAlive(InstancePools, PoolIndex))
		{
			return int16(PoolIndex);
		}
	}

	AActor* Owner = GetOwner();
	if (!Owner || !Mesh || InstancePools.Num() >= MaxInstancePools)
	{
		return -1;
	}

	// The product is taken in 64 bits so large grids cannot overflow. In automatic mode a 16 by 16
	// field (256 cells) still gets plain instancing, while 17 by 16 (272 cells) gets the
	// hierarchical kind.
	const bool bHierarchical = Instancing == EVellmoraFarmInstancing::Hierarchical ||
	                           (Instancing == EVellmoraFarmInstancing::Automatic && int64(Columns) * int64(Rows) > HierarchicalCellThreshold);
	UClass* ComponentClass = bHierarchical ? UHierarchicalInstancedStaticMeshComponent::StaticClass() : UInstancedStaticMeshComponent::StaticClass();
	const FName BaseName(*FString::Printf(TEXT("FarmInstances_%s"), *Mesh->GetName()));
	// The name has to be made unique because one mesh can have several pools that differ only in
	// their flags.
	UInstancedStaticMeshComponent* Component =
	    NewObject<UInstancedStaticMeshComponent>(Owner, ComponentClass, MakeUniqueObjectName(Owner, ComponentClass, BaseName), RF_Transient);

	// Identity relative transform: instance transforms are in field space.
	Component->SetupAttachment(this);
	Component->SetMobility(EComponentMobility::Movable);
	Component->SetStaticMesh(Mesh);
	Component->SetCanEverAffectNavigation(false);
	Component->SetGenerateOverlapEvents(false);
	if (bBlocking)
	{
		Component->SetCollisionProfileName(NAME_BlockAll);
	}
	else
	{
		Component->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	}
	Component->SetCastShadow(!bSoil && bPlantsCastShadows);
	if (CullDistance > 0.0f)
	{
		// Fading starts at 85 percent of the cull distance, so 1000 gives the range 850 to 1000.
		// At zero or below no cull range is set.
		Component->SetCullDistances(RoundCullDistance(0.85f * CullDistance), RoundCullDistance(CullDistance));
	}
	// Soil instances carry moisture in slot 0 and fertility in slot 1. Other pools have a single
	// slot, which plants use for their state value.
	Component->SetNumCustomDataFloats(bSoil ? 2 : 1);
	Component->RegisterComponent();

	PoolComponents.Add(Component);
	FVellmoraFarmInstancePool& Pool = InstancePools.AddDefaulted_GetRef();
	Pool.Mesh = Mesh;
	Pool.Component = Component;
	Pool.bSoil = bSoil;
	Pool.bBlocking = bBlocking;
	return int16(InstancePools.Num() - 1);
}

// Moves the handle's instance if it already lives in the right pool; otherwise it takes a parked
// instance or adds a new one. If no pool or instance can be had, the handle ends up empty, and
// later custom data writes to it do nothing.
void UVellmoraFarmFieldComponent::PlaceInstance(FVellmoraFarmInstanceHandle& Handle, UStaticMesh* Mesh, const FTransform& Transform, bool bSoil,
                                                bool bBlocking)
{
	const int16 PoolIndex = GetOrCreatePool(Mesh, bSoil, bBlocking);
	if (PoolIndex < 0)
	{
		ReleaseInstance(Handle);
		return;
	}
	// A changed mesh or blocking flag selects another pool, for example when a plant enters its
	// next stage. The old instance is parked first, or it would stay visible beside the new one.
	if (Handle.Pool != PoolIndex)
	{
		ReleaseInstance(Handle);
	}

	// This reference is taken only after GetOrCreatePool, which can grow the array and move its
	// elements.
	FVellmoraFarmInstancePool& Pool = InstancePools[PoolIndex];
	UInstancedStaticMeshComponent* Component = Pool.Component;
	// A handle whose instance the component does not know is as good as empty.
	if (Handle.Instance >= 0 && !Component->IsValidInstance(Handle.Instance))
	{
		Handle = FVellmoraFarmInstanceHandle();
	}

	if (Handle.Instance < 0)
	{
		int32 Instance = INDEX_NONE;
		// Parked indices that the component refuses are dropped for good, and the search goes on
		// until one is accepted or the list is empty.
		while (Pool.FreeInstances.Num() > 0 && Instance == INDEX_NONE)
		{
			const int32 Reused = Pool.FreeInstances.Pop();
			if (Component->UpdateInstanceTransform(Reused, Transform, false, false, true))
			{
				Instance = Reused;
			}
		}
		if (Instance == INDEX_NONE)
		{
			Instance = Component->AddInstance(Transform);
		}
		if (Instance == INDEX_NONE)
		{
			Handle = FVellmoraFarmInstanceHandle();
			return;
		}
		Handle.Pool = PoolIndex;
		Handle.Instance = Instance;
	}
	else
	{
		// The flags mean local space, no render state update yet, and teleport. The redraw is left
		// to FlushDirtyPools, so many edits to one pool share it.
		Component->UpdateInstanceTransform(Handle.Instance, Transform, false, false, true);
	}
	DirtyPools.Add(PoolIndex);
}

// Parks the instance and offers its index for reuse. The index joins the free list only if the
// component accepted the move, and the handle is cleared in every case, so a second release cannot
// list the same index twice.
void UVellmoraFarmFieldComponent::ReleaseInstance(FVellmoraFarmInstanceHandle& Handle)
{
	if (Handle.Instance >= 0 && IsPoolAlive(InstancePools, Handle.Pool))
	{
		FVellmoraFarmInstancePool& Pool = InstancePools[Handle.Pool];
		if (Pool.Component->UpdateInstanceTransform(Handle.Instance, ParkedTransform(), false, false, true))
		{
			Pool.FreeInstances.Push(Handle.Instance);
			DirtyPools.Add(Handle.Pool);
		}
	}
	Handle = FVellmoraFarmInstanceHandle();
}

// Call this after PlaceInstance, which fills the handle. An empty handle is ignored, so callers
// need not check whether placement worked.
void UVellmoraFarmFieldComponent::SetInstanceCustomData(const FVellmoraFarmInstanceHandle& Handle, int32 DataIndex, float Value)
{
	if (Handle.Instance < 0 || !IsPoolAlive(InstancePools, Handle.Pool))
	{
		return;
	}
	if (InstancePools[Handle.Pool].Component->SetCustomDataValue(Handle.Instance, DataIndex, Value, false))
	{
		DirtyPools.Add(Handle.Pool);
	}
}

void UVellmoraFarmFieldComponent::ReleaseCellVisual(int32 CellIndex)
{
	FVellmoraFarmCellVisual* Visual = CellVisuals.Find(CellIndex);
	if (!Visual)
	{
		return;
	}
	// All three instances must be parked before the map entry goes, since the entry holds the only
	// handles to them used here.
	ReleaseInstance(Visual->SoilInstance);
	ReleaseInstance(Visual->PlantInstance);
	ReleaseInstance(Visual->HazardInstance);
	CellVisuals.Remove(CellIndex);
}

// Brings the soil, plant and hazard instances of one cell in line with its state, releasing
// whichever is no longer wanted. It can be repeated freely, because existing handles are moved
// rather than duplicated. Nothing happens before play has begun.
void UVellmoraFarmFieldComponent::UpdateCellVisual(const FVellmoraFarmCell& Cell)
{
	if (!HasBegunPlay())
	{
		return;
	}
	const UWorld* World = GetWorld();
	// A dedicated server draws nothing, yet it still places blocking plants further down because
	// their collision matters there.
	const bool bDrawable = World && World->GetNetMode() != NM_DedicatedServer;
	const UVellmoraFarmSettings* Settings = UVellmoraFarmSettings::Get();
	const bool bAuthority = HasFieldAuthority();

	const int32 CellIndex = Cell.Index;
	FVellmoraFarmCellVisual& Visual = CellVisuals.FindOrAdd(CellIndex);

	const FShownState Shown = ReadShownState(*this, Cell);
	const float Moisture = Shown.Moisture;
	const float Fertility = Shown.Fertility;
	const float Growth = Shown.Growth;
	// UpdateVisuals compares against these two values to decide when the cell has drifted enough
	// to redraw.
	Visual.ShownMoisture = Moisture;
	Visual.ShownGrowth = Growth;

	const FVector Center = GetCellLocalCenter(CellIndex);
	const float X = Center.X;
	const float Y = Center.Y;
	const float BaseZ = Cell.GroundZ + VisualOffset;
	float PlantBaseZ = BaseZ;

	// Soil patch.
	UStaticMesh* SoilMesh = nullptr;
	if (bDrawable && bShowSoil && Cell.HasFlag(VellmoraCellFlags::Tilled))
	{
		SoilMesh = SoilMeshOverride ? SoilMeshOverride : (Settings ? LoadSettingsMesh(Settings->SoilMesh) : nullptr);
	}
	if (SoilMesh)
	{
		// Alternating patches hide the tiling of the soil texture.
		const FRotator SoilRotation(0.0f, (CellIndex % 2 == 0) ? 180.0f : 0.0f, 0.0f);
		// The horizontal scale treats the mesh as 100 units wide, so a cell size of 200 gives 2.0.
		// Height is not scaled.
		const FTransform SoilTransform(SoilRotation, FVector(X, Y, BaseZ), FVector(CellSize * 0.01f, CellSize * 0.01f, 1.0f));
		PlaceInstance(Visual.SoilInstance, SoilMesh, SoilTransform, true, false);
		SetInstanceCustomData(Visual.SoilInstance, 0, Moisture);
		SetInstanceCustomData(Visual.SoilInstance, 1, Fertility);
		// Plants and hazards are raised by the soil height only when a soil patch is really
		// placed; otherwise they stand at the base height.
		PlantBaseZ = BaseZ + SoilHeight;
	}
	else
	{
		ReleaseInstance(Visual.SoilInstance);
	}

	// Plant.
	Visual.bDrooping = false;
	const UVellmoraCropDefinition* Crop = GetCellCrop(CellIndex);
	if (Crop)
	{
		const bool bRipe = Cell.HasFlag(VellmoraCellFlags::Ripe);
		const bool bDead = Cell.HasFlag(VellmoraCellFlags::Withered) || Cell.HasFlag(VellmoraCellFlags::Rotten);
		const TArray<FVellmoraCropStage>& Stages = Crop->Stages;
		// A ripe crop is looked up at full growth, so its stage does not depend on the growth
		// value shown.
		const int32 Stage = Crop->GetStageIndex(bRipe ? 1.0f : Growth);
		const bool bValidStage = Stages.IsValidIndex(Stage);
		const int32 HarvestCount = bAuthority ? Cell.HarvestCount : int32(Cell.HarvestCountQ);

		UStaticMesh* PlantMesh = nullptr;
		FVector Scale(1.0f, 1.0f, 1.0f);
		float StateValue = 0.0f;
		if (bDead)
		{
			PlantMesh = Crop->WitheredMesh;
			if (!PlantMesh && Settings)
			{
				PlantMesh = LoadSettingsMesh(Settings->WitheredMesh);
				if (PlantMesh && bValidStage)
				{
					// The shared withered mesh follows the stage's height scale on all axes, kept
					// within 0.4 to 2.5, so a stage scale of 3.0 gives 2.5. A crop's own withered
					// mesh stays at unit scale.
					Scale = FVector(FMath::Clamp(Stages[Stage].Scale.Z, 0.4f, 2.5f));
				}
			}
			// State values are 0 for normal, 1 for thirsty, 1.5 for withered and 2 for rotten.
			// Rotten wins if both dead flags are set.
			StateValue = Cell.HasFlag(VellmoraCellFlags::Rotten) ? 2.0f : 1.5f;
		}
		else
		{
			// Between harvests a multi-harvest crop shows its harvested mesh at the last stage's
			// scale, until it is ripe again.
			if (Crop->bMultiHarvest && HarvestCount > 0 && !bRipe && Crop->HarvestedMesh)
			{
				PlantMesh = Crop->HarvestedMesh;
				Scale = Stages.Num() > 0 ? Stages.Last().Scale : FVector(1.0f, 1.0f, 1.0f);
			}
			else if (bValidStage)
			{
				PlantMesh = Stages[Stage].Mesh;
				float Progress = 1.0f;
				if (!bRipe && Growth < 1.0f)
				{
					// The stage growth selects, by the same rule as the stage index.
					const int32 Current = Crop->GetStageIndex(Growth);
					const float StartsAt = Stages[Current].StartsAt;
					// The last stage runs until growth 1.0. The small minimum gap avoids a
					// division by zero when two stages start at the same growth.
					const float Next = Current == Stages.Num() - 1 ? 1.0f : FMath::Max(Stages[Current + 1].StartsAt, StartsAt + 0.0001f);
					Progress = FMath::Clamp((Growth - StartsAt) / FMath::Max(Next - StartsAt, 0.0001f), 0.0f, 1.0f);
				}
				const float GrowFrom = Stages[Stage].GrowFromScale;
				// Size rises from GrowFromScale to the full stage scale. In a stage from 0.25 to
				// 0.75, growth 0.5 gives progress 0.5, and a GrowFromScale of 0.4 then gives a
				// factor of 0.7.
				Scale = (GrowFrom + (1.0f - GrowFrom) * Progress) * Stages[Stage].Scale;
			}
			StateValue = Cell.HasFlag(VellmoraCellFlags::NeedsWater) ? 1.0f : 0.0f;
		}

		const uint16 Variation = Cell.Variation;
		const float Yaw = Crop->bRandomYaw ? float(Variation % 360) : 0.0f;
		// The high byte of the variation maps to a range of -1 to 1, so a RandomScale of 0.1 gives
		// factors from 0.9 to 1.1. As the variation is stored in the cell, redraws keep the same
		// yaw and size.
		const float SizeFactor = (float(Variation >> 8) * 2.0f / 255.0f - 1.0f) * Crop->RandomScale + 1.0f;
		Scale *= SizeFactor;
		FRotator Rotation(0.0f, Yaw, 0.0f);
		// Thirsty and dead plants lean, with the roll direction chosen by whether the variation is
		// odd. Thirsty ones keep 86 percent of their height and dead ones 80 percent.
		if (StateValue >= 1.0f)
		{
			Rotation.Pitch = 7.0f;
			Rotation.Roll = (Variation % 2 == 1) ? 5.0f : -5.0f;
			Scale.Z *= StateValue > 1.0f ? 0.8f : 0.86f;
			Visual.bDrooping = true;
		}

		// Only living plants at half growth or more can block. When this flips, PlaceInstance
		// moves the plant to a pool with the other collision setup.
		const bool bBlocking = Crop->bBlocksMovement && Cell.CropSlot != 0 && !bDead && Growth >= 0.5f;
		if (PlantMesh && (bDrawable || bBlocking))
		{
			PlaceInstance(Visual.PlantInstance, PlantMesh, FTransform(Rotation, FVector(X, Y, PlantBaseZ), Scale), false, bBlocking);
			SetInstanceCustomData(Visual.PlantInstance, 0, StateValue);
		}
		else
		{
			ReleaseInstance(Visual.PlantInstance);
		}
	}
	else
	{
		ReleaseInstance(Visual.PlantInstance);
	}

	// Hazard overlay: pests win over weeds.
	UStaticMesh* HazardMesh = nullptr;
	FTransform HazardTransform;
	if (bDrawable && Settings)
	{
		// The yaw is derived from the index, so it stays fixed per cell; index 7 gives 371 % 360 =
		// 11 degrees. The 64-bit product cannot overflow.
		const FRotator HazardRotation(0.0f, float((int64(CellIndex) * 53) % 360), 0.0f);
		if (Cell.HasFlag(VellmoraCellFlags::Pests))
		{
			HazardMesh = LoadSettingsMesh(Settings->PestsMesh);
			// Pests sit halfway up the plant, at most 60 units: a height of 80 lifts them by 40,
			// and 200 by 60.
			const float Lift = FMath::Min(0.5f * GetCellPlantHeight(CellIndex), MaxPestsLift);
			HazardTransform = FTransform(HazardRotation, FVector(X, Y, PlantBaseZ + Lift), FVector(1.0f, 1.0f, 1.0f));
		}
		else if (Cell.HasFlag(VellmoraCellFlags::Weeds))
		{
			HazardMesh = LoadSettingsMesh(Settings->WeedsMesh);
			HazardTransform = FTransform(HazardRotation, FVector(X, Y, PlantBaseZ), FVector(CellSize * 0.01f));
		}
	}
	if (HazardMesh)
	{
		PlaceInstance(Visual.HazardInstance, HazardMesh, HazardTransform, false, false);
	}
	else
	{
		ReleaseInstance(Visual.HazardInstance);
	}
}

void UVellmoraFarmFieldComponent::RefreshCellVisual(int32 CellIndex)
{
	if (const FVellmoraFarmCell* Cell = FindCellEntry(CellIndex))
	{
		UpdateCellVisual(*Cell);
	}
	else
	{
		ReleaseCellVisual(CellIndex);
	}
}

void UVellmoraFarmFieldComponent::RebuildCellVisuals()
{
	// Orphans are collected first because releasing a cell removes its map entry, which must not
	// happen while the map is being iterated.
	TArray<int32> Orphans;
	for (const TPair<int32, FVellmoraFarmCellVisual>& Pair : CellVisuals)
	{
		if (!FindCellEntry(Pair.Key))
		{
			Orphans.Add(Pair.Key);
		}
	}
	for (const int32 CellIndex : Orphans)
	{
		ReleaseCellVisual(CellIndex);
	}
	for (int32 Position = 0; Position < Cells.Items.Num(); ++Position)
	{
		UpdateCellVisual(Cells.Items[Position]);
	}
}

// Checks up to MaxCells cells per call, taking turns through the list. With 10 cells, a cursor at
// 8 and MaxCells 4, it visits 9, 0, 1 and 2. Capping at the cell count keeps a cell from being
// visited twice in one call.
void UVellmoraFarmFieldComponent::UpdateVisuals(int32 MaxCells)
{
	const int32 Count = Cells.Items.Num();
	const UWorld* World = GetWorld();
	if (Count == 0 || !World || World->GetNetMode() == NM_DedicatedServer)
	{
		return;
	}
	const int32 Visits = FMath::Min(Count, MaxCells);
	for (int32 Visit = 0; Visit < Visits; ++Visit)
	{
		// The cursor survives entries coming and going; a stale value only shifts where the rotation resumes.
		VisualCursor = (FMath::Max(VisualCursor, 0) % Count + 1) % Count;
		const FVellmoraFarmCell& Cell = Cells.Items[VisualCursor];
		const FVellmoraFarmCellVisual* Visual = CellVisuals.Find(Cell.Index);
		if (!Visual)
		{
			UpdateCellVisual(Cell);
			continue;
		}
		const FShownState Shown = ReadShownState(*this, Cell);
		if (FMath::Abs(Shown.Moisture - Visual->ShownMoisture) > MoistureRedrawDrift || FMath::Abs(Shown.Growth - Visual->ShownGrowth) > GrowthRedrawDrift)
		{
			UpdateCellVisual(Cell);
		}
	}
}

void UVellmoraFarmFieldComponent::HandleReplicatedCellItem(const FVellmoraFarmCell& Cell, bool bRemoved)
{
	// The flag is set before drawing, because drawing looks cells up by index and the item list
	// has just changed.
	bCellIndexMapDirty = true;
	const int32 CellIndex = Cell.Index;
	if (bRemoved)
	{
		ReleaseCellVisual(CellIndex);
	}
	else
	{
		UpdateCellVisual(Cell);
	}
	// Sent last, so listeners are called after the cell's visual has been updated or released.
	BroadcastCellChanged(CellIndex);
}

// Transform and custom data edits leave the render state untouched, so they need this call to show
// up. Pools that died since being marked are skipped.
void UVellmoraFarmFieldComponent::FlushDirtyPools()
{
	for (const int16 PoolIndex : DirtyPools)
	{
		if (IsPoolAlive(InstancePools, PoolIndex))
		{
			InstancePools[PoolIndex].Component->MarkRenderStateDirty();
		}
	}
	DirtyPools.Reset();
}

float UVellmoraFarmFieldComponent::GetCellPlantHeight(int32 CellIndex) const
{
	const FVellmoraFarmCell* Cell = FindCellEntry(CellIndex);
	const UVellmoraCropDefinition* Crop = Cell ? GetCellCrop(CellIndex) : nullptr;
	if (!Cell || !Crop)
	{
		return MinPlantHeight;
	}

	const float Growth = GetGrowthAt(*Cell, UVellmoraFarmSubsystem::GetFarmHoursNow(this));

	const TArray<FVellmoraCropStage>& Stages = Crop->Stages;
	const int32 Stage = Crop->GetStageIndex(Growth);
	if (Stages.IsValidIndex(Stage) && Stages[Stage].Mesh)
	{
		// With a mesh for the current stage, the height is the top of its scaled bounds, never
		// less than the minimum.
		return FMath::Max(MeshTop(Stages[Stage].Mesh, Stages[Stage].Scale), MinPlantHeight);
	}

	// A negative cache means not computed yet. The result is stored on the crop definition, so
	// cells sharing that crop reuse it. Stage meshes lower than 30 units, or none at all, leave
	// the value at 30.
	if (Crop->CachedPlantHeight < 0.0f)
	{
		float Tallest = 30.0f;
		for (const FVellmoraCropStage& Each : Stages)
		{
			if (Each.Mesh)
			{
				Tallest = FMath::Max(Tallest, MeshTop(Each.Mesh, Each.Scale));
			}
		}
		Crop->CachedPlantHeight = Tallest;
	}
	// Without a stage mesh the height is estimated from growth, counted as at least 0.2. A cached
	// height of 100 gives 50 at growth 0.5 and 20 at growth 0.05; a cached 30 at low growth gives
	// 6, raised to 10.
	return FMath::Max(FMath::Max(Growth, 0.2f) * Crop->CachedPlantHeight, MinPlantHeight);
}
