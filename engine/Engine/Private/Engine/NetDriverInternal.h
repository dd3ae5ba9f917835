#pragma once

// What the net driver's sources share: the wire's message kinds and limits, the per-connection
// and per-channel records, and the driver's implementation object, whose members are defined
// by concern in NetDriver.cpp (public API), NetDriverPackageMap.cpp, NetDriverPackets.cpp,
// NetDriverServerReplication.cpp, NetDriverRemoteCalls.cpp and NetDriverClientReplication.cpp.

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

namespace VeNetDriver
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
		// The server is travelling to a map (its name follows); the client follows it there.
		Travel = 6,
		// The server has no room: it keeps nothing of the peer that said hello.
		Refused = 7,
	};

	enum class EPathKind : uint8
	{
		Asset = 0,
		Level = 1,
	};

	inline TMap<const UWorld*, UNetDriver*>& DriversByWorld()
	{
		static TMap<const UWorld*, UNetDriver*> Map;
		return Map;
	}

	inline TArray<uint8> CopyBits(const uint8* Data, int64 Start, int64 Length)
	{
		TArray<uint8> Out;
		Out.SetNumZeroed((int32)((Length + 7) >> 3));
		UE::Net::CopyBits(Data, Start, Out.GetData(), 0, Length);
		return Out;
	}

	// A level actor by name in any of the world's levels (streamed ones included).
	inline AActor* FindLevelActor(UWorld* World, const FString& Name)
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

	inline bool IsInWorld(const UObject* Object)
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

	inline AActor* ActorOf(UObject* Object)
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
	inline bool IsSentParameter(const FProperty* Property)
	{
		if (!Property->HasAnyPropertyFlags(CPF_Parm) || Property->HasAnyPropertyFlags(CPF_ReturnParm))
		{
			return false;
		}
		return !Property->HasAnyPropertyFlags(CPF_OutParm) || Property->HasAnyPropertyFlags(CPF_ConstParm);
	}

	inline void WriteTransform(FNetBitWriter& W, AActor* Actor)
	{
		FVector Location = Actor->GetActorLocation();
		FRotator Rotation = Actor->GetActorRotation();
		W << Location.X << Location.Y << Location.Z << Rotation.Pitch << Rotation.Yaw << Rotation.Roll;
	}
}

using namespace VeNetDriver;

struct FInMessage
{
	EMessage Type = EMessage::Control;
	uint32 Channel = 0;
	TArray<uint8> Payload;
	int64 PayloadBits = 0;
};

struct FOutMessage
{
	uint32 Sequence = 0;
	bool bReliable = false;
	TArray<uint8> Bits;
	int64 NumBits = 0;
	double FirstSent = -1.0;
	double LastSent = -1.0;
	// Sends after the first; each one doubles the wait before the next.
	int32 Resends = 0;
};

// One datagram's messages, parsed and checked but not yet acted on. A payload is where it lies
// in the datagram, read in place; only a message that must wait for its turn is copied out.
struct FParsedMessage
{
	bool bReliable = false;
	uint32 Sequence = 0;
	EMessage Type = EMessage::Control;
	uint32 Channel = 0;
	int64 PayloadStart = 0;
	int64 PayloadBits = 0;
};

struct FParsedDatagram
{
	// Bytes of the datagram, checksum included.
	int32 NumBytes = 0;
	uint32 Ack = 0;
	TArray<FParsedMessage> Messages;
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
	// Bytes of Unacked and of Waiting, each capped by MaxHeldBytesPerConnection.
	int64 UnackedBytes = 0;
	int64 WaitingBytes = 0;
	bool bAckOwed = false;
	double RoundTrip = 0.2;
	bool bHaveRoundTrip = false;
	// Driver time of the last datagram from the peer that parsed, and of the last one sent that
	// unreliable loss spares (reliable content or the acknowledgement alone).
	double LastReceived = 0.0;
	double LastSparedSend = 0.0;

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

	FConnectionState* StateOf(UNetConnection* Connection);
	FConnectionState* StateOfAddress(int32 Address);
	FConnectionState* AddConnection(int32 Address);

	// ---- Ids -----------------------------------------------------------------------------

	uint32 AssignGuid(UObject* Object);

	// Actors both sides have from their maps: there at the start, or in a level streamed in later.
	bool IsStartup(AActor* Actor) const;

	// Client: replicated actors of levels this world loads belong to the server.
	TSet<TWeakObjectPtr<ULevel>> KnownLevels;
	void HandOverLevelActors();

	// A name both sides can find the object by, when there is one.
	bool MakeStablePath(UObject* Object, EPathKind& OutKind, FString& OutPath);

	// Id for writing a reference, 0 when the object cannot be named on the wire.
	uint32 GuidForReference(UObject* Object, bool& bOutStable);
	UObject* ResolvePath(EPathKind Kind, const FString& Path);
	void MapGuid(uint32 Guid, UObject* Object);
	UObject* FindByGuid(uint32 Guid) const;

	// ---- Sending ---------------------------------------------------------------------------

	void QueueMessage(FConnectionState& State, EMessage Type, uint32 Channel, const FNetBitWriter& Payload, bool bReliable);
	// Closes a connection whose peer costs too much or fell silent; a server tells the peer.
	void DropConnection(FConnectionState& State, const FString& Why);
	void SendControl(FConnectionState& State, EControl Control, bool bReliable, double Value = 0.0);
	double ResendAfter(const FConnectionState& State) const;
	// The wait before Message is sent again: doubling with each resend, up to MaxResendInterval.
	double ResendInterval(const FConnectionState& State, const FOutMessage& Message) const;
	// Server: silent and unacknowledging peers go.
	void DropUnresponsivePeers();

