/*
 * Runs a component's life from creation to destruction, with a flag for each stage so that none is
 * entered twice. Registration ties the component to a world and, if its actor is already playing,
 * also activates, initializes and starts it. Destruction goes the other way: end play,
 * uninitialize, unregister, then leave the owner. Ticking depends on the world that registration
 * stores, and networking questions are passed to the owner or the world's net driver.
 */
#include "Components/ActorComponent.h"
#include "Engine/NetDriver.h"
#include "GameFramework/Actor.h"
#include "Engine/World.h"
#include "UObject/UnrealType.h"

UActorComponent::UActorComponent()
	: bWantsInitializeComponent(false)
	, bAutoActivate(false)
	, bAutoRegister(true)
	, bCanEverAffectNavigation(true)
	, bRegistered(false)
	, bHasBegunPlay(false)
	, bHasBeenInitialized(false)
	, bIsActive(false)
	, bIsBeingDestroyed(false)
	, bReplicates(false)
{
	PrimaryComponentTick.TickGroup = TG_DuringPhysics;
	PrimaryComponentTick.bCanEverTick = false;
	PrimaryComponentTick.bStartWithTickEnabled = true;
	PrimaryComponentTick.Target = this;
	// The owner lists its components in creation order: that order is GetComponents'.
	if (AActor* Owner = GetOwner())
	{
		Owner->AddOwnedComponent(this);
	}
}

AActor* UActorComponent::GetOwner() const
{
	// Walks up the whole outer chain, so a component nested inside another object still finds its
	// actor. The result is null if the chain holds none.
	for (UObject* Outer = GetOuter(); Outer; Outer = Outer->GetOuter())
	{
		if (Outer->IsA(AActor::StaticClass()))
		{
			return static_cast<AActor*>(Outer);
		}
	}
	return nullptr;
}

UWorld* UActorComponent::GetWorld() const
{
	// The stored world exists only while registered; before that the answer comes from the owner.
	if (WorldPrivate)
	{
		return WorldPrivate;
	}
	if (HasAnyFlags(RF_ClassDefaultObject))
	{
		return nullptr;
	}
	AActor* Owner = GetOwner();
	return Owner ? Owner->GetWorld() : nullptr;
}

void UActorComponent::RegisterComponent()
{
	AActor* Owner = GetOwner();
	UWorld* World = Owner ? Owner->GetWorld() : nullptr;
	if (World)
	{
		RegisterComponentWithWorld(World);
	}
}

void UActorComponent::RegisterComponentWithWorld(UWorld* InWorld)
{
	// Repeated registration is harmless, and the destroyed flag stops teardown code from bringing
	// the component back.
	if (bRegistered || bIsBeingDestroyed || !InWorld || IsPendingKill())
	{
		return;
	}
	AActor* Owner = GetOwner();
	if (Owner)
	{
		// The constructor already made this call if an owner was found then, so AddOwnedComponent
		// can see the same component twice.
		Owner->AddOwnedComponent(this);
	}
	// Both are set before OnRegister so that overrides already see a registered component with a
	// world.
	WorldPrivate = InWorld;
	bRegistered = true;
	OnRegister();

	// A component added to an actor that already plays catches up at once.
	if (Owner && (Owner->HasActorBegunPlay() || Owner->IsActorBeginningPlay()))
	{
		if (bAutoActivate && !bIsActive)
		{
			Activate(true);
		}
		if (bWantsInitializeComponent && !bHasBeenInitialized)
		{
			InitializeComponent();
		}
		if (!bHasBegunPlay)
		{
			// Ticking is registered before BeginPlay, so a BeginPlay override can already adjust a
			// live tick function.
			RegisterComponentTickFunctions(true);
			BeginPlay();
		}
	}
}

void UActorComponent::UnregisterComponent()
{
	if (!bRegistered)
	{
		return;
	}
	// The world and flag are cleared last, so OnUnregister overrides can still use GetWorld.
	RegisterComponentTickFunctions(false);
	OnUnregister();
	bRegistered = false;
	WorldPrivate = nullptr;
}

void UActorComponent::DestroyComponent(bool bPromoteChildren)
{
	if (bIsBeingDestroyed)
	{
		return;
	}
	// Set before any hook runs: a hook that calls DestroyComponent again returns at once instead
	// of repeating the teardown.
	bIsBeingDestroyed = true;
	if (bHasBegunPlay)
	{
		EndPlay(EEndPlayReason::Destroyed);
	}
	if (bHasBeenInitialized)
	{
		UninitializeComponent();
	}
	// EndPlay and UninitializeComponent have run by now, while the component still had its world.
	UnregisterComponent();
	OnComponentDestroyed(false);
	if (AActor* Owner = GetOwner())
	{
		Owner->RemoveOwnedComponent(this);
		// The owner must not keep a root that is about to be marked for kill.
		if (Owner->GetRootComponent() == this)
		{
			Owner->SetRootComponent(nullptr);
		}
	}
	MarkPendingKill();
}

