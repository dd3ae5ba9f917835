#include "FieldTestKit.h"

#include "Components/BoxComponent.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "Landscape.h"
#include "LandscapeHeightfieldCollisionComponent.h"
#include "Testing/TestWorld.h"
#include "core/VellmoraFarmFieldComponent.h"
#include "core/VellmoraFarmSettings.h"
#include "core/VellmoraFarmSubsystem.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

using FieldTest::Access;

namespace
{
	using namespace VellmoraGroundCodes;

	// A game world that has not begun play, so only the calls a test makes touch the field.
	class FieldGround : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			Test = std::make_unique<FTestWorld>();
			World = Test->CreateEmptyWorld();
		}
		void TearDown() override { Test.reset(); }

		// A field of Columns x Rows cells of 100 units as its owner's root.
		UVellmoraFarmFieldComponent* AddField(int32 Columns, int32 Rows, const FTransform& Transform = FTransform::Identity)
		{
			AActor* Owner = World->SpawnActor<AActor>();
			UVellmoraFarmFieldComponent* Field = NewObject<UVellmoraFarmFieldComponent>(Owner);
			Owner->SetRootComponent(Field);
			Field->Columns = Columns;
			Field->Rows = Rows;
			Field->CellSize = 100.f;
			Field->SetWorldTransform(Transform);
			Field->RegisterComponent();
			return Field;
		}

		// Quads x Quads squares of Spacing units from Origin; HeightAt gives each vertex's height.
		template <class F>
		ALandscape* AddLandscape(int32 Quads, float Spacing, const FVector& Origin, F HeightAt)
		{
			TArray<float> Heights;
			for (int32 Y = 0; Y <= Quads; ++Y)
			{
				for (int32 X = 0; X <= Quads; ++X)
				{
					Heights.Add(HeightAt(X, Y));
				}
			}
			ALandscape* Landscape = World->SpawnActor<ALandscape>(Origin, FRotator::ZeroRotator);
			ULandscapeHeightfieldCollisionComponent* Collision = Landscape->GetCollisionComponent();
			Collision->SetWorldTransform(FTransform(FQuat::Identity, Origin, FVector(Spacing, Spacing, 1.f)));
			EXPECT_TRUE(Collision->SetHeightfield(Quads, Heights));
			return Landscape;
		}

		ALandscape* AddFlatLandscape(float Height = 0.f)
		{
			return AddLandscape(10, 100.f, FVector(-500.f, -500.f, 0.f), [Height](int32, int32) { return Height; });
		}

		UBoxComponent* AddBox(const FVector& Center, const FVector& Extent, FName Profile, AActor* Owner = nullptr)
		{
			if (!Owner)
			{
				Owner = World->SpawnActor<AActor>();
			}
			UBoxComponent* Box = NewObject<UBoxComponent>(Owner);
			if (!Owner->GetRootComponent())
			{
				Owner->SetRootComponent(Box);
			}
			Box->SetWorldLocation(Center);
			Box->SetBoxExtent(Extent);
			Box->SetCollisionProfileName(Profile);
			Box->RegisterComponent();
			return Box;
		}

		std::unique_ptr<FTestWorld> Test;
		UWorld* World = nullptr;
	};
}

TEST_F(FieldGround, LandscapeGivesHeightsSteepCellsAndMissingGround)
{
	// Four quads of 100 from x = -100: flat at 20 up to x = 100, then a 200-unit rise per quad
	// (63 degrees). Shifted in y so no cell centre lies on a vertex.
	AddLandscape(4, 100.f, FVector(-100.f, -210.f, 0.f), [](int32 X, int32) { return X <= 2 ? 20.f : 220.f; });
	UVellmoraFarmFieldComponent* Field = AddField(4, 2);
	Access::Heights(Field) = {77, 0, 0, 0, 77, 0, 0, 0};
	Access::Blockers(Field).Init(Usable, 8);

	Access::BakeGround(Field);

	// Columns at x = -150 (beside the landscape), -50, 50 (flat) and 150 (on the slope).
	const TArray<int16> Heights = {77, 20, 20, 120, 77, 20, 20, 120};
	const TArray<uint8> Codes = {Missing, Usable, Usable, TooSteep, Missing, Usable, Usable, TooSteep};
	EXPECT_EQ(Access::Heights(Field), Heights) << "missing ground keeps the stored height; steep ground records its own";
	EXPECT_EQ(Access::Blockers(Field), Codes);

	// A gentler limit accepts the same slope.
	Field->MaxSlopeDegrees = 70.f;
	Access::BakeGround(Field);
	EXPECT_EQ(Access::Blockers(Field)[3], Usable);
}

