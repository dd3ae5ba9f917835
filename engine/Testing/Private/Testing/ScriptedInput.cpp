#include "Testing/ScriptedInput.h"
#include "GameFramework/PlayerController.h"
#include "Misc/FileHelper.h"
#include <cstdlib>
#include <string>
#include <vector>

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
	return Add({InFrame, InFrame, EStepKind::Press, Key, 1.0f});
}

FScriptedInput& FScriptedInput::Release(int64 InFrame, const FKey& Key)
{
	return Add({InFrame, InFrame, EStepKind::Release, Key, 0.0f});
}

FScriptedInput& FScriptedInput::Tap(int64 InFrame, const FKey& Key)
{
	return Add({InFrame, InFrame, EStepKind::Tap, Key, 1.0f});
}

FScriptedInput& FScriptedInput::Axis(int64 InFrame, const FKey& Key, float Value, int64 LastFrame)
{
	return Add({InFrame, LastFrame < InFrame ? InFrame : LastFrame, EStepKind::Axis, Key, Value});
}

FScriptedInput& FScriptedInput::End(int64 InFrame)
{
	return Add({InFrame, InFrame, EStepKind::End, FKey(), 0.0f});
}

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
	for (const FStep& Step : Steps)
	{
		if (Frame < Step.FirstFrame || Frame > Step.LastFrame)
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
		case EStepKind::Tap:
			PlayerController.InputKey(Step.Key, IE_Pressed, 1.0f, bGamepad);
			PlayerController.InputKey(Step.Key, IE_Released, 0.0f, bGamepad);
			break;
		case EStepKind::Axis:
			PlayerController.InputAxis(Step.Key, Step.Value, DeltaSeconds, 1, bGamepad);
			break;
		case EStepKind::End:
			bEnded = true;
			break;
		}
	}
	++Frame;
}

namespace
{
	bool ParseFrame(const std::string& Text, int64& Out)
	{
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
		if (End != Text.c_str() + Text.size() || !(Value == Value) || Value > 1e6 || Value < -1e6)
		{
			return false;
		}
		Out = static_cast<float>(Value);
		return true;
	}
}

bool FScriptedInput::Parse(const FString& Text, FScriptedInput& OutScript, FString& OutError)
{
	FScriptedInput Script;
	const std::string Utf8 = Text.ToUtf8();
	size_t Start = 0;
	int32 LineNo = 0;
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
		const size_t Hash = Line.find('#');
		if (Hash != std::string::npos)
		{
			Line.resize(Hash);
		}
		std::vector<std::string> Words;
		size_t P = 0;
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
				Words.push_back(Line.substr(W, P - W));
			}
		}
		if (Words.empty())
		{
			continue;
		}
		auto Fail = [&](const char* Why) {
			OutError = FString::Printf(TEXT("line %d: %s"), LineNo, *FString::FromUtf8(Why));
			return false;
		};
		if (Script.Steps.Num() >= MaxSteps)
		{
			return Fail("too many steps");
		}
		int64 First = 0;
		int64 Last = 0;
		const size_t Dots = Words[0].find("..");
		if (Dots != std::string::npos)
		{
			if (!ParseFrame(Words[0].substr(0, Dots), First) || !ParseFrame(Words[0].substr(Dots + 2), Last) || Last < First)
			{
				return Fail("a frame range is <first>..<last>");
			}
		}
		else if (!ParseFrame(Words[0], First))
		{
			return Fail("a step starts with its frame number");
		}
		else
		{
			Last = First;
		}
		if (Words.size() < 2)
		{
			return Fail("missing the step after the frame");
		}
		const std::string& Verb = Words[1];
		if (Verb == "end")
		{
			if (Words.size() != 2)
			{
				return Fail("end takes nothing more");
			}
			Script.End(First);
			continue;
		}
		if (Words.size() < 3)
		{
			return Fail("missing the key name");
		}
		const FKey Key(*FString::FromUtf8(Words[2].c_str()));
		if (!Key.IsValid())
		{
			return Fail("unknown key");
		}
		if (Verb == "axis")
		{
			float Value = 0.0f;
			if (Words.size() != 4 || !ParseFloat(Words[3], Value))
			{
				return Fail("axis takes a key and a number");
			}
			Script.Axis(First, Key, Value, Last);
			continue;
		}
		if (Words.size() != 3 || First != Last)
		{
			return Fail("press, release and tap take one frame and a key");
		}
		if (Verb == "press")
		{
			Script.Press(First, Key);
		}
		else if (Verb == "release")
		{
			Script.Release(First, Key);
		}
		else if (Verb == "tap")
		{
			Script.Tap(First, Key);
		}
		else
		{
			return Fail("the step is press, release, tap, axis or end");
		}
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
