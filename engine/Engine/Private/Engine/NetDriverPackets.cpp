// Packets: queueing messages, reliable resends and acknowledgements, sealing datagrams,
// parsing what arrives, dispatching it by message kind, and the control messages
// (hello, welcome, server time, bye).
#include "Engine/NetDriverInternal.h"

namespace
{
	// A message as it travels: its kind, channel and payload length, then the payload.
	FOutMessage MakeMessage(EMessage Type, uint32 Channel, const FNetBitWriter& Payload, bool bReliable)
	{
		FNetBitWriter Writer;
		// ParseDatagram reads these fields back in this same order and with the same bound of 8,
		// so both sides must change together.
		Writer.SerializeInt((uint32)Type, 8);
		Writer.WriteIntPacked(Channel);
		Writer.WriteIntPacked64((uint64)Payload.GetNumBits());
		Writer.Append(Payload);
		FOutMessage Message;
		Message.bReliable = bReliable;
		// The length is kept in bits because the last byte may be only partly used; SealedDatagram
		// packs the next message straight after the last bit.
		Message.NumBits = Writer.GetNumBits();
		Message.Bits = Writer.GetBytes();
		return Message;
	}

	// A sealed datagram: the magic, the acknowledgement, the count, then each message.
	TArray<uint8> SealedDatagram(uint32 Ack, const FOutMessage* const* Messages, int32 Count)
	{
		FNetBitWriter Packet;
		uint8 Magic = PacketMagic;
		Packet << Magic;
		Packet.WriteIntPacked(Ack);
		Packet.WriteIntPacked((uint32)Count);
		for (int32 I = 0; I < Count; ++I)
		{
			const FOutMessage* Message = Messages[I];
			Packet.WriteBit(Message->bReliable);
			if (Message->bReliable)
			{
				// The number is written here and not by MakeMessage, because QueueMessage assigns
				// it only after the message is built.
				Packet.WriteIntPacked(Message->Sequence);
			}
			Packet.WriteBits(Message->Bits.GetData(), Message->NumBits);
		}
		TArray<uint8> Bytes = Packet.GetBytes();
		// Sealing comes last: ParseDatagram expects the final four bytes to be a CRC-32 over
		// everything before them.
		UNetDriver::SealDatagram(Bytes);
		return Bytes;
	}
}

// Frames a message and puts it in one of two queues; sending is left to FlushConnection. A
// reliable message stays in Unacked until the peer acknowledges it, an unreliable one is forgotten
// after the next flush. On a closed connection the message is silently discarded. Reaching either
// backlog limit drops the connection, so callers must expect State to be closed on return.
void UNetDriver::FImpl::QueueMessage(FConnectionState& State, EMessage Type, uint32 Channel, const FNetBitWriter& Payload, bool bReliable)
{
	if (State.Connection->bClosed)
	{
		return;
	}
	FOutMessage Message = MakeMessage(Type, Channel, Payload, bReliable);
	if (bReliable)
	{
		if (State.Unacked.Num() >= MaxUnacked)
		{
			DropConnection(State, TEXT("it left too many reliable messages unacknowledged"));
			return;
		}
		if (State.UnackedBytes + Message.Bits.Num() > (int64)Driver->MaxHeldBytesPerConnection)
		{
			DropConnection(State, FString::Printf(TEXT("it would hold more than %d bytes unacknowledged"), Driver->MaxHeldBytesPerConnection));
			return;
		}
		// A number is used up only once both limits are passed. The receiver dispatches strictly
		// in sequence, so a number skipped here would hold up everything after it.
		Message.Sequence = State.NextOutSequence++;
		State.UnackedBytes += Message.Bits.Num();
		State.Unacked.Add(MoveTemp(Message));
	}
	else
	{
		State.UnreliableOut.Add(MoveTemp(Message));
	}
}

