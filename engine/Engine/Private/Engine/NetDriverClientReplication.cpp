// Client side: opening channels the server announces, applying property updates with
// their notifications, and resolving references to objects that arrive later.
#include "Engine/NetDriverInternal.h"

// Reads one object's block into Out without changing the object's properties, so a bad message can
// be refused before they are touched. The block holds a counted list of plain values, each a
// handle and its value, then a counted list of deltas, each a handle, a bit length and raw bits.
bool UNetDriver::FImpl::ReadObjectState(FConnectionState& State, UObject* Object, FNetBitReader& R, FReadObject& Out)
{
	Out.Object = Object;
	const FRepLayout& Layout = FRepLayout::Get(Object->GetClass());
	const int32 PlainCount = R.ReadCount(MaxCommandsPerObject, 1);
	for (int32 I = 0; I < PlainCount && !R.IsError(); ++I)
	{
		const uint32 Handle = R.ReadIntPacked();
		// The handle comes from the network, so its range is tested before it is used as an index.
		// Disabled commands and delta commands are refused in this list.
		if (Handle >= (uint32)Layout.Commands.Num() || !Layout.Commands[(int32)Handle].bEnabled || Layout.Commands[(int32)Handle].bDelta)
		{
			return false;
		}
		const FRepCommand& Command = Layout.Commands[(int32)Handle];
		FReadValue& Value = Out.Values.AddDefaulted_GetRef();
		Value.Handle = (int32)Handle;
		Value.Value.reset(new FPropertyValueBuffer(Command.Property));
		// Cleared for each value, so that afterwards the flag speaks of this value alone. The bit
		// range noted around the read lets ApplyObjectState keep the raw bits of a value with an
		// unresolved reference.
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
		// The length is compared with what is left in the message before a buffer of that size is
		// made, so a corrupt length cannot ask for a huge allocation.
		if (R.IsError() || Handle >= (uint32)Layout.Commands.Num() || !Layout.Commands[(int32)Handle].bDelta ||
			!Layout.Commands[(int32)Handle].bEnabled || Bits > (uint64)R.GetBitsLeft())
		{
			return false;
		}
		FReadDelta& Delta = Out.Deltas.AddDefaulted_GetRef();
		Delta.Handle = (int32)Handle;
		Delta.NumBits = (int64)Bits;
		// Rounds up to whole bytes: 13 bits give (13 + 7) >> 3 = 2 bytes.
		Delta.Bits.SetNumZeroed((int32)((Bits + 7) >> 3));
		R.SerializeBits(Delta.Bits.GetData(), (int64)Bits);
	}
	return !R.IsError();
}

void UNetDriver::FImpl::CallNotify(UObject* Object, const FProperty* Property, const void* OldValue)
{
	UFunction* Function = Object->FindFunction(Property->RepNotifyFunc);
	if (!Function)
	{
		return;
	}
	// At least one byte, so a function without parameters still gets a valid block.
	const int32 Size = FMath::Max(FMath::Max((int32)Function->ParmsSize, Function->GetStructureSize()), 1);
	void* Parms = FMemory::Malloc((SIZE_T)Size, 16);
	std::memset(Parms, 0, (size_t)Size);
	Function->InitializeStruct(Parms);
	TFieldIterator<FProperty> First(Function);
	// The old value is passed only when the notify function's first parameter has the property's
	// own type; otherwise the function runs with default parameters.
	if (First && First->HasAnyPropertyFlags(CPF_Parm) && OldValue && First->SameType(Property))
	{
		First->CopyCompleteValue(First->ContainerPtrToValuePtr<void>(Parms), OldValue);
	}
	Object->ProcessEvent(Function, Parms);
	Function->DestroyStruct(Parms);
	FMemory::Free(Parms);
}