void UActorComponent::OnRegister()
{
}

void UActorComponent::OnUnregister()
{
}

void UActorComponent::InitializeComponent()
{
	// Overrides need to call this version: DestroyComponent uninitializes only when the flag is
	// set.
	bHasBeenInitialized = true;
}

void UActorComponent::UninitializeComponent()
{
	bHasBeenInitialized = false;
}

void UActorComponent::BeginPlay()
{
	// As with initialization, an override that skips this leaves the flag unset, and
	// DestroyComponent then never calls EndPlay.
	bHasBegunPlay = true;
}

void UActorComponent::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	RegisterComponentTickFunctions(false);
	bHasBegunPlay = false;
}

void UActorComponent::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
}

void UActorComponent::RegisterComponentTickFunctions(bool bRegister)
{
	if (bRegister)
	{
		// Without a stored world this does nothing and reports nothing, so it has to follow
		// registration.
		if (PrimaryComponentTick.bCanEverTick && WorldPrivate)
		{
			PrimaryComponentTick.Target = this;
			PrimaryComponentTick.RegisterTickFunction(WorldPrivate);
		}
	}
	else
	{
		PrimaryComponentTick.UnRegisterTickFunction();
	}
}

void UActorComponent::SetComponentTickEnabled(bool bEnabled)
{
	if (PrimaryComponentTick.bCanEverTick)
	{
		PrimaryComponentTick.SetTickFunctionEnable(bEnabled);
	}
}

bool UActorComponent::IsComponentTickEnabled() const
{
	return PrimaryComponentTick.bCanEverTick && PrimaryComponentTick.IsTickFunctionEnabled();
}

void UActorComponent::SetComponentTickInterval(float TickInterval)
{
	PrimaryComponentTick.UpdateTickIntervalAndCoolDown(TickInterval);
}

void UActorComponent::SetTickGroup(ETickingGroup NewTickGroup)
{
	PrimaryComponentTick.TickGroup = NewTickGroup;
}

void UActorComponent::Activate(bool bReset)
{
	// The base ignores bReset; overrides such as the audio component's use it to choose between
	// restarting and carrying on.
	bIsActive = true;
}

void UActorComponent::Deactivate()
{
	bIsActive = false;
}

void UActorComponent::SetActive(bool bNewActive, bool bReset)
{
	if (bNewActive)
	{
		Activate(bReset);
	}
	else
	{
		Deactivate();
	}
}

bool UActorComponent::ComponentHasTag(FName Tag) const
{
	// The None name never matches, even if it is in the tag list.
	return !Tag.IsNone() && ComponentTags.Contains(Tag);
}

void UActorComponent::MarkRenderStateDirty()
{
	++RenderStateDirtyCount;
}

ENetRole UActorComponent::GetOwnerRole() const
{
	AActor* Owner = GetOwner();
	return Owner ? Owner->GetLocalRole() : ROLE_None;
}

ENetMode UActorComponent::GetNetMode() const
{
	UWorld* World = GetWorld();
	return World ? World->GetNetMode() : NM_Standalone;
}

void UActorComponent::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
}

bool UActorComponent::IsSupportedForNetworking() const
{
	return bReplicates || Super::IsSupportedForNetworking();
}

int32 UActorComponent::GetFunctionCallspace(UFunction* Function, FFrame* Stack)
{
	// A component's remote calls route as its owner's do.
	AActor* Owner = GetOwner();
	return Owner ? Owner->GetFunctionCallspace(Function, Stack) : FunctionCallspace::Local;
}

bool UActorComponent::CallRemoteFunction(UFunction* Function, void* Parms, FOutParmRec* OutParms, FFrame* Stack)
{
	// The owner's channel carries the call; the receiver runs it on its copy of this component.
	UNetDriver* Driver = UNetDriver::FindForWorld(GetWorld());
	if (!Driver)
	{
		// False means there was no driver to take the call. True means only that it was handed
		// over, not that it arrived.
		return false;
	}
	Driver->ProcessRemoteFunction(this, Function, Parms);
	return true;
}

void UActorComponent::BeginDestroy()
{
	// Covers a component that is collected without DestroyComponent having been called; EndPlay is
	// not run on this path.
	if (bRegistered)
	{
		UnregisterComponent();
	}
	Super::BeginDestroy();
}
