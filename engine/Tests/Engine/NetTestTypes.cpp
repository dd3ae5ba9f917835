/*
 * These replicated test types do little but count or store what reaches them, so a test can
 * compare the server's object with each client's copy. Item callbacks pass through Record into the
 * event list their array points at, which for an actor is its own ItemEvents. BeginPlay copies the
 * counters at that moment, which later shows what had arrived before it ran. The conditions
 * registered here decide which connection receives which property.
 */
#include "NetTestTypes.h"
#include "Net/UnrealNetwork.h"
#include "Engine/World.h"
#include "Components/SceneComponent.h"

namespace
{
	void Record(const FNetTestItemArray& Array, const TCHAR* Kind, int32 Value)
	{
		// Events stays null in an array nobody tied to a list, such as the bare server arrays of
		// the fast array tests; its items then record nothing.
		if (Array.Events)
		{
			FNetTestItemEvent Event;
			Event.Kind = Kind;
			Event.Value = Value;
			// Tells whether the item was still present: removing one of three items records 3, not
			// 2.
			Event.NumItemsAtCall = Array.Items.Num();
			Array.Events->Add(Event);
		}
	}
}

void FNetTestItem::PreReplicatedRemove(const FNetTestItemArray& InArraySerializer)
{
	Record(InArraySerializer, TEXT("Remove"), Value);
}

void FNetTestItem::PostReplicatedAdd(const FNetTestItemArray& InArraySerializer)
{
	Record(InArraySerializer, TEXT("Add"), Value);
}

void FNetTestItem::PostReplicatedChange(const FNetTestItemArray& InArraySerializer)
{
	Record(InArraySerializer, TEXT("Change"), Value);
}

UNetTestComponent::UNetTestComponent()
{
	SetIsReplicatedByDefault(true);
}

void UNetTestComponent::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	DOREPLIFETIME(UNetTestComponent, Counter);
}

void UNetTestComponent::ClientPing_Implementation()
{
	++ClientPings;
}

ANetTestActor::ANetTestActor()
{
	bReplicates = true;
	NetUpdateFrequency = 100.f;
	// The list is a member of the same actor, so the pointer lives as long as the array that uses
	// it.
	Items.Events = &ItemEvents;
	Extra = CreateDefaultSubobject<UNetTestComponent>(TEXT("Extra"));
}

void ANetTestActor::BeginPlay()
{
	Super::BeginPlay();
	bBegunPlay = true;
	// Copied now because replication goes on changing the live values after this call.
	ValueAtBeginPlay = Value;
	NotifiesBeforeBeginPlay = ValueNotifies;
	ItemsAtBeginPlay = ItemEvents.Num();
}

void ANetTestActor::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	DOREPLIFETIME(ANetTestActor, Value);
	DOREPLIFETIME_CONDITION(ANetTestActor, OwnerSecret, COND_OwnerOnly);
	// The complement of OwnerSecret: a connection gets one of the two, never both.
	DOREPLIFETIME_CONDITION(ANetTestActor, OthersOnly, COND_SkipOwner);
	DOREPLIFETIME_CONDITION(ANetTestActor, InitialOnly, COND_InitialOnly);
	DOREPLIFETIME(ANetTestActor, Payload);
	DOREPLIFETIME(ANetTestActor, Ref);
	DOREPLIFETIME(ANetTestActor, Table);
	DOREPLIFETIME(ANetTestActor, Items);
}

void ANetTestActor::ServerPoke_Implementation(int32 Number)
{
	ServerPokes.Add(Number);
}

void ANetTestActor::MulticastShout_Implementation()
{
	++MulticastCount;
}

void ANetTestActor::MulticastTell_Implementation(const FText& Message, FVector_NetQuantize Where, AActor* About)
{
	LastMessage = Message;
	LastWhere = Where;
	LastAbout = About;
}

void ANetTestActor::ClientNotify_Implementation()
{
	++ClientCount;
}

ANetTestPawn::ANetTestPawn()
{
	RootComponent = CreateDefaultSubobject<USceneComponent>(TEXT("Root"));
	bReplicates = true;
	// The bit-field has no initialiser in its declaration, so it must be set here.
	bSprinting = false;
}

void ANetTestPawn::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	DOREPLIFETIME_CONDITION(ANetTestPawn, Stamina, COND_OwnerOnly);
	DOREPLIFETIME_CONDITION(ANetTestPawn, bSprinting, COND_SkipOwner);
}

void ANetTestPawn::ServerPoke_Implementation(int32 Number)
{
	ServerPokes.Add(Number);
}

void ANetTestPawn::ClientNotify_Implementation()
{
	++ClientCount;
}

ANetTestGameMode::ANetTestGameMode()
{
	DefaultPawnClass = ANetTestPawn::StaticClass();
}
