// Server travel: the server names the map it goes to, clients keep the name for their owner.

#include "Engine/NetDriver.h"

#include "Engine/NetDriverInternal.h"
#include "Net/BitStream.h"

using namespace VeNetDriver;

namespace
{
	// Longer than any map path; a longer name is not a map.
	constexpr int32 MaxTravelNameLength = 1024;

	bool IsTravelName(const FString& Name)
	{
		if (Name.IsEmpty() || Name.Len() > MaxTravelNameLength || Name.Contains(TEXT("..")))
		{
			return false;
		}
		for (const TCHAR C : Name)
		{
			const bool bAllowed = (C >= TEXT('a') && C <= TEXT('z')) || (C >= TEXT('A') && C <= TEXT('Z')) || (C >= TEXT('0') && C <= TEXT('9')) ||
				C == TEXT('/') || C == TEXT('_') || C == TEXT('-') || C == TEXT('.');
			if (!bAllowed)
			{
				return false;
			}
		}
		return true;
	}
}

void UNetDriver::SendTravelToClients(const FString& MapName)
{
	if (!Impl || !bIsServer || !IsTravelName(MapName))
	{
		return;
	}
	++TravelNumber;
	TravelMap = MapName;
	TravelAddresses.Reset();
	for (auto& State : Impl->States)
	{
		if (!State || !State->Connection || State->Connection->bClosed)
		{
			continue;
		}
		Impl->QueueMessage(*State, EMessage::Control, 0, Impl->TravelPayload(), true);
		Impl->FlushConnection(*State);
		TravelAddresses.AddUnique(State->Connection->RemoteAddress);
	}
}

bool UNetDriver::TakePendingTravel(FString& OutMapName)
{
	if (PendingTravel.IsEmpty())
	{
		return false;
	}
	OutMapName = PendingTravel;
	PendingTravel.Reset();
	return true;
}

void UNetDriver::ContinueTravel(const UNetDriver& Previous)
{
	TravelNumber = Previous.TravelNumber;
	TravelMap = Previous.TravelMap;
	TravelAddresses = Previous.TravelAddresses;
}

FNetBitWriter UNetDriver::FImpl::TravelPayload() const
{
	FNetBitWriter Payload;
	Payload.WriteIntPacked((uint32)EControl::Travel);
	Payload.WriteIntPacked(Driver->TravelNumber);
	UE::Net::WriteString(Payload, Driver->TravelMap);
	return Payload;
}

bool UNetDriver::FImpl::TellTravelAgain(int32 Address)
{
	if (!Driver->bIsServer || Now > (double)Driver->AckTimeout || !Driver->TravelAddresses.Contains(Address))
	{
		return false;
	}
	// Unreliable and from no connection: the client's next datagram asks again if it is lost.
	SendToStranger(Address, TravelPayload());
	return true;
}

bool UNetDriver::FImpl::ReceiveTravel(FNetBitReader& Payload)
{
	// Only a server sends it, and the client only remembers a plain map name: what it loads is
	// resolved below the content folders like any map.
	const uint32 Number = Payload.ReadIntPacked();
	const FString MapName = UE::Net::ReadString(Payload);
	if (Payload.IsError() || !IsTravelName(MapName))
	{
		return false;
	}
	if (Number <= Driver->TravelNumber)
	{
		// Followed already: a repeat that was on its way when this client left.
		return true;
	}
	Driver->TravelNumber = Number;
	Driver->PendingTravel = MapName;
	return true;
}
