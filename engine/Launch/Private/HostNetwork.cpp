/*
 * Reads the command-line switches for networked play and runs a map on a server and its clients
 * within one process. ParseNetSwitch fills the options one argument at a time. RunNetworkedMap
 * loads the player scripts, settles the map name, starts a session and attaches the scripts to its
 * players. Each frame then passes through the watch loop, the scripts and one session step, with
 * an optional server travel just before the step. The exit code combines the start, the scripts
 * and the writing of the screens.
 */
#include "HostNetwork.h"
#include "HostWorld.h"

#include "CoreMinimal.h"
#include "Engine/LocalPlayer.h"
#include "GameFramework/PlayerController.h"
#include "Misc/ConfigCacheIni.h"
#include "Engine/NetDriver.h"
#include "Testing/NetSession.h"

#include <cstdio>
#include <cstdlib>

namespace VeLaunch
{
	namespace
	{
		// Changes ASCII letters only and keeps the length, so offsets found in the result also fit
		// the original argument.
		std::string Lower(std::string S)
		{
			for (char& C : S) C = (C >= 'A' && C <= 'Z') ? char(C - 'A' + 'a') : C;
			return S;
		}

		bool ParseFloat(const std::string& Value, float Min, float Max, float& Out)
		{
			char* End = nullptr;
			const double Parsed = std::strtod(Value.c_str(), &End);
			// The whole text must be a number, so "1.5x" fails at the x. The range test is written
			// as a negation so that NaN fails too, and Out is written only on success.
			if (Value.empty() || *End != '\0' || !(Parsed >= Min && Parsed <= Max))
			{
				return false;
			}
			Out = (float)Parsed;
			return true;
		}
	}

	bool ParseNetSwitch(const std::string& Arg, FHostNetOptions& Options, bool& bOutHandled, std::string& OutError)
	{
		const std::string L = Lower(Arg);
		// Assumed until no switch matches. A malformed value therefore counts as handled but
		// returns false, while an unknown argument returns true with bOutHandled false.
		bOutHandled = true;
		if (L == "-listen")
		{
			Options.bListen = true;
			return true;
		}
		if (L == "-dedicated")
		{
			Options.bDedicated = true;
			return true;
		}
		const std::string ClientsSwitch = "-clients=";
		const std::string DelaySwitch = "-netdelay=";
		const std::string LossSwitch = "-netloss=";
		const std::string TravelSwitch = "-travelat=";
		// rfind with position 0 is a starts-with test. The value is cut from Arg, so error text
		// shows it as typed.
		if (L.rfind(ClientsSwitch, 0) == 0)
		{
			const std::string Value = Arg.substr(ClientsSwitch.size());
			char* End = nullptr;
			const long Count = std::strtol(Value.c_str(), &End, 10);
			// The range is checked on the long, before it is narrowed to int.
			if (Value.empty() || *End != '\0' || Count < 0 || Count > 64)
			{
				OutError = "-Clients= takes a number of clients from 0 to 64, not '" + Value + "'";
				return false;
			}
			Options.Clients = (int)Count;
			return true;
		}
		if (L.rfind(DelaySwitch, 0) == 0)
		{
			if (!ParseFloat(Arg.substr(DelaySwitch.size()), 0.0f, 10.0f, Options.Delay))
			{
				OutError = "-NetDelay= takes seconds from 0 to 10";
				return false;
			}
			return true;
		}
		if (L.rfind(LossSwitch, 0) == 0)
		{
			if (!ParseFloat(Arg.substr(LossSwitch.size()), 0.0f, 1.0f, Options.Loss))
			{
				OutError = "-NetLoss= takes a fraction from 0 to 1";
				return false;
			}
			return true;
		}
		if (L.rfind(TravelSwitch, 0) == 0)
		{
			if (!ParseFloat(Arg.substr(TravelSwitch.size()), 0.0f, 1000000.0f, Options.TravelAt))
			{
				OutError = "-TravelAt= takes seconds from 0 to 1000000";
				return false;
			}
			return true;
		}
		bOutHandled = false;
		return true;
	}

