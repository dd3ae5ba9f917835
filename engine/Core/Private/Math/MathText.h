#pragma once

// What the math types' InitFromString share: reading "Key=number" out of their ToString form.

#include "Containers/UnrealString.h"
#include "Misc/Char.h"
#include "Misc/CString.h"

namespace VeMathText
{
inline bool ReadFloatKey(const FString& Source, const TCHAR* Key, float& Out)
{
	const FString Upper = Source;
	int32 Pos = 0;
	for (;;)
	{
		Pos = Upper.Find(Key, ESearchCase::IgnoreCase, ESearchDir::FromStart, Pos);
		if (Pos == INDEX_NONE)
			return false;
		// The key must start a word so that "Y=" does not match inside "XY=".
		if (Pos == 0 || !FChar::IsAlpha(Upper[Pos - 1]))
			break;
		++Pos;
	}
	const TCHAR* Value = *Source + Pos + FCString::Strlen(Key);
	TCHAR* End = nullptr;
	FCString::Strtoi64(Value, &End, 10); // rejects keys with no number at all
	if (End == Value && !(*Value == '.' || *Value == '-' || *Value == '+'))
		return false;
	Out = FCString::Atof(Value);
	return true;
}

inline bool ReadIntKey(const FString& Source, const TCHAR* Key, int32& Out)
{
	float F = 0.f;
	if (!ReadFloatKey(Source, Key, F))
		return false;
	const int32 Pos = Source.Find(Key);
	Out = FCString::Atoi(*Source + Pos + FCString::Strlen(Key));
	return true;
}
}
