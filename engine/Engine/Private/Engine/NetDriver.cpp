#include "Engine/NetDriver.h"
#include "Engine/NetConnection.h"
#include "Net/BitStream.h"
#include "Net/NetSerialization.h"
#include "Net/NetTransport.h"
#include "Net/PackageMap.h"
#include "Net/UnrealNetwork.h"
#include "Net/RepLayout.h"
#include "Engine/World.h"
#include "Engine/Level.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "GameFramework/Actor.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/GameStateBase.h"
#include "GameFramework/PlayerState.h"
#include "Components/ActorComponent.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/WeakObjectPtrTemplates.h"
#include "HAL/UnrealMemory.h"
#include "Misc/Crc.h"
#include "Engine/Engine.h"
#include "Map/MapLoader.h"
#include "Misc/PackageName.h"
#include "Content/TextAsset.h"
#include <cstring>
#include <memory>
#include <vector>

// Wire format, outermost first.
//   Datagram: magic byte, packed ack (next reliable sequence expected from the peer), packed
//             message count, messages.
//   Message:  reliable bit, packed sequence when reliable, 3-bit type, packed channel id (the
//             actor's network id; 0 for control), packed payload length in bits, payload.
// Every length and count is checked against what is left before anything is allocated, and a
// datagram that fails to parse is dropped whole; a message whose payload is bad is dropped alone.

namespace
{
	constexpr uint8 PacketMagic = 0xA7;
	constexpr int32 MaxMessagesPerPacket = 4096;
	constexpr uint32 MaxReliableAhead = 1024;
	constexpr int32 MaxSubobjects = 256;
	constexpr int32 MaxObjectsPerMessage = 257;
	constexpr int32 MaxCommandsPerObject = 4096;
	constexpr int32 MaxClientChannels = 64 * 1024;
	// A peer that leaves this many reliable messages unacknowledged is gone or hostile.
	constexpr int32 MaxUnacked = 64 * 1024;

	enum class EMessage : uint8
	{
		Control = 0,
		Open = 1,
		Update = 2,
		Call = 3,
		Close = 4,
		// A client's own pawn: where it has moved to.
		Move = 5,
	};

	enum class EControl : uint32
	{
		Hello = 1,
		Welcome = 2,
		ServerTime = 3,
		Bye = 4,
		// Names of replicated level actors the server destroyed before this client came.
		DestroyedLevelActors = 5,
	};

	enum class EPathKind : uint8
	{
		Asset = 0,
		Level = 1,
	};

	TMap<const UWorld*, UNetDriver*>& DriversByWorld()
	{
		static TMap<const UWorld*, UNetDriver*> Map;
		return Map;
	}

	TArray<uint8> CopyBits(const uint8* Data, int64 Start, int64 Length)
	{
		FNetBitReader Reader(nullptr, Data, Start + Length);
		TArray<uint8> Skip;
		Skip.SetNumZeroed((int32)((Start + 7) >> 3) + 1);
		Reader.SerializeBits(Skip.GetData(), Start);
		TArray<uint8> Out;
		Out.SetNumZeroed((int32)((Length + 7) >> 3));
		Reader.SerializeBits(Out.GetData(), Length);
		return Out;
	}

	// A level actor by name in any of the world's levels (streamed ones included).
	AActor* FindLevelActor(UWorld* World, const FString& Name)
	{
		if (!World || Name.IsEmpty())
		{
			return nullptr;
		}
		const FName ActorName(*Name);
		for (ULevel* Level : World->GetLevels())
		{
			if (AActor* Actor = Level ? Cast<AActor>(StaticFindObjectFast(nullptr, Level, ActorName)) : nullptr)
			{
				if (!Actor->IsPendingKillPending())
				{
					return Actor;
				}
			}
		}
		return nullptr;
	}

	bool IsInWorld(const UObject* Object)
	{
		for (const UObject* Outer = Object; Outer; Outer = Outer->GetOuter())
		{
			if (Outer->IsA(ULevel::StaticClass()) || Outer->IsA(UWorld::StaticClass()))
			{
				return true;
			}
		}
		return false;
	}

	AActor* ActorOf(UObject* Object)
	{
		if (AActor* Actor = Cast<AActor>(Object))
		{
			return Actor;
		}
		if (UActorComponent* Component = Cast<UActorComponent>(Object))
		{
			return Component->GetOwner();
		}
		return nullptr;
	}

	// Parameters that travel: inputs, including those passed by const reference.
	bool IsSentParameter(const FProperty* Property)
	{
		if (!Property->HasAnyPropertyFlags(CPF_Parm) || Property->HasAnyPropertyFlags(CPF_ReturnParm))
		{
			return false;
		}
		return !Property->HasAnyPropertyFlags(CPF_OutParm) || Property->HasAnyPropertyFlags(CPF_ConstParm);
	}

	void WriteTransform(FNetBitWriter& W, AActor* Actor)
	{
		FVector Location = Actor->GetActorLocation();
		FRotator Rotation = Actor->GetActorRotation();
		W << Location.X << Location.Y << Location.Z << Rotation.Pitch << Rotation.Yaw << Rotation.Roll;
	}
}

// ---------------------------------------------------------------------------------------------

struct FOutMessage
{
	uint32 Sequence = 0;
	bool bReliable = false;
	TArray<uint8> Bits;
	int64 NumBits = 0;
	double FirstSent = -1.0;
	double LastSent = -1.0;
};

struct FInMessage
{
	EMessage Type = EMessage::Control;
	uint32 Channel = 0;
	TArray<uint8> Payload;
	int64 PayloadBits = 0;
};

// Sender's memory of one object on one connection.
struct FObjectSendState
{
	std::vector<std::unique_ptr<FPropertyValueBuffer>> Shadows;
	TArray<TSharedPtr<INetDeltaBaseState>> DeltaStates;
};

struct FServerChannel
{
	uint32 Guid = 0;
	TWeakObjectPtr<AActor> Actor;
	// Index 0 is the actor, then its replicated components in the order they were announced.
	TArray<TWeakObjectPtr<UObject>> Objects;
	TArray<FObjectSendState> States;
	TWeakObjectPtr<UObject> SentOwner;
	uint8 SentRole = ROLE_None;
	bool bSentMovement = false;
	FVector SentLocation = FVector::ZeroVector;
	FRotator SentRotation = FRotator::ZeroRotator;
};

struct FClientChannel
{
	uint32 Guid = 0;
	TWeakObjectPtr<AActor> Actor;
	TArray<TWeakObjectPtr<UObject>> Objects;
};

// A property value that named objects the receiver did not know yet; read again when they appear.
struct FPendingReference
{
	TWeakObjectPtr<UObject> Object;
	int32 Handle = 0;
	TArray<uint8> Bits;
	int64 NumBits = 0;
};

struct FConnectionState;

class FNetPackageMap : public UPackageMap
{
public:
	FNetPackageMap(UNetDriver::FImpl* InImpl, FConnectionState* InState) : Impl(InImpl), State(InState) {}
	virtual bool SerializeObject(FArchive& Ar, UClass* InClass, UObject*& Obj) override;

	bool bSawUnmapped = false;

private:
	UNetDriver::FImpl* Impl;
	FConnectionState* State;
};

struct FConnectionState
{
	UNetConnection* Connection = nullptr;
	std::unique_ptr<FNetPackageMap> Map;

	uint32 NextOutSequence = 0;
	TArray<FOutMessage> Unacked;
	TArray<FOutMessage> UnreliableOut;
	uint32 NextInSequence = 0;
	TMap<uint32, FInMessage> Waiting;
	bool bAckOwed = false;
	double RoundTrip = 0.2;
	bool bHaveRoundTrip = false;

	// Server side.
	TMap<uint32, FServerChannel> Channels;
	TSet<uint32> Exported;
	bool bLoggedIn = false;
	bool bWelcomed = false;
	double NextTimeUpdate = 0.0;
	struct FQueuedCall
	{
		TWeakObjectPtr<AActor> Actor;
		TWeakObjectPtr<UObject> Target;
		// Function name and parameters; the target's index in the channel is written at flush.
		FNetBitWriter Body;
		bool bReliable = true;
	};
	std::vector<FQueuedCall> QueuedCalls;
};

struct FGuidEntry
{
	TWeakObjectPtr<UObject> Object;
	bool bStable = false;
	EPathKind Kind = EPathKind::Asset;
	FString Path;
};

struct UNetDriver::FImpl
{
	UNetDriver* Driver = nullptr;
	double Now = 0.0;
	TArray<std::unique_ptr<FConnectionState>> States;

	// Server: ids of objects.
	TMap<TWeakObjectPtr<UObject>, uint32> GuidOf;
	TMap<uint32, FGuidEntry> Guids;
	uint32 NextGuid = 1;
	TSet<TWeakObjectPtr<AActor>> StartupActors;
	TMap<TWeakObjectPtr<AActor>, FString> ReplicatedStartupNames;
	TArray<FString> DestroyedStartupNames;
	TMap<TWeakObjectPtr<AActor>, double> NextUpdateTime;

	// Client: what ids name here.
	TMap<uint32, TWeakObjectPtr<UObject>> ObjectOf;
	TMap<uint32, FClientChannel> ClientChannels;
	TArray<FPendingReference> Pending;
	bool bNewGuidsMapped = false;
	bool bHaveTimeDelta = false;
	double TimeDelta = 0.0;

	explicit FImpl(UNetDriver* InDriver) : Driver(InDriver) {}

	UWorld* World() const { return Driver->World; }
	FNetDriverStats& Stats() { return Driver->Stats; }

	FConnectionState* StateOf(UNetConnection* Connection)
	{
		for (auto& State : States)
		{
			if (State->Connection == Connection)
			{
				return State.get();
			}
		}
		return nullptr;
	}

	FConnectionState* StateOfAddress(int32 Address)
	{
		for (auto& State : States)
		{
			if (State->Connection && State->Connection->RemoteAddress == Address && !State->Connection->bClosed)
			{
				return State.get();
			}
		}
		return nullptr;
	}

	FConnectionState* AddConnection(int32 Address)
	{
		UNetConnection* Connection = NewObject<UNetConnection>(GetTransientPackage(), UNetConnection::StaticClass());
		Connection->AddToRoot();
		Connection->Driver = Driver;
		Connection->RemoteAddress = Address;
		std::unique_ptr<FConnectionState> State(new FConnectionState());
		State->Connection = Connection;
		State->Map.reset(new FNetPackageMap(this, State.get()));
		FConnectionState* Raw = State.get();
		States.Add(MoveTemp(State));
		return Raw;
	}

	// ---- Ids -----------------------------------------------------------------------------

