// Free land: chunk maths, which ground may be tilled, chunk ids and chunk actors.

#include "Components/StaticMeshComponent.h"
#include "Engine/HitResult.h"
#include "Engine/World.h"
#include "FarmTestKit.h"
#include "LandscapeHeightfieldCollisionComponent.h"
#include "Testing/TestWorld.h"
#include "core/VellmoraFarmFieldComponent.h"
#include "core/VellmoraFarmLand.h"
#include "core/VellmoraFarmSubsystem.h"

#include <gtest/gtest.h>

namespace
{
	// Gives gtest a std::string, which it compares by content and prints readably.
	std::string Utf8(const FString& S) { return S.ToUtf8(); }
}

TEST(FreeLand, ChunkMathsFollowTheSettings)
{
	FScopedFarmSettings Settings;
	EXPECT_DOUBLE_EQ(UVellmoraFarmSubsystem::GetChunkSpan(), 800.0);
	struct FCase
	{
		FVector Location;
		FIntPoint Chunk;
	};
	// Chunks are found by rounding down, not toward zero: -1 / 800 gives -1, and -801 / 800 gives
	// -2. A chunk owns its lower edge but not its upper one, so 799 is still in 0 while 800 opens
	// 1.
	for (const FCase& Case : {FCase{FVector(-1, 799, 5), FIntPoint(-1, 0)}, FCase{FVector(800, 0, 0), FIntPoint(1, 0)}, FCase{FVector(0, 0, 0), FIntPoint(0, 0)},
			 FCase{FVector(-800, -801, 0), FIntPoint(-1, -2)}})
	{
		EXPECT_EQ(UVellmoraFarmSubsystem::GetChunkAt(Case.Location), Case.Chunk) << Case.Location.X << "," << Case.Location.Y;
	}
	// Both values lie below their floors: 5 counts as 20 and 0 as 1, so the span is 20 x 1.
	// Without the floor on the count it would be zero.
	Settings->FreeLandCellSize = 5.0f;
	Settings->FreeLandChunkCells = 0;
	EXPECT_DOUBLE_EQ(UVellmoraFarmSubsystem::GetChunkSpan(), 20.0) << "cells of at least 20, at least one per chunk";

	// A chunk wider than a grid can be keeps its span; its field holds 200 cells in the middle.
	Settings->FreeLandCellSize = 100.0f;
	// The span becomes 300 x 100 = 30,000 units. The 200 cells cover 20,000 of them, leaving 5,000
	// on each side without cells.
	Settings->FreeLandChunkCells = 300;
	FTestWorld Test;
	Test.CreateEmptyWorld();
	Test.StartPlay();
	AVellmoraFarmLand* Land = UVellmoraFarmSubsystem::Get(Test.GetWorld())->SpawnLand(FIntPoint(-1, 0), 0.0f);
	ASSERT_NE(Land, nullptr);
	EXPECT_EQ(Land->Field->Columns, 200);
	EXPECT_EQ(Land->Field->Rows, 200);
	// Chunk (-1, 0) runs from -30,000 to 0 in X and from 0 to 30,000 in Y. The world is empty, so
	// Z stays at the hint of 0.
	EXPECT_EQ(Land->GetActorLocation(), FVector(-15000, 15000, 0)) << "at the chunk centre, on the height hint when nothing is hit";
	EXPECT_EQ(Land->Field->GroundSearchDistance, 3000.0f);
}

