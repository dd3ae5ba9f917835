/*
 * Checks how a field turns cell state into mesh instances. A refresh reads one cell and updates
 * its drawing record, whose handles name a pool and an instance within it for the soil, plant and
 * hazard layers; released instances are parked in their pool for reuse. Tests write a cell,
 * refresh it, then follow the handle to the instanced component to read its pose, custom data and
 * collision. Later tests cover the budgeted drift check, a dedicated server, a client
 * extrapolating growth and cells arriving over the network.
 */
#include "FieldTestKit.h"

#include "Components/HierarchicalInstancedStaticMeshComponent.h"
#include "Components/InstancedStaticMeshComponent.h"
#include "Engine/StaticMesh.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "Misc/PackageName.h"
#include "Testing/NetSession.h"
#include "Testing/TestWorld.h"
#include "core/VellmoraCropDefinition.h"
#include "core/VellmoraFarmCell.h"
#include "core/VellmoraFarmManager.h"
#include "core/VellmoraFarmSettings.h"
#include "core/VellmoraFarmSubsystem.h"

#include <gtest/gtest.h>

using FieldTest::Access;

namespace
{
	using namespace VellmoraCellFlags;

	// A mesh with bounds and nothing else, standing on zero. Top is the plant height that the pest
	// test's expected lift derives from.
	UStaticMesh* MakeMesh(float Top)
	{
		UStaticMesh* Mesh = NewObject<UStaticMesh>();
		Mesh->BoundingBox = FBox(FVector(-20.0f, -20.0f, 0.0f), FVector(20.0f, 20.0f, Top));
		return Mesh;
	}

	// One stage at full scale, no random size or yaw: the pose shows only what the cell state does.
	UVellmoraCropDefinition* MakeCrop(UStaticMesh* Mesh)
	{
		UVellmoraCropDefinition* Crop = NewObject<UVellmoraCropDefinition>();
		FVellmoraCropStage Stage;
		Stage.Mesh = Mesh;
		// Growing from full scale means growth inside the stage leaves the size alone, so any
		// height other than 1 comes from the cell's state.
		Stage.GrowFromScale = 1.0f;
		Crop->Stages = {Stage};
		Crop->RandomScale = 0.0f;
		Crop->bRandomYaw = false;
		return Crop;
	}

	// Null for a handle that names no pool. The pointer leads into the pool array, so a refresh
	// that creates a pool can invalidate it.
	const FVellmoraFarmInstancePool* PoolOf(const UVellmoraFarmFieldComponent* Field, const FVellmoraFarmInstanceHandle& Handle)
	{
		const TArray<FVellmoraFarmInstancePool>& Pools = Access::Pools(Field);
		return Pools.IsValidIndex(Handle.Pool) ? &Pools[Handle.Pool] : nullptr;
	}

	// Gives the identity transform when the handle has no pool, which can look like a real pose;
	// check PoolOf first where that matters.
	FTransform InstanceTransform(const UVellmoraFarmFieldComponent* Field, const FVellmoraFarmInstanceHandle& Handle)
	{
		FTransform Transform;
		const FVellmoraFarmInstancePool* Pool = PoolOf(Field, Handle);
		if (Pool)
		{
			Pool->Component->GetInstanceTransform(Handle.Instance, Transform);
		}
		return Transform;
	}

	const FVellmoraFarmCellVisual& VisualOf(const UVellmoraFarmFieldComponent* Field, int32 CellIndex)
	{
		// Static, so the reference stays valid after the call. A cell without a record reads as a
		// default record.
		static const FVellmoraFarmCellVisual Empty;
		const FVellmoraFarmCellVisual* Visual = Access::Visual(Field, CellIndex);
		return Visual ? *Visual : Empty;
	}

	int32 LiveInstances(const FVellmoraFarmInstancePool& Pool)
	{
		// Parked instances stay in the component and still count there, so they are taken off:
		// three instances with one parked are two live ones.
		return Pool.Component->GetInstanceCount() - Pool.FreeInstances.Num();
	}

