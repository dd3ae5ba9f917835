#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Templates/SharedPointer.h"
#include "Engine/NetConnection.h"
#include "Engine/EngineTypes.h"
#include "NetDriver.generated.h"

class AActor;
class UWorld;
class UFunction;
class INetTransport;
class UGameInstance;

// Counters a driver keeps; tests and the host read them.
struct ENGINE_API FNetDriverStats
{
	int64 BytesSent = 0;
	int64 BytesReceived = 0;
	int64 PacketsSent = 0;
	int64 PacketsReceived = 0;
	// Packets or messages that did not parse, dropped whole.
	int64 MalformedDropped = 0;
	// Parts of delta updates left out because they extend a base the receiver does not hold.
	int64 DeltaBaseMismatches = 0;
	// Server calls refused on the server: unknown target, not a server function, or an actor the
	// sending connection does not own.
	int64 RejectedRemoteCalls = 0;
	// Server calls a client did not send because its connection does not own the actor.
	int64 AbsorbedRemoteCalls = 0;
	// Reliable messages sent again after no acknowledgement came.
	int64 ReliableResends = 0;
	// Logins refused because the server had MaxConnections already.
	int64 ConnectionsRefused = 0;
	// Connections the driver closed on its own: the peer fell silent, stopped acknowledging or
	// made the connection hold more than MaxHeldBytesPerConnection.
	int64 ConnectionsDropped = 0;
};

// Joins one world to the network. A server driver listens and keeps a connection per client,
// replicating actors, properties and remote calls to each; a client driver has one connection to
// its server and builds the server's replicated actors in its own world. The owner steps it:
// TickDispatch before the world's tick (receive), TickFlush after it (replicate and send).
UCLASS(Transient, config = Engine)
class ENGINE_API UNetDriver : public UObject
{
	GENERATED_BODY()
public:
	UNetDriver();
	virtual ~UNetDriver();

	// The world becomes a listen or dedicated server (its current net mode decides; standalone
	// becomes a listen server). Actors already in the world are its level actors.
	bool InitListen(UWorld* InWorld, TSharedPtr<INetTransport> InTransport, FString& OutError);
	// The world becomes a client of the server at ServerAddress. Its level actors are matched by
	// name with the server's; play begins once the server's initial state has arrived.
	bool InitConnect(UWorld* InWorld, TSharedPtr<INetTransport> InTransport, int32 ServerAddress, FString& OutError);
	// Closes every connection and detaches from the world.
	void Shutdown();

	void TickDispatch(float DeltaSeconds);
	void TickFlush(float DeltaSeconds);

	bool IsServer() const { return bIsServer; }
	virtual UWorld* GetWorld() const override { return World; }
	// True on a client once the server's initial state has arrived and play has begun.
	bool HasJoined() const { return bJoined; }

	UNetConnection* ServerConnection = nullptr;
	TArray<UNetConnection*> ClientConnections;

	// Closes a client's connection on the server: its controller logs out and is destroyed with
	// its pawn. On a client, tells the server goodbye and closes.
	void CloseConnection(UNetConnection* Connection);

	// Server travel (NetDriverTravel.cpp). The server tells every client the map it is travelling
	// to and sends it at once; a client keeps the name until its owner takes it and follows (loads
	// the map and connects again).
	void SendTravelToClients(const FString& MapName);
	bool TakePendingTravel(FString& OutMapName);
	// The driver that takes over from Previous on the same machine after a travel. A server's next
	// driver answers a client that still speaks to the old connection, because the message was
	// lost, with the travel again, until the client joins again or AckTimeout passes. Each travel
	// has a number one above the one before (kept from driver to driver), and a client follows no
	// travel numbered at or below the last it followed, so a late repeat is not taken for a new one.
	void ContinueTravel(const UNetDriver& Previous);

	// Seconds between the server's world-time messages to each client.
	float ServerTimeUpdateInterval = 1.0f;

	// What one peer may cost ([/Script/Engine.NetDriver] in the engine config).
	// A server refuses logins beyond this many client connections.
	UPROPERTY(Config)
	int32 MaxConnections = 64;
	// A server closes a client connection that sent nothing valid for this many seconds...
	UPROPERTY(Config)
	float ConnectionTimeout = 5.0f;
	// ...and one that left a reliable message unacknowledged this long (a -NetDelay of 10 s
	// makes round trips of 20 s).
	UPROPERTY(Config)
	float AckTimeout = 30.0f;
	// A connection that sent nothing that survives unreliable loss for this long sends its
	// acknowledgement on its own, so an idle peer is not taken for a silent one.
	UPROPERTY(Config)
	float KeepAliveTime = 0.5f;
	// Bytes of reliable messages held unacknowledged, and separately of messages that arrived
	// ahead of their turn, past which the connection is closed.
	UPROPERTY(Config)
	int32 MaxHeldBytesPerConnection = 4 * 1024 * 1024;
	// Resending covers the oldest unacknowledged messages up to this many bytes (at least one
	// message); each unanswered resend of a message doubles its wait, up to MaxResendInterval.
	UPROPERTY(Config)
	int32 ResendWindowBytes = 256 * 1024;
	UPROPERTY(Config)
	float MaxResendInterval = 2.0f;
	// A client normally refuses to send server calls for actors it does not own; tests of the
	// server's own check turn this on to play a hostile client.
	bool bSendUnownedServerCalls = false;

	const FNetDriverStats& GetStats() const { return Stats; }
	void ResetStats() { Stats = FNetDriverStats(); }
	// Estimated round trip to the server (client) in seconds.
	double GetRoundTripSeconds() const;
	// Bytes held for peers: reliable messages they have not acknowledged and messages of
	// theirs that arrived ahead of their turn, over every connection.
	int64 GetBytesHeld() const;

	// The driver of a world, or null for a world without network.
	static UNetDriver* FindForWorld(const UWorld* InWorld);

	// Loads a map into the game instance's world context as a world of NetMode. A server world gets
	// its game mode, its local players' controllers and begins play; a client world only initialises
	// its actors (no game mode; play begins when the server's state arrives). InstanceId keeps the
	// packages of several copies of one map apart (-1: the map's own name).
	static UWorld* LoadMapForNetMode(UGameInstance* GameInstance, const FString& MapName, ENetMode NetMode, int32 InstanceId, FString& OutError);

	// Networking hooks of actors and components.
	int32 GetFunctionCallspaceFor(UObject* Object, UFunction* Function);
	void ProcessRemoteFunction(UObject* Object, UFunction* Function, void* Parms);
	void ForceNetUpdate(AActor* Actor);

	// Feeds one datagram as if it came from FromAddress (used by the receive path and by fuzzing).
	void ReceiveDatagram(int32 FromAddress, const uint8* Data, int32 NumBytes);
	// Appends the checksum that ends every datagram (lets fuzzing reach past the checksum test).
	static void SealDatagram(TArray<uint8>& Bytes);

	struct FImpl;

private:
	UWorld* World = nullptr;
	TSharedPtr<INetTransport> Transport;
	bool bIsServer = false;
	bool bJoined = false;
	FString PendingTravel;
	uint32 TravelNumber = 0;
	// Server: the map of its last travel and the clients told of it that have not joined again.
	FString TravelMap;
	TArray<int32> TravelAddresses;
	FNetDriverStats Stats;
	FImpl* Impl = nullptr;
	friend struct FImpl;
};
