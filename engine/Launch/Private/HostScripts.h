#pragma once

#include "CoreMinimal.h"
#include "Templates/SharedPointer.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class FScriptedInput;
class ULocalPlayer;

namespace VeLaunch
{
	struct FHostNetOptions;

	// -Script=<file> plays the host's own player (standalone, or a listen server's);
	// -ClientScript=<n>:<file> plays client n (1 is the first), one switch per client.
	struct FHostScripts
	{
		std::string HostFile;
		std::vector<std::pair<int, std::string>> ClientFiles;
	};

	// bOutHandled tells whether Arg was a script switch; false with a reason for a malformed one.
	bool ParseScriptSwitch(const std::string& Arg, FHostScripts& Scripts, bool& bOutHandled, std::string& OutError);
	// False with a reason when the scripts do not fit the run (no host player, no such client).
	bool CheckScripts(const FHostScripts& Scripts, const FHostNetOptions& Net, std::string& OutError);

	// The scripts of a run, read before any world is made and handed to their players.
	class FHostScriptPlayers
	{
	public:
		// False with the first file's reason.
		bool Load(const FHostScripts& Scripts, std::string& OutError);
		bool IsEmpty() const { return Players.empty(); }
		// Client is 0 for the host's own player, else the client's number.
		void Attach(int Client, ULocalPlayer* Player) const;
		// Every script has ended (false without scripts: then the frame limit ends the run).
		bool AllFinished() const;
		// Runs Frame up to Count times, until every script has ended; returns how often it ran.
		int RunFrames(int Count, const std::function<void()>& Frame) const;
		// Prints why each failed script failed; false when one did.
		bool ReportFailures() const;

	private:
		struct FPlayer
		{
			int Client = 0;
			std::string File;
			TSharedPtr<FScriptedInput> Script;
		};
		std::vector<FPlayer> Players;
	};
}
