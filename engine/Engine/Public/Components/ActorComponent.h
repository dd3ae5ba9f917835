#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Templates/Casts.h"
#include "Engine/EngineTypes.h"
#include "ActorComponent.generated.h"

class AActor;
class UWorld;
struct FLifetimeProperty;

// A part of an actor with its own registration, play and tick.
// Order for each component: construction, OnRegister when its owner is added
// to a world, InitializeComponent (when wanted), BeginPlay with the owner's,
// ticks, EndPlay, OnUnregister.
UCLASS(Abstract)
class ENGINE_API UActorComponent : public UObject
{
	GENERATED_BODY()
public:
	UActorComponent();

	FActorComponentTickFunction PrimaryComponentTick;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Tags")
	TArray<FName> ComponentTags;

	// Calls InitializeComponent during registration in a world that has begun play.
	uint8 bWantsInitializeComponent : 1;
	uint8 bAutoActivate : 1;
	uint8 bAutoRegister : 1;
	uint8 bCanEverAffectNavigation : 1;

	AActor* GetOwner() const;
	template <class T>
	T* GetOwner() const { return Cast<T>(GetOwner()); }
	virtual UWorld* GetWorld() const override;

	// Registration with the owner's world. RegisterComponent also begins play
	// (and starts ticking) when the owner is already playing.
	void RegisterComponent();
	void RegisterComponentWithWorld(UWorld* InWorld);
	void UnregisterComponent();
	bool IsRegistered() const { return bRegistered; }
	// Ends play (Destroyed), unregisters, detaches from the owner and marks the component for collection.
	virtual void DestroyComponent(bool bPromoteChildren = false);
	bool IsBeingDestroyed() const { return bIsBeingDestroyed; }

	virtual void OnRegister();
	virtual void OnUnregister();
	virtual void InitializeComponent();
	virtual void UninitializeComponent();
	virtual void BeginPlay();
	virtual void EndPlay(const EEndPlayReason::Type EndPlayReason);
	virtual void OnComponentDestroyed(bool bDestroyingHierarchy) {}
	virtual void TickComponent(float DeltaTime, enum ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction);

	bool HasBegunPlay() const { return bHasBegunPlay; }
	bool HasBeenInitialized() const { return bHasBeenInitialized; }

	// Ticking
	void SetComponentTickEnabled(bool bEnabled);
	bool IsComponentTickEnabled() const;
	void SetComponentTickInterval(float TickInterval);
	float GetComponentTickInterval() const { return PrimaryComponentTick.TickInterval; }
	void SetTickGroup(ETickingGroup NewTickGroup);
	virtual void RegisterComponentTickFunctions(bool bRegister);

	// Activation
	virtual void Activate(bool bReset = false);
	virtual void Deactivate();
	void SetActive(bool bNewActive, bool bReset = false);
	bool IsActive() const { return bIsActive; }

	bool ComponentHasTag(FName Tag) const;

	// The stand-in draws nothing; counting calls lets tests see redraw requests.
	virtual void MarkRenderStateDirty();
	int32 GetRenderStateDirtyCount() const { return RenderStateDirtyCount; }

	void SetCanEverAffectNavigation(bool bRelevant) { bCanEverAffectNavigation = bRelevant; }
	bool CanEverAffectNavigation() const { return bCanEverAffectNavigation; }

	// Networking hooks; the owner's channel sends replicated components as subobjects.
	void SetIsReplicatedByDefault(bool bNewReplicates) { bReplicates = bNewReplicates; }
	void SetIsReplicated(bool bShouldReplicate) { bReplicates = bShouldReplicate; }
	bool GetIsReplicated() const { return bReplicates; }
	ENetRole GetOwnerRole() const;
	ENetMode GetNetMode() const;
	bool IsNetMode(ENetMode Mode) const { return GetNetMode() == Mode; }
	virtual void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;
	virtual bool IsSupportedForNetworking() const override;
	virtual int32 GetFunctionCallspace(UFunction* Function, FFrame* Stack) override;
	virtual bool CallRemoteFunction(UFunction* Function, void* Parms, FOutParmRec* OutParms, FFrame* Stack) override;

	virtual void BeginDestroy() override;

protected:
	friend class AActor;
	friend class UWorld;

	uint8 bRegistered : 1;
	uint8 bHasBegunPlay : 1;
	uint8 bHasBeenInitialized : 1;
	uint8 bIsActive : 1;
	uint8 bIsBeingDestroyed : 1;
	uint8 bReplicates : 1;

	UWorld* WorldPrivate = nullptr;
	int32 RenderStateDirtyCount = 0;
};
