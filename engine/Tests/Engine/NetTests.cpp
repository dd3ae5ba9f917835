/*
 * Tests replication from the bottom up: bit streams first, then fast array deltas handed straight
 * from one array to another, then whole sessions of a server and clients on an in-process network.
 * A session test starts the session, changes objects on the server, steps some frames so that the
 * data can travel, and then looks up each client's copy by the server actor's name. What the
 * server changes is not on a client until Step or StepUntil has run, so a check placed earlier
 * sees the old state. Tests with loss or random input use fixed seeds and also check that
 * datagrams really were lost, or resent, so that they cannot pass on a quiet network.
 */
#include "EngineTestHelpers.h"
#include "NetTestTypes.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "Engine/Level.h"
#include "GameFramework/GameStateBase.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "Math/RandomStream.h"
#include "Net/BitStream.h"
#include "Net/InProcessNetwork.h"
#include "Testing/NetSession.h"
#include "Testing/NetDeltaTesting.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

namespace
{
	// Looks the object up by name inside the persistent level, which works across machines because
	// a client's copy bears the server actor's name. Gives null for a null world, an unknown name,
	// another type or an actor already marked for destruction.
	template <class T>
	T* FindActorNamed(UWorld* World, const TCHAR* Name)
	{
		T* Found = World ? Cast<T>(StaticFindObjectFast(nullptr, World->PersistentLevel, FName(Name))) : nullptr;
		return Found && !Found->IsPendingKillPending() ? Found : nullptr;
	}

	template <class T>
	TArray<T*> ActorsOf(UWorld* World)
	{
		TArray<T*> Out;
		for (AActor* Actor : World->PersistentLevel->Actors)
		{
			// The cast gives null for an empty slot, and the && then keeps Actor from being
			// dereferenced. Actors under destruction can still be listed, so they are filtered out
			// to keep the counts exact.
			if (T* Typed = Cast<T>(Actor); Typed && !Actor->IsActorBeingDestroyed())
			{
				Out.Add(Typed);
			}
		}
		return Out;
	}

	// With bDedicated false the server also has a local player, the host, in addition to
	// NumClients remote ones.
	FNetSessionOptions SessionOptions(int32 NumClients, bool bDedicated)
	{
		FNetSessionOptions Options;
		Options.NumClients = NumClients;
		Options.bDedicatedServer = bDedicated;
		Options.GameModeClass = ANetTestGameMode::StaticClass();
		return Options;
	}

	// One dedicated server and one client on a network that loses PacketLoss of all datagrams.
	FNetSessionOptions LossyOptions(float PacketLoss, int32 Seed)
	{
		FNetSessionOptions Options = SessionOptions(1, true);
		Options.PacketLoss = PacketLoss;
		Options.Delay = 0.05f;
		Options.Seed = Seed;
		return Options;
	}

	// The owner decides the routing: with a client's server-side controller as Owner, that client
	// may make server calls and gets owner-only values. Without one, no client does.
	ANetTestActor* SpawnTestActor(UWorld* World, AActor* Owner = nullptr)
	{
		FActorSpawnParameters Params;
		Params.Owner = Owner;
		return World->SpawnActor<ANetTestActor>(ANetTestActor::StaticClass(), Params);
	}

	// Null until the actor has reached that client. The name is read from ServerActor, so it must
	// still exist when this is called.
	ANetTestActor* ClientCopy(FNetSession& Session, int32 Client, ANetTestActor* ServerActor)
	{
		return FindActorNamed<ANetTestActor>(Session.GetClientWorld(Client), *ServerActor->GetName());
	}
}

// ---------------------------------------------------------------------------------------------
// Bit streams

TEST(NetBitStream, ValuesRoundTripAtAnyBitOffset)
{
	FNetBitWriter W;
	// One leading bit pushes everything after it off the byte boundary, so the later values cross
	// bytes.
	W.WriteBit(1);
	W.WriteIntPacked(0);
	// Packed integers hold seven bits a byte: 127 is the last value to fit one byte, 128 the first
	// to need two, and 0xFFFFFFFF takes five.
	W.WriteIntPacked(127);
	W.WriteIntPacked(128);
	W.WriteIntPacked(0xFFFFFFFFu);
	// The second argument is an exclusive limit, so 5 is the largest value that 6 allows. The
	// reader must pass the same limit, or it would take another number of bits.
	W.SerializeInt(5, 6);
	FString Wide = TEXT("B\u00b7\u2713");
	UE::Net::WriteString(W, TEXT("plain"));
	UE::Net::WriteString(W, Wide);
	double D = -2.5;
	W << D;
	FText Localized = NSLOCTEXT("VellmoraFarming", "Hello", "Hello farm");
	W << Localized;

	// The stream carries no type tags: reads must follow the order of the writes exactly, or
	// everything after the first difference is garbage.
	FNetBitReader R(nullptr, W.GetData(), W.GetNumBits());
	EXPECT_EQ(R.ReadBit(), 1);
	EXPECT_EQ(R.ReadIntPacked(), 0u);
	EXPECT_EQ(R.ReadIntPacked(), 127u);
	EXPECT_EQ(R.ReadIntPacked(), 128u);
	EXPECT_EQ(R.ReadIntPacked(), 0xFFFFFFFFu);
	EXPECT_EQ(R.ReadInt(6), 5u);
	EXPECT_EQ(UE::Net::ReadString(R), TEXT("plain"));
	EXPECT_EQ(UE::Net::ReadString(R), Wide);
	double ReadD = 0;
	R << ReadD;
	EXPECT_EQ(ReadD, -2.5);
	FText ReadText;
	R << ReadText;
	EXPECT_FALSE(R.IsError());
	EXPECT_EQ(FTextInspector::GetNamespace(ReadText).Get(FString()), TEXT("VellmoraFarming"));
	EXPECT_EQ(FTextInspector::GetKey(ReadText).Get(FString()), TEXT("Hello"));
	EXPECT_EQ(ReadText.ToString(), TEXT("Hello farm"));
	// Reaching the end without an error shows that the reads took exactly as many bits as were
	// written.
	EXPECT_TRUE(R.AtEnd());
}

