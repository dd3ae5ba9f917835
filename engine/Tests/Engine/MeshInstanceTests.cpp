/*
 * Exercises a pool of mesh instances under a moved and turned component, along with static mesh
 * bounds and loaded assets. The pool tests add instances, then edit transforms and custom data,
 * and watch two pieces of state that follow from the edits: the render dirty count, which rises on
 * request, and the bounds, which go stale and are worked out again when needed. Since the
 * component is turned 90 degrees, its local X runs along world Y, and the expected positions
 * follow from that.
 */
#include "CollisionTestWorld.h"
#include "Components/HierarchicalInstancedStaticMeshComponent.h"
#include "Components/StaticMeshComponent.h"
#include "EngineTestHelpers.h"
#include "Sound/SoundWave.h"

namespace
{
	using VeTest::FPhysicalWorldTest;

	class MeshInstanceTest : public FPhysicalWorldTest
	{
	protected:
		UInstancedStaticMeshComponent* Pool = nullptr;

		void SetUp() override
		{
			FPhysicalWorldTest::SetUp();
			AActor* Owner = World->SpawnActor<AActor>();
			// The component stands at (1000, 0, 0), turned 90 degrees: instance
			// transforms are kept relative to it.
			Pool = AddComponent<UHierarchicalInstancedStaticMeshComponent>(Owner, FTransform(FRotator(0.f, 90.f, 0.f), FVector(1000.f, 0.f, 0.f)));
			// The mesh is 20 by 20 and 40 high, standing on its origin, so an instance's height
			// reaches upwards from its location.
			Pool->SetStaticMesh(MakeMesh(FVector(-10.f, -10.f, 0.f), FVector(10.f, 10.f, 40.f)));
		}
	};

	TEST_F(MeshInstanceTest, InstancesKeepStableIndicesAndComponentSpaceTransforms)
	{
		EXPECT_EQ(Pool->AddInstance(FTransform(FVector(0.f, 0.f, 0.f))), 0);
		EXPECT_EQ(Pool->AddInstance(FTransform(FVector(100.f, 0.f, 0.f))), 1);
		// Given in world space, stored relative to the component.
		EXPECT_EQ(Pool->AddInstance(FTransform(FVector(1000.f, 50.f, 0.f)), true), 2);
		EXPECT_EQ(Pool->GetInstanceCount(), 3);

		FTransform T;
		ASSERT_TRUE(Pool->GetInstanceTransform(2, T));
		// World (1000, 50, 0) less the component's position is (0, 50, 0); turning that back by 90
		// degrees gives local (50, 0, 0).
		EXPECT_TRUE(T.GetLocation().Equals(FVector(50.f, 0.f, 0.f), 1e-3f)) << TCHAR_TO_UTF8(*T.GetLocation().ToString());
		ASSERT_TRUE(Pool->GetInstanceTransform(1, T, true));
		// The other way round, local (100, 0, 0) turns to (0, 100, 0) and is then moved by 1000
		// along X.
		EXPECT_TRUE(T.GetLocation().Equals(FVector(1000.f, 100.f, 0.f), 1e-3f));

		// Moves in either space; bad indices change nothing.
		EXPECT_TRUE(Pool->UpdateInstanceTransform(0, FTransform(FVector(1000.f, -20.f, 5.f)), true, false, true));
		ASSERT_TRUE(Pool->GetInstanceTransform(0, T));
		EXPECT_TRUE(T.GetLocation().Equals(FVector(-20.f, 0.f, 5.f), 1e-3f));
		EXPECT_FALSE(Pool->UpdateInstanceTransform(3, FTransform::Identity));
		EXPECT_FALSE(Pool->UpdateInstanceTransform(-1, FTransform::Identity));
		EXPECT_FALSE(Pool->GetInstanceTransform(3, T));

		// A batch must lie within the instances, or nothing is written.
		TArray<FTransform> Batch;
		Batch.Add(FTransform(FVector(7.f, 0.f, 0.f)));
		Batch.Add(FTransform(FVector(8.f, 0.f, 0.f)));
		// Two transforms from index 2 would end at index 3, past the last instance. The first
		// would fit, yet instance 2 must keep its 50: a batch is checked whole before it is
		// written.
		EXPECT_FALSE(Pool->BatchUpdateInstancesTransforms(2, Batch));
		ASSERT_TRUE(Pool->GetInstanceTransform(2, T));
		EXPECT_TRUE(T.GetLocation().Equals(FVector(50.f, 0.f, 0.f), 1e-3f));
		EXPECT_TRUE(Pool->BatchUpdateInstancesTransforms(1, Batch));
		ASSERT_TRUE(Pool->GetInstanceTransform(2, T));
		EXPECT_EQ(T.GetLocation(), FVector(8.f, 0.f, 0.f));
		EXPECT_EQ(Pool->GetInstanceCount(), 3);
	}

