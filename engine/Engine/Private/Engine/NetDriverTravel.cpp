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
	for (auto& State : Impl->States)
	{
		if (!State || !State->Connection || State->Connection->bClosed)
		{
			continue;
		}
		FNetBitWriter Payload;
		Payload.WriteIntPacked((uint32)EControl::Travel);
		UE::Net::WriteString(Payload, MapName);
		Impl->QueueMessage(*State, EMessage::Control, 0, Payload, true);
		Impl->FlushConnection(*State);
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

bool UNetDriver::FImpl::ReceiveTravel(FNetBitReader& Payload)
{
	// Only a server sends it, and the client only remembers a plain map name: what it loads is
	// resolved below the content folders like any map.
	const FString MapName = UE::Net::ReadString(Payload);
	if (Payload.IsError() || !IsTravelName(MapName))
	{
		return false;
	}
	Driver->PendingTravel = MapName;
	return true;
}