TEST(FreeLand, WhichGroundMayBeTilled)
{
	FScopedFarmSettings Settings;
	FTestWorld Test;
	Test.CreateEmptyWorld();
	Test.StartPlay();
	UVellmoraFarmSubsystem* Farm = UVellmoraFarmSubsystem::Get(Test.GetWorld());
	AActor* Owner = Test.GetWorld()->SpawnActor<AActor>(AActor::StaticClass(), FTransform());
	// The components are neither registered nor placed here: the hits are built by hand, so no
	// trace has to find them.
	auto Make = [&](UClass* Class, EComponentMobility::Type Mobility, const TCHAR* Tag) {
		UPrimitiveComponent* Component = NewObject<UPrimitiveComponent>(Owner, Class);
		Component->Mobility = Mobility;
		if (Tag)
		{
			Component->ComponentTags.Add(FName(Tag));
		}
		return Component;
	};
	// Movable, like the tagged mesh, so these two can pass only by class or tag, not by being
	// static.
	UPrimitiveComponent* Landscape = Make(ULandscapeHeightfieldCollisionComponent::StaticClass(), EComponentMobility::Movable, nullptr);
	UPrimitiveComponent* Tagged = Make(UStaticMeshComponent::StaticClass(), EComponentMobility::Movable, TEXT("VellmoraTillable"));
	UPrimitiveComponent* Static = Make(UStaticMeshComponent::StaticClass(), EComponentMobility::Static, nullptr);
	UPrimitiveComponent* Movable = Make(UStaticMeshComponent::StaticClass(), EComponentMobility::Movable, nullptr);

	struct FCase
	{
		const char* Name;
		UPrimitiveComponent* Component;
		float NormalZ;
		bool bAllowFree;
		bool bAnyStatic;
		const char* Reason;  // empty when tillable
	};
	const float Flat = 1.0f;
	// The cosine of 28 degrees is about 0.88295, so 0.88 (about 28.4 degrees) fails and the 0.8830
	// in the table just passes.
	const float Steep = 0.88f;  // just steeper than 28 degrees
	for (const FCase& Case : {
			 FCase{"landscape", Landscape, Flat, true, false, ""},
			 FCase{"tagged mesh", Tagged, Flat, true, false, ""},
			 FCase{"untagged static mesh", Static, Flat, true, false, "This ground can't be tilled"},
			 FCase{"any static surface", Static, Flat, true, true, ""},
			 FCase{"movable, any static surface", Movable, Flat, true, true, "This ground can't be tilled"},
			 FCase{"too steep", Landscape, Steep, true, false, "Too steep to farm"},
			 FCase{"just flat enough", Landscape, 0.8830f, true, false, ""},
			 FCase{"free tilling off, checked first", Tagged, Steep, false, false, "Only fields can be tilled"},
			 FCase{"no component", nullptr, Flat, true, true, "No ground here"},
		 })
	{
		SCOPED_TRACE(Case.Name);
		Settings->bAllowFreeTilling = Case.bAllowFree;
		Settings->bTillAnyStaticSurface = Case.bAnyStatic;
		FHitResult Hit;
		Hit.bBlockingHit = true;
		Hit.Component = Case.Component;
		Hit.Actor = Owner;
		Hit.ImpactNormal = FVector(0, FMath::Sqrt(1.0f - Case.NormalZ * Case.NormalZ), Case.NormalZ);
		// The marker text shows that a success leaves the caller's reason alone.
		FText Reason = FText::FromString(TEXT("untouched"));
		const bool bTillable = Farm->CanTillFreeGround(Hit, Reason);
		EXPECT_EQ(bTillable, *Case.Reason == 0);
		EXPECT_EQ(Utf8(Reason.ToString()), *Case.Reason ? std::string(Case.Reason) : std::string("untouched"));
	}
	// The tag on the actor counts as well.
	Settings->bAllowFreeTilling = true;
	Settings->bTillAnyStaticSurface = false;
	// Owner is the hit actor in each case above, so tagging it before the loop would let the
	// refused meshes pass.
	Owner->Tags.Add(TEXT("VellmoraTillable"));
	FHitResult Hit;
	Hit.bBlockingHit = true;
	Hit.Component = Movable;
	Hit.Actor = Owner;
	Hit.ImpactNormal = FVector(0, 0, 1);
	FText Reason;
	EXPECT_TRUE(Farm->CanTillFreeGround(Hit, Reason));
}

TEST(FreeLand, OneActorPerChunkNamedAfterIt)
{
	FScopedFarmSettings Settings;
	FTestWorld Test;
	Test.CreateEmptyWorld();
	Test.StartPlay();
	UVellmoraFarmSubsystem* Farm = UVellmoraFarmSubsystem::Get(Test.GetWorld());
	EXPECT_EQ(Farm->GetOrCreateLand(FVector(-1000, 4100, 0), false), nullptr) << "only found, not made";
	AVellmoraFarmLand* First = Farm->GetOrCreateLand(FVector(-1000, 4100, 0), true);
	ASSERT_NE(First, nullptr);
	// -1000 / 800 is -1.25 and 4100 / 800 is 5.125, which round down to -2 and 5. The field id
	// carries the same numbers, minus sign included.
	EXPECT_EQ(First->Chunk, FIntPoint(-2, 5));
	EXPECT_EQ(Utf8(First->Field->FieldId.ToString()), "FarmLand_-2_5");
	EXPECT_EQ(First->Field->Columns, 8);
	EXPECT_EQ(First->Field->CellSize, 100.0f);
	// Chunk (-2, 5) covers X from -1600 to -800 and Y from 4000 to 4800, so this point lies just
	// inside its corner.
	EXPECT_EQ(Farm->GetOrCreateLand(FVector(-1599, 4799, 0), true), First) << "a second till in the chunk finds the first's land";
	// Emptying the map leaves the actor in the world; a lookup by map alone would spawn a second
	// land with the same field id.
	Farm->LandChunks.Reset();
	EXPECT_EQ(Farm->GetOrCreateLand(FVector(-1599, 4799, 0), true), First) << "found in the world when the map forgot it";
}

TEST(FreeLand, ClientsNeverSpawnLand)
{
	FScopedFarmSettings Settings;
	FTestWorld Test;
	UWorld* World = Test.CreateEmptyWorld();
	World->SetNetMode(NM_Client);
	Test.StartPlay();
	UVellmoraFarmSubsystem* Farm = UVellmoraFarmSubsystem::Get(World);
	EXPECT_EQ(Farm->SpawnLand(FIntPoint(0, 0), 0.0f), nullptr);
	EXPECT_EQ(Farm->GetOrCreateLand(FVector(10, 10, 0), true), nullptr);
}