// Ends a connection from this side and counts it; a second call on a closed connection does
// nothing. The server also clears its queues, sends a Bye and tears down the player, while a
// client only marks itself closed.
void UNetDriver::FImpl::DropConnection(FConnectionState& State, const FString& Why)
{
	if (State.Connection->bClosed)
	{
		return;
	}
	UE_LOG(LogTemp, Warning, TEXT("Closing the connection to %d: %s"), State.Connection->RemoteAddress, *Why);
	++Stats().ConnectionsDropped;
	if (Driver->bIsServer)
	{
		// The peer learns why it hears nothing more, if it still listens.
		State.Unacked.Reset();
		// The backlog must be empty before the Bye is queued. At a full limit QueueMessage would
		// call DropConnection again, and with bClosed still false that would recurse.
		State.UnackedBytes = 0;
		State.UnreliableOut.Reset();
		SendControl(State, EControl::Bye, true);
		// The flush has to come before the close, since FlushConnection returns at once when
		// bClosed is set.
		FlushConnection(State);
		CloseServerConnection(State);
	}
	else
	{
		State.Connection->bClosed = true;
	}
}

void UNetDriver::FImpl::DropUnresponsivePeers()
{
	for (auto& Ptr : States)
	{
		FConnectionState& State = *Ptr;
		if (State.Connection->bClosed)
		{
			continue;
		}
		// LastReceived moves only when ReceivePacket accepts a datagram, so corrupt traffic does
		// not keep a connection alive.
		if (Now - State.LastReceived > (double)Driver->ConnectionTimeout)
		{
			DropConnection(State, FString::Printf(TEXT("it sent nothing for %.1f seconds"), Now - State.LastReceived));
		}
		else if (State.Unacked.Num() && State.Unacked[0].FirstSent >= 0.0 && Now - State.Unacked[0].FirstSent > (double)Driver->AckTimeout)
		{
			// The front of Unacked is the oldest message, so this catches a peer that still talks
			// but never acknowledges. A negative FirstSent means it has not gone out yet, and time
			// spent waiting in the queue does not count.
			DropConnection(State, FString::Printf(TEXT("it acknowledged nothing for %.1f seconds"), Now - State.Unacked[0].FirstSent));
		}
	}
}

// The payload is the control number, followed by Value for ServerTime alone; for the other kinds
// Value is ignored. Control messages use channel 0 because they belong to no actor.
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
	// One and a half round trips plus 50 ms, but at least 100 ms. A round trip of 0.2 s gives 0.35
	// s; one of 0.02 s gives 0.08 s and is raised to 0.1 s.
	const double Interval = State.RoundTrip * 1.5 + 0.05;
	return Interval < 0.1 ? 0.1 : Interval;
}

double UNetDriver::FImpl::ResendInterval(const FConnectionState& State, const FOutMessage& Message) const
{
	const double First = ResendAfter(State);
	// The cap is never below the first wait, so a slow link with a small MaxResendInterval does
	// not resend faster than its round trip allows.
	const double Longest = FMath::Max(First, (double)Driver->MaxResendInterval);
	// The wait doubles with each resend: from 0.35 s, three resends give 2.8 s, or 2 s under a cap
	// of 2. The exponent stops at 30 to keep the shift within range.
	return FMath::Min(First * (double)(1ll << FMath::Min(Message.Resends, 30)), Longest);
}

// Splits the messages over as many datagrams as needed; with a limit of 64, 130 messages go as 64,
// 64 and 2. The body runs at least once, so an empty list still sends one datagram with the
// acknowledgement alone.
void UNetDriver::FImpl::SendDatagrams(FConnectionState& State, const TArray<const FOutMessage*>& ToSend, bool bReliableContent)
{
	UNetConnection* Connection = State.Connection;
	int32 Index = 0;
	do
	{
		const int32 Count = FMath::Min(ToSend.Num() - Index, MaxMessagesPerPacket);
		// The acknowledgement is the next sequence number expected from the peer, which tells it
		// that everything below has arrived. Unreliable datagrams carry it as well.
		const TArray<uint8> Bytes = SealedDatagram(State.NextInSequence, ToSend.GetData() + Index, Count);
		Index += Count;
		// A datagram with no messages carries the acknowledgement alone: protocol, not
		// unreliable payload, so unreliable loss spares it like reliable content.
		Driver->Transport->Send(Connection->RemoteAddress, Bytes, bReliableContent);
		Connection->BytesSent += Bytes.Num();
		Connection->PacketsSent++;
		Stats().BytesSent += Bytes.Num();
		Stats().PacketsSent++;
	} while (Index < ToSend.Num());
}

