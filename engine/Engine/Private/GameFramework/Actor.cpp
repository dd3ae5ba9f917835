/*
 * Carries an actor from spawn to destruction and passes each stage on to the components it owns. A
 * spawn runs PostSpawnInitialize, FinishSpawning and PostActorConstruction, which registers and
 * initializes components and then begins play if the world is already playing; RouteEndPlay undoes
 * this in reverse. The lifecycle flags keep stages from running twice or after destruction has
 * begun. An actor has no transform of its own, so placement is read from and written to
 * RootComponent. The Owner chain decides which player an actor belongs to on the network.
 */
#include "GameFramework/Actor.h"
#include "Engine/NetDriver.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/Controller.h"
#include "GameFramework/PlayerController.h"
#include "Components/ActorComponent.h"
#include "Components/SceneComponent.h"
#include "Components/InputComponent.h"
#include "Engine/World.h"
#include "Engine/Level.h"
#include "Engine/GameInstance.h"
#include "UObject/UnrealType.h"

AActor::AActor()
	: bHidden(false)
	, bReplicates(false)
	, bAlwaysRelevant(false)
	, bOnlyRelevantToOwner(false)
	, bNetLoadOnClient(true)
	, NetUpdateFrequency(100.0f)
	, MinNetUpdateFrequency(2.0f)
	, InputComponent(nullptr)
	, RootComponent(nullptr)
	, Owner(nullptr)
	, Instigator(nullptr)
	, Role(ROLE_Authority)
	, RemoteRole(ROLE_None)
	, bReplicateMovement(false)
	, bActorHasBegunPlay(false)
	, bActorIsBeginningPlay(false)
	, bActorIsBeingDestroyed(false)
	, bActorInitialized(false)
	, bDeferredSpawn(false)
	, bRunningEndPlay(false)
{
	// Ticking is off unless a subclass sets bCanEverTick, as AController does in its constructor.
	// The flag is read when the tick function is registered, so setting it after BeginPlay does
	// nothing until the next registration.
	PrimaryActorTick.TickGroup = TG_PrePhysics;
	PrimaryActorTick.bCanEverTick = false;
	PrimaryActorTick.bStartWithTickEnabled = true;
	PrimaryActorTick.Target = this;
}

// The world is found through the outer chain: the actor's level, then that level's OwningWorld. A
// class default object is a template and reports no world, so callers must expect null.
UWorld* AActor::GetWorld() const
{
	if (HasAnyFlags(RF_ClassDefaultObject))
	{
		return nullptr;
	}
	ULevel* Level = GetLevel();
	return Level ? Level->OwningWorld : nullptr;
}

ULevel* AActor::GetLevel() const
{
	return GetTypedOuter<ULevel>();
}

UGameInstance* AActor::GetGameInstance() const
{
	UWorld* World = GetWorld();
	return World ? World->GetGameInstance() : nullptr;
}

ENetMode AActor::GetNetMode() const
{
	UWorld* World = GetWorld();
	// An actor outside a world counts as standalone, so code that branches on net mode takes the
	// local path.
	return World ? World->GetNetMode() : NM_Standalone;
}

void AActor::PostInitializeComponents()
{
	bActorInitialized = true;
}

EDataValidationResult AActor::IsDataValid(TArray<FText>& ValidationErrors)
{
	EDataValidationResult Result = Super::IsDataValid(ValidationErrors);
	// The loop does not stop at the first invalid component, so ValidationErrors gathers the
	// messages of them all.
	for (UActorComponent* Component : OwnedComponents)
	{
		if (Component)
		{
			Result = CombineDataValidationResults(Result, Component->IsDataValid(ValidationErrors));
		}
	}
	return Result;
}

