/*
 * Drives a game world with scripted input and checks what reaches the player controller, the pawn
 * and pushed input components. The fixture gives the local player a script as its input source;
 * each world tick then runs one script frame, and bindings report to a shared log that the tests
 * compare. Further tests cover the script parser with its refusal messages, look and wait steps,
 * the conditions that waits evaluate against the world, and key names with their text import.
 * Because the log is shared, tests reset it before the part they measure.
 */
#include "WorldTestHelpers.h"
#include "Components/InputComponent.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/WorldSettings.h"
#include "Testing/ScriptedInput.h"
#include "Testing/ScriptCondition.h"
#include "Content/TextAsset.h"
#include "UObject/UnrealType.h"

using namespace VeWorldTest;

namespace
{
	// A script text and the start of the reason it is refused.
	struct FBadScript
	{
		const TCHAR* Text;
		const char* Why;
	};

	// N is deduced from the array, so a caller can add a case without giving a count.
	template <int32 N>
	void ExpectRejected(const FBadScript (&Cases)[N])
	{
		for (const FBadScript& Case : Cases)
		{
			FScriptedInput Rejected;
			FString Reason;
			EXPECT_FALSE(FScriptedInput::Parse(Case.Text, Rejected, Reason)) << Case.Why;
			// Searching backwards from position 0 can match only at the start, so this is a prefix
			// test: a case may give just the opening words of the reason.
			EXPECT_EQ(Reason.ToUtf8().rfind(Case.Why, 0), 0u) << Reason.ToUtf8();
		}
	}

	// An input component of its own that binds E and says so when it fires.
	struct FStackEntry
	{
		const TCHAR* Name;
		int32 Priority;
		// Consumption is set on the key binding and blocking on the whole component, so a
		// component can block keys it has no binding for.
		bool bConsume;
		bool bBlock;
	};
}

class InputStack : public FWorldTest
{
protected:
	APlayerController* PC = nullptr;
	AInputProbePawn* Pawn = nullptr;
	TSharedPtr<FScriptedInput> Script;

	// The order matters: the game mode must be set and the player given its script before play
	// starts, because login creates the controller and the possessed pawn that are fetched
	// afterwards. The log is cleared last, so tests begin without lines from start-up.
	void SetUp() override
	{
		FWorldTest::SetUp();
		Test = std::make_unique<FTestWorld>(EWorldType::Game);
		UWorld* World = Test->CreateEmptyWorld();
		World->GetWorldSettings()->DefaultGameMode = AInputProbeGameMode::StaticClass();
		ULocalPlayer* Player = Test->AddLocalPlayer();
		Script = MakeShared<FScriptedInput>();
		Player->SetInputSource(Script);
		Test->StartPlay();
		PC = World->GetFirstPlayerController();
		ASSERT_NE(PC, nullptr);
		Pawn = Cast<AInputProbePawn>(PC->GetPawn());
		ASSERT_NE(Pawn, nullptr) << "the game mode's pawn is possessed at login";
		FWorldTestLog::Reset();
	}

	// Creates a component with a binding for E, sets its priority and blocking, and puts it on the
	// controller's stack. The caller pops and destroys what is returned.
	UInputComponent* Push(const FStackEntry& Entry)
	{
		// Popped components wait for collection under their names: each push gets a new one.
		UInputComponent* Input = NewObject<UInputComponent>(PC, UInputComponent::StaticClass(), MakeUniqueObjectName(PC, UInputComponent::StaticClass(), FName(Entry.Name)));
		Input->Priority = Entry.Priority;
		Input->bBlockInput = Entry.bBlock;
		const FString Name = Entry.Name;
		// The name is captured by value, since the binding fires on a later tick, after this
		// function's local string is gone.
		FInputKeyBinding& Binding = Input->BindKey(EKeys::E, IE_Pressed, PC, [Name]() { FWorldTestLog::Get().Add(Name + TEXT(".E")); });
		Binding.bConsumeInput = Entry.bConsume;
		PC->PushInputComponent(Input);
		return Input;
	}
};