// Picks what is due from both queues and sends it. The lists hold pointers into Unacked and
// UnreliableOut, so neither queue may change until SendDatagrams has returned.
void UNetDriver::FImpl::FlushConnection(FConnectionState& State)
{
	UNetConnection* Connection = State.Connection;
	if (Connection->bClosed)
	{
		return;
	}
	// New messages always go; resends only within the window of the oldest unacknowledged
	// bytes, each after its own backed-off wait, so a peer that never acknowledges costs a
	// bounded rate instead of its whole backlog again and again.
	TArray<const FOutMessage*> Reliable;
	// At least one byte of window means the oldest message can always be resent, however small the
	// setting.
	int64 WindowLeft = FMath::Max(Driver->ResendWindowBytes, 1);
	for (FOutMessage& Message : State.Unacked)
	{
		const bool bInWindow = WindowLeft > 0;
		// Messages not yet due use up the window too, so it measures depth in the backlog. With
		// 1000 bytes and three messages of 600, what is left before each is 1000, 400 and -200:
		// the first two may be resent, the third may not.
		WindowLeft -= Message.Bits.Num();
		if (Message.LastSent < 0.0)
		{
			// Set on the first send and left alone by resends; both the round trip sample and the
			// AckTimeout test measure from it.
			Message.FirstSent = Now;
		}
		else if (!bInWindow || Now - Message.LastSent < ResendInterval(State, Message))
		{
			continue;
		}
		else
		{
			++Message.Resends;
			++Stats().ReliableResends;
		}
		Message.LastSent = Now;
		Reliable.Add(&Message);
	}
	TArray<const FOutMessage*> Unreliable;
	for (const FOutMessage& Message : State.UnreliableOut)
	{
		Unreliable.Add(&Message);
	}
	// Reliable and unreliable messages travel in separate datagrams, so losing unreliable
	// traffic never costs reliable traffic a resend. An owed acknowledgement goes with the
	// reliable ones, and a client sends one now and then so its server knows it is still there.
	const bool bKeepAlive = !Driver->bIsServer && Now - State.LastSparedSend >= (double)Driver->KeepAliveTime;
	// With nothing reliable to send, an owed acknowledgement or a keep-alive still produces one
	// empty datagram.
	if (Reliable.Num() || State.bAckOwed || bKeepAlive)
	{
		SendDatagrams(State, Reliable, true);
		State.LastSparedSend = Now;
	}
	if (Unreliable.Num())
	{
		SendDatagrams(State, Unreliable, false);
	}
	// Unreliable messages get this one attempt, whether or not they arrive.
	State.UnreliableOut.Reset();
	State.bAckOwed = false;
}

