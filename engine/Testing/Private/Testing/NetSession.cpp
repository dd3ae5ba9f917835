/*
 * Runs a server and its clients as separate machines inside one process, joined by a simulated
 * network. Each machine has its own game instance, world, driver and transport, while all share
 * one engine. Start creates the server first, then the clients, and steps frames until they have
 * joined; Step then moves network time, received messages, the worlds and outgoing messages on in
 * a fixed order. Entry 0 of Machines is the server and client N sits at N + 1, so entries are not
 * removed while the session lives.
 */
#include "Testing/NetSession.h"
#include "Testing/EngineContent.h"
#include "Engine/Engine.h"
#include "Engine/World.h"
#include "Engine/Level.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/NetDriver.h"
#include "Engine/NetConnection.h"
#include "Net/InProcessNetwork.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/GameStateBase.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/WorldSettings.h"
#include "UObject/Package.h"

// One simulated computer. After a client leaves, its entry stays with bActive false and its world,
// game instance and driver null.
struct FNetSession::FMachine
{
	bool bServer = false;
	bool bActive = true;
	int32 InstanceId = -1;
	UGameInstance* GameInstance = nullptr;
	UWorld* World = nullptr;
	UNetDriver* Driver = nullptr;
	TSharedPtr<INetTransport> Transport;
};

namespace
{
	const TCHAR* NetModeName(ENetMode Mode)
	{
		switch (Mode)
		{
		case NM_ListenServer: return TEXT("listen server");
		case NM_DedicatedServer: return TEXT("dedicated server");
		case NM_Client: return TEXT("client");
		default: return TEXT("standalone");
		}
	}

	const TCHAR* RoleName(ENetRole Role)
	{
		switch (Role)
		{
		case ROLE_Authority: return TEXT("authority");
		case ROLE_AutonomousProxy: return TEXT("autonomous");
		case ROLE_SimulatedProxy: return TEXT("simulated");
		default: return TEXT("none");
		}
	}
}

// Prepares the engine and the network only; the machines are made by Start.
FNetSession::FNetSession(const FNetSessionOptions& InOptions) : Options(InOptions)
{
	// The engine's fonts are there for every machine, as on the host.
	FEngineContent::Mount();
	// Kept so that the destructor can put the former engine back.
	PreviousEngine = GEngine;
	Engine = NewObject<UEngine>(GetTransientPackage(), UEngine::StaticClass());
	// Rooted because a plain pointer does not protect the engine from garbage collection.
	Engine->AddToRoot();
	Engine->Init();
	GEngine = Engine;
	Network = new FInProcessNetwork(Options.Seed);
	Network->Delay = Options.Delay;
	Network->UnreliableLoss = Options.UnreliableLoss;
	Network->PacketLoss = Options.PacketLoss;
}

FNetSession::~FNetSession()
{
	// Goes backwards, so the clients are taken down before the server. The null checks cover
	// clients that have left and machines whose setup failed halfway.
	for (int32 I = Machines.Num() - 1; I >= 0; --I)
	{
		FMachine* Machine = Machines[I];
		if (Machine->Driver)
		{
			Machine->Driver->Shutdown();
			Machine->Driver->RemoveFromRoot();
		}
		if (Machine->World)
		{
			Machine->World->DestroyWorld(false, EEndPlayReason::Quit);
			Engine->DestroyWorldContext(Machine->World);
		}
		if (Machine->GameInstance)
		{
			Machine->GameInstance->Shutdown();
		}
		delete Machine;
	}
	Machines.Reset();
	Engine->PreExit();
	Engine->RemoveFromRoot();
	GEngine = PreviousEngine;
	// Runs once the roots are gone, to collect what the session left behind. The network is
	// deleted after it and so outlives the drivers that use it.
	CollectGarbage(RF_NoFlags);
	delete Network;
}

