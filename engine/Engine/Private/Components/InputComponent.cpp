/*
 * Stores key and axis bindings and looks up axis values by key. Clearing resets the values but
 * keeps the bindings.
 */
#include "Components/InputComponent.h"

#include "GameFramework/PlayerInput.h"

UInputComponent::UInputComponent()
	: bBlockInput(false)
{
	bAutoRegister = true;
}

FInputKeyBinding& UInputComponent::BindKey(const FKey Key, const EInputEvent KeyEvent, UObject* Object, TFunction<void()> Handler)
{
	FInputKeyBinding KB(FInputChord(Key), KeyEvent);
	KB.KeyDelegate.Object = Object;
	// The stored delegate takes a float, so the handler is wrapped in a lambda that drops it.
	KB.KeyDelegate.Call = [Handler = MoveTemp(Handler)](float) { Handler(); };
	// The reference points into the array, so a later BindKey that makes it grow can leave it
	// dangling.
	return KeyBindings[KeyBindings.Add(MoveTemp(KB))];
}

FInputAxisKeyBinding& UInputComponent::BindAxisKey(const FKey AxisKey)
{
	return AxisKeyBindings[AxisKeyBindings.Add(FInputAxisKeyBinding(AxisKey))];
}

void UInputComponent::ClearBindingValues()
{
	for (FInputAxisKeyBinding& Binding : AxisKeyBindings)
	{
		Binding.AxisValue = 0.0f;
	}
}

float UInputComponent::GetAxisKeyValue(const FKey AxisKey) const
{
	// The first binding for the key wins; an unbound key reads as zero.
	for (const FInputAxisKeyBinding& Binding : AxisKeyBindings)
	{
		if (Binding.AxisKey == AxisKey)
		{
			return Binding.AxisValue;
		}
	}
	return 0.0f;
}
