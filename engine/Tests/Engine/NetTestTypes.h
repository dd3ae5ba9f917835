/*
 * Declares the actor, pawn, component, fast array and game mode that the network tests replicate.
 * Replicated properties carry the server's state, while the plain members beside them stay on each
 * machine and record which notifications, calls and item callbacks ran there. A test writes the
 * first kind on the server and reads both kinds on a client's copy. The game mode supplies the
 * test pawn, so every player who joins gets one.
 */
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/GameModeBase.h"
#include "Components/ActorComponent.h"
#include "Net/Serialization/FastArraySerializer.h"
#include "Net/NetQuantizeTypes.h"
#include "NetTestTypes.generated.h"

struct FNetTestItemArray;

// What the item callbacks saw, per array.
struct FNetTestItemEvent
{
	// "Add", "Change" or "Remove", as the item's callback passes it.
	FString Kind;
	int32 Value = 0;
	int32 NumItemsAtCall = 0;
};

USTRUCT()
struct FNetTestItem : public FFastArraySerializerItem
{
	GENERATED_BODY()

	UPROPERTY()
	int32 Value = 0;

	UPROPERTY()
	FName Label;

	// Runs on the receiving side while the item is still in the array; the two Post callbacks run
	// once the item holds its new values.
	void PreReplicatedRemove(const FNetTestItemArray& InArraySerializer);
	void PostReplicatedAdd(const FNetTestItemArray& InArraySerializer);
	void PostReplicatedChange(const FNetTestItemArray& InArraySerializer);
};

USTRUCT()
struct FNetTestItemArray : public FFastArraySerializer
{
	GENERATED_BODY()

	UPROPERTY()
	TArray<FNetTestItem> Items;

	// Not replicated: each machine's own record of callbacks.
	TArray<FNetTestItemEvent>* Events = nullptr;

	// Gives the array its own delta format: items are matched by identity and only marked changes
	// are written, instead of comparing the struct member by member.
	bool NetDeltaSerialize(FNetDeltaSerializeInfo& DeltaParms)
	{
		return FFastArraySerializer::FastArrayDeltaSerialize<FNetTestItem, FNetTestItemArray>(Items, DeltaParms, *this);
	}
};

template <>
struct TStructOpsTypeTraits<FNetTestItemArray> : public TStructOpsTypeTraitsBase2<FNetTestItemArray>
{
	enum
	{
		// Without this trait the engine would not call NetDeltaSerialize for properties of this
		// type.
		WithNetDeltaSerializer = true,
	};
};

USTRUCT()
struct FNetTestPayload
{
	GENERATED_BODY()

	UPROPERTY()
	int32 Number = 0;

	UPROPERTY()
	FName Name;

	UPROPERTY()
	FText Text;

	UPROPERTY()
	TArray<int32> List;
};

UCLASS()
class UNetTestComponent : public UActorComponent
{
	GENERATED_BODY()
public:
	UNetTestComponent();

	UPROPERTY(ReplicatedUsing = OnRep_Counter)
	int32 Counter = 0;

	int32 CounterNotifies = 0;
	int32 ClientPings = 0;

	UFUNCTION()
	void OnRep_Counter() { ++CounterNotifies; }

	UFUNCTION(Client, Reliable)
	void ClientPing();

	virtual void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;
};

UCLASS()
class ANetTestActor : public AActor
{
	GENERATED_BODY()
public:
	ANetTestActor();

	UPROPERTY(ReplicatedUsing = OnRep_Value)
	int32 Value = 0;

	UPROPERTY(Replicated)
	int32 OwnerSecret = 0;

	UPROPERTY(Replicated)
	int32 OthersOnly = 0;

	UPROPERTY(Replicated)
	int32 InitialOnly = 0;

	UPROPERTY(Replicated)
	FNetTestPayload Payload;

	UPROPERTY(ReplicatedUsing = OnRep_Ref)
	AActor* Ref = nullptr;

	// Objects both sides find by path (as a table of assets is).
	UPROPERTY(Replicated)
	TArray<UObject*> Table;

	UPROPERTY(Replicated)
	FNetTestItemArray Items;

	// The pointer is not replicated. The constructor makes the component on each machine under the
	// same name, and its Counter travels as a subobject's property.
	UPROPERTY()
	UNetTestComponent* Extra = nullptr;

	// Not replicated: what this machine's copy saw.
	int32 ValueNotifies = 0;
	// -1 until the first notification. A new copy that receives 1 then reads 0 here, the default
	// it held before.
	int32 LastOldValue = -1;
	int32 RefNotifies = 0;
	bool bBegunPlay = false;
	// The three -1 defaults tell "BeginPlay has not run" from a true count of zero.
	int32 ValueAtBeginPlay = -1;
	int32 NotifiesBeforeBeginPlay = -1;
	int32 ItemsAtBeginPlay = -1;
	TArray<int32> ServerPokes;
	int32 MulticastCount = 0;
	int32 ClientCount = 0;
	TArray<FNetTestItemEvent> ItemEvents;

	// The parameter receives the value held before the update, while Value already holds the new
	// one.
	UFUNCTION()
	void OnRep_Value(int32 OldValue)
	{
		++ValueNotifies;
		LastOldValue = OldValue;
	}

	UFUNCTION()
	void OnRep_Ref() { ++RefNotifies; }

	UFUNCTION(Server, Reliable)
	void ServerPoke(int32 Number);

	// Unreliable, so a lost datagram loses the call for good; the reliable functions here are sent
	// again until acknowledged.
	UFUNCTION(NetMulticast, Unreliable)
	void MulticastShout();

	UFUNCTION(NetMulticast, Reliable)
	void MulticastTell(const FText& Message, FVector_NetQuantize Where, AActor* About);

	FText LastMessage;
	FVector LastWhere = FVector::ZeroVector;
	AActor* LastAbout = nullptr;

	UFUNCTION(Client, Reliable)
	void ClientNotify();

	virtual void BeginPlay() override;
	virtual void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;
};

UCLASS()
class ANetTestPawn : public APawn
{
	GENERATED_BODY()
public:
	ANetTestPawn();

	UPROPERTY(Replicated)
	int32 Stamina = 0;

	UPROPERTY(Replicated)
	uint8 bSprinting : 1;

	TArray<int32> ServerPokes;
	int32 ClientCount = 0;

	UFUNCTION(Server, Reliable)
	void ServerPoke(int32 Number);

	UFUNCTION(Client, Reliable)
	void ClientNotify();

	virtual void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;
};

UCLASS()
class ANetTestGameMode : public AGameModeBase
{
	GENERATED_BODY()
public:
	ANetTestGameMode();
};