// Builds a machine in the order its parts need each other: game instance, local player, world,
// then transport and driver. The world comes from the named map or, without a map name, is made
// empty and filled by the caller's options.
bool FNetSession::CreateMachine(bool bServer, int32 InstanceId, FString& OutError)
{
	FMachine* Machine = new FMachine();
	Machine->bServer = bServer;
	Machine->InstanceId = InstanceId;
	// Added before anything can fail, so the destructor also cleans up a machine that was only
	// partly built.
	Machines.Add(Machine);
	Machine->GameInstance = NewObject<UGameInstance>(Engine, UGameInstance::StaticClass());
	Machine->GameInstance->InitializeForWorldType(EWorldType::Game, InstanceId);
	// Clients have a local player, and so does a listen server; a dedicated server has none.
	const bool bLocalPlayer = !bServer || !Options.bDedicatedServer;
	if (bLocalPlayer)
	{
		FString Error;
		Machine->GameInstance->CreateLocalPlayer(0, Error, false);
	}
	const ENetMode Mode = bServer ? (Options.bDedicatedServer ? NM_DedicatedServer : NM_ListenServer) : NM_Client;
	if (!Options.MapName.IsEmpty())
	{
		Machine->World = UNetDriver::LoadMapForNetMode(Machine->GameInstance, Options.MapName, Mode, InstanceId, OutError);
		if (!Machine->World)
		{
			return false;
		}
	}
	else
	{
		FWorldContext* Context = Machine->GameInstance->GetWorldContext();
		if (!Context)
		{
			OutError = TEXT("No world context");
			return false;
		}
		UWorld* World = UWorld::CreateWorld(EWorldType::Game, false, FName(TEXT("NetSessionMap")), nullptr, true, Machine->GameInstance);
		World->PIEInstanceID = InstanceId;
		World->SetNetMode(Mode);
		Context->SetCurrentWorld(World);
		Machine->World = World;
		if (bServer && Options.GameModeClass.Get() && World->GetWorldSettings())
		{
			World->GetWorldSettings()->DefaultGameMode = Options.GameModeClass;
		}
		// Called for the server's world and for each client's, so the callback must tell them
		// apart by net mode if they should differ.
		if (Options.PopulateWorld)
		{
			Options.PopulateWorld(World);
		}
		// Only the server gets a game mode. The mode class was put into the world settings above,
		// before this call, and the actors are initialized after it.
		if (bServer)
		{
			World->SetGameMode();
		}
		World->InitializeActorsForPlay();
		if (bServer)
		{
			// The host's player is spawned after the actors are initialized and before play
			// begins. Clients get neither step here.
			for (ULocalPlayer* Player : Machine->GameInstance->GetLocalPlayers())
			{
				FString Error;
				if (Player && !Player->SpawnPlayActor(FString(), Error, World))
				{
					OutError = Error;
					return false;
				}
			}
			World->BeginPlay();
		}
	}
	Machine->Transport = Network->CreateEndpoint();
	Machine->Driver = NewObject<UNetDriver>(GetTransientPackage(), UNetDriver::StaticClass());
	Machine->Driver->AddToRoot();
	if (bServer)
	{
		return Machine->Driver->InitListen(Machine->World, Machine->Transport, OutError);
	}
	// Relies on the server being entry 0 with its transport already made, which is why AddClient
	// refuses to run without a server.
	return Machine->Driver->InitConnect(Machine->World, Machine->Transport, Machines[0]->Transport->GetLocalAddress(), OutError);
}

bool FNetSession::Start(FString& OutError, int32 MaxFrames)
{
	if (Machines.Num() > 0)
	{
		OutError = TEXT("The session has started already");
		return false;
	}
	if (!CreateMachine(true, -1, OutError))
	{
		return false;
	}
	for (int32 I = 0; I < Options.NumClients; ++I)
	{
		if (AddClient(OutError) == INDEX_NONE)
		{
			return false;
		}
	}
	// A negative limit asks for the default: 300 frames plus four delays' worth. With a delay of
	// 0.5 s and frames of 0.25 s that is 300 + 8 = 308. The lower bound on the frame time avoids a
	// division by zero.
	if (MaxFrames < 0)
	{
		// A hello and the server's welcome each take the delay, and the first resends wait for it.
		MaxFrames = 300 + FMath::CeilToInt(4.f * Options.Delay / FMath::Max(Options.FrameSeconds, 1e-3f));
	}
	auto Refused = [this](int32 I) {
		const UNetConnection* Connection = GetClientDriver(I)->ServerConnection;
		return !Connection || Connection->bClosed;
	};
	bool bRefused = false;
	// The condition also turns true on a refusal, to stop waiting early, and the test of bRefused
	// after the call then makes the result a failure.
	const bool bJoined = StepUntil(
		[&]() {
			bool bAll = true;
			for (int32 I = 0; I < GetNumClients(); ++I)
			{
				// Clients that have left are passed over, so they can't hold up the wait.
				if (IsClientActive(I) && !GetClientDriver(I)->HasJoined())
				{
					bRefused = bRefused || Refused(I);
					bAll = false;
				}
			}
			return bAll || bRefused;
		},
		MaxFrames) && !bRefused;
	if (!bJoined)
	{
		OutError = bRefused ? TEXT("The server closed a client's connection before it joined") : TEXT("Not every client joined in time");
	}
	return bJoined;
}

