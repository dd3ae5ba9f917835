/*
 * Runs the host program on a test project and checks its exit code and printed output. RunHost
 * takes the argument string and fills Output; the tests then search that text for phrases, so the
 * wording of the host's messages is part of what they fix. A run that works returns 0 and a
 * reported error returns 1. The options cover frame limits, scripts, watches and networked runs,
 * whose lines start with the machine and the time they belong to.
 */
#include "CoreMinimal.h"
#include "Testing/HostRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace
{
	using VeTesting::RunHost;

	std::string TestProject()
	{
		return std::string(VE_SOURCE_DIR) + "/engine/Tests/TestProject/TestProject.uproject";
	}

	bool Has(const std::string& Output, const std::string& Part)
	{
		return Output.find(Part) != std::string::npos;
	}

	std::string TestScript(const char* Name)
	{
		return std::string(VE_SOURCE_DIR) + "/engine/Tests/TestProject/Content/Scripts/" + Name;
	}
}

TEST(HostMap, RunsTheProjectsDefaultMapWithAScriptedPlayer)
{
	// Without the built program the run would fail for an unrelated reason, so its absence is
	// reported first.
	ASSERT_TRUE(std::filesystem::exists(VeTesting::HostProgram()));
	const std::string Script = std::string(VE_SOURCE_DIR) + "/engine/Tests/TestProject/Content/Scripts/ShortRun.txt";
	std::string Output;
	// Frames count from 0, so a script that ends at frame 120 gives 121; the 600 is just an upper
	// limit.
	ASSERT_EQ(RunHost(TestProject() + " -Frames=600 -Script=" + Script, Output), 0) << Output;
	EXPECT_TRUE(Has(Output, "map: TestMap (/Game/Maps/TestMap)")) << Output;
	EXPECT_TRUE(Has(Output, "game mode: BP_TestGameMode_C")) << Output;
	// The script ends at frame 120, before the frame limit.
	EXPECT_TRUE(Has(Output, "frames: 121")) << Output;
	EXPECT_TRUE(Has(Output, "actor PlayerStart_0 PlayerStart at (100, 0, 150)")) << Output;
	EXPECT_TRUE(Has(Output, "actor Box_North Actor at (400, 300, 50) tags: Obstacle")) << Output;
	// The game mode's character stands on the landscape below the player start
	// (capsule half height 88 above z = 0).
	const size_t Pawn = Output.find("pawn Character_");
	ASSERT_NE(Pawn, std::string::npos) << Output;
	EXPECT_TRUE(Has(Output.substr(Pawn), "on ground")) << Output;
	float X = 0, Y = 0, Z = 0;
	// The search starts at the pawn's line, because the actor lines also contain " at (". All
	// three numbers have to parse.
	ASSERT_EQ(std::sscanf(Output.c_str() + Output.find(" at (", Pawn), " at (%f, %f, %f)", &X, &Y, &Z), 3) << Output;
	EXPECT_NEAR(X, 100.0f, 0.5f);
	// The player start is at z = 150, so the character has dropped 62 units onto the ground.
	EXPECT_NEAR(Z, 88.0f, 0.5f);
}

