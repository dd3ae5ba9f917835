/*
 * Tests water sources in a running world: barrels, which hold a limited amount, and wells, which
 * never run out. They cover the starting amount, rain, taking and adding, the visible water level,
 * ids, and parking the amount when a level goes away. Amounts travel through the persistence
 * store: a source that ends play with its level leaves a record under its resolved id, and the
 * next source to begin play under that id takes it out. Most tests run a table of rows, each with
 * a source of its own, and expect a tank of 40.
 */
#include "FarmObjectTestKit.h"

#include "GameFramework/Pawn.h"
#include "core/VellmoraFarmPersistence.h"
#include "core/VellmoraFarmSaveGame.h"

using namespace FarmObjectTest;

namespace
{
	// Counts announcements from this point on, so it has to be attached before the change under
	// test and sees nothing of the source's start.
	UWaterSourceTestLog* Watch(UVellmoraFarmWaterSourceComponent* Source)
	{
		UWaterSourceTestLog* Log = NewObject<UWaterSourceTestLog>(Source);
		// Dynamic delegates bind by function name, so the handler must be a reflected function.
		Source->OnWaterChanged.AddDynamic(Log, &UWaterSourceTestLog::HandleWaterChanged);
		return Log;
	}

	// Builds a parked record with only id and amount set; the compost fields keep their defaults.
	FVellmoraFarmWaterSaveData Record(FName Id, float Water)
	{
		FVellmoraFarmWaterSaveData Out;
		Out.SourceId = Id;
		Out.StoredWater = Water;
		return Out;
	}
}

// A barrel starts with its start amount clamped to the tank, or with the amount parked for it,
// which it takes out of the store; a well always shows its capacity.
TEST_F(FarmObjects, ASourceStartsClampedOrWithItsParkedAmount)
{
	struct FRow
	{
		const char* What;
		bool bInfinite;
		float StartWater;
		bool bParked;
		float ParkedWater;
		float Shown;
	};
	// Parked amounts pass through the same clamp as start amounts. With 33 parked and a start of
	// 20 the barrel shows 33; with 1e9 parked it shows 40. Not-a-number becomes 0 and does not
	// fall back to the start amount.
	const FRow Rows[] = {
		{"start above capacity", false, 50.0f, false, 0.0f, 40.0f},
		{"start below zero", false, -5.0f, false, 0.0f, 0.0f},
		{"start not a number", false, NAN, false, 0.0f, 0.0f},
		{"parked amount", false, 20.0f, true, 33.0f, 33.0f},
		{"parked amount above capacity", false, 20.0f, true, 1e9f, 40.0f},
		{"parked amount not a number", false, 20.0f, true, NAN, 0.0f},
		{"a well shows its capacity", true, 20.0f, true, 5.0f, 40.0f},
	};
	UVellmoraFarmPersistence* Persistence = UVellmoraFarmPersistence::Get(World());
	ASSERT_NE(Persistence, nullptr);
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(Row.What);
		// The row's label doubles as the source's id, so no row can pick up a record meant for
		// another.
		const FName Id(Row.What);
		if (Row.bParked)
		{
			Persistence->PendingWaterSources.Add(Id, Record(Id, Row.ParkedWater));
		}
		// The callback sets the fields before the source begins play, which is when the id is
		// looked up and the starting amount is chosen.
		UVellmoraFarmWaterSourceComponent* Source = SpawnObject<AWaterSourceTestActor>(World(), FVector::ZeroVector, [&](AWaterSourceTestActor* Actor) {
			Actor->Source->SourceId = Id;
			Actor->Source->bInfinite = Row.bInfinite;
			Actor->Source->StartWater = Row.StartWater;
		})->Source;
		EXPECT_EQ(Source->GetStoredWater(), Row.Shown);
		// Holds for the well too: it ignores the parked 5 but still removes the record, so nothing
		// stale stays behind.
		EXPECT_FALSE(Persistence->PendingWaterSources.Contains(Id)) << "a record is taken once";
		EXPECT_TRUE(UVellmoraFarmSubsystem::Get(World())->RegisteredWaterSources.Contains(Source));
	}
}