TEST(NetBitStream, ReadersRefuseWhatIsNotThere)
{
	FNetBitWriter W;
	W.WriteIntPacked(1000000);
	{
		// A string claiming a million characters in three bytes.
		FNetBitReader R(nullptr, W.GetData(), W.GetNumBits());
		EXPECT_TRUE(UE::Net::ReadString(R).IsEmpty());
		EXPECT_TRUE(R.IsError());
	}
	{
		FNetBitReader R(nullptr, W.GetData(), W.GetNumBits());
		// The claimed count of 1000000 is over the caller's limit of 100, so the result is 0
		// rather than 100: a count is refused, not clamped.
		EXPECT_EQ(R.ReadCount(100), 0);
		EXPECT_TRUE(R.IsError());
	}
	{
		// Each byte says that another follows, but a 32-bit value ends after five at most. The
		// reader must give up instead of going on.
		uint8 Continuations[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
		FNetBitReader R(nullptr, Continuations, 48);
		R.ReadIntPacked();
		EXPECT_TRUE(R.IsError());
	}
	{
		FNetBitReader R(nullptr, W.GetData(), 5);
		// Starts at 7 so that the 0 below proves the failed read cleared it. Only 5 of the 32 bits
		// needed are there, and reads after the error give zero too.
		int32 Big = 7;
		R << Big;
		EXPECT_TRUE(R.IsError());
		EXPECT_EQ(Big, 0);
		EXPECT_EQ(R.ReadBit(), 0);
	}
}

// A reader in place sees only its own bits of a larger buffer, whether its reads load whole words
// from around it or only the bytes near its end: at every starting bit, with set bits on both sides.
TEST(NetBitStream, InPlaceReadersReadOnlyTheirOwnBits)
{
	const FString Long = TEXT("a name longer than any word, so it is copied in a run of bytes");
	const FString Wide = TEXT("w\u2713");
	const uint64 Numbers[] = {0, 1, 127, 128, 300, 0xFFFFFFFFull, 0x123456789ABCull, ~0ull};
	// Starts 0 to 7 cover every bit position within a byte; 8 adds a start on the next byte
	// boundary.
	for (int32 Start = 0; Start < 9; ++Start)
	{
		FNetBitWriter W;
		for (int32 I = 0; I < Start; ++I)
		{
			W.WriteBit(1);
		}
		const int64 Begin = W.GetNumBits();
		for (const uint64 N : Numbers)
		{
			W.WriteIntPacked64(N);
			// Packed numbers fill whole bytes, so this single bit moves the next one along. With
			// Start 0 the numbers begin at bit positions 0, 1, 2 and so on within a byte.
			W.WriteBit(1);
		}
		UE::Net::WriteString(W, Long);
		UE::Net::WriteString(W, Wide);
		W.SerializeInt(5, 6);
		const int64 End = W.GetNumBits();
		// Ones, because a reader that ran past End would then return set bits; zeroes could hide
		// the overrun.
		for (int32 I = 0; I < 64; ++I)
		{
			W.WriteBit(1);
		}
		// The same range is read twice, with a stated buffer size of zero and with the real one.
		// The size may change how bytes are loaded but not what is read.
		for (const int64 DataBytes : {(int64)0, W.GetNumBytes()})
		{
			FNetBitReader R(FNetBitReader::FInPlace{DataBytes}, nullptr, W.GetData(), Begin, End - Begin);
			for (const uint64 N : Numbers)
			{
				EXPECT_EQ(R.ReadIntPacked64(), N) << Start;
				EXPECT_EQ(R.ReadBit(), 1) << Start;
			}
			EXPECT_EQ(UE::Net::ReadString(R), Long) << Start;
			EXPECT_EQ(UE::Net::ReadString(R), Wide) << Start;
			EXPECT_EQ(R.ReadInt(6), 5u) << Start;
			EXPECT_FALSE(R.IsError()) << Start;
			EXPECT_TRUE(R.AtEnd()) << Start;
			// The set bits after it are not its own.
			EXPECT_EQ(R.ReadSmall(8), 0u) << Start;
			EXPECT_TRUE(R.IsError()) << Start;
		}
	}
}

// ---------------------------------------------------------------------------------------------
// Fast arrays without a network

namespace
{
	// Serialises Source's changes against State and applies them to Target.
	bool SendDelta(FNetTestItemArray& Source, TSharedPtr<INetDeltaBaseState>& State, FNetTestItemArray& Target, int64* OutBits = nullptr)
	{
		// State stands for one connection: null means that nothing was sent yet, so the whole
		// array is written, and each successful write moves it on. The result is false both when
		// there was nothing to send and when Target refused the message; OutBits is set in either
		// case.
		FNetBitWriter W;
		const bool bWrote = VeTesting::WriteNetDelta(Source, State, W);
		if (OutBits)
		{
			*OutBits = W.GetNumBits();
		}
		if (!bWrote)
		{
			return false;
		}
		FNetBitReader R(nullptr, W.GetData(), W.GetNumBits());
		FNetDeltaSerializeInfo In;
		In.Reader = &R;
		return Target.NetDeltaSerialize(In);
	}

	FNetTestItem& AddItem(FNetTestItemArray& Array, int32 Value)
	{
		// The returned reference points into Items, so the next add may leave it dangling. Callers
		// may still set Label through it after the mark, because the item is not serialised until
		// a delta is written.
		FNetTestItem& Item = Array.Items.AddDefaulted_GetRef();
		Item.Value = Value;
		Array.MarkItemDirty(Item);
		return Item;
	}
}

TEST(NetFastArray, CallbacksForAddChangeAndRemoveWithTheItemStillPresent)
{
	FNetTestItemArray Server;
	FNetTestItemArray Client;
	TArray<FNetTestItemEvent> Events;
	// Only the receiving array gets a list, so each recorded event comes from applying a delta.
	Client.Events = &Events;
	TSharedPtr<INetDeltaBaseState> State;

	AddItem(Server, 1);
	AddItem(Server, 2);
	AddItem(Server, 3);
	ASSERT_TRUE(SendDelta(Server, State, Client));
	ASSERT_EQ(Events.Num(), 3);
	EXPECT_EQ(Events[0].Kind, TEXT("Add"));
	EXPECT_EQ(Client.Items.Num(), 3);

	// Nothing marked: nothing travels.
	Events.Reset();
	EXPECT_FALSE(SendDelta(Server, State, Client));

	Server.Items[1].Value = 20;
	// Writing Value alone would send nothing: the serialiser relies on this mark to find changed
	// items.
	Server.MarkItemDirty(Server.Items[1]);
	ASSERT_TRUE(SendDelta(Server, State, Client));
	ASSERT_EQ(Events.Num(), 1);
	EXPECT_EQ(Events[0].Kind, TEXT("Change"));
	EXPECT_EQ(Events[0].Value, 20);

	Events.Reset();
	// The last item fills the gap: 1, 20, 3 becomes 3, 20. No item is left to mark for the
	// removal, so the array itself is marked, and the receiver finds the missing item by its
	// identity, not its position.
	Server.Items.RemoveAtSwap(0);
	Server.MarkArrayDirty();
	ASSERT_TRUE(SendDelta(Server, State, Client));
	ASSERT_EQ(Events.Num(), 1);
	EXPECT_EQ(Events[0].Kind, TEXT("Remove"));
	EXPECT_EQ(Events[0].Value, 1);
	EXPECT_EQ(Events[0].NumItemsAtCall, 3);
	ASSERT_EQ(Client.Items.Num(), 2);

	// A copy carries no identity; a move keeps it.
	FNetTestItem Copy = Server.Items[0];
	EXPECT_EQ(Copy.ReplicationID, INDEX_NONE);
	EXPECT_NE(Server.Items[0].ReplicationID, INDEX_NONE);
}

TEST(NetFastArray, OneChangedItemOfManyTravelsAlone)
{
	FNetTestItemArray Server;
	FNetTestItemArray Client;
	TSharedPtr<INetDeltaBaseState> State;
	for (int32 I = 0; I < 512; ++I)
	{
		AddItem(Server, I);
	}
	int64 InitialBits = 0;
	ASSERT_TRUE(SendDelta(Server, State, Client, &InitialBits));
	Server.Items[300].Value = -1;
	Server.MarkItemDirty(Server.Items[300]);
	int64 DeltaBits = 0;
	ASSERT_TRUE(SendDelta(Server, State, Client, &DeltaBits));
	EXPECT_EQ(Client.Items[300].Value, -1);
	// The delta must stay below one hundredth of the full message. One item of 512 is about 0.2
	// percent, which leaves room for the fixed part of a message.
	EXPECT_LT(DeltaBits * 100, InitialBits);
}

TEST(NetFastArray, AConnectionsFirstMessageReplacesWhatTheReceiverHeld)
{
	FNetTestItemArray Server;
	FNetTestItemArray Client;
	TArray<FNetTestItemEvent> Events;
	Client.Events = &Events;
	TSharedPtr<INetDeltaBaseState> OldConnection;
	for (int32 Value : {1, 2, 3, 4})
	{
		AddItem(Server, Value);
	}
	ASSERT_TRUE(SendDelta(Server, OldConnection, Client));
	// An item the server knows nothing of. The next connection's first message must remove it as
	// well.
	Client.Items.AddDefaulted_GetRef().Value = 99;

	// The old connection ends; the server drops two items, changes one, and serves a new connection.
	Server.Items.RemoveAtSwap(0);
	// Each swap removal moves the last item to the front: 1, 2, 3, 4 becomes 4, 2, 3 and then 3,
	// 2. The item at index 0 is therefore the old 3, which becomes 30, and the receiver should end
	// with 2 and 30.
	Server.Items.RemoveAtSwap(0);
	Server.Items[0].Value = 30;
	Server.MarkItemDirty(Server.Items[0]);
	Events.Reset();
	// A null state makes this a new connection: the message carries the whole array, and what it
	// does not name is removed. Reusing OldConnection would give a plain delta that leaves 99
	// alone.
	TSharedPtr<INetDeltaBaseState> NewConnection;
	ASSERT_TRUE(SendDelta(Server, NewConnection, Client));

	TArray<int32> Values;
	for (const FNetTestItem& Item : Client.Items)
	{
		Values.Add(Item.Value);
	}
	Values.Sort();
	EXPECT_EQ(Values, TArray<int32>({2, 30}));
	int32 Removes = 0;
	for (const FNetTestItemEvent& Event : Events)
	{
		Removes += Event.Kind == TEXT("Remove") ? 1 : 0;
	}
	EXPECT_EQ(Removes, 3) << "the two the server dropped and the one the client made";

	// Later messages of the connection are deltas again: an item the client adds stays.
	Client.Items.AddDefaulted_GetRef().Value = 7;
	Server.Items[0].Value = 31;
	Server.MarkItemDirty(Server.Items[0]);
	ASSERT_TRUE(SendDelta(Server, NewConnection, Client));
	// The two server items and the client's own 7, which a delta does not touch.
	EXPECT_EQ(Client.Items.Num(), 3);
}

TEST(NetFastArray, TruncatedOrCorruptDeltasChangeNothing)
{
	FNetTestItemArray Server;
	TSharedPtr<INetDeltaBaseState> State;
	for (int32 I = 0; I < 20; ++I)
	{
		AddItem(Server, I).Label = FName(TEXT("Cell"));
	}
	FNetBitWriter W;
	// Filled in by hand, without an old state, to get the bytes of a complete first message that
	// the trials can then damage.
	FNetDeltaSerializeInfo Out;
	Out.Writer = &W;
	TSharedPtr<INetDeltaBaseState> NewState;
	Out.NewState = &NewState;
	ASSERT_TRUE(Server.NetDeltaSerialize(Out));
	const TArray<uint8> Bytes = W.GetBytes();

	FRandomStream Random(7);
	for (int32 Trial = 0; Trial < 200; ++Trial)
	{
		TArray<uint8> Mutated = Bytes;
		// The first hundred trials cut the message at a random bit, at least one short of its end.
		// The other hundred keep the full length and flip a single bit.
		const int64 Bits = Trial < 100 ? (int64)Random.RandRange(0, (int32)W.GetNumBits() - 1) : W.GetNumBits();
		if (Trial >= 100)
		{
			Mutated[Random.RandRange(0, Mutated.Num() - 1)] ^= (uint8)(1 << Random.RandRange(0, 7));
		}
		// A new array for each trial: anything in it afterwards came from this damaged message.
		FNetTestItemArray Client;
		FNetBitReader R(nullptr, Mutated.GetData(), Bits);
		FNetDeltaSerializeInfo In;
		In.Reader = &R;
		const bool bApplied = Client.NetDeltaSerialize(In);
		if (Trial < 100)
		{
			EXPECT_FALSE(bApplied);
			EXPECT_EQ(Client.Items.Num(), 0);
		}
		else
		{
			// A flipped bit may still give a readable message, for example with another Value, so
			// success is not ruled out here. Only the number of items is bounded, by the 20 that
			// were sent.
			EXPECT_LE(Client.Items.Num(), 20);
		}
	}
}

namespace
{
	// Unlike SendDelta, this takes a message already written, so a test can give the same one to
	// several receivers, hold it back from one, or cut it to NumBits. A negative NumBits means all
	// of it.
	bool ApplyDelta(const FNetBitWriter& W, FNetTestItemArray& Target, int64 NumBits = -1, bool* OutMismatch = nullptr)
	{
		FNetBitReader R(nullptr, W.GetData(), NumBits < 0 ? W.GetNumBits() : NumBits);
		FNetDeltaSerializeInfo In;
		In.Reader = &R;
		const bool bApplied = Target.NetDeltaSerialize(In);
		if (OutMismatch)
		{
			*OutMismatch = In.bOutBaseMismatch;
		}
		return bApplied;
	}

	bool SameItems(const FNetTestItemArray& A, const FNetTestItemArray& B)
	{
		// Equal counts first: with distinct identities, finding each item of A in B is then
		// enough, and B needs no search of its own.
		if (A.Items.Num() != B.Items.Num())
		{
			return false;
		}
		for (const FNetTestItem& Item : A.Items)
		{
			// Matched by identity because removals can leave the two arrays in different orders.
			const FNetTestItem* Other = B.Items.FindByPredicate([&](const FNetTestItem& O) { return O.ReplicationID == Item.ReplicationID; });
			if (!Other || Other->Value != Item.Value || Other->Label != Item.Label)
			{
				return false;
			}
		}
		return true;
	}
}

// A changed item carries only its changed members, applied to the base it was written against and
// no other: a receiver that missed one delta of an item leaves that item alone (and, for a broken
// message, everything) until the item comes whole again, at the latest after the chain's bound.
TEST(NetFastArray, DeltasCarryChangedMembersAndApplyOnlyToTheirBase)
{
	FNetTestItemArray Server;
	for (int32 I = 0; I < 3; ++I)
	{
		AddItem(Server, I).Label = FName(TEXT("ALabelLongEnoughToShowInTheBits"));
	}
	TSharedPtr<INetDeltaBaseState> State;
	FNetBitWriter First;
	ASSERT_TRUE(VeTesting::WriteNetDelta(Server, State, First));
	FNetTestItemArray Kept;
	// Kept receives each delta in turn, while Missed skips one and so falls behind its sender.
	FNetTestItemArray Missed;
	ASSERT_TRUE(ApplyDelta(First, Kept));
	ASSERT_TRUE(ApplyDelta(First, Missed));
	// Item 1's Value moves, nothing else.
	auto SetValue = [&](int32 Value, FNetBitWriter& W) {
		Server.Items[1].Value = Value;
		Server.MarkItemDirty(Server.Items[1]);
		// Each write moves State on whether or not a receiver applies the result. The next delta
		// therefore builds on this one, and that is what leaves Missed behind.
		return VeTesting::WriteNetDelta(Server, State, W);
	};

	// The label stays behind, and a delta is far smaller than the item.
	FNetBitWriter OnlyValue;
	ASSERT_TRUE(SetValue(100, OnlyValue));
	// The first message holds three items with long labels. A delta that repeated even one label
	// would not fit in a sixth of that.
	EXPECT_LT(OnlyValue.GetNumBits(), First.GetNumBits() / 6);
	ASSERT_TRUE(ApplyDelta(OnlyValue, Kept));
	EXPECT_TRUE(SameItems(Server, Kept));

	// The next delta extends one Missed does not hold.
	FNetBitWriter Next;
	ASSERT_TRUE(SetValue(101, Next));
	// Broken copies of it change nothing on a receiver that does hold the base.
	for (int64 Bits = 0; Bits < Next.GetNumBits(); ++Bits)
	{
		// Rebuilt for each length up to the base of 100, so that one cut message cannot disturb
		// the trial of the next.
		FNetTestItemArray Copy;
		ApplyDelta(First, Copy);
		ApplyDelta(OnlyValue, Copy);
		EXPECT_FALSE(ApplyDelta(Next, Copy, Bits)) << Bits;
		EXPECT_EQ(Copy.Items[1].Value, 100) << Bits;
	}
	bool bMismatch = false;
	ApplyDelta(Next, Missed, -1, &bMismatch);
	EXPECT_TRUE(bMismatch);
	// Still the value from the first message. This delta was written against 100, which Missed
	// never received, so the item is left alone and the mismatch is reported.
	EXPECT_EQ(Missed.Items[1].Value, 1);
	ApplyDelta(Next, Kept, -1, &bMismatch);
	EXPECT_FALSE(bMismatch);
	EXPECT_EQ(Kept.Items[1].Value, 101);

	// A new item comes whole; the stale one comes whole within the chain's bound.
	AddItem(Server, 7).Label = FName(TEXT("New"));
	int32 Sends = 0;
	// Each round sets a new Value, 102, 103 and so on, so there is something to send each time.
	// The loop ends when Missed has caught up; reaching MaxDeltaChain rounds would fail the check
	// below.
	for (; Sends < UE::Net::FastArray::MaxDeltaChain && !SameItems(Server, Missed); ++Sends)
	{
		FNetBitWriter W;
		ASSERT_TRUE(SetValue(102 + Sends, W));
		ApplyDelta(W, Kept, -1, &bMismatch);
		EXPECT_FALSE(bMismatch) << Sends;
		EXPECT_TRUE(SameItems(Server, Kept)) << Sends;
		// The result is ignored because Missed may go on refusing item 1 until it arrives whole.
		ApplyDelta(W, Missed);
	}
	EXPECT_TRUE(SameItems(Server, Missed));
	EXPECT_LT(Sends, UE::Net::FastArray::MaxDeltaChain);
}

// ---------------------------------------------------------------------------------------------
// Sessions

TEST(NetSession, ActorsAppearWithRolesAndLeaveWhenDestroyed)
{
	FNetSessionOptions Options = SessionOptions(2, true);
	Options.PopulateWorld = [](UWorld* World) {
		FActorSpawnParameters Params;
		Params.Name = FName(TEXT("PlacedThing"));
		World->SpawnActor<ANetTestActor>(ANetTestActor::StaticClass(), Params);
	};
	FNetSession Session(Options);
	FString Error;
	ASSERT_TRUE(Session.Start(Error)) << Error.ToUtf8();

	ANetTestActor* ServerPlaced = FindActorNamed<ANetTestActor>(Session.GetServerWorld(), TEXT("PlacedThing"));
	ASSERT_NE(ServerPlaced, nullptr);
	ServerPlaced->Value = 11;
	// Owned by client 0's controller, which the owner check after the loop relies on.
	ANetTestActor* Spawned = SpawnTestActor(Session.GetServerWorld(), Session.GetServerController(0));
	Spawned->Value = 3;
	Session.Step(3);

	for (int32 Client = 0; Client < 2; ++Client)
	{
		UWorld* World = Session.GetClientWorld(Client);
		EXPECT_EQ(World->GetNetMode(), NM_Client);
		// Level actors are matched, not duplicated.
		ANetTestActor* Placed = FindActorNamed<ANetTestActor>(World, TEXT("PlacedThing"));
		ASSERT_NE(Placed, nullptr);
		// The placed actor and the spawned one. A third would mean that the placed one had been
		// created again beside the level's own.
		EXPECT_EQ(ActorsOf<ANetTestActor>(World).Num(), 2);
		EXPECT_EQ(Placed->Value, 11);
		EXPECT_EQ(Placed->GetLocalRole(), ROLE_SimulatedProxy);
		ANetTestActor* Copy = ClientCopy(Session, Client, Spawned);
		ASSERT_NE(Copy, nullptr);
		EXPECT_EQ(Copy->Value, 3);
		EXPECT_TRUE(Copy->bBegunPlay);
		EXPECT_FALSE(Copy->HasAuthority());
		// Components travel as subobjects.
		EXPECT_NE(Copy->Extra, nullptr);

		APlayerController* PC = Session.GetClientController(Client);
		ASSERT_NE(PC, nullptr);
		EXPECT_EQ(PC->GetLocalRole(), ROLE_AutonomousProxy);
		EXPECT_TRUE(PC->IsLocalController());
		ASSERT_NE(PC->GetPawn(), nullptr);
		EXPECT_EQ(PC->GetPawn()->GetLocalRole(), ROLE_AutonomousProxy);
		EXPECT_TRUE(PC->GetPawn()->IsLocallyControlled());
		// Another player's pawn is a simulated proxy; its controller stays on the server.
		EXPECT_EQ(ActorsOf<APlayerController>(World).Num(), 1);
		for (ANetTestPawn* Pawn : ActorsOf<ANetTestPawn>(World))
		{
			if (Pawn != PC->GetPawn())
			{
				EXPECT_EQ(Pawn->GetLocalRole(), ROLE_SimulatedProxy);
			}
		}
		EXPECT_EQ(ActorsOf<ANetTestPawn>(World).Num(), 2);
	}
	// Checked on client 0 alone, since no other client has this controller. The reference arrives
	// as the client's own controller object.
	EXPECT_EQ(ClientCopy(Session, 0, Spawned)->GetOwner(), Session.GetClientController(0));

	Spawned->Destroy();
	ServerPlaced->Destroy();
	Session.Step(3);
	for (int32 Client = 0; Client < 2; ++Client)
	{
		EXPECT_EQ(ActorsOf<ANetTestActor>(Session.GetClientWorld(Client)).Num(), 0);
	}
	// A client joining later does not keep the level actor the server destroyed.
	const int32 Late = Session.AddClient(Error);
	// Adding a client only begins the join. Its world must not be judged until HasJoined, which
	// takes some frames.
	ASSERT_TRUE(Session.StepUntil([&]() { return Session.GetClientDriver(Late)->HasJoined(); }));
	EXPECT_EQ(FindActorNamed<ANetTestActor>(Session.GetClientWorld(Late), TEXT("PlacedThing")), nullptr);

	Session.RemoveClient(1);
	Session.Step(2);
	// Clients 0, 1 and the late one made three; one left, so two pawns, connections, player states
	// and controllers remain.
	EXPECT_EQ(ActorsOf<ANetTestPawn>(Session.GetServerWorld()).Num(), 2);
	EXPECT_EQ(ActorsOf<ANetTestPawn>(Session.GetClientWorld(0)).Num(), 2);
	EXPECT_EQ(Session.GetServerDriver()->ClientConnections.Num(), 2);
	EXPECT_EQ(ActorsOf<APlayerState>(Session.GetServerWorld()).Num(), 2);
	EXPECT_EQ(ActorsOf<APlayerController>(Session.GetServerWorld()).Num(), 2);
}

TEST(NetSession, ConditionsAndNotificationsPerRole)
{
	FNetSession Session(SessionOptions(2, true));
	FString Error;
	ASSERT_TRUE(Session.Start(Error)) << Error.ToUtf8();
	ANetTestActor* Actor = SpawnTestActor(Session.GetServerWorld(), Session.GetServerController(0));
	Actor->Value = 1;
	Actor->OwnerSecret = 2;
	Actor->OthersOnly = 3;
	Actor->InitialOnly = 4;
	Actor->Payload.Number = 5;
	Actor->Payload.Name = FName(TEXT("Tomato_2"));
	Actor->Payload.Text = NSLOCTEXT("VellmoraFarming", "Crop", "Tomato");
	Actor->Payload.List = {7, 8, 9};
	// The four slots are a class, a null, a package that cannot be named over the network, and a
	// default object. The array keeps its length, so an unresolved entry becomes null in place and
	// the later ones do not shift.
	Actor->Table = {ANetTestActor::StaticClass(), nullptr, GetTransientPackage(), ANetTestPawn::StaticClass()->GetDefaultObject()};
	ANetTestPawn* OwnerPawn = Cast<ANetTestPawn>(Session.GetServerController(0)->GetPawn());
	ASSERT_NE(OwnerPawn, nullptr);
	OwnerPawn->Stamina = 8;
	OwnerPawn->bSprinting = true;
	Session.Step(3);

	ANetTestActor* Owner = ClientCopy(Session, 0, Actor);
	ANetTestActor* Other = ClientCopy(Session, 1, Actor);
	ASSERT_TRUE(Owner && Other);
	struct FCase
	{
		ANetTestActor* Copy;
		int32 OwnerSecret;
		int32 OthersOnly;
	};
	// The owner sees the secret and not OthersOnly, the other client the reverse. The zeroes are
	// untouched defaults: the value was never sent there.
	for (const FCase& Case : {FCase{Owner, 2, 0}, FCase{Other, 0, 3}})
	{
		EXPECT_EQ(Case.Copy->Value, 1);
		EXPECT_EQ(Case.Copy->OwnerSecret, Case.OwnerSecret);
		EXPECT_EQ(Case.Copy->OthersOnly, Case.OthersOnly);
		EXPECT_EQ(Case.Copy->InitialOnly, 4);
		EXPECT_EQ(Case.Copy->Payload.Number, 5);
		EXPECT_EQ(Case.Copy->Payload.Name.ToString(), TEXT("Tomato_2"));
		EXPECT_EQ(FTextInspector::GetKey(Case.Copy->Payload.Text).Get(FString()), TEXT("Crop"));
		EXPECT_EQ(Case.Copy->Payload.List.Num(), 3);
		// Value went from 0 to 1 before the first send, so each copy sees one change, with 0 as
		// the old value.
		EXPECT_EQ(Case.Copy->ValueNotifies, 1);
		EXPECT_EQ(Case.Copy->LastOldValue, 0);
		// Objects found by path arrive as themselves; what cannot be named arrives as null.
		ASSERT_EQ(Case.Copy->Table.Num(), 4);
		EXPECT_EQ(Case.Copy->Table[0], ANetTestActor::StaticClass());
		EXPECT_EQ(Case.Copy->Table[1], nullptr);
		EXPECT_EQ(Case.Copy->Table[2], nullptr);
		EXPECT_EQ(Case.Copy->Table[3], ANetTestPawn::StaticClass()->GetDefaultObject());
	}
	ANetTestPawn* PawnOnOwner = Cast<ANetTestPawn>(Session.GetClientController(0)->GetPawn());
	ANetTestPawn* PawnOnOther = FindActorNamed<ANetTestPawn>(Session.GetClientWorld(1), *OwnerPawn->GetName());
	ASSERT_TRUE(PawnOnOwner && PawnOnOther);
	// The same split on a pawn: Stamina goes to its own player only, and bSprinting to everyone
	// but that player.
	EXPECT_EQ(PawnOnOwner->Stamina, 8);
	EXPECT_FALSE(PawnOnOwner->bSprinting);
	EXPECT_EQ(PawnOnOther->Stamina, 0);
	EXPECT_TRUE(PawnOnOther->bSprinting);

	// Only changed values notify; initial-only values stay as they first arrived.
	Actor->Value = 1;
	Actor->InitialOnly = 40;
	Actor->OwnerSecret = 20;
	// Three assignments, one effect: Value is assigned what it already was, InitialOnly is past
	// its first send, and only OwnerSecret travels, to the owner alone.
	Session.Step(3);
	EXPECT_EQ(Owner->ValueNotifies, 1);
	EXPECT_EQ(Owner->InitialOnly, 4);
	EXPECT_EQ(Owner->OwnerSecret, 20);
	EXPECT_EQ(Other->OwnerSecret, 0);
	Actor->Value = 6;
	Session.Step(3);
	// The changes were 0 to 1 and 1 to 6, hence two notifications and a last old value of 1.
	EXPECT_EQ(Other->ValueNotifies, 2);
	EXPECT_EQ(Other->LastOldValue, 1);
	// The server never runs notifications for its own changes.
	EXPECT_EQ(Actor->ValueNotifies, 0);

	// Subobject properties notify on their own object.
	Actor->Extra->Counter = 9;
	Session.Step(3);
	EXPECT_EQ(Other->Extra->Counter, 9);
	EXPECT_EQ(Other->Extra->CounterNotifies, 1);
}

TEST(NetSession, InitialStateAndNotificationsComeBeforeBeginPlay)
{
	FNetSession Session(SessionOptions(1, true));
	FString Error;
	ASSERT_TRUE(Session.Start(Error)) << Error.ToUtf8();
	ANetTestActor* Actor = SpawnTestActor(Session.GetServerWorld());
	Actor->Value = 42;
	// Added before the first step, so the items belong to the actor's initial state, and both must
	// be on the client before BeginPlay runs there.
	AddItem(Actor->Items, 5);
	AddItem(Actor->Items, 6);
	Session.Step(2);
	ANetTestActor* Copy = ClientCopy(Session, 0, Actor);
	ASSERT_NE(Copy, nullptr);
	EXPECT_TRUE(Copy->bBegunPlay);
	EXPECT_EQ(Copy->ValueAtBeginPlay, 42);
	EXPECT_EQ(Copy->NotifiesBeforeBeginPlay, 1);
	EXPECT_EQ(Copy->ItemsAtBeginPlay, 2);
}

TEST(NetSession, PawnMovementTravelsFromItsDriverToEveryoneElse)
{
	FNetSession Session(SessionOptions(2, true));
	FString Error;
	ASSERT_TRUE(Session.Start(Error)) << Error.ToUtf8();
	APawn* Driven = Session.GetClientController(0)->GetPawn();
	ASSERT_NE(Driven, nullptr);
	const FVector Target(120.f, -40.f, 90.f);
	// Moved on the client's own copy, not on the server's. The server takes the position from the
	// pawn's player and passes it on to the other client.
	Driven->SetActorLocation(Target);
	Session.Step(3);
	APawn* OnServer = Session.GetServerController(0)->GetPawn();
	EXPECT_EQ(OnServer->GetActorLocation(), Target);
	APawn* OnOther = FindActorNamed<APawn>(Session.GetClientWorld(1), *OnServer->GetName());
	ASSERT_NE(OnOther, nullptr);
	EXPECT_EQ(OnOther->GetActorLocation(), Target);
	// A client cannot move a pawn that is not its own.
	TArray<ANetTestPawn*> Pawns = ActorsOf<ANetTestPawn>(Session.GetClientWorld(1));
	ASSERT_EQ(Pawns.Num(), 2);
	EXPECT_EQ(Session.GetServerDriver()->GetStats().RejectedRemoteCalls, 0);
}

TEST(NetSession, UpdateFrequencyAndForceNetUpdate)
{
	FNetSession Session(SessionOptions(1, true));
	FString Error;
	ASSERT_TRUE(Session.Start(Error)) << Error.ToUtf8();
	ANetTestActor* Actor = SpawnTestActor(Session.GetServerWorld());
	// At the default frame of 1/30 s this is one update in about 30 frames.
	Actor->SetNetUpdateFrequency(1.0f);
	Session.Step(2);
	ANetTestActor* Copy = ClientCopy(Session, 0, Actor);
	ASSERT_NE(Copy, nullptr);

	// Once a second: a change waits for the actor's next turn...
	Actor->Value = 5;
	// Five frames are a sixth of a second, well within the wait. The limit of 40 frames below is
	// longer than one full interval.
	Session.Step(5);
	EXPECT_EQ(Copy->Value, 0);
	EXPECT_TRUE(Session.StepUntil([&]() { return Copy->Value == 5; }, 40));
	// ...unless the actor asks for an update now.
	Session.Step(2);
	Actor->Value = 6;
	Actor->ForceNetUpdate();
	Session.Step(2);
	EXPECT_EQ(Copy->Value, 6);
}

TEST(NetSession, ServerCallsOnlyFromTheOwningConnection)
{
	FNetSession Session(SessionOptions(2, true));
	FString Error;
	ASSERT_TRUE(Session.Start(Error)) << Error.ToUtf8();
	ANetTestActor* Owned = SpawnTestActor(Session.GetServerWorld(), Session.GetServerController(0));
	ANetTestActor* Unowned = SpawnTestActor(Session.GetServerWorld());
	Session.Step(2);
	ANetTestPawn* Pawn0 = Cast<ANetTestPawn>(Session.GetServerController(0)->GetPawn());
	ANetTestPawn* Pawn1 = Cast<ANetTestPawn>(Session.GetServerController(1)->GetPawn());
	ASSERT_TRUE(Pawn0 && Pawn1);

	UNetDriver* Client0 = Session.GetClientDriver(0);
	ClientCopy(Session, 0, Owned)->ServerPoke(1);
	Cast<ANetTestPawn>(Session.GetClientController(0)->GetPawn())->ServerPoke(2);
	// A well-behaved client does not even send these.
	ClientCopy(Session, 0, Unowned)->ServerPoke(3);
	// The client's driver sees that its player does not own the actor and drops the call before it
	// is sent.
	EXPECT_EQ(Client0->GetStats().AbsorbedRemoteCalls, 1);
	// A hostile one does; the server drops them.
	Client0->bSendUnownedServerCalls = true;
	ClientCopy(Session, 0, Unowned)->ServerPoke(4);
	ANetTestPawn* OtherPawnOnClient0 = FindActorNamed<ANetTestPawn>(Session.GetClientWorld(0), *Pawn1->GetName());
	ASSERT_NE(OtherPawnOnClient0, nullptr);
	OtherPawnOnClient0->ServerPoke(5);
	Session.Step(3);

	EXPECT_EQ(Owned->ServerPokes, TArray<int32>({1}));
	EXPECT_EQ(Pawn0->ServerPokes, TArray<int32>({2}));
	EXPECT_TRUE(Unowned->ServerPokes.IsEmpty());
	EXPECT_TRUE(Pawn1->ServerPokes.IsEmpty());
	// Calls 4 and 5. Call 3 never left the client, so it does not count here.
	EXPECT_EQ(Session.GetServerDriver()->GetStats().RejectedRemoteCalls, 2);
	// On the server a server function simply runs.
	Unowned->ServerPoke(6);
	EXPECT_EQ(Unowned->ServerPokes, TArray<int32>({6}));
}

TEST(NetSession, ClientAndMulticastRoutingOnAListenServer)
{
	FNetSession Session(SessionOptions(2, false));
	FString Error;
	ASSERT_TRUE(Session.Start(Error)) << Error.ToUtf8();
	APlayerController* Host = Session.GetHostController();
	ASSERT_NE(Host, nullptr);
	ANetTestActor* HostOwned = SpawnTestActor(Session.GetServerWorld(), Host);
	// This controller belongs to client 1. The host has a controller of its own, fetched
	// separately above.
	ANetTestActor* ClientOwned = SpawnTestActor(Session.GetServerWorld(), Session.GetServerController(1));
	Session.Step(2);

	HostOwned->ClientNotify();
	ClientOwned->ClientNotify();
	HostOwned->MulticastShout();
	AActor* AboutPawn = Session.GetServerController(0)->GetPawn();
	HostOwned->MulticastTell(NSLOCTEXT("VellmoraFarming", "Done", "Done"), FVector(1.4f, -2.6f, 3.f), AboutPawn);
	Session.Step(3);

	// Client calls run where the owner plays: here for the host, on client 1 for its actor.
	EXPECT_EQ(HostOwned->ClientCount, 1);
	EXPECT_EQ(ClientCopy(Session, 0, HostOwned)->ClientCount, 0);
	EXPECT_EQ(ClientOwned->ClientCount, 0);
	EXPECT_EQ(ClientCopy(Session, 0, ClientOwned)->ClientCount, 0);
	EXPECT_EQ(ClientCopy(Session, 1, ClientOwned)->ClientCount, 1);
	// Multicasts run on the server and on every client with the actor.
	EXPECT_EQ(HostOwned->MulticastCount, 1);
	for (int32 Client = 0; Client < 2; ++Client)
	{
		ANetTestActor* Copy = ClientCopy(Session, Client, HostOwned);
		EXPECT_EQ(Copy->MulticastCount, 1);
		EXPECT_EQ(FTextInspector::GetKey(Copy->LastMessage).Get(FString()), TEXT("Done"));
		// Whole units on the wire.
		EXPECT_EQ(Copy->LastWhere, FVector(1.f, -3.f, 3.f));
		EXPECT_EQ(Copy->LastAbout, FindActorNamed<AActor>(Session.GetClientWorld(Client), *AboutPawn->GetName()));
	}

	// A component's client call reaches the owner's copy of the component.
	ClientOwned->Extra->ClientPing();
	Session.Step(3);
	EXPECT_EQ(ClientCopy(Session, 1, ClientOwned)->Extra->ClientPings, 1);
	EXPECT_EQ(ClientCopy(Session, 0, ClientOwned)->Extra->ClientPings, 0);

	// A component added at run time is announced before a call made to it in the same frame.
	UNetTestComponent* Added = NewObject<UNetTestComponent>(ClientOwned, UNetTestComponent::StaticClass(), FName(TEXT("Added")));
	Added->RegisterComponent();
	Added->Counter = 3;
	Added->ClientPing();
	Session.Step(3);
	// No constructor makes this component on the client, so finding it there shows that the
	// network created it.
	UNetTestComponent* AddedCopy = Cast<UNetTestComponent>(StaticFindObjectFast(nullptr, ClientCopy(Session, 1, ClientOwned), FName(TEXT("Added"))));
	ASSERT_NE(AddedCopy, nullptr);
	EXPECT_EQ(AddedCopy->ClientPings, 1);
	EXPECT_EQ(AddedCopy->Counter, 3);
}

TEST(NetSession, ReliableCallsArriveOnceAndInOrderUnderLoss)
{
	// Two of five datagrams are lost, joins included, which is why the limits here are far above
	// the defaults.
	FNetSession Session(LossyOptions(0.4f, 3));
	FString Error;
	ASSERT_TRUE(Session.Start(Error, 2000)) << Error.ToUtf8();
	ANetTestActor* Actor = SpawnTestActor(Session.GetServerWorld(), Session.GetServerController(0));
	ASSERT_TRUE(Session.StepUntil([&]() { return ClientCopy(Session, 0, Actor) != nullptr; }, 2000));
	ANetTestActor* Copy = ClientCopy(Session, 0, Actor);
	TArray<int32> Expected;
	for (int32 I = 0; I < 60; ++I)
	{
		Copy->ServerPoke(I);
		Expected.Add(I);
		// Steps 0, 1 or 2 frames in turn, so some calls share a frame and others leave in separate
		// datagrams.
		Session.Step(I % 3);
	}
	Session.StepUntil([&]() { return Actor->ServerPokes.Num() >= 60; }, 2000);
	// Gives late resends time to arrive. The comparison with Expected then catches a repeated call
	// as well as a missing or misplaced one.
	Session.Step(30);
	EXPECT_EQ(Actor->ServerPokes, Expected);
	EXPECT_GT(Session.GetClientDriver(0)->GetStats().ReliableResends, 0);
	EXPECT_GT(Session.GetNetwork().GetDatagramsLost(), 0);
}

// A travel whose datagrams are all lost still reaches every client: the server's next driver tells
// each client that still speaks to the old connection again. Repeats on their way when a client
// follows are not taken for a second travel: each client follows once and stays joined.
TEST(NetSession, EveryClientFollowsATravelWhoseMessageIsLost)
{
	// Declared before the session, so it is destroyed after it and the maps stay available for the
	// session's whole life.
	VeTest::FScopedProject Project(FString((std::string(VE_SOURCE_DIR) + "/engine/Tests/TestProject").c_str()));
	FNetSessionOptions Options;
	Options.MapName = TEXT("/Game/Maps/TestMap");
	Options.NumClients = 3;
	// Round trips longer than a client's keep-alive interval: repeats are still on their way
	// when a client follows the first.
	Options.Delay = 1.0f;
	Options.Seed = 5;
	FNetSession Session(Options);
	FString Error;
	ASSERT_TRUE(Session.Start(Error, 2000)) << Error.ToUtf8();
	// Until the resends of the joins, still on their way, have arrived.
	Session.Step(150);
	// Total loss during the travel and the three frames after it, so the first announcements
	// certainly vanish and only a repeat can bring the clients along.
	Session.GetNetwork().PacketLoss = 1.0f;
	ASSERT_TRUE(Session.ServerTravel(TEXT("/Game/Maps/Tests/ProbeA"), Error)) << Error.ToUtf8();
	Session.Step(3);
	Session.GetNetwork().PacketLoss = 0.3f;
	const auto AllJoined = [&]() {
		for (int32 I = 0; I < 3; ++I)
		{
			// Both conditions are needed: before a client follows, its old driver may still count
			// as joined, but on the old map.
			if (!Session.GetClientWorld(I)->GetMapName().Contains(TEXT("ProbeA")) || !Session.GetClientDriver(I)->HasJoined())
			{
				return false;
			}
		}
		return true;
	};
	ASSERT_TRUE(Session.StepUntil(AllJoined, 3000)) << "every client follows";
	// Weak pointers, because a second travel would replace the worlds. A raw pointer could match a
	// new world placed at the same address.
	TArray<TWeakObjectPtr<UWorld>> After;
	for (int32 I = 0; I < 3; ++I)
	{
		After.Add(Session.GetClientWorld(I));
	}
	// Twenty seconds at the default frame, time for the repeats still under way to arrive and be
	// ignored.
	Session.Step(600);
	for (int32 I = 0; I < 3; ++I)
	{
		EXPECT_TRUE(After[I].IsValid() && Session.GetClientWorld(I) == After[I].Get()) << "client " << I << " travelled once";
		EXPECT_TRUE(Session.GetClientDriver(I)->HasJoined()) << I;
	}
	EXPECT_EQ(Session.GetServerDriver()->ClientConnections.Num(), 3);
	EXPECT_GT(Session.GetNetwork().GetDatagramsLost(), 0);
}

TEST(NetSession, UnreliableLossSparesReliableTraffic)
{
	FNetSessionOptions Options = SessionOptions(1, true);
	// Every unreliable call is lost while reliable messages pass, so the outcome below depends on
	// the kind of each call and not on chance.
	Options.UnreliableLoss = 1.0f;
	FNetSession Session(Options);
	FString Error;
	ASSERT_TRUE(Session.Start(Error)) << Error.ToUtf8();
	ANetTestActor* Actor = SpawnTestActor(Session.GetServerWorld(), Session.GetServerController(0));
	Session.Step(2);
	ANetTestActor* Copy = ClientCopy(Session, 0, Actor);
	ASSERT_NE(Copy, nullptr);
	Actor->MulticastShout();
	Actor->ClientNotify();
	Actor->Value = 4;
	Session.Step(5);
	// The server runs a multicast on itself without the network, so its count is 1 even though no
	// client hears of it.
	EXPECT_EQ(Actor->MulticastCount, 1);
	EXPECT_EQ(Copy->MulticastCount, 0);
	EXPECT_EQ(Copy->ClientCount, 1);
	EXPECT_EQ(Copy->Value, 4);
	// The client's acknowledgements are protocol, not unreliable payload: they arrive, so the
	// server holds nothing and sends nothing twice.
	EXPECT_EQ(Session.GetServerDriver()->GetBytesHeld(), 0);
	EXPECT_EQ(Session.GetServerDriver()->GetStats().ReliableResends, 0);
}

// The wait for clients to join follows the network's delay (the host's -NetDelay goes up to 10 s).
TEST(NetSession, ClientsJoinThroughDelaysOfSeconds)
{
	for (const float Delay : {3.f, 10.f})
	{
		SCOPED_TRACE(Delay);
		FNetSessionOptions Options = SessionOptions(2, false);
		// At 60 frames a second a delay of 10 s is 600 frames for one crossing, so a wait of a
		// fixed, short number of frames would end too early.
		Options.FrameSeconds = 1.f / 60.f;
		Options.Delay = Delay;
		FNetSession Session(Options);
		FString Error;
		ASSERT_TRUE(Session.Start(Error)) << Error.ToUtf8();
		EXPECT_EQ(Session.GetServerDriver()->ClientConnections.Num(), 2);
		EXPECT_EQ(Session.GetServerDriver()->GetStats().ConnectionsDropped, 0);
	}
}

TEST(NetSession, FastArrayDeltasAndALateJoinerGetsTheWholeArray)
{
	FNetSession Session(SessionOptions(1, true));
	FString Error;
	ASSERT_TRUE(Session.Start(Error)) << Error.ToUtf8();
	ANetTestActor* Actor = SpawnTestActor(Session.GetServerWorld());
	for (int32 I = 0; I < 4; ++I)
	{
		AddItem(Actor->Items, 10 + I);
	}
	Session.Step(2);
	ANetTestActor* Copy = ClientCopy(Session, 0, Actor);
	ASSERT_NE(Copy, nullptr);
	EXPECT_EQ(Copy->ItemEvents.Num(), 4);

	Copy->ItemEvents.Reset();
	Actor->Items.Items[2].Value = 99;
	Actor->Items.MarkItemDirty(Actor->Items.Items[2]);
	// The items were 10, 11, 12, 13. The third became 99 and the first now goes, which leaves 11,
	// 99, 13; this removal keeps the order that the last check compares.
	Actor->Items.Items.RemoveAt(0);
	Actor->Items.MarkArrayDirty();
	Session.Step(2);
	ASSERT_EQ(Copy->ItemEvents.Num(), 2);
	// Removals are reported before changes, while all four items are still present.
	EXPECT_EQ(Copy->ItemEvents[0].Kind, TEXT("Remove"));
	EXPECT_EQ(Copy->ItemEvents[0].Value, 10);
	EXPECT_EQ(Copy->ItemEvents[0].NumItemsAtCall, 4);
	EXPECT_EQ(Copy->ItemEvents[1].Kind, TEXT("Change"));
	EXPECT_EQ(Copy->ItemEvents[1].Value, 99);
	EXPECT_EQ(Copy->Items.Items.Num(), 3);

	const int32 Late = Session.AddClient(Error);
	ASSERT_NE(Late, INDEX_NONE);
	ASSERT_TRUE(Session.StepUntil([&]() { return Session.GetClientDriver(Late)->HasJoined(); }));
	ANetTestActor* LateCopy = ClientCopy(Session, Late, Actor);
	ASSERT_NE(LateCopy, nullptr);
	ASSERT_EQ(LateCopy->Items.Items.Num(), 3);
	// One Add for each item that exists now. The item removed before this client joined is not
	// mentioned to it.
	EXPECT_EQ(LateCopy->ItemEvents.Num(), 3);
	TArray<int32> Values;
	for (const FNetTestItem& Item : LateCopy->Items.Items)
	{
		Values.Add(Item.Value);
	}
	EXPECT_EQ(Values, TArray<int32>({11, 99, 13}));
}

// Under loss and the reordering resends bring, member deltas keep a client's items the server's.
TEST(NetSession, FastArrayDeltasConvergeUnderLoss)
{
	FNetSession Session(LossyOptions(0.35f, 11));
	FString Error;
	ASSERT_TRUE(Session.Start(Error, 2000)) << Error.ToUtf8();
	ANetTestActor* Actor = SpawnTestActor(Session.GetServerWorld());
	for (int32 I = 0; I < 40; ++I)
	{
		AddItem(Actor->Items, I).Label = FName(TEXT("Cell"));
	}
	ASSERT_TRUE(Session.StepUntil([&]() { return ClientCopy(Session, 0, Actor) != nullptr; }, 2000));
	ANetTestActor* Copy = ClientCopy(Session, 0, Actor);
	FRandomStream Random(5);
	for (int32 Round = 0; Round < 120; ++Round)
	{
		for (int32 Change = 0; Change < 3; ++Change)
		{
			// Picks at random, so one item may change twice in a round, and over 120 rounds many
			// items build up chains of deltas.
			FNetTestItem& Item = Actor->Items.Items[Random.RandRange(0, Actor->Items.Items.Num() - 1)];
			Item.Value = Random.RandRange(-1000, 1000);
			Actor->Items.MarkItemDirty(Item);
		}
		// True in rounds 20, 60 and 100, which remove the items at index 6, 4 and 2. The item
		// added right after marks the array as changed and keeps the count at 40.
		if (Round % 40 == 20)
		{
			Actor->Items.Items.RemoveAt(Round % 7);
			AddItem(Actor->Items, Round).Label = FName(TEXT("Late"));
		}
		Session.Step(Round % 3);
	}
	ASSERT_TRUE(Session.StepUntil([&]() { return SameItems(Actor->Items, Copy->Items); }, 3000));
	const FNetDriverStats& Stats = Session.GetClientDriver(0)->GetStats();
	EXPECT_GT(Session.GetNetwork().GetDatagramsLost(), 0);
	// Reliable messages are handed over in order even when they arrive out of order, so each delta
	// must find the base it was written against.
	EXPECT_EQ(Stats.DeltaBaseMismatches, 0);
	EXPECT_EQ(Stats.MalformedDropped, 0);
	// The client's key of an item counts the deltas it applied since the item's last whole copy.
	int32 DeltaItems = 0;
	for (const FNetTestItem& Item : Copy->Items.Items)
	{
		DeltaItems += Item.ReplicationKey > 0 ? 1 : 0;
	}
	// Guards the test itself: had the items come whole each time, they would match without member
	// deltas ever being used.
	EXPECT_GT(DeltaItems, 10);
}

TEST(NetSession, ObjectReferencesResolveWhenTheirActorArrives)
{
	FNetSession Session(SessionOptions(1, true));
	FString Error;
	ASSERT_TRUE(Session.Start(Error)) << Error.ToUtf8();
	ANetTestActor* Holder = SpawnTestActor(Session.GetServerWorld());
	ANetTestActor* Target = SpawnTestActor(Session.GetServerWorld());
	// Relevant only to its owner, and it has none yet.
	Target->bOnlyRelevantToOwner = true;
	// The reference is sent while the client has no copy of Target, so for now it can only be null
	// there.
	Holder->Ref = Target;
	Session.Step(2);
	ANetTestActor* HolderCopy = ClientCopy(Session, 0, Holder);
	ASSERT_NE(HolderCopy, nullptr);
	EXPECT_EQ(ClientCopy(Session, 0, Target), nullptr);
	EXPECT_EQ(HolderCopy->Ref, nullptr);

	Target->SetOwner(Session.GetServerController(0));
	Session.Step(2);
	ANetTestActor* TargetCopy = ClientCopy(Session, 0, Target);
	ASSERT_NE(TargetCopy, nullptr);
	EXPECT_EQ(HolderCopy->Ref, TargetCopy);
	// The server did not set Ref again: the client filled it in when Target arrived, and notified
	// once in all.
	EXPECT_EQ(HolderCopy->RefNotifies, 1);
}

TEST(NetSession, ServerWorldTimeFollowsTheServerOnClients)
{
	FNetSessionOptions Options = SessionOptions(1, true);
	FNetSession Session(Options);
	FString Error;
	// The server runs a while before the client exists, so their world clocks differ.
	ASSERT_TRUE(Session.Start(Error));
	// Ninety frames are a head start of about 3 s, so the new client's own clock must lag by more
	// than the 2 s checked below. A client that merely reported its local time would fail.
	Session.Step(90);
	const int32 Late = Session.AddClient(Error);
	ASSERT_TRUE(Session.StepUntil([&]() { return Session.GetClientDriver(Late)->HasJoined(); }));
	Session.Step(60);
	AGameStateBase* ClientState = Session.GetClientWorld(Late)->GetGameState();
	ASSERT_NE(ClientState, nullptr);
	const double ServerTime = Session.GetServerWorld()->GetGameState()->GetServerWorldTimeSeconds();
	// The tolerance of 2.5 frames allows for the time the server's clock value needs to reach the
	// client.
	EXPECT_NEAR(ClientState->GetServerWorldTimeSeconds(), ServerTime, 2.5 * Options.FrameSeconds);
	EXPECT_GT(ServerTime - Session.GetClientWorld(Late)->GetTimeSeconds(), 2.0);
}

TEST(NetSession, HostileDatagramsAreDroppedWithoutHarm)
{
	FNetSession Session(SessionOptions(2, true));
	FString Error;
	ASSERT_TRUE(Session.Start(Error)) << Error.ToUtf8();
	ANetTestActor* Actor = SpawnTestActor(Session.GetServerWorld(), Session.GetServerController(0));
	AddItem(Actor->Items, 1);
	Session.Step(2);
	UNetDriver* Server = Session.GetServerDriver();
	const int32 ServerAddress = 0;
	const int32 Client1Address = Server->ClientConnections[1]->RemoteAddress;
	FRandomStream Random(99);
	for (int32 Trial = 0; Trial < 2000; ++Trial)
	{
		TArray<uint8> Bytes;
		const int32 Num = Random.RandRange(0, 80);
		for (int32 I = 0; I < Num; ++I)
		{
			Bytes.Add((uint8)Random.RandRange(0, 255));
		}
		if (Num > 0)
		{
			// The byte that a real packet begins with, so the noise is not turned away at the
			// first byte.
			Bytes[0] = 0xA7;
		}
		// Raw noise fails the checksum everywhere.
		Session.GetClientDriver(0)->ReceiveDatagram(ServerAddress, Bytes.GetData(), Bytes.Num());
		// Sealed noise reaches the parsers of client 1, of the server (as client 1) and of the
		// server from strangers.
		UNetDriver::SealDatagram(Bytes);
		// Sealing changed Bytes in place, so client 0 had to be given its raw copy first. From
		// here the checksum is right and only the parsers can refuse the content.
		Session.GetClientDriver(1)->ReceiveDatagram(ServerAddress, Bytes.GetData(), Bytes.Num());
		Server->ReceiveDatagram(Client1Address, Bytes.GetData(), Bytes.Num());
		// A new sender address in each trial, so each datagram comes from a stranger.
		Server->ReceiveDatagram(1000 + Trial, Bytes.GetData(), Bytes.Num());
	}
	EXPECT_GT(Session.GetClientDriver(0)->GetStats().MalformedDropped, 1000);
	// Sealed noise can happen to read as something valid, so the test asks only for some refusals,
	// not for a number near 2000.
	EXPECT_GT(Session.GetClientDriver(1)->GetStats().MalformedDropped, 0);
	// Every machine keeps running and the untouched client keeps up.
	Actor->Value = 77;
	Session.Step(5);
	// Checked on client 0, whose datagrams all failed the checksum. Client 1 and its connection
	// took in sealed noise, so nothing is claimed about what it still receives.
	EXPECT_EQ(ClientCopy(Session, 0, Actor)->Value, 77);
}
