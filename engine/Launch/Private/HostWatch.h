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
	// -CallAt=<seconds>:<Class>:<Member>,<Member>... reads or calls the members once, that far into
	// the run, on every machine (the server first); a function called so may change the world. The
	// switch may be given for several moments.
	struct FHostWatch
	{
		struct FTarget
		{
			std::string ClassName;
			std::vector<std::string> Members;
		};
		struct FCall
		{
			float AtSeconds = 0.0f;
			FTarget Target;
		};
		std::vector<FTarget> Targets;
		float EverySeconds = 0.0f;
		// -WatchLog=<Class>:<Member>: an array member (a property or a function returning one) of
		// every actor of that class, whose new entries are printed once each, in the frame they
		// appear.
		std::vector<FTarget> Logs;
		std::vector<FCall> Calls;

		bool IsSet() const { return !Targets.empty() || !Calls.empty(); }
		bool HasLogs() const { return !Logs.empty(); }
	};

	// How many entries of each watched log were printed, by actor (its unique id, so an actor of the
	// same name in a world after travel starts afresh) and member.
	struct FHostLogState
	{
		std::map<std::pair<uint32_t, std::string>, int> Printed;
	};

	// bOutHandled tells whether Arg was a watch or call switch; false with a reason for a malformed one.
	bool ParseWatchSwitch(const std::string& Arg, FHostWatch& Watch, bool& bOutHandled, std::string& OutError);

	// One line per watched actor of the world, class by class: "<Actor> Member=Value ...".
	std::vector<std::string> DescribeWatched(UWorld* World, const FHostWatch& Watch);
	// The same for the actors of one call.
	std::vector<std::string> DescribeCall(UWorld* World, const FHostWatch::FCall& Call);

	// The log entries of the world that State has not seen yet, one line each: "<Actor>: <entry>".
	std::vector<std::string> DescribeNewLogEntries(UWorld* World, const FHostWatch& Watch, FHostLogState& State);
}