// Ticks are registered first, then components begin play, and bActorHasBegunPlay is set last. An
// override that runs code after calling this base version therefore sees the flag already true,
// while components see it false during their own BeginPlay.
void AActor::BeginPlay()
{
	RegisterActorTickFunctions(true);
	// Copy: a component's BeginPlay may add components (they begin play as they register).
	const TArray<UActorComponent*> Components = OwnedComponents;
	for (UActorComponent* Component : Components)
	{
		// Everything is tested again for each entry because an earlier component's BeginPlay may
		// have destroyed, unregistered or removed a later one. HasBegunPlay keeps a component that
		// already started on registration from starting twice.
		if (Component && IsValid(Component) && Component->IsRegistered() && !Component->HasBegunPlay() && OwnedComponents.Contains(Component))
		{
			Component->RegisterComponentTickFunctions(true);
			Component->BeginPlay();
		}
	}
	bActorHasBegunPlay = true;
}

void AActor::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	// Cleared before the components are told, so a nested RouteEndPlay or a later one does not end
	// play again.
	bActorHasBegunPlay = false;
	RegisterActorTickFunctions(false);
	// Iterates over a copy, since a component may remove itself or others from OwnedComponents
	// while ending play.
	const TArray<UActorComponent*> Components = OwnedComponents;
	for (UActorComponent* Component : Components)
	{
		if (Component && Component->HasBegunPlay())
		{
			Component->EndPlay(EndPlayReason);
		}
	}
}

void AActor::Tick(float DeltaSeconds)
{
}

void AActor::TickActor(float DeltaTime, ELevelTick TickType, FActorTickFunction& ThisTickFunction)
{
	// An actor can be destroyed while its tick function is still due, so the state is checked here
	// and not only at unregistration.
	if (!IsPendingKill() && !bActorIsBeingDestroyed)
	{
		Tick(DeltaTime);
	}
}

void AActor::Destroyed()
{
	RouteEndPlay(EEndPlayReason::Destroyed);
}

// Returns true when destruction is already under way, so repeated calls do no further work. With a
// world, the world carries out the destruction and its answer is returned.
bool AActor::Destroy(bool bNetForce, bool bShouldModifyLevel)
{
	if (bActorIsBeingDestroyed || IsPendingKill())
	{
		return true;
	}
	UWorld* World = GetWorld();
	if (!World)
	{
		// Not in a world: nothing plays, so there is nothing to end.
		bActorIsBeingDestroyed = true;
		MarkPendingKill();
		return true;
	}
	return World->DestroyActor(this, bNetForce, bShouldModifyLevel);
}

// Registering needs both bCanEverTick and a world, while unregistering is unconditional, so it
// still works after the flag was turned off.
void AActor::RegisterActorTickFunctions(bool bRegister)
{
	if (bRegister)
	{
		UWorld* World = GetWorld();
		if (PrimaryActorTick.bCanEverTick && World)
		{
			PrimaryActorTick.Target = this;
			PrimaryActorTick.RegisterTickFunction(World);
		}
	}
	else
	{
		PrimaryActorTick.UnRegisterTickFunction();
	}
}

void AActor::RegisterAllActorTickFunctions(bool bRegister, bool bDoComponents)
{
	RegisterActorTickFunctions(bRegister);
	if (bDoComponents)
	{
		for (UActorComponent* Component : OwnedComponents)
		{
			if (Component)
			{
				// A component that is not registered is passed false even when bRegister is true,
				// so it never ticks without being part of the world.
				Component->RegisterComponentTickFunctions(bRegister && Component->IsRegistered());
			}
		}
	}
}

void AActor::SetActorTickEnabled(bool bEnabled)
{
	// An actor that can never tick ignores the request; bCanEverTick wins over the enabled state
	// here and in IsActorTickEnabled.
	if (PrimaryActorTick.bCanEverTick)
	{
		PrimaryActorTick.SetTickFunctionEnable(bEnabled);
	}
}

bool AActor::IsActorTickEnabled() const
{
	return PrimaryActorTick.bCanEverTick && PrimaryActorTick.IsTickFunctionEnabled();
}

void AActor::SetActorTickInterval(float TickInterval)
{
	PrimaryActorTick.UpdateTickIntervalAndCoolDown(TickInterval);
}

