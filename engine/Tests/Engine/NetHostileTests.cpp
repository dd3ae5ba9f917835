// Peers that cost a server without playing: strangers flooding it with hellos, peers that fall
// silent, send far ahead of their turn or never acknowledge. Each is written by hand onto the
// in-process network; what the server spends is counted (connections, controllers, bytes held,
// bytes sent per second), never timed.
#include "NetTestTypes.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "Net/BitStream.h"
#include "Net/InProcessNetwork.h"
#include "Testing/NetSession.h"
#include "UObject/UObjectIterator.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
	constexpr int32 ServerAddress = 0;

	struct FRawMessage
	{
		bool bReliable = true;
		uint32 Sequence = 0;
		uint32 Type = 0;
		FNetBitWriter Payload;
	};

	FRawMessage Hello()
	{
		FRawMessage Message;
		Message.Payload.WriteIntPacked(1);
		return Message;
	}

	// A reliable message of Bytes zeroes; never dispatched while the one before it is missing.
	FRawMessage Filler(uint32 Sequence, int32 Bytes)
	{
		FRawMessage Message;
		Message.Sequence = Sequence;
		Message.Type = 3;
		TArray<uint8> Zeroes;
		Zeroes.SetNumZeroed(Bytes);
		Message.Payload.WriteBits(Zeroes.GetData(), (int64)Bytes * 8);
		return Message;
	}

	// A peer that speaks the wire format by hand from its own endpoint.
	class FRawPeer
	{
	public:
		explicit FRawPeer(FNetSession& Session) : Endpoint(Session.GetNetwork().CreateEndpoint()) {}

		int32 GetAddress() const { return Endpoint->GetLocalAddress(); }

		// One sealed datagram that acknowledges everything below Ack.
		void Send(uint32 Ack, const std::vector<const FRawMessage*>& Messages = {})
		{
			FNetBitWriter Packet;
			uint8 Magic = 0xA7;
			Packet << Magic;
			Packet.WriteIntPacked(Ack);
			Packet.WriteIntPacked((uint32)Messages.size());
			for (const FRawMessage* Message : Messages)
			{
				Packet.WriteBit(Message->bReliable);
				if (Message->bReliable)
				{
					Packet.WriteIntPacked(Message->Sequence);
				}
				Packet.SerializeInt(Message->Type, 8);
				Packet.WriteIntPacked(0);
				Packet.WriteIntPacked64((uint64)Message->Payload.GetNumBits());
				Packet.Append(Message->Payload);
			}
			TArray<uint8> Bytes = Packet.GetBytes();
			UNetDriver::SealDatagram(Bytes);
			Endpoint->Send(ServerAddress, Bytes, true);
		}

		// Bytes that arrived since the last call.
		int64 Drain()
		{
			int64 Bytes = 0;
			Endpoint->Receive([&Bytes](int32, const TArray<uint8>& Datagram) { Bytes += Datagram.Num(); });
			return Bytes;
		}

	private:
		TSharedPtr<INetTransport> Endpoint;
	};

	// Frames of the sessions' default 1/30 s.
	int32 FramesFor(float Seconds)
	{
		return FMath::CeilToInt(Seconds * 30.f);
	}

	int32 LiveConnectionObjects()
	{
		CollectGarbage(RF_NoFlags);
		int32 Count = 0;
		for (TObjectIterator<UNetConnection> It; It; ++It)
		{
			++Count;
		}
		return Count;
	}

	// A dedicated server with one real client, which must keep playing whatever the others do.
	class HostilePeers : public ::testing::Test
	{
	protected:
		static FNetSessionOptions Options()
		{
			FNetSessionOptions Result;
			Result.bDedicatedServer = true;
			Result.GameModeClass = ANetTestGameMode::StaticClass();
			return Result;
		}

		FNetSession Session{Options()};
		UNetDriver* Server = nullptr;
		const FRawMessage Greeting = Hello();

		void SetUp() override
		{
			FString Error;
			ASSERT_TRUE(Session.Start(Error)) << Error.ToUtf8();
			Server = Session.GetServerDriver();
		}

		// The hostile peers are gone, their controllers with them, and the real client still
		// gets what the server changes.
		void ExpectOnlyTheRealClientLeft(int32 Dropped)
		{
			EXPECT_EQ(Server->ClientConnections.Num(), 1);
			EXPECT_EQ(Session.GetServerWorld()->GetNumPlayerControllers(), 1);
			EXPECT_EQ(Server->GetStats().ConnectionsDropped, Dropped);
			ANetTestActor* Actor = Session.GetServerWorld()->SpawnActor<ANetTestActor>(ANetTestActor::StaticClass());
			Actor->Value = 40 + Dropped;
			Session.Step(3);
			const ANetTestActor* Copy = Cast<ANetTestActor>(StaticFindObjectFast(nullptr, Session.GetClientWorld(0)->PersistentLevel, Actor->GetFName()));
			ASSERT_NE(Copy, nullptr);
			EXPECT_EQ(Copy->Value, 40 + Dropped);
		}
	};
}

