/*
 * Keeps the command line in one shared state: the first Set also fixes the original text, while
 * later Set and Append calls change only the current text.
 */
#include "Misc/CommandLine.h"

#include "Containers/UnrealString.h"

namespace
{
struct FCommandLineState
{
	FString Current;
	FString Original;
	bool bInitialized = false;
	static FCommandLineState& Get()
	{
		static FCommandLineState State;
		return State;
	}
};
}

// The pointer refers to Current's own buffer, so a later Set or Append can invalidate it.
const TCHAR* FCommandLine::Get() { return *FCommandLineState::Get().Current; }
const TCHAR* FCommandLine::GetOriginal() { return *FCommandLineState::Get().Original; }
bool FCommandLine::IsInitialized() { return FCommandLineState::Get().bInitialized; }

bool FCommandLine::Set(const TCHAR* NewCommandLine)
{
	FCommandLineState& State = FCommandLineState::Get();
	State.Current = NewCommandLine ? NewCommandLine : TEXT("");
	if (!State.bInitialized)
		State.Original = State.Current;
	State.bInitialized = true;
	return true;
}

void FCommandLine::Append(const TCHAR* AppendString)
{
	if (AppendString)
		FCommandLineState::Get().Current += AppendString;
}
