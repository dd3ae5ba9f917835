/*
 * Checks how the per-world farm subsystem finds or spawns its manager, answers clock and season
 * queries, loads the crop database, picks a climate source and keeps its registries, and how the
 * persistence store carries records from one map to the next. The fixture holds one test world at
 * a time, and StartEmpty throws the previous one away, so pointers from an earlier call must not
 * be used after it. Settings are changed through Guard; when they are changed matters, because
 * some answers are cached per world while others follow the settings on each call. Tests outside
 * the fixture build what they need themselves, and two of them load maps from a content folder
 * mounted for their duration.
 */
#include "core/VellmoraFarmSubsystem.h"
#include "core/VellmoraFarmPersistence.h"

#include "FarmTestKit.h"
#include "SubsystemTestTypes.h"
#include "core/VellmoraCropDatabase.h"
#include "core/VellmoraFarmFieldComponent.h"
#include "core/VellmoraFarmLand.h"
#include "core/VellmoraFarmManager.h"
#include "core/VellmoraFarmSettings.h"

#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "Misc/PackageName.h"
#include "Testing/TestWorld.h"
#include "UObject/RuntimeClass.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

namespace
{
	std::string Utf8(const FString& S) { return S.ToUtf8(); }

	// Mounting and unmounting must name the same folder, so both calls take the path from here.
	// VE_SOURCE_DIR has to be defined by the build.
	FString SubsystemContentDir() { return FString(VE_SOURCE_DIR) + TEXT("/farming-plugin/Tests/SubsystemContent/"); }

	class FarmSubsystem : public ::testing::Test
	{
	protected:
		// gtest runs this once before the fixture's first test, so the mounted content is shared
		// by its tests and not mounted again for each.
		static void SetUpTestSuite()
		{
			MountFarmContent();
		}

		// Destroys the world before the fixture's members go, so the world never outlives the
		// settings held by Guard.
		void TearDown() override { Test.reset(); }

		// Replaces the fixture's world with an empty one of the given type and net mode. Pass
		// bPlay as false for worlds that should exist without beginning play, such as editor
		// worlds.
		UWorld* StartEmpty(EWorldType::Type Type = EWorldType::Game, ENetMode NetMode = NM_Standalone, bool bPlay = true)
		{
			// Without this reset, make_unique would build the new test world before the assignment
			// released the old one, and two would exist together.
			Test.reset();
			Test = std::make_unique<FTestWorld>(Type);
			UWorld* World = Test->CreateEmptyWorld();
			// The net mode has to be in place before play starts, so that whatever begins play
			// already sees a client or a server.
			World->SetNetMode(NetMode);
			if (bPlay)
			{
				Test->StartPlay();
			}
			return World;
		}

		static UVellmoraFarmSubsystem* Subsystem(UWorld* World) { return UVellmoraFarmSubsystem::Get(World); }

		// Walks the live actors, so a destroyed manager no longer counts. Tests use it to tell a
		// manager that was found from one that was spawned.
		static int32 CountManagers(UWorld* World)
		{
			int32 Count = 0;
			for (TActorIterator<AVellmoraFarmManager> It(World); It; ++It)
			{
				++Count;
			}
			return Count;
		}

		// Creates a field on Owner and registers it. With NAME_None the field has no explicit id
		// and is known by its map and owner names instead.
		static UVellmoraFarmFieldComponent* AddField(AActor* Owner, FName FieldId = NAME_None)
		{
			UVellmoraFarmFieldComponent* Field = NewObject<UVellmoraFarmFieldComponent>(Owner);
			// Set before RegisterComponent, because in a playing world that call begins play on
			// the component and the field then enters the subsystem's registry.
			Field->FieldId = FieldId;
			Field->RegisterComponent();
			return Field;
		}

		// Declared before Test, so even without TearDown the world would be destroyed first:
		// members go in reverse order.
		FScopedFarmSettings Guard;
		std::unique_ptr<FTestWorld> Test;
	};
}

TEST_F(FarmSubsystem, ExistsForGameAndEditorWorldsAndNeedsAWorld)
{
	// Both static calls accept a null context and answer with null and zero hours, so callers need
	// no check of their own.
	EXPECT_EQ(UVellmoraFarmSubsystem::Get(nullptr), nullptr);
	EXPECT_EQ(UVellmoraFarmSubsystem::GetFarmHoursNow(nullptr), 0.0);
	for (EWorldType::Type Type : {EWorldType::Game, EWorldType::PIE, EWorldType::Editor})
	{
		UWorld* World = StartEmpty(Type, NM_Standalone, false);
		EXPECT_NE(Subsystem(World), nullptr) << "world type " << (int)Type;
	}
	// A preview world gets no subsystem at all, so Get can return null even for a valid world.
	UWorld* Preview = StartEmpty(EWorldType::EditorPreview, NM_Standalone, false);
	EXPECT_EQ(Subsystem(Preview), nullptr);
}