	// A playing standalone world (which has authority) with one field, drawn with the plug-in's meshes.
	class FieldVisual : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			MountFarmContent();
			Test.CreateEmptyWorld();
			Test.StartPlay();
			// The world must already be playing here, so that the field begins play as it is
			// spawned. 8 x 6 cells is small enough for plain instancing.
			Spawn(8, 6, EVellmoraFarmInstancing::Automatic, 0.0f);
			PlantMesh = MakeMesh(28.0f);
			Crop = MakeCrop(PlantMesh);
			// Written straight into the table. Cells name a crop by its place counted from one, so
			// this crop is slot 1 and slot 0 means no crop.
			Access::CropTable(Field) = {Crop};
		}

		void Spawn(int32 Columns, int32 Rows, EVellmoraFarmInstancing Instancing, float CullDistance)
		{
			// Points Field at a new actor and leaves the earlier one in the world. The new field
			// has its own crop table, so a test must fill that again before planting.
			Field = FieldTest::SpawnField(Test.GetWorld(), [&](UVellmoraFarmFieldComponent* F) {
				F->Columns = Columns;
				F->Rows = Rows;
				F->Instancing = Instancing;
				F->CullDistance = CullDistance;
			})->Field;
		}

		FVellmoraFarmCell& Plant(int32 CellIndex, float Growth, uint8 Flags = Tilled)
		{
			// The state is written first and drawn last, since the refresh shows the cell as it
			// stands at that moment. Changes made through the returned reference need another
			// refresh to be seen.
			FVellmoraFarmCell& Cell = Field->AddCellEntry(CellIndex);
			Cell.Flags = Flags;
			Cell.CropSlot = 1;
			Cell.Growth = Growth;
			Cell.Moisture = 0.6f;
			Access::Refresh(Field, CellIndex);
			return Cell;
		}

		const FVellmoraFarmCellVisual& VisualOf(int32 CellIndex) const
		{
			const FVellmoraFarmCellVisual* Visual = Access::Visual(Field, CellIndex);
			// A missing record fails the test but does not stop it; the default record below lets
			// the remaining checks run. Inside the fixture this method hides the free function of
			// the same name.
			EXPECT_NE(Visual, nullptr);
			static const FVellmoraFarmCellVisual Empty;
			return Visual ? *Visual : Empty;
		}

		FTestWorld Test;
		UVellmoraFarmFieldComponent* Field = nullptr;
		UStaticMesh* PlantMesh = nullptr;
		UVellmoraCropDefinition* Crop = nullptr;
	};
}

TEST_F(FieldVisual, PoolKindAndSetUpFollowTheField)
{
	struct FCase
	{
		int32 Columns;
		int32 Rows;
		EVellmoraFarmInstancing Instancing;
		bool bHierarchical;
	};
	// The automatic choice turns on the cell count: 16 x 16 is 256 and stays plain, 17 x 16 is 272
	// and becomes hierarchical. The last two cases show that an explicit choice wins on either
	// side of that limit.
	const FCase Cases[] = {
	    {16, 16, EVellmoraFarmInstancing::Automatic, false},
	    {17, 16, EVellmoraFarmInstancing::Automatic, true},
	    {17, 16, EVellmoraFarmInstancing::Instanced, false},
	    {2, 2, EVellmoraFarmInstancing::Hierarchical, true},
	};
	for (const FCase& Case : Cases)
	{
		Spawn(Case.Columns, Case.Rows, Case.Instancing, 10000.0f);
		Access::CropTable(Field) = {Crop};
		Plant(0, 0.2f);
		const TArray<FVellmoraFarmInstancePool>& Pools = Access::Pools(Field);
		// One pool for each mesh in use. The cell has no weeds or pests, so there is no third.
		ASSERT_EQ(Pools.Num(), 2) << "soil and plant";
		for (const FVellmoraFarmInstancePool& Pool : Pools)
		{
			UInstancedStaticMeshComponent* Component = Pool.Component;
			EXPECT_EQ(Component->IsA(UHierarchicalInstancedStaticMeshComponent::StaticClass()), Case.bHierarchical) << Case.Columns << "x" << Case.Rows;
			EXPECT_EQ(Component->GetAttachParent(), Field);
			// Fading starts at 85 percent of the cull distance: 0.85 * 10000 = 8500.
			EXPECT_EQ(Component->InstanceStartCullDistance, 8500);
			EXPECT_EQ(Component->InstanceEndCullDistance, 10000);
			// Soil carries moisture and fertility, a plant its state value.
			EXPECT_EQ(Component->NumCustomDataFloats, Pool.bSoil ? 2 : 1);
			EXPECT_EQ(bool(Component->CastShadow), !Pool.bSoil);
			// Growth 0.2 is below the half-grown point at which a plant may block, so neither pool
			// collides.
			EXPECT_FALSE(Component->IsCollisionEnabled());
			EXPECT_TRUE(Component->IsRegistered());
		}
	}

	// Cull distances are whole units: a distance past the int32 range keeps to its end.
	Spawn(2, 2, EVellmoraFarmInstancing::Instanced, 3.0e9f);
	Access::CropTable(Field) = {Crop};
	Plant(0, 0.2f);
	for (const FVellmoraFarmInstancePool& Pool : Access::Pools(Field))
	{
		// 85 percent of 3.0e9 is 2.55e9, which is also past the int32 limit of 2147483647, so
		// start and end meet at the same value. Converting such a float without a clamp would be
		// undefined.
		EXPECT_EQ(Pool.Component->InstanceStartCullDistance, MAX_int32 - 1);
		EXPECT_EQ(Pool.Component->InstanceEndCullDistance, MAX_int32 - 1);
	}
}