// Returns the client's index once its driver has begun to connect. It does not wait for the join,
// so step the session before using the client's controller.
int32 FNetSession::AddClient(FString& OutError)
{
	if (Machines.Num() == 0)
	{
		OutError = TEXT("No server");
		return INDEX_NONE;
	}
	if (!CreateMachine(false, NextInstanceId++, OutError))
	{
		return INDEX_NONE;
	}
	// The server takes one entry, so with two machines the new client has index 0.
	return Machines.Num() - 2;
}

// Does nothing for an unknown client or one that has left. The machine's entry stays, so the other
// clients keep their indexes.
void FNetSession::RemoveClient(int32 ClientIndex)
{
	if (!IsClientActive(ClientIndex))
	{
		return;
	}
	FMachine* Client = Machines[ClientIndex + 1];
	const int32 Address = Client->Transport->GetLocalAddress();
	Client->Driver->Shutdown();
	Client->bActive = false;
	// The goodbye may be lost on a lossy network; the server also notices the departure directly.
	UNetDriver* Server = GetServerDriver();
	// Walks a copy, since closing a connection may change the driver's own list.
	for (UNetConnection* Connection : TArray<UNetConnection*>(Server->ClientConnections))
	{
		if (Connection && Connection->RemoteAddress == Address)
		{
			Server->CloseConnection(Connection);
		}
	}
	Client->World->DestroyWorld(false, EEndPlayReason::Quit);
	Engine->DestroyWorldContext(Client->World);
	Client->World = nullptr;
	Client->GameInstance->Shutdown();
	Client->GameInstance = nullptr;
	Client->Driver->RemoveFromRoot();
	Client->Driver = nullptr;
}

// The new driver takes over the travel state before the old one is shut down. It is not yet
// attached to a world: the caller must follow with InitListen or InitConnect.
void FNetSession::RenewDriver(FMachine& Machine)
{
	// A driver serves one world: the next world gets a new one, which carries the travel on.
	UNetDriver* Next = NewObject<UNetDriver>(GetTransientPackage(), UNetDriver::StaticClass());
	Next->ContinueTravel(*Machine.Driver);
	Machine.Driver->Shutdown();
	Machine.Driver->RemoveFromRoot();
	Machine.Driver = Next;
	Machine.Driver->AddToRoot();
}

bool FNetSession::ServerTravel(const FString& MapName, FString& OutError)
{
	FMachine* Server = Machines.Num() ? Machines[0] : nullptr;
	if (!Server || Options.MapName.IsEmpty())
	{
		OutError = TEXT("Server travel needs a session that plays a map");
		return false;
	}
	// Sent before the driver is renewed, because the message has to go out over the connections
	// that the old driver still holds.
	Server->Driver->SendTravelToClients(MapName);
	RenewDriver(*Server);
	const ENetMode Mode = Options.bDedicatedServer ? NM_DedicatedServer : NM_ListenServer;
	UWorld* NewWorld = UNetDriver::LoadMapForNetMode(Server->GameInstance, MapName, Mode, Server->InstanceId, OutError);
	if (NewWorld)
	{
		// Only a map that loaded replaces the world and counts as a travel. Otherwise the driver
		// below listens on the old world again.
		Server->World = NewWorld;
		++TravelCount;
	}
	// A map that cannot be read leaves the old world running; clients that followed come back to it.
	FString ListenError;
	if (!Server->Driver->InitListen(Server->World, Server->Transport, ListenError))
	{
		OutError = ListenError;
		return false;
	}
	// False for a failed load even though the server is listening again; OutError then holds the
	// reason from the load.
	return NewWorld != nullptr;
}

