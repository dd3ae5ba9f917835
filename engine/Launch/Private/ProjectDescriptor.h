#pragma once

#include <filesystem>
#include <string>
#include <vector>

// What the host reads from a .uproject and the .uplugin files it names.
// Plain std types: this runs before any engine state exists.
namespace VeLaunch
{
	struct FModuleEntry
	{
		std::string Name;
		std::string Type;
	};

	struct FPluginRef
	{
		std::string Name;
		bool bEnabled = true;
	};

	struct FProjectFile
	{
		std::filesystem::path File;
		std::string Name;
		std::vector<FModuleEntry> Modules;
		std::vector<FPluginRef> Plugins;
	};

	struct FPluginFile
	{
		std::filesystem::path File;
		std::string Name;
		std::vector<FModuleEntry> Modules;
		bool bCanContainContent = false;
	};

	// False with a reason for a missing, unreadable or malformed file.
	bool ReadProjectFile(const std::filesystem::path& File, FProjectFile& Out, std::string& OutError);
	bool ReadPluginFile(const std::filesystem::path& File, FPluginFile& Out, std::string& OutError);

	// "<Name>.uplugin" below the project's Plugins folder, then below each
	// search folder (the project's parent folder is always one), a few levels deep.
	bool FindPluginFile(const std::string& Name, const std::filesystem::path& ProjectDir,
		const std::vector<std::filesystem::path>& SearchPaths, std::filesystem::path& OutFile);
}