TEST_F(FieldVisual, SoilPatchesAlternateAndCarryMoistureAndFertility)
{
	for (int32 CellIndex = 0; CellIndex < 2; ++CellIndex)
	{
		FVellmoraFarmCell& Cell = Field->AddCellEntry(CellIndex);
		Cell.Flags = Tilled;
		Cell.Moisture = 0.25f;
		Cell.Fertility = 0.75f;
		// Tilled without a crop, so the refresh has a soil patch to draw and no plant.
		Access::Refresh(Field, CellIndex);
	}
	for (int32 CellIndex = 0; CellIndex < 2; ++CellIndex)
	{
		const FVellmoraFarmInstanceHandle& Soil = VisualOf(CellIndex).SoilInstance;
		const FVellmoraFarmInstancePool* Pool = PoolOf(Field, Soil);
		ASSERT_NE(Pool, nullptr);
		EXPECT_TRUE(Pool->bSoil);
		const FTransform Transform = InstanceTransform(Field, Soil);
		// Neighbouring patches are turned half round from each other. The absolute value is taken
		// because 180 and -180 are the same turn.
		EXPECT_NEAR(FMath::Abs(Transform.Rotator().Yaw), CellIndex == 0 ? 180.0f : 0.0f, 0.01f);
		// Cell 0 of an 8 x 6 field of 100-unit cells is centred at (-350, -250).
		EXPECT_NEAR(Transform.GetLocation().X, -350.0f + 100.0f * CellIndex, 0.01f);
		// Both cells lie in the first row, so Y is the same for each: half of 6 rows is 300, less
		// half a cell is 250.
		EXPECT_NEAR(Transform.GetLocation().Y, -250.0f, 0.01f);
		EXPECT_NEAR(Pool->Component->GetCustomDataValue(Soil.Instance, 0), 0.25f, 1e-6f);
		EXPECT_NEAR(Pool->Component->GetCustomDataValue(Soil.Instance, 1), 0.75f, 1e-6f);
		// An instance of -1 marks a layer that is not drawn.
		EXPECT_EQ(VisualOf(CellIndex).PlantInstance.Instance, -1);
	}
}

