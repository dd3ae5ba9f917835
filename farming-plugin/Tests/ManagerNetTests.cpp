/*
 * Runs a manager on a server with connected clients and checks that the clients' clocks, events
 * and rain agree with it. The server's copy is the one that tests change; clients receive sync
 * points and extrapolate between them, so tests compare clocks within a few frames of lag unless
 * the clock is paused. Time moves in fixed frames through the session, and in the real-time test
 * the fake UTC clock has to be advanced alongside it. The event logs are bound once the managers
 * exist on the clients, and record what each machine raises from then on.
 */
#include "ManagerTestKit.h"

#include "EngineUtils.h"
#include "GameFramework/WorldSettings.h"
#include "Testing/EffectsRecorder.h"
#include "Testing/NetSession.h"
#include "UObject/UnrealType.h"

#include <memory>

using namespace ManagerTest;

namespace
{
	constexpr int32 NumClients = 2;
	constexpr float FrameSeconds = 1.0f / 30.0f;

	// A listen server with two clients and a manager spawned on the server, as the world subsystem
	// spawns one when the level has none.
	class ManagerNet : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			MountFarmContent();
			FNetSessionOptions Options;
			Options.NumClients = NumClients;
			Options.FrameSeconds = FrameSeconds;
			Session = std::make_unique<FNetSession>(Options);
			FString Error;
			ASSERT_TRUE(Session->Start(Error)) << Error.ToUtf8();
			Server = Session->GetServerWorld()->SpawnActor<AVellmoraFarmManager>();
			// Tests use the result of ClientCopy without a null check, so setup waits here until
			// both clients hold the replicated manager.
			ASSERT_TRUE(Session->StepUntil([&]() { return ClientCopy(0) && ClientCopy(1); }));
		}

		AVellmoraFarmManager* ClientCopy(int32 Client) const
		{
			for (TActorIterator<AVellmoraFarmManager> It(Session->GetClientWorld(Client)); It; ++It)
			{
				// The clients have their own objects, so a pointer comparison with the server's
				// manager would never match. The shared actor name links the copies.
				if (It->GetFName() == Server->GetFName())
				{
					return *It;
				}
			}
			return nullptr;
		}

		// The order is server, client 0, client 1. Tests index their logs by the same positions.
		TArray<AVellmoraFarmManager*> AllMachines() const { return {Server, ClientCopy(0), ClientCopy(1)}; }

		static double ReadDouble(const AVellmoraFarmManager* Manager, const TCHAR* Name)
		{
			// Reflection reaches the property by its name. The name must belong to an existing
			// double property, since neither the lookup nor the type is checked.
			const FProperty* Property = Manager->GetClass()->FindPropertyByName(FName(Name));
			return *Property->ContainerPtrToValuePtr<double>(Manager);
		}

		// Adding a half rounds to the nearest frame. Half a second is 15 frames, and a quotient
		// just under 15 would otherwise be cut to 14.
		void StepSeconds(float Seconds) { Session->Step(int32(Seconds / FrameSeconds + 0.5f)); }

		FScopedFarmSettings Settings;
		std::unique_ptr<FNetSession> Session;
		AVellmoraFarmManager* Server = nullptr;
	};
}

TEST_F(ManagerNet, ClientsExtrapolateBetweenSyncPoints)
{
	Server->SetTimeScale(60.f);
	StepSeconds(1.f);
	TArray<double> SyncTimes;
	for (int32 Frame = 0; Frame < 12 * 30; ++Frame)
	{
		Session->Step();
		const double SyncTime = ReadDouble(ClientCopy(0), TEXT("SyncServerTime"));
		// Records a sync time when it differs from the last one seen, so the array ends up with
		// one entry per sync point and not one per frame.
		if (SyncTimes.IsEmpty() || SyncTimes.Last() != SyncTime)
		{
			SyncTimes.Add(SyncTime);
		}
		// At one farm hour per second, the allowed 0.15 hours is 4.5 frames at 30 frames a second.
		for (int32 Client = 0; Client < NumClients; ++Client)
		{
			// One farm hour per second: a few frames of lag at most.
			ASSERT_NEAR(ClientCopy(Client)->GetFarmHours(), Server->GetFarmHours(), 0.15) << "frame " << Frame;
		}
	}
	ASSERT_GE(SyncTimes.Num(), 3);
	// Starts at the second gap. The first begins at the sync point that was already in force when
	// sampling started. Three entries are therefore the fewest that leave a gap to compare.
	for (int32 Index = 2; Index < SyncTimes.Num(); ++Index)
	{
		EXPECT_NEAR(SyncTimes[Index] - SyncTimes[Index - 1], 5.0, 0.1);
	}
	// One second before the loop and twelve within it, at an hour a second from 0, make 13 hours.
	EXPECT_NEAR(Server->GetFarmHours(), 13.0, 0.1);
}

