#pragma once

#include <string>
#include <vector>

class UWorld;

namespace VeLaunch
{
	// -Watch=<Class>:<Member>,<Member>... prints, for every actor of that class,
	// the named reflected properties or parameterless functions, as a player or
	// tester would read them. -WatchEvery=<seconds> repeats it during the run.
	struct FHostWatch
	{
		std::string ClassName;
		std::vector<std::string> Members;
		float EverySeconds = 0.0f;

		bool IsSet() const { return !ClassName.empty(); }
	};

	// bOutHandled tells whether Arg was a watch switch; false with a reason for a malformed one.
	bool ParseWatchSwitch(const std::string& Arg, FHostWatch& Watch, bool& bOutHandled, std::string& OutError);

	// One line per watched actor of the world: "<Actor> Member=Value ...".
	std::vector<std::string> DescribeWatched(UWorld* World, const FHostWatch& Watch);
}