TEST_F(FieldGround, HeightsFollowTheFieldTransform)
{
	// Ground rising 10 units per 100 along world Y; the field is turned a quarter, lifted and
	// stretched in height, so its columns run along world Y.
	AddLandscape(10, 100.f, FVector(-500.f, -500.f, 0.f), [](int32, int32 Y) { return 100.f + 10.f * Y; });
	const FTransform Transform(FRotator(0.f, 90.f, 0.f), FVector(10.f, 0.f, 41.f), FVector(1.f, 1.f, 2.f));
	UVellmoraFarmFieldComponent* Field = AddField(2, 1, Transform);
	Field->GroundSearchDistance = 200.f;

	Access::BakeGround(Field);

	// Cell 0 lies at world y = -50 (ground 145), cell 1 at y = 50 (ground 155); (z - 41) / 2.
	EXPECT_EQ(Access::Heights(Field), (TArray<int16>{52, 57}));
	EXPECT_EQ(Access::Blockers(Field), (TArray<uint8>{Usable, Usable}));
}

TEST_F(FieldGround, SmallPropsAreLookedThroughAndBlockWhileLargeOnesAreGround)
{
	AddFlatLandscape();
	// Cells at x = -250, -150, -50, 50, 150, 250.
	UVellmoraFarmFieldComponent* Field = AddField(6, 1);
	Access::Heights(Field).Init(77, 6);
	Access::Blockers(Field).Init(Usable, 6);
	const FVector Stone(20.f);
	AddBox(FVector(-150.f, 0.f, 20.f), Stone, TEXT("BlockAll"));
	for (float Z : {20.f, 80.f, 140.f})
	{
		AddBox(FVector(-50.f, 0.f, Z), Stone, TEXT("BlockAll"));
	}
	for (float Z : {20.f, 80.f, 140.f, 200.f})
	{
		AddBox(FVector(50.f, 0.f, Z), Stone, TEXT("BlockAll"));
	}
	// A platform a cell and a half wide both ways is ground; a plank as long but narrower is not.
	AddBox(FVector(150.f, 0.f, 25.f), FVector(75.f, 75.f, 25.f), TEXT("BlockAll"));
	AddBox(FVector(250.f, 0.f, 25.f), FVector(75.f, 20.f, 25.f), TEXT("BlockAll"));

	Access::BakeGround(Field);

	// Three props cost three traces and the fourth finds the ground; four leave the old height.
	EXPECT_EQ(Access::Heights(Field), (TArray<int16>{0, 0, 0, 77, 50, 0}));
	EXPECT_EQ(Access::Blockers(Field), (TArray<uint8>{Usable, Blocked, Blocked, Blocked, Usable, Blocked}));
}

TEST_F(FieldGround, StandingObjectsBlockCellsOnlyWhenExcluded)
{
	struct FCase
	{
		bool bExclude;
		TArray<uint8> Codes;
	};
	// Cells at x = -100 (world-static crate), 0 (pawn-blocking dynamic box), 100 (an overlap-only
	// dynamic box and a blocking box of the field's own actor, which neither query sees).
	const FCase Cases[] = {
		{false, {Blocked, Usable, Usable}},
		{true, {Blocked, Blocked, Usable}},
	};
	AddFlatLandscape();
	UVellmoraFarmFieldComponent* Field = AddField(3, 1);
	AddBox(FVector(-100.f, 0.f, 20.f), FVector(20.f), TEXT("BlockAll"));
	AddBox(FVector(0.f, 0.f, 20.f), FVector(20.f), TEXT("BlockAllDynamic"));
	AddBox(FVector(100.f, 0.f, 20.f), FVector(20.f), TEXT("OverlapAllDynamic"));
	AddBox(FVector(100.f, 0.f, 20.f), FVector(20.f), TEXT("BlockAll"), Field->GetOwner());

	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.bExclude ? "excluding blocked cells" : "not excluding blocked cells");
		Field->bExcludeBlockedCells = Case.bExclude;
		Access::BakeGround(Field);
		EXPECT_EQ(Access::Blockers(Field), Case.Codes);
		EXPECT_EQ(Access::Heights(Field), (TArray<int16>{0, 0, 0}));
	}
}