TEST_F(InputStack, ScriptedPressReachesThePawnBindingOnce)
{
	// Script frames count from 0, so the first tick runs frame 0 and nothing happens; the second
	// runs frame 1 with the press. The three ticks further down run frames 2 to 4: E is held
	// through frame 2 and released on 3.
	Script->Press(1, EKeys::E).Release(3, EKeys::E);
	Test->Tick();
	EXPECT_EQ(FWorldTestLog::Get().Num(), 0);
	EXPECT_FALSE(PC->IsInputKeyDown(EKeys::E));
	Test->Tick();
	EXPECT_EQ(Join(FWorldTestLog::Get()), Pawn->GetName().ToUtf8() + ".Pawn.E\n");
	EXPECT_TRUE(PC->IsInputKeyDown(EKeys::E));
	Test->Tick(1.0f / 60.0f, 3);
	EXPECT_EQ(FWorldTestLog::Get().Num(), 1) << "held keys fire their pressed binding once";
	EXPECT_FALSE(PC->IsInputKeyDown(EKeys::E));
}

TEST_F(InputStack, PriorityConsumptionAndBlockingDecideWhoHearsAKey)
{
	struct FCase
	{
		const char* What;
		TArray<FStackEntry> Entries;
		const char* Expected;
	};
	// The pawn's name is known only at run time, so the table holds the marker HIGH_LOW_PAWN,
	// which the loop replaces with the three expected lines.
	const FString PawnLine = Pawn->GetName() + TEXT(".Pawn.E\n");
	const std::string P = PawnLine.ToUtf8();
	// In the first case High consumes E, so neither Low nor the pawn hears it. In the last, Low
	// blocks what lies below it but still fires its own binding, and High above it is unaffected.
	const FCase Cases[] = {
		{"a consuming top binding hides the key from everything below", {{TEXT("Low"), 1, false, false}, {TEXT("High"), 5, true, false}}, "High.E\n"},
		{"non-consuming bindings let it through, top first", {{TEXT("Low"), 1, false, false}, {TEXT("High"), 5, false, false}}, "HIGH_LOW_PAWN"},
		{"priority, not push order, sets the order", {{TEXT("High"), 5, false, false}, {TEXT("Low"), 1, false, false}}, "HIGH_LOW_PAWN"},
		{"a blocking component stops the keys below it", {{TEXT("Low"), 1, false, true}, {TEXT("High"), 5, false, false}}, "High.E\nLow.E\n"},
	};
	for (const FCase& Case : Cases)
	{
		TArray<UInputComponent*> Pushed;
		for (const FStackEntry& Entry : Case.Entries)
		{
			Pushed.Add(Push(Entry));
		}
		FWorldTestLog::Reset();
		// GetFrame gives the frame the next tick will run, so the tap lands on that tick however
		// many cases have gone before.
		Script->Tap(Script->GetFrame(), EKeys::E);
		Test->Tick();
		std::string Expected = Case.Expected;
		if (Expected == "HIGH_LOW_PAWN")
		{
			Expected = "High.E\nLow.E\n" + P;
		}
		EXPECT_EQ(Join(FWorldTestLog::Get()), Expected) << Case.What;
		// Popping leaves just the pawn's binding for the next case; a component left behind would
		// add its line to the later results.
		for (UInputComponent* Input : Pushed)
		{
			EXPECT_TRUE(PC->PopInputComponent(Input));
			Input->DestroyComponent();
		}
	}
	// The pawn is still possessed here, so an empty stack shows that it lists pushed components
	// and not the pawn's own.
	EXPECT_EQ(PC->GetCurrentInputStack().Num(), 0);
}

