#pragma once

#include <string>
#include <vector>

class UWorld;

namespace VeLaunch
{
	// -Watch=<Class>:<Member>,<Member>... prints, for every actor of that class,
	// the named reflected properties or parameterless functions, as a player or
	// tester would read them; the switch may be given for several classes.
	// -WatchEvery=<seconds> repeats it during the run.
	struct FHostWatch
	{
		struct FTarget
		{
			std::string ClassName;
			std::vector<std::string> Members;
		};
		std::vector<FTarget> Targets;
		float EverySeconds = 0.0f;

		bool IsSet() const { return !Targets.empty(); }
	};

	// bOutHandled tells whether Arg was a watch switch; false with a reason for a malformed one.
	bool ParseWatchSwitch(const std::string& Arg, FHostWatch& Watch, bool& bOutHandled, std::string& OutError);

	// One line per watched actor of the world, class by class: "<Actor> Member=Value ...".
	std::vector<std::string> DescribeWatched(UWorld* World, const FHostWatch& Watch);
}