	// Large backlogs go out over several datagrams so one loss does not cost everything.
	void SendDatagrams(FConnectionState& State, const TArray<const FOutMessage*>& ToSend, bool bReliableContent);
	void FlushConnection(FConnectionState& State);

	// ---- Receiving ---------------------------------------------------------------------------

	// Checks the checksum and parses every message; false (and nothing read) when it fails.
	static bool ParseDatagram(const uint8* Data, int32 NumBytes, FParsedDatagram& Out);
	// A stranger's datagram that opens with its hello.
	static bool IsHello(const uint8* Data, const FParsedDatagram& Datagram);
	// Server: tells a stranger there is no room, keeping nothing of it.
	void RefuseStranger(int32 Address);
	// Server: one unreliable control message to an address without a connection.
	void SendToStranger(int32 Address, const FNetBitWriter& Payload);
	// Server after a travel: answers a client of the previous driver that missed it; false when
	// Address is none of those.
	bool TellTravelAgain(int32 Address);
	FNetBitWriter TravelPayload() const;
	void ReceivePacket(FConnectionState& State, const uint8* Data, int32 NumBytes);
	void Dispatch(FConnectionState& State, EMessage Type, uint32 Channel, FNetBitReader& Payload);
	bool HandleControl(FConnectionState& State, FNetBitReader& Payload);
	bool ReceiveTravel(FNetBitReader& Payload);
	void ApplyTimeDelta();

	// ---- Server: players -----------------------------------------------------------------

	void LoginClient(FConnectionState& State);
	void CloseServerConnection(FConnectionState& State);

	// ---- Server: replication ---------------------------------------------------------------

	bool IsOwnedBy(AActor* Actor, UNetConnection* Connection) const;
	bool IsRelevant(AActor* Actor, FConnectionState& State) const;
	uint8 RoleFor(AActor* Actor, FConnectionState& State) const;
	static bool ConditionAllows(uint8 Condition, bool bInitial, bool bOwner);
	void CollectSubobjects(AActor* Actor, TArray<UObject*>& Out) const;
	void WriteSubobjectAnnouncements(FServerChannel& Channel, AActor* Actor, FNetBitWriter& W);

	// Writes the changed properties of one object; returns whether anything was written.
	bool WriteObjectState(FConnectionState& State, UObject* Object, FObjectSendState& Send, bool bInitial, bool bOwner, FNetBitWriter& Out);

	// Role, owner, new subobjects and the changed state of every object of the channel.
	bool WriteChannelUpdate(FConnectionState& State, FServerChannel& Channel, AActor* Actor, bool bInitial, FNetBitWriter& W);
	void OpenChannel(FConnectionState& State, AActor* Actor);
	void ReplicateToConnection(FConnectionState& State, const TArray<AActor*>& Actors, const TSet<AActor*>& Due);

	// Ids of objects that are gone are forgotten now and then, so long sessions do not grow.
	void PruneDeadObjects();
	int64 FlushCount = 0;
	void ServerReplicate();

	// ---- Remote calls ----------------------------------------------------------------------

	bool WriteCallBody(FConnectionState& State, UFunction* Function, void* Parms, FNetBitWriter& W);

	// Reads the parameters and runs the function on Object; false when the message is malformed.
	bool ReceiveCall(FConnectionState& State, UObject* Object, UFunction* Function, FNetBitReader& Payload);
	UFunction* ReadFunction(UObject* Object, FNetBitReader& Payload);
	// The name ReadFunction read last (its buffer reused), and what the last lookup found.
	FString CallName;
	struct FLastCall
	{
		TWeakObjectPtr<UClass> Class;
		FString Name;
		TWeakObjectPtr<UFunction> Function;
	} LastCall;
	bool HandleServerCall(FConnectionState& State, uint32 Guid, FNetBitReader& Payload);

	// The owning client moves its pawn itself and reports where it went.
	bool HandleMove(FConnectionState& State, uint32 Guid, FNetBitReader& Payload);
	FVector SentOwnLocation = FVector::ZeroVector;
	FRotator SentOwnRotation = FRotator::ZeroRotator;
	TWeakObjectPtr<APawn> SentOwnPawn;

	// Client: the local player's pawn reports its movement (unreliably; the next report repairs a loss).
	void SendOwnMovement(FConnectionState& State);
	bool HandleClientCall(FConnectionState& State, uint32 Guid, FNetBitReader& Payload);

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

	bool ReadObjectState(FConnectionState& State, UObject* Object, FNetBitReader& R, FReadObject& Out);
	void CallNotify(UObject* Object, const FProperty* Property, const void* OldValue);

	// Applies values read and validated before; notifications run after all values are in.
	void ApplyObjectState(FConnectionState& State, FReadObject& Read, const uint8* SourceBits);
	void RetryPendingReferences(FConnectionState& State);
	bool ReadSubobjectAnnouncements(FNetBitReader& R, TArray<uint32>& Guids, TArray<FString>& Names, TArray<FString>& Classes);
	void CreateSubobjects(FClientChannel& Channel, AActor* Actor, const TArray<uint32>& Guids, const TArray<FString>& Names, const TArray<FString>& Classes);

	// Reads everything after the transform of an open, or the whole update; applies only once all
	// of it has parsed.
	bool ReadAndApplyChannel(FConnectionState& State, FClientChannel& Channel, AActor* Actor, FNetBitReader& R, bool bInitial);

	// A client's own controller and pawn arrive as autonomous proxies: tie them to the local player.
	void LinkLocalPlayer(AActor* Actor);
	bool HandleOpen(FConnectionState& State, uint32 Guid, FNetBitReader& R);
	bool HandleUpdate(FConnectionState& State, uint32 Guid, FNetBitReader& R);
	bool HandleClose(uint32 Guid);
};