TEST_F(InputStack, AxisBindingsGetTheFramesMovementEveryFrame)
{
	// Two steps for the same axis on one frame add up: 1.5 + 0.5 = 2.0. The next tick has no step,
	// yet the binding is still called, with 0.
	Script->Axis(0, EKeys::MouseX, 1.5f).Axis(0, EKeys::MouseX, 0.5f);
	Test->Tick();
	EXPECT_FLOAT_EQ(Pawn->LastTurn, 2.0f);
	EXPECT_EQ(Pawn->TurnCalls, 1);
	Test->Tick();
	EXPECT_FLOAT_EQ(Pawn->LastTurn, 0.0f) << "mouse movement does not carry over";
	EXPECT_EQ(Pawn->TurnCalls, 2);
}

TEST(ScriptedInputText, ReadsStepsAndRejectsBadLines)
{
	FScriptedInput Script;
	FString Error;
	ASSERT_TRUE(FScriptedInput::Parse(TEXT("# walk\n0..9 axis Gamepad_LeftY 1\n10 press E\n11 release E\n12 tap MouseScrollDown\n20 end\n"), Script, Error)) << Error.ToUtf8();
	// The comment line gives no step, while the closing end does: axis, press, release, tap and
	// end make five.
	ASSERT_EQ(Script.GetSteps().Num(), 5);
	EXPECT_EQ(Script.GetSteps()[0].LastFrame, 9);
	EXPECT_EQ(Script.GetSteps()[1].Key, EKeys::E);

	const FBadScript Bad[] = {
		{TEXT("x press E"), "line 1: a step starts with its frame number"},
		{TEXT("1 press NotAKey"), "line 1: unknown key"},
		{TEXT("\n1 jump E"), "line 2: the step is press, release, tap, axis, look, wait or end"},
		{TEXT("5..2 axis MouseX 1"), "line 1: a frame range"},
		{TEXT("1 axis MouseX lots"), "line 1: axis takes a key and a number"},
		{TEXT("1..3 press E"), "line 1: press, release and tap take one frame"},
		{TEXT("99999999999999 press E"), "line 1: a step starts with its frame number"},
	};
	ExpectRejected(Bad);
}

TEST(ScriptedInputText, ReadsLookAndWaitSteps)
{
	FScriptedInput Script;
	FString Error;
	ASSERT_TRUE(FScriptedInput::Parse(TEXT("5 look -30 90\n6 look 0 45 10\n\n8 wait 600 WorldProbeActor:GetMarkerSpot.X >= 2.5\n9 wait 1 VellmoraFarmerComponent:Focus.UsePrompt == Till the soil\n"), Script, Error)) << Error.ToUtf8();
	ASSERT_EQ(Script.GetSteps().Num(), 4);
	// A look step takes pitch, yaw and an optional roll; the first one leaves out the roll and
	// gets 0.
	EXPECT_EQ(Script.GetSteps()[0].Rotation, FRotator(-30, 90, 0));
	EXPECT_EQ(Script.GetSteps()[1].Rotation, FRotator(0, 45, 10));
	const FScriptedInput::FStep& Wait = Script.GetSteps()[2];
	EXPECT_EQ(Wait.Kind, FScriptedInput::EStepKind::Wait);
	EXPECT_EQ(Wait.Line, 4);
	EXPECT_EQ(Wait.MaxWaitFrames, 600);
	EXPECT_EQ(Wait.Condition.ToString().ToUtf8(), "WorldProbeActor:GetMarkerSpot.X >= 2.5");
	EXPECT_EQ(Script.GetSteps()[3].Condition.Value.ToUtf8(), "Till the soil") << "the value is the rest of the line";

	// The wait limits 0 and 10000001 fall on either side of the accepted range. A missing limit
	// gives the same error, because the class name is then read in its place. The last path has
	// nine names, A to I, one more than the 8 allowed.
	const FBadScript Bad[] = {
		{TEXT("1 look 10"), "line 1: look takes a pitch, a yaw and maybe a roll"},
		{TEXT("1 look 1 2 3 4"), "line 1: look takes"},
		{TEXT("1 look up 90"), "line 1: look takes"},
		{TEXT("1 look nan 90"), "line 1: look takes"},
		{TEXT("1..3 look 0 0"), "line 1: look and wait take one frame"},
		{TEXT("1 wait 0 WorldProbeActor:Marker == 1"), "line 1: wait takes the most frames"},
		{TEXT("1 wait 10000001 WorldProbeActor:Marker == 1"), "line 1: wait takes the most frames"},
		{TEXT("1 wait WorldProbeActor:Marker == 1"), "line 1: wait takes the most frames"},
		{TEXT("1 wait 10 WorldProbeActor:Marker"), "line 1: a condition is"},
		{TEXT("1 wait 10 WorldProbeActor.Marker == 1"), "line 1: a condition starts with <Class>:<Member>"},
		{TEXT("1 wait 10 :Marker == 1"), "line 1: a condition starts with"},
		{TEXT("1 wait 10 WorldProbeActor: == 1"), "line 1: a member path is names"},
		{TEXT("1 wait 10 WorldProbeActor:Marker ~ 1"), "line 1: the comparison is"},
		{TEXT("1 wait 10 WorldProbeActor:A..B == 1"), "line 1: a member path is names"},
		{TEXT("1 wait 10 WorldProbeActor:A.B.C.D.E.F.G.H.I == 1"), "line 1: a member path is at most 8"},
	};
	ExpectRejected(Bad);
}