	uint32 AssignGuid(UObject* Object)
	{
		if (uint32* Found = GuidOf.Find(TWeakObjectPtr<UObject>(Object)))
		{
			return *Found;
		}
		const uint32 Guid = NextGuid++;
		GuidOf.Add(TWeakObjectPtr<UObject>(Object), Guid);
		FGuidEntry& Entry = Guids.Add(Guid, FGuidEntry());
		Entry.Object = Object;
		return Guid;
	}

	// Actors both sides have from their maps: there at the start, or in a level streamed in later.
	bool IsStartup(AActor* Actor) const
	{
		if (!Actor)
		{
			return false;
		}
		if (StartupActors.Contains(TWeakObjectPtr<AActor>(Actor)))
		{
			return true;
		}
		const UWorld* W = World();
		return W && Actor->GetLevel() && Actor->GetLevel() != W->PersistentLevel && !Actor->HasAnyFlags(RF_Transient);
	}

	// Client: replicated actors of levels this world loads belong to the server.
	TSet<TWeakObjectPtr<ULevel>> KnownLevels;
	void HandOverLevelActors()
	{
		UWorld* W = World();
		if (!W)
		{
			return;
		}
		for (ULevel* Level : W->GetLevels())
		{
			if (!Level || KnownLevels.Contains(TWeakObjectPtr<ULevel>(Level)))
			{
				continue;
			}
			KnownLevels.Add(TWeakObjectPtr<ULevel>(Level));
			for (AActor* Actor : Level->Actors)
			{
				if (Actor && Actor->GetIsReplicated() && !Actor->HasAnyFlags(RF_Transient) && Actor->GetLocalRole() == ROLE_Authority)
				{
					Actor->SetRole(ROLE_SimulatedProxy);
					Actor->SetRemoteRoleForBackwardsCompat(ROLE_Authority);
				}
			}
		}
	}

	// A name both sides can find the object by, when there is one.
	bool MakeStablePath(UObject* Object, EPathKind& OutKind, FString& OutPath)
	{
		if (IsInWorld(Object))
		{
			AActor* Actor = ActorOf(Object);
			if (!IsStartup(Actor) || (Object != Actor && Object->GetOuter() != Actor))
			{
				return false;
			}
			OutKind = EPathKind::Level;
			OutPath = Actor->GetName();
			if (Object != Actor)
			{
				OutPath += TEXT(".");
				OutPath += Object->GetName();
			}
			return true;
		}
		if (Object->GetOutermost() == GetTransientPackage())
		{
			return false;
		}
		OutKind = EPathKind::Asset;
		OutPath = Object->GetPathName();
		return true;
	}

	// Id for writing a reference, 0 when the object cannot be named on the wire.
	uint32 GuidForReference(UObject* Object, bool& bOutStable)
	{
		bOutStable = false;
		if (!Object || Object->IsPendingKill())
		{
			return 0;
		}
		if (uint32* Found = GuidOf.Find(TWeakObjectPtr<UObject>(Object)))
		{
			bOutStable = Guids[*Found].bStable;
			return *Found;
		}
		AActor* Actor = ActorOf(Object);
		const bool bReplicatedActor = Actor && Actor->GetIsReplicated() && !Actor->IsActorBeingDestroyed();
		if (Actor && IsInWorld(Object))
		{
			const UActorComponent* Component = Cast<UActorComponent>(Object);
			const bool bNetAddressable = bReplicatedActor && (Object == Actor || (Component && Component->GetIsReplicated()));
			if (bNetAddressable)
			{
				const uint32 Guid = AssignGuid(Object);
				EPathKind Kind;
				FString Path;
				if (MakeStablePath(Object, Kind, Path))
				{
					FGuidEntry& Entry = Guids[Guid];
					Entry.bStable = true;
					Entry.Kind = Kind;
					Entry.Path = Path;
					bOutStable = true;
				}
				return Guid;
			}
		}
		EPathKind Kind;
		FString Path;
		if (!MakeStablePath(Object, Kind, Path))
		{
			return 0;
		}
		const uint32 Guid = AssignGuid(Object);
		FGuidEntry& Entry = Guids[Guid];
		Entry.bStable = true;
		Entry.Kind = Kind;
		Entry.Path = Path;
		bOutStable = true;
		return Guid;
	}

	UObject* ResolvePath(EPathKind Kind, const FString& Path)
	{
		if (Path.IsEmpty())
		{
			return nullptr;
		}
		if (Kind == EPathKind::Asset)
		{
			return StaticFindObject(UObject::StaticClass(), nullptr, *Path);
		}
		int32 Dot = INDEX_NONE;
		Path.FindChar(TCHAR('.'), Dot);
		AActor* Actor = FindLevelActor(World(), Dot == INDEX_NONE ? Path : Path.Left(Dot));
		if (!Actor || Dot == INDEX_NONE)
		{
			return Actor;
		}
		return StaticFindObjectFast(nullptr, Actor, FName(*Path.Mid(Dot + 1)));
	}

	void MapGuid(uint32 Guid, UObject* Object)
	{
		if (Guid == 0 || !Object)
		{
			return;
		}
		TWeakObjectPtr<UObject>* Existing = ObjectOf.Find(Guid);
		if (!Existing || Existing->Get() != Object)
		{
			ObjectOf.Add(Guid, Object);
			bNewGuidsMapped = true;
		}
	}

	UObject* FindByGuid(uint32 Guid) const
	{
		const TWeakObjectPtr<UObject>* Found = ObjectOf.Find(Guid);
		return Found ? Found->Get() : nullptr;
	}

	// ---- Sending ---------------------------------------------------------------------------

	void QueueMessage(FConnectionState& State, EMessage Type, uint32 Channel, const FNetBitWriter& Payload, bool bReliable)
	{
		if (State.Connection->bClosed)
		{
			return;
		}
		FNetBitWriter Writer;
		Writer.SerializeInt((uint32)Type, 8);
		Writer.WriteIntPacked(Channel);
		Writer.WriteIntPacked64((uint64)Payload.GetNumBits());
		Writer.Append(Payload);
		FOutMessage Message;
		Message.bReliable = bReliable;
		Message.NumBits = Writer.GetNumBits();
		Message.Bits = Writer.GetBytes();
		if (bReliable)
		{
			if (State.Unacked.Num() >= MaxUnacked)
			{
				CloseUnresponsive(State);
				return;
			}
			Message.Sequence = State.NextOutSequence++;
			State.Unacked.Add(MoveTemp(Message));
		}
		else
		{
			State.UnreliableOut.Add(MoveTemp(Message));
		}
	}

	void CloseUnresponsive(FConnectionState& State)
	{
		UE_LOG(LogTemp, Warning, TEXT("Closing a connection that stopped acknowledging"));
		if (Driver->bIsServer)
		{
			CloseServerConnection(State);
		}
		else
		{
			State.Connection->bClosed = true;
		}
	}

	void SendControl(FConnectionState& State, EControl Control, bool bReliable, double Value = 0.0)
	{
		FNetBitWriter Payload;
		Payload.WriteIntPacked((uint32)Control);
		if (Control == EControl::ServerTime)
		{
			Payload << Value;
		}
		QueueMessage(State, EMessage::Control, 0, Payload, bReliable);
	}

	double ResendAfter(const FConnectionState& State) const
	{
		const double Interval = State.RoundTrip * 1.5 + 0.05;
		return Interval < 0.1 ? 0.1 : Interval;
	}

	// Large backlogs go out over several datagrams so one loss does not cost everything.
	void SendDatagrams(FConnectionState& State, const TArray<const FOutMessage*>& ToSend, bool bReliableContent)
	{
		UNetConnection* Connection = State.Connection;
		int32 Index = 0;
		do
		{
			FNetBitWriter Packet;
			uint8 Magic = PacketMagic;
			Packet << Magic;
			Packet.WriteIntPacked(State.NextInSequence);
			const int32 Count = FMath::Min(ToSend.Num() - Index, MaxMessagesPerPacket);
			Packet.WriteIntPacked((uint32)Count);
			for (int32 I = 0; I < Count; ++I)
			{
				const FOutMessage* Message = ToSend[Index + I];
				Packet.WriteBit(Message->bReliable);
				if (Message->bReliable)
				{
					Packet.WriteIntPacked(Message->Sequence);
				}
				Packet.WriteBits(Message->Bits.GetData(), Message->NumBits);
			}
			Index += Count;
			TArray<uint8> Bytes = Packet.GetBytes();
			UNetDriver::SealDatagram(Bytes);
			Driver->Transport->Send(Connection->RemoteAddress, Bytes, bReliableContent && Count > 0);
			Connection->BytesSent += Bytes.Num();
			Connection->PacketsSent++;
			Stats().BytesSent += Bytes.Num();
			Stats().PacketsSent++;
		} while (Index < ToSend.Num());
	}

	void FlushConnection(FConnectionState& State)
	{
		UNetConnection* Connection = State.Connection;
		if (Connection->bClosed)
		{
			return;
		}
		TArray<const FOutMessage*> Reliable;
		for (FOutMessage& Message : State.Unacked)
		{
			if (Message.LastSent < 0.0 || Now - Message.LastSent >= ResendAfter(State))
			{
				if (Message.LastSent >= 0.0)
				{
					++Stats().ReliableResends;
				}
				else
				{
					Message.FirstSent = Now;
				}
				Message.LastSent = Now;
				Reliable.Add(&Message);
			}
		}
		TArray<const FOutMessage*> Unreliable;
		for (const FOutMessage& Message : State.UnreliableOut)
		{
			Unreliable.Add(&Message);
		}
		// Reliable and unreliable messages travel in separate datagrams, so losing unreliable
		// traffic never costs reliable traffic a resend; an owed acknowledgement rides along.
		if (Reliable.Num() || (State.bAckOwed && !Unreliable.Num()))
		{
			SendDatagrams(State, Reliable, true);
		}
		if (Unreliable.Num())
		{
			SendDatagrams(State, Unreliable, false);
		}
		State.UnreliableOut.Reset();
		State.bAckOwed = false;
	}

	// ---- Receiving ---------------------------------------------------------------------------