TEST_F(FieldVisual, PlantPoseShowsItsState)
{
	struct FCase
	{
		const char* Name;
		uint8 Flags;
		float StateValue;
		float Pitch;
		float HeightScale;
	};
	// The state value tells the conditions apart in the custom data: 0 healthy, 1 thirsty, 1.5
	// withered, 2 rotten. All but the healthy plant lean by 7 degrees; a thirsty one keeps 0.86 of
	// its height, a dead one 0.8.
	const FCase Cases[] = {
	    {"healthy", Tilled, 0.0f, 0.0f, 1.0f},
	    {"thirsty", Tilled | NeedsWater, 1.0f, 7.0f, 0.86f},
	    {"withered", Tilled | Withered, 1.5f, 7.0f, 0.8f},
	    {"rotten", Tilled | Rotten, 2.0f, 7.0f, 0.8f},
	};
	// Dead plants are drawn with this mesh; using the living one keeps the bounds equal across the
	// cases.
	Crop->WitheredMesh = PlantMesh;
	int32 CellIndex = 0;
	for (const FCase& Case : Cases)
	{
		FVellmoraFarmCell& Cell = Field->AddCellEntry(CellIndex);
		// Set before Plant, which draws at once. The test relies on Plant's own AddCellEntry
		// giving back this entry with its variation intact.
		Cell.Variation = 1;
		Plant(CellIndex, 0.3f, Case.Flags);
		const FVellmoraFarmCellVisual& Visual = VisualOf(CellIndex);
		const FVellmoraFarmInstancePool* Pool = PoolOf(Field, Visual.PlantInstance);
		ASSERT_NE(Pool, nullptr) << Case.Name;
		const FTransform Transform = InstanceTransform(Field, Visual.PlantInstance);
		EXPECT_NEAR(Transform.Rotator().Pitch, Case.Pitch, 0.01f) << Case.Name;
		EXPECT_NEAR(Transform.GetScale3D().Z, Case.HeightScale, 1e-4f) << Case.Name;
		// Drooping shortens the plant and leaves its width alone.
		EXPECT_NEAR(Transform.GetScale3D().X, 1.0f, 1e-4f) << Case.Name;
		EXPECT_EQ(Visual.bDrooping, Case.StateValue >= 1.0f) << Case.Name;
		EXPECT_FLOAT_EQ(Pool->Component->GetCustomDataValue(Visual.PlantInstance.Instance, 0), Case.StateValue) << Case.Name;
		// The plant stands on the soil patch.
		EXPECT_NEAR(Transform.GetLocation().Z, Field->SoilHeight, 1e-4f) << Case.Name;
		++CellIndex;
	}
}

TEST_F(FieldVisual, MovementBlockingFollowsGrowthAndLife)
{
	Crop->bBlocksMovement = true;
	Crop->WitheredMesh = PlantMesh;
	struct FCase
	{
		float Growth;
		uint8 Flags;
		bool bBlocking;
	};
	// The threshold is inclusive: 0.49 does not block and 0.5 does. The withered plant is well
	// past it at 0.8 but no longer blocks, because it is dead.
	const FCase Cases[] = {{0.49f, Tilled, false}, {0.5f, Tilled, true}, {0.8f, Tilled | Withered, false}};
	int32 CellIndex = 0;
	for (const FCase& Case : Cases)
	{
		Plant(CellIndex, Case.Growth, Case.Flags);
		// Blocking and passable plants share a mesh here and still need separate pools, as
		// collision is set on the whole component.
		const FVellmoraFarmInstancePool* Pool = PoolOf(Field, VisualOf(CellIndex).PlantInstance);
		ASSERT_NE(Pool, nullptr);
		EXPECT_EQ(Pool->bBlocking, Case.bBlocking) << "growth " << Case.Growth;
		EXPECT_EQ(Pool->Component->IsCollisionEnabled(), Case.bBlocking) << "growth " << Case.Growth;
		if (Case.bBlocking)
		{
			EXPECT_EQ(Pool->Component->GetCollisionProfileName(), FName(TEXT("BlockAll")));
		}
		++CellIndex;
	}

	// Growing past the threshold moves the plant into the blocking pool and parks its old instance.
	FVellmoraFarmCell& Cell = *Field->FindCellEntry(0);
	// Copied by value, because the refresh below overwrites the record's handle.
	const FVellmoraFarmInstanceHandle Before = VisualOf(0).PlantInstance;
	Cell.Growth = 0.6f;
	Access::Refresh(Field, 0);
	EXPECT_TRUE(PoolOf(Field, VisualOf(0).PlantInstance)->bBlocking);
	// The instance just released is the newest entry in the old pool's free list.
	EXPECT_EQ(PoolOf(Field, Before)->FreeInstances.Last(), Before.Instance);
}