TEST_F(InputStack, LookSetsTheViewRotationOnItsFrame)
{
	// Frame 1 is the second tick, so the rotation must still be zero after the first.
	Script->Look(1, FRotator(-30, 90, 0));
	Test->Tick();
	EXPECT_EQ(PC->GetControlRotation(), FRotator::ZeroRotator);
	Test->Tick();
	EXPECT_EQ(PC->GetControlRotation(), FRotator(-30, 90, 0));
	FVector Where;
	FRotator View;
	PC->GetPlayerViewPoint(Where, View);
	EXPECT_EQ(View, FRotator(-30, 90, 0)) << "the view aims where the script looks";
}

TEST_F(InputStack, WaitHoldsTheScriptUntilItsConditionHolds)
{
	AWorldProbeActor* Probe = PC->GetWorld()->SpawnActor<AWorldProbeActor>(AWorldProbeActor::StaticClass());
	ASSERT_NE(Probe, nullptr);
	FString Error;
	// Parses into the script object the player already uses as its source, so it needs no second
	// SetInputSource call.
	ASSERT_TRUE(FScriptedInput::Parse(TEXT("1 press E\n1 axis MouseX 1.5\n1 wait 100 WorldProbeActor:Marker >= 3\n1 release E\n2 tap E\n"), *Script, Error)) << Error.ToUtf8();
	FWorldTestLog::Reset();
	// The first tick runs frame 0; the other four try frame 1 and are held there. Steps before the
	// wait have taken effect once, those after it not at all.
	Test->Tick(1.0f / 60.0f, 5);
	EXPECT_TRUE(Script->IsWaiting());
	EXPECT_EQ(Script->GetFrame(), 1) << "held frames are not counted";
	EXPECT_EQ(FWorldTestLog::Get().Num(), 1) << "the press before the wait ran once";
	EXPECT_TRUE(PC->IsInputKeyDown(EKeys::E)) << "the release after the wait waits with it";
	EXPECT_FLOAT_EQ(Pawn->LastTurn, 1.5f) << "a stick of the held frame stays where it is";

	// With the condition met, the rest of frame 1 runs on this tick: E is released and the frame
	// moves on to 2, which holds the tap.
	Probe->Marker = 3;
	Test->Tick();
	EXPECT_FALSE(Script->IsWaiting());
	EXPECT_FALSE(PC->IsInputKeyDown(EKeys::E));
	EXPECT_EQ(Script->GetFrame(), 2);
	Test->Tick();
	EXPECT_EQ(FWorldTestLog::Get().Num(), 2) << "the next frame's tap";
	EXPECT_FLOAT_EQ(Pawn->LastTurn, 0.0f);
	EXPECT_TRUE(Script->IsFinished());
	EXPECT_FALSE(Script->HasFailed());
}