	void ReceivePacket(FConnectionState& State, const uint8* Data, int32 NumBytes)
	{
		if (NumBytes < 5)
		{
			++Stats().MalformedDropped;
			return;
		}
		const int32 BodyBytes = NumBytes - 4;
		const uint32 Crc = (uint32)Data[BodyBytes] | ((uint32)Data[BodyBytes + 1] << 8) | ((uint32)Data[BodyBytes + 2] << 16) | ((uint32)Data[BodyBytes + 3] << 24);
		if (Crc != FCrc::MemCrc32(Data, BodyBytes))
		{
			++Stats().MalformedDropped;
			return;
		}
		FNetBitReader Reader(State.Map.get(), Data, (int64)BodyBytes * 8);
		uint8 Magic = 0;
		Reader << Magic;
		const uint32 Ack = Reader.ReadIntPacked();
		const int32 Count = Reader.ReadCount(MaxMessagesPerPacket, 8);
		struct FParsed
		{
			bool bReliable;
			uint32 Sequence;
			FInMessage Message;
		};
		TArray<FParsed> Parsed;
		for (int32 I = 0; I < Count && !Reader.IsError(); ++I)
		{
			FParsed& Entry = Parsed.AddDefaulted_GetRef();
			Entry.bReliable = Reader.ReadBit() != 0;
			Entry.Sequence = Entry.bReliable ? Reader.ReadIntPacked() : 0;
			const uint32 Type = Reader.ReadInt(8);
			Entry.Message.Type = (EMessage)Type;
			Entry.Message.Channel = Reader.ReadIntPacked();
			const uint64 PayloadBits = Reader.ReadIntPacked64();
			if (Type > (uint32)EMessage::Move || PayloadBits > (uint64)Reader.GetBitsLeft())
			{
				Reader.SetError();
				break;
			}
			Entry.Message.PayloadBits = (int64)PayloadBits;
			Entry.Message.Payload.SetNumZeroed((int32)((PayloadBits + 7) >> 3));
			Reader.SerializeBits(Entry.Message.Payload.GetData(), (int64)PayloadBits);
		}
		if (Reader.IsError() || Magic != PacketMagic || Ack > State.NextOutSequence)
		{
			++Stats().MalformedDropped;
			return;
		}
		State.Connection->BytesReceived += NumBytes;
		State.Connection->PacketsReceived++;
		Stats().BytesReceived += NumBytes;
		Stats().PacketsReceived++;

		// Acknowledgement: everything below Ack has arrived.
		for (int32 I = 0; I < State.Unacked.Num();)
		{
			if (State.Unacked[I].Sequence < Ack)
			{
				if (State.Unacked[I].LastSent == State.Unacked[I].FirstSent && State.Unacked[I].FirstSent >= 0.0)
				{
					const double Sample = Now - State.Unacked[I].FirstSent;
					State.RoundTrip = State.bHaveRoundTrip ? State.RoundTrip * 0.8 + Sample * 0.2 : Sample;
					State.bHaveRoundTrip = true;
				}
				State.Unacked.RemoveAt(I);
			}
			else
			{
				++I;
			}
		}

		for (FParsed& Entry : Parsed)
		{
			if (State.Connection->bClosed)
			{
				return;
			}
			if (!Entry.bReliable)
			{
				Dispatch(State, Entry.Message);
				continue;
			}
			State.bAckOwed = true;
			if (Entry.Sequence < State.NextInSequence)
			{
				continue;
			}
			if (Entry.Sequence - State.NextInSequence >= MaxReliableAhead)
			{
				++Stats().MalformedDropped;
				continue;
			}
			if (Entry.Sequence > State.NextInSequence)
			{
				State.Waiting.Add(Entry.Sequence, MoveTemp(Entry.Message));
				continue;
			}
			State.NextInSequence++;
			Dispatch(State, Entry.Message);
			while (FInMessage* Next = State.Waiting.Find(State.NextInSequence))
			{
				FInMessage Message = MoveTemp(*Next);
				State.Waiting.Remove(State.NextInSequence);
				State.NextInSequence++;
				Dispatch(State, Message);
				if (State.Connection->bClosed)
				{
					return;
				}
			}
		}
	}

	void Dispatch(FConnectionState& State, const FInMessage& Message)
	{
		FNetBitReader Payload(State.Map.get(), Message.Payload, Message.PayloadBits);
		bool bOk = false;
		if (Message.Type == EMessage::Control)
		{
			bOk = HandleControl(State, Payload);
		}
		else if (Driver->bIsServer)
		{
			bOk = (Message.Type == EMessage::Call && HandleServerCall(State, Message.Channel, Payload)) ||
				(Message.Type == EMessage::Move && HandleMove(State, Message.Channel, Payload));
		}
		else
		{
			switch (Message.Type)
			{
			case EMessage::Open: bOk = HandleOpen(State, Message.Channel, Payload); break;
			case EMessage::Update: bOk = HandleUpdate(State, Message.Channel, Payload); break;
			case EMessage::Call: bOk = HandleClientCall(State, Message.Channel, Payload); break;
			case EMessage::Close: bOk = HandleClose(Message.Channel); break;
			default: break;
			}
		}
		if (!bOk)
		{
			++Stats().MalformedDropped;
		}
	}

	bool HandleControl(FConnectionState& State, FNetBitReader& Payload)
	{
		const uint32 Control = Payload.ReadIntPacked();
		if (Payload.IsError())
		{
			return false;
		}
		if (Driver->bIsServer)
		{
			if (Control == (uint32)EControl::Hello)
			{
				LoginClient(State);
				return true;
			}
			if (Control == (uint32)EControl::Bye)
			{
				CloseServerConnection(State);
				return true;
			}
			return false;
		}
		if (Control == (uint32)EControl::Welcome)
		{
			if (!Driver->bJoined)
			{
				Driver->bJoined = true;
				if (UWorld* W = World())
				{
					W->BeginPlay();
				}
			}
			return true;
		}
		if (Control == (uint32)EControl::DestroyedLevelActors)
		{
			const int32 Count = Payload.ReadCount(64 * 1024, 8);
			TArray<FString> Names;
			for (int32 I = 0; I < Count && !Payload.IsError(); ++I)
			{
				Names.Add(UE::Net::ReadString(Payload));
			}
			UWorld* W = World();
			if (Payload.IsError() || !W)
			{
				return false;
			}
			for (const FString& Name : Names)
			{
				AActor* Actor = FindLevelActor(W, Name);
				if (Actor && Actor->GetIsReplicated() && !Actor->IsActorBeingDestroyed())
				{
					W->DestroyActor(Actor);
				}
			}
			return true;
		}
		if (Control == (uint32)EControl::ServerTime)
		{
			double ServerTime = 0.0;
			Payload << ServerTime;
			if (Payload.IsError() || ServerTime != ServerTime)
			{
				return false;
			}
			const double OneWay = State.bHaveRoundTrip ? State.RoundTrip * 0.5 : 0.0;
			TimeDelta = ServerTime + OneWay - (double)(World() ? World()->GetTimeSeconds() : 0.f);
			bHaveTimeDelta = true;
			ApplyTimeDelta();
			return true;
		}
		return false;
	}

	void ApplyTimeDelta()
	{
		UWorld* W = World();
		if (bHaveTimeDelta && W && W->GetGameState())
		{
			W->GetGameState()->ServerWorldTimeSecondsDelta = TimeDelta;
		}
	}

	// ---- Server: players -----------------------------------------------------------------

	void LoginClient(FConnectionState& State)
	{
		if (State.bLoggedIn)
		{
			return;
		}
		State.bLoggedIn = true;
		UWorld* W = World();
		AGameModeBase* GameMode = W ? W->GetAuthGameMode() : nullptr;
		if (!GameMode)
		{
			return;
		}
		FString Error;
		APlayerController* PC = GameMode->Login(State.Connection, ROLE_AutonomousProxy, FString(), Error);
		if (!PC)
		{
			UE_LOG(LogTemp, Warning, TEXT("Login refused: %s"), *Error);
			return;
		}
		State.Connection->SwitchController(PC);
		GameMode->PostLogin(PC);
	}

	void CloseServerConnection(FConnectionState& State)
	{
		UNetConnection* Connection = State.Connection;
		if (Connection->bClosed)
		{
			return;
		}
		Connection->bClosed = true;
		UWorld* W = World();
		if (APlayerController* PC = Connection->PlayerController)
		{
			if (AGameModeBase* GameMode = W ? W->GetAuthGameMode() : nullptr)
			{
				GameMode->Logout(PC);
			}
			if (APawn* Pawn = PC->GetPawn())
			{
				PC->UnPossess();
				Pawn->Destroy();
			}
			PC->Player = nullptr;
			Connection->PlayerController = nullptr;
			if (AActor* PlayerState = PC->PlayerState)
			{
				PC->PlayerState = nullptr;
				PlayerState->Destroy();
			}
			PC->Destroy();
		}
		Driver->ClientConnections.Remove(Connection);
		Connection->RemoveFromRoot();
	}

	// ---- Server: replication ---------------------------------------------------------------

	bool IsOwnedBy(AActor* Actor, UNetConnection* Connection) const
	{
		return Actor && Actor->GetNetOwningPlayer() == Connection;
	}

	bool IsRelevant(AActor* Actor, FConnectionState& State) const
	{
		if (!Actor->GetIsReplicated() || Actor->IsActorBeingDestroyed() || Actor->IsPendingKill())
		{
			return false;
		}
		if (Actor->bAlwaysRelevant)
		{
			return true;
		}
		if (Actor->bOnlyRelevantToOwner || Actor->IsA(APlayerController::StaticClass()))
		{
			return IsOwnedBy(Actor, State.Connection);
		}
		return true;
	}

	uint8 RoleFor(AActor* Actor, FConnectionState& State) const
	{
		if (IsOwnedBy(Actor, State.Connection) && (Actor->IsA(APlayerController::StaticClass()) || Actor->IsA(APawn::StaticClass())))
		{
			return ROLE_AutonomousProxy;
		}
		return ROLE_SimulatedProxy;
	}

	static bool ConditionAllows(uint8 Condition, bool bInitial, bool bOwner)
	{
		switch (Condition)
		{
		case COND_None:
		case COND_Custom:
		case COND_SkipReplay:
		case COND_Dynamic: return true;
		case COND_InitialOnly: return bInitial;
		case COND_OwnerOnly:
		case COND_AutonomousOnly:
		case COND_ReplayOrOwner: return bOwner;
		case COND_SkipOwner:
		case COND_SimulatedOnly:
		case COND_SimulatedOrPhysics:
		case COND_SimulatedOnlyNoReplay:
		case COND_SimulatedOrPhysicsNoReplay: return !bOwner;
		case COND_InitialOrOwner: return bInitial || bOwner;
		default: return false;
		}
	}

	void CollectSubobjects(AActor* Actor, TArray<UObject*>& Out) const
	{
		for (UActorComponent* Component : Actor->GetComponentsInOrder())
		{
			if (Component && Component->GetIsReplicated() && !Component->IsPendingKill() && !Component->IsBeingDestroyed())
			{
				Out.Add(Component);
			}
		}
	}

	void WriteSubobjectAnnouncements(FServerChannel& Channel, AActor* Actor, FNetBitWriter& W)
	{
		TArray<UObject*> Current;
		CollectSubobjects(Actor, Current);
		TArray<UObject*> New;
		for (UObject* Object : Current)
		{
			bool bKnown = false;
			for (const TWeakObjectPtr<UObject>& Known : Channel.Objects)
			{
				bKnown = bKnown || Known.Get() == Object;
			}
			if (!bKnown && Channel.Objects.Num() + New.Num() < MaxSubobjects + 1)
			{
				New.Add(Object);
			}
		}
		W.WriteIntPacked((uint32)New.Num());
		for (UObject* Object : New)
		{
			W.WriteIntPacked(AssignGuid(Object));
			UE::Net::WriteString(W, Object->GetName());
			UE::Net::WriteString(W, Object->GetClass()->GetPathName());
			Channel.Objects.Add(Object);
			Channel.States.AddDefaulted();
		}
	}

