/*
 * Drives a farm manager through spawning, map changes, destruction and rain, and checks what the
 * next manager inherits. State passes between managers in two ways: the persistence store carries
 * a parked clock from one map to the next, and within one world a replacement goes on from the
 * hours of the manager it follows. Rain is judged from outside, through the fade-in records in
 * FEffectsRecorder and the audio component those records point to. That recorder is global, so the
 * fixture clears it before a test, and the map-change test clears it again between maps.
 */
#include "ManagerTestKit.h"

#include "Components/AudioComponent.h"
#include "Testing/EffectsRecorder.h"
#include "core/VellmoraFarmPersistence.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace ManagerTest;

namespace
{
	class ManagerLifecycle : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			MountFarmContent();
			FEffectsRecorder::Get().Clear();
		}
		FScopedFarmSettings Settings;
	};

	TArray<FSoundEventRecord> RainEvents(ESoundEventKind Kind)
	{
		// The recorder returns sounds of one kind from whatever played them, so the asset name
		// picks out the rain loop. A partial match is enough because the path also holds the
		// folder and package.
		TArray<FSoundEventRecord> Out;
		for (const FSoundEventRecord& Record : FEffectsRecorder::Get().GetSounds(Kind))
		{
			if (Record.SoundPath.Contains(TEXT("S_VellmoraFarm_RainLoop")))
			{
				Out.Add(Record);
			}
		}
		return Out;
	}

	UAudioComponent* RainComponent()
	{
		const TArray<FSoundEventRecord> FadeIns = RainEvents(ESoundEventKind::ComponentFadeIn);
		// Takes the newest fade-in, so a component that replaced an earlier one is found. The
		// result is null when no rain loop has faded in, which callers must check before use.
		return FadeIns.IsEmpty() ? nullptr : FadeIns.Last().Component.Get();
	}

	// Two maps, each holding one manager, in a folder mounted for the test.
	class FScopedTravelMaps
	{
	public:
		FScopedTravelMaps()
		{
			// The process id in the folder name keeps test processes that run at the same time out
			// of each other's maps.
			Dir = std::filesystem::temp_directory_path() / ("vellmora-manager-maps-" + std::to_string(::getpid()));
			std::filesystem::create_directories(Dir / "Maps");
			Write("TravelA", 3.f);
			Write("TravelB", 100.f);
			// Kept as a member because the destructor has to unregister the same root and folder
			// pair that was registered here.
			Content = FString((Dir.string() + "/").c_str());
			FPackageName::RegisterMountPoint(TEXT("/ManagerTravel/"), Content);
		}
		~FScopedTravelMaps()
		{
			FPackageName::UnRegisterMountPoint(TEXT("/ManagerTravel/"), Content);
			// With an error code, remove_all reports a failed removal instead of throwing, which
			// would end the program if it left this destructor.
			std::error_code Ec;
			std::filesystem::remove_all(Dir, Ec);
		}

	private:
		void Write(const char* Name, float StartHours)
		{
			// The stream is a temporary, so the file is flushed and closed at the end of this
			// statement, before a test can load the map.
			std::ofstream(Dir / "Maps" / (std::string(Name) + FPackageName::GetMapPackageExtension().ToUtf8()), std::ios::binary)
				<< "Begin Object Class=/Script/VellmoraFarming.VellmoraFarmManager Name=FarmManager\n"
				<< "   StartFarmHours=" << StartHours << "\n"
				<< "End Object\n";
		}
		std::filesystem::path Dir;
		FString Content;
	};

	AVellmoraFarmManager* ManagerOf(UWorld* World)
	{
		UVellmoraFarmSubsystem* Subsystem = UVellmoraFarmSubsystem::Get(World);
		// Passing false looks for an existing manager. With true the subsystem would spawn one,
		// and a map whose own manager failed to load would go unnoticed.
		return Subsystem ? Subsystem->GetManager(false) : nullptr;
	}
}

