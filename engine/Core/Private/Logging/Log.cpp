/*
 * Prints log messages to stderr and passes them on to registered output devices. VeLogLine and
 * VeLogFatal take the name from the category and hand the text to the redirector through GLog. The
 * redirector filters only its console output; devices get each message whatever its level.
 */
#include "Logging/LogMacros.h"

#include "Containers/StringConv.h"
#include "Misc/OutputDevice.h"

#include <cstdio>
#include <cstdlib>

DEFINE_LOG_CATEGORY(LogTemp);
DEFINE_LOG_CATEGORY(LogCore);

const TCHAR* ToString(ELogVerbosity::Type Verbosity)
{
	switch (Verbosity & ELogVerbosity::VerbosityMask)
	{
	case ELogVerbosity::NoLogging: return TEXT("NoLogging");
	case ELogVerbosity::Fatal: return TEXT("Fatal");
	case ELogVerbosity::Error: return TEXT("Error");
	case ELogVerbosity::Warning: return TEXT("Warning");
	case ELogVerbosity::Display: return TEXT("Display");
	case ELogVerbosity::Log: return TEXT("Log");
	case ELogVerbosity::Verbose: return TEXT("Verbose");
	case ELogVerbosity::VeryVerbose: return TEXT("VeryVerbose");
	default: return TEXT("Unknown");
	}
}

FLogCategoryBase::FLogCategoryBase(const TCHAR* CategoryName, ELogVerbosity::Type InDefaultVerbosity, ELogVerbosity::Type InCompileTimeVerbosity)
	: Verbosity(InDefaultVerbosity), DefaultVerbosity(InDefaultVerbosity), CategoryFName(CategoryName)
{
}

FOutputDeviceRedirector* FOutputDeviceRedirector::Get()
{
	// Built on the first call, so code running during static initialisation can use Get() before
	// GLog has been assigned.
	static FOutputDeviceRedirector Instance;
	return &Instance;
}

FOutputDeviceRedirector* GLog = FOutputDeviceRedirector::Get();

void FOutputDeviceRedirector::AddOutputDevice(FOutputDevice* Device)
{
	// A null device is ignored, and adding the same device twice still delivers each message once.
	if (Device)
		Devices.AddUnique(Device);
}

void FOutputDeviceRedirector::RemoveOutputDevice(FOutputDevice* Device) { Devices.Remove(Device); }

void FOutputDeviceRedirector::Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category)
{
	// Flag bits are stripped for the comparison and the level name; devices receive the unmasked
	// value.
	const ELogVerbosity::Type Level = (ELogVerbosity::Type)(Verbosity & ELogVerbosity::VerbosityMask);
	if (Level <= ConsoleVerbosity)
	{
		FString Line;
		if (!Category.IsNone())
		{
			Line += Category.ToString();
			Line += TEXT(": ");
		}
		// Plain Log lines omit the level: category Net gives "Net: text" for Log but "Net:
		// Warning: text" for Warning.
		if (Level != ELogVerbosity::Log)
		{
			Line += ToString(Level);
			Line += TEXT(": ");
		}
		Line += V;
		std::fprintf(stderr, "%s\n", Line.ToUtf8().c_str());
	}
	// Copy: a device may remove itself while being written to.
	const TArray<FOutputDevice*> Targets = Devices;
	for (FOutputDevice* D : Targets)
		D->Serialize(V, Verbosity, Category);
}

void FOutputDeviceRedirector::Flush()
{
	std::fflush(stderr);
	for (FOutputDevice* D : Devices)
		D->Flush();
}

void VeLogLine(const FLogCategoryBase& Category, ELogVerbosity::Type Verbosity, const FString& Message)
{
	GLog->Serialize(*Message, Verbosity, Category.GetCategoryName());
}

void VeLogFatal(const FLogCategoryBase& Category, const char* File, int32 Line, const FString& Message)
{
	GLog->Serialize(*Message, ELogVerbosity::Fatal, Category.GetCategoryName());
	// Must come before abort(), which runs no destructors, so output still buffered in a device
	// would be lost.
	GLog->Flush();
	std::fprintf(stderr, "Fatal error at %s:%d\n", File, Line);
	std::abort();
}