// Checks a whole datagram before any message in it takes effect. Out receives bit positions into
// Data rather than copies, so Data must outlive it. When the result is false, Out may be partly
// filled and must not be used.
bool UNetDriver::FImpl::ParseDatagram(const uint8* Data, int32 NumBytes, FParsedDatagram& Out)
{
	// Four bytes of checksum plus at least one byte of body.
	if (NumBytes < 5)
	{
		return false;
	}
	const int32 BodyBytes = NumBytes - 4;
	Out.NumBytes = NumBytes;
	// The checksum is stored lowest byte first: the bytes 78 56 34 12 in hex read as 0x12345678.
	const uint32 Crc = (uint32)Data[BodyBytes] | ((uint32)Data[BodyBytes + 1] << 8) | ((uint32)Data[BodyBytes + 2] << 16) | ((uint32)Data[BodyBytes + 3] << 24);
	if (Crc != FCrc::MemCrc32(Data, BodyBytes))
	{
		return false;
	}
	// The reader ends where the checksum begins, so message fields cannot run into it. It needs no
	// object map because payloads are skipped here, not decoded.
	FNetBitReader Reader(FNetBitReader::FInPlace{NumBytes}, nullptr, Data, 0, (int64)BodyBytes * 8);
	uint8 Magic = 0;
	Reader << Magic;
	Out.Ack = Reader.ReadIntPacked();
	const int32 Count = Reader.ReadCount(MaxMessagesPerPacket, 8);
	Out.Messages.Reserve(Count);
	for (int32 I = 0; I < Count && !Reader.IsError(); ++I)
	{
		FParsedMessage& Entry = Out.Messages.AddDefaulted_GetRef();
		Entry.bReliable = Reader.ReadBit() != 0;
		Entry.Sequence = Entry.bReliable ? Reader.ReadIntPacked() : 0;
		const uint32 Type = Reader.ReadInt(8);
		Entry.Type = (EMessage)Type;
		Entry.Channel = Reader.ReadIntPacked();
		const uint64 PayloadBits = Reader.ReadIntPacked64();
		// Three bits can hold kinds beyond Move, which are refused. The length is compared while
		// still unsigned, so a huge value cannot turn negative in the cast below and move the
		// reader backwards.
		if (Type > (uint32)EMessage::Move || PayloadBits > (uint64)Reader.GetBitsLeft())
		{
			Reader.SetError();
			break;
		}
		Entry.PayloadStart = Reader.GetPosBits();
		Entry.PayloadBits = (int64)PayloadBits;
		Reader.SkipBits((int64)PayloadBits);
	}
	return !Reader.IsError() && Magic == PacketMagic;
}

// Tells whether a datagram opens a conversation, without needing a connection state. The first
// reliable control message with sequence 0 decides the answer, whatever follows it.
bool UNetDriver::FImpl::IsHello(const uint8* Data, const FParsedDatagram& Datagram)
{
	for (const FParsedMessage& Entry : Datagram.Messages)
	{
		if (Entry.bReliable && Entry.Sequence == 0 && Entry.Type == EMessage::Control)
		{
			FNetBitReader Payload(FNetBitReader::FInPlace{Datagram.NumBytes}, nullptr, Data, Entry.PayloadStart, Entry.PayloadBits);
			return Payload.ReadIntPacked() == (uint32)EControl::Hello && !Payload.IsError();
		}
	}
	return false;
}

void UNetDriver::FImpl::RefuseStranger(int32 Address)
{
	++Stats().ConnectionsRefused;
	FNetBitWriter Payload;
	Payload.WriteIntPacked((uint32)EControl::Refused);
	SendToStranger(Address, Payload);
}

// Answers an address that has no connection state. There is no sequence, no queue and no resend,
// so the message goes out unreliably, once.
void UNetDriver::FImpl::SendToStranger(int32 Address, const FNetBitWriter& Payload)
{
	const FOutMessage Message = MakeMessage(EMessage::Control, 0, Payload, false);
	const FOutMessage* const One = &Message;
	// An acknowledgement of 0 confirms nothing, since no sequence number lies below it.
	const TArray<uint8> Bytes = SealedDatagram(0, &One, 1);
	Driver->Transport->Send(Address, Bytes, true);
	Stats().BytesSent += Bytes.Num();
	Stats().PacketsSent++;
}

