#pragma once

#include "CoreMinimal.h"
#include "Components/ActorComponent.h"
#include "InputCoreTypes.h"
#include "Templates/Function.h"
#include "UObject/WeakObjectPtrTemplates.h"

#include <type_traits>

#include "InputComponent.generated.h"

struct FInputChord
{
	FKey Key;
	FInputChord() = default;
	FInputChord(const FKey& InKey) : Key(InKey) {}
};

// A bound handler: runs only while its object lives.
struct ENGINE_API FInputBindingHandler
{
	TWeakObjectPtr<UObject> Object;
	FName FunctionName;
	TFunction<void(float)> Call;

	bool IsBound() const { return Object.IsValid() && static_cast<bool>(Call); }
	void Execute(float Value) const
	{
		if (IsBound())
		{
			Call(Value);
		}
	}
};

struct ENGINE_API FInputBinding
{
	// A higher component's binding that consumes its key hides that key from
	// the components below it in the input stack.
	uint8 bConsumeInput : 1;
	uint8 bExecuteWhenPaused : 1;

	FInputBinding() : bConsumeInput(true), bExecuteWhenPaused(false) {}
};

struct ENGINE_API FInputKeyBinding : public FInputBinding
{
	FInputChord Chord;
	TEnumAsByte<EInputEvent> KeyEvent = IE_Pressed;
	FInputBindingHandler KeyDelegate;

	FInputKeyBinding() = default;
	FInputKeyBinding(const FInputChord& InChord, EInputEvent InKeyEvent) : Chord(InChord), KeyEvent(InKeyEvent) {}
};

struct ENGINE_API FInputAxisKeyBinding : public FInputBinding
{
	FKey AxisKey;
	// The value given to the handler in the last input pass.
	float AxisValue = 0.0f;
	FInputBindingHandler AxisDelegate;

	FInputAxisKeyBinding() = default;
	explicit FInputAxisKeyBinding(const FKey& InKey) : AxisKey(InKey) {}
};

// Key bindings of one object. A player controller runs its input stack from
// the top (highest priority) down; a component with bBlockInput hides every
// key from the components below it.
UCLASS()
class ENGINE_API UInputComponent : public UActorComponent
{
	GENERATED_BODY()
public:
	UInputComponent();

	int32 Priority = 0;
	uint8 bBlockInput : 1;

	TArray<FInputKeyBinding> KeyBindings;
	TArray<FInputAxisKeyBinding> AxisKeyBindings;

	// The object alone names the class, so a handler it inherits binds too (&ACharacter::Jump).
	template <class UserClass, class... ParamTypes>
	using TMethodPtr = void (std::type_identity_t<UserClass>::*)(ParamTypes...);

	template <class UserClass>
	FInputKeyBinding& BindKey(const FKey Key, const EInputEvent KeyEvent, UserClass* Object, TMethodPtr<UserClass> Func)
	{
		FInputKeyBinding KB(FInputChord(Key), KeyEvent);
		KB.KeyDelegate.Object = Object;
		KB.KeyDelegate.Call = [Object, Func](float) { (Object->*Func)(); };
		return KeyBindings[KeyBindings.Add(MoveTemp(KB))];
	}
	template <class UserClass>
	FInputKeyBinding& BindKey(const FKey Key, const EInputEvent KeyEvent, UserClass* Object, TMethodPtr<UserClass, FKey> Func)
	{
		FInputKeyBinding KB(FInputChord(Key), KeyEvent);
		KB.KeyDelegate.Object = Object;
		KB.KeyDelegate.Call = [Object, Func, Key](float) { (Object->*Func)(Key); };
		return KeyBindings[KeyBindings.Add(MoveTemp(KB))];
	}
	// Binds a handler for an object that is not reflected through a plain function.
	FInputKeyBinding& BindKey(const FKey Key, const EInputEvent KeyEvent, UObject* Object, TFunction<void()> Handler);

	template <class UserClass>
	FInputAxisKeyBinding& BindAxisKey(const FKey AxisKey, UserClass* Object, TMethodPtr<UserClass, float> Func)
	{
		FInputAxisKeyBinding AB(AxisKey);
		AB.AxisDelegate.Object = Object;
		AB.AxisDelegate.Call = [Object, Func](float Value) { (Object->*Func)(Value); };
		return AxisKeyBindings[AxisKeyBindings.Add(MoveTemp(AB))];
	}
	FInputAxisKeyBinding& BindAxisKey(const FKey AxisKey);

	void ClearBindingValues();
	bool HasBindings() const { return KeyBindings.Num() > 0 || AxisKeyBindings.Num() > 0; }
	// The value of an axis binding's key in the last input pass (0 when unbound).
	float GetAxisKeyValue(const FKey AxisKey) const;
};
