#pragma once

#include "CoreMinimal.h"
#include "Net/NetTransport.h"
#include "Math/RandomStream.h"
#include "Templates/SharedPointer.h"

// A network inside one process: endpoints exchange datagrams through queues. The clock is the
// caller's (advanced by AdvanceTime), so delay and loss are deterministic for a given seed.
class ENGINE_API FInProcessNetwork
{
public:
	explicit FInProcessNetwork(int32 Seed = 1);

	// Seconds a datagram takes to arrive.
	float Delay = 0.f;
	// Chance that a datagram without reliable content is lost.
	float UnreliableLoss = 0.f;
	// Chance that any datagram is lost (exercises resending of reliable traffic).
	float PacketLoss = 0.f;

	TSharedPtr<INetTransport> CreateEndpoint();
	void AdvanceTime(double DeltaSeconds) { Now += DeltaSeconds; }
	double GetTime() const { return Now; }

	int64 GetBytesSent() const { return BytesSent; }
	int64 GetDatagramsSent() const { return DatagramsSent; }
	int64 GetDatagramsLost() const { return DatagramsLost; }
	void ResetCounters() { BytesSent = DatagramsSent = DatagramsLost = 0; }

private:
	friend class FInProcessEndpoint;
	struct FInFlight
	{
		double DeliverAt = 0.0;
		int64 Order = 0;
		int32 From = 0;
		TArray<uint8> Bytes;
	};
	void Post(int32 From, int32 To, const TArray<uint8>& Bytes, bool bReliable);
	void Drain(int32 To, TFunctionRef<void(int32, const TArray<uint8>&)> Handler);

	TArray<TArray<FInFlight>> Queues;
	FRandomStream Random;
	double Now = 0.0;
	int64 NextOrder = 0;
	int64 BytesSent = 0;
	int64 DatagramsSent = 0;
	int64 DatagramsLost = 0;
};
