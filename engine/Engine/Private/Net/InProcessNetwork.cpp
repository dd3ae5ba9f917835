/*
 * Carries datagrams between endpoints in one process, with optional delay and loss. An endpoint's
 * address is its index in Queues: Send copies the bytes into the target's queue, where they wait
 * until the target calls Receive and Now has reached their delivery time. Endpoints keep a plain
 * pointer to the network, so it must outlive them.
 */
#include "Net/InProcessNetwork.h"

class FInProcessEndpoint : public INetTransport
{
public:
	FInProcessEndpoint(FInProcessNetwork* InNetwork, int32 InAddress) : Network(InNetwork), Address(InAddress) {}
	virtual int32 GetLocalAddress() const override { return Address; }
	virtual void Send(int32 ToAddress, const TArray<uint8>& Datagram, bool bHasReliableContent) override
	{
		Network->Post(Address, ToAddress, Datagram, bHasReliableContent);
	}
	virtual void Receive(TFunctionRef<void(int32 FromAddress, const TArray<uint8>& Datagram)> Handler) override
	{
		Network->Drain(Address, Handler);
	}

private:
	FInProcessNetwork* Network;
	int32 Address;
};

FInProcessNetwork::FInProcessNetwork(int32 Seed) : Random(Seed)
{
}

TSharedPtr<INetTransport> FInProcessNetwork::CreateEndpoint()
{
	const int32 Address = Queues.Num();
	Queues.AddDefaulted();
	return TSharedPtr<INetTransport>(new FInProcessEndpoint(this, Address));
}

void FInProcessNetwork::Post(int32 From, int32 To, const TArray<uint8>& Bytes, bool bReliable)
{
	++DatagramsSent;
	BytesSent += Bytes.Num();
	if (To < 0 || To >= Queues.Num())
	{
		++DatagramsLost;
		return;
	}
	// Draw both numbers every time so the sequence of draws does not depend on the settings.
	const float LossRoll = Random.FRand();
	const float UnreliableRoll = Random.FRand();
	if (LossRoll < PacketLoss || (!bReliable && UnreliableRoll < UnreliableLoss))
	{
		++DatagramsLost;
		return;
	}
	FInFlight& Entry = Queues[To].AddDefaulted_GetRef();
	Entry.DeliverAt = Now + (double)Delay;
	// Keeps datagrams that fall due at the same moment in sending order.
	Entry.Order = NextOrder++;
	Entry.From = From;
	Entry.Bytes = Bytes;
}

void FInProcessNetwork::Drain(int32 To, TFunctionRef<void(int32, const TArray<uint8>&)> Handler)
{
	if (To < 0 || To >= Queues.Num())
	{
		return;
	}
	// Due datagrams leave the queue before a handler runs, since a handler may send and so change
	// the queues.
	TArray<FInFlight> Due;
	TArray<FInFlight>& Queue = Queues[To];
	for (int32 I = 0; I < Queue.Num();)
	{
		// The small tolerance keeps rounding from holding a datagram back.
		if (Queue[I].DeliverAt <= Now + 1e-9)
		{
			Due.Add(MoveTemp(Queue[I]));
			Queue.RemoveAt(I);
		}
		else
		{
			++I;
		}
	}
	Due.Sort([](const FInFlight& A, const FInFlight& B) { return A.DeliverAt < B.DeliverAt || (A.DeliverAt == B.DeliverAt && A.Order < B.Order); });
	for (const FInFlight& Entry : Due)
	{
		Handler(Entry.From, Entry.Bytes);
	}
}
