#pragma once

#include "HostWatch.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace VeLaunch
{
	struct FHostRunOptions
	{
		int Frames = 300;
		std::string ScriptFile;
		FHostWatch Watch;
	};

	// Reads -Frames=<n>, -Script=<file> and the watch switches; other switches are left to FCommandLine.
	// False with a reason for a malformed value.
	bool ParseRunSwitch(const std::string& Arg, FHostRunOptions& Options, std::string& OutError);

	// Loads the map (or the project's GameDefaultMap) in a game world with one
	// local player, runs it and prints the world's summary. Returns the exit code.
	int RunMap(const std::string& MapArgument, const FHostRunOptions& Options);

	// Steps Frames frames through Step(n), printing the watched actors of each
	// machine every Watch.EverySeconds (at 1/60 s a frame) and once at the end.
	void RunWatchedFrames(int Frames, const FHostWatch& Watch, const std::function<void(int)>& Step,
	                      const std::function<void(std::vector<std::pair<std::string, UWorld*>>&)>& Machines);
}
