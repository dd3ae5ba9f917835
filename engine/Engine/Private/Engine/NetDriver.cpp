// The net driver's public face: starting a listen server or a client, ticking, closing
// connections, the call space of functions and travel to a map by net mode.
#include "Engine/NetDriverInternal.h"

// Finds closed connections too, unlike StateOfAddress.
FConnectionState* UNetDriver::FImpl::StateOf(UNetConnection* Connection)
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

// Skips closed connections, so a peer that comes back from the same address before its old state
// is forgotten counts as new.
FConnectionState* UNetDriver::FImpl::StateOfAddress(int32 Address)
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

FConnectionState* UNetDriver::FImpl::AddConnection(int32 Address)
{
	UNetConnection* Connection = NewObject<UNetConnection>(GetTransientPackage(), UNetConnection::StaticClass());
	// The garbage collector does not see the pointer held in the state, so the connection is
	// rooted. Each path that drops a connection has to unroot it.
	Connection->AddToRoot();
	Connection->Driver = Driver;
	Connection->RemoteAddress = Address;
	std::unique_ptr<FConnectionState> State(new FConnectionState());
	State->Connection = Connection;
	// Both times start at the driver's clock and not at zero, so a late joiner does not seem
	// silent since the driver began.
	State->LastReceived = Now;
	State->LastSparedSend = Now;
	// The map keeps a raw pointer to the state. The state has its own heap allocation, so that
	// pointer stays good when States grows.
	State->Map.reset(new FNetPackageMap(this, State.get()));
	FConnectionState* Raw = State.get();
	States.Add(MoveTemp(State));
	return Raw;
}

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
	// A set World marks the driver as already in use.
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
					// The name is copied now, so it stays known when the weak pointer no longer
					// resolves.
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
	// A server makes a connection only for a first datagram that says hello, so this goes out
	// before anything else.
	Impl->SendControl(*State, EControl::Hello, true);
	DriversByWorld().Add(World, this);
	return true;
}

// Impl stays allocated until the destructor. A second call finds no states and no world, and
// changes nothing.
void UNetDriver::Shutdown()
{
	if (!Impl)
	{
		return;
	}
	if (!bIsServer && ServerConnection && !ServerConnection->bClosed)
	{
		// The goodbye is flushed at once because the state is dropped below and no later TickFlush
		// could send it.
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

// A server drops just this peer, and TickDispatch forgets its state later. A client has only its
// server, so closing that connection shuts the whole driver down.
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
	// On a client the first state is the server; on a server it is merely the first peer in the
	// list.
	return Impl->States[0]->RoundTrip;
}

int64 UNetDriver::GetBytesHeld() const
{
	int64 Bytes = 0;
	// Testing Impl in the loop condition makes a driver that was not started report 0.
	for (int32 I = 0; Impl && I < Impl->States.Num(); ++I)
	{
		Bytes += Impl->States[I]->UnackedBytes + Impl->States[I]->WaitingBytes;
	}
	return Bytes;
}

// Finds the connection by the sender's address. A client ignores strangers; a server lets one in
// only if its first datagram is a hello and handling it logs the peer in.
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
		// A new peer is kept only when its first datagram says hello and there is room: until
		// then nothing is made for it.
		FParsedDatagram Datagram;
		const bool bParsed = FImpl::ParseDatagram(Data, NumBytes, Datagram);
		if (!bParsed || !FImpl::IsHello(Data, Datagram))
		{
			// A well-formed datagram that is no hello may come from a client that missed the last
			// travel. TellTravelAgain gets to answer it, and the datagram counts as dropped only
			// when that declines.
			if (!bParsed || !Impl->TellTravelAgain(FromAddress))
			{
				++Stats.MalformedDropped;
			}
			return;
		}
		// A client told of the last travel is back.
		TravelAddresses.RemoveSwap(FromAddress);
		// The limit is tested before AddConnection, so a refused peer leaves no state behind.
		if (ClientConnections.Num() >= MaxConnections)
		{
			Impl->RefuseStranger(FromAddress);
			return;
		}
		State = Impl->AddConnection(FromAddress);
		Impl->ReceivePacket(*State, Data, NumBytes);
		if (!State->bLoggedIn)
		{
			State->Connection->bClosed = true;
			State->Connection->RemoveFromRoot();
			// Pop relies on the state added above still being the last one.
			Impl->States.Pop();
			return;
		}
		ClientConnections.Add(State->Connection);
		return;
	}
	Impl->ReceivePacket(*State, Data, NumBytes);
	if (!bIsServer)
	{
		// The packet may have announced objects that earlier values were waiting for, so these are
		// retried once it is fully handled.
		Impl->RetryPendingReferences(*State);
	}
}

void UNetDriver::SealDatagram(TArray<uint8>& Bytes)
{
	// A checksum keeps stray or corrupted datagrams from being taken for the peer's.
	const uint32 Crc = FCrc::MemCrc32(Bytes.GetData(), Bytes.Num());
	// The checksum goes last, low byte first: 0x11223344 is appended as 44 33 22 11. Bytes must
	// not change afterwards, or the checksum no longer fits.
	Bytes.Append({(uint8)Crc, (uint8)(Crc >> 8), (uint8)(Crc >> 16), (uint8)(Crc >> 24)});
}