// Refuses a component owned by another actor and leaves the old root in place. Null is accepted
// and leaves the actor without a transform, which the getters and setters below allow for.
bool AActor::SetRootComponent(USceneComponent* NewRootComponent)
{
	if (NewRootComponent && NewRootComponent->GetOwner() != this)
	{
		return false;
	}
	RootComponent = NewRootComponent;
	return true;
}

void AActor::GetComponents(TArray<UActorComponent*>& OutComponents, bool bIncludeFromChildActors) const
{
	// Results replace whatever the caller's array held; they are not appended.
	OutComponents.Reset();
	for (UActorComponent* Component : OwnedComponents)
	{
		if (Component && !Component->IsPendingKill())
		{
			OutComponents.Add(Component);
		}
	}
}

UActorComponent* AActor::FindComponentByClass(const TSubclassOf<UActorComponent> ComponentClass) const
{
	UClass* Class = ComponentClass.Get();
	// A null class finds nothing here, whereas in GetComponentsByTag a null class means that
	// components of any class match.
	if (!Class)
	{
		return nullptr;
	}
	for (UActorComponent* Component : OwnedComponents)
	{
		if (Component && !Component->IsPendingKill() && Component->IsA(Class))
		{
			return Component;
		}
	}
	return nullptr;
}

TArray<UActorComponent*> AActor::GetComponentsByTag(TSubclassOf<UActorComponent> ComponentClass, FName Tag) const
{
	TArray<UActorComponent*> Result;
	UClass* Class = ComponentClass.Get();
	for (UActorComponent* Component : OwnedComponents)
	{
		if (Component && !Component->IsPendingKill() && (!Class || Component->IsA(Class)) && Component->ComponentHasTag(Tag))
		{
			Result.Add(Component);
		}
	}
	return Result;
}

void AActor::AddOwnedComponent(UActorComponent* Component)
{
	if (Component)
	{
		// AddUnique keeps one entry per component, so adding it twice does not make it begin play,
		// register or end play twice in the loops over this list.
		OwnedComponents.AddUnique(Component);
	}
}

void AActor::RemoveOwnedComponent(UActorComponent* Component)
{
	OwnedComponents.Remove(Component);
}

void AActor::RegisterAllComponents()
{
	UWorld* World = GetWorld();
	if (!World)
	{
		return;
	}
	// The root first, so that attached children compute their transforms from a placed parent.
	if (RootComponent && RootComponent->bAutoRegister && !RootComponent->IsRegistered())
	{
		RootComponent->RegisterComponentWithWorld(World);
	}
	// Copied after the root is registered, so components added by that registration are included.
	// The IsRegistered test below then skips the root itself.
	const TArray<UActorComponent*> Components = OwnedComponents;
	for (UActorComponent* Component : Components)
	{
		if (Component && Component->bAutoRegister && !Component->IsRegistered() && !Component->IsPendingKill())
		{
			Component->RegisterComponentWithWorld(World);
		}
	}
}

void AActor::UnregisterAllComponents()
{
	const TArray<UActorComponent*> Components = OwnedComponents;
	for (UActorComponent* Component : Components)
	{
		if (Component && Component->IsRegistered())
		{
			Component->UnregisterComponent();
		}
	}
}

// Only registered components take part. Activation comes before InitializeComponent, so a
// component with bAutoActivate is already activated when it initializes.
void AActor::InitializeComponents()
{
	const TArray<UActorComponent*> Components = OwnedComponents;
	for (UActorComponent* Component : Components)
	{
		if (Component && Component->IsRegistered())
		{
			if (Component->bAutoActivate && !Component->IsActive())
			{
				Component->Activate(true);
			}
			if (Component->bWantsInitializeComponent && !Component->HasBeenInitialized())
			{
				Component->InitializeComponent();
			}
		}
	}
}

void AActor::UninitializeComponents()
{
	const TArray<UActorComponent*> Components = OwnedComponents;
	for (UActorComponent* Component : Components)
	{
		// Tests HasBeenInitialized rather than IsRegistered, so a component unregistered in the
		// meantime still gets its matching UninitializeComponent.
		if (Component && Component->HasBeenInitialized())
		{
			Component->UninitializeComponent();
		}
	}
}

