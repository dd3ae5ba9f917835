#pragma once

#include <string>

namespace VeLaunch
{
	struct FHostRunOptions
	{
		int Frames = 300;
		std::string ScriptFile;
	};

	// Reads -Frames=<n> and -Script=<file>; other switches are left to FCommandLine.
	// False with a reason for a malformed value.
	bool ParseRunSwitch(const std::string& Arg, FHostRunOptions& Options, std::string& OutError);

	// Loads the map (or the project's GameDefaultMap) in a game world with one
	// local player, runs it and prints the world's summary. Returns the exit code.
	int RunMap(const std::string& MapArgument, const FHostRunOptions& Options);
}