TEST_F(InputStack, WaitThatNeverHoldsFailsTheScriptAfterItsLimit)
{
	FString Error;
	ASSERT_TRUE(FScriptedInput::Parse(TEXT("# nothing like it is ever there\n0 wait 3 WorldProbeActor:Marker == 99\n5 tap E\n"), *Script, Error)) << Error.ToUtf8();
	// The wait on frame 0 is allowed 3 held frames, so the script is still alive after three ticks
	// and fails on the fourth.
	Test->Tick(1.0f / 60.0f, 3);
	EXPECT_FALSE(Script->IsFinished());
	Test->Tick();
	// A failed script also counts as finished, so HasFailed is needed to tell the two endings
	// apart.
	EXPECT_TRUE(Script->IsFinished());
	EXPECT_TRUE(Script->HasFailed());
	EXPECT_EQ(Script->GetFailure().ToUtf8(), "line 2: waited 3 frames for WorldProbeActor:Marker == 99 (no WorldProbeActor in the world)");
	FWorldTestLog::Reset();
	// Ten ticks would have carried a running script past frame 5, where the tap stands.
	Test->Tick(1.0f / 60.0f, 10);
	EXPECT_EQ(FWorldTestLog::Get().Num(), 0) << "nothing after a failed wait runs";
}

TEST_F(InputStack, ConditionsReadPropertiesReaderFunctionsAndStructFields)
{
	UWorld* World = PC->GetWorld();
	AWorldProbeActor* Probe = World->SpawnActor<AWorldProbeActor>(AWorldProbeActor::StaticClass());
	ASSERT_NE(Probe, nullptr);
	// These values feed the table below: Marker 4 makes GetTwiceMarker 8, and the component's
	// relative Z of 30 lies under 30.5.
	Probe->Marker = 4;
	Probe->Caption = NSLOCTEXT("VeTest", "Till", "Till the soil");
	Probe->Probe->SetRelativeLocation(FVector(0, 0, 30));
	struct FCase
	{
		const TCHAR* Condition;
		bool bHolds;
		const char* Seen;
	};
	// Numbers compare by value, so 4 != 4.0 is false, and text compares without regard to case.
	// Ordering a boolean with > doesn't hold. A condition that can't be read is false too, and
	// Seen then carries the reason instead of a value.
	const FCase Cases[] = {
		{TEXT("WorldProbeActor:Marker == 4"), true, "4"},
		{TEXT("WorldProbeActor:Marker > 4"), false, "4"},
		{TEXT("WorldProbeActor:Marker != 4.0"), false, "4"},
		{TEXT("WorldProbeActor:GetTwiceMarker >= 8"), true, "8"},
		{TEXT("WorldProbeActor:GetMarkerSpot.X <= 4"), true, nullptr},
		{TEXT("WorldProbeComponent:RelativeLocation.Z < 30.5"), true, nullptr},
		{TEXT("WorldProbeComponent:bAbsoluteLocation == false"), true, "False"},
		{TEXT("WorldProbeActor:Caption == till the soil"), true, "Till the soil"},
		{TEXT("WorldProbeActor:Caption != Till the soil"), false, "Till the soil"},
		{TEXT("WorldProbeComponent:bAbsoluteLocation > false"), false, "False"},
		{TEXT("WorldProbeActor:BumpMarker > 0"), false, "BumpMarker is not a function that only reads"},
		{TEXT("WorldProbeActor:Marker.X == 1"), false, "WorldProbeActor has no Marker.X"},
		{TEXT("WorldProbeActor:NoSuch == 1"), false, "WorldProbeActor has no NoSuch"},
		{TEXT("NoSuchClass:Marker == 1"), false, "no actor or component class NoSuchClass"},
		{TEXT("Character:Marker == 1"), false, "no Character in the world"},
	};
	for (const FCase& Case : Cases)
	{
		TArray<FString> Words;
		// Parse takes words, so a value with spaces, such as till the soil, arrives as several and
		// has to be put together again.
		FString(Case.Condition).ParseIntoArrayWS(Words);
		FScriptCondition Condition;
		FString Error;
		ASSERT_TRUE(FScriptCondition::Parse(Words, Condition, Error)) << Error.ToUtf8();
		FString Seen;
		EXPECT_EQ(Condition.Evaluate(World, Seen), Case.bHolds) << Condition.ToString().ToUtf8() << ": " << Seen.ToUtf8();
		// Cases with no Seen text read fractional fields, where just the result of the comparison
		// is checked.
		if (Case.Seen)
		{
			EXPECT_EQ(Seen.ToUtf8(), Case.Seen) << Condition.ToString().ToUtf8();
		}
	}
	EXPECT_EQ(Probe->Marker, 4) << "a wait never calls what changes things";
}

