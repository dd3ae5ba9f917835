/*
 * Reports what players' screens contain, as text while the run goes on and as SVG files when it
 * ends. Both paths take a list of labelled worlds, visit the local players of each through
 * ForEachPlayer and build a fresh FWidgetScreen for every visit. AfterFrame is meant to be called
 * once per frame, because it counts its calls to measure time and compares each player's texts
 * with those in Shown. WriteScreens needs the worlds and their players still alive.
 */
#include "HostWidgets.h"
#include "HostSwitches.h"

#include "CoreMinimal.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "Testing/WidgetScreen.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace VeLaunch
{
	namespace
	{
		// The interval below is counted in frames of this length, so it has to match the step the
		// run ticks with.
		constexpr float FrameSeconds = 1.0f / 60.0f;

		bool TakeValue(const std::string& Arg, const char* Switch, std::string& OutValue)
		{
			const std::string Prefix = Switch;
			if (!StartsWithNoCase(Arg, Prefix))
			{
				return false;
			}
			OutValue = Arg.substr(Prefix.size());
			return true;
		}

		// Each local player of the machine with a screen, numbered from 1.
		template <typename Fn>
		void ForEachPlayer(UWorld* World, Fn&& Visit)
		{
			UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
			if (!GameInstance)
			{
				return;
			}
			const TArray<ULocalPlayer*>& Players = GameInstance->GetLocalPlayers();
			for (int32 Index = 0; Index < Players.Num(); ++Index)
			{
				if (Players[Index] && Players[Index]->ViewportClient)
				{
					// The number comes from the place in the list, so it does not shift when a
					// player without a viewport is skipped: players 1 and 3 stay 1 and 3.
					Visit(Index + 1, Players[Index]);
				}
			}
		}

		std::string FileLabel(std::string Label)
		{
			for (char& C : Label)
			{
				// Makes a label fit for a file name: "client 1" becomes "client-1". The cast is
				// needed because isalnum is undefined for negative char values.
				C = std::isalnum((unsigned char)C) ? C : '-';
			}
			return Label;
		}
	}

	bool ParseWidgetSwitch(const std::string& Arg, FHostWidgetOptions& Options, bool& bOutHandled, std::string& OutError)
	{
		std::string Value;
		bOutHandled = true;
		if (TakeValue(Arg, "-watchwidget=", Value))
		{
			const bool bName = !Value.empty() && Value.find_first_of(" \t\"',/.:") == std::string::npos;
			if (!bName)
			{
				OutError = "-WatchWidget= takes the name of a widget, not '" + Value + "'";
				return false;
			}
			Options.WatchName = Value;
			return true;
		}
		if (TakeValue(Arg, "-screenshot=", Value))
		{
			if (Value.empty())
			{
				OutError = "-ScreenShot= takes the folder to write the screens to";
				return false;
			}
			Options.ShotFolder = Value;
			return true;
		}
		bOutHandled = false;
		return true;
	}

	void FHostWidgetWatch::AfterFrame(const std::function<void(FHostMachines&)>& Lister)
	{
		if (Options.WatchName.empty())
		{
			return;
		}
		++Frames;
		// Rounds to whole frames: 0.5 seconds give 30. The minimum of 1 keeps a tiny interval from
		// becoming 0, which stands for printing on change and would be a division by zero in the
		// modulo.
		const int Every = EverySeconds > 0.0f ? std::max(1, (int)(EverySeconds / FrameSeconds + 0.5f)) : 0;
		if (Every > 0 && Frames % Every != 0)
		{
			return;
		}
		const FName Name(*FString::FromUtf8(Options.WatchName));
		for (const auto& Machine : Listed(Lister))
		{
			// Named, not structured bindings: clang 14 lets no lambda capture those.
			const std::string& Label = Machine.first;
			UWorld* World = Machine.second;
			ForEachPlayer(World, [&](int32 Number, const ULocalPlayer* Player) {
				const FWidgetScreen Screen(Player);
				const FLaidOutWidget* Watched = Screen.FindByName(Name);
				std::string Texts = Watched ? FString::Join(Screen.GetVisibleTexts(Watched->Widget), TEXT(" | ")).ToUtf8() : "(not shown)";
				const std::string Key = Label + " player " + std::to_string(Number);
				const auto Previous = Shown.find(Key);
				// Before the widget first shows there is nothing to tell.
				const bool bChanged = Previous == Shown.end() ? Watched != nullptr : Previous->second != Texts;
				if (Every > 0 || bChanged)
				{
					std::printf("[%s t=%.2f] %s: %s\n", Key.c_str(), World->GetTimeSeconds(), Options.WatchName.c_str(), Texts.c_str());
				}
				// Stored even when nothing was printed, so "(not shown)" is on record and the
				// first real text counts as a change. Texts is moved from, so this must stay after
				// the printf.
				Shown[Key] = std::move(Texts);
			});
		}
		std::fflush(stdout);
	}

	bool FHostWidgetWatch::WriteScreens(const FHostMachines& Machines) const
	{
		if (Options.ShotFolder.empty())
		{
			return true;
		}
		std::error_code Ec;
		// With an error code this does not throw for a file system error, and a folder that
		// already exists is no error.
		fs::create_directories(Options.ShotFolder, Ec);
		if (Ec)
		{
			std::fprintf(stderr, "error: -ScreenShot: cannot make %s: %s\n", Options.ShotFolder.c_str(), Ec.message().c_str());
			return false;
		}
		bool bOk = true;
		for (const auto& Machine : Machines)
		{
			// Named, not structured bindings: clang 14 lets no lambda capture those.
			const std::string& Label = Machine.first;
			UWorld* World = Machine.second;
			ForEachPlayer(World, [&](int32 Number, const ULocalPlayer* Player) {
				const fs::path File = fs::path(Options.ShotFolder) / (FileLabel(Label) + "-player" + std::to_string(Number) + ".svg");
				std::ofstream Out(File, std::ios::binary | std::ios::trunc);
				Out << FWidgetScreen(Player).ToSvg().ToUtf8();
				// Closing flushes the buffer, so the test after it also catches a write that fails
				// only now.
				Out.close();
				if (!Out)
				{
					std::fprintf(stderr, "error: -ScreenShot: cannot write %s\n", File.string().c_str());
					bOk = false;
					// Leaves only the lambda; the remaining players still get their pictures.
					return;
				}
				std::printf("screen of %s player %d: %s\n", Label.c_str(), Number, File.string().c_str());
			});
		}
		std::fflush(stdout);
		return bOk;
	}
}
