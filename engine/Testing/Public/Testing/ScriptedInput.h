#pragma once

#include "CoreMinimal.h"
#include "InputCoreTypes.h"
#include "Engine/PlayerInputSource.h"

// A scripted player: key presses, releases and axis values at given frames.
// The first FeedInput call is frame 0; the count goes on across map travel.
//
// Text form, one step a line ('#' starts a comment):
//   10 press E            key down at frame 10
//   12 release E
//   20 tap MouseScrollDown  down and up in the same frame
//   30 axis MouseX 1.5    one axis value (mouse axes add up within a frame,
//   30..40 axis Gamepad_LeftY 1   sticks keep their position until changed)
//   90 end                the script is over (the host stops)
class TESTING_API FScriptedInput : public IPlayerInputSource
{
public:
	enum class EStepKind : uint8
	{
		Press,
		Release,
		Tap,
		Axis,
		End,
	};

	struct FStep
	{
		int64 FirstFrame = 0;
		int64 LastFrame = 0;
		EStepKind Kind = EStepKind::Press;
		FKey Key;
		float Value = 0.0f;
	};

	FScriptedInput& Press(int64 Frame, const FKey& Key);
	FScriptedInput& Release(int64 Frame, const FKey& Key);
	FScriptedInput& Tap(int64 Frame, const FKey& Key);
	FScriptedInput& Axis(int64 Frame, const FKey& Key, float Value, int64 LastFrame = -1);
	FScriptedInput& End(int64 Frame);

	// Reads the text form; a bad line fails the whole script with "line N: why".
	static bool Parse(const FString& Text, FScriptedInput& OutScript, FString& OutError);
	static bool ParseFile(const FString& Filename, FScriptedInput& OutScript, FString& OutError);

	virtual void FeedInput(APlayerController& PlayerController, float DeltaSeconds) override;

	// The next frame to be fed.
	int64 GetFrame() const { return Frame; }
	// An end step was reached, or every step has been fed.
	bool IsFinished() const;
	const TArray<FStep>& GetSteps() const { return Steps; }

	static constexpr int32 MaxSteps = 100000;

private:
	FScriptedInput& Add(const FStep& Step);

	TArray<FStep> Steps;
	int64 Frame = 0;
	bool bEnded = false;
};