TEST_F(FarmSubsystem, SpawnsAManagerOnlyInAGameWorldThatIsNotAClientAndOnlyWhenAsked)
{
	struct FCase
	{
		EWorldType::Type Type;
		ENetMode NetMode;
		bool bSpawns;
	};
	// Standalone, listen and dedicated servers may spawn a manager, as may play in editor. A
	// client must wait for the server's, and an editor world must not gain an actor just because
	// it was queried.
	const FCase Cases[] = {
		{EWorldType::Game, NM_Standalone, true},
		{EWorldType::Game, NM_ListenServer, true},
		{EWorldType::Game, NM_DedicatedServer, true},
		{EWorldType::PIE, NM_Standalone, true},
		{EWorldType::Game, NM_Client, false},
		{EWorldType::Editor, NM_Standalone, false},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(testing::Message() << "world type " << (int)Case.Type << ", net mode " << (int)Case.NetMode);
		UWorld* World = StartEmpty(Case.Type, Case.NetMode, Case.Type != EWorldType::Editor);
		UVellmoraFarmSubsystem* Farm = Subsystem(World);
		ASSERT_NE(Farm, nullptr);

		// The reading calls come before the spawning one on purpose: afterwards a manager would
		// exist and could no longer show that reading leaves the world untouched.
		EXPECT_EQ(Farm->GetManager(false), nullptr);
		EXPECT_EQ(UVellmoraFarmSubsystem::GetFarmHoursNow(World), 0.0);
		EXPECT_EQ(CountManagers(World), 0) << "reading the clock must not spawn";

		AVellmoraFarmManager* Spawned = Farm->GetManager(true);
		EXPECT_EQ(Spawned != nullptr, Case.bSpawns);
		EXPECT_EQ(CountManagers(World), Case.bSpawns ? 1 : 0);
		if (Spawned)
		{
			EXPECT_TRUE(Spawned->HasAnyFlags(RF_Transient)) << "a spawned manager is never saved with the level";
			// Asking again returns the manager already spawned. A second one would give the world
			// two clocks.
			EXPECT_EQ(Farm->GetManager(true), Spawned);
			EXPECT_EQ(CountManagers(World), 1);
		}
	}
}

TEST_F(FarmSubsystem, ClientWaitsForTheReplicatedManager)
{
	UWorld* World = StartEmpty(EWorldType::Game, NM_Client);
	UVellmoraFarmSubsystem* Farm = Subsystem(World);
	// Asking to spawn on a client gives null, and that null must not be remembered, since the
	// manager found below appears only later.
	EXPECT_EQ(Farm->GetManager(true), nullptr);

	// What the network layer does when the server's manager arrives.
	AVellmoraFarmManager* Arrived = World->SpawnActor<AVellmoraFarmManager>();
	ASSERT_NE(Arrived, nullptr);
	EXPECT_EQ(Farm->GetManager(false), Arrived);
}

TEST_F(FarmSubsystem, FindsTheFirstLiveManagerAndCachesIt)
{
	// Play is not started, so the two managers placed here are found by a plain search in spawn
	// order.
	UWorld* World = StartEmpty(EWorldType::Game, NM_Standalone, false);
	AVellmoraFarmManager* First = World->SpawnActor<AVellmoraFarmManager>();
	AVellmoraFarmManager* Second = World->SpawnActor<AVellmoraFarmManager>();
	UVellmoraFarmSubsystem* Farm = Subsystem(World);

	EXPECT_EQ(Farm->GetManager(false), First);
	EXPECT_EQ(Farm->CachedManager.Get(), First);

	First->Destroy();
	// Spawning is allowed here, yet the survivor must be preferred. The count of one below proves
	// that Second was found and no third manager was made.
	EXPECT_EQ(Farm->GetManager(true), Second) << "a destroyed cached manager is replaced by the next live one";
	EXPECT_EQ(CountManagers(World), 1);
}

TEST_F(FarmSubsystem, FarmHoursComeFromTheManager)
{
	UWorld* World = StartEmpty();
	AVellmoraFarmManager* Manager = Subsystem(World)->GetManager(true);
	ASSERT_NE(Manager, nullptr);
	Manager->SetFarmHours(12.5f);
	// 12.5 is exact in both float and double, so passing through the float setter loses nothing.
	// The next line passes the manager itself, as any object that leads to a world will do as
	// context.
	EXPECT_DOUBLE_EQ(UVellmoraFarmSubsystem::GetFarmHoursNow(World), Manager->GetFarmHours());
	EXPECT_DOUBLE_EQ(UVellmoraFarmSubsystem::GetFarmHoursNow(Manager), 12.5);
}