	// Writes the changed properties of one object; returns whether anything was written.
	bool WriteObjectState(FConnectionState& State, UObject* Object, FObjectSendState& Send, bool bInitial, bool bOwner, FNetBitWriter& Out)
	{
		const FRepLayout& Layout = FRepLayout::Get(Object->GetClass());
		if (Send.Shadows.size() != (size_t)Layout.Commands.Num())
		{
			Send.Shadows.clear();
			Send.Shadows.resize((size_t)Layout.Commands.Num());
			Send.DeltaStates.Reset();
			Send.DeltaStates.SetNum(Layout.Commands.Num());
		}
		FNetBitWriter Plain(State.Map.get());
		int32 PlainCount = 0;
		FNetBitWriter Delta(State.Map.get());
		int32 DeltaCount = 0;
		for (int32 Handle = 0; Handle < Layout.Commands.Num(); ++Handle)
		{
			const FRepCommand& Command = Layout.Commands[Handle];
			if (!Command.bEnabled || !ConditionAllows(Command.Condition, bInitial, bOwner))
			{
				continue;
			}
			void* Value = Command.Property->ContainerPtrToValuePtr<void>(Object, Command.ArrayIndex);
			if (Command.bDelta)
			{
				const UScriptStruct* Struct = CastField<FStructProperty>(Command.Property)->Struct;
				FNetBitWriter Body(State.Map.get());
				FNetDeltaSerializeInfo Info;
				Info.Writer = &Body;
				Info.Map = State.Map.get();
				Info.OldState = Send.DeltaStates[Handle].Get();
				TSharedPtr<INetDeltaBaseState> NewState;
				Info.NewState = &NewState;
				Info.Object = Object;
				const bool bWrote = Struct->GetCppStructOps()->NetDeltaSerialize(Value, Info);
				if (NewState.IsValid())
				{
					Send.DeltaStates[Handle] = NewState;
				}
				if (bWrote && !Body.IsError())
				{
					Delta.WriteIntPacked((uint32)Handle);
					Delta.WriteIntPacked64((uint64)Body.GetNumBits());
					Delta.Append(Body);
					++DeltaCount;
				}
				continue;
			}
			std::unique_ptr<FPropertyValueBuffer>& Shadow = Send.Shadows[(size_t)Handle];
			if (Shadow && Command.Property->Identical(Value, Shadow->GetElement(Command.ArrayIndex)))
			{
				continue;
			}
			if (!Shadow)
			{
				// Never sent to this connection: send it whatever it is, the receiver's value may differ.
				Shadow.reset(new FPropertyValueBuffer(Command.Property));
			}
			Command.Property->CopySingleValue(Shadow->GetElement(Command.ArrayIndex), Value);
			Plain.WriteIntPacked((uint32)Handle);
			UE::Net::NetSerializeValue(Command.Property, Plain, State.Map.get(), Value);
			++PlainCount;
		}
		if (PlainCount == 0 && DeltaCount == 0)
		{
			return false;
		}
		Out.WriteIntPacked((uint32)PlainCount);
		Out.Append(Plain);
		Out.WriteIntPacked((uint32)DeltaCount);
		Out.Append(Delta);
		return true;
	}

	// Role, owner, new subobjects and the changed state of every object of the channel.
	bool WriteChannelUpdate(FConnectionState& State, FServerChannel& Channel, AActor* Actor, bool bInitial, FNetBitWriter& W)
	{
		const bool bOwner = IsOwnedBy(Actor, State.Connection);
		const uint8 Role = RoleFor(Actor, State);
		UObject* Owner = Actor->GetOwner();
		const bool bHeader = bInitial || Role != Channel.SentRole || Owner != Channel.SentOwner.Get();
		W.WriteBit(bHeader);
		if (bHeader)
		{
			W.SerializeInt(Role, ROLE_MAX);
			State.Map->SerializeObject(W, nullptr, Owner);
			Channel.SentRole = Role;
			Channel.SentOwner = Owner;
		}
		// Movement: pawns and actors that ask for it, except to the client that drives them.
		bool bMovement = false;
		if ((Actor->IsReplicatingMovement() || Actor->IsA(APawn::StaticClass())) && !(bOwner && Role == ROLE_AutonomousProxy))
		{
			const FVector Location = Actor->GetActorLocation();
			const FRotator Rotation = Actor->GetActorRotation();
			bMovement = !Channel.bSentMovement || !(Location == Channel.SentLocation) || !(Rotation == Channel.SentRotation);
			if (bMovement)
			{
				Channel.bSentMovement = true;
				Channel.SentLocation = Location;
				Channel.SentRotation = Rotation;
			}
		}
		W.WriteBit(bMovement);
		if (bMovement)
		{
			WriteTransform(W, Actor);
		}
		const int32 KnownObjects = Channel.Objects.Num();
		WriteSubobjectAnnouncements(Channel, Actor, W);
		const bool bNewSubobjects = Channel.Objects.Num() != KnownObjects;

		FNetBitWriter Objects(State.Map.get());
		int32 Count = 0;
		for (int32 Index = 0; Index < Channel.Objects.Num(); ++Index)
		{
			UObject* Object = Channel.Objects[Index].Get();
			if (!Object || Object->IsPendingKill())
			{
				continue;
			}
			FNetBitWriter Body(State.Map.get());
			const bool bNewObject = Index >= KnownObjects;
			if (WriteObjectState(State, Object, Channel.States[Index], bInitial || bNewObject, bOwner, Body))
			{
				// Length-prefixed, so a receiver without this object can skip it.
				Objects.WriteIntPacked((uint32)Index);
				Objects.WriteIntPacked64((uint64)Body.GetNumBits());
				Objects.Append(Body);
				++Count;
			}
		}
		W.WriteIntPacked((uint32)Count);
		W.Append(Objects);
		return bHeader || bMovement || bNewSubobjects || Count > 0;
	}

	void OpenChannel(FConnectionState& State, AActor* Actor)
	{
		const uint32 Guid = AssignGuid(Actor);
		FServerChannel& Channel = State.Channels.Add(Guid, FServerChannel());
		Channel.Guid = Guid;
		Channel.Actor = Actor;
		Channel.Objects.Add(Actor);
		Channel.States.AddDefaulted();

		FNetBitWriter W(State.Map.get());
		const bool bStartup = IsStartup(Actor);
		W.WriteBit(bStartup);
		UE::Net::WriteString(W, Actor->GetClass()->GetPathName());
		UE::Net::WriteString(W, Actor->GetName());
		WriteTransform(W, Actor);
		WriteChannelUpdate(State, Channel, Actor, true, W);
		QueueMessage(State, EMessage::Open, Guid, W, true);
	}

	void ReplicateToConnection(FConnectionState& State, const TArray<AActor*>& Actors, const TSet<AActor*>& Due)
	{
		if (State.Connection->bClosed || !State.bLoggedIn)
		{
			return;
		}
		TSet<uint32> Live;
		for (AActor* Actor : Actors)
		{
			if (!IsRelevant(Actor, State))
			{
				continue;
			}
			const uint32 Guid = AssignGuid(Actor);
			Live.Add(Guid);
			if (!State.Channels.Contains(Guid))
			{
				OpenChannel(State, Actor);
			}
		}
		// Remote calls go after the opens of this frame so their targets exist on arrival.
		TSet<uint32> UpdatedEarly;
		for (FConnectionState::FQueuedCall& Call : State.QueuedCalls)
		{
			AActor* Actor = Call.Actor.Get();
			UObject* Target = Call.Target.Get();
			const uint32* Guid = Actor ? GuidOf.Find(TWeakObjectPtr<UObject>(Actor)) : nullptr;
			FServerChannel* Channel = Guid ? State.Channels.Find(*Guid) : nullptr;
			if (!Channel || !Target)
			{
				continue;
			}
			int32 Index = Channel->Objects.IndexOfByPredicate([Target](const TWeakObjectPtr<UObject>& O) { return O.Get() == Target; });
			if (Index == INDEX_NONE && !UpdatedEarly.Contains(*Guid))
			{
				// A component the client has not heard of yet: announce it before the call.
				UpdatedEarly.Add(*Guid);
				FNetBitWriter W(State.Map.get());
				if (WriteChannelUpdate(State, *Channel, Actor, false, W))
				{
					QueueMessage(State, EMessage::Update, *Guid, W, true);
				}
				Index = Channel->Objects.IndexOfByPredicate([Target](const TWeakObjectPtr<UObject>& O) { return O.Get() == Target; });
			}
			if (Index == INDEX_NONE)
			{
				continue;
			}
			FNetBitWriter Message(State.Map.get());
			Message.WriteIntPacked((uint32)Index);
			Message.Append(Call.Body);
			QueueMessage(State, EMessage::Call, *Guid, Message, Call.bReliable);
		}
		State.QueuedCalls.clear();

		TArray<uint32> Closing;
		for (auto& Pair : State.Channels)
		{
			FServerChannel& Channel = Pair.Value;
			AActor* Actor = Channel.Actor.Get();
			if (!Actor || !Live.Contains(Pair.Key))
			{
				Closing.Add(Pair.Key);
				continue;
			}
			if (!Due.Contains(Actor))
			{
				continue;
			}
			FNetBitWriter W(State.Map.get());
			if (WriteChannelUpdate(State, Channel, Actor, false, W))
			{
				QueueMessage(State, EMessage::Update, Pair.Key, W, true);
			}
		}
		for (uint32 Guid : Closing)
		{
			State.Channels.Remove(Guid);
			FNetBitWriter W;
			QueueMessage(State, EMessage::Close, Guid, W, true);
		}
		if (!State.bWelcomed)
		{
			State.bWelcomed = true;
			if (DestroyedStartupNames.Num())
			{
				FNetBitWriter Payload;
				Payload.WriteIntPacked((uint32)EControl::DestroyedLevelActors);
				Payload.WriteIntPacked((uint32)DestroyedStartupNames.Num());
				for (const FString& Name : DestroyedStartupNames)
				{
					UE::Net::WriteString(Payload, Name);
				}
				QueueMessage(State, EMessage::Control, 0, Payload, true);
			}
			SendControl(State, EControl::Welcome, true);
		}
		if (Now >= State.NextTimeUpdate)
		{
			State.NextTimeUpdate = Now + Driver->ServerTimeUpdateInterval;
			UWorld* W = World();
			const double ServerTime = W && W->GetGameState() ? W->GetGameState()->GetServerWorldTimeSeconds() : (W ? (double)W->GetTimeSeconds() : 0.0);
			SendControl(State, EControl::ServerTime, false, ServerTime);
		}
	}