	int RunNetworkedMap(const std::string& MapArgument, const FHostRunOptions& Run, const FHostNetOptions& Options)
	{
		FHostScriptPlayers Scripts;
		// Scripts load first, so a bad one ends the run before a session exists.
		if (std::string ScriptError; !Scripts.Load(Run.Scripts, ScriptError))
		{
			std::fprintf(stderr, "error: %s\n", ScriptError.c_str());
			return 1;
		}
		std::string Map = MapArgument;
		if (Map.empty())
		{
			FString Default;
			const TCHAR* Section = TEXT("/Script/EngineSettings.GameMapsSettings");
			// The engine ini is asked first and the game ini only if it has no entry.
			if (GConfig && (GConfig->GetString(Section, TEXT("GameDefaultMap"), Default, GEngineIni) || GConfig->GetString(Section, TEXT("GameDefaultMap"), Default, GGameIni)))
			{
				Map = Default.ToUtf8();
			}
		}
		if (Map.empty())
		{
			std::fprintf(stderr, "error: no map given and the project names no GameDefaultMap\n");
			return 1;
		}
		FNetSessionOptions SessionOptions;
		SessionOptions.bDedicatedServer = Options.bDedicated;
		SessionOptions.NumClients = Options.Clients;
		SessionOptions.FrameSeconds = 1.0f / 60.0f;
		SessionOptions.Delay = Options.Delay;
		SessionOptions.UnreliableLoss = Options.Loss;
		SessionOptions.MapName = FString::FromUtf8(Map.c_str());
		int Result = 0;
		{
			// The session lives in this inner block, so it is torn down before the final flush and
			// return.
			FNetSession Session(SessionOptions);
			FString Error;
			if (!Session.Start(Error))
			{
				std::fprintf(stderr, "error: %s\n", Error.ToUtf8().c_str());
				Result = 1;
			}
			else
			{
				// The players' scripts start with the first frame after every client has joined.
				for (int Client = 0; Client <= Session.GetNumClients(); ++Client)
				{
					// Index 0 is the host's player and index n is client n - 1. A missing
					// controller attaches null.
					APlayerController* Controller = Client == 0 ? Session.GetHostController() : Session.GetClientController(Client - 1);
					Scripts.Attach(Client, Controller ? Controller->GetLocalPlayer() : nullptr);
				}
				// Rounds to the nearest frame: 2 s at 1/60 s gives frame 120. Without a travel
				// time the value is -1, which Frame never equals.
				const int TravelFrame = Options.TravelAt >= 0.0f ? (int)(Options.TravelAt / SessionOptions.FrameSeconds + 0.5f) : -1;
				int Frame = 0;
				bool bAwaitingClients = false;
				auto AllJoined = [&Session]() {
					for (int32 I = 0; I < Session.GetNumClients(); ++I)
					{
						// Clients that are no longer active are not waited for, but an active one
						// without a driver counts as not joined.
						if (Session.IsClientActive(I) && !(Session.GetClientDriver(I) && Session.GetClientDriver(I)->HasJoined()))
						{
							return false;
						}
					}
					return true;
				};
				auto StepOne = [&]() {
					if (Frame == TravelFrame)
					{
						FString TravelError;
						const bool bTravelled = Session.ServerTravel(SessionOptions.MapName, TravelError);
						std::printf("travel: the server travels to %s at t=%.2f s%s%s\n", Map.c_str(), Frame * SessionOptions.FrameSeconds,
							bTravelled ? "; its clients follow" : ", and fails: ", bTravelled ? "" : TravelError.ToUtf8().c_str());
						// A failed travel is only printed; the run goes on and waits for nobody.
						bAwaitingClients = bTravelled;
					}
					Session.Step();
					++Frame;
					if (bAwaitingClients && AllJoined())
					{
						std::printf("travel: every client has followed and joined again at t=%.2f s\n", Frame * SessionOptions.FrameSeconds);
						bAwaitingClients = false;
					}
				};
				// The list is rebuilt on each call, so it holds the worlds and active clients of
				// that moment. Names count clients from 1, indices from 0.
				const auto Machines = [&](FHostMachines& Out) {
					Out.emplace_back(Options.bDedicated ? "server" : "listen server", Session.GetServerWorld());
					for (int32 I = 0; I < Session.GetNumClients(); ++I)
					{
						if (Session.IsClientActive(I))
						{
							Out.emplace_back("client " + std::to_string(I + 1), Session.GetClientWorld(I));
						}
					}
				};
				FHostWidgetWatch Widgets(Run.Widgets, Run.Watch.EverySeconds);
				// The watch loop asks for a number of frames, the scripts run them, and the
				// innermost callback steps the session before the widgets are looked at.
				const int Frames = RunWatchedFrames(Run.Frames, Run.Watch,
					[&](int Count) {
						return Scripts.RunFrames(Count, [&] {
							StepOne();
							Widgets.AfterFrame(Machines);
						});
					},
					Machines);
				std::printf("session: %s with %d client%s, %d frames\n", Options.bDedicated ? "dedicated server" : "listen server", Options.Clients,
					Options.Clients == 1 ? "" : "s", Frames);
				for (int32 I = 0; I < Session.GetNumMachines(); ++I)
				{
					std::printf("%s\n", Session.GetMachineSummary(I).ToUtf8().c_str());
				}
				const bool bScreensWritten = Widgets.WriteScreens(Listed(Machines));
				// ReportFailures stands first so that it runs even when the screens could not be
				// written. Either failure makes the exit code 1.
				Result = Scripts.ReportFailures() && bScreensWritten ? 0 : 1;
			}
		}
		std::fflush(stdout);
		return Result;
	}
}
