/*
 * Turns script switches into scripted input for players and lets those scripts decide when a run
 * may end. The switches collect in an FHostScripts, which can be checked against the network
 * options and is then parsed by Load into one FScriptedInput per file. Attach hands these same
 * objects to local players, so the later questions about ending and failing read the state the
 * players are working through. Load must come before Attach, which searches only what Load stored.
 */
#include "HostScripts.h"
#include "HostNetwork.h"
#include "HostSwitches.h"

#include "Engine/LocalPlayer.h"
#include "Testing/ScriptedInput.h"

#include <cstdio>
#include <cstdlib>

namespace VeLaunch
{
	namespace
	{
		std::string Label(int Client)
		{
			return Client == 0 ? std::string("the host") : "client " + std::to_string(Client);
		}
	}

	bool ParseScriptSwitch(const std::string& Arg, FHostScripts& Scripts, bool& bOutHandled, std::string& OutError)
	{
		const std::string HostSwitch = "-Script=";
		const std::string ClientSwitch = "-ClientScript=";
		bOutHandled = true;
		if (StartsWithNoCase(Arg, HostSwitch))
		{
			Scripts.HostFile = Arg.substr(HostSwitch.size());
			if (Scripts.HostFile.empty())
			{
				OutError = "-Script= needs a file";
				return false;
			}
			return true;
		}
		if (StartsWithNoCase(Arg, ClientSwitch))
		{
			const std::string Value = Arg.substr(ClientSwitch.size());
			const size_t Colon = Value.find(':');
			const std::string Number = Value.substr(0, Colon);
			char* End = nullptr;
			const long Client = std::strtol(Number.c_str(), &End, 10);
			// The first colon splits the value, so a file name may hold further colons. "2:a.txt"
			// gives Number "2" and the file "a.txt", while "2:" fails because Colon + 1 is 2, the
			// size of the value. A number too large for strtol comes back clamped and fails the
			// range test.
			if (Colon == std::string::npos || Number.empty() || *End != '\0' || Client < 1 || Client > 64 || Colon + 1 >= Value.size())
			{
				OutError = "-ClientScript= takes <client 1 to 64>:<file>, not '" + Value + "'";
				return false;
			}
			for (const auto& [Other, File] : Scripts.ClientFiles)
			{
				if (Other == Client)
				{
					OutError = "-ClientScript= names client " + Number + " twice";
					return false;
				}
			}
			Scripts.ClientFiles.emplace_back((int)Client, Value.substr(Colon + 1));
			return true;
		}
		bOutHandled = false;
		return true;
	}

	bool CheckScripts(const FHostScripts& Scripts, const FHostNetOptions& Net, std::string& OutError)
	{
		if (!Scripts.HostFile.empty() && Net.bDedicated)
		{
			OutError = "-Script= plays the host's player and a dedicated server has none; -ClientScript=<n>:<file> plays a client";
			return false;
		}
		for (const auto& [Client, File] : Scripts.ClientFiles)
		{
			if (!Net.WantsNetwork())
			{
				OutError = "-ClientScript= needs -Listen or -Dedicated";
				return false;
			}
			if (Client > Net.Clients)
			{
				OutError = "-ClientScript= names client " + std::to_string(Client) + " of a run with " + std::to_string(Net.Clients) + " client" + (Net.Clients == 1 ? "" : "s");
				return false;
			}
		}
		return true;
	}

	bool FHostScriptPlayers::Load(const FHostScripts& Scripts, std::string& OutError)
	{
		std::vector<std::pair<int, std::string>> Files = Scripts.ClientFiles;
		if (!Scripts.HostFile.empty())
		{
			// Parsed client numbers start at 1, so 0 is free to mean the host's own player.
			Files.insert(Files.begin(), {0, Scripts.HostFile});
		}
		for (const auto& [Client, File] : Files)
		{
			FPlayer Player{Client, File, MakeShared<FScriptedInput>()};
			FString Error;
			if (!FScriptedInput::ParseFile(FString::FromUtf8(File.c_str()), *Player.Script, Error))
			{
				OutError = Error.ToUtf8();
				return false;
			}
			// The copy shares its FScriptedInput through the pointer, so Attach and the status
			// checks all see one object per script.
			Players.push_back(Player);
		}
		return true;
	}

	void FHostScriptPlayers::Attach(int Client, ULocalPlayer* Player) const
	{
		for (const FPlayer& Scripted : Players)
		{
			if (Scripted.Client == Client && Player)
			{
				Player->SetInputSource(Scripted.Script);
			}
		}
	}

	bool FHostScriptPlayers::AllFinished() const
	{
		for (const FPlayer& Scripted : Players)
		{
			if (!Scripted.Script->IsFinished())
			{
				return false;
			}
		}
		return !Players.empty();
	}

	int FHostScriptPlayers::RunFrames(int Count, const std::function<void()>& Frame) const
	{
		int Ran = 0;
		// The test comes before each frame, so scripts that have already ended run none. When the
		// last script ends on the final frame of Count, the result still equals Count and only the
		// next call returns less.
		for (; Ran < Count && !AllFinished(); ++Ran)
		{
			Frame();
		}
		return Ran;
	}

	bool FHostScriptPlayers::ReportFailures() const
	{
		bool bFine = true;
		for (const FPlayer& Scripted : Players)
		{
			if (Scripted.Script->HasFailed())
			{
				// Goes on after a failure, so one run names every failed script.
				std::fprintf(stderr, "error: script for %s (%s): %s\n", Label(Scripted.Client).c_str(), Scripted.File.c_str(), Scripted.Script->GetFailure().ToUtf8().c_str());
				bFine = false;
			}
		}
		return bFine;
	}
}
