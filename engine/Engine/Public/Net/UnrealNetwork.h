#pragma once

#include "CoreMinimal.h"
#include "UObject/UnrealType.h"
#include "Net/NetSerialization.h"
#include "Net/NetQuantizeTypes.h"

// Who receives a replicated property.
enum ELifetimeCondition : uint8
{
	COND_None = 0,
	COND_InitialOnly = 1,
	COND_OwnerOnly = 2,
	COND_SkipOwner = 3,
	COND_SimulatedOnly = 4,
	COND_AutonomousOnly = 5,
	COND_SimulatedOrPhysics = 6,
	COND_InitialOrOwner = 7,
	COND_Custom = 8,
	COND_ReplayOrOwner = 9,
	COND_ReplayOnly = 10,
	COND_SimulatedOnlyNoReplay = 11,
	COND_SimulatedOrPhysicsNoReplay = 12,
	COND_SkipReplay = 13,
	COND_Dynamic = 14,
	COND_Never = 15,
	COND_Max = 16,
};

// When a receiver's notification runs: only for a changed value, or on every update.
enum ELifetimeRepNotifyCondition : uint8
{
	REPNOTIFY_OnChanged = 0,
	REPNOTIFY_Always = 1,
};

namespace UE::Net
{
	// Replication handle of a property: its place among the replicated (CPF_Net) properties of
	// Class and its supers, one per fixed-array element. INDEX_NONE when the property is not there
	// or not replicated.
	ENGINE_API int32 GetReplicatedPropertyIndex(const UClass* Class, FName PropertyName);
	ENGINE_API void AddLifetimeProperty(TArray<FLifetimeProperty>& OutLifetimeProps, const UClass* Class, FName PropertyName,
		ELifetimeCondition Condition, ELifetimeRepNotifyCondition NotifyCondition = REPNOTIFY_OnChanged);

	namespace Private
	{
		template <typename T>
		int MemberNameCheck(const T&);
	}
}

#define VE_NET_CHECKED_MEMBER(c, v) ((void)sizeof(UE::Net::Private::MemberNameCheck(((c*)nullptr)->v)), FName(TEXT(#v)))

#define DOREPLIFETIME_CONDITION_NOTIFY(c, v, cond, rncond) \
	UE::Net::AddLifetimeProperty(OutLifetimeProps, c::StaticClass(), VE_NET_CHECKED_MEMBER(c, v), cond, rncond)

#define DOREPLIFETIME_CONDITION(c, v, cond) DOREPLIFETIME_CONDITION_NOTIFY(c, v, cond, REPNOTIFY_OnChanged)

#define DOREPLIFETIME(c, v) DOREPLIFETIME_CONDITION(c, v, COND_None)