TEST_F(HostilePeers, AFloodOfHellosPastTheLimitIsRefusedWithoutKeepingAnything)
{
	Server->MaxConnections = 8;
	const int32 ObjectsBefore = LiveConnectionObjects();

	std::vector<std::unique_ptr<FRawPeer>> Strangers;
	for (int32 I = 0; I < 400; ++I)
	{
		Strangers.push_back(std::make_unique<FRawPeer>(Session));
		Strangers.back()->Send(0, {&Greeting});
	}
	Session.Step(2);
	EXPECT_EQ(Server->ClientConnections.Num(), 8);
	EXPECT_EQ(Session.GetServerWorld()->GetNumPlayerControllers(), 8);
	EXPECT_EQ(Server->GetStats().ConnectionsRefused, 400 - 7);
	EXPECT_LE(LiveConnectionObjects() - ObjectsBefore, 7);
	// A refusal is one datagram no bigger than the hello it answers.
	int64 Refusals = 0;
	for (size_t I = 7; I < Strangers.size(); ++I)
	{
		Refusals += Strangers[I]->Drain();
	}
	EXPECT_LE(Refusals, (400 - 7) * 12);

	// The seven let in say nothing more and go; their controllers and connections with them.
	Session.Step(FramesFor(Server->ConnectionTimeout + 1.f));
	EXPECT_LE(LiveConnectionObjects(), ObjectsBefore);
	ExpectOnlyTheRealClientLeft(7);
}

TEST_F(HostilePeers, APeerThatFallsSilentIsDroppedAndAnIdleClientIsNot)
{
	FRawPeer Silent(Session);
	Silent.Send(0, {&Greeting});
	Session.Step(FramesFor(Server->ConnectionTimeout - 1.f));
	EXPECT_EQ(Server->ClientConnections.Num(), 2);

	Session.Step(FramesFor(2.f));
	EXPECT_EQ(Server->ClientConnections.Num(), 1);

	// The real client had nothing to say all that time and twice as long again, and stays.
	Session.Step(FramesFor(2.f * Server->ConnectionTimeout));
	ExpectOnlyTheRealClientLeft(1);
}

TEST_F(HostilePeers, APeerPastTheByteCapIsClosed)
{
	// Ahead of their turn: message 1 never comes, so 2, 3... wait for it.
	FRawPeer Ahead(Session);
	Ahead.Send(0, {&Greeting});
	Session.Step(1);
	ASSERT_EQ(Server->ClientConnections.Num(), 2);
	const int32 MessageBytes = 256 * 1024;
	for (uint32 Sequence = 2; Sequence < 40 && Server->ClientConnections.Num() == 2; ++Sequence)
	{
		const FRawMessage Big = Filler(Sequence, MessageBytes);
		Ahead.Send(0, {&Big});
		Session.Step(1);
		EXPECT_LE(Server->GetBytesHeld(), (int64)Server->MaxHeldBytesPerConnection + MessageBytes);
	}
	EXPECT_EQ(Server->ClientConnections.Num(), 1);
	EXPECT_EQ(Server->GetStats().ConnectionsDropped, 1);
	EXPECT_LT(Server->GetBytesHeld(), 4096);

	// Unacknowledged: a peer that never acknowledges while the server has much to tell it.
	Server->MaxHeldBytesPerConnection = 64 * 1024;
	FRawPeer Deaf(Session);
	Deaf.Send(0, {&Greeting});
	ANetTestActor* Chatty = Session.GetServerWorld()->SpawnActor<ANetTestActor>(ANetTestActor::StaticClass());
	for (int32 Frame = 0; Frame < 300 && Server->GetStats().ConnectionsDropped == 1; ++Frame)
	{
		Chatty->Payload.List.Add(Frame);
		Deaf.Send(0);
		Session.Step(1);
		EXPECT_LE(Server->GetBytesHeld(), 2 * (int64)Server->MaxHeldBytesPerConnection);
	}
	ExpectOnlyTheRealClientLeft(2);
}

