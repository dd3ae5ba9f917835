/*
 * Runs one map without a network at a fixed 60 frames per simulated second and reports on it.
 * ParseRunSwitch offers each argument to the watch, widget and script parsers before trying its
 * own switch. RunMap builds the engine and a local player, then gives RunWatchedFrames a step
 * function that ticks frames and a lister that names the worlds. RunWatchedFrames knows neither
 * engine nor scripts: it cuts the run into stretches that end where something has to be printed or
 * called, and a step that runs short ends the run.
 */
#include "HostWorld.h"

#include "CoreMinimal.h"
#include "Components/SceneComponent.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/Level.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PawnMovementComponent.h"
#include "GameFramework/PlayerController.h"
#include "Misc/ConfigCacheIni.h"
#include "UObject/Package.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace VeLaunch
{
	namespace
	{
		constexpr float FrameSeconds = 1.0f / 60.0f;
		constexpr int MaxFrames = 10000000;

		std::string Lower(std::string S)
		{
			for (char& C : S) C = (C >= 'A' && C <= 'Z') ? char(C - 'A' + 'a') : C;
			return S;
		}

		// "100", "-2.5": one decimal at most, no trailing ".0".
		std::string Number(float Value)
		{
			char Buffer[64];
			std::snprintf(Buffer, sizeof(Buffer), "%.1f", Value);
			std::string Text = Buffer;
			// "100.0" becomes "100", while "-2.5" keeps its decimal. A value such as -0.04 prints
			// as "-0.0", is cut to "-0" and needs the next line to become "0".
			if (Text.size() > 2 && Text.compare(Text.size() - 2, 2, ".0") == 0) Text.resize(Text.size() - 2);
			if (Text == "-0") Text = "0";
			return Text;
		}

		std::string Where(const FVector& V)
		{
			return "(" + Number(V.X) + ", " + Number(V.Y) + ", " + Number(V.Z) + ")";
		}

		std::string DefaultMap()
		{
			FString Map;
			const TCHAR* Section = TEXT("/Script/EngineSettings.GameMapsSettings");
			// The engine settings are asked first and the game settings only when those hold no
			// such key. An empty result lets RunMap report that there is no map.
			if (GConfig && (GConfig->GetString(Section, TEXT("GameDefaultMap"), Map, GEngineIni) || GConfig->GetString(Section, TEXT("GameDefaultMap"), Map, GGameIni)))
			{
				return Map.ToUtf8();
			}
			return std::string();
		}

		void PrintSummary(UWorld* World, int Frames)
		{
			std::printf("map: %s (%s)\n", World->GetMapName().ToUtf8().c_str(), World->PersistentLevel->GetOutermost()->GetName().ToUtf8().c_str());
			AGameModeBase* GameMode = World->GetAuthGameMode();
			std::printf("game mode: %s\n", GameMode ? GameMode->GetClass()->GetName().ToUtf8().c_str() : "none");
			std::printf("frames: %d\n", Frames);
			std::printf("time: %s s\n", Number(World->GetTimeSeconds()).c_str());
			for (ULevel* Level : World->GetLevels())
			{
				for (AActor* Actor : Level->Actors)
				{
					// Placed actors; spawned framework actors (transient) and pawns are listed apart.
					if (!IsValid(Actor) || !Actor->GetRootComponent() || Actor->HasAnyFlags(RF_Transient) || Actor->IsA(APawn::StaticClass()))
					{
						continue;
					}
					std::string Line = "actor " + Actor->GetName().ToUtf8() + " " + Actor->GetClass()->GetName().ToUtf8() + " at " + Where(Actor->GetActorLocation());
					if (Actor->Tags.Num() > 0)
					{
						Line += " tags:";
						for (int32 i = 0; i < Actor->Tags.Num(); ++i)
						{
							Line += (i ? ", " : " ") + Actor->Tags[i].ToString().ToUtf8();
						}
					}
					std::printf("%s\n", Line.c_str());
				}
			}
			for (FConstPlayerControllerIterator It = World->GetPlayerControllerIterator(); It; ++It)
			{
				APlayerController* PC = It->Get();
				APawn* Pawn = PC->GetPawn();
				if (!Pawn)
				{
					std::printf("player %s: no pawn\n", PC->GetName().ToUtf8().c_str());
					continue;
				}
				const UPawnMovementComponent* Movement = Pawn->GetMovementComponent();
				const char* State = Movement ? (Movement->IsMovingOnGround() ? "on ground" : (Movement->IsFalling() ? "falling" : "still")) : "no movement";
				std::printf("pawn %s %s at %s yaw %s %s\n", Pawn->GetName().ToUtf8().c_str(), Pawn->GetClass()->GetName().ToUtf8().c_str(),
					Where(Pawn->GetActorLocation()).c_str(), Number(PC->GetControlRotation().Yaw).c_str(), State);
			}
		}
	}

	bool ParseRunSwitch(const std::string& Arg, FHostRunOptions& Options, std::string& OutError)
	{
		const std::string FramesSwitch = "-frames=";
		bool bWatchSwitch = false;
		if (!ParseWatchSwitch(Arg, Options.Watch, bWatchSwitch, OutError))
		{
			return false;
		}
		// A handled switch ends the search here; otherwise the next parser gets the same Arg. An
		// Arg that no parser knows also returns true and leaves Options as they were.
		if (bWatchSwitch)
		{
			return true;
		}
		bool bWidgetSwitch = false;
		if (!ParseWidgetSwitch(Arg, Options.Widgets, bWidgetSwitch, OutError))
		{
			return false;
		}
		if (bWidgetSwitch)
		{
			return true;
		}
		bool bScriptSwitch = false;
		if (!ParseScriptSwitch(Arg, Options.Scripts, bScriptSwitch, OutError))
		{
			return false;
		}
		if (bScriptSwitch)
		{
			return true;
		}
		if (Lower(Arg.substr(0, FramesSwitch.size())) == FramesSwitch)
		{
			const std::string Value = Arg.substr(FramesSwitch.size());
			char* End = nullptr;
			const long long Frames = std::strtoll(Value.c_str(), &End, 10);
			// strtoll clamps a number that is too large, so overflow fails the MaxFrames test. The
			// limit also makes the cast to int lossless.
			if (Value.empty() || *End != '\0' || Frames < 0 || Frames > MaxFrames)
			{
				OutError = "-Frames= takes a number of frames from 0 to " + std::to_string(MaxFrames) + ", not '" + Value + "'";
				return false;
			}
			Options.Frames = (int)Frames;
		}
		return true;
	}

	int RunWatchedFrames(int Frames, const FHostWatch& Watch, const std::function<int(int)>& Step,
	                     const std::function<void(std::vector<std::pair<std::string, UWorld*>>&)>& Machines)
	{
		const int Every = Watch.EverySeconds > 0.0f ? std::max(1, (int)(Watch.EverySeconds / FrameSeconds + 0.5f)) : 0;
		std::vector<std::pair<int, const FHostWatch::FCall*>> Calls;
		for (const FHostWatch::FCall& Call : Watch.Calls)
		{
			// Times become frame numbers, so 1.5 seconds is frame 90. The pointers refer into
			// Watch.Calls, which must stay unchanged until this function returns.
			Calls.emplace_back((int)(Call.AtSeconds / FrameSeconds + 0.5f), &Call);
		}
		// Stable, so calls due on the same frame keep the order in which they were given.
		std::stable_sort(Calls.begin(), Calls.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
		std::map<std::string, FHostLogState> Logs;
		auto Print = [&](const std::function<std::vector<std::string>(const std::string&, UWorld*)>& Describe) {
			std::vector<std::pair<std::string, UWorld*>> Worlds;
			// The worlds are listed anew for each printing, so no world pointer is kept across a
			// step.
			Machines(Worlds);
			for (const auto& [Label, World] : Worlds)
			{
				for (const std::string& Line : Describe(Label, World))
				{
					std::printf("[%s t=%s] %s\n", Label.c_str(), Number(World ? World->GetTimeSeconds() : 0.0f).c_str(), Line.c_str());
				}
			}
		};
		size_t NextCall = 0;
		int Done = 0;
		auto RunDueCalls = [&]() {
			for (; NextCall < Calls.size() && Calls[NextCall].first <= Done; ++NextCall)
			{
				Print([&](const std::string&, UWorld* World) { return DescribeCall(World, *Calls[NextCall].second); });
			}
		};
		// Calls for frame 0 are made before the first step. This also leaves only calls later than
		// Done in the queue, which the computation of Next relies on.
		RunDueCalls();
		bool bStopped = false;
		// The body runs once even for 0 frames: Step(0) does nothing, and the watched values are
		// still printed because Done has reached Frames.
		do
		{
			// Up to the next moment something is printed: a log entry (logs are read every frame, so
			// each entry is printed in the frame it appears), a watch, a call or the end.
			int Next = Frames;
			if (Watch.HasLogs()) Next = std::min(Next, Done + 1);
			// Gives the next multiple of Every after Done. With 100 frames, Every 30, a call at
			// frame 45 and no logs, the stretches end at 30, 45, 60, 90 and 100, and the watch
			// prints at all of them but 45.
			if (!Watch.Targets.empty() && Every > 0) Next = std::min(Next, (Done / Every + 1) * Every);
			if (NextCall < Calls.size()) Next = std::min(Next, Calls[NextCall].first);
			const int Count = std::max(Next - Done, 0);
			const int Ran = Step(Count);
			// Fewer frames than asked for means the step ended the run itself, as RunMap's does
			// once its scripts are done.
			bStopped = Ran < Count;
			Done += Ran;
			if (Watch.HasLogs())
			{
				Print([&](const std::string& Label, UWorld* World) { return DescribeNewLogEntries(World, Watch, Logs[Label]); });
			}
			// The last two conditions give a closing print when the run ends between two
			// intervals, or when no interval is set at all.
			if (!Watch.Targets.empty() && ((Every > 0 && Done % Every == 0) || Done >= Frames || bStopped))
			{
				Print([&](const std::string&, UWorld* World) { return DescribeWatched(World, Watch); });
			}
			if (!bStopped)
			{
				// Comes after the watch, so values printed for this frame are those from before
				// the call changes anything. After an early stop the remaining calls are dropped,
				// and a call timed beyond Frames is never reached.
				RunDueCalls();
			}
		} while (Done < Frames && !bStopped);
		std::fflush(stdout);
		return Done;
	}

	int RunMap(const std::string& MapArgument, const FHostRunOptions& Options)
	{
		FHostScriptPlayers Scripts;
		// Read before the engine exists, so a bad script file can return at once with nothing to
		// shut down.
		if (std::string ScriptError; !Scripts.Load(Options.Scripts, ScriptError))
		{
			std::fprintf(stderr, "error: %s\n", ScriptError.c_str());
			return 1;
		}
		const std::string Map = MapArgument.empty() ? DefaultMap() : MapArgument;
		if (Map.empty())
		{
			std::fprintf(stderr, "error: no map given and the project names no GameDefaultMap\n");
			return 1;
		}

		UEngine* Engine = NewObject<UEngine>(GetTransientPackage(), UEngine::StaticClass());
		// Nothing else shown here keeps the engine from garbage collection, so it stays rooted
		// until the shutdown at the end.
		Engine->AddToRoot();
		Engine->Init();
		GEngine = Engine;
		UGameInstance* GameInstance = NewObject<UGameInstance>(Engine, UGameInstance::StaticClass());
		GameInstance->InitializeStandalone();
		FString Error;
		// Player 0 gets the host's script, if there is one, before the map loads, so its input is
		// in place from the first tick. Attach ignores a null player.
		Scripts.Attach(0, GameInstance->CreateLocalPlayer(0, Error, false));

		int Result = 0;
		if (!Engine->LoadMap(*GameInstance->GetWorldContext(), FString::FromUtf8(Map.c_str()), Error))
		{
			std::fprintf(stderr, "error: %s\n", Error.ToUtf8().c_str());
			Result = 1;
		}
		else
		{
			// Asks the game instance each time, so a world that was replaced during the run is not
			// used afterwards.
			const auto Machines = [&](FHostMachines& Out) { Out.emplace_back("standalone", GameInstance->GetWorld()); };
			FHostWidgetWatch Widgets(Options.Widgets, Options.Watch.EverySeconds);
			const int Frames = RunWatchedFrames(Options.Frames, Options.Watch,
				[&](int Count) {
					return Scripts.RunFrames(Count, [&] {
						Engine->Tick(FrameSeconds);
						// After the tick, so the texts compared are those this frame produced.
						Widgets.AfterFrame(Machines);
					});
				},
				Machines);
			if (UWorld* World = GameInstance->GetWorld())
			{
				PrintSummary(World, Frames);
			}
			// Kept apart from the line below so the screens are written even when a script failed.
			// ReportFailures stands first in its condition for the same reason: its messages
			// appear even when a screen could not be written.
			const bool bScreensWritten = Widgets.WriteScreens(Listed(Machines));
			Result = Scripts.ReportFailures() && bScreensWritten ? 0 : 1;
		}
		// A failed map load comes through here too. The engine shuts down while still rooted and
		// reachable through GEngine; only then are both references dropped, so that the collection
		// can reclaim it.
		Engine->PreExit();
		Engine->RemoveFromRoot();
		GEngine = nullptr;
		CollectGarbage(RF_NoFlags);
		std::fflush(stdout);
		return Result;
	}
}