	// Ids of objects that are gone are forgotten now and then, so long sessions do not grow.
	void PruneDeadObjects()
	{
		for (auto It = GuidOf.CreateIterator(); It; ++It)
		{
			if (!It->Key.Get())
			{
				Guids.Remove(It->Value);
				It.RemoveCurrent();
			}
		}
		for (auto It = NextUpdateTime.CreateIterator(); It; ++It)
		{
			if (!It->Key.Get())
			{
				It.RemoveCurrent();
			}
		}
	}

	int64 FlushCount = 0;

	void ServerReplicate()
	{
		UWorld* W = World();
		if (!W)
		{
			return;
		}
		if ((++FlushCount & 255) == 0)
		{
			PruneDeadObjects();
		}
		TArray<AActor*> Actors;
		TSet<AActor*> Due;
		for (auto It = ReplicatedStartupNames.CreateIterator(); It; ++It)
		{
			AActor* Actor = It->Key.Get();
			if (!Actor || Actor->IsActorBeingDestroyed())
			{
				DestroyedStartupNames.Add(It->Value);
				It.RemoveCurrent();
			}
		}
		for (ULevel* Level : W->GetLevels())
		{
			if (!Level)
			{
				continue;
			}
			for (AActor* Actor : Level->Actors)
			{
				if (!Actor || !Actor->GetIsReplicated() || Actor->IsActorBeingDestroyed() || Actor->IsPendingKill())
				{
					continue;
				}
				Actors.Add(Actor);
				double& Next = NextUpdateTime.FindOrAdd(TWeakObjectPtr<AActor>(Actor));
				if (Now + 1e-9 >= Next)
				{
					Due.Add(Actor);
					const float Frequency = Actor->NetUpdateFrequency > 0.f ? Actor->NetUpdateFrequency : 100.f;
					Next = Now + 1.0 / (double)Frequency;
				}
			}
		}
		for (auto& State : States)
		{
			ReplicateToConnection(*State, Actors, Due);
		}
	}

	// ---- Remote calls ----------------------------------------------------------------------

	bool WriteCallBody(FConnectionState& State, UFunction* Function, void* Parms, FNetBitWriter& W)
	{
		UE::Net::WriteString(W, Function->GetName());
		for (TFieldIterator<FProperty> It(Function); It; ++It)
		{
			if (!IsSentParameter(*It))
			{
				continue;
			}
			for (int32 I = 0; I < It->ArrayDim; ++I)
			{
				UE::Net::NetSerializeValue(*It, W, State.Map.get(), It->ContainerPtrToValuePtr<void>(Parms, I));
			}
		}
		return !W.IsError();
	}

	// Reads the parameters and runs the function on Object; false when the message is malformed.
	bool ReceiveCall(FConnectionState& State, UObject* Object, UFunction* Function, FNetBitReader& Payload)
	{
		const int32 Size = FMath::Max(FMath::Max((int32)Function->ParmsSize, Function->GetStructureSize()), 1);
		void* Parms = FMemory::Malloc((SIZE_T)Size, 16);
		std::memset(Parms, 0, (size_t)Size);
		Function->InitializeStruct(Parms);
		for (TFieldIterator<FProperty> It(Function); It && !Payload.IsError(); ++It)
		{
			if (!IsSentParameter(*It))
			{
				continue;
			}
			for (int32 I = 0; I < It->ArrayDim; ++I)
			{
				UE::Net::NetSerializeValue(*It, Payload, State.Map.get(), It->ContainerPtrToValuePtr<void>(Parms, I));
			}
		}
		const bool bOk = !Payload.IsError();
		if (bOk)
		{
			Object->ProcessEvent(Function, Parms);
		}
		Function->DestroyStruct(Parms);
		FMemory::Free(Parms);
		return bOk;
	}

	UFunction* ReadFunction(UObject* Object, FNetBitReader& Payload)
	{
		const FString Name = UE::Net::ReadString(Payload);
		if (Payload.IsError() || Name.IsEmpty() || !Object)
		{
			return nullptr;
		}
		UFunction* Function = Object->FindFunction(FName(*Name, FNAME_Find));
		return Function && Function->HasAnyFunctionFlags(FUNC_Net) ? Function : nullptr;
	}

	bool HandleServerCall(FConnectionState& State, uint32 Guid, FNetBitReader& Payload)
	{
		const uint32 ObjectIndex = Payload.ReadIntPacked();
		FServerChannel* Channel = State.Channels.Find(Guid);
		UObject* Object = nullptr;
		if (Channel && ObjectIndex < (uint32)Channel->Objects.Num())
		{
			Object = Channel->Objects[(int32)ObjectIndex].Get();
		}
		AActor* Actor = Channel ? Channel->Actor.Get() : nullptr;
		UFunction* Function = ReadFunction(Object, Payload);
		if (Payload.IsError())
		{
			return false;
		}
		if (!Object || !Function || !Function->HasAnyFunctionFlags(FUNC_NetServer) || !IsOwnedBy(Actor, State.Connection))
		{
			++Stats().RejectedRemoteCalls;
			return true;
		}
		return ReceiveCall(State, Object, Function, Payload);
	}

	// The owning client moves its pawn itself and reports where it went.
	bool HandleMove(FConnectionState& State, uint32 Guid, FNetBitReader& Payload)
	{
		FVector Location;
		FRotator Rotation;
		Payload << Location.X << Location.Y << Location.Z << Rotation.Pitch << Rotation.Yaw << Rotation.Roll;
		if (Payload.IsError() || Location.ContainsNaN() || Rotation.ContainsNaN())
		{
			return false;
		}
		FServerChannel* Channel = State.Channels.Find(Guid);
		APawn* Pawn = Channel ? Cast<APawn>(Channel->Actor.Get()) : nullptr;
		if (!Pawn || !IsOwnedBy(Pawn, State.Connection))
		{
			++Stats().RejectedRemoteCalls;
			return true;
		}
		Pawn->SetActorLocationAndRotation(Location, Rotation);
		if (AController* Controller = Pawn->GetController())
		{
			Controller->SetControlRotation(Rotation);
		}
		return true;
	}

	FVector SentOwnLocation = FVector::ZeroVector;
	FRotator SentOwnRotation = FRotator::ZeroRotator;
	TWeakObjectPtr<APawn> SentOwnPawn;

	// Client: the local player's pawn reports its movement (unreliably; the next report repairs a loss).
	void SendOwnMovement(FConnectionState& State)
	{
		UWorld* W = World();
		UGameInstance* GameInstance = W ? W->GetGameInstance() : nullptr;
		ULocalPlayer* Local = GameInstance ? GameInstance->GetLocalPlayerByIndex(0) : nullptr;
		APlayerController* PC = Local ? Local->PlayerController : nullptr;
		APawn* Pawn = PC ? PC->GetPawn() : nullptr;
		if (!Pawn || Pawn->GetLocalRole() != ROLE_AutonomousProxy)
		{
			return;
		}
		const FVector Location = Pawn->GetActorLocation();
		const FRotator Rotation = PC->GetControlRotation();
		if (SentOwnPawn.Get() == Pawn && Location == SentOwnLocation && Rotation == SentOwnRotation)
		{
			return;
		}
		uint32 Guid = 0;
		for (const auto& Pair : ClientChannels)
		{
			if (Pair.Value.Actor.Get() == Pawn)
			{
				Guid = Pair.Key;
			}
		}
		if (!Guid)
		{
			return;
		}
		SentOwnPawn = Pawn;
		SentOwnLocation = Location;
		SentOwnRotation = Rotation;
		FNetBitWriter Payload;
		FVector L = Location;
		FRotator R = Rotation;
		Payload << L.X << L.Y << L.Z << R.Pitch << R.Yaw << R.Roll;
		QueueMessage(State, EMessage::Move, Guid, Payload, false);
	}

	bool HandleClientCall(FConnectionState& State, uint32 Guid, FNetBitReader& Payload)
	{
		const uint32 ObjectIndex = Payload.ReadIntPacked();
		FClientChannel* Channel = ClientChannels.Find(Guid);
		UObject* Object = nullptr;
		if (Channel && ObjectIndex < (uint32)Channel->Objects.Num())
		{
			Object = Channel->Objects[(int32)ObjectIndex].Get();
		}
		UFunction* Function = ReadFunction(Object, Payload);
		if (Payload.IsError())
		{
			return false;
		}
		if (!Object || !Function || !Function->HasAnyFunctionFlags(FUNC_NetClient | FUNC_NetMulticast))
		{
			// The actor may be gone already or not here yet; nothing to run.
			return true;
		}
		return ReceiveCall(State, Object, Function, Payload);
	}

	// ---- Client: applying the server's state ---------------------------------------------

	struct FReadValue
	{
		int32 Handle = 0;
		std::unique_ptr<FPropertyValueBuffer> Value;
		bool bUnmapped = false;
		int64 StartBit = 0;
		int64 EndBit = 0;
	};

	struct FReadDelta
	{
		int32 Handle = 0;
		TArray<uint8> Bits;
		int64 NumBits = 0;
	};

	struct FReadObject
	{
		UObject* Object = nullptr;
		TArray<FReadValue> Values;
		TArray<FReadDelta> Deltas;
		// The object's block, which pending references copy their bits from.
		TArray<uint8> Source;
	};

	bool ReadObjectState(FConnectionState& State, UObject* Object, FNetBitReader& R, FReadObject& Out)
	{
		Out.Object = Object;
		const FRepLayout& Layout = FRepLayout::Get(Object->GetClass());
		const int32 PlainCount = R.ReadCount(MaxCommandsPerObject, 1);
		for (int32 I = 0; I < PlainCount && !R.IsError(); ++I)
		{
			const uint32 Handle = R.ReadIntPacked();
			if (Handle >= (uint32)Layout.Commands.Num() || !Layout.Commands[(int32)Handle].bEnabled || Layout.Commands[(int32)Handle].bDelta)
			{
				return false;
			}
			const FRepCommand& Command = Layout.Commands[(int32)Handle];
			FReadValue& Value = Out.Values.AddDefaulted_GetRef();
			Value.Handle = (int32)Handle;
			Value.Value.reset(new FPropertyValueBuffer(Command.Property));
			State.Map->bSawUnmapped = false;
			Value.StartBit = R.GetPosBits();
			UE::Net::NetSerializeValue(Command.Property, R, State.Map.get(), Value.Value->Get());
			Value.EndBit = R.GetPosBits();
			Value.bUnmapped = State.Map->bSawUnmapped;
		}
		const int32 DeltaCount = R.ReadCount(MaxCommandsPerObject, 1);
		for (int32 I = 0; I < DeltaCount && !R.IsError(); ++I)
		{
			const uint32 Handle = R.ReadIntPacked();
			const uint64 Bits = R.ReadIntPacked64();
			if (R.IsError() || Handle >= (uint32)Layout.Commands.Num() || !Layout.Commands[(int32)Handle].bDelta ||
				!Layout.Commands[(int32)Handle].bEnabled || Bits > (uint64)R.GetBitsLeft())
			{
				return false;
			}
			FReadDelta& Delta = Out.Deltas.AddDefaulted_GetRef();
			Delta.Handle = (int32)Handle;
			Delta.NumBits = (int64)Bits;
			Delta.Bits.SetNumZeroed((int32)((Bits + 7) >> 3));
			R.SerializeBits(Delta.Bits.GetData(), (int64)Bits);
		}
		return !R.IsError();
	}

