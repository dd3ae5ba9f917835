/*
 * Supplies default lifecycle hooks and capability answers, so a module overrides just the ones it
 * needs.
 */
#pragma once

#include "HAL/Platform.h"

// A module's entry points.
class IModuleInterface
{
public:
	// Virtual because FModuleManager holds modules as TUniquePtr<IModuleInterface>, so a derived
	// module is destroyed through this base.
	virtual ~IModuleInterface() = default;
	virtual void StartupModule() {}
	virtual void PreUnloadCallback() {}
	virtual void PostLoadCallback() {}
	virtual void ShutdownModule() {}
	virtual bool SupportsDynamicReloading() { return true; }
	virtual bool SupportsAutomaticShutdown() { return true; }
	virtual bool IsGameModule() const { return false; }
};

class FDefaultModuleImpl : public IModuleInterface
{
};

class FDefaultGameModuleImpl : public FDefaultModuleImpl
{
public:
	bool IsGameModule() const override { return true; }
};