TEST_F(FieldGround, RebakeAfterAnObstacleIsRemovedFreesTheCell)
{
	AddFlatLandscape(10.f);
	UVellmoraFarmFieldComponent* Field = AddField(2, 1);
	UBoxComponent* Crate = AddBox(FVector(50.f, 0.f, 30.f), FVector(20.f), TEXT("BlockAllDynamic"));
	Access::BakeGround(Field);
	ASSERT_EQ(Access::Blockers(Field), (TArray<uint8>{Usable, Blocked}));

	Crate->DestroyComponent();
	Access::BakeGround(Field);
	EXPECT_EQ(Access::Blockers(Field), (TArray<uint8>{Usable, Usable}));
	EXPECT_EQ(Access::Heights(Field), (TArray<int16>{10, 10}));
}

TEST_F(FieldGround, WithoutTracingTheBakeOnlyResizes)
{
	AddFlatLandscape(30.f);
	UVellmoraFarmFieldComponent* Placed = AddField(2, 2);
	UVellmoraFarmFieldComponent* Detached = NewObject<UVellmoraFarmFieldComponent>();
	ASSERT_EQ(Detached->GetWorld(), nullptr);
	Detached->Columns = 2;
	Detached->Rows = 2;
	Placed->bFollowGround = false;

	for (UVellmoraFarmFieldComponent* Field : {Placed, Detached})
	{
		SCOPED_TRACE(Field == Placed ? "ground following off" : "no world");
		Access::Heights(Field) = {5, 6, 7};
		Access::Blockers(Field) = {1, 2, 3};
		Access::BakeGround(Field);
		EXPECT_EQ(Access::Heights(Field), (TArray<int16>{5, 6, 7, 0})) << "new cells are flat";
		EXPECT_EQ(Access::Blockers(Field), (TArray<uint8>{1, 2, 3, Usable})) << "new cells are usable";

		Field->Columns = 1;
		Access::BakeGround(Field);
		EXPECT_EQ(Access::Heights(Field), (TArray<int16>{5, 6}));
		EXPECT_EQ(Access::Blockers(Field), (TArray<uint8>{1, 2}));
		Field->Columns = 2;
	}

	// A bake before registration (a direct call) brings the grid within what a cell index can
	// address before it sizes the arrays.
	Detached->Columns = 1000;
	Detached->Rows = 1000;
	Access::BakeGround(Detached);
	EXPECT_EQ(Detached->Rows, 65);
	EXPECT_EQ(Access::Heights(Detached).Num(), 65000);
	EXPECT_EQ(Access::Blockers(Detached).Num(), 65000);
}

TEST_F(FieldGround, HeightsBeyondWhatACellStoresAreClampedNotWrapped)
{
	// Ground 40,000 units above and below two cells; a 16-bit height stores at most 32,000 either way.
	AddLandscape(1, 90.f, FVector(-95.f, -45.f, 0.f), [](int32, int32) { return 40000.f; });
	AddLandscape(1, 90.f, FVector(5.f, -45.f, 0.f), [](int32, int32) { return -40000.f; });
	UVellmoraFarmFieldComponent* Field = AddField(2, 1);
	Field->GroundSearchDistance = 50000.f;
	Access::BakeGround(Field);
	EXPECT_EQ(Access::Heights(Field), (TArray<int16>{32000, -32000}));
	EXPECT_EQ(Access::Blockers(Field), (TArray<uint8>{Usable, Usable}));
}

TEST_F(FieldGround, ClimateOffsetSpansColdToHotAndClamps)
{
	FScopedFarmSettings Guard;
	Guard->TerrainColdOffset = -14.f;
	Guard->TerrainHotOffset = 12.f;
	UVellmoraFarmFieldComponent* Field = AddField(2, 2, FTransform(FVector(300.f, -200.f, 10.f)));
	UFieldGroundClimateSource* Source = NewObject<UFieldGroundClimateSource>();
	Source->AnsweredBiome = TEXT("Desert");
	UVellmoraFarmSubsystem* Farm = UVellmoraFarmSubsystem::Get(World);
	ASSERT_NE(Farm, nullptr);
	Farm->SetClimateSource(Source);

	struct FCase
	{
		float Temperature;
		float Offset;
	};
	const FCase Cases[] = {
		{0.f, -14.f},
		{1.f, 12.f},
		{0.5f, -1.f},
		{2.f, 12.f},
		{-1.f, -14.f},
		{std::numeric_limits<float>::quiet_NaN(), 0.f},
		{std::numeric_limits<float>::infinity(), 0.f},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Temperature);
		Source->AnsweredTemperature = Case.Temperature;
		Field->UpdateClimate();
		EXPECT_FLOAT_EQ(Access::TerrainOffset(Field), Case.Offset);
		EXPECT_EQ(Access::Biome(Field), FName(TEXT("Desert"))) << "the biome is asked for even when the temperature is unusable";
		EXPECT_EQ(Field->GetBiome(), Access::Biome(Field));
	}
	EXPECT_EQ(Source->LastLocation, FVector(300.f, -200.f, 10.f)) << "asked at the field's location";
}