	void CallNotify(UObject* Object, const FProperty* Property, const void* OldValue)
	{
		UFunction* Function = Object->FindFunction(Property->RepNotifyFunc);
		if (!Function)
		{
			return;
		}
		const int32 Size = FMath::Max(FMath::Max((int32)Function->ParmsSize, Function->GetStructureSize()), 1);
		void* Parms = FMemory::Malloc((SIZE_T)Size, 16);
		std::memset(Parms, 0, (size_t)Size);
		Function->InitializeStruct(Parms);
		TFieldIterator<FProperty> First(Function);
		if (First && First->HasAnyPropertyFlags(CPF_Parm) && OldValue && First->SameType(Property))
		{
			First->CopyCompleteValue(First->ContainerPtrToValuePtr<void>(Parms), OldValue);
		}
		Object->ProcessEvent(Function, Parms);
		Function->DestroyStruct(Parms);
		FMemory::Free(Parms);
	}

	// Applies values read and validated before; notifications run after all values are in.
	void ApplyObjectState(FConnectionState& State, FReadObject& Read, const uint8* SourceBits)
	{
		UObject* Object = Read.Object;
		const FRepLayout& Layout = FRepLayout::Get(Object->GetClass());
		struct FNotify
		{
			const FProperty* Property;
			std::unique_ptr<FPropertyValueBuffer> Old;
		};
		std::vector<FNotify> Notifies;
		auto AddNotify = [&](const FRepCommand& Command, const void* Current, bool bChanged) {
			if (Command.Property->RepNotifyFunc.IsNone() || (!bChanged && Command.NotifyCondition != REPNOTIFY_Always))
			{
				return;
			}
			for (const FNotify& Existing : Notifies)
			{
				if (Existing.Property->RepNotifyFunc == Command.Property->RepNotifyFunc)
				{
					return;
				}
			}
			FNotify Entry;
			Entry.Property = Command.Property;
			Entry.Old.reset(new FPropertyValueBuffer(Command.Property));
			Command.Property->CopyCompleteValue(Entry.Old->Get(), Current);
			Notifies.push_back(MoveTemp(Entry));
		};
		for (FReadValue& Value : Read.Values)
		{
			const FRepCommand& Command = Layout.Commands[Value.Handle];
			void* Target = Command.Property->ContainerPtrToValuePtr<void>(Object, Command.ArrayIndex);
			const bool bChanged = !Command.Property->Identical(Target, Value.Value->Get());
			AddNotify(Command, Command.Property->ContainerPtrToValuePtr<void>(Object), bChanged);
			Command.Property->CopySingleValue(Target, Value.Value->Get());
			// Remember or forget the raw value for references that can resolve later.
			for (int32 I = Pending.Num() - 1; I >= 0; --I)
			{
				if (Pending[I].Object.Get() == Object && Pending[I].Handle == Value.Handle)
				{
					Pending.RemoveAt(I);
				}
			}
			if (Value.bUnmapped && SourceBits)
			{
				FPendingReference& Entry = Pending.AddDefaulted_GetRef();
				Entry.Object = Object;
				Entry.Handle = Value.Handle;
				Entry.NumBits = Value.EndBit - Value.StartBit;
				Entry.Bits = CopyBits(SourceBits, Value.StartBit, Entry.NumBits);
			}
		}
		for (FReadDelta& Delta : Read.Deltas)
		{
			const FRepCommand& Command = Layout.Commands[Delta.Handle];
			const FStructProperty* StructProp = CastField<FStructProperty>(Command.Property);
			FNetBitReader Reader(State.Map.get(), Delta.Bits, Delta.NumBits);
			FNetDeltaSerializeInfo Info;
			Info.Reader = &Reader;
			Info.Map = State.Map.get();
			Info.Object = Object;
			void* Target = Command.Property->ContainerPtrToValuePtr<void>(Object, Command.ArrayIndex);
			if (StructProp->Struct->GetCppStructOps()->NetDeltaSerialize(Target, Info))
			{
				AddNotify(Command, Command.Property->ContainerPtrToValuePtr<void>(Object), true);
			}
			else if (Info.bOutMalformed || Reader.IsError())
			{
				++Stats().MalformedDropped;
			}
		}
		for (FNotify& Notify : Notifies)
		{
			if (IsValid(Object))
			{
				CallNotify(Object, Notify.Property, Notify.Old->Get());
			}
		}
	}

	void RetryPendingReferences(FConnectionState& State)
	{
		if (!bNewGuidsMapped)
		{
			return;
		}
		bNewGuidsMapped = false;
		TArray<FPendingReference> Entries = MoveTemp(Pending);
		Pending.Reset();
		for (FPendingReference& Entry : Entries)
		{
			UObject* Object = Entry.Object.Get();
			if (!Object)
			{
				continue;
			}
			const FRepLayout& Layout = FRepLayout::Get(Object->GetClass());
			if (Entry.Handle >= Layout.Commands.Num())
			{
				continue;
			}
			FNetBitReader Reader(State.Map.get(), Entry.Bits, Entry.NumBits);
			FReadObject Read;
			Read.Object = Object;
			FReadValue& Value = Read.Values.AddDefaulted_GetRef();
			Value.Handle = Entry.Handle;
			Value.Value.reset(new FPropertyValueBuffer(Layout.Commands[Entry.Handle].Property));
			State.Map->bSawUnmapped = false;
			UE::Net::NetSerializeValue(Layout.Commands[Entry.Handle].Property, Reader, State.Map.get(), Value.Value->Get());
			if (Reader.IsError())
			{
				continue;
			}
			Value.bUnmapped = State.Map->bSawUnmapped;
			Value.StartBit = 0;
			Value.EndBit = Entry.NumBits;
			ApplyObjectState(State, Read, Entry.Bits.GetData());
		}
	}

	bool ReadSubobjectAnnouncements(FNetBitReader& R, TArray<uint32>& Guids, TArray<FString>& Names, TArray<FString>& Classes)
	{
		const int32 Count = R.ReadCount(MaxSubobjects, 3);
		for (int32 I = 0; I < Count && !R.IsError(); ++I)
		{
			Guids.Add(R.ReadIntPacked());
			Names.Add(UE::Net::ReadString(R));
			Classes.Add(UE::Net::ReadString(R));
		}
		return !R.IsError();
	}

	void CreateSubobjects(FClientChannel& Channel, AActor* Actor, const TArray<uint32>& Guids, const TArray<FString>& Names, const TArray<FString>& Classes)
	{
		for (int32 I = 0; I < Guids.Num(); ++I)
		{
			UObject* Object = Names[I].IsEmpty() ? nullptr : StaticFindObjectFast(nullptr, Actor, FName(*Names[I]));
			if (!Object && !Names[I].IsEmpty())
			{
				UClass* Class = Cast<UClass>(StaticFindObject(UClass::StaticClass(), nullptr, *Classes[I]));
				if (Class && Class->IsChildOf(UActorComponent::StaticClass()) && !Class->HasAnyClassFlags(CLASS_Abstract))
				{
					UActorComponent* Component = NewObject<UActorComponent>(Actor, Class, FName(*Names[I]));
					if (Component && Actor->IsActorInitialized())
					{
						Component->RegisterComponent();
					}
					Object = Component;
				}
			}
			if (Object && !Object->IsA(UActorComponent::StaticClass()))
			{
				Object = nullptr;
			}
			// Unknown subobjects keep their slot so later indices still line up.
			Channel.Objects.Add(Object);
			MapGuid(Guids[I], Object);
		}
	}

	// Reads everything after the transform of an open, or the whole update; applies only once all
	// of it has parsed.
	bool ReadAndApplyChannel(FConnectionState& State, FClientChannel& Channel, AActor* Actor, FNetBitReader& R, bool bInitial)
	{
		const bool bHeader = R.ReadBit() != 0;
		uint32 Role = ROLE_SimulatedProxy;
		UObject* Owner = nullptr;
		if (bHeader)
		{
			Role = R.ReadInt(ROLE_MAX);
			State.Map->SerializeObject(R, nullptr, Owner);
		}
		const bool bMovement = R.ReadBit() != 0;
		FVector Location;
		FRotator Rotation;
		if (bMovement)
		{
			R << Location.X << Location.Y << Location.Z << Rotation.Pitch << Rotation.Yaw << Rotation.Roll;
			if (Location.ContainsNaN() || Rotation.ContainsNaN())
			{
				return false;
			}
		}
		TArray<uint32> SubGuids;
		TArray<FString> SubNames;
		TArray<FString> SubClasses;
		if (!ReadSubobjectAnnouncements(R, SubGuids, SubNames, SubClasses) || Channel.Objects.Num() + SubGuids.Num() > MaxSubobjects + 1)
		{
			return false;
		}
		// Subobjects exist before their state is read: the state names them by index.
		CreateSubobjects(Channel, Actor, SubGuids, SubNames, SubClasses);
		const int32 Count = R.ReadCount(MaxObjectsPerMessage, 2);
		TArray<FReadObject> Reads;
		Reads.Reserve(Count);
		for (int32 I = 0; I < Count && !R.IsError(); ++I)
		{
			const uint32 Index = R.ReadIntPacked();
			const uint64 Bits = R.ReadIntPacked64();
			if (R.IsError() || Index >= (uint32)Channel.Objects.Num() || Bits > (uint64)R.GetBitsLeft())
			{
				return false;
			}
			FReadObject& Read = Reads.AddDefaulted_GetRef();
			Read.Source.SetNumZeroed((int32)((Bits + 7) >> 3));
			R.SerializeBits(Read.Source.GetData(), (int64)Bits);
			UObject* Object = Channel.Objects[(int32)Index].Get();
			if (!Object)
			{
				// A subobject this machine could not make: its state is skipped.
				Reads.Pop();
				continue;
			}
			FNetBitReader Block(State.Map.get(), Read.Source.GetData(), (int64)Bits);
			if (!ReadObjectState(State, Object, Block, Read) || !Block.AtEnd())
			{
				return false;
			}
		}
		if (R.IsError())
		{
			return false;
		}
		if (bHeader)
		{
			if (Owner && !Owner->IsA(AActor::StaticClass()))
			{
				Owner = nullptr;
			}
			Actor->SetRole((ENetRole)Role);
			Actor->SetRemoteRoleForBackwardsCompat(ROLE_Authority);
			if (Actor->GetOwner() != Owner)
			{
				Actor->SetOwner(static_cast<AActor*>(Owner));
			}
			LinkLocalPlayer(Actor);
		}
		if (bMovement && Actor->GetLocalRole() != ROLE_AutonomousProxy)
		{
			Actor->SetActorLocationAndRotation(Location, Rotation);
		}
		for (FReadObject& Read : Reads)
		{
			ApplyObjectState(State, Read, Read.Source.GetData());
		}
		return true;
	}

