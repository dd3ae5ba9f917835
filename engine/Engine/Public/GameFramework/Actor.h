#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Templates/Casts.h"
#include "Templates/SubclassOf.h"
#include "Engine/EngineTypes.h"
#include "Components/SceneComponent.h"
#include "Actor.generated.h"

class UWorld;
class ULevel;
class UPlayer;
class APawn;
class AController;
class UInputComponent;
class UGameInstance;
struct FLifetimeProperty;

// Something placed or spawned in a level. Life cycle, in order: construction
// with its default subobjects, OnConstruction, component registration
// (OnRegister), PreInitializeComponents / InitializeComponents /
// PostInitializeComponents, BeginPlay (once the world has begun play; runs the
// components' BeginPlay), ticks, EndPlay with its reason, then collection.
UCLASS()
class ENGINE_API AActor : public UObject
{
	GENERATED_BODY()
public:
	AActor();

	FActorTickFunction PrimaryActorTick;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Actor")
	TArray<FName> Tags;

	UPROPERTY(EditAnywhere, Category = "Rendering")
	uint8 bHidden : 1;
	UPROPERTY(EditDefaultsOnly, Category = "Replication")
	uint8 bReplicates : 1;
	UPROPERTY(EditDefaultsOnly, Category = "Replication")
	uint8 bAlwaysRelevant : 1;
	UPROPERTY(EditDefaultsOnly, Category = "Replication")
	uint8 bOnlyRelevantToOwner : 1;
	UPROPERTY(EditDefaultsOnly, Category = "Replication")
	uint8 bNetLoadOnClient : 1;
	UPROPERTY(EditDefaultsOnly, Category = "Replication")
	float NetUpdateFrequency;
	UPROPERTY(EditDefaultsOnly, Category = "Replication")
	float MinNetUpdateFrequency;

	UPROPERTY()
	UInputComponent* InputComponent;

	// World and level
	virtual UWorld* GetWorld() const override;
	ULevel* GetLevel() const;
	UGameInstance* GetGameInstance() const;
	template <class T>
	T* GetGameInstance() const { return Cast<T>(GetGameInstance()); }
	ENetMode GetNetMode() const;
	bool IsNetMode(ENetMode Mode) const { return GetNetMode() == Mode; }

	// Play
	virtual void OnConstruction(const FTransform& Transform) {}
	virtual void PostActorCreated() {}
	virtual void PreInitializeComponents() {}
	virtual void PostInitializeComponents();
	virtual void BeginPlay();
	// The actor's answer combined with its components'.
	virtual EDataValidationResult IsDataValid(TArray<FText>& ValidationErrors) override;
	virtual void EndPlay(const EEndPlayReason::Type EndPlayReason);
	virtual void Tick(float DeltaSeconds);
	virtual void TickActor(float DeltaTime, enum ELevelTick TickType, FActorTickFunction& ThisTickFunction);
	// Runs as the actor is destroyed; the base ends play with Destroyed.
	virtual void Destroyed();
	// Ends play with Destroyed and removes the actor from its level; false when it cannot be destroyed.
	bool Destroy(bool bNetForce = false, bool bShouldModifyLevel = true);
	bool HasActorBegunPlay() const { return bActorHasBegunPlay; }
	bool IsActorBeginningPlay() const { return bActorIsBeginningPlay; }
	bool IsActorBeingDestroyed() const { return bActorIsBeingDestroyed; }
	bool IsPendingKillPending() const { return bActorIsBeingDestroyed || IsPendingKill(); }
	bool IsActorInitialized() const { return bActorInitialized; }

	// Ticking
	void SetActorTickEnabled(bool bEnabled);
	bool IsActorTickEnabled() const;
	void SetActorTickInterval(float TickInterval);
	float GetActorTickInterval() const { return PrimaryActorTick.TickInterval; }
	virtual void RegisterActorTickFunctions(bool bRegister);
	void RegisterAllActorTickFunctions(bool bRegister, bool bDoComponents);

	// Components
	USceneComponent* GetRootComponent() const { return RootComponent; }
	bool SetRootComponent(USceneComponent* NewRootComponent);
	void GetComponents(TArray<UActorComponent*>& OutComponents, bool bIncludeFromChildActors = false) const;
	template <class T>
	void GetComponents(TArray<T*>& OutComponents, bool bIncludeFromChildActors = false) const
	{
		OutComponents.Reset();
		for (UActorComponent* Component : OwnedComponents)
		{
			if (T* Typed = Cast<T>(Component))
			{
				OutComponents.Add(Typed);
			}
		}
	}
	const TArray<UActorComponent*>& GetComponentsInOrder() const { return OwnedComponents; }
	UActorComponent* FindComponentByClass(const TSubclassOf<UActorComponent> ComponentClass) const;
	template <class T>
	T* FindComponentByClass() const { return static_cast<T*>(FindComponentByClass(T::StaticClass())); }
	UActorComponent* GetComponentByClass(TSubclassOf<UActorComponent> ComponentClass) const { return FindComponentByClass(ComponentClass); }
	TArray<UActorComponent*> GetComponentsByTag(TSubclassOf<UActorComponent> ComponentClass, FName Tag) const;
	void AddOwnedComponent(UActorComponent* Component);
	void RemoveOwnedComponent(UActorComponent* Component);
	void RegisterAllComponents();
	void UnregisterAllComponents();
	void InitializeComponents();
	void UninitializeComponents();

