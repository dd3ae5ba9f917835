#pragma once

#include "CoreMinimal.h"
#include "Net/BitStream.h"
#include "Net/NetSerialization.h"
#include "Templates/SharedPointer.h"

// One delta message of a delta-serialized struct (a fast array, or anything with
// NetDeltaSerialize), written as the net driver writes it for one connection: against
// State, the base the receiver already has, which advances to the new base. Tests feed
// the bits to a receiver; benchmarks count them.
namespace VeTesting
{
	template <class TDeltaStruct>
	bool WriteNetDelta(TDeltaStruct& Source, TSharedPtr<INetDeltaBaseState>& State, FNetBitWriter& Writer)
	{
		FNetDeltaSerializeInfo Info;
		Info.Writer = &Writer;
		Info.OldState = State.Get();
		TSharedPtr<INetDeltaBaseState> NewState;
		Info.NewState = &NewState;
		const bool bWrote = Source.NetDeltaSerialize(Info);
		if (NewState.IsValid())
		{
			State = NewState;
		}
		return bWrote;
	}

	// Bytes of that message (0 when nothing changed).
	template <class TDeltaStruct>
	int64 NetDeltaBytes(TDeltaStruct& Source, TSharedPtr<INetDeltaBaseState>& State)
	{
		FNetBitWriter Writer;
		WriteNetDelta(Source, State, Writer);
		return Writer.GetNumBytes();
	}
}
