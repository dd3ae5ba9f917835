#pragma once

#include "CoreMinimal.h"
#include "Engine/CollisionTypes.h"
#include "UObject/ObjectMacros.h"
#include "Engine/EngineBaseTypes.h"
#include "UObject/WeakObjectPtrTemplates.h"
#include "Net/NetQuantizeTypes.h"
#include "EngineTypes.generated.h"

class AActor;
class UActorComponent;

namespace EEndPlayReason
{
	enum Type
	{
		// The actor or component was destroyed.
		Destroyed,
		// The world is being replaced by a map change.
		LevelTransition,
		// Play in the editor ended.
		EndPlayInEditor,
		// The level holding the actor left the world (a streamed level unloading).
		RemovedFromWorld,
		// The program is shutting down.
		Quit,
	};
}

namespace EWorldType
{
	enum Type
	{
		None,
		Game,
		Editor,
		PIE,
		EditorPreview,
		GamePreview,
		GameRPC,
		Inactive,
	};
}

UENUM(BlueprintType)
namespace EComponentMobility
{
	enum Type
	{
		Static,
		Stationary,
		Movable,
	};
}

enum ENetRole
{
	ROLE_None,
	ROLE_SimulatedProxy,
	ROLE_AutonomousProxy,
	ROLE_Authority,
	ROLE_MAX,
};

enum class ESpawnActorCollisionHandlingMethod : uint8
{
	Undefined,
	AlwaysSpawn,
	AdjustIfPossibleButAlwaysSpawn,
	AdjustIfPossibleButDontSpawnIfColliding,
	DontSpawnIfColliding,
};

enum class ETeleportType : uint8
{
	None,
	TeleportPhysics,
	ResetPhysics,
};

enum class EAttachmentRule : uint8
{
	KeepRelative,
	KeepWorld,
	SnapToTarget,
};

enum class EDetachmentRule : uint8
{
	KeepRelative,
	KeepWorld,
};

struct ENGINE_API FAttachmentTransformRules
{
	static FAttachmentTransformRules KeepRelativeTransform;
	static FAttachmentTransformRules KeepWorldTransform;
	static FAttachmentTransformRules SnapToTargetNotIncludingScale;
	static FAttachmentTransformRules SnapToTargetIncludingScale;

	FAttachmentTransformRules(EAttachmentRule InRule, bool bInWeldSimulatedBodies)
		: LocationRule(InRule), RotationRule(InRule), ScaleRule(InRule), bWeldSimulatedBodies(bInWeldSimulatedBodies) {}
	FAttachmentTransformRules(EAttachmentRule InLocationRule, EAttachmentRule InRotationRule, EAttachmentRule InScaleRule, bool bInWeldSimulatedBodies)
		: LocationRule(InLocationRule), RotationRule(InRotationRule), ScaleRule(InScaleRule), bWeldSimulatedBodies(bInWeldSimulatedBodies) {}

	EAttachmentRule LocationRule;
	EAttachmentRule RotationRule;
	EAttachmentRule ScaleRule;
	bool bWeldSimulatedBodies;
};

struct ENGINE_API FDetachmentTransformRules
{
	static FDetachmentTransformRules KeepRelativeTransform;
	static FDetachmentTransformRules KeepWorldTransform;

	FDetachmentTransformRules(EDetachmentRule InRule, bool bInCallModify)
		: LocationRule(InRule), RotationRule(InRule), ScaleRule(InRule), bCallModify(bInCallModify) {}

	EDetachmentRule LocationRule;
	EDetachmentRule RotationRule;
	EDetachmentRule ScaleRule;
	bool bCallModify;
};

enum EMovementMode
{
	MOVE_None,
	MOVE_Walking,
	MOVE_NavWalking,
	MOVE_Falling,
	MOVE_Swimming,
	MOVE_Flying,
	MOVE_Custom,
	MOVE_MAX,
};

// Whether a character may step up onto a primitive.
enum ECanBeCharacterBase
{
	ECB_No,
	ECB_Yes,
	ECB_Owner,
	ECB_MAX,
};

// Names a component of an actor (the owner, or OtherActor when set): by the
// name of an object property of the actor, else by the component's own name.
USTRUCT(BlueprintType)
struct ENGINE_API FComponentReference
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Component")
	FName ComponentProperty;

	// A component's object name, used when ComponentProperty names nothing.
	UPROPERTY()
	FString PathToComponent;

	AActor* OtherActor = nullptr;
	TWeakObjectPtr<UActorComponent> OverrideComponent;

	UActorComponent* GetComponent(AActor* OwningActor) const;
};
