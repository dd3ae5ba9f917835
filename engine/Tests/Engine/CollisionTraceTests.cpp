/*
 * Builds small worlds of boxes and meshes, runs line traces through them and checks which
 * component is hit, how far along the line and with which normal. The fixture supplies the world
 * and the helpers that add shapes; a test sets collision state, runs a channel or object-type
 * trace and reads the FHitResult. A channel trace weighs the responses of query and shape, while
 * an object-type trace looks at the shape's type. The second argument of AddBox is a half extent,
 * so a face lies at the centre minus that extent.
 */
#include "CollisionTestWorld.h"
#include "Engine/CollisionProfile.h"
#include "Engine/StaticMeshActor.h"
#include "Components/StaticMeshComponent.h"

namespace
{
	using VeTest::FPhysicalWorldTest;

	const FVector Up(0.f, 0.f, 1.f);

	class CollisionTraceTest : public FPhysicalWorldTest
	{
	};

	TEST_F(CollisionTraceTest, LineTraceReturnsTheNearestBlockingHitWithItsGeometry)
	{
		// Half extents of 50 put the faces that meet the trace at x = 450 and x = 150. The far box
		// is added first, so returning the first shape added would fail the test.
		UBoxComponent* Far = AddBox(FVector(500.f, 0.f, 0.f), FVector(50.f));
		UBoxComponent* Near = AddBox(FVector(200.f, 0.f, 0.f), FVector(50.f));

		FHitResult Hit;
		const FVector Start(0.f, 0.f, 10.f);
		const FVector End(1000.f, 0.f, 10.f);
		ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, Start, End, ECC_Visibility, FCollisionQueryParams(TEXT("Test"))));
		EXPECT_TRUE(Hit.bBlockingHit);
		EXPECT_FALSE(Hit.bStartPenetrating);
		EXPECT_EQ(Hit.GetComponent(), Near);
		EXPECT_EQ(Hit.GetActor(), Near->GetOwner());
		// 200 - 50 = 150 units to the near face; Time is the share of the 1000-unit line, 150 /
		// 1000 = 0.15.
		EXPECT_NEAR(Hit.Distance, 150.f, 1e-3f);
		EXPECT_NEAR(Hit.Time, 0.15f, 1e-5f);
		EXPECT_TRUE(Hit.ImpactPoint.Equals(FVector(150.f, 0.f, 10.f), 1e-3f));
		EXPECT_TRUE(Hit.Location.Equals(Hit.ImpactPoint));
		EXPECT_TRUE(Hit.ImpactNormal.Equals(FVector(-1.f, 0.f, 0.f), 1e-5f));
		EXPECT_TRUE(Hit.Normal.Equals(Hit.ImpactNormal));
		EXPECT_EQ(Hit.TraceStart, Start);
		EXPECT_EQ(Hit.TraceEnd, End);
		// Item names an instance of an instanced mesh; a plain box has none.
		EXPECT_EQ(Hit.Item, INDEX_NONE);

		// Ignoring the near box by component or by actor reaches the far one.
		FCollisionQueryParams ByComponent;
		ByComponent.AddIgnoredComponent(Near);
		ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, Start, End, ECC_Visibility, ByComponent));
		EXPECT_EQ(Hit.GetComponent(), Far);
		EXPECT_NEAR(Hit.Distance, 450.f, 1e-3f);

		// An ignored actor takes its components out of the trace. Far is still hit because the two
		// boxes have different owners.
		const FCollisionQueryParams ByActor(TEXT("Test"), false, Near->GetOwner());
		ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, Start, End, ECC_Visibility, ByActor));
		EXPECT_EQ(Hit.GetComponent(), Far);
	}

	TEST_F(CollisionTraceTest, MissesLeaveAnEmptyResult)
	{
		AddBox(FVector(200.f, 0.f, 0.f), FVector(50.f));
		FHitResult Hit;
		// Beside the box, and stopping short of it.
		EXPECT_FALSE(World->LineTraceSingleByChannel(Hit, FVector(0.f, 60.f, 0.f), FVector(1000.f, 60.f, 0.f), ECC_Visibility));
		// The face is at x = 150, so a line that ends at 149 is one unit short; the line at y = 60
		// passes 10 units beside the box.
		EXPECT_FALSE(World->LineTraceSingleByChannel(Hit, FVector(0.f, 0.f, 0.f), FVector(149.f, 0.f, 0.f), ECC_Visibility));
		EXPECT_FALSE(Hit.bBlockingHit);
		EXPECT_EQ(Hit.GetComponent(), nullptr);
		EXPECT_EQ(Hit.GetActor(), nullptr);
	}

	TEST_F(CollisionTraceTest, OnlyBlockingResponsesStopAChannelTrace)
	{
		// An interaction volume: queries only, world dynamic, overlapping visibility and ignoring the rest.
		UBoxComponent* Volume = AddBox(FVector(0.f, 0.f, 100.f), FVector(500.f, 400.f, 110.f));
		Volume->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
		Volume->SetCollisionObjectType(ECC_WorldDynamic);
		// Setting all channels overwrites single ones, so this has to come before the Visibility
		// response or the overlap would be lost.
		Volume->SetCollisionResponseToAllChannels(ECR_Ignore);
		Volume->SetCollisionResponseToChannel(ECC_Visibility, ECR_Overlap);
		UBoxComponent* Ground = AddBox(FVector(0.f, 0.f, -50.f), FVector(1000.f, 1000.f, 50.f));

		FHitResult Hit;
		ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, FVector(0.f, 0.f, 400.f), FVector(0.f, 0.f, -400.f), ECC_Visibility));
		EXPECT_EQ(Hit.GetComponent(), Ground);
		EXPECT_NEAR(Hit.ImpactPoint.Z, 0.f, 1e-3f);
		EXPECT_TRUE(Hit.ImpactNormal.Equals(Up, 1e-5f));

		// An object-type query does not look at channel responses.
		ASSERT_TRUE(World->LineTraceSingleByObjectType(Hit, FVector(0.f, 0.f, 400.f), FVector(0.f, 0.f, -400.f),
		                                               FCollisionObjectQueryParams(ECC_WorldDynamic)));
		EXPECT_EQ(Hit.GetComponent(), Volume);

		// The query's own response to an object type limits the shape's.
		FCollisionResponseParams IgnoreStatic;
		// The ground is world static here, so ignoring that type removes the one shape that
		// blocked; the volume still merely overlaps, and the trace finds nothing.
		IgnoreStatic.CollisionResponse.SetResponse(ECC_WorldStatic, ECR_Ignore);
		EXPECT_FALSE(World->LineTraceSingleByChannel(Hit, FVector(0.f, 0.f, 400.f), FVector(0.f, 0.f, -400.f), ECC_Visibility,
		                                             FCollisionQueryParams::DefaultQueryParam, IgnoreStatic));
	}

	TEST_F(CollisionTraceTest, DisabledQueryCollisionIsInvisible)
	{
		struct FCase
		{
			ECollisionEnabled::Type Enabled;
			bool bHit;
		};
		const FCase Cases[] = {
			{ECollisionEnabled::NoCollision, false},
			{ECollisionEnabled::PhysicsOnly, false},
			{ECollisionEnabled::QueryOnly, true},
			{ECollisionEnabled::QueryAndPhysics, true},
		};
		UBoxComponent* Box = AddBox(FVector(200.f, 0.f, 0.f), FVector(50.f));
		for (const FCase& Case : Cases)
		{
			// The same box is switched in place, so a changed setting has to reach the very next
			// trace, both off and on.
			Box->SetCollisionEnabled(Case.Enabled);
			FHitResult Hit;
			EXPECT_EQ(World->LineTraceSingleByChannel(Hit, FVector(0.f), FVector(1000.f, 0.f, 0.f), ECC_Visibility), Case.bHit)
				<< "collision enabled " << int(Case.Enabled);
			EXPECT_EQ(World->LineTraceSingleByObjectType(Hit, FVector(0.f), FVector(1000.f, 0.f, 0.f), WorldStaticOnly()), Case.bHit);
		}
	}

	TEST_F(CollisionTraceTest, RotatedBoxesAreHitOnTheirFaces)
	{
		// A 50-unit box turned 45 degrees about Z: its corner points at the trace.
		AddBox(FVector(200.f, 0.f, 0.f), FVector(50.f), TEXT("BlockAll"), FRotator(0.f, 45.f, 0.f));
		FHitResult Hit;
		ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, FVector(0.f, 0.f, 0.f), FVector(400.f, 0.f, 0.f), ECC_Visibility));
		// Half the diagonal of the turned square is 50 * 1.4142 = 70.71, which puts the corner at
		// x = 129.29.
		EXPECT_NEAR(Hit.ImpactPoint.X, 200.f - 50.f * FMath::Sqrt(2.f), 1e-2f);

		// Slightly off the corner the normal is the face's, tilted 45 degrees.
		ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, FVector(0.f, 10.f, 0.f), FVector(400.f, 10.f, 0.f), ECC_Visibility));
		// At y = 10 the line meets the face that looks towards -X and +Y, at x = 139.29; both
		// parts of its unit normal have the size sqrt(0.5) = 0.7071.
		const float H = FMath::Sqrt(0.5f);
		EXPECT_TRUE(Hit.ImpactNormal.Equals(FVector(-H, H, 0.f), 1e-4f)) << TCHAR_TO_UTF8(*Hit.ImpactNormal.ToString());
	}

	TEST_F(CollisionTraceTest, StartingInsideReportsPenetrationAtTheStart)
	{
		AddBox(FVector(0.f), FVector(50.f));
		FHitResult Hit;
		ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, FVector(10.f, 0.f, 0.f), FVector(500.f, 0.f, 0.f), ECC_Visibility));
		EXPECT_TRUE(Hit.bStartPenetrating);
		// The trace returns true, but a hit that starts in penetration does not count as a valid
		// blocking hit. Callers that need a usable surface have to ask this as well as the return
		// value.
		EXPECT_FALSE(Hit.IsValidBlockingHit());
		EXPECT_EQ(Hit.Distance, 0.f);
		EXPECT_EQ(Hit.Time, 0.f);
	}

	TEST_F(CollisionTraceTest, ObjectTypeTracesSeeOnlyTheListedTypes)
	{
		UStaticMesh* Cube = MakeMesh(FVector(-50.f), FVector(50.f));
		// A placed mesh actor is world static; a plain mesh component world dynamic.
		AStaticMeshActor* Placed = World->SpawnActor<AStaticMeshActor>(FVector(500.f, 0.f, 0.f), FRotator::ZeroRotator);
		Placed->GetStaticMeshComponent()->SetStaticMesh(Cube);
		AActor* Other = World->SpawnActor<AActor>();
		// It stands nearer than the placed actor, with its face at x = 150 against 450, so a trace
		// for world static alone has to pass through it.
		UStaticMeshComponent* Dynamic = AddComponent<UStaticMeshComponent>(Other, FTransform(FVector(200.f, 0.f, 0.f)));
		Dynamic->SetStaticMesh(Cube);

		FHitResult Hit;
		ASSERT_TRUE(World->LineTraceSingleByObjectType(Hit, FVector(0.f), FVector(1000.f, 0.f, 0.f), WorldStaticOnly()));
		EXPECT_EQ(Hit.GetActor(), Placed);
		EXPECT_NEAR(Hit.Distance, 450.f, 1e-3f);

		FCollisionObjectQueryParams Both(ECC_WorldStatic);
		Both.AddObjectTypesToQuery(ECC_WorldDynamic);
		ASSERT_TRUE(World->LineTraceSingleByObjectType(Hit, FVector(0.f), FVector(1000.f, 0.f, 0.f), Both));
		EXPECT_EQ(Hit.GetComponent(), Dynamic);

		// A mesh component without a mesh has no shape.
		Dynamic->SetStaticMesh(nullptr);
		ASSERT_TRUE(World->LineTraceSingleByObjectType(Hit, FVector(0.f), FVector(1000.f, 0.f, 0.f), Both));
		EXPECT_EQ(Hit.GetActor(), Placed);
	}

	TEST_F(CollisionTraceTest, BlockAllInstancesAreHitOneByOne)
	{
		AActor* Owner = World->SpawnActor<AActor>();
		// The mesh is 80 high from its base and the component stands at z = 100, so the instances
		// fill z = 100 to 180 and the line at z = 140 crosses them.
		UInstancedStaticMeshComponent* Pool = AddComponent<UInstancedStaticMeshComponent>(Owner, FTransform(FVector(0.f, 0.f, 100.f)));
		Pool->SetStaticMesh(MakeMesh(FVector(-10.f, -10.f, 0.f), FVector(10.f, 10.f, 80.f)));
		Pool->SetCollisionProfileName(UCollisionProfile::BlockAll_ProfileName);
		Pool->AddInstance(FTransform(FVector(300.f, 0.f, 0.f)));
		// The later instance is the nearer one, with its face at 100 - 10 = 90. Item has to be the
		// index returned here, not the order along the line.
		const int32 Second = Pool->AddInstance(FTransform(FVector(100.f, 0.f, 0.f)));

		FHitResult Hit;
		const FVector Start(0.f, 0.f, 140.f);
		const FVector End(1000.f, 0.f, 140.f);
		ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, Start, End, ECC_Visibility));
		EXPECT_EQ(Hit.GetComponent(), Pool);
		EXPECT_EQ(Hit.Item, Second);
		EXPECT_NEAR(Hit.Distance, 90.f, 1e-3f);

		// Moved out of the way (component space), the first instance is next.
		Pool->UpdateInstanceTransform(Second, FTransform(FVector(0.f, 0.f, -100000.f)), false, false, true);
		ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, Start, End, ECC_Visibility));
		// Moving an instance leaves the indices as they are, so the first one is still 0.
		EXPECT_EQ(Hit.Item, 0);

		Pool->SetCollisionEnabled(ECollisionEnabled::NoCollision);
		EXPECT_FALSE(World->LineTraceSingleByChannel(Hit, Start, End, ECC_Visibility));
	}
}