	// Transform (through the root component)
	FVector GetActorLocation() const;
	FRotator GetActorRotation() const;
	FQuat GetActorQuat() const;
	FVector GetActorScale3D() const;
	FTransform GetActorTransform() const;
	FVector GetActorForwardVector() const;
	FVector GetActorRightVector() const;
	FVector GetActorUpVector() const;
	bool SetActorLocation(const FVector& NewLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	bool SetActorRotation(FRotator NewRotation, ETeleportType Teleport = ETeleportType::None);
	bool SetActorRotation(const FQuat& NewRotation, ETeleportType Teleport = ETeleportType::None);
	bool SetActorLocationAndRotation(FVector NewLocation, FRotator NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	bool SetActorTransform(const FTransform& NewTransform, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetActorScale3D(FVector NewScale3D);
	void SetActorRelativeLocation(FVector NewRelativeLocation);
	void AddActorWorldOffset(FVector DeltaLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	virtual FVector GetVelocity() const;
	// Where the actor looks from: its location and rotation (pawns use their eyes).
	virtual void GetActorEyesViewPoint(FVector& OutLocation, FRotator& OutRotation) const;

	// Visibility
	virtual void SetActorHiddenInGame(bool bNewHidden);
	bool IsHidden() const { return bHidden; }
	void SetHidden(bool bInHidden) { bHidden = bInHidden; }

	// Tags
	bool ActorHasTag(FName Tag) const;

	// Ownership
	virtual void SetOwner(AActor* NewOwner);
	AActor* GetOwner() const { return Owner; }
	template <class T>
	T* GetOwner() const { return Cast<T>(Owner); }
	bool IsOwnedBy(const AActor* TestOwner) const;
	APawn* GetInstigator() const { return Instigator; }
	void SetInstigator(APawn* InInstigator) { Instigator = InInstigator; }
	AController* GetInstigatorController() const;
	// The actor at the top of the owner chain that a connection can own (a player controller).
	virtual const AActor* GetNetOwner() const;
	// The player (local player or connection) of the player controller owning this actor, or null.
	virtual UPlayer* GetNetOwningPlayer();

	// Roles and replication hooks. In a standalone or server world an actor has authority.
	ENetRole GetLocalRole() const { return Role; }
	ENetRole GetRemoteRole() const { return RemoteRole; }
	bool HasAuthority() const { return Role == ROLE_Authority; }
	void SetRole(ENetRole InRole) { Role = InRole; }
	void SetRemoteRoleForBackwardsCompat(ENetRole InRemoteRole) { RemoteRole = InRemoteRole; }
	void SetReplicates(bool bInReplicates);
	bool GetIsReplicated() const { return bReplicates; }
	void SetReplicateMovement(bool bInReplicateMovement) { bReplicateMovement = bInReplicateMovement; }
	bool IsReplicatingMovement() const { return bReplicateMovement; }
	// Replicates the actor at the next network update, whatever its update frequency.
	virtual void ForceNetUpdate();
	void SetNetUpdateFrequency(float Frequency) { NetUpdateFrequency = Frequency; }
	virtual void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;
	virtual bool IsSupportedForNetworking() const override { return true; }
	// Every remote call runs locally while the world has no network.
	virtual int32 GetFunctionCallspace(UFunction* Function, FFrame* Stack) override;
	virtual bool CallRemoteFunction(UFunction* Function, void* Parms, FOutParmRec* OutParms, FFrame* Stack) override;

	// Spawning steps, used by UWorld::SpawnActor and map loading.
	void PostSpawnInitialize(const FTransform& SpawnTransform, AActor* InOwner, APawn* InInstigator, bool bDeferConstruction);
	void FinishSpawning(const FTransform& Transform, bool bIsDefaultTransform = false);
	void ExecuteConstruction(const FTransform& Transform);
	void PostActorConstruction();
	void DispatchBeginPlay();
	void RouteEndPlay(const EEndPlayReason::Type EndPlayReason);
	bool IsDeferredSpawn() const { return bDeferredSpawn; }

	virtual void BeginDestroy() override;

protected:
	UPROPERTY()
	USceneComponent* RootComponent;
	UPROPERTY()
	AActor* Owner;
	UPROPERTY()
	APawn* Instigator;

	TEnumAsByte<ENetRole> Role;
	TEnumAsByte<ENetRole> RemoteRole;
	uint8 bReplicateMovement : 1;

private:
	friend class UWorld;
	friend class ULevel;

	UPROPERTY()
	TArray<UActorComponent*> OwnedComponents;

	uint8 bActorHasBegunPlay : 1;
	uint8 bActorIsBeginningPlay : 1;
	uint8 bActorIsBeingDestroyed : 1;
	uint8 bActorInitialized : 1;
	uint8 bDeferredSpawn : 1;
	uint8 bRunningEndPlay : 1;
};