TEST(HostMap, FailsClearlyForAMissingProjectMapOrScript)
{
	struct FCase
	{
		std::string Args;
		const char* Message;
	};
	// Message is a part of the expected text, enough to tell which check stopped the run. Client
	// numbers start at 1: 0 is refused, and so is 3 in a run with 2 clients.
	const FCase Cases[] = {
		{"/nonexistent/Nope.uproject", "error:"},
		{TestProject() + " /Game/Maps/NoSuchMap", "error: Map /Game/Maps/NoSuchMap not found"},
		{TestProject() + " /Game/Maps/Tests/BadClass", "NoSuchActor"},
		{TestProject() + " -Script=/nonexistent/script.txt", "error: cannot read /nonexistent/script.txt"},
		{TestProject() + " -Frames=many", "error: -Frames="},
		{TestProject() + " -Watch=Character", "error: -Watch="},
		{TestProject() + " -Watch=Character:Tags -WatchEvery=0", "error: -WatchEvery="},
		{TestProject() + " -WatchLog=Actor", "error: -WatchLog="},
		{TestProject() + " -CallAt=soon:Character:Tags", "error: -CallAt="},
		{TestProject() + " -CallAt=1:Character", "error: -CallAt="},
		{TestProject() + " -Dedicated -Script=" + TestScript("AimHost.txt"), "error: -Script= plays the host's player and a dedicated server has none"},
		{TestProject() + " -ClientScript=1:" + TestScript("AimClient.txt"), "error: -ClientScript= needs -Listen or -Dedicated"},
		{TestProject() + " -Listen -Clients=2 -ClientScript=3:" + TestScript("AimClient.txt"), "error: -ClientScript= names client 3 of a run with 2 clients"},
		{TestProject() + " -Listen -ClientScript=1:a -ClientScript=1:b", "error: -ClientScript= names client 1 twice"},
		{TestProject() + " -Listen -ClientScript=0:a", "error: -ClientScript= takes <client 1 to 64>:<file>"},
		{TestProject() + " -Listen -ClientScript=1:", "error: -ClientScript= takes"},
		{TestProject() + " -Listen -ClientScript=1:/nonexistent/script.txt", "error: cannot read /nonexistent/script.txt"},
	};
	for (const FCase& Case : Cases)
	{
		std::string Output;
		EXPECT_EQ(RunHost(Case.Args, Output), 1) << Case.Args << "\n" << Output;
		EXPECT_TRUE(Has(Output, Case.Message)) << Case.Args << "\n" << Output;
	}
}

TEST(HostMap, WatchPrintsReflectedMembersOfEveryMachineAsTheRunGoes)
{
	std::string Output;
	// 120 frames are two seconds at 60 frames a second, so with -WatchEvery=1 lines appear at t=1
	// and t=2. A member that does not exist is printed as unknown and does not fail the run.
	ASSERT_EQ(RunHost(TestProject() + " -Listen -Clients=1 -Frames=120 -WatchEvery=1 -Watch=Character:NetUpdateFrequency,NoSuchMember", Output), 0) << Output;
	// Once a second on the listen server and on the client, a line per character.
	EXPECT_TRUE(Has(Output, "[listen server t=1] Character_")) << Output;
	EXPECT_TRUE(Has(Output, "[client 1 t=2] Character_")) << Output;
	EXPECT_TRUE(Has(Output, "NetUpdateFrequency=100.00 NoSuchMember=(unknown)")) << Output;

	// Several classes, each switch adding one.
	Output.clear();
	ASSERT_EQ(RunHost(TestProject() + " -Frames=10 -Watch=NoSuchClass:X -Watch=Character:NetUpdateFrequency", Output), 0) << Output;
	// Without -WatchEvery the values are printed at the end: 10 frames are 0.17 seconds, shown as
	// 0.2. An unknown class gives a message, and the exit code stays 0.
	EXPECT_TRUE(Has(Output, "[standalone t=0.2] watch: no actor class NoSuchClass")) << Output;
	EXPECT_TRUE(Has(Output, "NetUpdateFrequency=100.00")) << Output;

	// A call happens once, at its moment, on every machine: the server's two characters and the
	// client's copies of them.
	Output.clear();
	ASSERT_EQ(RunHost(TestProject() + " -Listen -Clients=1 -Frames=60 -CallAt=0.5:Character:NetUpdateFrequency", Output), 0) << Output;
	size_t Lines = 0;
	// Counts the places where the member is printed. The next search starts one past the last hit,
	// or it would find the same one for ever. Two machines with two characters each give 4; a call
	// repeated in later frames would give more.
	for (size_t At = Output.find("NetUpdateFrequency="); At != std::string::npos; At = Output.find("NetUpdateFrequency=", At + 1))
	{
		++Lines;
	}
	EXPECT_EQ(Lines, 4u) << Output;
	EXPECT_TRUE(Has(Output, "[listen server t=")) << Output;
	EXPECT_TRUE(Has(Output, "[client 1 t=")) << Output;
}