TEST_F(ManagerLifecycle, ReadersAnchorOnTheStartingClockInEitherBeginPlayOrder)
{
	struct FCase
	{
		bool bReaderFirst;
		bool bParkedClock;
		double Expected;
	};
	// Without a parked clock the answer is StartFarmHours, 12. With one it is the parked 40, which
	// shows that the parked clock wins over the starting value. Both spawn orders must agree, so a
	// reader that begins play before the manager may not see an unset clock.
	const FCase Cases[] = {{true, false, 12.0}, {false, false, 12.0}, {true, true, 40.0}, {false, true, 40.0}};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(testing::Message() << "reader first " << Case.bReaderFirst << " parked " << Case.bParkedClock);
		FTestWorld Test;
		UWorld* World = Test.CreateEmptyWorld();
		if (Case.bParkedClock)
		{
			UVellmoraFarmPersistence* Store = UVellmoraFarmPersistence::Get(World);
			ASSERT_NE(Store, nullptr);
			// Fills the store by hand, as if an earlier map had parked its clock. This has to
			// happen before StartPlay, when the manager takes its starting hours.
			Store->bHasPendingClock = true;
			Store->PendingFarmHours = 40.0;
		}
		AManagerTestClockReader* Reader = nullptr;
		AVellmoraFarmManager* Manager = nullptr;
		if (Case.bReaderFirst)
		{
			Reader = World->SpawnActor<AManagerTestClockReader>();
		}
		Manager = World->SpawnActor<AVellmoraFarmManager>();
		// The world has not begun play yet, so the manager's BeginPlay is still to come and will
		// see this value.
		Manager->StartFarmHours = 12.f;
		if (!Case.bReaderFirst)
		{
			Reader = World->SpawnActor<AManagerTestClockReader>();
		}
		Test.StartPlay();
		EXPECT_EQ(Reader->AnchoredHours, Case.Expected);
		EXPECT_EQ(Manager->GetFarmHours(), Case.Expected);
	}
}

TEST_F(ManagerLifecycle, ClockIsParkedAcrossAMapChangeOnly)
{
	FScopedTravelMaps Maps;
	FTestWorld Test;
	FString Error;
	ASSERT_TRUE(Test.LoadMap(TEXT("/ManagerTravel/Maps/TravelA"), Error)) << Error.ToUtf8();
	AVellmoraFarmManager* First = ManagerOf(Test.GetWorld());
	ASSERT_NE(First, nullptr);
	EXPECT_EQ(First->GetFarmHours(), 3.0);
	First->SetTimeScale(4.f);
	First->SetRainIntensity(0.5f);
	First->SetSeasonOverride(EVellmoraFarmSeason::Autumn, false);
	// The clock now stands at 3 + 10 = 13 hours. TravelB's manager has StartFarmHours 100, so a
	// clock that was not carried over would be plain to see.
	First->AdvanceHours(10.f);

	// Drops the fade-in that the first map's rain caused, so that the count below covers the new
	// map alone.
	FEffectsRecorder::Get().Clear();
	ASSERT_TRUE(Test.LoadMap(TEXT("/ManagerTravel/Maps/TravelB"), Error)) << Error.ToUtf8();
	AVellmoraFarmManager* Second = ManagerOf(Test.GetWorld());
	ASSERT_NE(Second, nullptr);
	EXPECT_EQ(Second->GetFarmHours(), 13.0);
	EXPECT_EQ(Second->GetTimeScale(), 4.f);
	EXPECT_EQ(Second->GetRainIntensity(), 0.5f);
	EXPECT_EQ(Second->GetSeason(), EVellmoraFarmSeason::Autumn);
	// A parked rain is heard in the new map at once.
	EXPECT_EQ(RainEvents(ESoundEventKind::ComponentFadeIn).Num(), 1);

	// Destroying a manager parks nothing: a later manager takes the time scale, rain and season of
	// the parked clock. But it carries on from the destroyed manager's hours, since only a load may
	// move the farm clock back.
	Second->SetTimeScale(2.f);
	Second->AdvanceHours(50.f);
	Second->Destroy();
	AVellmoraFarmManager* Third = Test.GetWorld()->SpawnActor<AVellmoraFarmManager>();
	// 13 hours carried over plus the 50 advanced make 63. The time scale is the parked 4, not the
	// 2 set on the destroyed manager.
	EXPECT_EQ(Third->GetFarmHours(), 63.0);
	EXPECT_EQ(Third->GetTimeScale(), 4.f);
	EXPECT_EQ(Third->GetSeason(), EVellmoraFarmSeason::Autumn);
}