FVector AActor::GetActorLocation() const
{
	return RootComponent ? RootComponent->GetComponentLocation() : FVector::ZeroVector;
}

FRotator AActor::GetActorRotation() const
{
	return RootComponent ? RootComponent->GetComponentRotation() : FRotator::ZeroRotator;
}

FQuat AActor::GetActorQuat() const
{
	return RootComponent ? RootComponent->GetComponentQuat() : FQuat::Identity;
}

FVector AActor::GetActorScale3D() const
{
	// Without a root the scale is one, not zero, so it stays neutral when multiplied, in line with
	// the identity transform below.
	return RootComponent ? RootComponent->GetComponentScale() : FVector(1.0f, 1.0f, 1.0f);
}

FTransform AActor::GetActorTransform() const
{
	return RootComponent ? RootComponent->GetComponentTransform() : FTransform::Identity;
}

FVector AActor::GetActorForwardVector() const
{
	// The fallbacks of the three direction getters are the axes of an unrotated actor: X forward,
	// Y right, Z up.
	return RootComponent ? RootComponent->GetForwardVector() : FVector(1.0f, 0.0f, 0.0f);
}

FVector AActor::GetActorRightVector() const
{
	return RootComponent ? RootComponent->GetRightVector() : FVector(0.0f, 1.0f, 0.0f);
}

FVector AActor::GetActorUpVector() const
{
	return RootComponent ? RootComponent->GetUpVector() : FVector(0.0f, 0.0f, 1.0f);
}

bool AActor::SetActorLocation(const FVector& NewLocation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	// Without a root there is nothing to move, and false tells the caller so. The rotation and
	// transform setters follow the same rule.
	if (!RootComponent)
	{
		return false;
	}
	RootComponent->SetWorldLocation(NewLocation);
	return true;
}

bool AActor::SetActorRotation(FRotator NewRotation, ETeleportType Teleport)
{
	if (!RootComponent)
	{
		return false;
	}
	RootComponent->SetWorldRotation(NewRotation);
	return true;
}

bool AActor::SetActorRotation(const FQuat& NewRotation, ETeleportType Teleport)
{
	if (!RootComponent)
	{
		return false;
	}
	RootComponent->SetWorldRotation(NewRotation);
	return true;
}

bool AActor::SetActorLocationAndRotation(FVector NewLocation, FRotator NewRotation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	if (!RootComponent)
	{
		return false;
	}
	RootComponent->SetWorldLocationAndRotation(NewLocation, NewRotation);
	return true;
}

bool AActor::SetActorTransform(const FTransform& NewTransform, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	if (!RootComponent)
	{
		return false;
	}
	RootComponent->SetWorldTransform(NewTransform);
	return true;
}

void AActor::SetActorScale3D(FVector NewScale3D)
{
	if (RootComponent)
	{
		RootComponent->SetWorldScale3D(NewScale3D);
	}
}

void AActor::SetActorRelativeLocation(FVector NewRelativeLocation)
{
	if (RootComponent)
	{
		RootComponent->SetRelativeLocation(NewRelativeLocation);
	}
}

void AActor::AddActorWorldOffset(FVector DeltaLocation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	if (RootComponent)
	{
		RootComponent->AddWorldOffset(DeltaLocation);
	}
}

FVector AActor::GetVelocity() const
{
	return RootComponent ? RootComponent->GetComponentVelocity() : FVector::ZeroVector;
}

// The base view is simply the actor's location and rotation. AController::GetPlayerViewPoint calls
// this on its pawn, so a pawn class that overrides it moves the player's view.
void AActor::GetActorEyesViewPoint(FVector& OutLocation, FRotator& OutRotation) const
{
	OutLocation = GetActorLocation();
	OutRotation = GetActorRotation();
}

void AActor::SetActorHiddenInGame(bool bNewHidden)
{
	// Render state is marked dirty only on a real change, so setting the same value every frame
	// costs nothing more.
	if (bHidden != bNewHidden)
	{
		bHidden = bNewHidden;
		for (UActorComponent* Component : OwnedComponents)
		{
			if (Component)
			{
				Component->MarkRenderStateDirty();
			}
		}
	}
}

