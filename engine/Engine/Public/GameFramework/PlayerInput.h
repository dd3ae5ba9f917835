#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "InputCoreTypes.h"
#include "Engine/EngineBaseTypes.h"
#include "PlayerInput.generated.h"

class UInputComponent;

// State of one key: down or up, its axis value and the events since the last input pass.
struct ENGINE_API FKeyState
{
	float Value = 0.0f;
	float RawValue = 0.0f;
	bool bDown = false;
	bool bDownPrevious = false;
	int32 EventAccumulator[IE_MAX] = {0, 0, 0, 0, 0};
	int32 EventCounts[IE_MAX] = {0, 0, 0, 0, 0};
	float DownTime = 0.0f;
};

// A player controller's keys. InputKey and InputAxis record events as they
// arrive; ProcessInputStack, once a frame, runs the bindings of an input stack
// from the top down with the events since the previous pass.
UCLASS(Transient)
class ENGINE_API UPlayerInput : public UObject
{
	GENERATED_BODY()
public:
	UPlayerInput();

	bool InputKey(const FKey& Key, EInputEvent Event, float AmountDepressed = 1.0f, bool bGamepad = false);
	bool InputAxis(const FKey& Key, float Delta, float DeltaTime, int32 NumSamples = 1, bool bGamepad = false);

	// Stack in bottom-to-top order, as the controller builds it.
	void ProcessInputStack(const TArray<UInputComponent*>& InputComponentStack, const float DeltaTime, const bool bGamePaused);
	void FlushPressedKeys();

	bool IsPressed(const FKey& Key) const;
	bool WasJustPressed(const FKey& Key) const;
	bool WasJustReleased(const FKey& Key) const;
	float GetKeyValue(const FKey& Key) const;
	float GetRawKeyValue(const FKey& Key) const;
	float GetTimeDown(const FKey& Key) const;
	const FKeyState* GetKeyState(const FKey& Key) const { return KeyStateMap.Find(Key); }

private:
	TMap<FKey, FKeyState> KeyStateMap;
};
