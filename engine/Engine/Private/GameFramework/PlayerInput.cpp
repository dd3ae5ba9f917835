/*
 * Records key and axis events and turns them into handler calls once per pass. InputKey and
 * InputAxis only update KeyStateMap; ProcessInputStack then publishes the counts and values, reads
 * the bindings from the top of the stack down, and runs the chosen handlers last. The WasJust
 * queries and GetKeyValue therefore describe the latest pass, while IsPressed and GetRawKeyValue
 * change as soon as an event arrives.
 */
#include "GameFramework/PlayerInput.h"

#include "Components/InputComponent.h"

UPlayerInput::UPlayerInput()
{
}

bool UPlayerInput::InputKey(const FKey& Key, EInputEvent Event, float AmountDepressed, bool bGamepad)
{
	// The event is used as an array index below, so values out of range are refused along with
	// unknown keys.
	if (!Key.IsValid() || Event < IE_Pressed || Event >= IE_MAX)
	{
		return false;
	}
	FKeyState& State = KeyStateMap.FindOrAdd(Key);
	switch (Event)
	{
	case IE_Pressed:
	case IE_Repeat:
		State.bDown = true;
		State.RawValue = AmountDepressed;
		break;
	case IE_Released:
		State.bDown = false;
		State.RawValue = 0.0f;
		break;
	// Other events leave the key's state alone and are only counted.
	default:
		break;
	}
	// Counting instead of setting a flag keeps a press and a release that both fall between two
	// passes, so each can still reach its handler.
	State.EventAccumulator[Event]++;
	return true;
}

bool UPlayerInput::InputAxis(const FKey& Key, float Delta, float DeltaTime, int32 NumSamples, bool bGamepad)
{
	// Only NaN differs from itself; one such value would spoil the running sum.
	if (!Key.IsValid() || !(Delta == Delta))
	{
		return false;
	}
	FKeyState& State = KeyStateMap.FindOrAdd(Key);
	// Mouse movement adds up over the frame; sticks and triggers report a position.
	if (Key.IsRelativeAxis())
	{
		State.RawValue += Delta;
	}
	else
	{
		State.RawValue = Delta;
	}
	State.EventAccumulator[IE_Axis]++;
	return true;
}

void UPlayerInput::ProcessInputStack(const TArray<UInputComponent*>& InputComponentStack, const float DeltaTime, const bool bGamePaused)
{
	// This pass sees the events since the previous one.
	for (auto& Pair : KeyStateMap)
	{
		FKeyState& State = Pair.Value;
		for (int32 Event = 0; Event < IE_MAX; ++Event)
		{
			State.EventCounts[Event] = State.EventAccumulator[Event];
			State.EventAccumulator[Event] = 0;
		}
		// Buttons report 1 or 0 whatever their pressure: one pressed to 0.4 has Value 1 and
		// RawValue 0.4.
		State.Value = Pair.Key.IsAxis1D() ? State.RawValue : (State.bDown ? 1.0f : 0.0f);
		// The first pass after a press already counts its whole DeltaTime.
		State.DownTime = State.bDown ? State.DownTime + DeltaTime : 0.0f;
	}

	struct FPendingCall
	{
		FInputBindingHandler Handler;
		float Value;
	};
	TArray<FPendingCall> Calls;
	TArray<FKey> ConsumedKeys;

	for (int32 StackIndex = InputComponentStack.Num() - 1; StackIndex >= 0; --StackIndex)
	{
		UInputComponent* Component = InputComponentStack[StackIndex];
		if (!Component || !IsValid(Component))
		{
			continue;
		}
		// Held back until this component is finished, so several of its bindings can react to one
		// key; only components lower in the stack lose it.
		TArray<FKey> KeysToConsume;
		for (const FInputKeyBinding& Binding : Component->KeyBindings)
		{
			if (bGamePaused && !Binding.bExecuteWhenPaused)
			{
				continue;
			}
			const FKey& Key = Binding.Chord.Key;
			if (ConsumedKeys.Contains(Key))
			{
				continue;
			}
			const FKeyState* State = KeyStateMap.Find(Key);
			// The handler is queued once per pass, however many times the event occurred.
			if (State && State->EventCounts[Binding.KeyEvent] > 0)
			{
				Calls.Add({Binding.KeyDelegate, 0.0f});
				if (Binding.bConsumeInput)
				{
					KeysToConsume.AddUnique(Key);
				}
			}
		}
		for (FInputAxisKeyBinding& Binding : Component->AxisKeyBindings)
		{
			const FKey& Key = Binding.AxisKey;
			const FKeyState* State = KeyStateMap.Find(Key);
			const bool bConsumed = ConsumedKeys.Contains(Key);
			// Reads 0 if a higher component consumed the key, the binding is paused, or the key
			// has had no event yet.
			Binding.AxisValue = (!bConsumed && State && !(bGamePaused && !Binding.bExecuteWhenPaused)) ? State->Value : 0.0f;
			// Axis handlers run every frame, with 0 when nothing moves.
			Calls.Add({Binding.AxisDelegate, Binding.AxisValue});
			if (Binding.bConsumeInput && !bConsumed && State)
			{
				KeysToConsume.AddUnique(Key);
			}
		}
		for (const FKey& Key : KeysToConsume)
		{
			ConsumedKeys.AddUnique(Key);
		}
		// Components below this one get no handler calls in this pass.
		if (Component->bBlockInput)
		{
			break;
		}
	}

	// Handlers run after the whole stack was read (copies of the bindings), so one
	// that changes the stack or its bindings does not disturb this pass.
	for (const FPendingCall& Call : Calls)
	{
		Call.Handler.Execute(Call.Value);
	}

	for (auto& Pair : KeyStateMap)
	{
		FKeyState& State = Pair.Value;
		State.bDownPrevious = State.bDown;
		// Relative axes start the next pass from zero, because they report movement; other axes
		// hold their last position until a new event. This comes after the handlers, so they can
		// still read the raw value.
		if (Pair.Key.IsRelativeAxis())
		{
			State.RawValue = 0.0f;
		}
	}
}

// Resets every entry, pending events included, without calling release handlers.
void UPlayerInput::FlushPressedKeys()
{
	for (auto& Pair : KeyStateMap)
	{
		Pair.Value = FKeyState();
	}
}

bool UPlayerInput::IsPressed(const FKey& Key) const
{
	const FKeyState* State = KeyStateMap.Find(Key);
	return State && State->bDown;
}

bool UPlayerInput::WasJustPressed(const FKey& Key) const
{
	const FKeyState* State = KeyStateMap.Find(Key);
	return State && State->EventCounts[IE_Pressed] > 0;
}

bool UPlayerInput::WasJustReleased(const FKey& Key) const
{
	const FKeyState* State = KeyStateMap.Find(Key);
	return State && State->EventCounts[IE_Released] > 0;
}

float UPlayerInput::GetKeyValue(const FKey& Key) const
{
	const FKeyState* State = KeyStateMap.Find(Key);
	return State ? State->Value : 0.0f;
}

float UPlayerInput::GetRawKeyValue(const FKey& Key) const
{
	const FKeyState* State = KeyStateMap.Find(Key);
	return State ? State->RawValue : 0.0f;
}

float UPlayerInput::GetTimeDown(const FKey& Key) const
{
	const FKeyState* State = KeyStateMap.Find(Key);
	return State ? State->DownTime : 0.0f;
}
