#pragma once

#include "CoreMinimal.h"
#include "Engine/Player.h"
#include "NetConnection.generated.h"

class UNetDriver;

// One end of a link between a server and a client. On the server each client has one, and it is
// the Player of that client's player controller; a client has one to its server.
UCLASS(Transient)
class ENGINE_API UNetConnection : public UPlayer
{
	GENERATED_BODY()
public:
	UNetConnection();

	UNetDriver* Driver = nullptr;
	int32 RemoteAddress = INDEX_NONE;
	// Set once the connection has been closed; nothing is sent or accepted afterwards.
	bool bClosed = false;

	// Traffic of this connection.
	int64 BytesSent = 0;
	int64 BytesReceived = 0;
	int64 PacketsSent = 0;
	int64 PacketsReceived = 0;

	UNetDriver* GetDriver() const { return Driver; }
	APlayerController* GetPlayerController() const { return PlayerController; }
};
