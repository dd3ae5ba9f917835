#include "Collision/CollisionGeometry.h"
#include "CollisionTestWorld.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/CollisionProfile.h"

#include <limits>

namespace
{
	using VeTest::FPhysicalWorldTest;

	class CollisionShapeTest : public FPhysicalWorldTest
	{
	protected:
		// 4 x 4 quads of 100 units from the origin: a flat floor at 0 for x <= 200
		// rising to a ridge of 300 at x = 300, back to 0 at x = 400.
		ALandscape* AddRidge()
		{
			TArray<float> Heights;
			const float Column[5] = {0.f, 0.f, 0.f, 300.f, 0.f};
			for (int32 Y = 0; Y <= 4; ++Y)
			{
				for (int32 X = 0; X <= 4; ++X)
				{
					Heights.Add(Column[X]);
				}
			}
			return AddLandscape(4, Heights, FVector(0.f), 100.f);
		}
	};

	TEST_F(CollisionShapeTest, HeightfieldTracesFindTheFirstCrossingAndItsTriangleNormal)
	{
		ALandscape* Landscape = AddRidge();
		ULandscapeHeightfieldCollisionComponent* Field = Landscape->GetCollisionComponent();

		// Straight down onto the flat part, on a quad's diagonal.
		FHitResult Hit;
		ASSERT_TRUE(World->LineTraceSingleByObjectType(Hit, FVector(150.f, 150.f, 1000.f), FVector(150.f, 150.f, -1000.f), WorldStaticOnly()));
		EXPECT_EQ(Hit.GetComponent(), Field);
		EXPECT_EQ(Hit.GetActor(), Landscape);
		EXPECT_NEAR(Hit.ImpactPoint.Z, 0.f, 1e-2f);
		EXPECT_TRUE(Hit.ImpactNormal.Equals(FVector(0.f, 0.f, 1.f), 1e-4f));

		// On the slope from x = 200 (0) to x = 300 (300): height 150 at x = 250, normal (-3, 0, 1) / sqrt(10).
		ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, FVector(250.f, 120.f, 1000.f), FVector(250.f, 120.f, -1000.f), ECC_Visibility));
		EXPECT_NEAR(Hit.ImpactPoint.Z, 150.f, 1e-2f);
		const float L = FMath::Sqrt(10.f);
		EXPECT_TRUE(Hit.ImpactNormal.Equals(FVector(-3.f / L, 0.f, 1.f / L), 1e-4f)) << TCHAR_TO_UTF8(*Hit.ImpactNormal.ToString());

		// A low horizontal trace across the field meets the ridge's near slope, not the ground behind it.
		ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, FVector(50.f, 250.f, 60.f), FVector(390.f, 250.f, 60.f), ECC_Visibility));
		EXPECT_NEAR(Hit.ImpactPoint.X, 220.f, 1e-2f);

		// Beside the grid, and above the ridge: no hit.
		EXPECT_FALSE(World->LineTraceSingleByChannel(Hit, FVector(-50.f, 50.f, 1000.f), FVector(-50.f, 50.f, -1000.f), ECC_Visibility));
		EXPECT_FALSE(World->LineTraceSingleByChannel(Hit, FVector(50.f, 250.f, 310.f), FVector(390.f, 250.f, 310.f), ECC_Visibility));
	}

	TEST_F(CollisionShapeTest, HeightfieldFollowsItsTransformAndRejectsMalformedGrids)
	{
		TArray<float> Flat;
		Flat.Init(20.f, 9);
		ALandscape* Landscape = AddLandscape(2, Flat, FVector(1000.f, -500.f, 40.f), 50.f);
		ULandscapeHeightfieldCollisionComponent* Field = Landscape->GetCollisionComponent();

		FHitResult Hit;
		ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, FVector(1090.f, -410.f, 500.f), FVector(1090.f, -410.f, -500.f), ECC_Visibility));
		EXPECT_NEAR(Hit.ImpactPoint.Z, 60.f, 1e-2f);
		// The grid spans 2 quads of 50 units from its origin.
		EXPECT_FALSE(World->LineTraceSingleByChannel(Hit, FVector(1110.f, -410.f, 500.f), FVector(1110.f, -410.f, -500.f), ECC_Visibility));

		// Sizes that disagree are refused; a grid set up wrong by property import has no collision.
		TArray<float> TooFew;
		TooFew.Init(0.f, 8);
		EXPECT_FALSE(Field->SetHeightfield(2, TooFew));
		EXPECT_FALSE(Field->SetHeightfield(0, TArray<float>()));
		Field->CollisionSizeQuads = 3;
		EXPECT_FALSE(Field->IsHeightfieldValid());
		EXPECT_FALSE(World->LineTraceSingleByChannel(Hit, FVector(1090.f, -410.f, 500.f), FVector(1090.f, -410.f, -500.f), ECC_Visibility));
		TArray<FOverlapResult> Overlaps;
		EXPECT_FALSE(World->OverlapMultiByObjectType(Overlaps, FVector(1050.f, -450.f, 60.f), FQuat::Identity, WorldStaticOnly(),
		                                             FCollisionShape::MakeBox(FVector(200.f))));
	}

	TEST_F(CollisionShapeTest, BoxOverlapsByObjectTypeWithRotation)
	{
		ALandscape* Landscape = AddRidge();
		UBoxComponent* Crate = AddBox(FVector(100.f, 100.f, 30.f), FVector(30.f), TEXT("BlockAllDynamic"));
		UBoxComponent* Trigger = AddBox(FVector(100.f, 100.f, 30.f), FVector(60.f), TEXT("OverlapAllDynamic"));
		AddBox(FVector(100.f, 100.f, 30.f), FVector(60.f), TEXT("NoCollision"));

		FCollisionObjectQueryParams StaticAndDynamic(ECC_WorldStatic);
		StaticAndDynamic.AddObjectTypesToQuery(ECC_WorldDynamic);

		// Above the floor, around the crate: the crate and the trigger; the landscape is 5 units below.
		TArray<FOverlapResult> Overlaps;
		ASSERT_TRUE(World->OverlapMultiByObjectType(Overlaps, FVector(100.f, 100.f, 45.f), FQuat::Identity, StaticAndDynamic,
		                                            FCollisionShape::MakeBox(FVector(30.f, 30.f, 40.f))));
		ASSERT_EQ(Overlaps.Num(), 2);
		EXPECT_EQ(Overlaps[0].GetComponent(), Crate);
		EXPECT_EQ(Overlaps[1].GetComponent(), Trigger);
		EXPECT_EQ(Overlaps[0].GetActor(), Crate->GetOwner());

		// Reaching down through the floor adds the landscape; ignoring the crate's actor drops it.
		FCollisionQueryParams Params;
		Params.AddIgnoredActor(Crate->GetOwner());
		ASSERT_TRUE(World->OverlapMultiByObjectType(Overlaps, FVector(100.f, 100.f, 30.f), FQuat::Identity, StaticAndDynamic,
		                                            FCollisionShape::MakeBox(FVector(30.f, 30.f, 40.f)), Params));
		ASSERT_EQ(Overlaps.Num(), 2);
		EXPECT_EQ(Overlaps[0].GetActor(), Landscape);
		EXPECT_EQ(Overlaps[1].GetComponent(), Trigger);

		// A thin query box beside the crate's corner touches it only when turned to point at the corner.
		Params = FCollisionQueryParams();
		const FVector Beside(100.f + 30.f + 12.f, 100.f + 30.f + 12.f, 30.f);
		const FCollisionShape Thin = FCollisionShape::MakeBox(FVector(20.f, 2.f, 10.f));
		ASSERT_TRUE(World->OverlapMultiByObjectType(Overlaps, Beside, FQuat::Identity, FCollisionObjectQueryParams(ECC_WorldDynamic), Thin));
		EXPECT_EQ(Overlaps.Num(), 1);  // only the larger trigger
		ASSERT_TRUE(World->OverlapMultiByObjectType(Overlaps, Beside, FRotator(0.f, -45.f, 0.f).Quaternion(),
		                                            FCollisionObjectQueryParams(ECC_WorldDynamic), Thin));
		EXPECT_EQ(Overlaps.Num(), 1);
		ASSERT_TRUE(World->OverlapMultiByObjectType(Overlaps, Beside, FRotator(0.f, 45.f, 0.f).Quaternion(),
		                                            FCollisionObjectQueryParams(ECC_WorldDynamic), Thin));
		ASSERT_EQ(Overlaps.Num(), 2);
		EXPECT_EQ(Overlaps[0].GetComponent(), Crate);
	}

	// Ends past the float range (a field scaled to 1e38 tracing for its ground) make
	// NaN in every shape's arithmetic: it is no hit, and no cell of a grid.
	TEST_F(CollisionShapeTest, QueriesWithPartsPastTheFloatRangeFindNothing)
	{
		AddRidge();
		AddBox(FVector(150.f, 150.f, 100.f), FVector(20.f));
		AActor* Owner = World->SpawnActor<AActor>();
		AddComponent<UStaticMeshComponent>(Owner, FTransform(FVector(250.f, 150.f, 100.f)))->SetStaticMesh(MakeMesh(FVector(-20.f), FVector(20.f)));
		UStaticMeshComponent* Vast = AddComponent<UStaticMeshComponent>(World->SpawnActor<AActor>(), FTransform(FQuat::Identity, FVector(0.f), FVector(1e38f)));
		Vast->SetStaticMesh(MakeMesh(FVector(-50.f), FVector(50.f)));

		const float Inf = std::numeric_limits<float>::infinity();
		const float NaN = std::numeric_limits<float>::quiet_NaN();
		struct FCase
		{
			const char* What;
			FVector Start;
			FVector End;
		};
		const FCase Cases[] = {
			{"start at +inf height", FVector(150.f, 150.f, Inf), FVector(150.f, 150.f, -1000.f)},
			{"start at -inf across the grid", FVector(-Inf, 150.f, 100.f), FVector(1000.f, 150.f, 100.f)},
			{"end at inf on every axis", FVector(150.f, 150.f, 1000.f), FVector(Inf, Inf, -Inf)},
			{"NaN start", FVector(NaN, 150.f, 1000.f), FVector(150.f, 150.f, -1000.f)},
		};
		for (const FCase& Case : Cases)
		{
			FHitResult Hit;
			EXPECT_FALSE(World->LineTraceSingleByChannel(Hit, Case.Start, Case.End, ECC_Visibility))
				<< Case.What << ": hit " << TCHAR_TO_UTF8(*GetNameSafe(Hit.GetComponent()));
		}

		FCollisionObjectQueryParams Any(ECC_WorldStatic);
		Any.AddObjectTypesToQuery(ECC_WorldDynamic);
		TArray<FOverlapResult> Overlaps;
		EXPECT_FALSE(World->OverlapMultiByObjectType(Overlaps, FVector(NaN, 150.f, 100.f), FQuat::Identity, Any, FCollisionShape::MakeBox(FVector(50.f))));
		EXPECT_FALSE(World->OverlapMultiByObjectType(Overlaps, FVector(150.f, 150.f, 100.f), FQuat::Identity, Any, FCollisionShape::MakeBox(FVector(Inf))));

		// A finite box far wider than the grid still finds the cells it covers: a thin
		// slab at the ridge's height meets only the ridge, far from the grid's first cell.
		ASSERT_TRUE(World->OverlapMultiByObjectType(Overlaps, FVector(0.f, 0.f, 280.f), FQuat::Identity, Any,
		                                            FCollisionShape::MakeBox(FVector(1e30f, 1e30f, 10.f))));
		ASSERT_EQ(Overlaps.Num(), 1);
		EXPECT_TRUE(Overlaps[0].GetActor()->IsA<ALandscape>());

		// The shape tests themselves.
		const FCollisionOrientedBox Unit(FVector(0.f), FQuat::Identity, FVector(1.f));
		FCollisionSegmentHit SegmentHit;
		EXPECT_FALSE(CollisionGeometry::SegmentBox(FVector(NaN), FVector(0.f), Unit, SegmentHit));
		float Time = 0.f;
		EXPECT_FALSE(CollisionGeometry::SegmentTriangle(FVector(0.f, 0.f, Inf), FVector(0.f, 0.f, -1.f), FVector(-5.f, -5.f, 0.f), FVector(5.f, -5.f, 0.f),
		                                                FVector(0.f, 5.f, 0.f), Time));
		EXPECT_FALSE(CollisionGeometry::BoxesIntersect(Unit, FCollisionOrientedBox(FVector(0.f), FQuat::Identity, FVector(NaN))));
		EXPECT_FALSE(CollisionGeometry::TriangleIntersectsBox(FVector(NaN), FVector(1.f, 0.f, 0.f), FVector(0.f, 1.f, 0.f), Unit));
	}

	TEST(CollisionGeometry, SeparatingAxesCatchBoxesWhoseBoundsOverlap)
	{
		// A long thin box along the XY diagonal: a small box off its side lies within its
		// axis-aligned bounds but does not touch it; one on its axis does.
		const FCollisionOrientedBox A(FVector(0.f), FRotator(0.f, 45.f, 0.f).Quaternion(), FVector(100.f, 5.f, 5.f));
		EXPECT_FALSE(CollisionGeometry::BoxesIntersect(A, FCollisionOrientedBox(FVector(60.f, -60.f, 0.f), FQuat::Identity, FVector(5.f))));
		EXPECT_TRUE(CollisionGeometry::BoxesIntersect(A, FCollisionOrientedBox(FVector(60.f, 60.f, 0.f), FQuat::Identity, FVector(5.f))));

		// A cube turned 45 degrees about Y, its lower edge just above, then just into, another's top face.
		const FCollisionOrientedBox Base(FVector(0.f), FQuat::Identity, FVector(10.f));
		const float EdgeDepth = 10.f * FMath::Sqrt(2.f);
		const FQuat Turned = FRotator(45.f, 0.f, 0.f).Quaternion();
		EXPECT_FALSE(CollisionGeometry::BoxesIntersect(Base, FCollisionOrientedBox(FVector(0.f, 0.f, 10.f + EdgeDepth + 0.5f), Turned, FVector(10.f))));
		EXPECT_TRUE(CollisionGeometry::BoxesIntersect(Base, FCollisionOrientedBox(FVector(0.f, 0.f, 10.f + EdgeDepth - 0.5f), Turned, FVector(10.f))));

		// A triangle lying just outside a box face, and one cutting through it.
		const FCollisionOrientedBox Unit(FVector(0.f), FQuat::Identity, FVector(1.f));
		EXPECT_FALSE(CollisionGeometry::TriangleIntersectsBox(FVector(-5.f, -5.f, 1.01f), FVector(5.f, -5.f, 1.01f), FVector(0.f, 5.f, 1.01f), Unit));
		EXPECT_TRUE(CollisionGeometry::TriangleIntersectsBox(FVector(-5.f, -5.f, 0.5f), FVector(5.f, -5.f, 0.5f), FVector(0.f, 5.f, 0.5f), Unit));
	}

	TEST_F(CollisionShapeTest, PresetsSetEnabledObjectTypeAndResponses)
	{
		struct FCase
		{
			const TCHAR* Profile;
			ECollisionEnabled::Type Enabled;
			ECollisionChannel ObjectType;
			ECollisionResponse Visibility;
			ECollisionResponse Pawn;
		};
		const FCase Cases[] = {
			{TEXT("NoCollision"), ECollisionEnabled::NoCollision, ECC_WorldStatic, ECR_Ignore, ECR_Ignore},
			{TEXT("BlockAll"), ECollisionEnabled::QueryAndPhysics, ECC_WorldStatic, ECR_Block, ECR_Block},
			{TEXT("OverlapAll"), ECollisionEnabled::QueryOnly, ECC_WorldStatic, ECR_Overlap, ECR_Overlap},
			{TEXT("BlockAllDynamic"), ECollisionEnabled::QueryAndPhysics, ECC_WorldDynamic, ECR_Block, ECR_Block},
			{TEXT("OverlapAllDynamic"), ECollisionEnabled::QueryOnly, ECC_WorldDynamic, ECR_Overlap, ECR_Overlap},
			{TEXT("Pawn"), ECollisionEnabled::QueryAndPhysics, ECC_Pawn, ECR_Ignore, ECR_Block},
		};
		UBoxComponent* Box = AddBox(FVector(0.f), FVector(10.f));
		for (const FCase& Case : Cases)
		{
			Box->SetCollisionProfileName(Case.Profile);
			EXPECT_EQ(Box->GetCollisionProfileName(), FName(Case.Profile));
			EXPECT_EQ(Box->GetCollisionEnabled(), Case.Enabled) << TCHAR_TO_UTF8(Case.Profile);
			EXPECT_EQ(Box->GetCollisionObjectType(), Case.ObjectType) << TCHAR_TO_UTF8(Case.Profile);
			EXPECT_EQ(Box->GetCollisionResponseToChannel(ECC_Visibility), Case.Visibility) << TCHAR_TO_UTF8(Case.Profile);
			EXPECT_EQ(Box->GetCollisionResponseToChannel(ECC_Pawn), Case.Pawn) << TCHAR_TO_UTF8(Case.Profile);
		}

		// A change by hand leaves the preset; "Custom" keeps the settings as they are.
		Box->SetCollisionProfileName(UCollisionProfile::BlockAll_ProfileName);
		Box->SetCollisionResponseToChannel(ECC_Camera, ECR_Overlap);
		EXPECT_EQ(Box->GetCollisionProfileName(), UCollisionProfile::CustomCollisionProfileName);
		Box->SetCollisionProfileName(UCollisionProfile::CustomCollisionProfileName);
		EXPECT_EQ(Box->GetCollisionResponseToChannel(ECC_Camera), ECR_Overlap);
		EXPECT_EQ(Box->GetCollisionResponseToChannel(ECC_Pawn), ECR_Block);

		// A preset name written by property import (as a map does) takes effect when read.
		Box->CollisionProfileName = TEXT("NoCollision");
		EXPECT_EQ(Box->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
		FHitResult Hit;
		EXPECT_FALSE(World->LineTraceSingleByChannel(Hit, FVector(-100.f, 0.f, 0.f), FVector(100.f, 0.f, 0.f), ECC_Visibility));

		// Class defaults: shapes overlap, meshes block.
		EXPECT_EQ(NewObject<UBoxComponent>()->GetCollisionProfileName(), UCollisionProfile::OverlapAllDynamic_ProfileName);
		EXPECT_EQ(NewObject<UStaticMeshComponent>()->GetCollisionProfileName(), UCollisionProfile::BlockAllDynamic_ProfileName);
		EXPECT_EQ(NewObject<ULandscapeHeightfieldCollisionComponent>()->GetCollisionObjectType(), ECC_WorldStatic);
	}
}