TEST_F(FieldVisual, PestsHideWeedsAndFloatAtHalfThePlantHeight)
{
	struct FCase
	{
		float MeshTop;
		float Lift;
	};
	// Half of 28 is 14; half of 200 is capped at 60.
	const FCase Cases[] = {{28.0f, 14.0f}, {200.0f, 60.0f}};
	int32 CellIndex = 0;
	for (const FCase& Case : Cases)
	{
		// Changes the shared crop in place. The cell planted before is not refreshed, so it keeps
		// the instance it was drawn with.
		Crop->Stages[0].Mesh = MakeMesh(Case.MeshTop);
		// Weeds and pests compete for the single hazard layer, and pests win. Full growth at full
		// scale makes the plant as tall as its mesh.
		Plant(CellIndex, 1.0f, Tilled | Weeds | Pests | Ripe);
		const FVellmoraFarmCellVisual& Visual = VisualOf(CellIndex);
		const FVellmoraFarmInstancePool* Pool = PoolOf(Field, Visual.HazardInstance);
		ASSERT_NE(Pool, nullptr);
		EXPECT_EQ(Pool->Mesh, UVellmoraFarmSettings::Get()->PestsMesh.LoadSynchronous());
		// The lift is measured from the top of the soil patch, not from the ground.
		EXPECT_NEAR(InstanceTransform(Field, Visual.HazardInstance).GetLocation().Z, Field->SoilHeight + Case.Lift, 1e-3f) << Case.MeshTop;
		++CellIndex;
	}
	UStaticMesh* WeedsMesh = UVellmoraFarmSettings::Get()->WeedsMesh.LoadSynchronous();
	// Looks through the pools rather than the records: a weeds pool would show that weeds had been
	// drawn at some point, even if parked since.
	for (const FVellmoraFarmInstancePool& Pool : Access::Pools(Field))
	{
		EXPECT_NE(Pool.Mesh, WeedsMesh) << "weeds drawn under pests";
	}
}

TEST_F(FieldVisual, ReplantingReusesTheParkedInstance)
{
	Plant(3, 0.4f);
	// A copy, so that it still names the first instance after the record changes.
	const FVellmoraFarmInstanceHandle First = VisualOf(3).PlantInstance;
	// Held across the refreshes below, which relies on them adding no pool: a growing pool array
	// could move this one.
	const FVellmoraFarmInstancePool* Pool = PoolOf(Field, First);
	ASSERT_NE(Pool, nullptr);
	const int32 InstanceCount = Pool->Component->GetInstanceCount();

	// Cleared: the plant's instance is parked far below, shrunk, and kept for reuse.
	Field->FindCellEntry(3)->CropSlot = 0;
	Access::Refresh(Field, 3);
	EXPECT_EQ(VisualOf(3).PlantInstance.Instance, -1);
	const FTransform Parked = InstanceTransform(Field, First);
	// Parking moves and shrinks the instance instead of removing it, so the indices held by other
	// cells' handles stay right.
	EXPECT_FLOAT_EQ(Parked.GetLocation().Z, -100000.0f);
	EXPECT_FLOAT_EQ(Parked.GetScale3D().X, 0.0001f);
	EXPECT_EQ(Pool->FreeInstances.Num(), 1);

	// Another crop with the same mesh takes the same instance back.
	UVellmoraCropDefinition* Other = MakeCrop(PlantMesh);
	// The first crop keeps its place, so slot 2 now means the other one.
	Access::CropTable(Field) = {Crop, Other};
	FVellmoraFarmCell& Cell = *Field->FindCellEntry(3);
	Cell.CropSlot = 2;
	Access::Refresh(Field, 3);
	EXPECT_EQ(VisualOf(3).PlantInstance.Pool, First.Pool);
	EXPECT_EQ(VisualOf(3).PlantInstance.Instance, First.Instance);
	// An unchanged count together with an empty free list shows that the instance was taken back
	// and none was added.
	EXPECT_EQ(Pool->Component->GetInstanceCount(), InstanceCount);
	EXPECT_TRUE(Pool->FreeInstances.IsEmpty());

	// Losing the entry releases every layer and drops the record.
	Field->RemoveCellEntry(3);
	// Removing the entry updates the drawing by itself; no refresh is called here.
	EXPECT_EQ(Access::Visual(Field, 3), nullptr);
	for (const FVellmoraFarmInstancePool& Each : Access::Pools(Field))
	{
		EXPECT_EQ(LiveInstances(Each), 0);
	}
}

