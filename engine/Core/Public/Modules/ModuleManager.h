#pragma once

#include "HAL/Platform.h"
#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "Modules/ModuleInterface.h"
#include "Templates/UniquePtr.h"
#include "UObject/NameTypes.h"

// Registry of modules by name. IMPLEMENT_MODULE registers a module when its library loads; its
// StartupModule runs once that library has finished loading, on the first use of the manager
// afterwards (LoadModule, IsModuleLoaded, GetModule, ...), so module start-up never runs in the
// middle of the library's own static initialisation.
class CORE_API FModuleManager
{
public:
	typedef IModuleInterface* (*FInitializeModuleFunctionPtr)();

	static FModuleManager& Get();

	// Returns the module, loading "lib<Name>.so" from the binaries directories if it is not
	// registered yet; null when it cannot be found.
	IModuleInterface* LoadModule(const FName InModuleName);
	IModuleInterface& LoadModuleChecked(const FName InModuleName);
	IModuleInterface* GetModule(const FName InModuleName);
	bool IsModuleLoaded(const FName InModuleName);
	TArray<FName> GetModuleNames();
	bool UnloadModule(const FName InModuleName, bool bIsShutdown = false);
	void UnloadModulesAtShutdown();
	// Directory searched by LoadModule.
	void AddBinariesDirectory(const TCHAR* InDirectory, bool bIsGameDirectory);
	// The game named by IMPLEMENT_PRIMARY_GAME_MODULE, if any.
	const FString& GetPrimaryGameName() const { return PrimaryGameName; }

	template <typename TModuleInterface>
	static TModuleInterface& LoadModuleChecked(const FName InModuleName) { return static_cast<TModuleInterface&>(Get().LoadModuleChecked(InModuleName)); }
	template <typename TModuleInterface>
	static TModuleInterface* LoadModulePtr(const FName InModuleName) { return static_cast<TModuleInterface*>(Get().LoadModule(InModuleName)); }
	template <typename TModuleInterface>
	static TModuleInterface& GetModuleChecked(const FName InModuleName)
	{
		IModuleInterface* Module = Get().GetModule(InModuleName);
		checkf(Module, TEXT("Module %s is not loaded"), *InModuleName.ToString());
		return static_cast<TModuleInterface&>(*Module);
	}
	template <typename TModuleInterface>
	static TModuleInterface* GetModulePtr(const FName InModuleName) { return static_cast<TModuleInterface*>(Get().GetModule(InModuleName)); }

	// Called by IMPLEMENT_MODULE.
	void RegisterStaticModule(const TCHAR* InModuleName, FInitializeModuleFunctionPtr InitFunction);
	void SetPrimaryGameName(const TCHAR* InGameName) { PrimaryGameName = InGameName; }
	// Runs StartupModule for modules registered since the last call.
	void StartPendingModules();

private:
	struct FModuleInfo
	{
		FName Name;
		TUniquePtr<IModuleInterface> Module;
		bool bStarted = false;
	};
	FModuleManager() = default;

	TArray<TUniquePtr<FModuleInfo>> Modules;
	TArray<FString> BinariesDirectories;
	FString PrimaryGameName;
	bool bStartingModules = false;
};

struct FVeStaticModuleRegistrant
{
	FVeStaticModuleRegistrant(const TCHAR* InModuleName, FModuleManager::FInitializeModuleFunctionPtr InitFunction)
	{
		FModuleManager::Get().RegisterStaticModule(InModuleName, InitFunction);
	}
};

#define IMPLEMENT_MODULE(ModuleImplClass, ModuleName)                                                                 \
	static IModuleInterface* VeInitializeModule_##ModuleName() { return new ModuleImplClass(); }                    \
	static FVeStaticModuleRegistrant VeModuleRegistrant_##ModuleName(TEXT(#ModuleName), &VeInitializeModule_##ModuleName);

#define IMPLEMENT_GAME_MODULE(ModuleImplClass, ModuleName) IMPLEMENT_MODULE(ModuleImplClass, ModuleName)

#define IMPLEMENT_PRIMARY_GAME_MODULE(ModuleImplClass, ModuleName, GameName)                \
	IMPLEMENT_MODULE(ModuleImplClass, ModuleName)                                            \
	static struct FVePrimaryGameName_##ModuleName                                            \
	{                                                                                        \
		FVePrimaryGameName_##ModuleName() { FModuleManager::Get().SetPrimaryGameName(TEXT(GameName)); } \
	} VePrimaryGameName_##ModuleName;