	// A client's own controller and pawn arrive as autonomous proxies: tie them to the local player.
	void LinkLocalPlayer(AActor* Actor)
	{
		UWorld* W = World();
		UGameInstance* GameInstance = W ? W->GetGameInstance() : nullptr;
		if (APlayerController* PC = Cast<APlayerController>(Actor))
		{
			if (PC->GetLocalRole() == ROLE_AutonomousProxy && GameInstance && GameInstance->GetNumLocalPlayers() > 0)
			{
				ULocalPlayer* Local = GameInstance->GetLocalPlayerByIndex(0);
				if (Local && Local->PlayerController != PC)
				{
					Local->SwitchController(PC);
				}
			}
		}
		if (APawn* Pawn = Cast<APawn>(Actor))
		{
			APlayerController* PC = Cast<APlayerController>(Pawn->GetOwner());
			if (PC && PC->GetLocalRole() == ROLE_AutonomousProxy && PC->GetPawn() != Pawn)
			{
				Pawn->Controller = PC;
				PC->SetPawn(Pawn);
				if (PC->IsLocalController())
				{
					Pawn->PawnClientRestart();
				}
			}
		}
	}

	bool HandleOpen(FConnectionState& State, uint32 Guid, FNetBitReader& R)
	{
		UWorld* W = World();
		if (!W || Guid == 0)
		{
			return false;
		}
		const bool bStartup = R.ReadBit() != 0;
		const FString ClassPath = UE::Net::ReadString(R);
		const FString Name = UE::Net::ReadString(R);
		FVector Location;
		FRotator Rotation;
		R << Location.X << Location.Y << Location.Z << Rotation.Pitch << Rotation.Yaw << Rotation.Roll;
		if (R.IsError())
		{
			return false;
		}
		if (FClientChannel* Existing = ClientChannels.Find(Guid))
		{
			// Opened twice: treat as an update of what is there.
			AActor* Actor = Existing->Actor.Get();
			return Actor && ReadAndApplyChannel(State, *Existing, Actor, R, true);
		}
		if (ClientChannels.Num() >= MaxClientChannels)
		{
			return false;
		}
		AActor* Actor = nullptr;
		bool bSpawned = false;
		if (bStartup)
		{
			Actor = FindLevelActor(W, Name);
			if (Actor && Actor->GetClass()->GetPathName() != ClassPath)
			{
				Actor = nullptr;
			}
		}
		// A level actor this world lacks is made like a spawned one.
		if (!Actor)
		{
			UClass* Class = Cast<UClass>(StaticFindObject(UClass::StaticClass(), nullptr, *ClassPath));
			if (!Class || !Class->IsChildOf(AActor::StaticClass()) || Class->HasAnyClassFlags(CLASS_Abstract))
			{
				return false;
			}
			if (Class->IsChildOf(AGameModeBase::StaticClass()))
			{
				return false;
			}
			const FTransform Transform(Rotation, Location);
			FActorSpawnParameters Params;
			if (!Name.IsEmpty() && !StaticFindObjectFast(nullptr, W->PersistentLevel, FName(*Name)))
			{
				Params.Name = FName(*Name);
			}
			Params.bDeferConstruction = true;
			Params.ObjectFlags = RF_Transient;
			Actor = W->SpawnActor(Class, &Transform, Params);
			bSpawned = Actor != nullptr;
		}
		if (!Actor)
		{
			return false;
		}
		FClientChannel& Channel = ClientChannels.Add(Guid, FClientChannel());
		Channel.Guid = Guid;
		Channel.Actor = Actor;
		Channel.Objects.Add(Actor);
		MapGuid(Guid, Actor);
		Actor->SetRole(ROLE_SimulatedProxy);
		Actor->SetRemoteRoleForBackwardsCompat(ROLE_Authority);
		if (!bSpawned)
		{
			Actor->SetActorLocationAndRotation(Location, Rotation);
		}
		const bool bOk = ReadAndApplyChannel(State, Channel, Actor, R, true);
		if (AGameStateBase* GameState = Cast<AGameStateBase>(Actor))
		{
			W->SetGameState(GameState);
			ApplyTimeDelta();
		}
		if (bSpawned)
		{
			Actor->FinishSpawning(FTransform(Rotation, Location));
			for (UActorComponent* Component : Actor->GetComponentsInOrder())
			{
				if (Component && !Component->IsRegistered())
				{
					Component->RegisterComponent();
				}
			}
			LinkLocalPlayer(Actor);
		}
		return bOk;
	}

	bool HandleUpdate(FConnectionState& State, uint32 Guid, FNetBitReader& R)
	{
		FClientChannel* Channel = ClientChannels.Find(Guid);
		AActor* Actor = Channel ? Channel->Actor.Get() : nullptr;
		if (!Actor)
		{
			// Possible after the client destroyed its copy locally; nothing to apply.
			return Channel != nullptr;
		}
		return ReadAndApplyChannel(State, *Channel, Actor, R, false);
	}

	bool HandleClose(uint32 Guid)
	{
		FClientChannel* Channel = ClientChannels.Find(Guid);
		if (!Channel)
		{
			return true;
		}
		AActor* Actor = Channel->Actor.Get();
		ClientChannels.Remove(Guid);
		ObjectOf.Remove(Guid);
		if (Actor && !Actor->IsActorBeingDestroyed())
		{
			if (UWorld* W = World())
			{
				W->DestroyActor(Actor);
			}
		}
		return true;
	}
};

// ---------------------------------------------------------------------------------------------

bool FNetPackageMap::SerializeObject(FArchive& Ar, UClass* InClass, UObject*& Obj)
{
	if (Ar.IsSaving())
	{
		FNetBitWriter* W = dynamic_cast<FNetBitWriter*>(&Ar);
		if (!W)
		{
			return false;
		}
		if (!Impl->Driver->IsServer())
		{
			// A client names objects by the ids the server gave them.
			uint32 Guid = 0;
			for (const auto& Pair : Impl->ObjectOf)
			{
				if (Obj && Pair.Value.Get() == Obj)
				{
					Guid = Pair.Key;
					break;
				}
			}
			W->WriteIntPacked(Guid);
			if (Guid)
			{
				W->WriteBit(0);
			}
			return true;
		}
		bool bStable = false;
		const uint32 Guid = Impl->GuidForReference(Obj, bStable);
		W->WriteIntPacked(Guid);
		if (Guid)
		{
			const bool bExport = bStable && !State->Exported.Contains(Guid);
			W->WriteBit(bExport);
			if (bExport)
			{
				const FGuidEntry& Entry = Impl->Guids[Guid];
				W->WriteBit(Entry.Kind == EPathKind::Level);
				UE::Net::WriteString(*W, Entry.Path);
				State->Exported.Add(Guid);
			}
		}
		return true;
	}
	FNetBitReader* R = dynamic_cast<FNetBitReader*>(&Ar);
	Obj = nullptr;
	if (!R)
	{
		return false;
	}
	const uint32 Guid = R->ReadIntPacked();
	if (R->IsError() || Guid == 0)
	{
		return !R->IsError();
	}
	const bool bExport = R->ReadBit() != 0;
	if (bExport)
	{
		const bool bLevel = R->ReadBit() != 0;
		const FString Path = UE::Net::ReadString(*R);
		if (R->IsError())
		{
			return false;
		}
		if (!Impl->Driver->IsServer())
		{
			Impl->MapGuid(Guid, Impl->ResolvePath(bLevel ? EPathKind::Level : EPathKind::Asset, Path));
		}
	}
	if (Impl->Driver->IsServer())
	{
		const FGuidEntry* Entry = Impl->Guids.Find(Guid);
		Obj = Entry ? Entry->Object.Get() : nullptr;
	}
	else
	{
		Obj = Impl->FindByGuid(Guid);
	}
	if (!Obj)
	{
		bSawUnmapped = true;
	}
	return true;
}

// ---------------------------------------------------------------------------------------------

UNetConnection::UNetConnection()
{
}

UNetDriver::UNetDriver()
{
}

UNetDriver::~UNetDriver()
{
	delete Impl;
	Impl = nullptr;
}

UNetDriver* UNetDriver::FindForWorld(const UWorld* InWorld)
{
	UNetDriver** Found = InWorld ? DriversByWorld().Find(InWorld) : nullptr;
	return Found ? *Found : nullptr;
}

bool UNetDriver::InitListen(UWorld* InWorld, TSharedPtr<INetTransport> InTransport, FString& OutError)
{
	if (!InWorld || !InTransport.IsValid() || World)
	{
		OutError = TEXT("A listening driver needs a world and a transport, once");
		return false;
	}
	World = InWorld;
	Transport = InTransport;
	bIsServer = true;
	Impl = new FImpl(this);
	if (World->GetNetMode() != NM_DedicatedServer)
	{
		World->SetNetMode(NM_ListenServer);
	}
	for (ULevel* Level : World->GetLevels())
	{
		for (AActor* Actor : Level ? Level->Actors : TArray<AActor*>())
		{
			// Game framework actors (game mode, state, players) are made at run time, not by the map.
			if (Actor && !Actor->HasAnyFlags(RF_Transient))
			{
				Impl->StartupActors.Add(TWeakObjectPtr<AActor>(Actor));
				if (Actor->GetIsReplicated())
				{
					Impl->ReplicatedStartupNames.Add(TWeakObjectPtr<AActor>(Actor), Actor->GetName());
				}
			}
		}
	}
	DriversByWorld().Add(World, this);
	return true;
}

bool UNetDriver::InitConnect(UWorld* InWorld, TSharedPtr<INetTransport> InTransport, int32 ServerAddress, FString& OutError)
{
	if (!InWorld || !InTransport.IsValid() || World)
	{
		OutError = TEXT("A connecting driver needs a world and a transport, once");
		return false;
	}
	World = InWorld;
	Transport = InTransport;
	bIsServer = false;
	Impl = new FImpl(this);
	World->SetNetMode(NM_Client);
	// Replicated level actors belong to the server from now on; the rest stay this world's own.
	Impl->HandOverLevelActors();
	FConnectionState* State = Impl->AddConnection(ServerAddress);
	ServerConnection = State->Connection;
	Impl->SendControl(*State, EControl::Hello, true);
	DriversByWorld().Add(World, this);
	return true;
}