// Takes one datagram through three steps: validate it, release what it acknowledges, then dispatch
// its messages. Unreliable messages run as they are met; reliable ones run exactly in sequence,
// with early arrivals held in Waiting. Handlers can close the connection, so bClosed is tested
// again between messages.
void UNetDriver::FImpl::ReceivePacket(FConnectionState& State, const uint8* Data, int32 NumBytes)
{
	FParsedDatagram Datagram;
	// An acknowledgement equal to NextOutSequence is normal and means all has arrived; a higher
	// one confirms messages that were never queued.
	if (!ParseDatagram(Data, NumBytes, Datagram) || Datagram.Ack > State.NextOutSequence)
	{
		++Stats().MalformedDropped;
		return;
	}
	const uint32 Ack = Datagram.Ack;
	State.LastReceived = Now;
	State.Connection->BytesReceived += NumBytes;
	State.Connection->PacketsReceived++;
	Stats().BytesReceived += NumBytes;
	Stats().PacketsReceived++;

	// Acknowledgement: everything below Ack has arrived. Unacked is in sequence order, so what
	// is acknowledged is a prefix of it, taken off in one go.
	int32 NumAcked = 0;
	// With 4, 5, 6, 7 and 8 outstanding, an Ack of 7 releases 4, 5 and 6.
	while (NumAcked < State.Unacked.Num() && State.Unacked[NumAcked].Sequence < Ack)
	{
		const FOutMessage& Message = State.Unacked[NumAcked++];
		// A message sent once times the round trip exactly; until there is any estimate,
		// one sent again still bounds it from above, so long delays stop costing resends.
		if (Message.FirstSent >= 0.0 && (Message.Resends == 0 || !State.bHaveRoundTrip))
		{
			const double Sample = Now - Message.FirstSent;
			// Each new sample counts for a fifth: an estimate of 0.10 s and a sample of 0.20 s
			// give 0.12 s.
			State.RoundTrip = State.bHaveRoundTrip ? State.RoundTrip * 0.8 + Sample * 0.2 : Sample;
			State.bHaveRoundTrip = true;
		}
		State.UnackedBytes -= Message.Bits.Num();
	}
	State.Unacked.RemoveAt(0, NumAcked);

	for (const FParsedMessage& Entry : Datagram.Messages)
	{
		if (State.Connection->bClosed)
		{
			return;
		}
		if (!Entry.bReliable)
		{
			FNetBitReader Payload(FNetBitReader::FInPlace{NumBytes}, State.Map.get(), Data, Entry.PayloadStart, Entry.PayloadBits);
			Dispatch(State, Entry.Type, Entry.Channel, Payload);
			continue;
		}
		// Set for duplicates too: a repeated message suggests that the peer missed the earlier
		// acknowledgement and would otherwise keep resending.
		State.bAckOwed = true;
		if (Entry.Sequence < State.NextInSequence || State.Waiting.Contains(Entry.Sequence))
		{
			continue;
		}
		// Smaller numbers were skipped above, so this unsigned subtraction cannot wrap. A message
		// too far ahead is discarded without being acknowledged, so the peer sends it again later.
		if (Entry.Sequence - State.NextInSequence >= MaxReliableAhead)
		{
			++Stats().MalformedDropped;
			continue;
		}
		if (Entry.Sequence > State.NextInSequence)
		{
			// Ahead of its turn: kept, so it needs its own copy of the payload.
			FInMessage Held;
			Held.Type = Entry.Type;
			Held.Channel = Entry.Channel;
			Held.PayloadBits = Entry.PayloadBits;
			// Rounds up to whole bytes: 13 bits need 2.
			Held.Payload.SetNumZeroed((int32)((Entry.PayloadBits + 7) >> 3));
			UE::Net::CopyBits(Data, Entry.PayloadStart, Held.Payload.GetData(), 0, Entry.PayloadBits);
			State.WaitingBytes += Held.Payload.Num();
			State.Waiting.Add(Entry.Sequence, MoveTemp(Held));
			if (State.WaitingBytes > (int64)Driver->MaxHeldBytesPerConnection)
			{
				DropConnection(State, FString::Printf(TEXT("it sent more than %d bytes ahead of their turn"), Driver->MaxHeldBytesPerConnection));
				return;
			}
			continue;
		}
		// Advanced before the dispatch, so a message whose handler fails is still acknowledged and
		// never runs twice.
		State.NextInSequence++;
		{
			FNetBitReader Payload(FNetBitReader::FInPlace{NumBytes}, State.Map.get(), Data, Entry.PayloadStart, Entry.PayloadBits);
			Dispatch(State, Entry.Type, Entry.Channel, Payload);
		}
		if (State.Waiting.Num() == 0)
		{
			continue;
		}
		// Runs the held messages that have now become next. If 10 arrives while 11, 12 and 14
		// wait, then 11 and 12 follow it and 14 stays until 13 comes.
		while (FInMessage* Next = State.Waiting.Find(State.NextInSequence))
		{
			// Moved out before the entry is removed, since Next points into the map and is invalid
			// afterwards.
			FInMessage Message = MoveTemp(*Next);
			State.WaitingBytes -= Message.Payload.Num();
			State.Waiting.Remove(State.NextInSequence);
			State.NextInSequence++;
			FNetBitReader Payload(State.Map.get(), MoveTemp(Message.Payload), Message.PayloadBits);
			Dispatch(State, Message.Type, Message.Channel, Payload);
			if (State.Connection->bClosed)
			{
				return;
			}
		}
	}
}

