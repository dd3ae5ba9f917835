#pragma once

#include "CoreMinimal.h"
#include "Templates/Function.h"

// Moves datagrams between endpoints. Delivery may lose, delay or repeat nothing else: the
// connection above adds ordering and resending for reliable traffic. Addresses are small integers
// the transport hands out.
class ENGINE_API INetTransport
{
public:
	virtual ~INetTransport() = default;
	virtual int32 GetLocalAddress() const = 0;
	// bHasReliableContent lets a simulating transport spare reliable traffic from its unreliable
	// loss; a real one ignores it.
	virtual void Send(int32 ToAddress, const TArray<uint8>& Datagram, bool bHasReliableContent) = 0;
	// Hands over every datagram that has arrived by now, oldest first.
	virtual void Receive(TFunctionRef<void(int32 FromAddress, const TArray<uint8>& Datagram)> Handler) = 0;
};
