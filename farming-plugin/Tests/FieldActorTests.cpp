/*
 * Spawns a farm field actor over known ground heights and checks the interaction box around its
 * grid. Each case sets up the field first, finishes the spawn, then compares the box and sends a
 * trace through it. The actor is destroyed before the next case uses the same world.
 */
#include "FieldTestKit.h"

#include "Components/BoxComponent.h"
#include "core/VellmoraFarmField.h"

namespace FieldTest
{
	using FieldActor = FieldComponent;

	TEST_F(FieldActor, InteractionBoxSpansTheGridAndTheBakedGround)
	{
		struct FCase
		{
			int16 Low, High;
			FVector Extent;
			double CenterZ;
		};
		for (const FCase& Case : {FCase{0, 0, FVector(500, 400, 110), 100.0}, FCase{-30, 40, FVector(500, 400, 145), 105.0}})
		{
			FActorSpawnParameters Params;
			// Deferred, because the grid size and heights must be in place before FinishSpawning
			// for the box to reflect them.
			Params.bDeferConstruction = true;
			AVellmoraFarmField* Actor = Cast<AVellmoraFarmField>(
				Test.GetWorld()->SpawnActor(AVellmoraFarmField::StaticClass(), nullptr, nullptr, Params));
			ASSERT_NE(Actor, nullptr);
			EXPECT_EQ(Actor->GetRootComponent(), Actor->Field);
			EXPECT_TRUE(Actor->GetIsReplicated());
			Actor->Field->Columns = 10;
			Actor->Field->Rows = 8;
			Actor->Field->CellSize = 100.0f;
			Actor->Field->bFollowGround = false;
			Access::Blockers(Actor->Field).SetNumZeroed(80);
			Access::Heights(Actor->Field).SetNumZeroed(80);
			// All other cells stay at 0, so these two set the range: -30 and 40 give a box from
			// -40 to 250, which is a half height of 145 around 105.
			Access::Heights(Actor->Field)[3] = Case.Low;
			Access::Heights(Actor->Field)[70] = Case.High;
			Actor->FinishSpawning(FTransform(FVector(0, 0, 500)));

			UBoxComponent* Box = Actor->InteractionVolume;
			EXPECT_EQ(Box->GetUnscaledBoxExtent(), Case.Extent) << Case.Low;
			EXPECT_EQ(Box->GetRelativeLocation(), FVector(0, 0, Case.CenterZ)) << Case.Low;
			// Spans 10 below the lowest ground to InteractionHeight - 10 above the highest.
			EXPECT_DOUBLE_EQ(Case.CenterZ - Case.Extent.Z, Case.Low - 10.0);
			EXPECT_DOUBLE_EQ(Case.CenterZ + Case.Extent.Z, Case.High + 210.0);

			// Only overlaps: a visibility trace straight through the box finds nothing to stop at.
			FHitResult Hit;
			EXPECT_FALSE(Test.GetWorld()->LineTraceSingleByChannel(Hit, FVector(0, 0, 1000), FVector(0, 0, 0), ECC_Visibility));
			Actor->Destroy();
		}
	}
}