// Stores all plain values and deltas first and calls the notify functions last, so each of them
// sees the object with the whole message applied. SourceBits is the block the values were read
// from, and their bit ranges count from its start.
void UNetDriver::FImpl::ApplyObjectState(FConnectionState& State, FReadObject& Read, const uint8* SourceBits)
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
		// Properties that share a notify function cause one call, with the old value of the first
		// of them. Elements of a static array are commands of the same property, so they are
		// merged here too.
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
		// Copies the complete property, with all elements of a static array, since CallNotify
		// hands over the whole old value.
		Command.Property->CopyCompleteValue(Entry.Old->Get(), Current);
		Notifies.push_back(MoveTemp(Entry));
	};
	for (FReadValue& Value : Read.Values)
	{
		const FRepCommand& Command = Layout.Commands[Value.Handle];
		void* Target = Command.Property->ContainerPtrToValuePtr<void>(Object, Command.ArrayIndex);
		const bool bChanged = !Command.Property->Identical(Target, Value.Value->Get());
		// Must run before the copy below, or the saved old value would already be the new one.
		AddNotify(Command, Command.Property->ContainerPtrToValuePtr<void>(Object), bChanged);
		Command.Property->CopySingleValue(Target, Value.Value->Get());
		// Remember or forget the raw value for references that can resolve later.
		for (int32 I = Pending.Num() - 1; I >= 0; --I)
		{
			// A newer value replaces what was waiting under this handle; otherwise a late
			// reference could overwrite it with older data.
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
		Stats().DeltaBaseMismatches += Info.bOutBaseMismatch ? 1 : 0;
	}
	for (FNotify& Notify : Notifies)
	{
		// Tested before each call because an earlier notify may have destroyed the object.
		if (IsValid(Object))
		{
			CallNotify(Object, Notify.Property, Notify.Old->Get());
		}
	}
}

void UNetDriver::FImpl::RetryPendingReferences(FConnectionState& State)
{
	// The flag spares a pass over the waiting values when no new guid was mapped since the last
	// one.
	if (!bNewGuidsMapped)
	{
		return;
	}
	bNewGuidsMapped = false;
	// The list is moved out first because ApplyObjectState adds entries to Pending again while
	// this loop runs.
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
		// A value that still has an unresolved reference is queued again by ApplyObjectState. The
		// range from 0 to NumBits covers the whole saved copy, so nothing is lost between tries. A
		// value that changes now also triggers its notify.
		Value.bUnmapped = State.Map->bSawUnmapped;
		Value.StartBit = 0;
		Value.EndBit = Entry.NumBits;
		ApplyObjectState(State, Read, Entry.Bits.GetData());
	}
}

bool UNetDriver::FImpl::ReadSubobjectAnnouncements(FNetBitReader& R, TArray<uint32>& Guids, TArray<FString>& Names, TArray<FString>& Classes)
{
	// Fills three arrays in step; CreateSubobjects reads guid, name and class at the same index.
	const int32 Count = R.ReadCount(MaxSubobjects, 3);
	for (int32 I = 0; I < Count && !R.IsError(); ++I)
	{
		Guids.Add(R.ReadIntPacked());
		Names.Add(UE::Net::ReadString(R));
		Classes.Add(UE::Net::ReadString(R));
	}
	return !R.IsError();
}

void UNetDriver::FImpl::CreateSubobjects(FClientChannel& Channel, AActor* Actor, const TArray<uint32>& Guids, const TArray<FString>& Names, const TArray<FString>& Classes)
{
	for (int32 I = 0; I < Guids.Num(); ++I)
	{
		// A component the actor already has under this name, for instance from its constructor, is
		// used as it is. Only a missing one is created from the class path.
		UObject* Object = Names[I].IsEmpty() ? nullptr : StaticFindObjectFast(nullptr, Actor, FName(*Names[I]));
		if (!Object && !Names[I].IsEmpty())
		{
			UClass* Class = Cast<UClass>(StaticFindObject(UClass::StaticClass(), nullptr, *Classes[I]));
			if (Class && Class->IsChildOf(UActorComponent::StaticClass()) && !Class->HasAnyClassFlags(CLASS_Abstract))
			{
				UActorComponent* Component = NewObject<UActorComponent>(Actor, Class, FName(*Names[I]));
				// While the actor is still being spawned, registration is left for later;
				// HandleOpen registers the remaining components after FinishSpawning.
				if (Component && Actor->IsActorInitialized())
				{
					Component->RegisterComponent();
				}
				Object = Component;
			}
		}
		// The name lookup can find any kind of object, but only components may take a subobject
		// slot.
		if (Object && !Object->IsA(UActorComponent::StaticClass()))
		{
			Object = nullptr;
		}
		// Unknown subobjects keep their slot so later indices still line up.
		Channel.Objects.Add(Object);
		MapGuid(Guids[I], Object);
	}
}