TEST_F(FieldVisual, EachTouchedPoolIsMarkedOncePerFlush)
{
	for (int32 CellIndex = 0; CellIndex < 5; ++CellIndex)
	{
		Plant(CellIndex, 0.2f);
	}
	// Clears the marks left by planting, so the counts below are a true starting point.
	Access::Flush(Field);
	TArray<int32> Counts;
	for (const FVellmoraFarmInstancePool& Pool : Access::Pools(Field))
	{
		Counts.Add(Pool.Component->GetRenderStateDirtyCount());
	}
	for (int32 CellIndex = 0; CellIndex < 5; ++CellIndex)
	{
		Field->FindCellEntry(CellIndex)->Moisture = 0.1f;
		// Each refresh touches the cell's soil and its plant, ten updates in all, which should end
		// as one mark for each of the two pools.
		Access::Refresh(Field, CellIndex);
	}
	EXPECT_EQ(Access::DirtyPools(Field).Num(), 2);
	Access::Flush(Field);
	// With nothing changed since the last flush, the second must add no mark; otherwise the counts
	// would rise by two.
	Access::Flush(Field);
	const TArray<FVellmoraFarmInstancePool>& Pools = Access::Pools(Field);
	for (int32 PoolIndex = 0; PoolIndex < Pools.Num(); ++PoolIndex)
	{
		EXPECT_EQ(Pools[PoolIndex].Component->GetRenderStateDirtyCount(), Counts[PoolIndex] + 1);
	}
	EXPECT_TRUE(Access::DirtyPools(Field).IsEmpty());
}

TEST_F(FieldVisual, DriftCheckVisitsABudgetAndRedrawsOnlyDrift)
{
	// 200 cells are more than two budgets of 96, so a full rotation takes three checks.
	Spawn(20, 10, EVellmoraFarmInstancing::Automatic, 0.0f);
	Access::CropTable(Field) = {Crop};
	constexpr int32 NumCells = 200;
	for (int32 CellIndex = 0; CellIndex < NumCells; ++CellIndex)
	{
		Plant(CellIndex, 0.1f);
	}
	// ShownGrowth is the growth a cell was last drawn with, so counting it shows which cells have
	// been redrawn.
	auto CountShown = [&](float Growth) {
		int32 Count = 0;
		for (int32 CellIndex = 0; CellIndex < NumCells; ++CellIndex)
		{
			Count += FMath::IsNearlyEqual(VisualOf(CellIndex).ShownGrowth, Growth) ? 1 : 0;
		}
		return Count;
	};

	// Below both thresholds nothing is redrawn.
	for (int32 CellIndex = 0; CellIndex < NumCells; ++CellIndex)
	{
		FVellmoraFarmCell& Cell = *Field->FindCellEntry(CellIndex);
		// Away from what was drawn by 0.015 in growth and 0.025 in moisture, each too little to
		// count as drift.
		Cell.Growth = 0.115f;
		Cell.Moisture = 0.625f;
	}
	Access::UpdateVisuals(Field, 96);
	Access::UpdateVisuals(Field, 96);
	// Three checks make 288 visits, enough to reach all 200 cells, so an unchanged count means
	// they were looked at and left alone.
	Access::UpdateVisuals(Field, 96);
	EXPECT_EQ(CountShown(0.1f), NumCells);

	// Past the growth threshold, each check redraws at most its budget and the rotation covers every cell.
	for (int32 CellIndex = 0; CellIndex < NumCells; ++CellIndex)
	{
		// Drift is measured from the growth last drawn, 0.1, so it is now 0.05.
		Field->FindCellEntry(CellIndex)->Growth = 0.15f;
	}
	Access::UpdateVisuals(Field, 96);
	EXPECT_EQ(CountShown(0.15f), 96);
	Access::UpdateVisuals(Field, 96);
	EXPECT_EQ(CountShown(0.15f), 192);
	Access::UpdateVisuals(Field, 96);
	// The third check finds the last 8 cells: 96 + 96 + 8 = 200, wherever the rotation stood at
	// the start.
	EXPECT_EQ(CountShown(0.15f), NumCells);
}

