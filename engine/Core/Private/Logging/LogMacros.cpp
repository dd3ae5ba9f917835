/*
 * Sends category messages to GLog; the fatal path also prints the source location and ends the
 * process.
 */
#include "Logging/LogMacros.h"

#include "Misc/OutputDevice.h"

#include <cstdio>
#include <cstdlib>

DEFINE_LOG_CATEGORY(LogTemp);
DEFINE_LOG_CATEGORY(LogCore);

void VeLogLine(const FLogCategoryBase& Category, ELogVerbosity::Type Verbosity, const FString& Message)
{
	GLog->Serialize(*Message, Verbosity, Category.GetCategoryName());
}

void VeLogFatal(const FLogCategoryBase& Category, const char* File, int32 Line, const FString& Message)
{
	GLog->Serialize(*Message, ELogVerbosity::Fatal, Category.GetCategoryName());
	// Flushed first because abort() gives devices no later chance to write.
	GLog->Flush();
	std::fprintf(stderr, "Fatal error at %s:%d\n", File, Line);
	std::abort();
}