	TEST_F(MeshInstanceTest, CustomDataFollowsTheFloatCountPerInstance)
	{
		Pool->AddInstance(FTransform::Identity);
		// Set directly, as a component set-up does, before and after instances exist.
		Pool->NumCustomDataFloats = 1;
		// The count was assigned to the field with no setter call, so the pool has to make room
		// for the values by the time one is written. With one float per instance, slot 0 is
		// accepted and slot 1 refused.
		EXPECT_TRUE(Pool->SetCustomDataValue(0, 0, 0.5f));
		EXPECT_FALSE(Pool->SetCustomDataValue(0, 1, 1.f));
		Pool->AddInstance(FTransform::Identity);
		EXPECT_EQ(Pool->GetCustomDataValue(1, 0), 0.f);

		// Widening from one float to two must keep the value of slot 0 for each instance and give
		// the new slot 0.
		Pool->SetNumCustomDataFloats(2);
		EXPECT_EQ(Pool->GetCustomDataValue(0, 0), 0.5f);
		EXPECT_EQ(Pool->GetCustomDataValue(0, 1), 0.f);
		EXPECT_TRUE(Pool->SetCustomDataValue(1, 1, 0.25f));
		EXPECT_EQ(Pool->GetCustomDataValue(1, 1), 0.25f);
		// A write to instance 1 must not spill into the values of instance 0.
		EXPECT_EQ(Pool->GetCustomDataValue(0, 0), 0.5f);
		EXPECT_FALSE(Pool->SetCustomDataValue(2, 0, 1.f));
		EXPECT_FALSE(Pool->SetCustomDataValue(0, -1, 1.f));
		// Reading a missing instance gives 0, the same as an unset value, so the result can't tell
		// the two apart.
		EXPECT_EQ(Pool->GetCustomDataValue(5, 0), 0.f);
	}

	TEST_F(MeshInstanceTest, OnlyRequestedRedrawsMarkTheRenderState)
	{
		Pool->AddInstance(FTransform::Identity);
		Pool->NumCustomDataFloats = 1;
		const int32 Before = Pool->GetRenderStateDirtyCount();
		// The fourth argument asks for a redraw. It is false for the edits in this half, which
		// lets a caller make many edits and mark the render state once at the end.
		Pool->UpdateInstanceTransform(0, FTransform(FVector(1.f, 0.f, 0.f)), false, false, true);
		Pool->SetCustomDataValue(0, 0, 1.f, false);
		TArray<FTransform> Batch;
		Batch.Add(FTransform::Identity);
		Pool->BatchUpdateInstancesTransforms(0, Batch, false, false, true);
		EXPECT_EQ(Pool->GetRenderStateDirtyCount(), Before);

		Pool->UpdateInstanceTransform(0, FTransform(FVector(2.f, 0.f, 0.f)), false, true, true);
		Pool->BatchUpdateInstancesTransforms(0, Batch, true, true, true);
		Pool->MarkRenderStateDirty();
		// One each for the update, the batch and the explicit mark.
		EXPECT_EQ(Pool->GetRenderStateDirtyCount(), Before + 3);
	}