TEST_F(FarmSubsystem, SeasonFromTheSettingsAloneMatchesTheManager)
{
	struct FCase
	{
		float StartHourOfDay;
		int32 DaysPerSeason;
		EVellmoraFarmSeason StartSeason;
		double Hours;
		EVellmoraFarmSeason Expected;
	};
	// The day is floor((Hours + StartHourOfDay) / 24), and the season step is that day divided by
	// DaysPerSeason, truncated. With a start hour of 7, 160.5 hours make 167.5, which is day 6 and
	// step 0, while 161 make 168, which is day 7 and step 1. At -199 hours the sum is -192, day
	// -8, and -8 / 7 truncates to -1, one season back from Spring to Winter.
	const FCase Cases[] = {
		{7.f, 7, EVellmoraFarmSeason::Spring, 0.0, EVellmoraFarmSeason::Spring},
		{7.f, 7, EVellmoraFarmSeason::Spring, 160.5, EVellmoraFarmSeason::Spring},
		{7.f, 7, EVellmoraFarmSeason::Spring, 161.0, EVellmoraFarmSeason::Summer},
		{7.f, 7, EVellmoraFarmSeason::Autumn, 161.0, EVellmoraFarmSeason::Winter},
		{7.f, 7, EVellmoraFarmSeason::Winter, 161.0, EVellmoraFarmSeason::Spring},
		// Day -1 truncates to season step 0; day -8 to step -1, which wraps to the previous season.
		{7.f, 7, EVellmoraFarmSeason::Spring, -8.0, EVellmoraFarmSeason::Spring},
		{7.f, 7, EVellmoraFarmSeason::Spring, -199.0, EVellmoraFarmSeason::Winter},
		// Zero or negative days per season act as one: every day is the next season.
		{0.f, 0, EVellmoraFarmSeason::Spring, 24.0 * 5, EVellmoraFarmSeason::Summer},
		{0.f, -3, EVellmoraFarmSeason::Spring, 24.0 * 2, EVellmoraFarmSeason::Autumn},
		// Far beyond what fits a 32-bit day count of hours.
		{0.f, 1, EVellmoraFarmSeason::Spring, 24.0 * 4e9 + 1.0, EVellmoraFarmSeason::Spring},
		// Clocks without a day count saturate as the manager's do: not-a-number is day 0, beyond
		// the int64 range the nearest end (INT64_MAX / 7 is 1 modulo 4, INT64_MIN / 7 is -1).
		{7.f, 7, EVellmoraFarmSeason::Spring, std::numeric_limits<double>::quiet_NaN(), EVellmoraFarmSeason::Spring},
		{7.f, 7, EVellmoraFarmSeason::Spring, std::numeric_limits<double>::infinity(), EVellmoraFarmSeason::Summer},
		{7.f, 7, EVellmoraFarmSeason::Spring, 1e300, EVellmoraFarmSeason::Summer},
		{7.f, 7, EVellmoraFarmSeason::Spring, -std::numeric_limits<double>::infinity(), EVellmoraFarmSeason::Winter},
		{7.f, 7, EVellmoraFarmSeason::Spring, -1e300, EVellmoraFarmSeason::Winter},
	};
	UWorld* World = StartEmpty();
	UVellmoraFarmSubsystem* Farm = Subsystem(World);
	// Then once more through a manager, which must answer every case alike.
	for (const bool bManager : {false, true})
	{
		if (bManager)
		{
			// The first pass must have run without a manager, or it would not have tested the
			// answer worked out from the settings alone.
			EXPECT_EQ(CountManagers(World), 0);
			ASSERT_NE(Farm->GetManager(true), nullptr);
		}
		for (const FCase& Case : Cases)
		{
			SCOPED_TRACE(testing::Message() << (bManager ? "manager, " : "") << "hours " << Case.Hours << ", days per season " << Case.DaysPerSeason);
			// The settings change between queries in the same world, so neither the subsystem nor
			// the manager may keep a copy of these three from its start.
			Guard->StartHourOfDay = Case.StartHourOfDay;
			Guard->DaysPerSeason = Case.DaysPerSeason;
			Guard->StartSeason = Case.StartSeason;
			EXPECT_EQ(Farm->GetSeasonAt(Case.Hours), Case.Expected);
		}
	}
}

