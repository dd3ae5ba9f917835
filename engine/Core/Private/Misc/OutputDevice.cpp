#include "Misc/OutputDevice.h"

#include "Containers/StringConv.h"
#include "Logging/LogVerbosity.h"

#include <cstdio>

FOutputDeviceRedirector* FOutputDeviceRedirector::Get()
{
	static FOutputDeviceRedirector Instance;
	return &Instance;
}

FOutputDeviceRedirector* GLog = FOutputDeviceRedirector::Get();

void FOutputDeviceRedirector::AddOutputDevice(FOutputDevice* Device)
{
	if (Device)
		Devices.AddUnique(Device);
}

void FOutputDeviceRedirector::RemoveOutputDevice(FOutputDevice* Device) { Devices.Remove(Device); }

void FOutputDeviceRedirector::Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category)
{
	const ELogVerbosity::Type Level = (ELogVerbosity::Type)(Verbosity & ELogVerbosity::VerbosityMask);
	if (Level <= ConsoleVerbosity)
	{
		FString Line;
		if (!Category.IsNone())
		{
			Line += Category.ToString();
			Line += TEXT(": ");
		}
		if (Level != ELogVerbosity::Log)
		{
			Line += ToString(Level);
			Line += TEXT(": ");
		}
		Line += V;
		// What was printed before the log line comes out before it, so a reader of both streams
		// never finds a log line inside a printed one.
		std::fflush(stdout);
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
