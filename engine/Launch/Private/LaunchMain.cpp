// VellmoraHost <path/to/Project.uproject> [Map] [-PluginSearchPath=<dir>]
//              [-Frames=<n>] [-Script=<file>] [-Listen|-Dedicated [-Clients=<n>] [-ClientScript=<n>:<file> ...] [-TravelAt=<seconds>]]
//              [-Watch=<Class>:<Member>,... ...] [-WatchEvery=<seconds>] [-WatchLog=<Class>:<Member>,... ...] [-WatchWidget=<Name>] [-ScreenShot=<folder>]
//              [-CallAt=<seconds>:<Class>:<Member>,... ...]
//              [-ini:<Branch>:[<Section>]:<Key>=<Value> ...] [-switches]
//
// Boots a project: reads its descriptor, mounts its content and its plug-ins'
// content, loads config and the project's and plug-ins' module libraries, and
// prints what it found. Then it loads the map given (or the project's
// GameDefaultMap), runs it for -Frames frames of 1/60 s (300 by default) or
// until the scripted players' scripts end, and prints a summary of the world.

#include "CoreMinimal.h"
#include "Misc/CommandLine.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/PackageName.h"
#include "Misc/Paths.h"
#include "ProjectDescriptor.h"
#include "HostWorld.h"
#include "HostNetwork.h"
#include "UObject/Class.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UObjectIterator.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
	int Usage()
	{
		std::fprintf(stderr, "usage: VellmoraHost <path/to/Project.uproject> [-PluginSearchPath=<dir>] [-switches]\n");
		return 1;
	}

	FString ToF(const std::string& S) { return FString(S.c_str()); }
	FString ToF(const fs::path& P) { return FString(P.string().c_str()); }

	// Resolves the /proc/self/exe link, so the result does not depend on the working directory: a
	// program at /build/bin/VellmoraHost gives /build/bin. If the link can't be read, the current
	// directory stands in.
	fs::path ExecutableDir()
	{
		std::error_code Ec;
		const fs::path Self = fs::read_symlink("/proc/self/exe", Ec);
		return Ec ? fs::current_path() : Self.parent_path();
	}

	// Module libraries sit in the build's lib folder, beside bin/.
	bool LoadModuleLibrary(const std::string& Name, std::string& OutError)
	{
		const std::string File = "lib" + Name + ".so";
		// The order matters, because the first candidate that exists decides the outcome. A
		// library that is present but fails to load ends the search with the loader's message
		// instead of falling through to the next place. For the name Niagara the file is
		// libNiagara.so.
		std::vector<fs::path> Candidates = {ExecutableDir() / ".." / "lib" / File, ExecutableDir() / File};
		for (const fs::path& Candidate : Candidates)
		{
			std::error_code Ec;
			if (!fs::exists(Candidate, Ec)) continue;
			// RTLD_NOW resolves the symbols here, so a missing one is reported as a load error and
			// not at some later call. RTLD_GLOBAL lets libraries opened afterwards bind to this
			// one's symbols. The handle is dropped on purpose of use: nothing here closes a
			// library, so its classes stay valid until the process exits.
			if (dlopen(Candidate.c_str(), RTLD_NOW | RTLD_GLOBAL)) return true;
			OutError = dlerror();
			return false;
		}
		// Already linked in (the engine's own modules), or on the loader's path.
		if (dlopen(File.c_str(), RTLD_NOW | RTLD_GLOBAL)) return true;
		OutError = "library " + File + " not found next to the host";
		return false;
	}

	// Folds ASCII letters only, so the result does not depend on the locale.
	std::string Lower(std::string S)
	{
		for (char& C : S) C = (C >= 'A' && C <= 'Z') ? char(C - 'A' + 'a') : C;
		return S;
	}
}