TEST_F(FarmSubsystem, SeasonGoesThroughTheManagerAndItsOverride)
{
	UWorld* World = StartEmpty();
	UVellmoraFarmSubsystem* Farm = Subsystem(World);
	AVellmoraFarmManager* Manager = Farm->GetManager(true);
	ASSERT_NE(Manager, nullptr);

	// With false as the second argument the given season holds at every hour, including 161, where
	// the calendar would say Summer.
	Manager->SetSeasonOverride(EVellmoraFarmSeason::Winter, false);
	for (double Hours : {0.0, 161.0, 5000.0})
	{
		EXPECT_EQ(Farm->GetSeasonAt(Hours), EVellmoraFarmSeason::Winter) << Hours;
	}
	// With true the calendar decides again and the Spring passed along is ignored, as the Summer
	// at 161 hours shows.
	Manager->SetSeasonOverride(EVellmoraFarmSeason::Spring, true);
	EXPECT_EQ(Farm->GetSeasonAt(161.0), Manager->GetSeasonAt(161.0));
	EXPECT_EQ(Farm->GetSeasonAt(161.0), EVellmoraFarmSeason::Summer);
}

TEST_F(FarmSubsystem, CropDatabaseIsLoadedOncePerWorld)
{
	UWorld* World = StartEmpty();
	UVellmoraCropDatabase* Database = Subsystem(World)->GetCropDatabase();
	ASSERT_NE(Database, nullptr);
	// The path now names a missing asset. Getting the same database back shows that the second
	// call used the stored result and did not look at the setting again.
	Guard->CropDatabase = FSoftObjectPath(TEXT("/VellmoraFarming/Data/DA_Missing.DA_Missing"));
	EXPECT_EQ(Subsystem(World)->GetCropDatabase(), Database);
}

TEST_F(FarmSubsystem, AFailedCropDatabaseLoadIsNotRetriedInTheSameWorld)
{
	const TSoftObjectPtr<UVellmoraCropDatabase> Shipped = Guard->CropDatabase;
	// Must be set before the world's first lookup, because the result of that lookup, even a
	// failure, stands for the life of the world.
	Guard->CropDatabase = FSoftObjectPath(TEXT("/VellmoraFarming/Data/DA_Missing.DA_Missing"));
	UWorld* World = StartEmpty();
	EXPECT_EQ(Subsystem(World)->GetCropDatabase(), nullptr);

	// The setting is valid again, so a null now can only come from the remembered failure.
	Guard->CropDatabase = Shipped;
	EXPECT_EQ(Subsystem(World)->GetCropDatabase(), nullptr);

	UWorld* Next = StartEmpty();
	EXPECT_NE(Subsystem(Next)->GetCropDatabase(), nullptr) << "a new world looks the database up again";
}

TEST_F(FarmSubsystem, ClimateSourceSearchFindsTheFirstActorWithTheClimateFunction)
{
	// Native and run-time-defined implementers are found alike.
	// Built once per process: a class of that name can only be defined once.
	static UClass* const RuntimeClimate = [] {
		FRuntimeClassBuilder Builder(AActor::StaticClass(), TEXT("/Game/Tests/Subsystem"), TEXT("BP_SubsystemClimate_C"));
		// The body is empty because this test only searches for the function and has no field that
		// would call it. The name and parameters mirror those of the native test actor.
		FRuntimeFunctionBuilder Fn = Builder.AddFunction(TEXT("GetClimateAt"), [](UObject*, void*) {});
		Fn.AddParam<FVector>(TEXT("WorldLocation"));
		Fn.AddOutParam<float>(TEXT("Temperature"));
		Fn.AddOutParam<float>(TEXT("Moisture"));
		return Builder.Finalize();
	}();

	for (UClass* ClimateClass : {ASubsystemTestClimateActor::StaticClass(), RuntimeClimate})
	{
		SCOPED_TRACE(Utf8(ClimateClass->GetName()));
		Guard->bUseTerrainClimate = true;
		UWorld* World = StartEmpty();
		// A plain actor comes first, so the search has to skip it. The second climate actor
		// spawned below must lose to the earlier one.
		World->SpawnActor<AActor>();
		AActor* Source = World->SpawnActor<AActor>(ClimateClass);
		World->SpawnActor<AActor>(ClimateClass);
		ASSERT_NE(Source, nullptr);

		UVellmoraFarmSubsystem* Farm = Subsystem(World);
		EXPECT_EQ(Farm->FindClimateSource(), Source);
		// A source found by searching must not be marked explicit, since that mark would turn
		// later searches off.
		EXPECT_FALSE(Farm->bExplicitClimateSource);

		// The setting is read on each call, so a source that was already found stops being used at
		// once.
		Guard->bUseTerrainClimate = false;
		EXPECT_EQ(Farm->FindClimateSource(), nullptr) << "terrain climate switched off uses no climate";
	}
}