void FNetSession::FollowTravel(FMachine& Client, const FString& MapName)
{
	// The old connection is gone with the server's old world; connect afresh.
	RenewDriver(Client);
	FString Error;
	if (UWorld* NewWorld = UNetDriver::LoadMapForNetMode(Client.GameInstance, MapName, NM_Client, Client.InstanceId, Error))
	{
		Client.World = NewWorld;
	}
	else
	{
		// Not fatal: the client keeps its old world and still tries to connect with it below.
		UE_LOG(LogTemp, Warning, TEXT("A client could not follow the server to %s: %s"), *MapName, *Error);
	}
	if (!Client.World || !Client.Driver->InitConnect(Client.World, Client.Transport, Machines[0]->Transport->GetLocalAddress(), Error))
	{
		UE_LOG(LogTemp, Warning, TEXT("A client could not join the server again: %s"), *Error);
	}
}

// Advances all machines by whole frames. Messages are received before the worlds tick and sent
// after, so what a world does in one frame is read by another machine in a later frame at the
// earliest.
void FNetSession::Step(int32 Frames)
{
	for (int32 Frame = 0; Frame < Frames; ++Frame)
	{
		Network->AdvanceTime(Options.FrameSeconds);
		for (FMachine* Machine : Machines)
		{
			if (Machine->bActive && Machine->Driver)
			{
				Machine->Driver->TickDispatch(Options.FrameSeconds);
				FString TravelTo;
				// Travel is handled right after the messages are read, so the client is in its new
				// world before the engine ticks. FollowTravel replaces the driver, which is why
				// the loops read it from the machine each time.
				if (!Machine->bServer && Machine->Driver->TakePendingTravel(TravelTo))
				{
					FollowTravel(*Machine, TravelTo);
				}
			}
		}
		Engine->Tick(Options.FrameSeconds);
		for (FMachine* Machine : Machines)
		{
			if (Machine->bActive && Machine->Driver)
			{
				Machine->Driver->TickFlush(Options.FrameSeconds);
			}
		}
	}
}

// Tests before each step and once more after the last, so a condition that already holds costs no
// frame, and a limit of 0 still tests once.
bool FNetSession::StepUntil(TFunctionRef<bool()> Condition, int32 MaxFrames)
{
	for (int32 I = 0; I < MaxFrames; ++I)
	{
		if (Condition())
		{
			return true;
		}
		Step();
	}
	return Condition();
}

int32 FNetSession::GetNumClients() const
{
	return Machines.Num() > 0 ? Machines.Num() - 1 : 0;
}

bool FNetSession::IsClientActive(int32 ClientIndex) const
{
	// The index is checked first, so the getters built on this return null for a bad index.
	return ClientIndex >= 0 && ClientIndex + 1 < Machines.Num() && Machines[ClientIndex + 1]->bActive;
}

UWorld* FNetSession::GetServerWorld() const
{
	return Machines.Num() ? Machines[0]->World : nullptr;
}

UWorld* FNetSession::GetClientWorld(int32 ClientIndex) const
{
	return IsClientActive(ClientIndex) ? Machines[ClientIndex + 1]->World : nullptr;
}

UNetDriver* FNetSession::GetServerDriver() const
{
	return Machines.Num() ? Machines[0]->Driver : nullptr;
}

UNetDriver* FNetSession::GetClientDriver(int32 ClientIndex) const
{
	return IsClientActive(ClientIndex) ? Machines[ClientIndex + 1]->Driver : nullptr;
}