TEST(FieldVisualDedicated, DrawsOnlyTheCollisionOfBlockingPlants)
{
	MountFarmContent();
	FNetSessionOptions Options;
	// A dedicated server has no view to draw for, but it still needs the collision of plants that
	// stop movement.
	Options.bDedicatedServer = true;
	Options.NumClients = 1;
	FNetSession Session(Options);
	FString Error;
	ASSERT_TRUE(Session.Start(Error)) << Error.ToUtf8();
	UWorld* Server = Session.GetServerWorld();
	ASSERT_EQ(Server->GetNetMode(), NM_DedicatedServer);

	UVellmoraFarmFieldComponent* Field = Server->SpawnActor<AFieldTestActor>()->Field;
	UVellmoraCropDefinition* Blocking = MakeCrop(MakeMesh(80.0f));
	Blocking->bBlocksMovement = true;
	UVellmoraCropDefinition* Low = MakeCrop(MakeMesh(20.0f));
	Access::CropTable(Field) = {Blocking, Low};
	// In turn: a blocking crop past half growth, the same crop too young to block, a nearly grown
	// crop that does not block, and bare soil with weeds. Just the first plant should get an
	// instance.
	const struct
	{
		int32 CellIndex;
		uint8 Slot;
		float Growth;
		uint8 Flags;
	} Cells[] = {{0, 1, 0.6f, Tilled | Weeds}, {1, 1, 0.3f, Tilled | Pests}, {2, 2, 0.9f, Tilled}, {3, 0, 0.0f, Tilled | Weeds}};
	for (const auto& Each : Cells)
	{
		FVellmoraFarmCell& Cell = Field->AddCellEntry(Each.CellIndex);
		Cell.CropSlot = Each.Slot;
		Cell.Growth = Each.Growth;
		Cell.Flags = Each.Flags;
		Access::Refresh(Field, Each.CellIndex);
	}
	// The drift check must not bring in what the refreshes left out.
	Access::UpdateVisuals(Field, 96);

	const TArray<FVellmoraFarmInstancePool>& Pools = Access::Pools(Field);
	// A single pool rules out soil, weeds and pests, all of which the cells above would have on a
	// drawing machine.
	ASSERT_EQ(Pools.Num(), 1);
	EXPECT_TRUE(Pools[0].bBlocking);
	EXPECT_EQ(LiveInstances(Pools[0]), 1);
	ASSERT_NE(Access::Visual(Field, 0), nullptr);
	EXPECT_EQ(Access::Visual(Field, 0)->PlantInstance.Pool, 0);
}

// A field seen from a client: drawn from the replicated values it extrapolates on the farm clock.
TEST(FieldVisualClient, ExtrapolatedStageChangeIsRedrawnWithinTheRotation)
{
	MountFarmContent();
	FTestWorld Test;
	Test.CreateEmptyWorld();
	Test.StartPlay();
	// Drives the farm clock that the client-side growth is worked out from.
	AVellmoraFarmManager* Manager = Test.GetWorld()->SpawnActor<AVellmoraFarmManager>();
	// One farm hour per real second: the watched cell reaches its next stage after a second.
	Manager->SetTimeScale(60.0f);

	UVellmoraFarmFieldComponent* Field = FieldTest::SpawnField(Test.GetWorld(), [](UVellmoraFarmFieldComponent* F) {
		// Changed before play begins, so the field starts out without authority and works from the
		// replicated values.
		F->GetOwner()->SetRole(ROLE_SimulatedProxy);
		F->Columns = 20;
		F->Rows = 10;
	})->Field;
	ASSERT_FALSE(Field->HasFieldAuthority());

	UStaticMesh* Sprout = MakeMesh(20.0f);
	UStaticMesh* Young = MakeMesh(40.0f);
	UVellmoraCropDefinition* Crop = MakeCrop(Sprout);
	FVellmoraCropStage Second = Crop->Stages[0];
	Second.Mesh = Young;
	Second.StartsAt = 0.5f;
	Crop->Stages.Add(Second);
	// The third stage uses the same mesh as the second, so the mesh changes once, when growth
	// reaches 0.5.
	Crop->Stages.Add(Second);
	Crop->Stages.Last().StartsAt = 0.9f;
	Access::CropTable(Field) = {Crop};

	// 200 entries: the rotation needs ceil(200 / 96) = 3 checks of a quarter second to visit them all.
	constexpr int32 NumCells = 200;
	// Lies past the first 96 cells, so a check that kept starting over at cell 0 would not reach
	// it.
	constexpr int32 Watched = 150;
	const float Now = float(UVellmoraFarmSubsystem::GetFarmHoursNow(Field));
	for (int32 CellIndex = 0; CellIndex < NumCells; ++CellIndex)
	{
		FVellmoraFarmCell& Cell = Field->AddCellEntry(CellIndex);
		Cell.Flags = Tilled;
		// A field without authority reads the quantised values, so those are set here instead of
		// Moisture and Growth.
		Cell.MoistureQ = 128;
		Cell.SyncHours = Now;
		if (CellIndex == Watched)
		{
			Cell.CropSlot = 1;
			// About 31456 of 65535. At 0.02 an hour, growth from 0.48 needs one farm hour to reach
			// 0.5, which is one second at this time scale.
			Cell.GrowthQ = uint16(0.48f * 65535.0f);
			Cell.GrowthPerHour = 0.02f;
		}
		// Draws every cell up to date, so the later mesh change has to come from the ticking
		// field.
		Access::Refresh(Field, CellIndex);
	}
	ASSERT_EQ(Access::Pools(Field)[VisualOf(Field, Watched).PlantInstance.Pool].Mesh, Sprout);

	constexpr float Frame = 1.0f / 60.0f;
	float Elapsed = 0.0f;
	float CrossedAt = -1.0f;
	float RedrawnAt = -1.0f;
	while (Elapsed < 5.0f && RedrawnAt < 0.0f)
	{
		Test.Tick(Frame);
		Elapsed += Frame;
		const FVellmoraFarmCell& Cell = *Field->FindCellEntry(Watched);
		// Notes the first frame on which the extrapolated growth has reached the next stage,
		// whatever is drawn at that time.
		if (CrossedAt < 0.0f && Field->GetGrowthAt(Cell, UVellmoraFarmSubsystem::GetFarmHoursNow(Field)) >= 0.5f)
		{
			CrossedAt = Elapsed;
		}
		// Fetched anew each frame, since a change of mesh moves the plant to another pool.
		const FVellmoraFarmInstanceHandle& Plant = VisualOf(Field, Watched).PlantInstance;
		if (Access::Pools(Field).IsValidIndex(Plant.Pool) && Access::Pools(Field)[Plant.Pool].Mesh == Young)
		{
			RedrawnAt = Elapsed;
		}
	}
	ASSERT_GT(CrossedAt, 0.0f) << "the clock did not move the extrapolated growth";
	ASSERT_GT(RedrawnAt, 0.0f) << "never redrawn";
	// Three checks a quarter second apart are 0.75 seconds; two frames are allowed for the steps
	// at which each moment is noticed.
	EXPECT_LE(RedrawnAt - CrossedAt, 3 * 0.25f + 2 * Frame);
}