TEST_F(ManagerNet, EveryMachineRaisesEachChangeOnce)
{
	Settings->DaysPerSeason = 7;
	// With the clock paused, AdvanceHours alone moves the hours, so the logs can be compared
	// exactly.
	Server->SetClockPaused(true);
	StepSeconds(0.5f);
	for (AVellmoraFarmManager* Manager : AllMachines())
	{
		EXPECT_TRUE(Manager->IsClockPaused());
	}

	FScopedEventLog Logs[1 + NumClients];
	const TArray<AVellmoraFarmManager*> Machines = AllMachines();
	for (int32 Index = 0; Index < Machines.Num(); ++Index)
	{
		Logs[Index].Bind(Machines[Index]);
	}
	const int32 StartHour = FMath::FloorToInt(Server->GetHourOfDay());
	for (int32 Step = 0; Step < 3; ++Step)
	{
		// Advances one hour at a time with frames in between, so that clients see three separate
		// changes and not one jump of three hours.
		Server->AdvanceHours(1.f);
		StepSeconds(0.5f);
	}
	Server->SetSeasonOverride(EVellmoraFarmSeason::Winter, false);
	Server->SetRainIntensity(0.5f);
	StepSeconds(0.5f);
	// Repeats the current value, which must raise nothing: the expected rain log is 0.5 and then
	// 0, with no second 0.5.
	Server->SetRainIntensity(0.5f);
	Server->SetRainIntensity(0.f);
	StepSeconds(0.5f);

	for (int32 Index = 0; Index < Machines.Num(); ++Index)
	{
		SCOPED_TRACE(testing::Message() << "machine " << Index);
		EXPECT_EQ(Logs[Index]->Hours, TArray<int32>({(StartHour + 1) % 24, (StartHour + 2) % 24, (StartHour + 3) % 24}));
		EXPECT_EQ(Logs[Index]->Seasons, TArray<EVellmoraFarmSeason>({EVellmoraFarmSeason::Winter}));
		EXPECT_EQ(Logs[Index]->Rains, TArray<float>({0.5f, 0.f}));
		EXPECT_EQ(Machines[Index]->GetSeason(), EVellmoraFarmSeason::Winter);
		// An exact comparison works because the paused clock leaves nothing to extrapolate.
		EXPECT_EQ(Machines[Index]->GetFarmHours(), Server->GetFarmHours());
	}

	// A running clock: every machine sees each new hour once, in order.
	for (const FScopedEventLog& Log : Logs)
	{
		Log->Hours.Empty();
	}
	Server->SetTimeScale(60.f);
	Server->SetClockPaused(false);
	StepSeconds(8.f);
	for (int32 Index = 0; Index < Machines.Num(); ++Index)
	{
		SCOPED_TRACE(testing::Message() << "machine " << Index);
		const TArray<int32>& Hours = Logs[Index]->Hours;
		// Eight seconds bring eight hours, but the last one may fall just past the final frame, so
		// seven is accepted too. The first is StartHour + 4, because three hours were advanced by
		// hand; from a start hour of 21 that would be (21 + 4) % 24 = 1.
		EXPECT_GE(Hours.Num(), 7);
		EXPECT_LE(Hours.Num(), 8);
		for (int32 Slot = 0; Slot < Hours.Num(); ++Slot)
		{
			EXPECT_EQ(Hours[Slot], (StartHour + 4 + Slot) % 24) << "event " << Slot;
		}
	}
}

