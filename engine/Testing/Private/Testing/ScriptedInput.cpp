/*
 * Plays a list of timed input steps into a player controller, one script frame for each FeedInput
 * call. Steps are added by the builder methods, which the text parser uses too, and those of one
 * frame run in list order. Frame moves on unless a wait step holds it; HeldStep and HeldFrames
 * remember which wait that is and for how long. An end step or a wait that runs out sets bEnded,
 * after which FeedInput does nothing, and Failure tells why a wait gave up.
 */
#include "Testing/ScriptedInput.h"
#include "GameFramework/PlayerController.h"
#include "Misc/FileHelper.h"
#include <cstdlib>
#include <string>

namespace
{
	FScriptedInput::FStep MakeStep(int64 First, int64 Last, FScriptedInput::EStepKind Kind, const FKey& Key = FKey(), float Value = 0.0f)
	{
		FScriptedInput::FStep Step;
		Step.FirstFrame = First;
		// A last frame before the first is raised to it, so every step covers at least one frame.
		Step.LastFrame = Last < First ? First : Last;
		Step.Kind = Kind;
		Step.Key = Key;
		Step.Value = Value;
		return Step;
	}
}

// Steps beyond MaxSteps are dropped without a sign to the caller. Parse therefore checks the count
// itself before it adds one.
FScriptedInput& FScriptedInput::Add(const FStep& Step)
{
	if (Steps.Num() < MaxSteps)
	{
		Steps.Add(Step);
	}
	return *this;
}

FScriptedInput& FScriptedInput::Press(int64 InFrame, const FKey& Key)
{
	return Add(MakeStep(InFrame, InFrame, EStepKind::Press, Key, 1.0f));
}

FScriptedInput& FScriptedInput::Release(int64 InFrame, const FKey& Key)
{
	return Add(MakeStep(InFrame, InFrame, EStepKind::Release, Key));
}

FScriptedInput& FScriptedInput::Tap(int64 InFrame, const FKey& Key)
{
	return Add(MakeStep(InFrame, InFrame, EStepKind::Tap, Key, 1.0f));
}

FScriptedInput& FScriptedInput::Axis(int64 InFrame, const FKey& Key, float Value, int64 LastFrame)
{
	return Add(MakeStep(InFrame, LastFrame, EStepKind::Axis, Key, Value));
}

FScriptedInput& FScriptedInput::Look(int64 InFrame, const FRotator& Rotation)
{
	FStep Step = MakeStep(InFrame, InFrame, EStepKind::Look);
	Step.Rotation = Rotation;
	return Add(Step);
}

FScriptedInput& FScriptedInput::Wait(int64 InFrame, int64 MaxFrames, const FScriptCondition& Condition)
{
	FStep Step = MakeStep(InFrame, InFrame, EStepKind::Wait);
	// A limit out of range is clamped here, while ParseStep refuses it with an error.
	Step.MaxWaitFrames = FMath::Clamp<int64>(MaxFrames, 1, MaxWaitLimit);
	Step.Condition = Condition;
	return Add(Step);
}

FScriptedInput& FScriptedInput::End(int64 InFrame)
{
	return Add(MakeStep(InFrame, InFrame, EStepKind::End));
}

// Steps need not be sorted by frame, so all of them are looked at. Frame is the next one to play:
// with a last step at 10, the script is finished once Frame is 11. An empty script is finished at
// once.
bool FScriptedInput::IsFinished() const
{
	if (bEnded)
	{
		return true;
	}
	for (const FStep& Step : Steps)
	{
		if (Step.LastFrame >= Frame)
		{
			return false;
		}
	}
	return true;
}