int main(int Argc, char** Argv)
{
	fs::path ProjectFile;
	std::string MapArgument;
	VeLaunch::FHostRunOptions RunOptions;
	VeLaunch::FHostNetOptions NetOptions;
	std::vector<fs::path> PluginSearchPaths;
	std::string CommandLine;
	std::string Error;
	for (int I = 1; I < Argc; ++I)
	{
		const std::string Arg = Argv[I];
		if (!CommandLine.empty()) CommandLine += " ";
		// Rebuilds one command line from the separate arguments. An argument that contains a space
		// is quoted whole, so -Script=my run.txt is kept together as "-Script=my run.txt".
		CommandLine += Arg.find(' ') == std::string::npos ? Arg : "\"" + Arg + "\"";
		const std::string Switch = "-pluginsearchpath=";
		// Only the prefix is lowered for the comparison, so the switch matches in any letter case
		// while the folder after it keeps its own. substr stops at the end of a shorter argument,
		// which then simply fails to match.
		if (Lower(Arg.substr(0, Switch.size())) == Switch)
		{
			PluginSearchPaths.push_back(fs::absolute(Arg.substr(Switch.size())));
		}
		else if (!Arg.empty() && Arg[0] != '-' && ProjectFile.empty())
		{
			// The first argument without a dash is the project and the second is the map. A third
			// one, or an empty argument, goes on to the switch parsers below.
			ProjectFile = Arg;
		}
		else if (!Arg.empty() && Arg[0] != '-' && MapArgument.empty())
		{
			MapArgument = Arg;
		}
		else if (bool bNetSwitch = false; !VeLaunch::ParseNetSwitch(Arg, NetOptions, bNetSwitch, Error) || (!bNetSwitch && !VeLaunch::ParseRunSwitch(Arg, RunOptions, Error)))
		{
			std::fprintf(stderr, "error: %s\n", Error.c_str());
			return 1;
		}
	}
	if (ProjectFile.empty()) return Usage();
	// Checked after the loop because scripts and network switches may come in any order, and they
	// can only be compared once both are complete.
	if (!VeLaunch::CheckScripts(RunOptions.Scripts, NetOptions, Error))
	{
		std::fprintf(stderr, "error: %s\n", Error.c_str());
		return 1;
	}
	FCommandLine::Set(*ToF(CommandLine));

	std::error_code Ec;
	// Made absolute before the parent folder is taken: a bare Game.uproject has an empty parent
	// path, while /work/Game.uproject gives /work.
	ProjectFile = fs::absolute(ProjectFile, Ec);
	VeLaunch::FProjectFile Project;
	if (ProjectFile.extension() != ".uproject")
	{
		std::fprintf(stderr, "error: %s is not a .uproject file\n", ProjectFile.string().c_str());
		return 1;
	}
	if (!VeLaunch::ReadProjectFile(ProjectFile, Project, Error))
	{
		std::fprintf(stderr, "error: %s\n", Error.c_str());
		return 1;
	}
	const fs::path ProjectDir = ProjectFile.parent_path();
	// parent_path leaves no trailing slash, so one is added.
	FPaths::SetProjectDir(ToF(ProjectDir.string() + "/"));

	FPackageName::RegisterMountPoint(TEXT("/Engine/"), ToF(fs::path(VE_ENGINE_DIR) / "Content"));
	FPackageName::RegisterMountPoint(TEXT("/Game/"), ToF(ProjectDir / "Content"));

	std::vector<std::string> ModuleNames;
	std::vector<std::string> PluginNames;
	for (const VeLaunch::FPluginRef& Ref : Project.Plugins)
	{
		if (!Ref.bEnabled) continue;
		fs::path PluginFile;
		// A plug-in that is enabled but not found is only skipped with a message, while one whose
		// descriptor is found but can't be read stops the start.
		if (!VeLaunch::FindPluginFile(Ref.Name, ProjectDir, PluginSearchPaths, PluginFile))
		{
			// Engine plug-ins the stand-in builds into its own modules have no descriptor.
			std::printf("plug-in %s: no %s.uplugin found, skipped\n", Ref.Name.c_str(), Ref.Name.c_str());
			continue;
		}
		VeLaunch::FPluginFile Plugin;
		if (!VeLaunch::ReadPluginFile(PluginFile, Plugin, Error))
		{
			std::fprintf(stderr, "error: %s\n", Error.c_str());
			return 1;
		}
		const fs::path Content = PluginFile.parent_path() / "Content";
		// Either condition is enough: an existing Content folder is mounted even if the descriptor
		// doesn't claim content, and a descriptor that claims it is mounted even if the folder
		// isn't there.
		if (fs::is_directory(Content, Ec) || Plugin.bCanContainContent)
		{
			FPackageName::RegisterMountPoint(ToF("/" + Plugin.Name + "/"), ToF(Content));
		}
		PluginNames.push_back(Plugin.Name);
		for (const VeLaunch::FModuleEntry& M : Plugin.Modules) ModuleNames.push_back(M.Name);
	}
	// The project's modules go after those of the plug-ins and are loaded in that order, so a
	// project library can bind to plug-in symbols that are already global.
	for (const VeLaunch::FModuleEntry& M : Project.Modules) ModuleNames.push_back(M.Name);

	// Needs the command line and the project directory set above, and runs before the first module
	// library is opened.
	FConfigCacheIni::InitializeConfigSystem();

	// The engine's own optional modules (maps place landscapes and effects).
	for (const char* EngineModule : {"Landscape", "Niagara"})
	{
		if (!LoadModuleLibrary(EngineModule, Error))
		{
			std::fprintf(stderr, "error: module %s: %s\n", EngineModule, Error.c_str());
			return 1;
		}
	}

	std::vector<std::string> Loaded;
	for (const std::string& Name : ModuleNames)
	{
		if (!LoadModuleLibrary(Name, Error))
		{
			std::fprintf(stderr, "error: module %s: %s\n", Name.c_str(), Error.c_str());
			return 1;
		}
		Loaded.push_back(Name);
	}
	// Called once, after the last library is open, so that the classes they brought in are set up
	// before they are counted below and before a map uses them.
	ProcessNewlyLoadedUObjects();

	int32 ClassCount = 0;
	for (TObjectIterator<UClass> It; It; ++It) ++ClassCount;

	std::printf("project: %s\n", Project.Name.c_str());
	std::printf("plug-ins:");
	for (const std::string& P : PluginNames) std::printf(" %s", P.c_str());
	std::printf("\nmodules loaded:");
	for (const std::string& M : Loaded) std::printf(" %s", M.c_str());
	std::printf("\nreflected classes: %d\n", ClassCount);

	// The config sections of the loaded modules' classes.
	if (FConfigFile* Game = GConfig->FindConfigFile(GGameIni))
	{
		for (int32 I = 0; I < Game->SectionNames.Num(); ++I)
		{
			const std::string Section = Game->SectionNames[I].ToUtf8();
			bool bOwned = false;
			// The dot ends the module name, so a module Shooter owns /Script/Shooter.Weapon but
			// not /Script/ShooterEditor.Tool. rfind with position 0 accepts a match at the start
			// only.
			for (const std::string& M : Loaded) bOwned = bOwned || Section.rfind("/Script/" + M + ".", 0) == 0;
			if (!bOwned) continue;
			std::printf("[%s]\n", Section.c_str());
			for (const FConfigEntry& Entry : Game->Sections[I].Entries)
			{
				for (const FConfigValue& Value : Entry.Values)
				{
					std::printf("  %s=%s\n", Entry.Key.ToUtf8().c_str(), Value.Value.ToUtf8().c_str());
				}
			}
		}
	}
	const TArray<FConfigImportError>& ConfigErrors = GConfig->GetLastImportErrors();
	for (const FConfigImportError& E : ConfigErrors) std::printf("config: %s\n", E.ToString().ToUtf8().c_str());
	// Pushes the report out before the run starts, since stdout may be held in a buffer when it
	// goes to a pipe, while stderr is not.
	std::fflush(stdout);

	if (NetOptions.WantsNetwork())
	{
		return VeLaunch::RunNetworkedMap(MapArgument, RunOptions, NetOptions);
	}
	return VeLaunch::RunMap(MapArgument, RunOptions);
}