// Rain fills a barrel by the farm hours that pass, up to its capacity; a paused clock, dry weather or
// a well fills nothing. Small rises are not announced; filling the tank is.
TEST_F(FarmObjects, RainFillsABarrelByFarmHours)
{
	Manager->SetRainIntensity(0.5f);
	UVellmoraFarmWaterSourceComponent* Barrel = SpawnBarrel(World(), FVector::ZeroVector, 10.0f);
	UWaterSourceTestLog* Log = Watch(Barrel);

	// Half an hour at 12 per hour and half rain adds 3, so two such steps take the barrel from 10
	// through 13 to 16, with one announcement each. The seconds passed to Tick do not matter, only
	// the farm hours gone by.
	AdvanceHours(0.5);
	Access::Tick(Barrel, 0.5f);
	AdvanceHours(0.5);
	Access::Tick(Barrel, 0.5f);
	EXPECT_FLOAT_EQ(Barrel->GetStoredWater(), 16.0f) << "12 per hour at half rain";
	EXPECT_EQ(Log->Shown.Num(), 2);

	Access::Tick(Barrel, 0.5f);
	EXPECT_FLOAT_EQ(Barrel->GetStoredWater(), 16.0f) << "a clock that stands still fills nothing";

	// 0.005 hours x 12 x 0.5 gives 0.03. The water is stored even though the rise is too small to
	// announce.
	AdvanceHours(0.005);
	Access::Tick(Barrel, 0.5f);
	EXPECT_NEAR(Barrel->GetStoredWater(), 16.03f, 1e-4f);
	EXPECT_EQ(Log->Shown.Num(), 2) << "a rise of 0.03 is not announced";

	// A hundred hours would add 600, so the tank stops at its capacity of 40.
	AdvanceHours(100.0);
	Access::Tick(Barrel, 0.5f);
	EXPECT_EQ(Barrel->GetStoredWater(), 40.0f);
	EXPECT_EQ(Log->Shown.Num(), 3) << "a full tank is";

	Manager->SetRainIntensity(0.0f);
	// Writes the stored amount directly, without the announcement or clamping of the public calls.
	Access::StoredWater(Barrel) = 5.0f;
	AdvanceHours(2.0);
	Access::Tick(Barrel, 0.5f);
	EXPECT_EQ(Barrel->GetStoredWater(), 5.0f) << "no rain";

	UVellmoraFarmWaterSourceComponent* Well = SpawnWell(World(), FVector::ZeroVector);
	Manager->SetRainIntensity(1.0f);
	AdvanceHours(2.0);
	Access::Tick(Well, 0.5f);
	// Reads the stored field itself, because GetStoredWater shows 40 for a well and would hide any
	// change made by rain.
	EXPECT_EQ(Access::StoredWater(Well), 20.0f) << "rain fills no well";
}

// Taking gives what is there; adding fills or drains within the tank; only the server changes it.
TEST_F(FarmObjects, TakingAndAddingWaterStayWithinTheTank)
{
	struct FRow
	{
		const char* What;
		bool bInfinite;
		float Stored;
		float Take;
		float Given;
		float Left;
	};
	// A take gives the smaller of what is asked and what is there: 10 from a barrel of 4 gives 4
	// and leaves 0. Zero and negative amounts give nothing, so a take can never add water. A well
	// gives the full 25 and still shows 40.
	const FRow Rows[] = {
		{"more than there is", false, 4.0f, 10.0f, 4.0f, 0.0f},
		{"some", false, 4.0f, 1.5f, 1.5f, 2.5f},
		{"nothing", false, 4.0f, 0.0f, 0.0f, 4.0f},
		{"a negative amount", false, 4.0f, -3.0f, 0.0f, 4.0f},
		{"from a well", true, 0.0f, 25.0f, 25.0f, 40.0f},
	};
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(Row.What);
		UVellmoraFarmWaterSourceComponent* Source = Row.bInfinite ? SpawnWell(World(), FVector::ZeroVector) : SpawnBarrel(World(), FVector::ZeroVector, Row.Stored);
		UWaterSourceTestLog* Log = Watch(Source);
		EXPECT_EQ(Source->TakeWater(Row.Take), Row.Given);
		EXPECT_EQ(Source->GetStoredWater(), Row.Left);
		// A barrel counts as having water from half a unit up, so a small remainder does not keep
		// it usable.
		EXPECT_EQ(Source->HasWater(), Row.bInfinite || Row.Left >= 0.5f);
		EXPECT_EQ(Log->Shown.Num(), Row.bInfinite || Row.Take <= 0.0f ? 0 : 1) << "every take by a barrel is announced";
	}

	UVellmoraFarmWaterSourceComponent* Barrel = SpawnBarrel(World(), FVector::ZeroVector, 10.0f);
	// 10 + 45 is 55 and is cut to 40; taking 100 off then stops at 0.
	Barrel->AddWater(45.0f);
	EXPECT_EQ(Barrel->GetStoredWater(), 40.0f);
	Barrel->AddWater(-100.0f);
	EXPECT_EQ(Barrel->GetStoredWater(), 0.0f);
	Barrel->AddWater(0.4f);
	EXPECT_FALSE(Barrel->HasWater()) << "below half a unit a barrel counts as empty";

	// Without authority nothing changes.
	Barrel->GetOwner()->SetRole(ROLE_SimulatedProxy);
	// The tank holds 0.4, enough for the take of 0.2 below, so getting 0 back is due to the
	// missing authority and not to a lack of water.
	Barrel->AddWater(10.0f);
	EXPECT_EQ(Barrel->TakeWater(0.2f), 0.0f);
	EXPECT_FLOAT_EQ(Barrel->GetStoredWater(), 0.4f);
}