	TEST_F(MeshInstanceTest, BoundsAreComputedWhenReadNotOnEachEdit)
	{
		// Component-space X is world Y (the component is turned 90 degrees).
		Pool->AddInstance(FTransform(FVector(0.f, 0.f, 0.f)));
		Pool->AddInstance(FTransform(FQuat::Identity, FVector(200.f, 0.f, 0.f), FVector(2.f, 2.f, 2.f)));
		Pool->UpdateInstanceTransform(0, FTransform(FVector(-100.f, 0.f, 0.f)));
		Pool->MarkRenderStateDirty();
		// Edits and redraws leave the stored bounds as they were.
		EXPECT_TRUE(Pool->AreBoundsStale());
		EXPECT_EQ(Pool->Bounds.SphereRadius, 0.f);

		// A trace that reports the pool hands it over with bounds that cover every instance.
		FHitResult Hit;
		// The ray runs down at world Y 200, through the instance at local X 200.
		ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, FVector(1000.f, 200.f, 500.f), FVector(1000.f, 200.f, -100.f), ECC_Visibility));
		ASSERT_EQ(Hit.GetComponent(), Pool);
		EXPECT_FALSE(Pool->AreBoundsStale());
		const FBox Bounds = Pool->Bounds.GetBox();
		// Instance 0 covers world Y from -110 to -90. Instance 1 is doubled in size and covers Y
		// from 180 to 220, X from 980 to 1020 and Z up to 80. The box is the union of both.
		EXPECT_TRUE(Bounds.Min.Equals(FVector(980.f, -110.f, 0.f), 1e-2f)) << TCHAR_TO_UTF8(*Bounds.ToString());
		EXPECT_TRUE(Bounds.Max.Equals(FVector(1020.f, 220.f, 80.f), 1e-2f)) << TCHAR_TO_UTF8(*Bounds.ToString());

		// A batch moves them again; an explicit read brings them up to date.
		TArray<FTransform> Batch;
		Batch.Add(FTransform(FVector(0.f, 0.f, 100.f)));
		ASSERT_TRUE(Pool->BatchUpdateInstancesTransforms(0, Batch, false, true, true));
		EXPECT_TRUE(Pool->AreBoundsStale());
		// Still the old height: the batch has marked the bounds stale but not computed them. After
		// the update, instance 0 stands at 100 and its 40 of height bring the top to 140.
		EXPECT_NEAR(Pool->Bounds.GetBox().Max.Z, 80.f, 1e-2f);
		Pool->ConditionalUpdateBounds();
		EXPECT_TRUE(Pool->Bounds.GetBox().Max.Equals(FVector(1020.f, 220.f, 140.f), 1e-2f)) << TCHAR_TO_UTF8(*Pool->Bounds.GetBox().ToString());

		Pool->SetCullDistances(8500, 10000);
		EXPECT_EQ(Pool->InstanceStartCullDistance, 8500);
		EXPECT_EQ(Pool->InstanceEndCullDistance, 10000);
	}

	TEST_F(MeshInstanceTest, StaticMeshComponentBoundsAreTheMeshBoxUnderItsTransform)
	{
		AActor* Owner = World->SpawnActor<AActor>();
		UStaticMeshComponent* Mesh =
			AddComponent<UStaticMeshComponent>(Owner, FTransform(FRotator(0.f, 90.f, 0.f), FVector(0.f, 0.f, 100.f), FVector(1.f, 3.f, 2.f)));
		EXPECT_TRUE(Mesh->SetStaticMesh(MakeMesh(FVector(-10.f, -20.f, 0.f), FVector(10.f, 20.f, 50.f))));
		// Setting the mesh it already has reports false, as nothing changed.
		EXPECT_FALSE(Mesh->SetStaticMesh(Mesh->GetStaticMesh()));
		// Scaled to half sizes 10 by 60 and a height of 100, then turned: X half 60, Y half 10, Z from 100 to 200.
		EXPECT_TRUE(Mesh->Bounds.BoxExtent.Equals(FVector(60.f, 10.f, 50.f), 1e-2f)) << TCHAR_TO_UTF8(*Mesh->Bounds.BoxExtent.ToString());
		EXPECT_TRUE(Mesh->Bounds.Origin.Equals(FVector(0.f, 0.f, 150.f), 1e-2f));
	}

	TEST(MeshContent, MeshAndSoundAssetsReadTheirBoundsAndLength)
	{
		// The project must be open before the loads below, since /Game/ paths are looked up in its
		// content.
		VeTest::FScopedProject Project{VeTest::DataDir("Project")};
		const UStaticMesh* Crate = LoadObject<UStaticMesh>(nullptr, TEXT("/Game/Meshes/SM_TestCrate.SM_TestCrate"));
		ASSERT_NE(Crate, nullptr);
		EXPECT_EQ(Crate->GetBoundingBox().Min, FVector(-50.f, -50.f, 0.f));
		EXPECT_EQ(Crate->GetBoundingBox().Max, FVector(50.f, 50.f, 80.f));
		EXPECT_EQ(Crate->GetBounds().BoxExtent, FVector(50.f, 50.f, 40.f));

		const USoundWave* Loop = LoadObject<USoundWave>(nullptr, TEXT("/Game/Sounds/S_TestLoop.S_TestLoop"));
		ASSERT_NE(Loop, nullptr);
		EXPECT_EQ(Loop->Duration, 3.5f);
		EXPECT_TRUE(Loop->IsLooping());
		// A looping sound reports the endless constant as its length, though its Duration field
		// keeps the 3.5 seconds of one pass.
		EXPECT_EQ(Loop->GetDuration(), INDEFINITELY_LOOPING_DURATION);
	}
}