// Routes a message by kind and by side. A false result, from a handler or for a kind this side
// does not accept, is counted as malformed but does not close the connection.
void UNetDriver::FImpl::Dispatch(FConnectionState& State, EMessage Type, uint32 Channel, FNetBitReader& Payload)
{
	bool bOk = false;
	if (Type == EMessage::Control)
	{
		bOk = HandleControl(State, Payload);
	}
	else if (Driver->bIsServer)
	{
		// A server takes only calls and moves besides control messages; openings, updates and
		// closes flow from server to client.
		bOk = (Type == EMessage::Call && HandleServerCall(State, Channel, Payload)) || (Type == EMessage::Move && HandleMove(State, Channel, Payload));
	}
	else
	{
		switch (Type)
		{
		case EMessage::Open: bOk = HandleOpen(State, Channel, Payload); break;
		case EMessage::Update: bOk = HandleUpdate(State, Channel, Payload); break;
		case EMessage::Call: bOk = HandleClientCall(State, Channel, Payload); break;
		case EMessage::Close: bOk = HandleClose(Channel); break;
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
	if (Control == (uint32)EControl::Bye || Control == (uint32)EControl::Refused)
	{
		UE_LOG(LogTemp, Warning, TEXT("%s"), Control == (uint32)EControl::Refused ? TEXT("The server refused the connection: it has no room for another player")
																				   : TEXT("The server closed the connection"));
		State.Connection->bClosed = true;
		return true;
	}
	if (Control == (uint32)EControl::Welcome)
	{
		if (!Driver->bJoined)
		{
			// Play begins on the first Welcome only. The server queues it after the openings of
			// its first pass, and reliable messages run in order, so those openings have been
			// handled by now.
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
		// The full list is read before anything is destroyed, so a truncated message removes no
		// actors.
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
		// Only NaN differs from itself; once stored, it would spoil the clock offset.
		if (Payload.IsError() || ServerTime != ServerTime)
		{
			return false;
		}
		const double OneWay = State.bHaveRoundTrip ? State.RoundTrip * 0.5 : 0.0;
		// The server's clock has moved on by about half a round trip since sending. A server time
		// of 100.0, a round trip of 0.2 and a local time of 40.0 give an offset of 60.1.
		TimeDelta = ServerTime + OneWay - (double)(World() ? World()->GetTimeSeconds() : 0.f);
		bHaveTimeDelta = true;
		ApplyTimeDelta();
		return true;
	}
	return false;
}

// Copies the stored offset into the game state. It does nothing until both exist, and TimeDelta is
// kept so that a later call can still apply it.
void UNetDriver::FImpl::ApplyTimeDelta()
{
	UWorld* W = World();
	if (bHaveTimeDelta && W && W->GetGameState())
	{
		W->GetGameState()->ServerWorldTimeSecondsDelta = TimeDelta;
	}
}