void FScriptedInput::FeedInput(APlayerController& PlayerController, float DeltaSeconds)
{
	if (bEnded)
	{
		return;
	}
	// The wait that held the previous call, or INDEX_NONE, which is below every index and so skips
	// nothing.
	const int32 Held = HeldStep;
	for (int32 Index = 0; Index < Steps.Num(); ++Index)
	{
		const FStep& Step = Steps[Index];
		if (Frame < Step.FirstFrame || Frame > Step.LastFrame)
		{
			continue;
		}
		// The frame is held: what came before the wait has run, but a stick stays where it is.
		if (Index < Held && Step.Kind != EStepKind::Axis)
		{
			continue;
		}
		const bool bGamepad = Step.Key.IsGamepadKey();
		switch (Step.Kind)
		{
		case EStepKind::Press:
			PlayerController.InputKey(Step.Key, IE_Pressed, 1.0f, bGamepad);
			break;
		case EStepKind::Release:
			PlayerController.InputKey(Step.Key, IE_Released, 0.0f, bGamepad);
			break;
		// Both events go out in the same frame, so the key is never held across frames.
		case EStepKind::Tap:
			PlayerController.InputKey(Step.Key, IE_Pressed, 1.0f, bGamepad);
			PlayerController.InputKey(Step.Key, IE_Released, 0.0f, bGamepad);
			break;
		case EStepKind::Axis:
			PlayerController.InputAxis(Step.Key, Step.Value, DeltaSeconds, 1, bGamepad);
			break;
		case EStepKind::Look:
			PlayerController.SetControlRotation(Step.Rotation);
			break;
		case EStepKind::Wait:
		{
			FString Seen;
			if (Step.Condition.Evaluate(PlayerController.GetWorld(), Seen))
			{
				// A wait that is met leaves only the switch, so the steps listed after it for this
				// frame run in the same call.
				break;
			}
			// The call that starts a hold is not counted. With a limit of 3 the condition is
			// tested on that call and on three more, and the third of those gives up. A second
			// wait on the same frame has another index and so starts its own count.
			if (Index != Held)
			{
				HeldStep = Index;
				HeldFrames = 0;
			}
			else if (++HeldFrames >= Step.MaxWaitFrames)
			{
				const FString Where = Step.Line > 0 ? FString::Printf(TEXT("line %d"), Step.Line) : FString::Printf(TEXT("frame %lld"), (long long)Step.FirstFrame);
				Failure = FString::Printf(TEXT("%s: waited %lld frames for %s (%s)"), *Where, (long long)Step.MaxWaitFrames, *Step.Condition.ToString(), *Seen);
				HeldStep = INDEX_NONE;
				bEnded = true;
			}
			// Leaves before Frame is raised, so the next call plays this frame again. Steps listed
			// after the wait, axis steps included, are not fed until it is met.
			return;
		}
		case EStepKind::End:
			bEnded = true;
			break;
		}
	}
	// Reached only when no wait holds the frame, so the hold is cleared and time moves on.
	HeldStep = INDEX_NONE;
	++Frame;
}

namespace
{
	bool ParseFrame(const std::string& Text, int64& Out)
	{
		// Twelve digits at most keep strtoll well inside 64 bits, so overflow needs no check.
		if (Text.empty() || Text.size() > 12)
		{
			return false;
		}
		for (char C : Text)
		{
			if (C < '0' || C > '9')
			{
				return false;
			}
		}
		Out = std::strtoll(Text.c_str(), nullptr, 10);
		return true;
	}

	bool ParseFloat(const std::string& Text, float& Out)
	{
		if (Text.empty() || Text.size() > 32)
		{
			return false;
		}
		char* End = nullptr;
		const double Value = std::strtod(Text.c_str(), &End);
		// The comparison of Value with itself is false only for NaN; infinity fails the range
		// test.
		if (End != Text.c_str() + Text.size() || !(Value == Value) || Value > 1e6 || Value < -1e6)
		{
			return false;
		}
		Out = static_cast<float>(Value);
		return true;
	}
}

// Words must not be empty, since the first is read at once. A true result means one step was
// handed to Add; a false one leaves Script as it was, with the reason in OutError.
bool FScriptedInput::ParseStep(const TArray<FString>& Words, FScriptedInput& Script, FString& OutError)
{
	auto Fail = [&OutError](const TCHAR* Why) {
		OutError = Why;
		return false;
	};
	int64 First = 0;
	int64 Last = 0;
	const std::string Frames = Words[0].ToUtf8();
	const size_t Dots = Frames.find("..");
	// "10..20" gives 10 and 20. "..20" is refused because its first part is empty, and "20..10"
	// because it runs backwards.
	if (Dots != std::string::npos)
	{
		if (!ParseFrame(Frames.substr(0, Dots), First) || !ParseFrame(Frames.substr(Dots + 2), Last) || Last < First)
		{
			return Fail(TEXT("a frame range is <first>..<last>"));
		}
	}
	else if (!ParseFrame(Frames, First))
	{
		return Fail(TEXT("a step starts with its frame number"));
	}
	else
	{
		Last = First;
	}
	if (Words.Num() < 2)
	{
		return Fail(TEXT("missing the step after the frame"));
	}
	const FString& Verb = Words[1];
	if ((Verb == TEXT("look") || Verb == TEXT("wait")) && First != Last)
	{
		return Fail(TEXT("look and wait take one frame"));
	}
	if (Verb == TEXT("end"))
	{
		if (Words.Num() != 2)
		{
			return Fail(TEXT("end takes nothing more"));
		}
		Script.End(First);
		return true;
	}
	if (Verb == TEXT("look"))
	{
		float Angles[3] = {0.0f, 0.0f, 0.0f};
		if (Words.Num() < 4 || Words.Num() > 5)
		{
			return Fail(TEXT("look takes a pitch, a yaw and maybe a roll"));
		}
		for (int32 I = 2; I < Words.Num(); ++I)
		{
			if (!ParseFloat(Words[I].ToUtf8(), Angles[I - 2]))
			{
				return Fail(TEXT("look takes a pitch, a yaw and maybe a roll"));
			}
		}
		Script.Look(First, FRotator(Angles[0], Angles[1], Angles[2]));
		return true;
	}
	if (Verb == TEXT("wait"))
	{
		int64 Limit = 0;
		if (Words.Num() < 3 || !ParseFrame(Words[2].ToUtf8(), Limit) || Limit < 1 || Limit > MaxWaitLimit)
		{
			return Fail(TEXT("wait takes the most frames to wait (1 to 10000000), then a condition"));
		}
		TArray<FString> ConditionWords;
		for (int32 I = 3; I < Words.Num(); ++I)
		{
			ConditionWords.Add(Words[I]);
		}
		FScriptCondition Condition;
		if (!FScriptCondition::Parse(ConditionWords, Condition, OutError))
		{
			return false;
		}
		Script.Wait(First, Limit, Condition);
		return true;
	}
	if (Words.Num() < 3)
	{
		return Fail(TEXT("missing the key name"));
	}
	// The key is checked before the verb, so a line with both wrong reports the key.
	const FKey Key(*Words[2]);
	if (!Key.IsValid())
	{
		return Fail(TEXT("unknown key"));
	}
	if (Verb == TEXT("axis"))
	{
		float Value = 0.0f;
		if (Words.Num() != 4 || !ParseFloat(Words[3].ToUtf8(), Value))
		{
			return Fail(TEXT("axis takes a key and a number"));
		}
		Script.Axis(First, Key, Value, Last);
		return true;
	}
	if (Words.Num() != 3 || First != Last)
	{
		return Fail(TEXT("press, release and tap take one frame and a key"));
	}
	if (Verb == TEXT("press"))
	{
		Script.Press(First, Key);
	}
	else if (Verb == TEXT("release"))
	{
		Script.Release(First, Key);
	}
	else if (Verb == TEXT("tap"))
	{
		Script.Tap(First, Key);
	}
	else
	{
		return Fail(TEXT("the step is press, release, tap, axis, look, wait or end"));
	}
	return true;
}