void UNetDriver::TickDispatch(float DeltaSeconds)
{
	if (!Impl || !Transport.IsValid())
	{
		return;
	}
	// The driver's clock is the sum of the deltas. It moves before receiving, so what arrives in
	// this tick is handled at the new time.
	Impl->Now += DeltaSeconds;
	if (!bIsServer)
	{
		Impl->HandOverLevelActors();
	}
	Transport->Receive([this](int32 From, const TArray<uint8>& Datagram) { ReceiveDatagram(From, Datagram.GetData(), Datagram.Num()); });
	if (bIsServer)
	{
		Impl->DropUnresponsivePeers();
	}
	// Forget connections that closed, once nothing refers to them any more.
	for (int32 I = Impl->States.Num() - 1; I >= 0; --I)
	{
		// Running from the end keeps the remaining indices right after a removal. Closing only
		// marks a server connection, and here its state is finally freed, outside the receive
		// callback.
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
	// Replication and movement come before the flush below, so what they queue can leave in the
	// same tick.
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
		// A next update time of zero makes the actor due at the next replication pass instead of
		// at its usual time.
		Impl->NextUpdateTime.Add(TWeakObjectPtr<AActor>(Actor), 0.0);
	}
}

// Decides whether a call runs here, is sent, both, or is dropped as Absorbed. A function without
// the net flag, or an object with no actor behind it, runs locally.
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
			// A client function follows the owning player: a net connection means sending it, a
			// local player such as a listen server's host means running it here, and no player
			// means dropping it.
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
		// On a client only what it controls itself has the autonomous role, so the role of the net
		// owner tells whether the actor is its own.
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
		// The call is addressed by the channel's guid and the object's place in that channel.
		// HandleOpen puts the actor first, so the actor is index 0 and its first announced
		// subobject index 1.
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
		// Zero can stand for not found because HandleOpen refuses a channel with guid 0.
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
		// Relevance is judged when the call is made: a connection for which the actor is not
		// relevant now does not get the call later.
		if (State.Connection->bClosed || !State.bLoggedIn || !Impl->IsRelevant(Actor, State))
		{
			return;
		}
		FConnectionState::FQueuedCall Call;
		Call.Actor = Actor;
		Call.Target = Object;
		Call.bReliable = bReliable;
		// Set before the body is written, since object references are written through this
		// connection's own map. That is also why each connection gets its own body.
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
		// If the owner is a local player or missing, the cast gives null, no state matches and
		// nothing is queued.
		if (FConnectionState* State = Impl->StateOf(Cast<UNetConnection>(Actor->GetNetOwningPlayer())))
		{
			QueueFor(*State);
		}
	}
}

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
	// The map is found and parsed before the old world is touched, so a wrong name or an
	// unreadable file leaves the current world running.
	if (!FMapLoader::ResolveMapPackage(MapName, PackageName, Filename, OutError) || !FMapLoader::ParseMap(Filename, Document, OutError))
	{
		return nullptr;
	}
	if (UWorld* Old = Context->World())
	{
		Old->DestroyWorld(false, EEndPlayReason::LevelTransition);
		Context->SetCurrentWorld(nullptr);
		// Travel, as UEngine::LoadMap does it: the players' controllers went with the old world, and
		// its objects go now, so a map loaded again gets its actors' own names back.
		for (ULocalPlayer* Player : GameInstance->GetLocalPlayers())
		{
			if (Player)
			{
				Player->PlayerController = nullptr;
			}
		}
		CollectGarbage(RF_NoFlags);
	}
	// The instance id goes into the package name to keep worlds of the same map in one process
	// apart.
	UPackage* Package = CreatePackage(*FMapLoader::MakeWorldPackageName(PackageName, InstanceId));
	const FName WorldName(*FPackageName::GetShortName(PackageName));
	UWorld* NewWorld = UWorld::CreateWorld(Context->WorldType, false, WorldName, Package, true, GameInstance);
	NewWorld->PIEInstanceID = InstanceId;
	// Set before the actors are spawned, so they see the right net mode from the start.
	NewWorld->SetNetMode(NetMode);
	Context->SetCurrentWorld(NewWorld);
	TArray<FString> Warnings;
	if (!FMapLoader::SpawnActors(NewWorld, NewWorld->PersistentLevel, Document, Warnings, OutError))
	{
		// The old world is already gone at this point, so a failed spawn leaves the context
		// without a world.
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
	// A client's world is returned before BeginPlay and without spawned players; its controller
	// comes from the server through replication.
	if (NetMode == NM_Client)
	{
		return NewWorld;
	}
	if (NetMode != NM_DedicatedServer)
	{
		for (ULocalPlayer* Player : GameInstance->GetLocalPlayers())
		{
			FString PlayerError;
			// A player that cannot be spawned is only logged, and the map still starts for the
			// others.
			if (Player && !Player->SpawnPlayActor(MapName, PlayerError, NewWorld))
			{
				UE_LOG(LogTemp, Warning, TEXT("%s"), *PlayerError);
			}
		}
	}
	NewWorld->BeginPlay();
	return NewWorld;
}