// Cells reach a client through the replicated array; its drawing follows their arrival and removal.
TEST(FieldVisualListen, ClientDrawsArrivingCellsAndDropsRemovedOnes)
{
	MountFarmContent();
	FNetSessionOptions Options;
	Options.NumClients = 1;
	FNetSession Session(Options);
	FString Error;
	ASSERT_TRUE(Session.Start(Error)) << Error.ToUtf8();
	AFieldTestActor* ServerActor = Session.GetServerWorld()->SpawnActor<AFieldTestActor>();
	UVellmoraFarmFieldComponent* Server = ServerActor->Field;
	// Finds the client's copy by the name it shares with the server's actor. Null until the actor
	// has replicated, which is what the first wait is for.
	auto ClientField = [&]() -> UVellmoraFarmFieldComponent* {
		for (TActorIterator<AFieldTestActor> It(Session.GetClientWorld(0)); It; ++It)
		{
			if (It->GetFName() == ServerActor->GetFName())
			{
				return It->Field;
			}
		}
		return nullptr;
	};
	ASSERT_TRUE(Session.StepUntil([&]() { return ClientField() != nullptr; }));

	FVellmoraFarmCell& Cell = Server->AddCellEntry(5);
	Cell.Flags = Tilled;
	Cell.Moisture = 0.5f;
	// Sends out the values just written. Moisture travels as a byte, so the client sees 0.5 as
	// about 128 of 255, and the check below allows for that step.
	Server->SyncCell(Cell, UVellmoraFarmSubsystem::GetFarmHoursNow(Server));
	ASSERT_TRUE(Session.StepUntil([&]() { return Access::Visual(ClientField(), 5) != nullptr; }));
	// Copied, because the record goes away with the cell and the handle is needed afterwards.
	const FVellmoraFarmInstanceHandle Soil = VisualOf(ClientField(), 5).SoilInstance;
	ASSERT_TRUE(Access::Pools(ClientField()).IsValidIndex(Soil.Pool));
	EXPECT_NEAR(Access::Pools(ClientField())[Soil.Pool].Component->GetCustomDataValue(Soil.Instance, 0), 128.0f / 255.0f, 0.01f);

	Server->RemoveCellEntry(5);
	ASSERT_TRUE(Session.StepUntil([&]() { return Access::Visual(ClientField(), 5) == nullptr; }));
	// The pool outlives the cell; its one soil instance is parked, which leaves none live.
	EXPECT_EQ(LiveInstances(Access::Pools(ClientField())[Soil.Pool]), 0);
}
