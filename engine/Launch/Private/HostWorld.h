#pragma once

#include "HostScripts.h"
#include "HostWatch.h"
#include "HostWidgets.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace VeLaunch
{
	struct FHostRunOptions
	{
		int Frames = 300;
		FHostScripts Scripts;
		FHostWatch Watch;
		FHostWidgetOptions Widgets;
	};

	// Reads -Frames=<n>, the script, watch and widget switches; other switches are left to FCommandLine.
	// False with a reason for a malformed value.
	bool ParseRunSwitch(const std::string& Arg, FHostRunOptions& Options, std::string& OutError);

	// Loads the map (or the project's GameDefaultMap) in a game world with one
	// local player, runs it and prints the world's summary. Returns the exit code.
	int RunMap(const std::string& MapArgument, const FHostRunOptions& Options);

	// Steps up to Frames frames through Step(n), which returns how many it ran (fewer once the
	// scripts have ended, and the run ends there), printing the watched actors of each machine every
	// Watch.EverySeconds (at 1/60 s a frame) and once at the end. Returns the frames run.
	int RunWatchedFrames(int Frames, const FHostWatch& Watch, const std::function<int(int)>& Step,
	                      const std::function<void(std::vector<std::pair<std::string, UWorld*>>&)>& Machines);
}
