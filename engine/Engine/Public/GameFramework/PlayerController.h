#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Controller.h"
#include "InputCoreTypes.h"
#include "PlayerController.generated.h"

class UPlayer;
class ULocalPlayer;
class UPlayerInput;
class UInputComponent;

// The controller of a player. For a local player it owns the input: events
// arrive through InputKey / InputAxis and run, once a frame in PlayerTick, the
// input stack built from the pawn's input component (bottom), the pushed
// components ordered by priority, then the controller's own (top).
UCLASS()
class ENGINE_API APlayerController : public AController
{
	GENERATED_BODY()
public:
	APlayerController();

	UPROPERTY(Transient)
	UPlayer* Player;
	UPROPERTY(Transient)
	UPlayerInput* PlayerInput;

	// Look input scales: AddYawInput / AddPitchInput multiply by these.
	float InputYawScale = 2.5f;
	float InputPitchScale = -2.5f;
	float InputRollScale = 1.0f;
	FRotator RotationInput;

	ULocalPlayer* GetLocalPlayer() const;
	virtual void SetPlayer(UPlayer* InPlayer);
	virtual bool IsLocalController() const override;

	// Input
	virtual void PushInputComponent(UInputComponent* Input);
	virtual bool PopInputComponent(UInputComponent* Input);
	bool IsInputKeyDown(FKey Key) const;
	bool WasInputKeyJustPressed(FKey Key) const;
	bool WasInputKeyJustReleased(FKey Key) const;
	float GetInputAnalogKeyState(FKey Key) const;
	virtual bool InputKey(FKey Key, EInputEvent EventType, float AmountDepressed, bool bGamepad);
	virtual bool InputAxis(FKey Key, float Delta, float DeltaTime, int32 NumSamples, bool bGamepad);
	// The stack as it runs this frame, bottom first.
	void BuildInputStack(TArray<UInputComponent*>& InputStack);
	const TArray<TWeakObjectPtr<UInputComponent>>& GetCurrentInputStack() const { return CurrentInputStack; }
	virtual void SetupInputComponent();
	void InitInputSystem();

	// Look
	virtual void AddYawInput(float Val);
	virtual void AddPitchInput(float Val);
	virtual void AddRollInput(float Val);
	virtual void UpdateRotation(float DeltaTime);

	// Frame
	virtual void PlayerTick(float DeltaTime);
	virtual void TickPlayerInput(const float DeltaSeconds, const bool bGamePaused);
	virtual void TickActor(float DeltaTime, enum ELevelTick TickType, FActorTickFunction& ThisTickFunction) override;

	virtual void GetPlayerViewPoint(FVector& OutLocation, FRotator& OutRotation) const override;
	virtual bool SetPause(bool bPause);
	bool IsPaused() const;

	virtual void PostInitializeComponents() override;
	virtual void EndPlay(const EEndPlayReason::Type EndPlayReason) override;

protected:
	virtual void OnPossess(APawn* InPawn) override;
	virtual void OnUnPossess() override;

	TArray<TWeakObjectPtr<UInputComponent>> CurrentInputStack;
};