TEST_F(FieldGround, SettingTheClimateSourceUpdatesRegisteredFields)
{
	FScopedFarmSettings Guard;
	UVellmoraFarmFieldComponent* Field = AddField(1, 1);
	UVellmoraFarmSubsystem* Farm = UVellmoraFarmSubsystem::Get(World);
	ASSERT_NE(Farm, nullptr);
	Farm->RegisterField(Field);
	UFieldGroundClimateSource* Source = NewObject<UFieldGroundClimateSource>();
	Source->AnsweredTemperature = 1.f;
	Source->AnsweredBiome = TEXT("Tundra");

	Farm->SetClimateSource(Source);
	EXPECT_FLOAT_EQ(Access::TerrainOffset(Field), Guard->TerrainHotOffset);
	EXPECT_EQ(Access::Biome(Field), FName(TEXT("Tundra")));

	// Back to the automatic search with terrain climate off: no source, so a neutral climate.
	Guard->bUseTerrainClimate = false;
	Farm->SetClimateSource(nullptr);
	EXPECT_FLOAT_EQ(Access::TerrainOffset(Field), 0.f);
	EXPECT_EQ(Access::Biome(Field), NAME_None);
}

TEST_F(FieldGround, ClimateWithoutTemperatureOrSubsystem)
{
	FScopedFarmSettings Guard;
	UVellmoraFarmFieldComponent* Field = AddField(1, 1);
	UVellmoraFarmSubsystem::Get(World)->SetClimateSource(NewObject<UFieldGroundBiomeOnlySource>());
	Access::TerrainOffset(Field) = 5.f;
	Field->UpdateClimate();
	EXPECT_FLOAT_EQ(Access::TerrainOffset(Field), 0.f) << "a source without temperatures gives no offset";
	EXPECT_EQ(Access::Biome(Field), FName(TEXT("Marsh")));

	// A field outside any world has no subsystem: neutral climate.
	UVellmoraFarmFieldComponent* Detached = NewObject<UVellmoraFarmFieldComponent>();
	Access::TerrainOffset(Detached) = 5.f;
	Access::Biome(Detached) = TEXT("Marsh");
	Detached->UpdateClimate();
	EXPECT_FLOAT_EQ(Access::TerrainOffset(Detached), 0.f);
	EXPECT_EQ(Access::Biome(Detached), NAME_None);
}

TEST(FieldGroundEditor, RegisteringInAnEditorWorldStoresTheBake)
{
	FTestWorld Test(EWorldType::Editor);
	UWorld* World = Test.CreateEmptyWorld();
	ALandscape* Landscape = World->SpawnActor<ALandscape>(FVector(-500.f, -500.f, 0.f), FRotator::ZeroRotator);
	TArray<float> Heights;
	Heights.Init(35.f, 11 * 11);
	Landscape->GetCollisionComponent()->SetWorldTransform(FTransform(FQuat::Identity, FVector(-500.f, -500.f, 0.f), FVector(100.f, 100.f, 1.f)));
	ASSERT_TRUE(Landscape->GetCollisionComponent()->SetHeightfield(10, Heights));

	AActor* Owner = World->SpawnActor<AActor>();
	UVellmoraFarmFieldComponent* Field = NewObject<UVellmoraFarmFieldComponent>(Owner);
	Owner->SetRootComponent(Field);
	Field->Columns = 3;
	Field->Rows = 1;
	Field->RegisterComponent();

	EXPECT_EQ(Access::Heights(Field), (TArray<int16>{35, 35, 35}));
	EXPECT_EQ(Access::Blockers(Field), (TArray<uint8>{Usable, Usable, Usable}));
}