// In real time the server's clock follows UTC, whatever the world's time dilation, while clients
// extrapolate along server world time: the rate they get must be per second of that time. Between
// sync points a client's clock never goes back, and each hour is announced once; a load that moves
// the clock back is taken as it is.
TEST_F(ManagerNet, RealTimeClientsFollowTheServerUnderAnyTimeDilation)
{
	Settings->TimeMode = EVellmoraFarmTimeMode::RealTime;
	FScopedFakeUtc Utc;
	auto SetDilation = [&](float Dilation) {
		Session->GetServerWorld()->GetWorldSettings()->SetTimeDilation(Dilation);
		for (int32 Client = 0; Client < NumClients; ++Client)
		{
			Session->GetClientWorld(Client)->GetWorldSettings()->SetTimeDilation(Dilation);
		}
	};
	FScopedEventLog Logs[NumClients];
	for (int32 Client = 0; Client < NumClients; ++Client)
	{
		Logs[Client].Bind(ClientCopy(Client));
	}
	// One farm hour per real second.
	Server->SetTimeScale(3600.f);
	// The last hours seen on each client. They carry over from one RunSeconds call to the next, so
	// a step back at a change of dilation is caught as well.
	double Shown[NumClients] = {0.0, 0.0};
	auto RunSeconds = [&](float Seconds) {
		for (int32 Frame = 0; Frame < int32(Seconds / FrameSeconds + 0.5f); ++Frame)
		{
			// UTC advances by undilated frame time, and before the step, so that the server's tick
			// in this frame reads the new time.
			Utc.Advance(FrameSeconds);
			Session->Step();
			for (int32 Client = 0; Client < NumClients; ++Client)
			{
				const double Hours = ClientCopy(Client)->GetFarmHours();
				ASSERT_GE(Hours, Shown[Client]) << "client " << Client << ", frame " << Frame;
				ASSERT_NEAR(Hours, Server->GetFarmHours(), 0.2) << "client " << Client << ", frame " << Frame;
				Shown[Client] = Hours;
			}
		}
	};
	SetDilation(2.f);
	RunSeconds(6.f);
	// A new dilation is published at once.
	SetDilation(0.5f);
	RunSeconds(12.f);
	SetDilation(1.f);
	RunSeconds(2.f);
	// The runs last 6 + 12 + 2 = 20 real seconds, which give 20 farm hours at one an hour per
	// second, whatever the dilation was.
	EXPECT_NEAR(Server->GetFarmHours(), 20.0, 0.2);
	for (int32 Client = 0; Client < NumClients; ++Client)
	{
		SCOPED_TRACE(testing::Message() << "client " << Client);
		const TArray<int32>& Hours = Logs[Client]->Hours;
		ASSERT_GE(Hours.Num(), 18);
		for (int32 Slot = 1; Slot < Hours.Num(); ++Slot)
		{
			// Compares neighbours modulo 24, so 23 is followed by 0. A repeated hour or a skipped
			// one breaks the chain.
			EXPECT_EQ(Hours[Slot], (Hours[Slot - 1] + 1) % 24) << "event " << Slot;
		}
	}

	// A load moves the clock back; every machine takes it.
	Server->FarmHours = 3.0;
	Server->SyncClock();
	// Steps by hand for half a second. RunSeconds would fail here, because it forbids the backward
	// move from about 20 to 3 hours that this part causes.
	for (int32 Frame = 0; Frame < 15; ++Frame)
	{
		Utc.Advance(FrameSeconds);
		Session->Step();
	}
	for (int32 Client = 0; Client < NumClients; ++Client)
	{
		EXPECT_NEAR(ClientCopy(Client)->GetFarmHours(), Server->GetFarmHours(), 0.2);
	}
}

TEST(ManagerDedicated, OnlyClientsHearTheRain)
{
	MountFarmContent();
	FEffectsRecorder::Get().Clear();
	FNetSessionOptions Options;
	Options.bDedicatedServer = true;
	Options.NumClients = 1;
	FNetSession Session(Options);
	FString Error;
	ASSERT_TRUE(Session.Start(Error)) << Error.ToUtf8();
	AVellmoraFarmManager* Server = Session.GetServerWorld()->SpawnActor<AVellmoraFarmManager>();
	// These frames give the new manager time to reach the client before the rain starts.
	Session.Step(10);
	Server->SetRainIntensity(0.6f);
	Session.Step(10);

	TArray<UWorld*> Worlds;
	for (const FSoundEventRecord& Record : FEffectsRecorder::Get().GetSounds(ESoundEventKind::ComponentFadeIn))
	{
		Worlds.Add(Record.World.Get());
	}
	// Comparing the whole list checks two things at once: the client starts the loop exactly once,
	// and the dedicated server, which has no listener, starts none.
	EXPECT_EQ(Worlds, TArray<UWorld*>({Session.GetClientWorld(0)}));
}
