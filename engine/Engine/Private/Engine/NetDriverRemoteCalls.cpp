// Remote calls: writing a call's parameters, checking who may call what on arrival,
// and the owning client's movement reports.
#include "Engine/NetDriverInternal.h"

// Writes the function name, then each sent parameter in field order, without tags or a count.
// ReceiveCall walks the fields the same way, so both ends need the same signature.
bool UNetDriver::FImpl::WriteCallBody(FConnectionState& State, UFunction* Function, void* Parms, FNetBitWriter& W)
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
			// Fixed-size arrays go element by element: a parameter declared as int32[3] writes
			// three values.
			UE::Net::NetSerializeValue(*It, W, State.Map.get(), It->ContainerPtrToValuePtr<void>(Parms, I));
		}
	}
	return !W.IsError();
}

// Rebuilds the parameter block, runs the function and frees the block. It returns false, with the
// function not run, if the payload ends early or fails to decode. Callers must have checked
// permission first, as nothing here does.
bool UNetDriver::FImpl::ReceiveCall(FConnectionState& State, UObject* Object, UFunction* Function, FNetBitReader& Payload)
{
	// Most parameter blocks are small: they live on the stack rather than the heap.
	alignas(16) uint8 Local[256];
	const int32 Size = FMath::Max(FMath::Max((int32)Function->ParmsSize, Function->GetStructureSize()), 1);
	void* Parms = Size <= (int32)sizeof(Local) ? (void*)Local : FMemory::Malloc((SIZE_T)Size, 16);
	// Parameters that are not sent are skipped by the loop below, so clearing and initializing the
	// block is what gives them a defined value.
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
	// Needed on failure as well, because parameters already read, such as strings or arrays, may
	// own memory.
	Function->DestroyStruct(Parms);
	if (Parms != Local)
	{
		FMemory::Free(Parms);
	}
	return bOk;
}

// Reads the function name and finds it on Object. Null means no callable network function, or a
// read error that the caller tells apart through Payload.IsError().
UFunction* UNetDriver::FImpl::ReadFunction(UObject* Object, FNetBitReader& Payload)
{
	UE::Net::ReadString(Payload, CallName);
	if (Payload.IsError() || CallName.IsEmpty() || !Object)
	{
		return nullptr;
	}
	// Calls come in runs of one function on one class: the name is looked up once per run.
	UClass* Class = Object->GetClass();
	if (LastCall.Class.Get() != Class || !CallName.Equals(LastCall.Name, ESearchCase::CaseSensitive))
	{
		LastCall.Class = Class;
		LastCall.Name = CallName;
		// FNAME_Find looks up existing names only, so unknown names sent by a peer do not grow the
		// name table. A failed lookup is remembered like a successful one.
		LastCall.Function = Object->FindFunction(FName(*CallName, FNAME_Find));
	}
	UFunction* Function = LastCall.Function.Get();
	return Function && Function->HasAnyFunctionFlags(FUNC_Net) ? Function : nullptr;
}

// Runs a client's call if the target exists, the function is marked for the server and the client
// owns the actor. A refusal returns true because the message was well formed; it is counted as
// rejected, not malformed.
bool UNetDriver::FImpl::HandleServerCall(FConnectionState& State, uint32 Guid, FNetBitReader& Payload)
{
	const uint32 ObjectIndex = Payload.ReadIntPacked();
	FServerChannel* Channel = State.Channels.Find(Guid);
	UObject* Object = nullptr;
	if (Channel && ObjectIndex < (uint32)Channel->Objects.Num())
	{
		Object = Channel->Objects[(int32)ObjectIndex].Get();
	}
	AActor* Actor = Channel ? Channel->Actor.Get() : nullptr;
	// Called even when Object is null, so a damaged name is still reported as malformed.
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

// Applies a client's reported position to a pawn it owns. Bad numbers count as malformed, while a
// pawn that is missing or owned by someone else counts as a rejected call.
bool UNetDriver::FImpl::HandleMove(FConnectionState& State, uint32 Guid, FNetBitReader& Payload)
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

// Reports the first local player's pawn when it has moved or turned since the last report. The
// rotation sent is the controller's, which HandleMove applies to both pawn and controller.
void UNetDriver::FImpl::SendOwnMovement(FConnectionState& State)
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
	// Zero stands for no channel yet. Returning before the Sent fields are stored means the same
	// position is tried again on the next call.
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

// Client counterpart of HandleServerCall, with no ownership test: it accepts functions marked for
// clients or for multicast.
bool UNetDriver::FImpl::HandleClientCall(FConnectionState& State, uint32 Guid, FNetBitReader& Payload)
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