void UNetDriver::Shutdown()
{
	if (!Impl)
	{
		return;
	}
	if (!bIsServer && ServerConnection && !ServerConnection->bClosed)
	{
		if (FConnectionState* State = Impl->StateOf(ServerConnection))
		{
			Impl->SendControl(*State, EControl::Bye, false);
			Impl->FlushConnection(*State);
		}
	}
	for (auto& State : Impl->States)
	{
		if (bIsServer)
		{
			Impl->CloseServerConnection(*State);
		}
		else
		{
			State->Connection->bClosed = true;
			State->Connection->RemoveFromRoot();
		}
	}
	Impl->States.Reset();
	ClientConnections.Reset();
	ServerConnection = nullptr;
	if (World)
	{
		DriversByWorld().Remove(World);
	}
	World = nullptr;
}

void UNetDriver::CloseConnection(UNetConnection* Connection)
{
	FConnectionState* State = Impl ? Impl->StateOf(Connection) : nullptr;
	if (!State)
	{
		return;
	}
	if (bIsServer)
	{
		Impl->CloseServerConnection(*State);
	}
	else
	{
		Shutdown();
	}
}

double UNetDriver::GetRoundTripSeconds() const
{
	if (!Impl || Impl->States.Num() == 0)
	{
		return 0.0;
	}
	return Impl->States[0]->RoundTrip;
}

void UNetDriver::ReceiveDatagram(int32 FromAddress, const uint8* Data, int32 NumBytes)
{
	if (!Impl || !Data || NumBytes <= 0)
	{
		return;
	}
	FConnectionState* State = Impl->StateOfAddress(FromAddress);
	if (!State)
	{
		if (!bIsServer)
		{
			return;
		}
		// A new peer is kept only when its first datagram says hello.
		State = Impl->AddConnection(FromAddress);
		Impl->ReceivePacket(*State, Data, NumBytes);
		if (!State->bLoggedIn)
		{
			State->Connection->bClosed = true;
			State->Connection->RemoveFromRoot();
			Impl->States.Pop();
			return;
		}
		ClientConnections.Add(State->Connection);
		return;
	}
	Impl->ReceivePacket(*State, Data, NumBytes);
	if (!bIsServer)
	{
		Impl->RetryPendingReferences(*State);
	}
}

void UNetDriver::SealDatagram(TArray<uint8>& Bytes)
{
	// A checksum keeps stray or corrupted datagrams from being taken for the peer's.
	const uint32 Crc = FCrc::MemCrc32(Bytes.GetData(), Bytes.Num());
	Bytes.Append({(uint8)Crc, (uint8)(Crc >> 8), (uint8)(Crc >> 16), (uint8)(Crc >> 24)});
}

void UNetDriver::TickDispatch(float DeltaSeconds)
{
	if (!Impl || !Transport.IsValid())
	{
		return;
	}
	Impl->Now += DeltaSeconds;
	if (!bIsServer)
	{
		Impl->HandOverLevelActors();
	}
	Transport->Receive([this](int32 From, const TArray<uint8>& Datagram) { ReceiveDatagram(From, Datagram.GetData(), Datagram.Num()); });
	// Forget connections that closed, once nothing refers to them any more.
	for (int32 I = Impl->States.Num() - 1; I >= 0; --I)
	{
		if (Impl->States[I]->Connection->bClosed && bIsServer)
		{
			Impl->States.RemoveAt(I);
		}
	}
}

void UNetDriver::TickFlush(float DeltaSeconds)
{
	if (!Impl || !Transport.IsValid())
	{
		return;
	}
	if (bIsServer)
	{
		Impl->ServerReplicate();
	}
	else if (ServerConnection && bJoined)
	{
		if (FConnectionState* State = Impl->StateOf(ServerConnection))
		{
			Impl->SendOwnMovement(*State);
		}
	}
	for (auto& State : Impl->States)
	{
		Impl->FlushConnection(*State);
	}
}

void UNetDriver::ForceNetUpdate(AActor* Actor)
{
	if (Impl && Actor)
	{
		Impl->NextUpdateTime.Add(TWeakObjectPtr<AActor>(Actor), 0.0);
	}
}

int32 UNetDriver::GetFunctionCallspaceFor(UObject* Object, UFunction* Function)
{
	if (!Function || !Function->HasAnyFunctionFlags(FUNC_Net) || !Impl)
	{
		return FunctionCallspace::Local;
	}
	AActor* Actor = ActorOf(Object);
	if (!Actor)
	{
		return FunctionCallspace::Local;
	}
	if (bIsServer)
	{
		if (Function->HasAnyFunctionFlags(FUNC_NetMulticast))
		{
			return Actor->GetIsReplicated() ? (FunctionCallspace::Local | FunctionCallspace::Remote) : FunctionCallspace::Local;
		}
		if (Function->HasAnyFunctionFlags(FUNC_NetClient))
		{
			UPlayer* Player = Actor->GetNetOwningPlayer();
			if (Cast<UNetConnection>(Player))
			{
				return Actor->GetIsReplicated() ? FunctionCallspace::Remote : FunctionCallspace::Absorbed;
			}
			return Player ? FunctionCallspace::Local : FunctionCallspace::Absorbed;
		}
		return FunctionCallspace::Local;
	}
	// Client.
	if (Function->HasAnyFunctionFlags(FUNC_NetServer))
	{
		if (Actor->GetLocalRole() == ROLE_Authority)
		{
			// An actor of this client's own (not replicated) runs its server functions itself.
			return FunctionCallspace::Local;
		}
		const AActor* NetOwner = Actor->GetNetOwner();
		const bool bOwned = NetOwner && NetOwner->GetLocalRole() == ROLE_AutonomousProxy;
		if (bOwned || bSendUnownedServerCalls)
		{
			return FunctionCallspace::Remote;
		}
		++Stats.AbsorbedRemoteCalls;
		return FunctionCallspace::Absorbed;
	}
	return FunctionCallspace::Local;
}

void UNetDriver::ProcessRemoteFunction(UObject* Object, UFunction* Function, void* Parms)
{
	AActor* Actor = ActorOf(Object);
	if (!Impl || !Actor || !Function)
	{
		return;
	}
	const bool bReliable = Function->HasAnyFunctionFlags(FUNC_NetReliable);
	if (!bIsServer)
	{
		FConnectionState* State = ServerConnection ? Impl->StateOf(ServerConnection) : nullptr;
		if (!State)
		{
			return;
		}
		uint32 Guid = 0;
		uint32 Index = 0;
		for (const auto& Pair : Impl->ClientChannels)
		{
			const FClientChannel& Channel = Pair.Value;
			for (int32 I = 0; I < Channel.Objects.Num(); ++I)
			{
				if (Channel.Objects[I].Get() == Object)
				{
					Guid = Pair.Key;
					Index = (uint32)I;
				}
			}
		}
		if (!Guid)
		{
			++Stats.AbsorbedRemoteCalls;
			return;
		}
		FNetBitWriter W(State->Map.get());
		W.WriteIntPacked(Index);
		if (Impl->WriteCallBody(*State, Function, Parms, W))
		{
			Impl->QueueMessage(*State, EMessage::Call, Guid, W, bReliable);
		}
		return;
	}
	// Server: the call is written now (its parameters are this moment's), addressed at flush.
	auto QueueFor = [&](FConnectionState& State) {
		if (State.Connection->bClosed || !State.bLoggedIn || !Impl->IsRelevant(Actor, State))
		{
			return;
		}
		FConnectionState::FQueuedCall Call;
		Call.Actor = Actor;
		Call.Target = Object;
		Call.bReliable = bReliable;
		Call.Body.PackageMap = State.Map.get();
		if (Impl->WriteCallBody(State, Function, Parms, Call.Body))
		{
			State.QueuedCalls.push_back(MoveTemp(Call));
		}
	};
	if (Function->HasAnyFunctionFlags(FUNC_NetMulticast))
	{
		for (auto& State : Impl->States)
		{
			QueueFor(*State);
		}
	}
	else if (Function->HasAnyFunctionFlags(FUNC_NetClient))
	{
		if (FConnectionState* State = Impl->StateOf(Cast<UNetConnection>(Actor->GetNetOwningPlayer())))
		{
			QueueFor(*State);
		}
	}
}

// ---------------------------------------------------------------------------------------------

UWorld* UNetDriver::LoadMapForNetMode(UGameInstance* GameInstance, const FString& MapName, ENetMode NetMode, int32 InstanceId, FString& OutError)
{
	FWorldContext* Context = GameInstance ? GameInstance->GetWorldContext() : nullptr;
	if (!Context)
	{
		OutError = TEXT("The game instance has no world context");
		return nullptr;
	}
	FString PackageName;
	FString Filename;
	FTextAssetDocument Document;
	if (!FMapLoader::ResolveMapPackage(MapName, PackageName, Filename, OutError) || !FMapLoader::ParseMap(Filename, Document, OutError))
	{
		return nullptr;
	}
	if (UWorld* Old = Context->World())
	{
		Old->DestroyWorld(false, EEndPlayReason::LevelTransition);
		Context->SetCurrentWorld(nullptr);
	}
	UPackage* Package = CreatePackage(*FMapLoader::MakeWorldPackageName(PackageName, InstanceId));
	const FName WorldName(*FPackageName::GetShortName(PackageName));
	UWorld* NewWorld = UWorld::CreateWorld(Context->WorldType, false, WorldName, Package, true, GameInstance);
	NewWorld->PIEInstanceID = InstanceId;
	NewWorld->SetNetMode(NetMode);
	Context->SetCurrentWorld(NewWorld);
	TArray<FString> Warnings;
	if (!FMapLoader::SpawnActors(NewWorld, NewWorld->PersistentLevel, Document, Warnings, OutError))
	{
		NewWorld->DestroyWorld(false, EEndPlayReason::Quit);
		Context->SetCurrentWorld(nullptr);
		return nullptr;
	}
	for (const FString& Warning : Warnings)
	{
		UE_LOG(LogTemp, Warning, TEXT("%s"), *Warning);
	}
	if (NetMode != NM_Client)
	{
		NewWorld->SetGameMode();
	}
	NewWorld->InitializeActorsForPlay();
	if (NetMode == NM_Client)
	{
		return NewWorld;
	}
	if (NetMode != NM_DedicatedServer)
	{
		for (ULocalPlayer* Player : GameInstance->GetLocalPlayers())
		{
			FString PlayerError;
			if (Player && !Player->SpawnPlayActor(MapName, PlayerError, NewWorld))
			{
				UE_LOG(LogTemp, Warning, TEXT("%s"), *PlayerError);
			}
		}
	}
	NewWorld->BeginPlay();
	return NewWorld;
}
