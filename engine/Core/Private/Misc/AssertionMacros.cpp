/*
 * Formats the message of a failed check or ensure and writes it to stderr with the expression,
 * file and line; a failed check then aborts the process, while a failed ensure returns to its
 * caller.
 */
#include "HAL/Platform.h"
#include "Containers/StringConv.h"
#include "Containers/UnrealString.h"
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace
{
FString FormatMessage(const TCHAR* Format, va_list Args)
{
	return Format ? FString::VPrintf(Format, Args) : FString();
}
}

void VeCheckFailed(const char* Expr, const char* File, int Line, const TCHAR* Format, ...)
{
	va_list Args;
	va_start(Args, Format);
	const FString Message = FormatMessage(Format, Args);
	va_end(Args);
	std::fprintf(stderr, "Assertion failed: %s [%s:%d] %s\n", Expr, File, Line, Message.ToUtf8().c_str());
	// Flushed first, because abort need not flush open streams.
	std::fflush(stderr);
	std::abort();
}

void VeEnsureFailed(const char* Expr, const char* File, int Line, const TCHAR* Format, ...)
{
	va_list Args;
	va_start(Args, Format);
	const FString Message = FormatMessage(Format, Args);
	va_end(Args);
	std::fprintf(stderr, "Ensure condition failed: %s [%s:%d] %s\n", Expr, File, Line, Message.ToUtf8().c_str());
	std::fflush(stderr);
}
