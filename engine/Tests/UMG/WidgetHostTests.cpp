/*
 * Runs the host program on the ScreenProject and checks what its widget switches print and write.
 * One run joins a listen server and a client and reads the printed texts and the SVG pictures; a
 * second prints at a fixed interval; the last runs give bad switch values and expect a failing
 * exit and a matching error. RunHost hands back the exit code and the output, which the checks
 * search for substrings.
 */
#include "CoreMinimal.h"
#include "Testing/HostRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace
{
	std::string ScreenProject()
	{
		return std::string(VE_SOURCE_DIR) + "/engine/Tests/ScreenProject/ScreenProject.uproject";
	}

	size_t Count(const std::string& Text, const std::string& Part)
	{
		size_t N = 0;
		// The search resumes one character after a match's start, so overlapping matches count
		// too: "aa" is found twice in "aaa".
		for (size_t At = Text.find(Part); At != std::string::npos; At = Text.find(Part, At + 1)) ++N;
		return N;
	}
}

TEST(HostWidgets, WatchesAWidgetsTextsPerMachineAndPlayerAndWritesTheScreens)
{
	// The process id keeps test processes running side by side out of one another's folder.
	const std::filesystem::path Shots = std::filesystem::temp_directory_path() / ("vellmora-shots-" + std::to_string(::getpid()));
	std::string Output;
	ASSERT_EQ(VeTesting::RunHost(ScreenProject() + " -Listen -Clients=1 -Frames=150 -WatchWidget=Panel -ScreenShot=" + Shots.string(), Output), 0) << Output;
	// Printed when it changes: once a second on each machine's one player.
	EXPECT_NE(Output.find("[listen server player 1 t="), std::string::npos) << Output;
	EXPECT_NE(Output.find("[client 1 player 1 t="), std::string::npos) << Output;
	EXPECT_NE(Output.find("] Panel: Screen <probe> & clock | Second 1\n"), std::string::npos) << Output;
	EXPECT_EQ(Count(Output, "| Second 1\n"), 2u) << "not again while it stays the same\n" << Output;

	for (const char* File : {"listen-server-player1.svg", "client-1-player1.svg"})
	{
		std::ifstream In(Shots / File);
		ASSERT_TRUE(In.good()) << File << "\n" << Output;
		std::stringstream Svg;
		Svg << In.rdbuf();
		EXPECT_NE(Svg.str().find(">Screen &lt;probe&gt; &amp; clock</text>"), std::string::npos) << Svg.str();
		EXPECT_NE(Svg.str().find(">Second 2</text>"), std::string::npos) << Svg.str();
	}
	// With an error_code, a failing removal does not throw and so cannot fail the test.
	std::error_code Ec;
	std::filesystem::remove_all(Shots, Ec);

	// Every -WatchEvery seconds instead, changed or not.
	Output.clear();
	ASSERT_EQ(VeTesting::RunHost(ScreenProject() + " -Frames=120 -WatchWidget=Panel -WatchEvery=0.5", Output), 0) << Output;
	// Four prints 0.5 seconds apart make the 120 frames about two seconds of world time.
	EXPECT_EQ(Count(Output, "[standalone player 1 t="), 4u) << Output;

	const struct
	{
		const char* Switch;
		const char* Error;
	} Bad[] = {
		{"-WatchWidget=", "error: -WatchWidget= takes the name of a widget"},
		{"-WatchWidget=a.b", "error: -WatchWidget= takes the name of a widget"},
		{"-ScreenShot=", "error: -ScreenShot= takes the folder"},
		{"-ScreenShot=/proc/none/shots", "error: -ScreenShot: cannot make /proc/none/shots"},
	};
	for (const auto& Case : Bad)
	{
		// Cleared so that the text of an earlier run cannot satisfy this case's search.
		Output.clear();
		EXPECT_NE(VeTesting::RunHost(ScreenProject() + " -Frames=2 " + Case.Switch, Output), 0) << Case.Switch;
		EXPECT_NE(Output.find(Case.Error), std::string::npos) << Output;
	}
}
