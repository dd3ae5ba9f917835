#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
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
		// -WatchLog=<Class>:<Member>: an array member (a property or a function returning one) of
		// every actor of that class, whose new entries are printed once each, in the frame they
		// appear.
		std::vector<FTarget> Logs;

		bool IsSet() const { return !Targets.empty(); }
		bool HasLogs() const { return !Logs.empty(); }
	};

	// How many entries of each watched log were printed, by actor (its unique id, so an actor of the
	// same name in a world after travel starts afresh) and member.
	struct FHostLogState
	{
		std::map<std::pair<uint32_t, std::string>, int> Printed;
	};

	// bOutHandled tells whether Arg was a watch switch; false with a reason for a malformed one.
	bool ParseWatchSwitch(const std::string& Arg, FHostWatch& Watch, bool& bOutHandled, std::string& OutError);

	// One line per watched actor of the world, class by class: "<Actor> Member=Value ...".
	std::vector<std::string> DescribeWatched(UWorld* World, const FHostWatch& Watch);

	// The log entries of the world that State has not seen yet, one line each: "<Actor>: <entry>".
	std::vector<std::string> DescribeNewLogEntries(UWorld* World, const FHostWatch& Watch, FHostLogState& State);
}