TEST_F(FarmSubsystem, ClimateSourceSearchRunsAtMostEveryFiveSeconds)
{
	Guard->bUseTerrainClimate = true;
	UWorld* World = StartEmpty();
	UVellmoraFarmSubsystem* Farm = Subsystem(World);
	// This failed search starts the five-second wait. Without it the actor spawned next would be
	// found straight away.
	EXPECT_EQ(Farm->FindClimateSource(), nullptr);

	AActor* Source = World->SpawnActor<ASubsystemTestClimateActor>();
	// Four seconds of world time are too few, and the fifth tick below completes the interval.
	// Calls that come too early answer null and must not restart the wait.
	Test->Tick(1.0f, 4);
	EXPECT_EQ(Farm->FindClimateSource(), nullptr) << "searched again within five seconds";
	Test->Tick(1.0f, 1);
	EXPECT_EQ(Farm->FindClimateSource(), Source);

	// Once found, the source is kept without searching again.
	EXPECT_EQ(Farm->FindClimateSource(), Source);
}

TEST_F(FarmSubsystem, ExplicitClimateSourceTurnsTheSearchOffUntilCleared)
{
	Guard->bUseTerrainClimate = true;
	UWorld* World = StartEmpty();
	UVellmoraFarmSubsystem* Farm = Subsystem(World);
	AActor* Found = World->SpawnActor<ASubsystemTestClimateActor>();
	AActor* Explicit = World->SpawnActor<ASubsystemTestClimateActor>();

	Farm->SetClimateSource(Explicit);
	// With terrain climate off a searched source would be dropped, so getting Explicit back shows
	// that the setting is not consulted for it.
	Guard->bUseTerrainClimate = false;
	EXPECT_EQ(Farm->FindClimateSource(), Explicit) << "an explicit source does not depend on the terrain setting";
	Guard->bUseTerrainClimate = true;

	Explicit->Destroy();
	// The explicit mark outlives the actor. Found is present and would match, but falling back to
	// it would silently swap the source that was chosen.
	EXPECT_EQ(Farm->FindClimateSource(), nullptr) << "a destroyed explicit source is not replaced by a search";

	// Passing null clears the mark and allows searching again, and the search then finds the
	// remaining actor.
	Farm->SetClimateSource(nullptr);
	EXPECT_FALSE(Farm->bExplicitClimateSource);
	EXPECT_EQ(Farm->FindClimateSource(), Found);
}

// Setting the climate source asks every registered field to resample it; the source is outside code
// and may spawn or destroy fields while it answers, which reshapes the registry under the walk.
TEST_F(FarmSubsystem, ClimateSourceThatReshapesTheRegistryWhileAnsweringIsSafe)
{
	UWorld* World = StartEmpty();
	UVellmoraFarmSubsystem* Farm = Subsystem(World);
	// Spawns an owner with a field at the given x. The x serves as the field's label in AskedAtX,
	// which is why no two fields here share one.
	auto FieldAt = [&](double X) {
		AActor* Owner = World->SpawnActor<AActor>();
		UVellmoraFarmFieldComponent* Field = NewObject<UVellmoraFarmFieldComponent>(Owner);
		Field->bFollowGround = false;
		Owner->SetRootComponent(Field);
		// Placed before it is registered, because the field asks for its climate as it begins play
		// and would otherwise be recorded at the wrong x.
		Field->SetWorldLocation(FVector(X, 0.0, 0.0));
		Field->RegisterComponent();
		return Field;
	};
	FieldAt(100.0);
	UVellmoraFarmFieldComponent* Doomed = FieldAt(200.0);
	FieldAt(300.0);
	ASSERT_EQ(Farm->RegisteredFields.Num(), 3);

	// Asked for the first field, it destroys the second and spawns one more (which asks for its own
	// climate as it begins play); the third is still asked once and the destroyed one never.
	USubsystemTestReshapingClimateSource* Source = NewObject<USubsystemTestReshapingClimateSource>();
	// The source clears its hook before running it. Spawning the field at 400 calls back into the
	// same source, which would otherwise run the hook again without end.
	Source->OnFirstCall = [&]() {
		Doomed->GetOwner()->Destroy();
		FieldAt(400.0);
	};
	Farm->SetClimateSource(Source);
	// The walk asks 100; inside that call the new field asks for itself at 400; then the walk goes
	// on to 300. The new field is not asked a second time by the walk, and 200 never appears.
	EXPECT_EQ(Source->AskedAtX, (TArray<double>{100.0, 400.0, 300.0}));
	// Three again: 100, 300 and 400, as the destroyed field's entry is gone.
	EXPECT_EQ(Farm->RegisteredFields.Num(), 3);

	// Spawning many fields moves the registry's storage while the walk is in it.
	USubsystemTestReshapingClimateSource* Spawner = NewObject<USubsystemTestReshapingClimateSource>();
	Spawner->OnFirstCall = [&]() {
		// Sixteen additions to a registry of three force its array to grow, so a reference or
		// iterator held across the call would point into freed memory.
		for (int32 Index = 0; Index < 16; ++Index)
		{
			FieldAt(1000.0 + Index);
		}
	};
	Farm->SetClimateSource(Spawner);
	TArray<double> Expected = {100.0};
	for (int32 Index = 0; Index < 16; ++Index)
	{
		Expected.Add(1000.0 + Index);
	}
	// The 16 new fields ask for themselves during the first call. The walk then resumes with the
	// older two, giving 1 + 16 + 2 = 19 requests in all.
	Expected.Append({300.0, 400.0});
	EXPECT_EQ(Spawner->AskedAtX, Expected);
}

