/*
 * Keeps the list of modules, starts them and loads further ones from shared libraries.
 * RegisterStaticModule creates a module and lists it without starting it; StartPendingModules does
 * that later, when a lookup or load is made. LoadModule opens a library and then looks the name up
 * again, relying on the library to register its module while it is being opened. Shutdown walks
 * the list backwards.
 */
#include "Modules/ModuleManager.h"

#include "Logging/LogMacros.h"
#include "Misc/Paths.h"

#include <dlfcn.h>

FModuleManager& FModuleManager::Get()
{
	static FModuleManager Instance;
	return Instance;
}

void FModuleManager::RegisterStaticModule(const TCHAR* InModuleName, FInitializeModuleFunctionPtr InitFunction)
{
	const FName Name(InModuleName);
	// A second registration under the same name is dropped before its InitFunction runs, so the
	// first module stays.
	for (const auto& Info : Modules)
		if (Info->Name == Name)
			return;
	auto Info = MakeUnique<FModuleInfo>();
	Info->Name = Name;
	Info->Module.reset(InitFunction());
	Modules.Add(MoveTemp(Info));
}

void FModuleManager::StartPendingModules()
{
	// StartupModule may call GetModule, which comes back here. The nested call returns at once,
	// and the outer loop reaches any module added meanwhile.
	if (bStartingModules)
		return;
	bStartingModules = true;
	// StartupModule may load further modules; index-based so the list may grow.
	for (int32 I = 0; I < Modules.Num(); ++I)
	{
		if (!Modules[I]->bStarted)
		{
			Modules[I]->bStarted = true;
			Modules[I]->Module->StartupModule();
		}
	}
	bStartingModules = false;
}

IModuleInterface* FModuleManager::GetModule(const FName InModuleName)
{
	// Starting first means that the module returned has been started, except for a lookup made
	// during start-up itself.
	StartPendingModules();
	for (const auto& Info : Modules)
		if (Info->Name == InModuleName)
			return Info->Module.get();
	return nullptr;
}

bool FModuleManager::IsModuleLoaded(const FName InModuleName) { return GetModule(InModuleName) != nullptr; }

TArray<FName> FModuleManager::GetModuleNames()
{
	StartPendingModules();
	TArray<FName> Names;
	for (const auto& Info : Modules)
		Names.Add(Info->Name);
	return Names;
}

IModuleInterface* FModuleManager::LoadModule(const FName InModuleName)
{
	if (IModuleInterface* Existing = GetModule(InModuleName))
		return Existing;
	const FString LibName = FString(TEXT("lib")) + InModuleName.ToString() + TEXT(".so");
	TArray<FString> Candidates;
	for (const FString& Dir : BinariesDirectories)
		Candidates.Add(FPaths::Combine(Dir, LibName));
	Candidates.Add(LibName); // the loader's own search path
	// Tried in order; the first library that opens decides the result, even if it does not
	// register the module.
	for (const FString& Candidate : Candidates)
	{
		// The handle is not kept, so the library stays mapped after its module is unloaded.
		// RTLD_NOW makes unresolved symbols fail here and not at a later call.
		if (dlopen(Candidate.ToUtf8().c_str(), RTLD_NOW | RTLD_GLOBAL))
		{
			if (IModuleInterface* Loaded = GetModule(InModuleName))
				return Loaded;
			UE_LOG(LogCore, Warning, TEXT("%s loaded but did not register module %s"), *Candidate, *InModuleName.ToString());
			return nullptr;
		}
	}
	UE_LOG(LogCore, Warning, TEXT("Module %s not found"), *InModuleName.ToString());
	return nullptr;
}

IModuleInterface& FModuleManager::LoadModuleChecked(const FName InModuleName)
{
	IModuleInterface* Module = LoadModule(InModuleName);
	checkf(Module, TEXT("Could not load module %s"), *InModuleName.ToString());
	return *Module;
}

bool FModuleManager::UnloadModule(const FName InModuleName, bool bIsShutdown)
{
	for (int32 I = 0; I < Modules.Num(); ++I)
	{
		if (Modules[I]->Name == InModuleName)
		{
			if (Modules[I]->bStarted)
				Modules[I]->Module->ShutdownModule();
			// Destroys the module object, so pointers from GetModule or LoadModule must not be
			// used after this.
			Modules.RemoveAt(I);
			return true;
		}
	}
	return false;
}

void FModuleManager::UnloadModulesAtShutdown()
{
	// Reverse order of start-up.
	while (Modules.Num())
	{
		// The entry leaves the list only after ShutdownModule returns, so a module can still look
		// up those registered before it.
		if (Modules.Last()->bStarted)
			Modules.Last()->Module->ShutdownModule();
		Modules.Pop();
	}
}

void FModuleManager::AddBinariesDirectory(const TCHAR* InDirectory, bool bIsGameDirectory)
{
	if (InDirectory && *InDirectory)
		BinariesDirectories.AddUnique(FString(InDirectory));
}
