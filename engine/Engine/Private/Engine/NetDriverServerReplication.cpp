// Server side: logging clients in, choosing what is relevant to each connection, and
// writing channel openings and property updates.
#include "Engine/NetDriverInternal.h"

// Gives a connection its player, once. The flag is set before any work, so a repeated Hello cannot
// log in a second player.
void UNetDriver::FImpl::LoginClient(FConnectionState& State)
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
	// The controller is attached before PostLogin, so game code running there already finds the
	// connection in place.
	State.Connection->SwitchController(PC);
	GameMode->PostLogin(PC);
}

// Removes a player and everything that stood for it: pawn, player state and controller. Sends
// nothing itself; DropConnection sends the Bye beforehand.
void UNetDriver::FImpl::CloseServerConnection(FConnectionState& State)
{
	UNetConnection* Connection = State.Connection;
	if (Connection->bClosed)
	{
		return;
	}
	// Set before any game code runs, so a Logout or Destroy that leads back here returns at once,
	// and messages queued meanwhile are discarded.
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
		// The links between controller, connection and player state are cut before each object is
		// destroyed, so none is left pointing at a dying one.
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
	// Once out of the root set, the connection can be garbage collected when nothing else refers
	// to it.
	Connection->RemoveFromRoot();
}

bool UNetDriver::FImpl::IsOwnedBy(AActor* Actor, UNetConnection* Connection) const
{
	return Actor && Actor->GetNetOwningPlayer() == Connection;
}

// Decides whether a connection should have a channel for this actor. bAlwaysRelevant wins over the
// owner-only test, and a player controller without it goes only to its own client. Distance plays
// no part.
bool UNetDriver::FImpl::IsRelevant(AActor* Actor, FConnectionState& State) const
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

// The owning client drives its own controller and pawn; everything else, including other actors it
// owns, is simulated there.
uint8 UNetDriver::FImpl::RoleFor(AActor* Actor, FConnectionState& State) const
{
	if (IsOwnedBy(Actor, State.Connection) && (Actor->IsA(APlayerController::StaticClass()) || Actor->IsA(APawn::StaticClass())))
	{
		return ROLE_AutonomousProxy;
	}
	return ROLE_SimulatedProxy;
}

// Maps a property's condition to a yes or no for this connection. bInitial is true for a channel
// opening and for a newly announced component. An unlisted condition withholds the property.
bool UNetDriver::FImpl::ConditionAllows(uint8 Condition, bool bInitial, bool bOwner)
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

void UNetDriver::FImpl::CollectSubobjects(AActor* Actor, TArray<UObject*>& Out) const
{
	for (UActorComponent* Component : Actor->GetComponentsInOrder())
	{
		if (Component && Component->GetIsReplicated() && !Component->IsPendingKill() && !Component->IsBeingDestroyed())
		{
			Out.Add(Component);
		}
	}
}

// Tells the client about components it has not heard of, with guid, name and class. Later messages
// refer to an object by its index in Channel.Objects, so entries are only appended, never removed
// or reordered.
void UNetDriver::FImpl::WriteSubobjectAnnouncements(FServerChannel& Channel, AActor* Actor, FNetBitWriter& W)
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
		// The extra one is the actor itself, which takes index 0. Components past the limit are
		// not announced.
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
		// States runs parallel to Objects, so both must grow together.
		Channel.States.AddDefaulted();
	}
}