TEST_F(FarmSubsystem, FieldRegistryKeepsOneWeakEntryPerFieldInOrder)
{
	UWorld* World = StartEmpty();
	UVellmoraFarmSubsystem* Farm = Subsystem(World);
	AActor* North = World->SpawnActor<AActor>();
	AActor* Barn = World->SpawnActor<AActor>();
	AActor* South = World->SpawnActor<AActor>();
	UVellmoraFarmFieldComponent* NorthField = AddField(North, FName(TEXT("NorthField")));
	UVellmoraFarmFieldComponent* BarnField = AddField(Barn);
	UVellmoraFarmFieldComponent* SouthField = AddField(South);
	// The fields registered themselves when they were added. Emptying the list makes its order and
	// contents depend only on the calls below.
	Farm->RegisteredFields.Empty();

	// NorthField is passed twice and must keep its first position without gaining a second entry,
	// so four calls leave three entries.
	for (UVellmoraFarmFieldComponent* Field : {NorthField, BarnField, NorthField, SouthField})
	{
		Farm->RegisterField(Field);
	}
	ASSERT_EQ(Farm->RegisteredFields.Num(), 3);
	EXPECT_EQ(Farm->RegisteredFields[0].Get(), NorthField);
	EXPECT_EQ(Farm->RegisteredFields[1].Get(), BarnField);
	EXPECT_EQ(Farm->RegisteredFields[2].Get(), SouthField);

	// An explicit id wins; otherwise the map's short name and the owner's name.
	const FName BarnId(*FString::Printf(TEXT("%s.%s"), *UWorld::RemovePIEPrefix(World->GetMapName()), *Barn->GetName()));
	EXPECT_EQ(Farm->FindFieldById(FName(TEXT("NorthField"))), NorthField);
	EXPECT_EQ(Farm->FindFieldById(BarnId), BarnField);
	// North's field has an explicit id, so the name built from map and owner must not find it as
	// well.
	EXPECT_EQ(Farm->FindFieldById(FName(*FString::Printf(TEXT("%s.%s"), *UWorld::RemovePIEPrefix(World->GetMapName()), *North->GetName()))), nullptr);
	EXPECT_EQ(Farm->FindFieldById(NAME_None), nullptr);

	Barn->Destroy();
	EXPECT_EQ(Farm->FindFieldById(BarnId), nullptr) << "a field that ended play is not found";

	// SouthField is already listed, so this adds nothing. The call still drops Barn's dead entry,
	// taking the list from three to two with its order kept.
	Farm->RegisterField(SouthField);
	ASSERT_EQ(Farm->RegisteredFields.Num(), 2) << "stale entries go at the next registration";
	EXPECT_EQ(Farm->RegisteredFields[0].Get(), NorthField);
	EXPECT_EQ(Farm->RegisteredFields[1].Get(), SouthField);
}