// Handles the part that open and update messages share: an optional header with role and owner, an
// optional transform, new subobjects, then a state block for each object. Everything is read
// before role, owner, transform or properties are set, so a malformed message leaves those alone,
// though subobjects may already have been added.
bool UNetDriver::FImpl::ReadAndApplyChannel(FConnectionState& State, FClientChannel& Channel, AActor* Actor, FNetBitReader& R, bool bInitial)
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
		// Refused here, since a NaN would otherwise reach the actor's transform.
		if (Location.ContainsNaN() || Rotation.ContainsNaN())
		{
			return false;
		}
	}
	TArray<uint32> SubGuids;
	TArray<FString> SubNames;
	TArray<FString> SubClasses;
	// The extra one is the actor itself, which holds slot 0 of Objects beside its subobjects.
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
		// Each block is copied into its own buffer. The length in front lets a block be skipped
		// whole, and ApplyObjectState later cuts waiting references out of the same copy.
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
		// The block must be used up exactly; bits left over mean that the two sides disagree on
		// its layout.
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
		// An owner that is not an actor is treated as none, which the static_cast below depends
		// on.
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
		// Needs the role and owner set just above, as it decides by both.
		LinkLocalPlayer(Actor);
	}
	// An autonomous actor is moved by this client itself, and the server's transform would pull it
	// back. The role tested is the one a header in this message may just have set.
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

// Joins a replicated controller to the first local player, and a pawn to the controller that owns
// it. Runs again with each header, so the comparisons below keep a link already made from being
// made twice.
void UNetDriver::FImpl::LinkLocalPlayer(AActor* Actor)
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
		// The pawn's owner must already be known here as an autonomous controller. Comparing with
		// GetPawn limits PawnClientRestart to the moment the pawn changes.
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

bool UNetDriver::FImpl::HandleOpen(FConnectionState& State, uint32 Guid, FNetBitReader& R)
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
	// All opening fields are read before the cases part, so the reader stands at the shared part
	// of the message for a known channel as well as for a new one.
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
		// The same name with another class is a different actor, so a new one is made below.
		if (Actor && Actor->GetClass()->GetPathName() != ClassPath)
		{
			Actor = nullptr;
		}
	}
	// A level actor this world lacks is made like a spawned one.
	if (!Actor)
	{
		UClass* Class = Cast<UClass>(StaticFindObject(UClass::StaticClass(), nullptr, *ClassPath));
		// The class path comes from the network: it must name a class already in memory that is an
		// actor and not abstract. Game modes are turned away as well, since they exist only on the
		// server.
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
		// The server's name is used only if it is free in this level; otherwise the spawn picks a
		// name itself.
		if (!Name.IsEmpty() && !StaticFindObjectFast(nullptr, W->PersistentLevel, FName(*Name)))
		{
			Params.Name = FName(*Name);
		}
		// Construction is held back so that the first replicated state is in place before
		// FinishSpawning runs.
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
	// The actor takes slot 0, ahead of its subobjects, because state blocks and calls address
	// objects by this index. It is mapped before the rest is read, so that references to itself
	// can resolve.
	Channel.Objects.Add(Actor);
	MapGuid(Guid, Actor);
	Actor->SetRole(ROLE_SimulatedProxy);
	Actor->SetRemoteRoleForBackwardsCompat(ROLE_Authority);
	if (!bSpawned)
	{
		Actor->SetActorLocationAndRotation(Location, Rotation);
	}
	// The result is kept and not returned at once: even after a malformed body, a spawned actor
	// still has to be finished below and not left half made.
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
			// Picks up components that CreateSubobjects made before the actor was initialized.
			if (Component && !Component->IsRegistered())
			{
				Component->RegisterComponent();
			}
		}
		// The call made while reading the header came before the actor was finished, so the link
		// is checked again.
		LinkLocalPlayer(Actor);
	}
	return bOk;
}

bool UNetDriver::FImpl::HandleUpdate(FConnectionState& State, uint32 Guid, FNetBitReader& R)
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

bool UNetDriver::FImpl::HandleClose(uint32 Guid)
{
	FClientChannel* Channel = ClientChannels.Find(Guid);
	// Closing a channel this client does not know counts as success, unlike an update for one.
	if (!Channel)
	{
		return true;
	}
	AActor* Actor = Channel->Actor.Get();
	// Channel points into this map and is not valid after the removal, so the actor was fetched
	// first.
	ClientChannels.Remove(Guid);
	ObjectOf.Remove(Guid);
	// An actor already on its way out is not destroyed a second time.
	if (Actor && !Actor->IsActorBeingDestroyed())
	{
		if (UWorld* W = World())
		{
			W->DestroyActor(Actor);
		}
	}
	return true;
}