bool AActor::ActorHasTag(FName Tag) const
{
	// NAME_None never matches, even if an empty entry is present in Tags.
	return !Tag.IsNone() && Tags.Contains(Tag);
}

void AActor::SetOwner(AActor* NewOwner)
{
	// An owner chain never loops back to this actor.
	for (AActor* Test = NewOwner; Test; Test = Test->Owner)
	{
		// If A is owned by B, then B->SetOwner(A) walks A, then B, meets itself and returns with
		// B's owner unchanged. IsOwnedBy and GetNetOwner follow this chain until null and would
		// not end on a loop. A null NewOwner skips the walk and clears the owner.
		if (Test == this)
		{
			return;
		}
	}
	Owner = NewOwner;
}

// The walk starts at the actor itself, so an actor counts as owned by itself. A null TestOwner
// gives false.
bool AActor::IsOwnedBy(const AActor* TestOwner) const
{
	for (const AActor* Arg = this; Arg; Arg = Arg->Owner)
	{
		if (Arg == TestOwner)
		{
			return true;
		}
	}
	return false;
}

AController* AActor::GetInstigatorController() const
{
	return Instigator ? Instigator->GetController() : nullptr;
}

// Walks up from the actor to the nearest player controller. A weapon owned by a pawn resolves
// through that pawn's controller, even if the pawn has no Owner. A pawn without a player
// controller does not end the search; it goes on with the pawn's own Owner.
const AActor* AActor::GetNetOwner() const
{
	for (const AActor* Test = this; Test; Test = Test->Owner)
	{
		if (Test->IsA(APlayerController::StaticClass()))
		{
			return Test;
		}
		if (const APawn* Pawn = Cast<APawn>(Test))
		{
			if (Pawn->GetController() && Pawn->GetController()->IsA(APlayerController::StaticClass()))
			{
				return Pawn->GetController();
			}
		}
	}
	return nullptr;
}

UPlayer* AActor::GetNetOwningPlayer()
{
	const APlayerController* PC = Cast<APlayerController>(GetNetOwner());
	return PC ? PC->Player : nullptr;
}

void AActor::SetReplicates(bool bInReplicates)
{
	bReplicates = bInReplicates;
	// Only the authority decides what the other side's role is; elsewhere the flag changes and
	// RemoteRole stays as it was.
	if (Role == ROLE_Authority)
	{
		RemoteRole = bInReplicates ? ROLE_SimulatedProxy : ROLE_None;
	}
}

void AActor::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
}

int32 AActor::GetFunctionCallspace(UFunction* Function, FFrame* Stack)
{
	// Without a net driver (standalone) server, client and multicast calls all run here.
	UNetDriver* Driver = UNetDriver::FindForWorld(GetWorld());
	return Driver ? Driver->GetFunctionCallspaceFor(this, Function) : FunctionCallspace::Local;
}

// True means that the call was handed to the net driver, not that it arrived. False means there is
// no driver for this world.
bool AActor::CallRemoteFunction(UFunction* Function, void* Parms, FOutParmRec* OutParms, FFrame* Stack)
{
	UNetDriver* Driver = UNetDriver::FindForWorld(GetWorld());
	if (!Driver)
	{
		return false;
	}
	Driver->ProcessRemoteFunction(this, Function, Parms);
	return true;
}

void AActor::ForceNetUpdate()
{
	if (UNetDriver* Driver = UNetDriver::FindForWorld(GetWorld()))
	{
		Driver->ForceNetUpdate(this);
	}
}

