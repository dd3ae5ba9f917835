#pragma once

#include "HAL/Platform.h"
#include "Containers/UnrealString.h"
#include "UObject/NameTypes.h"

struct FGuid;

// Parsing of "-Switch" and "Key=Value" streams such as the command line.
struct CORE_API FParse
{
	// True when Stream has "-Param" (or "/Param") as a whole switch; case-insensitive.
	static bool Param(const TCHAR* Stream, const TCHAR* Param);
	// Finds Match (e.g. "Key=") at a word start and reads the value after it: a quoted string or
	// up to whitespace (and ',' ')' when bShouldStopOnSeparator).
	static bool Value(const TCHAR* Stream, const TCHAR* Match, FString& Value, bool bShouldStopOnSeparator = true);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, TCHAR* Value, int32 MaxLen, bool bShouldStopOnSeparator = true);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, FName& Name);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, int8& Value);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, uint8& Value);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, int16& Value);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, uint16& Value);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, int32& Value);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, uint32& Value);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, int64& Value);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, uint64& Value);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, float& Value);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, double& Value);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, FGuid& Guid);
	static bool Bool(const TCHAR* Stream, const TCHAR* Match, bool& OnOff);
	// Reads the next whitespace-separated token (quoted tokens keep their spaces) and advances Str.
	static bool Token(const TCHAR*& Str, FString& Arg, bool UseEscape);
	static FString Token(const TCHAR*& Str, bool UseEscape);
	// Reads one line and advances Stream; false at the end.
	static bool Line(const TCHAR** Stream, FString& Result, bool Exact = false);
	// True (and advances) when Stream starts with Match as a whole word.
	static bool Command(const TCHAR** Stream, const TCHAR* Match, bool bParseMightTriggerExecution = true);
};