TEST_F(FarmSubsystem, FreeLandFieldsMapTheirChunk)
{
	UWorld* World = StartEmpty();
	UVellmoraFarmSubsystem* Farm = Subsystem(World);
	const FIntPoint Chunk(2, -3);
	// Each chunk's own field registers as the chunk begins play.
	auto SpawnChunk = [&]() {
		FActorSpawnParameters Params;
		// Holds back the rest of the spawn until FinishSpawning, so Chunk is set before play
		// begins and the field registers under the right coordinates.
		Params.bDeferConstruction = true;
		AVellmoraFarmLand* Land = Cast<AVellmoraFarmLand>(World->SpawnActor(AVellmoraFarmLand::StaticClass(), nullptr, nullptr, Params));
		Land->Chunk = Chunk;
		Land->FinishSpawning(FTransform());
		return Land;
	};
	AVellmoraFarmLand* Older = SpawnChunk();
	ASSERT_NE(Farm->LandChunks.Find(Chunk), nullptr);
	EXPECT_EQ(Farm->LandChunks.Find(Chunk)->Get(), Older);

	// Both actors claim chunk (2, -3). The map holds one entry per chunk, and the later
	// registration replaces the earlier.
	AVellmoraFarmLand* Newer = SpawnChunk();
	EXPECT_EQ(Farm->LandChunks.Num(), 1);
	EXPECT_EQ(Farm->LandChunks.Find(Chunk)->Get(), Newer);
}

TEST(FarmPersistence, TakePendingSourceMovesTheRecordOut)
{
	UVellmoraFarmPersistence* Store = NewObject<UVellmoraFarmPersistence>();
	FVellmoraFarmWaterSaveData Parked;
	Parked.SourceId = FName(TEXT("Map.Well.Water"));
	Parked.StoredWater = 42.f;
	Parked.CompostReady = 3;
	Store->PendingWaterSources.Add(Parked.SourceId, Parked);

	FVellmoraFarmWaterSaveData Out;
	// A value no stored record would hold, so the miss below can be seen to leave Out alone.
	Out.StoredWater = -1.f;
	EXPECT_FALSE(Store->TakePendingSource(FName(TEXT("Map.Other.Water")), Out));
	EXPECT_EQ(Out.StoredWater, -1.f) << "a miss leaves the record untouched";

	EXPECT_TRUE(Store->TakePendingSource(Parked.SourceId, Out));
	EXPECT_EQ(Out.SourceId, Parked.SourceId);
	EXPECT_EQ(Out.StoredWater, 42.f);
	EXPECT_EQ(Out.CompostReady, 3);
	EXPECT_EQ(Store->PendingWaterSources.Num(), 0);
	EXPECT_FALSE(Store->TakePendingSource(Parked.SourceId, Out)) << "taken only once";
}

TEST(FarmPersistence, NeedsAGameInstance)
{
	EXPECT_EQ(UVellmoraFarmPersistence::Get(nullptr), nullptr);
	FTestWorld Test;
	// A world created directly has no game instance. The persistence store therefore does not
	// exist for it, while the world's own subsystem does.
	UWorld* Orphan = UWorld::CreateWorld(EWorldType::Game, false, FName(TEXT("SubsystemOrphan")), nullptr, true, nullptr);
	EXPECT_EQ(UVellmoraFarmPersistence::Get(Orphan), nullptr);
	EXPECT_NE(UVellmoraFarmSubsystem::Get(Orphan), nullptr);
	Orphan->DestroyWorld(false);
	// The world was created rooted, so it must be taken off the root set or garbage collection
	// could never free it.
	Orphan->RemoveFromRoot();
}

