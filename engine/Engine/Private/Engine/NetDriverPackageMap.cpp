// Network ids: which object an id names on each side, the stable names (asset paths,
// level actors) that let both sides agree without sending the object, and the package
// map that writes and reads object references with them.
#include "Engine/NetDriverInternal.h"
#include "Net/NetArchiveCast.h"

// Hands out ids for objects on the server and turns them back into objects on either side.
// FNetPackageMap::SerializeObject drives both directions: a saving server asks GuidForReference,
// which reuses an id or takes one from AssignGuid with a name from MakeStablePath, while a loading
// client passes a received name through ResolvePath and MapGuid before FindByGuid looks the id up.
// The server's tables are GuidOf and Guids, the client's is ObjectOf. HandOverLevelActors stands
// apart and only changes actor roles.
uint32 UNetDriver::FImpl::AssignGuid(UObject* Object)
{
	if (uint32* Found = GuidOf.Find(TWeakObjectPtr<UObject>(Object)))
	{
		return *Found;
	}
	// Counting starts at 1, which leaves 0 free to mean "no object" on the wire.
	const uint32 Guid = NextGuid++;
	GuidOf.Add(TWeakObjectPtr<UObject>(Object), Guid);
	FGuidEntry& Entry = Guids.Add(Guid, FGuidEntry());
	Entry.Object = Object;
	return Guid;
}

bool UNetDriver::FImpl::IsStartup(AActor* Actor) const
{
	if (!Actor)
	{
		return false;
	}
	if (StartupActors.Contains(TWeakObjectPtr<AActor>(Actor)))
	{
		return true;
	}
	// In the persistent level only StartupActors decides; in any other level an actor counts
	// unless it is RF_Transient.
	const UWorld* W = World();
	return W && Actor->GetLevel() && Actor->GetLevel() != W->PersistentLevel && !Actor->HasAnyFlags(RF_Transient);
}

void UNetDriver::FImpl::HandOverLevelActors()
{
	UWorld* W = World();
	if (!W)
	{
		return;
	}
	for (ULevel* Level : W->GetLevels())
	{
		if (!Level || KnownLevels.Contains(TWeakObjectPtr<ULevel>(Level)))
		{
			continue;
		}
		// Each level is handled once, so actors that join it after this pass keep the roles they
		// have.
		KnownLevels.Add(TWeakObjectPtr<ULevel>(Level));
		for (AActor* Actor : Level->Actors)
		{
			if (Actor && Actor->GetIsReplicated() && !Actor->HasAnyFlags(RF_Transient) && Actor->GetLocalRole() == ROLE_Authority)
			{
				Actor->SetRole(ROLE_SimulatedProxy);
				Actor->SetRemoteRoleForBackwardsCompat(ROLE_Authority);
			}
		}
	}
}

// Object must not be null. The outputs are set only when this returns true.
bool UNetDriver::FImpl::MakeStablePath(UObject* Object, EPathKind& OutKind, FString& OutPath)
{
	if (IsInWorld(Object))
	{
		AActor* Actor = ActorOf(Object);
		// Only the actor or an object directly inside it gets a name, such as "Door_2" or
		// "Door_2.Mesh", because ResolvePath looks no deeper than that.
		if (!IsStartup(Actor) || (Object != Actor && Object->GetOuter() != Actor))
		{
			return false;
		}
		OutKind = EPathKind::Level;
		OutPath = Actor->GetName();
		if (Object != Actor)
		{
			OutPath += TEXT(".");
			OutPath += Object->GetName();
		}
		return true;
	}
	if (Object->GetOutermost() == GetTransientPackage())
	{
		return false;
	}
	OutKind = EPathKind::Asset;
	OutPath = Object->GetPathName();
	return true;
}

uint32 UNetDriver::FImpl::GuidForReference(UObject* Object, bool& bOutStable)
{
	bOutStable = false;
	if (!Object || Object->IsPendingKill())
	{
		return 0;
	}
	if (uint32* Found = GuidOf.Find(TWeakObjectPtr<UObject>(Object)))
	{
		bOutStable = Guids[*Found].bStable;
		return *Found;
	}
	AActor* Actor = ActorOf(Object);
	const bool bReplicatedActor = Actor && Actor->GetIsReplicated() && !Actor->IsActorBeingDestroyed();
	// A replicated actor or component gets an id even without a stable name; bOutStable then stays
	// false and the bare number is sent.
	if (Actor && IsInWorld(Object))
	{
		const UActorComponent* Component = Cast<UActorComponent>(Object);
		const bool bNetAddressable = bReplicatedActor && (Object == Actor || (Component && Component->GetIsReplicated()));
		if (bNetAddressable)
		{
			const uint32 Guid = AssignGuid(Object);
			EPathKind Kind;
			FString Path;
			if (MakeStablePath(Object, Kind, Path))
			{
				FGuidEntry& Entry = Guids[Guid];
				Entry.bStable = true;
				Entry.Kind = Kind;
				Entry.Path = Path;
				bOutStable = true;
			}
			return Guid;
		}
	}
	EPathKind Kind;
	FString Path;
	// Without a name the receiver could not find the object, so no id is spent on it.
	if (!MakeStablePath(Object, Kind, Path))
	{
		return 0;
	}
	const uint32 Guid = AssignGuid(Object);
	FGuidEntry& Entry = Guids[Guid];
	Entry.bStable = true;
	Entry.Kind = Kind;
	Entry.Path = Path;
	bOutStable = true;
	return Guid;
}