bool FScriptedInput::Parse(const FString& Text, FScriptedInput& OutScript, FString& OutError)
{
	// Steps gather in a local script, so OutScript stays untouched when a line fails.
	FScriptedInput Script;
	const std::string Utf8 = Text.ToUtf8();
	size_t Start = 0;
	int32 LineNo = 0;
	// The bound includes the size itself, so a last line without a newline is read too. Start then
	// becomes size + 1 and the loop ends.
	while (Start <= Utf8.size())
	{
		size_t End = Utf8.find('\n', Start);
		if (End == std::string::npos)
		{
			End = Utf8.size();
		}
		std::string Line = Utf8.substr(Start, End - Start);
		Start = End + 1;
		++LineNo;
		// Everything from the first '#' on is dropped, so the value of a wait condition cannot
		// contain one.
		const size_t Hash = Line.find('#');
		if (Hash != std::string::npos)
		{
			Line.resize(Hash);
		}
		TArray<FString> Words;
		size_t P = 0;
		// Splits at blanks and tabs. A carriage return counts as a blank, so Windows line ends do
		// not stick to the last word.
		while (P < Line.size())
		{
			while (P < Line.size() && (Line[P] == ' ' || Line[P] == '\t' || Line[P] == '\r'))
			{
				++P;
			}
			const size_t W = P;
			while (P < Line.size() && Line[P] != ' ' && Line[P] != '\t' && Line[P] != '\r')
			{
				++P;
			}
			if (P > W)
			{
				Words.Add(FString::FromUtf8(Line.substr(W, P - W).c_str()));
			}
		}
		if (Words.Num() == 0)
		{
			continue;
		}
		FString Why;
		// Tested before the step is parsed: Add would drop it silently, and the line number below
		// would then go to the step before it.
		if (Script.Steps.Num() >= MaxSteps)
		{
			Why = TEXT("too many steps");
		}
		else if (ParseStep(Words, Script, Why))
		{
			Script.Steps.Last().Line = LineNo;
			continue;
		}
		OutError = FString::Printf(TEXT("line %d: %s"), LineNo, *Why);
		return false;
	}
	OutScript = Script;
	return true;
}

bool FScriptedInput::ParseFile(const FString& Filename, FScriptedInput& OutScript, FString& OutError)
{
	FString Text;
	if (!FFileHelper::LoadFileToString(Text, *Filename))
	{
		OutError = FString::Printf(TEXT("cannot read %s"), *Filename);
		return false;
	}
	// Counted in characters after loading, so it bounds the parsing and not the read.
	if (Text.Len() > 4 * 1024 * 1024)
	{
		OutError = FString::Printf(TEXT("%s is too large for a script"), *Filename);
		return false;
	}
	if (!Parse(Text, OutScript, OutError))
	{
		OutError = Filename + TEXT(": ") + OutError;
		return false;
	}
	return true;
}
