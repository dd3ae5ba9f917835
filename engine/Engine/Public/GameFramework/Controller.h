/*
 * Ties a controller actor to at most one pawn at a time and keeps the rotation used to steer it.
 * Possess and UnPossess are the public entry points, while OnPossess and OnUnPossess are protected
 * hooks for subclasses. Move and look input are gated separately, each by its own counter.
 */
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "Controller.generated.h"

class APawn;
class APlayerState;

// Something that possesses a pawn and gives it a control rotation.
UCLASS(Abstract)
class ENGINE_API AController : public AActor
{
	GENERATED_BODY()
public:
	AController();

	UPROPERTY()
	APlayerState* PlayerState;

	APawn* GetPawn() const { return Pawn; }
	// Null when there is no pawn or it is not a T, so test the result.
	template <class T>
	T* GetPawn() const { return Cast<T>(Pawn); }
	virtual void Possess(APawn* InPawn);
	virtual void UnPossess();
	virtual void SetPawn(APawn* InPawn);

	virtual FRotator GetControlRotation() const { return ControlRotation; }
	virtual void SetControlRotation(const FRotator& NewRotation);
	virtual void GetPlayerViewPoint(FVector& OutLocation, FRotator& OutRotation) const;

	virtual bool IsLocalController() const;
	bool IsLocalPlayerController() const;
	bool IsPlayerController() const;

	virtual void SetIgnoreMoveInput(bool bNewMoveInput);
	void ResetIgnoreMoveInput() { IgnoreMoveInput = 0; }
	virtual bool IsMoveInputIgnored() const { return IgnoreMoveInput > 0; }
	virtual void SetIgnoreLookInput(bool bNewLookInput);
	void ResetIgnoreLookInput() { IgnoreLookInput = 0; }
	virtual bool IsLookInputIgnored() const { return IgnoreLookInput > 0; }
	void ResetIgnoreInputFlags() { IgnoreMoveInput = 0; IgnoreLookInput = 0; }

	virtual void PostInitializeComponents() override;
	virtual void EndPlay(const EEndPlayReason::Type EndPlayReason) override;
	virtual void Destroyed() override;

protected:
	virtual void OnPossess(APawn* InPawn);
	virtual void OnUnPossess();

	UPROPERTY()
	APawn* Pawn;

	UPROPERTY()
	FRotator ControlRotation;

	// Levels rather than flags: input is ignored at any value above 0, and a reset from 3 goes
	// straight to 0, not 2.
	uint8 IgnoreMoveInput = 0;
	uint8 IgnoreLookInput = 0;
};