TEST_F(ManagerLifecycle, AReplacementManagerNeverStartsBehindTheClock)
{
	FTestWorld Test;
	Test.CreateEmptyWorld();
	Test.StartPlay();
	UVellmoraFarmSubsystem* Farm = UVellmoraFarmSubsystem::Get(Test.GetWorld());
	AVellmoraFarmManager* First = Farm->GetManager(true);
	ASSERT_NE(First, nullptr);
	First->AdvanceHours(40.f);
	First->Destroy();
	// The subsystem spawns the replacement as it spawned the first: from StartFarmHours 0.
	AVellmoraFarmManager* Second = Farm->GetManager(true);
	ASSERT_NE(Second, nullptr);
	ASSERT_NE(Second, First);
	EXPECT_EQ(Second->GetFarmHours(), 40.0);

	// A load may move the clock back; a replacement then carries on from the loaded clock.
	Second->FarmHours = 10.0;
	Second->SyncClock();
	Second->Destroy();
	EXPECT_EQ(Farm->GetManager(true)->GetFarmHours(), 10.0);
}

TEST_F(ManagerLifecycle, RainLoopFollowsTheRain)
{
	FManagerWorld World;
	World.Manager->SetRainIntensity(0.6f);
	UAudioComponent* Audio = RainComponent();
	ASSERT_NE(Audio, nullptr);
	EXPECT_EQ(Audio->GetOwner(), World.Manager);
	EXPECT_EQ(Audio->GetAttachParent(), nullptr);
	EXPECT_FALSE(Audio->bAllowSpatialization);
	EXPECT_FLOAT_EQ(Audio->VolumeMultiplier, 0.58f);
	EXPECT_FLOAT_EQ(RainEvents(ESoundEventKind::ComponentFadeIn)[0].FadeDuration, 1.5f);

	// Stronger rain while playing only changes the volume.
	World.Tick(0.5f, 4);
	World.Manager->SetRainIntensity(1.f);
	EXPECT_FLOAT_EQ(Audio->VolumeMultiplier, 0.8f);
	EXPECT_EQ(RainEvents(ESoundEventKind::ComponentFadeIn).Num(), 1);

	struct FStep
	{
		float Rain;
		float SecondsAfter;
		bool bPlaying;
	};
	// The steps build on one another. The last one starts half a second into the fade-out begun by
	// the step before, which is the case where a pending stop could silence the returning rain.
	const FStep Steps[] = {
		{0.f, 2.f, false},   // faded out and stopped
		{0.3f, 2.f, true},   // comes back after silence
		{0.005f, 0.5f, true}, // below audible: fading out, still playing for now
		{0.7f, 3.f, true},   // rises again mid-fade: must not fall silent
	};
	for (const FStep& Step : Steps)
	{
		World.Manager->SetRainIntensity(Step.Rain);
		// Converts seconds into quarter-second frames: 2 s gives 8 frames and 0.5 s gives 2.
		World.Tick(0.25f, int32(Step.SecondsAfter / 0.25f));
		EXPECT_EQ(Audio->IsPlaying(), Step.bPlaying) << Step.Rain;
		// The volume is checked just for audible rain; at 0.005 the loop is still playing but on
		// its way to silence.
		if (Step.bPlaying && Step.Rain > 0.01f)
		{
			EXPECT_GT(Audio->GetCurrentVolume(), 0.1f) << Step.Rain;
		}
	}

	World.Manager->Destroy();
	// No tick comes between Destroy and this check, so the sound has to stop during the
	// destruction itself.
	EXPECT_FALSE(Audio->IsPlaying());
}