// The surface mesh sits between its empty and full heights by the fill and hides when nearly empty.
TEST_F(FarmObjects, TheLevelMeshShowsTheFill)
{
	struct FRow
	{
		const char* What;
		bool bInfinite;
		float Water;
		float Height;
		bool bVisible;
	};
	// The height is 10 + 70 x fill, where fill is the amount divided by 40. A barrel at 20 is half
	// full and gives 45; 0.8 is 2 percent and gives 11.4, which is still hidden, so the mesh shows
	// only above that share.
	const FRow Rows[] = {
		{"half full", false, 20.0f, 45.0f, true},
		{"at 2 percent", false, 0.8f, 10.0f + 70.0f * 0.02f, false},
		{"empty", false, 0.0f, 10.0f, false},
		{"full", false, 40.0f, 80.0f, true},
		{"a well", true, 0.0f, 80.0f, true},
	};
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(Row.What);
		AWaterSourceTestActor* Actor = SpawnObject<AWaterSourceTestActor>(World(), FVector::ZeroVector, [&](AWaterSourceTestActor* Each) {
			Each->Source->bInfinite = Row.bInfinite;
			Each->Source->StartWater = Row.Water;
			Each->Source->WaterLevelMesh.ComponentProperty = FName(TEXT("WaterMesh"));
			// Offsets and yaw differ from zero so that a change to anything but the height would
			// show. Z starts at 0, which no row expects.
			Each->WaterMesh->SetRelativeLocationAndRotation(FVector(3.0f, 4.0f, 0.0f), FRotator(0.0f, 30.0f, 0.0f));
		});
		EXPECT_NEAR(Actor->WaterMesh->GetRelativeLocation().Z, Row.Height, 1e-4f);
		EXPECT_EQ(Actor->WaterMesh->GetRelativeLocation().X, 3.0f);
		EXPECT_EQ(Actor->WaterMesh->GetRelativeLocation().Y, 4.0f);
		EXPECT_NEAR(Actor->WaterMesh->GetRelativeRotation().Yaw, 30.0f, 1e-4f);
		EXPECT_EQ(Actor->WaterMesh->IsVisible(), Row.bVisible);
	}

	// A reference that names nothing leaves everything where it is.
	AWaterSourceTestActor* Unnamed = SpawnObject<AWaterSourceTestActor>(World(), FVector::ZeroVector, [](AWaterSourceTestActor* Each) {
		Each->Source->bInfinite = false;
		Each->Source->WaterLevelMesh.ComponentProperty = FName(TEXT("NoSuchMesh"));
	});
	// The mesh keeps its original 0. Even the empty height of 10 would mean that some mesh had
	// been moved.
	EXPECT_EQ(Unnamed->WaterMesh->GetRelativeLocation().Z, 0.0f);
}

// Sources without an id are told apart by map, actor and component.
TEST(WaterSourceIds, DifferByMapActorAndComponent)
{
	UVellmoraFarmWaterSourceComponent* Loose = NewObject<UVellmoraFarmWaterSourceComponent>();
	EXPECT_EQ(ResolvedSourceId(Loose, NAME_None), NAME_None) << "no owner, no id";
	// An explicit id is returned before the component is looked at, so it works even with a null
	// component.
	EXPECT_EQ(ResolvedSourceId(nullptr, FName(TEXT("Given"))), FName(TEXT("Given")));
	EXPECT_EQ(ResolvedSourceId(nullptr, NAME_None), NAME_None);

	TArray<FName> Ids;
	for (const TCHAR* Map : {TEXT("MapA"), TEXT("MapB")})
	{
		FTestWorld Test;
		Test.CreateEmptyWorld(FName(Map));
		Test.StartPlay();
		FActorSpawnParameters Params;
		// The same actor name in both maps leaves the map as the only difference between their
		// ids.
		Params.Name = FName(TEXT("Barrel"));
		AWaterSourceTestActor* Actor = Test.GetWorld()->SpawnActor<AWaterSourceTestActor>(AWaterSourceTestActor::StaticClass(), FTransform(), Params);
		UVellmoraFarmWaterSourceComponent* Second = NewObject<UVellmoraFarmWaterSourceComponent>(Actor, TEXT("Second"));
		Ids.Add(Actor->Source->GetResolvedSourceId());
		// Second is never registered. Its name and its owning actor are enough to build an id.
		Ids.Add(ResolvedSourceId(Second, NAME_None));
		// Last(1) is the entry before the last one, here the id of the actor's own source.
		EXPECT_TRUE(Ids.Last(1).ToString().EndsWith(TEXT(".Barrel.Source"))) << Ids.Last(1).ToString().ToUtf8();
		// Set only after the derived id was collected, since an explicit id takes its place.
		Actor->Source->SourceId = FName(TEXT("Explicit"));
		EXPECT_EQ(Actor->Source->GetResolvedSourceId(), FName(TEXT("Explicit")));
	}
	// Two maps with two components each give four ids, and all six pairs must differ; a clash
	// would let one source take another's parked water.
	for (int32 A = 0; A < Ids.Num(); ++A)
	{
		for (int32 B = A + 1; B < Ids.Num(); ++B)
		{
			EXPECT_NE(Ids[A], Ids[B]) << Ids[A].ToString().ToUtf8();
		}
	}
}