TEST(FarmPersistence, SurvivesTravelWhileTheWorldSubsystemStartsAfresh)
{
	FPackageName::RegisterMountPoint(TEXT("/Game/"), SubsystemContentDir());
	{
		// The inner scope destroys the test world before the mount point it loaded from is
		// removed.
		FTestWorld Test;
		FString Error;
		ASSERT_TRUE(Test.LoadMap(TEXT("/Game/Maps/SubsystemTravelA"), Error)) << Utf8(Error);
		UWorld* First = Test.GetWorld();
		EXPECT_EQ(First->GetMapName(), FString(TEXT("SubsystemTravelA")));
		UVellmoraFarmPersistence* Store = UVellmoraFarmPersistence::Get(First);
		ASSERT_NE(Store, nullptr);
		EXPECT_EQ(Store, Test.GetGameInstance()->GetSubsystem<UVellmoraFarmPersistence>());

		UVellmoraFarmSubsystem* FirstFarm = UVellmoraFarmSubsystem::Get(First);
		ASSERT_NE(FirstFarm, nullptr);
		// A weak pointer, because the first subsystem may be collected during travel and the new
		// one could even reuse its address. Comparing raw pointers would then mislead.
		const TWeakObjectPtr<UVellmoraFarmSubsystem> FirstFarmRef(FirstFarm);
		AVellmoraFarmManager* Placed = FirstFarm->GetManager(false);
		ASSERT_NE(Placed, nullptr) << "the placed manager is found without spawning";
		EXPECT_EQ(Placed->GetName(), FString(TEXT("PlacedManager")));
		// A marker that differs from the initial zero, so a subsystem carried over to the second
		// map would show itself.
		FirstFarm->IrrigationVersion = 5;

		// A record of a field that is not on this map: the placed field parks its own record at travel.
		FVellmoraFarmFieldSaveData Field;
		Field.FieldId = FName(TEXT("SubsystemTravelElsewhere.Plot"));
		Field.SimulatedHours = 31.0;
		Field.Cells.AddDefaulted(2);
		Store->PendingFields.Add(Field.FieldId, Field);
		FVellmoraFarmWaterSaveData Well;
		Well.SourceId = FName(TEXT("SubsystemTravelA.Well.Water"));
		Well.StoredWater = 7.f;
		Store->PendingWaterSources.Add(Well.SourceId, Well);

		// Travel ends play on the first map with a level transition, which parks the clock. World,
		// manager and subsystem pointers from that map are not to be used from here on; Store
		// belongs to the game instance and stays valid.
		ASSERT_TRUE(Test.LoadMap(TEXT("/Game/Maps/SubsystemTravelB"), Error)) << Utf8(Error);
		UWorld* Second = Test.GetWorld();
		ASSERT_NE(Second, nullptr);
		EXPECT_EQ(Second->GetMapName(), FString(TEXT("SubsystemTravelB")));
		EXPECT_EQ(UVellmoraFarmPersistence::Get(Second), Store);

		UVellmoraFarmSubsystem* SecondFarm = UVellmoraFarmSubsystem::Get(Second);
		ASSERT_NE(SecondFarm, nullptr);
		EXPECT_FALSE(FirstFarmRef.IsValid() && FirstFarmRef.Get() == SecondFarm) << "each world has its own subsystem";
		EXPECT_EQ(SecondFarm->IrrigationVersion, 0);
		// The second map has no manager, so nothing there takes the parked clock and it can still
		// be read below.
		EXPECT_EQ(SecondFarm->GetManager(false), nullptr);

		// The parked clock came from the first map's manager at the level transition.
		EXPECT_TRUE(Store->bHasPendingClock);
		EXPECT_DOUBLE_EQ(Store->PendingFarmHours, 30.0);

		const FVellmoraFarmFieldSaveData* Kept = Store->PendingFields.Find(Field.FieldId);
		ASSERT_NE(Kept, nullptr);
		EXPECT_DOUBLE_EQ(Kept->SimulatedHours, 31.0);
		EXPECT_EQ(Kept->Cells.Num(), 2);
		FVellmoraFarmWaterSaveData Taken;
		EXPECT_TRUE(Store->TakePendingSource(Well.SourceId, Taken));
		EXPECT_EQ(Taken.StoredWater, 7.f);
	}
	FPackageName::UnRegisterMountPoint(TEXT("/Game/"), SubsystemContentDir());
}

TEST(FarmSubsystemIds, PlayInEditorGivesTheSameFieldIdsAsTheGame)
{
	FPackageName::RegisterMountPoint(TEXT("/Game/"), SubsystemContentDir());
	{
		FTestWorld Test(EWorldType::PIE, 0);
		FString Error;
		ASSERT_TRUE(Test.LoadMap(TEXT("/Game/Maps/SubsystemTravelA"), Error)) << Utf8(Error);
		UWorld* World = Test.GetWorld();
		EXPECT_TRUE(World->GetMapName().StartsWith(TEXT("UEDPIE_0_"))) << Utf8(World->GetMapName());

		UVellmoraFarmFieldComponent* Field = nullptr;
		for (TActorIterator<AActor> It(World); It && !Field; ++It)
		{
			if (It->GetName() == TEXT("Plot"))
			{
				Field = It->FindComponentByClass<UVellmoraFarmFieldComponent>();
			}
		}
		ASSERT_NE(Field, nullptr);
		UVellmoraFarmSubsystem* Farm = UVellmoraFarmSubsystem::Get(World);
		// Registering is repeatable without duplicates, so this is harmless if the field already
		// registered itself when play began.
		Farm->RegisterField(Field);
		// The id carries no UEDPIE_0_ although the map name does. With the prefix, records saved
		// in the game would not match fields in a play-in-editor session.
		EXPECT_EQ(Farm->FindFieldById(FName(TEXT("SubsystemTravelA.Plot"))), Field);
	}
	FPackageName::UnRegisterMountPoint(TEXT("/Game/"), SubsystemContentDir());
}