// Owner, instigator and transform are set before PostActorCreated and construction, so both can
// rely on them. With bDeferConstruction the actor stops here, and the spawner must call
// FinishSpawning itself.
void AActor::PostSpawnInitialize(const FTransform& SpawnTransform, AActor* InOwner, APawn* InInstigator, bool bDeferConstruction)
{
	SetOwner(InOwner);
	Instigator = InInstigator;
	// A subclass constructor may set bReplicates directly without going through SetReplicates, so
	// RemoteRole is brought into line here.
	if (bReplicates && Role == ROLE_Authority)
	{
		RemoteRole = ROLE_SimulatedProxy;
	}
	// An attached root keeps the placement its parent gives it; SpawnTransform is not applied.
	if (RootComponent && !RootComponent->GetAttachParent())
	{
		RootComponent->SetWorldTransform(SpawnTransform);
	}
	PostActorCreated();
	bDeferredSpawn = bDeferConstruction;
	if (!bDeferConstruction)
	{
		FinishSpawning(SpawnTransform, true);
	}
}

void AActor::FinishSpawning(const FTransform& Transform, bool bIsDefaultTransform)
{
	// Once the actor is initialized, or is being destroyed, another call does nothing.
	if (bActorInitialized || bActorIsBeingDestroyed)
	{
		return;
	}
	bDeferredSpawn = false;
	// bIsDefaultTransform says that the transform was already applied by PostSpawnInitialize. A
	// deferred spawner passes false to place the actor anew.
	if (!bIsDefaultTransform && RootComponent && !RootComponent->GetAttachParent())
	{
		RootComponent->SetWorldTransform(Transform);
	}
	// Construction gets the actual transform, not the argument, because the two differ when the
	// root is attached or absent.
	ExecuteConstruction(GetActorTransform());
	// OnConstruction may destroy the actor, and a destroyed actor must not go on to register
	// components and begin play.
	if (!bActorIsBeingDestroyed)
	{
		PostActorConstruction();
	}
}

void AActor::ExecuteConstruction(const FTransform& Transform)
{
	OnConstruction(Transform);
}

// Brings the actor as far as the world has got. Before bActorsInitialized is set it only registers
// components; after that it also initializes, and in a playing world it begins play at once.
void AActor::PostActorConstruction()
{
	UWorld* World = GetWorld();
	if (!World)
	{
		return;
	}
	RegisterAllComponents();
	if (World->bActorsInitialized && !bActorInitialized && !bActorIsBeingDestroyed)
	{
		// The order matters to subclasses: AGameModeBase creates its game state in the first step,
		// and AController joins the world's list in the last.
		PreInitializeComponents();
		InitializeComponents();
		PostInitializeComponents();
		bActorInitialized = true;
	}
	// The destroyed flag is read again because the initialization steps above may have destroyed
	// the actor.
	if (World->HasBegunPlay() && bActorInitialized && !bActorIsBeingDestroyed)
	{
		DispatchBeginPlay();
	}
}

void AActor::DispatchBeginPlay()
{
	// bActorHasBegunPlay turns true only at the end of AActor::BeginPlay, so bActorIsBeginningPlay
	// is what stops a second dispatch made from inside BeginPlay.
	if (bActorHasBegunPlay || bActorIsBeginningPlay || bActorIsBeingDestroyed || !GetWorld())
	{
		return;
	}
	bActorIsBeginningPlay = true;
	BeginPlay();
	bActorIsBeginningPlay = false;
}

// Undoes only the stages that were reached: EndPlay if play began, uninitialization if
// initialized, while tick functions are unregistered in any case. bRunningEndPlay stops an EndPlay
// handler that destroys the actor from entering here again.
void AActor::RouteEndPlay(const EEndPlayReason::Type EndPlayReason)
{
	if (bRunningEndPlay)
	{
		return;
	}
	bRunningEndPlay = true;
	if (bActorHasBegunPlay)
	{
		EndPlay(EndPlayReason);
	}
	if (bActorInitialized)
	{
		UninitializeComponents();
	}
	RegisterAllActorTickFunctions(false, true);
	bRunningEndPlay = false;
}

void AActor::BeginDestroy()
{
	// Covers actors that never went through RouteEndPlay. The tick function is a member of this
	// object, so it must be unregistered before the object goes away.
	PrimaryActorTick.UnRegisterTickFunction();
	Super::BeginDestroy();
}