// The amount is parked when the source's level goes (travel, streaming out), wells too, and never
// when the actor is destroyed or the game ends; every end of play leaves the registry.
TEST_F(FarmObjects, TheAmountIsParkedOnlyWhenItsLevelGoes)
{
	struct FRow
	{
		EEndPlayReason::Type Reason;
		bool bParked;
	};
	// A level transition or streaming out means the source may come back, so its amount is kept. A
	// destroyed source or an ended session has nothing to return to, and a leftover record could
	// fill an unrelated later start.
	const FRow Rows[] = {
		{EEndPlayReason::LevelTransition, true},
		{EEndPlayReason::RemovedFromWorld, true},
		{EEndPlayReason::Destroyed, false},
		{EEndPlayReason::Quit, false},
		{EEndPlayReason::EndPlayInEditor, false},
	};
	UVellmoraFarmPersistence* Persistence = UVellmoraFarmPersistence::Get(World());
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE((int32)Row.Reason);
		// Cleared for each row, so a record left by an earlier reason cannot pass for one parked
		// by this row.
		Persistence->PendingWaterSources.Reset();
		UVellmoraFarmWaterSourceComponent* Barrel = SpawnBarrel(World(), FVector::ZeroVector, 12.5f);
		Access::EndPlay(Barrel, Row.Reason);
		EXPECT_FALSE(UVellmoraFarmSubsystem::Get(World())->RegisteredWaterSources.Contains(Barrel));
		const FVellmoraFarmWaterSaveData* Parked = Persistence->PendingWaterSources.Find(Barrel->GetResolvedSourceId());
		// Stops the row if the presence of a record is wrong, so the checks below read only
		// records that were expected.
		ASSERT_EQ(Parked != nullptr, Row.bParked);
		if (Parked)
		{
			EXPECT_EQ(Parked->StoredWater, 12.5f);
			EXPECT_EQ(Parked->CompostReady, 0);
			EXPECT_EQ(Parked->CompostProgress, 0.0f);
		}
	}

	// The store takes the parked amount back to the source that begins play under that id.
	Persistence->PendingWaterSources.Reset();
	UVellmoraFarmWaterSourceComponent* Barrel = SpawnBarrel(World(), FVector::ZeroVector, 7.0f);
	const FName Id = Barrel->GetResolvedSourceId();
	Access::EndPlay(Barrel, EEndPlayReason::RemovedFromWorld);
	// Takes over the first barrel's resolved id as an explicit one, so it finds that record and
	// starts with 7 instead of its own start amount.
	UVellmoraFarmWaterSourceComponent* Again = SpawnObject<AWaterSourceTestActor>(World(), FVector::ZeroVector, [&](AWaterSourceTestActor* Actor) {
		Actor->Source->SourceId = Id;
		Actor->Source->bInfinite = false;
	})->Source;
	EXPECT_EQ(Again->GetStoredWater(), 7.0f);
}

// Without a farmer (an outside interaction system's pawn) a source offers nothing and gives nothing.
TEST_F(FarmObjects, ASourceOffersNothingToAPawnWithoutAFarmer)
{
	UVellmoraFarmWaterSourceComponent* Barrel = SpawnBarrel(World(), FVector::ZeroVector, 10.0f);
	APawn* Pawn = World()->SpawnActor<APawn>();
	// A marker text: a refused interaction must leave the caller's prompt as it was.
	FText Prompt = FText::FromString(TEXT("unchanged"));
	EXPECT_FALSE(Barrel->VellmoraGetInteraction(Pawn, Prompt));
	EXPECT_EQ(Prompt.ToString(), TEXT("unchanged"));
	// Interacting without a farmer, or with no pawn at all, must do nothing: no water is lost and
	// no sound plays.
	Barrel->VellmoraInteract(Pawn);
	Barrel->VellmoraInteract(nullptr);
	EXPECT_EQ(Barrel->GetStoredWater(), 10.0f);
	EXPECT_EQ(FEffectsRecorder::Get().GetSounds().Num(), 0);
}
