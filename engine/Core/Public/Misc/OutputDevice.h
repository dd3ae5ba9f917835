/*
 * Routes formatted text to log sinks. The Log and Logf overloads fill in defaults, format the text
 * and funnel into one virtual, Serialize, so that is all a new sink has to implement. One sink
 * appends to itself as a string, while the redirector keeps a list of further devices and is
 * reached through the global GLog pointer.
 */
#pragma once

#include "HAL/Platform.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Logging/LogVerbosity.h"
#include "UObject/NameTypes.h"

// Something that receives log lines.
class CORE_API FOutputDevice
{
public:
	FOutputDevice() = default;
	FOutputDevice(const FOutputDevice&) = default;
	FOutputDevice& operator=(const FOutputDevice&) = default;
	virtual ~FOutputDevice() = default;

	virtual void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category) = 0;
	// Flush and TearDown do nothing by default, so a device that holds no buffer or resource need
	// not override them.
	virtual void Flush() {}
	virtual void TearDown() {}

	void Log(const TCHAR* S) { Serialize(S, ELogVerbosity::Log, NAME_None); }
	void Log(const FString& S) { Serialize(*S, ELogVerbosity::Log, NAME_None); }
	void Log(ELogVerbosity::Type Verbosity, const FString& S) { Serialize(*S, Verbosity, NAME_None); }
	void Log(const FName& Category, ELogVerbosity::Type Verbosity, const FString& S) { Serialize(*S, Verbosity, Category); }
	template <typename... Types>
	void Logf(const TCHAR* Fmt, Types... Args) { Log(FString::Printf(Fmt, Args...)); }
	template <typename... Types>
	void Logf(ELogVerbosity::Type Verbosity, const TCHAR* Fmt, Types... Args) { Log(Verbosity, FString::Printf(Fmt, Args...)); }
	template <typename... Types>
	void CategorizedLogf(const FName& Category, ELogVerbosity::Type Verbosity, const TCHAR* Fmt, Types... Args)
	{
		Log(Category, Verbosity, FString::Printf(Fmt, Args...));
	}
};

// Collects everything written to it.
class CORE_API FStringOutputDevice : public FString, public FOutputDevice
{
public:
	explicit FStringOutputDevice(const TCHAR* InStr = TEXT("")) : FString(InStr) {}
	void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category) override
	{
		*this += V;
		// Off by default, so writes run together: "a" then "b" gives "ab", or "a\nb\n" with the
		// flag on. Verbosity and Category are dropped either way.
		if (bAutoEmitLineTerminator)
			*this += TEXT("\n");
	}
	void SetAutoEmitLineTerminator(bool b) { bAutoEmitLineTerminator = b; }

private:
	bool bAutoEmitLineTerminator = false;
};

// Writes "Category: Verbosity: text" lines to standard error and forwards to any added devices.
class CORE_API FOutputDeviceRedirector : public FOutputDevice
{
public:
	static FOutputDeviceRedirector* Get();
	void AddOutputDevice(FOutputDevice* Device);
	void RemoveOutputDevice(FOutputDevice* Device);
	bool IsRedirectingTo(FOutputDevice* Device) const { return Devices.Contains(Device); }
	void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category) override;
	void Flush() override;
	// Lines below this level (more verbose) are not written to standard error; devices still get them.
	void SetConsoleVerbosity(ELogVerbosity::Type In) { ConsoleVerbosity = In; }

private:
	// Raw pointers, so a device has to be taken out with RemoveOutputDevice before it is
	// destroyed, or its entry would dangle.
	TArray<FOutputDevice*> Devices;
	ELogVerbosity::Type ConsoleVerbosity = ELogVerbosity::Log;
};

extern CORE_API FOutputDeviceRedirector* GLog;