APlayerController* FNetSession::GetServerController(int32 ClientIndex) const
{
	if (!IsClientActive(ClientIndex) || !GetServerDriver())
	{
		return nullptr;
	}
	// Connections are matched by address, because their order in the driver need not follow the
	// client indexes.
	const int32 Address = Machines[ClientIndex + 1]->Transport->GetLocalAddress();
	for (UNetConnection* Connection : GetServerDriver()->ClientConnections)
	{
		if (Connection && Connection->RemoteAddress == Address && !Connection->bClosed)
		{
			return Connection->PlayerController;
		}
	}
	return nullptr;
}

APlayerController* FNetSession::GetClientController(int32 ClientIndex) const
{
	if (!IsClientActive(ClientIndex))
	{
		return nullptr;
	}
	UGameInstance* GameInstance = Machines[ClientIndex + 1]->GameInstance;
	ULocalPlayer* Player = GameInstance ? GameInstance->GetLocalPlayerByIndex(0) : nullptr;
	return Player ? Player->PlayerController : nullptr;
}

APlayerController* FNetSession::GetHostController() const
{
	if (!Machines.Num() || Options.bDedicatedServer)
	{
		return nullptr;
	}
	ULocalPlayer* Player = Machines[0]->GameInstance->GetLocalPlayerByIndex(0);
	return Player ? Player->PlayerController : nullptr;
}

FInProcessNetwork& FNetSession::GetNetwork() const
{
	return *Network;
}

int32 FNetSession::GetNumMachines() const
{
	return Machines.Num();
}

// Adds up the drivers the machines hold now; a client that has left has none and adds 0.
int64 FNetSession::GetTotalBytesSent() const
{
	int64 Total = 0;
	for (const FMachine* Machine : Machines)
	{
		Total += Machine->Driver ? Machine->Driver->GetStats().BytesSent : 0;
	}
	return Total;
}

FString FNetSession::GetMachineSummary(int32 MachineIndex) const
{
	if (MachineIndex < 0 || MachineIndex >= Machines.Num())
	{
		return FString();
	}
	const FMachine* Machine = Machines[MachineIndex];
	// Numbers clients by machine, so the client with index 0 is printed as Client 1.
	const FString Name = MachineIndex == 0 ? FString(TEXT("Server")) : FString::Printf(TEXT("Client %d"), MachineIndex);
	if (!Machine->bActive || !Machine->World)
	{
		return FString::Printf(TEXT("%s: left"), *Name);
	}
	UWorld* World = Machine->World;
	int32 NumActors = 0;
	int32 NumReplicated = 0;
	for (ULevel* Level : World->GetLevels())
	{
		// A null level counts as an empty list. The conditional yields a copy of the array, which
		// lives as long as the loop.
		for (AActor* Actor : Level ? Level->Actors : TArray<AActor*>())
		{
			if (Actor && !Actor->IsActorBeingDestroyed())
			{
				++NumActors;
				NumReplicated += Actor->GetIsReplicated() ? 1 : 0;
			}
		}
	}
	const AGameStateBase* GameState = World->GetGameState();
	// Printed as -1.00 when the world has no game state, which sets it apart from a real time of
	// 0.
	const double ServerTime = GameState ? GameState->GetServerWorldTimeSeconds() : -1.0;
	FString Player;
	ULocalPlayer* Local = Machine->GameInstance ? Machine->GameInstance->GetLocalPlayerByIndex(0) : nullptr;
	if (APlayerController* PC = Local ? Local->PlayerController : nullptr)
	{
		APawn* Pawn = PC->GetPawn();
		Player = FString::Printf(TEXT(", player %s (%s) pawn %s (%s)"), *PC->GetName(), RoleName(PC->GetLocalRole()), Pawn ? *Pawn->GetName() : TEXT("none"),
			Pawn ? RoleName(Pawn->GetLocalRole()) : TEXT("-"));
	}
	const FNetDriverStats& Stats = Machine->Driver->GetStats();
	return FString::Printf(TEXT("%s (%s): time %.2f s, server time %.2f s, %d actors (%d replicated), %d player controllers%s, sent %lld B, received %lld B"),
		*Name, NetModeName(World->GetNetMode()), (double)World->GetTimeSeconds(), ServerTime, NumActors, NumReplicated, World->GetNumPlayerControllers(), *Player,
		(long long)Stats.BytesSent, (long long)Stats.BytesReceived);
}