// Writes the properties of one object that differ from what this connection was last sent, and
// returns false with Out untouched if there are none. Plain and delta properties go into separate
// buffers because each group is preceded by its count, known only at the end.
bool UNetDriver::FImpl::WriteObjectState(FConnectionState& State, UObject* Object, FObjectSendState& Send, bool bInitial, bool bOwner, FNetBitWriter& Out)
{
	const FRepLayout& Layout = FRepLayout::Get(Object->GetClass());
	// True on the first write for this object and connection; the empty shadows then make every
	// allowed property count as changed.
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
			// The shadow stays as it was, so a change held back by its condition is still found
			// once the condition allows it, for example after a change of owner.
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
			// Delta properties are compared by their own serializer, against the state it returned
			// last time for this connection.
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
		// The shadow records what was written, not what was acknowledged. That holds because
		// openings and updates are queued as reliable messages.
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

// Writes, in order, the role and owner, the movement, new components and changed properties, each
// part led by a flag or count. The result is false when nothing changed, and the caller then
// discards W. What was sent is remembered here, so if the result is true, W must be queued.
bool UNetDriver::FImpl::WriteChannelUpdate(FConnectionState& State, FServerChannel& Channel, AActor* Actor, bool bInitial, FNetBitWriter& W)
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
		// The first report always goes; after that only a changed location or rotation does.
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
			// A dead object keeps its slot so that the indices after it stay valid.
			continue;
		}
		FNetBitWriter Body(State.Map.get());
		// With three objects known and one just announced, the new one has index 3. It is written
		// as initial, so its initial-only properties are included.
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

// Creates the channel and queues its opening with the actor's class, name, transform and full
// state. The nested update is written as initial, so it has content even if no property was
// allowed.
void UNetDriver::FImpl::OpenChannel(FConnectionState& State, AActor* Actor)
{
	const uint32 Guid = AssignGuid(Actor);
	FServerChannel& Channel = State.Channels.Add(Guid, FServerChannel());
	Channel.Guid = Guid;
	Channel.Actor = Actor;
	// The actor must be added first: index 0 means the actor itself in calls and updates.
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

// Brings one client up to date in a fixed order: openings, remote calls, property updates,
// closings, then the welcome and the server time. Should a full backlog drop the connection
// midway, QueueMessage discards the rest.
void UNetDriver::FImpl::ReplicateToConnection(FConnectionState& State, const TArray<AActor*>& Actors, const TSet<AActor*>& Due)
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
		// Only looks the guid up; a call on an actor without an open channel to this client is
		// dropped.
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
		// The receiving side reads the object index first, then the name and parameters written by
		// WriteCallBody.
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
			// Collected first and removed afterwards, as the map must not change while it is being
			// walked.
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
		// The channel number says it all, so the payload is empty.
		QueueMessage(State, EMessage::Close, Guid, W, true);
	}
	if (!State.bWelcomed)
	{
		// Reached at the end of the first pass only. Startup actors already destroyed are named
		// before the Welcome, so the client removes them before play begins.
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
		// Unreliable on purpose: a resent time would arrive stale, and another follows after the
		// interval.
		SendControl(State, EControl::ServerTime, false, ServerTime);
	}
}

void UNetDriver::FImpl::PruneDeadObjects()
{
	for (auto It = GuidOf.CreateIterator(); It; ++It)
	{
		if (!It->Key.Get())
		{
			// GuidOf and Guids mirror each other, so both entries go; this one first, while It
			// still holds the value.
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

// Runs one replication pass for all connections. The actor list and the set of due actors are
// built once and shared, so an actor's update rate is the same for each client.
void UNetDriver::FImpl::ServerReplicate()
{
	UWorld* W = World();
	if (!W)
	{
		return;
	}
	// True on every 256th call, which spreads out the cost of walking the maps.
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
			// A startup actor that is gone moves to the list of destroyed names, which clients
			// joining later receive with their welcome.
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
			// The small slack keeps rounding from pushing an update that is just due into the next
			// pass.
			if (Now + 1e-9 >= Next)
			{
				Due.Add(Actor);
				const float Frequency = Actor->NetUpdateFrequency > 0.f ? Actor->NetUpdateFrequency : 100.f;
				// A frequency of 10 makes the actor due again after 0.1 s; zero or less is treated
				// as 100, or 0.01 s.
				Next = Now + 1.0 / (double)Frequency;
			}
		}
	}
	for (auto& State : States)
	{
		ReplicateToConnection(*State, Actors, Due);
	}
}
