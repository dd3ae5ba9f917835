#pragma once

#include "CoreMinimal.h"
#include "InputCoreTypes.h"
#include "Engine/PlayerInputSource.h"
#include "Testing/ScriptCondition.h"

// A scripted player: key presses, releases and axis values at given frames.
// The first FeedInput call is frame 0; the count goes on across map travel.
//
// Text form, one step a line ('#' starts a comment):
//   10 press E            key down at frame 10
//   12 release E
//   20 tap MouseScrollDown  down and up in the same frame
//   30 axis MouseX 1.5    one axis value (mouse axes add up within a frame,
//   30..40 axis Gamepad_LeftY 1   sticks keep their position until changed)
//   40 look -30 90        view rotation: pitch -30, yaw 90 (a third number is the roll)
//   50 wait 600 VellmoraFarmerComponent:Water >= 10
//                         the script stands still at frame 50 until the condition holds
//                         (Testing/ScriptCondition.h), checked once a frame for up to 600 more
//                         frames; then the script fails
//   90 end                the script is over (the host stops)
//
// Frame numbers count the frames the script has run: the frames a wait holds are not counted.
// While a wait holds, the steps of its frame written before it have run (axis steps among them
// keep feeding every frame, so a stick stays where it is) and those after it wait with it.
class TESTING_API FScriptedInput : public IPlayerInputSource
{
public:
	enum class EStepKind : uint8
	{
		Press,
		Release,
		Tap,
		Axis,
		Look,
		Wait,
		End,
	};

	struct FStep
	{
		int64 FirstFrame = 0;
		int64 LastFrame = 0;
		EStepKind Kind = EStepKind::Press;
		FKey Key;
		float Value = 0.0f;
		FRotator Rotation = FRotator::ZeroRotator;
		int64 MaxWaitFrames = 0;
		FScriptCondition Condition;
		// Of the script text; 0 for steps added in code.
		int32 Line = 0;
	};

	FScriptedInput& Press(int64 Frame, const FKey& Key);
	FScriptedInput& Release(int64 Frame, const FKey& Key);
	FScriptedInput& Tap(int64 Frame, const FKey& Key);
	FScriptedInput& Axis(int64 Frame, const FKey& Key, float Value, int64 LastFrame = -1);
	FScriptedInput& Look(int64 Frame, const FRotator& Rotation);
	FScriptedInput& Wait(int64 Frame, int64 MaxFrames, const FScriptCondition& Condition);
	FScriptedInput& End(int64 Frame);

	// Reads the text form; a bad line fails the whole script with "line N: why".
	static bool Parse(const FString& Text, FScriptedInput& OutScript, FString& OutError);
	static bool ParseFile(const FString& Filename, FScriptedInput& OutScript, FString& OutError);

	virtual void FeedInput(APlayerController& PlayerController, float DeltaSeconds) override;

	// The next frame to be fed (a frame a wait holds is fed again).
	int64 GetFrame() const { return Frame; }
	// An end step was reached, a wait gave up, or every step has been fed.
	bool IsFinished() const;
	bool IsWaiting() const { return HeldStep != INDEX_NONE; }
	// A wait gave up: why, with its line.
	bool HasFailed() const { return !Failure.IsEmpty(); }
	const FString& GetFailure() const { return Failure; }
	const TArray<FStep>& GetSteps() const { return Steps; }

	static constexpr int32 MaxSteps = 100000;
	static constexpr int64 MaxWaitLimit = 10000000;

private:
	FScriptedInput& Add(const FStep& Step);
	static bool ParseStep(const TArray<FString>& Words, FScriptedInput& Script, FString& OutError);

	TArray<FStep> Steps;
	int64 Frame = 0;
	bool bEnded = false;
	// The wait holding the frame, and for how many frames after the first.
	int32 HeldStep = INDEX_NONE;
	int64 HeldFrames = 0;
	FString Failure;
};
