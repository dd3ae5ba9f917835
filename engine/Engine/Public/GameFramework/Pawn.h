#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "Pawn.generated.h"

class AController;
class APlayerController;
class UInputComponent;
class UPawnMovementComponent;
class APhysicsVolume;

// An actor a controller can possess. A local player's controller gives it an
// input component at possession (SetupPlayerInputComponent).
UCLASS()
class ENGINE_API APawn : public AActor
{
	GENERATED_BODY()
public:
	APawn();

	UPROPERTY(EditAnywhere, Category = "Camera")
	float BaseEyeHeight;

	UPROPERTY(EditAnywhere, Category = "Pawn")
	uint8 bUseControllerRotationPitch : 1;
	UPROPERTY(EditAnywhere, Category = "Pawn")
	uint8 bUseControllerRotationYaw : 1;
	UPROPERTY(EditAnywhere, Category = "Pawn")
	uint8 bUseControllerRotationRoll : 1;

	UPROPERTY()
	AController* Controller;

	AController* GetController() const { return Controller; }
	template <class T>
	T* GetController() const { return Cast<T>(Controller); }
	virtual void PossessedBy(AController* NewController);
	virtual void UnPossessed();
	virtual void Restart() {}
	// Runs on the local player's machine when a player controller takes this pawn.
	virtual void PawnClientRestart();
	virtual void SetupPlayerInputComponent(UInputComponent* PlayerInputComponent) {}
	virtual UInputComponent* CreatePlayerInputComponent();
	virtual void DestroyPlayerInputComponent();

	bool IsLocallyControlled() const;
	bool IsPlayerControlled() const;
	bool IsControlled() const { return Controller != nullptr; }

	virtual FRotator GetControlRotation() const;
	virtual FRotator GetViewRotation() const;
	virtual FRotator GetBaseAimRotation() const;
	virtual FVector GetPawnViewLocation() const;
	virtual void GetActorEyesViewPoint(FVector& OutLocation, FRotator& OutRotation) const override;
	// Turns the actor to the controller's rotation on the axes the pawn uses.
	virtual void FaceRotation(FRotator NewControlRotation, float DeltaTime = 0.0f);

	// Look input goes to a local player controller.
	virtual void AddControllerPitchInput(float Val);
	virtual void AddControllerYawInput(float Val);
	virtual void AddControllerRollInput(float Val);

	// Movement input is summed until the movement component consumes it.
	virtual void AddMovementInput(FVector WorldDirection, float ScaleValue = 1.0f, bool bForce = false);
	FVector GetPendingMovementInputVector() const { return ControlInputVector; }
	FVector GetLastMovementInputVector() const { return LastControlInputVector; }
	FVector ConsumeMovementInputVector();
	void Internal_AddMovementInput(FVector WorldAccel, bool bForce = false);
	bool IsMoveInputIgnored() const;
	virtual UPawnMovementComponent* GetMovementComponent() const;

	// The physics volume around the pawn (the world's default one when it is in none).
	APhysicsVolume* GetPawnPhysicsVolume() const;

	virtual FVector GetVelocity() const override;
	virtual void EndPlay(const EEndPlayReason::Type EndPlayReason) override;
	virtual void Destroyed() override;

protected:
	FVector ControlInputVector;
	FVector LastControlInputVector;
};
