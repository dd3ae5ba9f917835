#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class UWorld;

namespace VeLaunch
{
	// What the host shows of the players' screens without drawing them:
	// -WatchWidget=<Name> prints, per machine and local player, the texts shown inside the widget of
	// that name whenever they change (every -WatchEvery seconds instead, when that is given);
	// -ScreenShot=<folder> writes each player's screen as <machine>-player<n>.svg at the end of a run.
	struct FHostWidgetOptions
	{
		std::string WatchName;
		std::string ShotFolder;
	};

	// bOutHandled tells whether Arg was one of these switches; false with a reason for a malformed one.
	bool ParseWidgetSwitch(const std::string& Arg, FHostWidgetOptions& Options, bool& bOutHandled, std::string& OutError);

	using FHostMachines = std::vector<std::pair<std::string, UWorld*>>;

	// The machines a run's lister names.
	template <typename ListerT>
	FHostMachines Listed(const ListerT& Lister)
	{
		FHostMachines Machines;
		Lister(Machines);
		return Machines;
	}

	class FHostWidgetWatch
	{
	public:
		FHostWidgetWatch(const FHostWidgetOptions& InOptions, float InEverySeconds) : Options(InOptions), EverySeconds(InEverySeconds) {}

		// After each frame: prints what changed (or, with -WatchEvery, what is shown when the time comes).
		// Machines is asked only when a widget is watched: it runs every frame.
		void AfterFrame(const std::function<void(FHostMachines&)>& Machines);
		// At the end of a run: the pictures. False (having said why) when one could not be written.
		bool WriteScreens(const FHostMachines& Machines) const;

	private:
		FHostWidgetOptions Options;
		float EverySeconds = 0.0f;
		int Frames = 0;
		// What was printed last, per machine and player.
		std::map<std::string, std::string> Shown;
	};
}
