#pragma once

#include "CoreMinimal.h"
#include "Templates/Function.h"
#include "Templates/SubclassOf.h"
#include "Engine/EngineTypes.h"

class UEngine;
class UWorld;
class UGameInstance;
class UNetDriver;
class APlayerController;
class AGameModeBase;
class FInProcessNetwork;

struct TESTING_API FNetSessionOptions
{
	// A listen server plays on the host too; a dedicated server has no local player.
	bool bDedicatedServer = false;
	int32 NumClients = 1;
	float FrameSeconds = 1.0f / 30.0f;
	// Network conditions (see FInProcessNetwork).
	float Delay = 0.0f;
	float UnreliableLoss = 0.0f;
	float PacketLoss = 0.0f;
	int32 Seed = 1;
	// A map to load on every machine; when empty, each machine gets an empty world that
	// PopulateWorld fills with its level actors (same names on every machine).
	FString MapName;
	TFunction<void(UWorld*)> PopulateWorld;
	// Game mode of an empty server world (the world settings' default otherwise).
	TSubclassOf<AGameModeBase> GameModeClass;
};

// A server and its clients in one process, each machine with its own game instance, world and
// net driver, joined by an in-process network. Step advances every machine by one frame in a
// fixed order (receive, world tick, replicate and send), so runs are deterministic.
class TESTING_API FNetSession
{
public:
	explicit FNetSession(const FNetSessionOptions& InOptions);
	~FNetSession();
	FNetSession(const FNetSession&) = delete;
	FNetSession& operator=(const FNetSession&) = delete;

	// Creates the server and the clients of the options and steps until every client has joined
	// (or MaxFrames passed; by default 300 frames plus the frames of two round trips of the
	// options' delay). False with a reason when a world cannot be made or a client did not join.
	bool Start(FString& OutError, int32 MaxFrames = -1);
	void Step(int32 Frames = 1);
	// Steps until Condition holds or MaxFrames passed; returns whether it held.
	bool StepUntil(TFunctionRef<bool()> Condition, int32 MaxFrames = 300);

	// A new client that connects now; returns its index. It joins over the next frames.
	int32 AddClient(FString& OutError);
	// The client leaves: its connection closes and its world is destroyed.
	void RemoveClient(int32 ClientIndex);

	// The server travels to MapName: it tells its clients, loads the map (the old world ends with
	// a level transition) and listens again. Each client follows when the message reaches it, in
	// the frame it arrives: it loads the map as a client and joins again. False with a reason when
	// the server cannot load the map (then nothing has changed). Needs a map session.
	bool ServerTravel(const FString& MapName, FString& OutError);
	// Server travels so far.
	int32 GetTravelCount() const { return TravelCount; }

	int32 GetNumClients() const;
	bool IsClientActive(int32 ClientIndex) const;
	UWorld* GetServerWorld() const;
	UWorld* GetClientWorld(int32 ClientIndex) const;
	UNetDriver* GetServerDriver() const;
	UNetDriver* GetClientDriver(int32 ClientIndex) const;
	// The client's controller on the server, and on the client itself.
	APlayerController* GetServerController(int32 ClientIndex) const;
	APlayerController* GetClientController(int32 ClientIndex) const;
	// The listen host's own controller (null on a dedicated server).
	APlayerController* GetHostController() const;
	FInProcessNetwork& GetNetwork() const;
	UEngine* GetEngine() const { return Engine; }

	// One line per machine: net mode, time, actors, players and traffic.
	FString GetMachineSummary(int32 MachineIndex) const;
	int32 GetNumMachines() const;
	// Total bytes all machines have sent.
	int64 GetTotalBytesSent() const;

	struct FMachine;

private:
	bool CreateMachine(bool bServer, int32 InstanceId, FString& OutError);
	void FollowTravel(FMachine& Client, const FString& MapName);
	void RenewDriver(FMachine& Machine);

	FNetSessionOptions Options;
	UEngine* Engine = nullptr;
	UEngine* PreviousEngine = nullptr;
	FInProcessNetwork* Network = nullptr;
	TArray<FMachine*> Machines;
	int32 NextInstanceId = 1;
	int32 TravelCount = 0;
};
