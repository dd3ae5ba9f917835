// Packets: queueing messages, reliable resends and acknowledgements, sealing datagrams,
// parsing what arrives, dispatching it by message kind, and the control messages
// (hello, welcome, server time, bye).
#include "Engine/NetDriverInternal.h"

void UNetDriver::FImpl::QueueMessage(FConnectionState& State, EMessage Type, uint32 Channel, const FNetBitWriter& Payload, bool bReliable)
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

void UNetDriver::FImpl::CloseUnresponsive(FConnectionState& State)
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

void UNetDriver::FImpl::SendControl(FConnectionState& State, EControl Control, bool bReliable, double Value)
{
	FNetBitWriter Payload;
	Payload.WriteIntPacked((uint32)Control);
	if (Control == EControl::ServerTime)
	{
		Payload << Value;
	}
	QueueMessage(State, EMessage::Control, 0, Payload, bReliable);
}

double UNetDriver::FImpl::ResendAfter(const FConnectionState& State) const
{
	const double Interval = State.RoundTrip * 1.5 + 0.05;
	return Interval < 0.1 ? 0.1 : Interval;
}

void UNetDriver::FImpl::SendDatagrams(FConnectionState& State, const TArray<const FOutMessage*>& ToSend, bool bReliableContent)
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

void UNetDriver::FImpl::FlushConnection(FConnectionState& State)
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

void UNetDriver::FImpl::ReceivePacket(FConnectionState& State, const uint8* Data, int32 NumBytes)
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

void UNetDriver::FImpl::Dispatch(FConnectionState& State, const FInMessage& Message)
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

bool UNetDriver::FImpl::HandleControl(FConnectionState& State, FNetBitReader& Payload)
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
	if (Control == (uint32)EControl::Travel)
	{
		return ReceiveTravel(Payload);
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

void UNetDriver::FImpl::ApplyTimeDelta()
{
	UWorld* W = World();
	if (bHaveTimeDelta && W && W->GetGameState())
	{
		W->GetGameState()->ServerWorldTimeSecondsDelta = TimeDelta;
	}
}