TEST_F(HostilePeers, UnderTotalAcknowledgementLossTrafficPerSecondStaysBounded)
{
	// A small window, so that the backlog outgrows it within the test.
	Server->ResendWindowBytes = 2048;
	ANetTestActor* Changing = Session.GetServerWorld()->SpawnActor<ANetTestActor>(ANetTestActor::StaticClass());

	// The peer keeps talking, so it is not silent, but acknowledges nothing ever.
	FRawPeer Deaf(Session);
	Deaf.Send(0, {&Greeting});
	std::vector<int64> BytesPerSecond;
	int64 Second = 0;
	const int32 FramesPerSecond = FramesFor(1.f);
	for (int32 Frame = 1; Frame <= FramesPerSecond * 28; ++Frame)
	{
		++Changing->Value;
		Deaf.Send(0);
		Session.Step(1);
		Second += Deaf.Drain();
		if (Frame % FramesPerSecond == 0)
		{
			BytesPerSecond.push_back(Second);
			Second = 0;
		}
	}
	// What one second costs no longer grows with the backlog once it exceeds the window: new
	// messages once each, plus the window now and then.
	int64 Early = 0;
	for (int32 S = 5; S < 10; ++S)
	{
		Early = FMath::Max(Early, BytesPerSecond[S]);
	}
	for (int32 S = 20; S < 28; ++S)
	{
		EXPECT_LE(BytesPerSecond[S], Early + Early / 4) << "second " << S;
	}
	EXPECT_LE(Server->GetBytesHeld(), (int64)Server->MaxHeldBytesPerConnection);

	// Nothing acknowledged for AckTimeout: the peer goes.
	Session.Step(FramesFor(Server->AckTimeout - 28.f + 1.f));
	ExpectOnlyTheRealClientLeft(1);
}

// The limits leave real sessions alone: clients on a lossy, slow network joining a world with a
// large array (about 120 kB on the wire) all get all of it, and nobody is dropped or refused.
TEST(NetLimits, LeaveALossySlowSessionWithALargeArrayAlone)
{
	FNetSessionOptions Options;
	Options.bDedicatedServer = true;
	Options.GameModeClass = ANetTestGameMode::StaticClass();
	Options.NumClients = 8;
	Options.Delay = 0.5f;
	Options.UnreliableLoss = 0.3f;
	Options.PacketLoss = 0.1f;
	Options.Seed = 7;
	Options.PopulateWorld = [](UWorld* World) {
		FActorSpawnParameters Params;
		Params.Name = TEXT("Big");
		ANetTestActor* Big = World->SpawnActor<ANetTestActor>(ANetTestActor::StaticClass(), Params);
		for (int32 I = 0; I < 4000; ++I)
		{
			FNetTestItem& Item = Big->Items.Items.AddDefaulted_GetRef();
			Item.Value = I * 7919;
			Item.Label = FName(*FString::Printf(TEXT("Item_%d"), I));
			Big->Items.MarkItemDirty(Item);
		}
	};
	FNetSession Session(Options);
	FString Error;
	ASSERT_TRUE(Session.Start(Error)) << Error.ToUtf8();
	Session.Step(FramesFor(20.f));
	const UNetDriver* Server = Session.GetServerDriver();
	EXPECT_EQ(Server->GetStats().ConnectionsDropped, 0);
	EXPECT_EQ(Server->GetStats().ConnectionsRefused, 0);
	EXPECT_EQ(Server->ClientConnections.Num(), 8);
	for (int32 C = 0; C < 8; ++C)
	{
		const ANetTestActor* Copy = Cast<ANetTestActor>(StaticFindObjectFast(nullptr, Session.GetClientWorld(C)->PersistentLevel, FName(TEXT("Big"))));
		ASSERT_NE(Copy, nullptr) << C;
		EXPECT_EQ(Copy->Items.Items.Num(), 4000) << C;
	}
}