TEST(HostMap, WatchLogPrintsEachNewEntryOfAListOnce)
{
	std::string Output;
	ASSERT_EQ(RunHost(TestProject() + " -Frames=30 -WatchLog=Actor:Tags,NetUpdateFrequency", Output), 0) << Output;
	// The entry runs from the bracket that closes the time to the line end, so it matches whatever
	// the time is.
	const std::string Entry = "] Box_North: Obstacle\n";
	const size_t First = Output.find(Entry);
	ASSERT_NE(First, std::string::npos) << Output;
	EXPECT_EQ(Output.find(Entry, First + 1), std::string::npos) << "printed once, not every frame\n" << Output;
	EXPECT_TRUE(Has(Output, "[standalone t=0] Box_North: watch: NetUpdateFrequency is no list")) << "said once, in the first frame\n" << Output;
}

TEST(HostMap, ScriptsPlayTheHostAndEachClientOfANetworkedRun)
{
	std::string Output;
	ASSERT_EQ(RunHost(TestProject() + " -Listen -Clients=1 -Frames=600 -Script=" + TestScript("AimHost.txt") + " -ClientScript=1:" + TestScript("AimClient.txt") +
		" -Watch=PlayerController:ControlRotation", Output), 0) << Output;
	// The host's look and the client's, the latter on both machines (watched at the end).
	const size_t Client = Output.find("[client 1 t=");
	ASSERT_NE(Client, std::string::npos) << Output;
	// The server's lines come before the client's, so cutting at the first client line lets the
	// same controller be checked on either machine.
	const std::string Server = Output.substr(0, Client);
	EXPECT_TRUE(Has(Server, "PlayerController_0 ControlRotation=(Pitch=-20.000000,Yaw=45.000000")) << Output;
	EXPECT_TRUE(Has(Server, "PlayerController_1 ControlRotation=(Pitch=10.000000,Yaw=-90.000000")) << Output;
	EXPECT_TRUE(Has(Output.substr(Client), "PlayerController_1 ControlRotation=(Pitch=10.000000,Yaw=-90.000000")) << Output;
	// The client aims at frame 30; the host's wait holds until its server has that aim, then its
	// script runs 30 frames more: the run ends when both scripts have, well before the limit.
	int Frames = 0;
	const size_t Session = Output.find("session: listen server with 1 client, ");
	ASSERT_NE(Session, std::string::npos) << Output;
	ASSERT_EQ(std::sscanf(Output.c_str() + Session, "session: listen server with 1 client, %d frames", &Frames), 1) << Output;
	// 30 frames until the client aims and 30 after the wait make at least 60; the rest up to 70 is
	// room for the aim to reach the server.
	EXPECT_GE(Frames, 60);
	EXPECT_LE(Frames, 70);

	// A wait that never holds fails the run and says whose script and which line.
	Output.clear();
	// The member is 100 and the script waits for 1. Client 2 alone has a script, so the error has
	// to name it.
	EXPECT_EQ(RunHost(TestProject() + " -Dedicated -Clients=2 -Frames=600 -ClientScript=2:" + TestScript("WaitInVain.txt"), Output), 1) << Output;
	EXPECT_TRUE(Has(Output, "WaitInVain.txt): line 2: waited 30 frames for Character:NetUpdateFrequency == 1 (100.000000)")) << Output;
	EXPECT_TRUE(Has(Output, "error: script for client 2 (")) << Output;
	// The failed wait ends the run after 31 of the 600 frames.
	EXPECT_TRUE(Has(Output, "session: dedicated server with 2 clients, 31 frames")) << Output;
}
