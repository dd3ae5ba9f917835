#pragma once

#include "HostWatch.h"

#include <string>

namespace VeLaunch
{
	// -Listen (a listen server), -Dedicated (a dedicated server), -Clients=<n> (clients in the same
	// process, 1 by default), -NetDelay=<seconds>, -NetLoss=<0..1> (unreliable traffic lost),
	// -TravelAt=<seconds> (the server travels to the same map again that far into the run, and its
	// clients follow).
	struct FHostNetOptions
	{
		bool bListen = false;
		bool bDedicated = false;
		int Clients = 1;
		float Delay = 0.0f;
		float Loss = 0.0f;
		float TravelAt = -1.0f;
		bool WantsNetwork() const { return bListen || bDedicated; }
	};

	// True when Arg is one of the switches above (then OutError tells a malformed value).
	bool ParseNetSwitch(const std::string& Arg, FHostNetOptions& Options, bool& bOutHandled, std::string& OutError);

	struct FHostRunOptions;

	// Runs the map (or the project's GameDefaultMap) on a server and its clients for Run.Frames frames
	// of 1/60 s, or until the scripts of the players have ended, and prints each machine's summary.
	// Returns the exit code. The watched actors of each machine are printed as the run goes (see HostWatch.h).
	int RunNetworkedMap(const std::string& MapArgument, const FHostRunOptions& Run, const FHostNetOptions& Options);
}