TEST(Keys, KnowTheirNamesAndKinds)
{
	EXPECT_TRUE(FKey(TEXT("Gamepad_FaceButton_Left")).IsValid());
	EXPECT_TRUE(EKeys::Gamepad_RightTrigger.IsGamepadKey());
	EXPECT_TRUE(EKeys::LeftMouseButton.IsMouseButton());
	EXPECT_TRUE(EKeys::MouseX.IsAxis1D());
	EXPECT_FALSE(FKey(TEXT("NotAKey")).IsValid());
	EXPECT_FALSE(FKey().IsValid());
	EXPECT_EQ(EKeys::LeftMouseButton.GetDisplayName().ToString(), FString(TEXT("Left Mouse Button")));
	EXPECT_EQ(EKeys::E.GetDisplayName().ToString(), FString(TEXT("E")));

	FKey Imported;
	// Import moves the text pointer past what it read, so it must stop at the comma; a list of
	// keys relies on this to find its next entry.
	const TCHAR* Text = TEXT("LeftMouseButton,");
	EXPECT_TRUE(Imported.ImportTextItem(Text, 0, nullptr, nullptr));
	EXPECT_EQ(Imported, EKeys::LeftMouseButton);
	EXPECT_EQ(*Text, TEXT(','));
	// A key is also accepted in struct form, with its name as the KeyName field.
	const TCHAR* Struct = TEXT("(KeyName=E)");
	EXPECT_TRUE(Imported.ImportTextItem(Struct, 0, nullptr, nullptr));
	EXPECT_EQ(Imported, EKeys::E);
}

TEST(Keys, ImportFromTheirTextForm)
{
	UKeySettingsProbe* Settings = NewObject<UKeySettingsProbe>();
	FProperty* UseKey = FindFProperty<FProperty>(UKeySettingsProbe::StaticClass(), TEXT("UseKey"));
	FProperty* MoreKeys = FindFProperty<FProperty>(UKeySettingsProbe::StaticClass(), TEXT("MoreKeys"));
	ASSERT_NE(UseKey, nullptr);
	ASSERT_NE(MoreKeys, nullptr);
	FString Reason;
	EXPECT_TRUE(ImportPropertyValueText(UseKey, UseKey->ContainerPtrToValuePtr<void>(Settings), -1, false, TEXT("LeftMouseButton"), Settings, Reason)) << Reason.ToUtf8();
	EXPECT_EQ(Settings->UseKey, EKeys::LeftMouseButton);
	// An array is written in parentheses with commas between the keys; the second entry is checked
	// to show that reading went on past the first comma.
	EXPECT_TRUE(ImportPropertyValueText(MoreKeys, MoreKeys->ContainerPtrToValuePtr<void>(Settings), -1, false, TEXT("(E,Gamepad_FaceButton_Left)"), Settings, Reason)) << Reason.ToUtf8();
	ASSERT_EQ(Settings->MoreKeys.Num(), 2);
	EXPECT_EQ(Settings->MoreKeys[1], EKeys::Gamepad_FaceButton_Left);
	// An unknown name imports but is not a valid key, so callers fall back.
	EXPECT_TRUE(ImportPropertyValueText(UseKey, UseKey->ContainerPtrToValuePtr<void>(Settings), -1, false, TEXT("NoSuchKey"), Settings, Reason));
	EXPECT_FALSE(Settings->UseKey.IsValid());
}