UObject* UNetDriver::FImpl::ResolvePath(EPathKind Kind, const FString& Path)
{
	if (Path.IsEmpty())
	{
		return nullptr;
	}
	if (Kind == EPathKind::Asset)
	{
		// Finds only what is already in memory; an asset not yet loaded gives null and its id
		// stays unmapped.
		return StaticFindObject(UObject::StaticClass(), nullptr, *Path);
	}
	// "Door_2.Mesh" has its dot at 6: Left(6) names the actor, Mid(7) the object inside it.
	int32 Dot = INDEX_NONE;
	Path.FindChar(TCHAR('.'), Dot);
	AActor* Actor = FindLevelActor(World(), Dot == INDEX_NONE ? Path : Path.Left(Dot));
	if (!Actor || Dot == INDEX_NONE)
	{
		return Actor;
	}
	return StaticFindObjectFast(nullptr, Actor, FName(*Path.Mid(Dot + 1)));
}

void UNetDriver::FImpl::MapGuid(uint32 Guid, UObject* Object)
{
	// A name that failed to resolve arrives here as null and must not replace an earlier mapping.
	if (Guid == 0 || !Object)
	{
		return;
	}
	TWeakObjectPtr<UObject>* Existing = ObjectOf.Find(Guid);
	if (!Existing || Existing->Get() != Object)
	{
		ObjectOf.Add(Guid, Object);
		bNewGuidsMapped = true;
	}
}

UObject* UNetDriver::FImpl::FindByGuid(uint32 Guid) const
{
	const TWeakObjectPtr<UObject>* Found = ObjectOf.Find(Guid);
	return Found ? Found->Get() : nullptr;
}

// Layout: packed id, then for a nonzero id an export bit, and if that is set a level bit and the
// path. An id that names nothing here is still a success: Obj is null and bSawUnmapped is raised,
// which nothing in this method clears.
bool FNetPackageMap::SerializeObject(FArchive& Ar, UClass* InClass, UObject*& Obj)
{
	if (Ar.IsSaving())
	{
		FNetBitWriter* W = UE::Net::AsNetArchive<FNetBitWriter>(Ar);
		if (!W)
		{
			return false;
		}
		if (!Impl->Driver->IsServer())
		{
			// A client names objects by the ids the server gave them.
			uint32 Guid = 0;
			for (const auto& Pair : Impl->ObjectOf)
			{
				if (Obj && Pair.Value.Get() == Obj)
				{
					Guid = Pair.Key;
					break;
				}
			}
			// An object without a server id goes out as 0 and reads back as null.
			W->WriteIntPacked(Guid);
			if (Guid)
			{
				W->WriteBit(0);
			}
			return true;
		}
		bool bStable = false;
		const uint32 Guid = Impl->GuidForReference(Obj, bStable);
		W->WriteIntPacked(Guid);
		if (Guid)
		{
			// The path travels once per connection; later references carry the id and a 0 bit.
			const bool bExport = bStable && !State->Exported.Contains(Guid);
			W->WriteBit(bExport);
			if (bExport)
			{
				const FGuidEntry& Entry = Impl->Guids[Guid];
				W->WriteBit(Entry.Kind == EPathKind::Level);
				UE::Net::WriteString(*W, Entry.Path);
				State->Exported.Add(Guid);
			}
		}
		return true;
	}
	FNetBitReader* R = UE::Net::AsNetArchive<FNetBitReader>(Ar);
	Obj = nullptr;
	if (!R)
	{
		return false;
	}
	const uint32 Guid = R->ReadIntPacked();
	if (R->IsError() || Guid == 0)
	{
		return !R->IsError();
	}
	const bool bExport = R->ReadBit() != 0;
	if (bExport)
	{
		const bool bLevel = R->ReadBit() != 0;
		const FString Path = UE::Net::ReadString(*R);
		if (R->IsError())
		{
			return false;
		}
		// A server has read the path only to move past it, so a client cannot bind names to ids.
		if (!Impl->Driver->IsServer())
		{
			Impl->MapGuid(Guid, Impl->ResolvePath(bLevel ? EPathKind::Level : EPathKind::Asset, Path));
		}
	}
	if (Impl->Driver->IsServer())
	{
		const FGuidEntry* Entry = Impl->Guids.Find(Guid);
		Obj = Entry ? Entry->Object.Get() : nullptr;
	}
	else
	{
		Obj = Impl->FindByGuid(Guid);
	}
	if (!Obj)
	{
		bSawUnmapped = true;
	}
	return true;
}
